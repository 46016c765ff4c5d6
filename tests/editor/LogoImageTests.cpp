/*
 * Checks the embedded logo picture and the functions that turn it into a cut-out logo and its
 * glow. The resource tests read the PNG header bytes directly and scan every decoded pixel for
 * brightness outside artworkArea. keyLogoBackground is checked pixel by pixel against a table of
 * brightness-to-alpha results. prepareLogoImages gets synthetic pictures built by
 * artworkWithWhite, prepareEmbeddedLogoImages gets the real one, and the LogoPreparation fixture
 * empties JUCE's image cache around each test that decodes.
 */
#include "editor/LogoImage.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

namespace
{
// Both output images have this size. The 1410 by 515 source area is scaled onto it by the same
// factor, about 3.81, on both axes.
constexpr int logoWidth = 370, logoHeight = 135;

// The editor keys the cut-out by brightness alone, so the picture may have
// nothing but near-black outside the logo's area.
const juce::Rectangle<int> artworkArea { 75, 257, 1470 - 75 + 1, 769 - 257 + 1 };
// Covers x 65 to 1474 and y 255 to 769 inclusive, which encloses the artwork area from (75, 257)
// to (1470, 769), that is, 1396 by 513 pixels.
const juce::Rectangle<int> logoSourceArea { 65, 255, 1410, 515 };

uint32_t bigEndian32 (const unsigned char* bytes)
{
    // Reads four bytes as an unsigned big-endian integer, which is how PNG stores the width and
    // height in its header.
    return ((uint32_t) bytes[0] << 24) | ((uint32_t) bytes[1] << 16) | ((uint32_t) bytes[2] << 8) | bytes[3];
}

/** A picture of the artwork's size and format, black but for one white area. */
juce::MemoryBlock artworkWithWhite (juce::Rectangle<int> white)
{
    // The picture is RGB with no alpha at the resource's 1536 by 1024 size, and the final true
    // clears it to black. An empty rectangle therefore leaves it entirely black.
    juce::Image picture (juce::Image::RGB, 1536, 1024, true);
    picture.clear (white, juce::Colours::white);

    juce::MemoryOutputStream stream;
    // Encoding to PNG sends the synthetic data through the same decoding path as the embedded
    // resource.
    juce::PNGImageFormat().writeImageToStream (picture, stream);
    return stream.getMemoryBlock();
}

int countPixelsWithAlpha (const juce::Image& image, juce::uint8 alpha)
{
    // Counts exact alpha matches only, reading each pixel through getPixelColour.
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int count = 0;

    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            count += pixels.getPixelColour (x, y).getAlpha() == alpha ? 1 : 0;

    return count;
}

// JUCE's image cache knows decoded pictures by the address of their data: a
// synthetic picture freed by one test must not answer for another's at the same address.
class LogoPreparation : public ::testing::Test
{
protected:
    // releaseUnusedImages drops every cached image that nothing else still references.
    void SetUp() override { juce::ImageCache::releaseUnusedImages(); }
    void TearDown() override { juce::ImageCache::releaseUnusedImages(); }
};

//==============================================================================
TEST (LogoResource, IsA1536By1024EightBitRgbPng)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (BinaryData::MorvaneMetalLogo_png);
    // 33 bytes reach the end of the IHDR chunk's checksum: 8 signature, 4 length, 4 type, 13 data
    // and 4 CRC bytes.
    ASSERT_GT (BinaryData::MorvaneMetalLogo_pngSize, 33);

    const unsigned char signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    EXPECT_EQ (0, std::memcmp (bytes, signature, sizeof (signature)));
    // The chunk type comes after the 8-byte signature and the 4-byte chunk length, at offset 12;
    // the width and height follow at 16 and 20.
    EXPECT_EQ (0, std::memcmp (bytes + 12, "IHDR", 4));
    EXPECT_EQ (1536u, bigEndian32 (bytes + 16));
    EXPECT_EQ (1024u, bigEndian32 (bytes + 20));
    EXPECT_EQ (8, bytes[24]); // bit depth
    EXPECT_EQ (2, bytes[25]); // truecolour without alpha
    EXPECT_EQ (0, bytes[28]); // not interlaced
}

