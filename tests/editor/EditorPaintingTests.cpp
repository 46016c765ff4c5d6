#include "editor/EditorPainting.h"
#include "editor/PluginEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>

namespace
{
// Painted as on a display scaled by 4, so that the thin outlines cover whole
// pixels whose colours are exactly the colours drawn.
constexpr float displayScale = 4.0f;

struct EditorSize
{
    int width, height;
};

/** A transparent picture with a pixel for every physical pixel of an editor
    of the given size shown at the given display scale. */
juce::Image blankPicture (EditorSize size, float scale)
{
    return juce::Image (juce::Image::ARGB, (int) std::ceil ((float) size.width * scale),
                        (int) std::ceil ((float) size.height * scale), true);
}

/** A context on the picture as the framework gives it to paint(): the display
    scale applied and, for a partial repaint, clipped to the area being repainted. */
struct DisplayContext
{
    DisplayContext (juce::Image& picture, float scale, std::optional<juce::Rectangle<int>> repaintedArea)
        : g (picture)
    {
        g.addTransform (juce::AffineTransform::scale (scale));

        if (repaintedArea)
            g.reduceClipRegion (*repaintedArea);
    }

    juce::Graphics g;
};

/** The editor's own painting, without its child controls, at a given size. */
struct PaintedEditor
{
    explicit PaintedEditor (EditorSize size, bool withLogo = true)
    {
        editor.setSize (size.width, size.height);
        picture = blankPicture (size, displayScale);
        DisplayContext context (picture, displayScale, std::nullopt);

        // Without a logo the background is painted directly: an editor's logo
        // is always the embedded one.
        if (withLogo)
            editor.paint (context.g);
        else
            paintEditorBackground (context.g, size.width, size.height, {});
    }

    /** The pixel under a point of the 448 x 474 design grid. */
    juce::Point<int> pixelAt (float designX, float designY) const
    {
        return { (int) (designX * (float) picture.getWidth() / 448.0f),
                 (int) (designY * (float) picture.getHeight() / 474.0f) };
    }

    juce::Colour at (float designX, float designY) const
    {
        const auto pixel = pixelAt (designX, designY);
        return picture.getPixelAt (pixel.x, pixel.y);
    }

