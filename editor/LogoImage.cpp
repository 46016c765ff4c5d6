/*
 * Turns PNG artwork into the two images the editor paints. A fixed area of the artwork is scaled
 * into a 370 by 135 picture, its dark background is keyed to transparency, and a glow is rendered
 * from the keyed picture's alpha. Artwork that fails to decode gives a LogoImages whose images are
 * both null.
 */
#include "editor/LogoImage.h"

#include "BinaryData.h"

namespace
{
// The logo's place in the artwork and its size in the editor. The two scale
// factors differ slightly; the crop fills the logo exactly rather than keep its aspect.
const juce::Rectangle<int> logoSourceArea { 65, 255, 1410, 515 };
constexpr int logoWidth = 370;
constexpr int logoHeight = 135;

// Radius 12 and no offset, so the glow spreads evenly around every opaque part of the logo.
const juce::DropShadow logoGlow { juce::Colour (0xd1c044ff), 12, {} };

juce::Image cropLogo (const juce::Image& artwork)
{
    // Cleared on creation, so any pixel the scaled draw leaves untouched starts transparent.
    juce::Image logo (juce::Image::ARGB, logoWidth, logoHeight, true);
    {
        juce::Graphics g (logo);
        g.drawImage (artwork, 0, 0, logoWidth, logoHeight, logoSourceArea.getX(), logoSourceArea.getY(),
                     logoSourceArea.getWidth(), logoSourceArea.getHeight());
    }
    return logo;
}

juce::Image renderGlow (const juce::Image& logo)
{
    juce::Image glow (juce::Image::ARGB, logo.getWidth(), logo.getHeight(), true);
    {
        juce::Graphics g (glow);
        logoGlow.drawForImage (g, logo);
    }
    return glow;
}
} // namespace

void keyLogoBackground (juce::Image& logo)
{
    juce::Image::BitmapData pixels (logo, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto colour = pixels.getPixelColour (x, y);
            const auto brightest = juce::jmax (colour.getRed(), colour.getGreen(), colour.getBlue());
            // A slope of 8 and an offset of 32 give the ramp: a brightest channel of 20 gives 8 *
            // 20 - 32 = 128, about half opaque.
            const auto alpha = juce::jlimit (0, 255, 8 * brightest - 32);
            pixels.setPixelColour (x, y, colour.withAlpha ((float) alpha / 255.0f));
        }
    }
}

LogoImages prepareLogoImages (const void* pngData, size_t pngSize)
{
    const auto artwork = juce::ImageCache::getFromMemory (pngData, (int) pngSize);

    if (! artwork.isValid())
        return {};

    LogoImages images;
    images.logo = cropLogo (artwork);
    // Keying must come before the glow, because the glow follows the logo's alpha as keying leaves
    // it.
    keyLogoBackground (images.logo);
    images.glow = renderGlow (images.logo);
    return images;
}

LogoImages prepareEmbeddedLogoImages()
{
    return prepareLogoImages (BinaryData::MorvaneMetalLogo_png, (size_t) BinaryData::MorvaneMetalLogo_pngSize);
}