TEST (LogoResource, IsNearBlackOutsideTheArtworkArea)
{
    const auto picture = juce::ImageFileFormat::loadFrom (BinaryData::MorvaneMetalLogo_png,
                                                          (size_t) BinaryData::MorvaneMetalLogo_pngSize);
    ASSERT_TRUE (picture.isValid());

    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
    int brightOutside = 0, brightInside = 0;

    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            // A pixel counts as bright when any channel exceeds 4, the same point at which the
            // keying table below first gives alpha.
            const int bright = juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) > 4 ? 1 : 0;
            (artworkArea.contains (x, y) ? brightInside : brightOutside) += bright;
        }

    EXPECT_EQ (0, brightOutside);
    // More than a tenth of the area must be bright, that is, over 716148 / 10 = 71614 pixels, so
    // an all-black picture fails too.
    EXPECT_GT (brightInside, artworkArea.getWidth() * artworkArea.getHeight() / 10);
}

//==============================================================================
struct KeyCase
{
    juce::uint8 red, green, blue;
    juce::uint8 alpha, premultipliedRed, premultipliedGreen, premultipliedBlue;
};

TEST (LogoKeying, RampsAlphaWithTheBrightestChannel)
{
    // The rows fit alpha = 8 × (brightest channel − 4), clamped to 0..255. For example, brightest
    // 20 gives 128, and red 20 is stored premultiplied as 20 × 128 / 255 ≈ 10; brightest 36 would
    // give 256 and clamps to 255.
    const KeyCase cases[] = {
        { 0, 0, 0, 0, 0, 0, 0 },      { 4, 4, 4, 0, 0, 0, 0 },        { 1, 4, 2, 0, 0, 0, 0 },
        { 5, 3, 1, 8, 0, 0, 0 },      { 20, 10, 0, 128, 10, 5, 0 },   { 0, 0, 35, 248, 0, 0, 34 },
        { 36, 0, 0, 255, 36, 0, 0 },  { 200, 100, 250, 255, 200, 100, 250 },
    };

    // One pixel per case in a single ARGB row. Each pixel is set opaque before keying.
    juce::Image image (juce::Image::ARGB, (int) std::size (cases), 1, true);

    for (int x = 0; x < image.getWidth(); ++x)
        image.setPixelAt (x, 0, juce::Colour (cases[x].red, cases[x].green, cases[x].blue));

    // Keys the image in place.
    keyLogoBackground (image);

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int x = 0; x < image.getWidth(); ++x)
    {
        const auto& c = cases[x];
        SCOPED_TRACE (juce::String (c.red) + ", " + juce::String (c.green) + ", " + juce::String (c.blue));
        // Reads the stored premultiplied pixel straight from memory, because getPixelAt would
        // unpremultiply it and blur the exact values.
        const auto stored = *reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, 0));
        EXPECT_EQ (c.alpha, stored.getAlpha());
        EXPECT_EQ (c.premultipliedRed, stored.getRed());
        EXPECT_EQ (c.premultipliedGreen, stored.getGreen());
        EXPECT_EQ (c.premultipliedBlue, stored.getBlue());
    }
}

//==============================================================================
TEST_F (LogoPreparation, EmbeddedLogoIsKeyedAndGlows)
{
    const auto images = prepareEmbeddedLogoImages();
    ASSERT_TRUE (images.logo.isValid());
    ASSERT_TRUE (images.glow.isValid());

    for (const auto& image : { images.logo, images.glow })
    {
        EXPECT_EQ (logoWidth, image.getWidth());
        EXPECT_EQ (logoHeight, image.getHeight());
        EXPECT_EQ (juce::Image::ARGB, image.getFormat());
    }

    // Over 1000 fully opaque and over 1000 fully clear pixels, out of 49950, show a hard cut-out
    // rather than an even fade. The glow only needs at least one pixel that is not fully clear.
    EXPECT_GT (countPixelsWithAlpha (images.logo, 255), 1000);
    EXPECT_GT (countPixelsWithAlpha (images.logo, 0), 1000);
    EXPECT_GT (logoWidth * logoHeight, countPixelsWithAlpha (images.glow, 0));
}

