#include "editor/PluginEditor.h"

#include <gtest/gtest.h>

/** Lets the tests paint the editor as it is when its logo cannot be decoded. */
struct EditorPaintingProbe
{
    static void dropLogo (MorvaneAudioProcessorEditor& editor)
    {
        editor.logoImage = {};
        editor.logoGlowImage = {};
    }
};

namespace
{
// Painted as on a display scaled by 4, so that the thin outlines cover whole
// pixels whose colours are exactly the colours drawn.
constexpr float displayScale = 4.0f;

struct EditorSize
{
    int width, height;
};

/** The editor's own painting, without its child controls, at a given size. */
struct PaintedEditor
{
    explicit PaintedEditor (EditorSize size, bool withLogo = true)
    {
        editor.setSize (size.width, size.height);

        if (! withLogo)
            EditorPaintingProbe::dropLogo (editor);

        picture = juce::Image (juce::Image::ARGB, (int) ((float) size.width * displayScale),
                               (int) ((float) size.height * displayScale), true);
        juce::Graphics g (picture);
        g.addTransform (juce::AffineTransform::scale (displayScale));
        editor.paint (g);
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
} // namespace