    MorvaneAudioProcessor processor;
    MorvaneAudioProcessorEditor editor { processor };
    juce::Image picture;
};

struct Probe
{
    const char* what;
    float x, y;
    juce::uint32 colour;
};

const Probe fixedColours[] = {
    { "background, top left corner", 0.5f, 0.5f, 0xff05030a },
    { "background, outside the frame's rounded corner", 18.5f, 9.5f, 0xff05030a },
    { "background, outside the frame's lower right corner", 430.0f, 471.0f, 0xff05030a },
    { "frame shadow below the frame", 224.0f, 470.5f, 0xff05040a },
    { "frame border", 17.0f, 240.0f, 0xff9f50dc },
    { "logo box above the logo", 224.0f, 18.2f, 0xff000000 },
    { "logo box border", 224.0f, 16.0f, 0xffbb65ff },
    { "patch bar", 224.0f, 188.0f, 0xff0b0810 },
    { "patch bar border", 224.0f, 166.0f, 0xff8e34c8 },
    { "Distortion panel border", 20.0f, 300.0f, 0xffa34aff },
    { "Filter panel border", 428.0f, 300.0f, 0xffa34aff },
    { "Compressor panel border", 120.0f, 461.0f, 0xffa34aff },
    { "Master panel border", 330.0f, 334.0f, 0xffa34aff },
    { "upper left screw head", 29.5f, 23.5f, 0xff15101e },
    { "upper right screw rim", 417.0f, 21.0f, 0xffcfc2ed },
    { "lower left screw slot", 31.75f, 455.25f, 0xff352642 },
    { "lower right screw head", 415.5f, 454.5f, 0xff15101e },
};

class EditorPaintingTest : public ::testing::TestWithParam<EditorSize>
{
};

TEST_P (EditorPaintingTest, PaintsTheFixedColoursOnTheDesignGrid)
{
    const PaintedEditor painted (GetParam());

    for (const auto& probe : fixedColours)
        EXPECT_EQ (juce::Colour (probe.colour).toDisplayString (true), painted.at (probe.x, probe.y).toDisplayString (true))
            << probe.what;
}

TEST_P (EditorPaintingTest, WithoutALogoTheLogoBoxIsEmptyAndAllElseUnchanged)
{
    const PaintedEditor withLogo (GetParam()), withoutLogo (GetParam(), false);

    const auto logoTopLeft = withoutLogo.pixelAt (39.0f, 22.0f) - juce::Point<int> (1, 1);
    const auto logoBottomRight = withoutLogo.pixelAt (39.0f + 370.0f, 22.0f + 135.0f) + juce::Point<int> (2, 2);
    const auto logoArea = juce::Rectangle<int> (logoTopLeft, logoBottomRight);
    const auto boxInterior = juce::Rectangle<int> (withoutLogo.pixelAt (50.0f, 24.0f), withoutLogo.pixelAt (398.0f, 155.0f));

    int changedOutside = 0, litInsideBox = 0, logoInsideBox = 0;

    for (int y = 0; y < withoutLogo.picture.getHeight(); ++y)
        for (int x = 0; x < withoutLogo.picture.getWidth(); ++x)
        {
            const auto colour = withoutLogo.picture.getPixelAt (x, y);

            if (! logoArea.contains (x, y))
                changedOutside += colour != withLogo.picture.getPixelAt (x, y) ? 1 : 0;
            else if (boxInterior.contains (x, y))
            {
                litInsideBox += colour != juce::Colours::black ? 1 : 0;
                logoInsideBox += withLogo.picture.getPixelAt (x, y) != juce::Colours::black ? 1 : 0;
            }
        }

    EXPECT_EQ (0, changedOutside);
    EXPECT_EQ (0, litInsideBox);
    EXPECT_GT (logoInsideBox, boxInterior.getWidth() * boxInterior.getHeight() / 10);
}

// The fixed window size, the design grid itself, and a squeezed width that
// shows the two axes scale independently.
INSTANTIATE_TEST_SUITE_P (EditorPainting, EditorPaintingTest,
                          ::testing::Values (EditorSize { 384, 406 }, EditorSize { 448, 474 }, EditorSize { 224, 474 }),
                          [] (const ::testing::TestParamInfo<EditorSize>& size) {
                              return std::to_string (size.param.width) + "x" + std::to_string (size.param.height);
                          });

//==============================================================================
/** The number of pixels whose stored, premultiplied values differ. */
int countDifferentPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();