TEST_F (LogoPreparation, CutsTheSourceAreaOntoTheWholeLogo)
{
    // White over the top-left quarter of the source area only.
    const auto png = artworkWithWhite (logoSourceArea.withSize (logoSourceArea.getWidth() / 2,
                                                                logoSourceArea.getHeight() / 2));
    const auto images = prepareLogoImages (png.getData(), png.getSize());
    ASSERT_TRUE (images.logo.isValid());

    // The source quarter maps onto the logo quarter. The sample at (92, 33) lies inside the white
    // area, while (277, 33), (92, 101) and (277, 101) lie outside it.
    EXPECT_EQ (0xffffffffu, images.logo.getPixelAt (logoWidth / 4, logoHeight / 4).getARGB());
    EXPECT_EQ (0, images.logo.getPixelAt (logoWidth * 3 / 4, logoHeight / 4).getAlpha());
    EXPECT_EQ (0, images.logo.getPixelAt (logoWidth / 4, logoHeight * 3 / 4).getAlpha());
    EXPECT_EQ (0, images.logo.getPixelAt (logoWidth * 3 / 4, logoHeight * 3 / 4).getAlpha());

    // The glow is its colour through the blurred logo, fading away from it.
    const auto glowInside = images.glow.getPixelAt (logoWidth / 4, logoHeight / 4);
    // Stored premultiplied, so each channel may be a step or two off when read back.
    EXPECT_NEAR (0xc0, glowInside.getRed(), 2);
    EXPECT_NEAR (0x44, glowInside.getGreen(), 2);
    EXPECT_NEAR (0xff, glowInside.getBlue(), 2);
    EXPECT_NEAR (0xd1, glowInside.getAlpha(), 2);
    // The far corner lies far enough from the white quarter that the glow has faded to nothing.
    EXPECT_EQ (0, images.glow.getPixelAt (logoWidth - 1, logoHeight - 1).getAlpha());
}

TEST_F (LogoPreparation, BlackArtworkGivesATransparentLogoAndNoGlow)
{
    // An empty rectangle clears nothing, so the picture stays black.
    const auto png = artworkWithWhite ({});
    const auto images = prepareLogoImages (png.getData(), png.getSize());
    ASSERT_TRUE (images.logo.isValid());
    ASSERT_TRUE (images.glow.isValid());

    // Every pixel is clear in both images, yet both images stay valid, unlike the null images that
    // undecodable data gives.
    EXPECT_EQ (logoWidth * logoHeight, countPixelsWithAlpha (images.logo, 0));
    EXPECT_EQ (logoWidth * logoHeight, countPixelsWithAlpha (images.glow, 0));
}

// Only data that no image format claims: the system libpng that Debian's JUCE
// decodes with crashes on a PNG that is damaged past its signature.
TEST_F (LogoPreparation, DataThatDoesNotDecodeLeavesBothImagesNull)
{
    const char notAPicture[] = "MorvaneMetalLogo, but not a picture of it";

    // Tries the whole string and then a size of 0; both must fail to decode.
    for (const auto& [data, size] : { std::pair<const void*, size_t> { notAPicture, sizeof (notAPicture) },
                                      std::pair<const void*, size_t> { notAPicture, 0 } })
    {
        const auto images = prepareLogoImages (data, size);
        EXPECT_TRUE (images.logo.isNull());
        EXPECT_TRUE (images.glow.isNull());
    }
}
} // namespace