    const juce::Image::BitmapData pixelsA (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pixelsB (b, juce::Image::BitmapData::readOnly);
    int different = 0;

    for (int y = 0; y < pixelsA.height; ++y)
        for (int x = 0; x < pixelsA.width; ++x)
            different += std::memcmp (pixelsA.getPixelPointer (x, y), pixelsB.getPixelPointer (x, y),
                                      (size_t) pixelsA.pixelStride) != 0 ? 1 : 0;

    return different;
}

/** The editor's own painting the slow way, drawn directly into the display's
    context: every gradient filled and the logo resampled under the design
    grid's transform, as the editor's prepared picture must reproduce. */
juce::Image paintedDirectly (EditorSize size, float scale)
{
    auto picture = blankPicture (size, scale);
    DisplayContext context (picture, scale, std::nullopt);
    paintEditorBackground (context.g, size.width, size.height, prepareEmbeddedLogoImages());
    return picture;
}

/** A whole painting with every pixel outside the repainted area left
    transparent, as a partial repaint leaves it. */
juce::Image onlyWithin (const juce::Image& whole, juce::Rectangle<int> repaintedArea, float scale)
{
    auto picture = whole.createCopy();
    juce::RectangleList<int> outside (picture.getBounds());
    outside.subtract ((repaintedArea.toFloat() * scale).getSmallestIntegerContainer());

    for (const auto& area : outside)
        picture.clear (area);

    return picture;
}

juce::Image paintedByEditor (MorvaneAudioProcessorEditor& editor, float scale,
                             std::optional<juce::Rectangle<int>> repaintedArea = {})
{
    auto picture = blankPicture ({ editor.getWidth(), editor.getHeight() }, scale);
    DisplayContext context (picture, scale, repaintedArea);
    editor.paint (context.g);
    return picture;
}

struct PictureCase
{
    const char* name;
    EditorSize size;
    float scale;
    std::optional<juce::Rectangle<int>> repaintedArea;
};

// The window at the display scales it is shown at, one that ends half way into
// a pixel, a size whose scaled grid falls between pixels everywhere, and
// partial repaints across the logo. A
// partial repaint gives the whole painting's pixels within its area; JUCE's
// direct painting, clipped, may be a step off them at the clip's edges.
const PictureCase pictureCases[] = {
    { "Window1x", { 384, 406 }, 1.0f, {} },
    { "Window2x", { 384, 406 }, 2.0f, {} },
    { "Window1point5x", { 384, 406 }, 1.5f, {} },
    { "Window1point25x", { 384, 406 }, 1.25f, {} }, // 507.5 pixels high
    { "OddSize1x", { 401, 333 }, 1.0f, {} },
    { "OddSize2x", { 401, 333 }, 2.0f, {} },
    { "PartialRepaint1x", { 384, 406 }, 1.0f, juce::Rectangle<int> { 25, 10, 151, 97 } },
    { "PartialRepaint2x", { 384, 406 }, 2.0f, juce::Rectangle<int> { 25, 10, 151, 97 } },
};

class EditorPictureTest : public ::testing::TestWithParam<PictureCase>
{
};

TEST_P (EditorPictureTest, PaintsThePixelsOfTheDirectPainting)
{
    const auto& c = GetParam();
    MorvaneAudioProcessor processor;
    MorvaneAudioProcessorEditor editor (processor);
    editor.setSize (c.size.width, c.size.height);

    auto direct = paintedDirectly (c.size, c.scale);

    if (c.repaintedArea)
        direct = onlyWithin (direct, *c.repaintedArea, c.scale);

    // The first paint prepares the picture, the second draws it as prepared.
    for (int paint = 0; paint < 2; ++paint)
        EXPECT_EQ (0, countDifferentPixels (direct, paintedByEditor (editor, c.scale, c.repaintedArea)))
            << "paint " << paint;
}

INSTANTIATE_TEST_SUITE_P (EditorPainting, EditorPictureTest, ::testing::ValuesIn (pictureCases),
                          [] (const ::testing::TestParamInfo<PictureCase>& picture) { return std::string (picture.param.name); });

TEST (EditorPicture, FollowsChangesOfSizeAndDisplayScale)
{
    struct Step
    {
        EditorSize size;
        float scale;
    };

    MorvaneAudioProcessor processor;
    MorvaneAudioProcessorEditor editor (processor);

    for (const auto& step : { Step { { 384, 406 }, 1.0f }, Step { { 384, 406 }, 2.0f }, Step { { 401, 333 }, 2.0f },
                              Step { { 401, 333 }, 1.0f }, Step { { 384, 406 }, 1.0f } })
    {
        editor.setSize (step.size.width, step.size.height);
        EXPECT_EQ (0, countDifferentPixels (paintedDirectly (step.size, step.scale), paintedByEditor (editor, step.scale)))
            << step.size.width << " x " << step.size.height << " at " << step.scale;
    }
}

TEST (EditorPicture, OpenEditorsShareOnePicturePerSizeAndScale)
{
    const juce::SharedResourcePointer<SharedEditorBackground> store;
    MorvaneAudioProcessor processorA, processorB;
    MorvaneAudioProcessorEditor editorA (processorA), editorB (processorB);

    paintedByEditor (editorA, 1.0f);
    paintedByEditor (editorB, 1.0f);
    EXPECT_EQ (1u, store->numPictures());

    // The 1x picture stays while editor B still shows it, and goes once no editor does.
    paintedByEditor (editorA, 2.0f);
    EXPECT_EQ (2u, store->numPictures());
    paintedByEditor (editorB, 2.0f);
    EXPECT_EQ (1u, store->numPictures());

    EXPECT_TRUE (store->logo.logo.isValid());
}
} // namespace
