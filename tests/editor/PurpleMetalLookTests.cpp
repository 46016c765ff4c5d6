/*
 * Tests the editor's PurpleMetalLook by drawing buttons, switches and knobs into magnified images
 * and reading single pixels back at known points against expected colours. Canvas builds each
 * image with a margin-and-zoom transform, so tests can ask for colours in the component's own
 * coordinates, and near compares colours channel by channel and prints both on failure.
 * Parameterised suites feed caption, state and expected colours through shared test bodies, and
 * describeButton turns each case into its test name. A peer and window that live only in memory
 * let controls take real keyboard focus, so the focus ring can be checked without a window system.
 */
#include "editor/PluginEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Look = MorvaneAudioProcessorEditor::PurpleMetalLook;

// The travel runs from 1.25π to 2.75π, 1.5π in all, with angles taken clockwise from straight up,
// as pointAt in the knob test maps them with sin for x and minus cos for y.
const float knobStart = juce::MathConstants<float>::pi * 1.25f;
const float knobEnd = juce::MathConstants<float>::pi * 2.75f;

// Drawings are magnified so that thin lines cover whole pixels, whose colours
// are then exactly the colours drawn.
constexpr float zoom = 4.0f;

/** An image of a component drawn by the look, magnified; `margin` leaves room
    around it to see anything drawn outside its bounds. */
struct Canvas
{
    // The image is cleared to transparent and sized in magnified pixels, e.g. a 40 by 100
    // component with no margin gives 160 by 400, and with margin 4 a 0 by 0 component gives 32 by
    // 32.
    Canvas (int width, int height, int marginToUse = 0)
        : margin (marginToUse),
          image (juce::Image::ARGB, (int) ((float) (width + 2 * margin) * zoom),
                 (int) ((float) (height + 2 * margin) * zoom), true),
          g (image)
    {
        // Translating before scaling puts the component's origin at margin times zoom image
        // pixels, e.g. 16 for a margin of 4, so drawing at negative coordinates still lands inside
        // the image.
        g.addTransform (juce::AffineTransform::translation ((float) margin, (float) margin).scaled (zoom));
    }

    /** The colour at a point given in the component's own pixels. */
    juce::Colour at (float x, float y) const
    {
        // Coordinates are truncated after magnifying, e.g. (20, 1.75) with no margin reads image
        // pixel (80, 7).
        return image.getPixelAt ((int) ((x + (float) margin) * zoom), (int) ((y + (float) margin) * zoom));
    }

    // Only the strips above and to the left of the component's origin are searched; anything drawn
    // past its right or bottom edge is not looked at.
    bool anythingDrawnAboveOrLeftOfComponent() const
    {
        const auto origin = (int) ((float) margin * zoom);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if ((x < origin || y < origin) && image.getPixelAt (x, y).getAlpha() != 0)
                    return true;

        return false;
    }

    // The initialiser list relies on this order: margin sizes the image, and the Graphics context
    // must be built after the image it draws into.
    int margin;
    juce::Image image;
    juce::Graphics g;
};

::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 0)
{
    // Each of alpha, red, green and blue must be within the tolerance on its own, so the default
    // of zero demands an exact match.
    const auto close = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (close (actual.getAlpha(), expected.getAlpha()) && close (actual.getRed(), expected.getRed())
        && close (actual.getGreen(), expected.getGreen()) && close (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "0x" << actual.toDisplayString (true) << " is not 0x"
                                         << expected.toDisplayString (true) << " (tolerance " << tolerance << ")";
}

/** A test name's part for a button's caption and state, e.g. "Next_highlighted_down". */
std::string describeButton (const char* text, bool highlighted, bool down)
{
    const juce::String caption (text);
    // Test names must be identifiers, so the arrow captions become words, e.g. ">" highlighted and
    // down gives "Next_highlighted_down".
    auto name = caption == "<" ? juce::String ("Previous") : caption == ">" ? juce::String ("Next") : caption;
    return (name + (highlighted ? "_highlighted" : "") + (down ? "_down" : "")).toStdString();
}

//==============================================================================
// A tall pill keeps the vertical gradient within a step of its end colours
// just inside the border.
constexpr int pillWidth = 40, pillHeight = 100;
// In magnified pixels these points fall on row 7 just inside the border, row 392 near the bottom
// and row 4 on the border itself, all at column 80.
constexpr float pillMiddle = pillWidth * 0.5f;
constexpr float insideTop = 1.75f, insideBottom = pillHeight - 2.0f, onBorder = 1.0f;
constexpr int gradientTolerance = 2;

// Colours are 0xAARRGGBB values; top and bottom are the gradient's ends just inside the border.
struct ButtonCase
{
    const char* text;
    bool highlighted, down;
    juce::uint32 top, bottom, border;
};

class ButtonBackgroundTest : public ::testing::TestWithParam<ButtonCase>
{
};

TEST_P (ButtonBackgroundTest, FillsThePillWithItsGradientAndBorder)
{
    const auto& c = GetParam();
    Look look;
    juce::TextButton button (c.text);
    button.setSize (pillWidth, pillHeight);

    Canvas canvas (pillWidth, pillHeight);
    // The red passed as the background colour appears in none of the expected colours, so these
    // checks pass only if the look chooses its own fills.
    look.drawButtonBackground (canvas.g, button, juce::Colours::red, c.highlighted, c.down);

    EXPECT_TRUE (near (canvas.at (pillMiddle, insideTop), juce::Colour (c.top), gradientTolerance));
    EXPECT_TRUE (near (canvas.at (pillMiddle, insideBottom), juce::Colour (c.bottom), gradientTolerance));
    // The border is checked with no tolerance, unlike the gradient ends.
    EXPECT_TRUE (near (canvas.at (pillMiddle, onBorder), juce::Colour (c.border)));
}

// The randomise button is silver in every state; only a press shows, on its border.
INSTANTIATE_TEST_SUITE_P (
    PurpleMetalLook, ButtonBackgroundTest,
    ::testing::Values (ButtonCase { "RANDOMIZE", false, false, 0xfff5f6fb, 0xffaeb4c7, 0xff100b16 },
                       ButtonCase { "RANDOMIZE", true, false, 0xfff5f6fb, 0xffaeb4c7, 0xff100b16 },
                       ButtonCase { "RANDOMIZE", true, true, 0xfff5f6fb, 0xffaeb4c7, 0xffe4c6ff },
                       ButtonCase { "RANDOMIZE", false, true, 0xfff5f6fb, 0xffaeb4c7, 0xffe4c6ff },
                       ButtonCase { "<", false, false, 0xffa34aff, 0xff49166f, 0xff100b16 },
                       ButtonCase { ">", true, false, 0xffd88cff, 0xff49166f, 0xff100b16 },
                       ButtonCase { ">", true, true, 0xffd88cff, 0xff49166f, 0xffe4c6ff },
                       // Case-sensitive: only the exact word marks the randomise button.
                       ButtonCase { "randomize", false, false, 0xffa34aff, 0xff49166f, 0xff100b16 }),
    [] (const ::testing::TestParamInfo<ButtonCase>& caseInfo)
    { return describeButton (caseInfo.param.text, caseInfo.param.highlighted, caseInfo.param.down); });

//==============================================================================
struct SwitchCase
{
    const char* text;
    bool on, highlighted, down;
    juce::uint32 top, bottom, border;
};

class SwitchTest : public ::testing::TestWithParam<SwitchCase>
{
};

TEST_P (SwitchTest, FillsThePillByStateWithoutATickBox)
{
    const auto& c = GetParam();
    Look look;
    juce::ToggleButton toggle (c.text);
    // Setting the state without notification changes how the switch is drawn without calling any
    // listeners.
    toggle.setToggleState (c.on, juce::dontSendNotification);
    toggle.setSize (pillWidth, pillHeight);

    Canvas canvas (pillWidth, pillHeight);
    look.drawToggleButton (canvas.g, toggle, c.highlighted, c.down);

    EXPECT_TRUE (near (canvas.at (pillMiddle, insideTop), juce::Colour (c.top), gradientTolerance));
    EXPECT_TRUE (near (canvas.at (pillMiddle, insideBottom), juce::Colour (c.bottom), gradientTolerance));
    EXPECT_TRUE (near (canvas.at (pillMiddle, onBorder), juce::Colour (c.border)));

    // Where the framework's tick box would sit, the pill shows through.
    EXPECT_TRUE (near (canvas.at (8.0f, pillHeight * 0.5f), juce::Colour (c.top).interpolatedWith (juce::Colour (c.bottom), 0.5f), 3));
}

// The highlighted tops are the tops made brighter by 0.12.
INSTANTIATE_TEST_SUITE_P (
    PurpleMetalLook, SwitchTest,
    ::testing::Values (SwitchCase { "M", true, false, false, 0xffd66cff, 0xff7020a8, 0xff09080e },
                       SwitchCase { "M", true, true, false, 0xffda7bff, 0xff7020a8, 0xff09080e },
                       SwitchCase { "ON", true, false, false, 0xffa34aff, 0xff53177d, 0xff09080e },
                       SwitchCase { "ON", true, true, true, 0xffac5dff, 0xff53177d, 0xffe4c6ff },
                       SwitchCase { "ON", false, false, false, 0xff39234b, 0xff100a17, 0xff09080e },
                       SwitchCase { "M", false, true, false, 0xff4e3a5e, 0xff100a17, 0xff09080e },
                       SwitchCase { "M", false, true, true, 0xff4e3a5e, 0xff100a17, 0xffe4c6ff }),
    [] (const ::testing::TestParamInfo<SwitchCase>& caseInfo)
    {
        const auto& c = caseInfo.param;
        // The temporary string lives until describeButton returns, and describeButton copies the
        // text first thing, so its raw pointer stays valid for as long as it is used.
        return describeButton ((juce::String (c.text) + (c.on ? "_on" : "_off")).toRawUTF8(), c.highlighted, c.down);
    });

//==============================================================================
/** A window peer that exists only in memory and always holds the focus, so
    that a control can take the keyboard focus without a window system. */
struct HeadlessPeer final : juce::ComponentPeer
{
    using ComponentPeer::ComponentPeer;
    using ComponentPeer::localToGlobal; // the rectangle forms map through the point forms below
    using ComponentPeer::globalToLocal;

    // Having no native handle is what makes the peer usable without a window system.
    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    // The peer's position is the only offset between local and global points, so a control's
    // position maps straight through to screen coordinates.
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    bool isShowing() const override { return true; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    // The point is tested against bounds moved to zero, since it arrives in the peer's local
    // coordinates.
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (ComponentPeer*) override {}
    // Reporting focus always lets a child's grabKeyboardFocus succeed without a window system
    // granting it.
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {}; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

    juce::Rectangle<int> bounds;
};

struct HeadlessWindow final : juce::Component
{
    HeadlessWindow()
    {
        // At 200 by 200 the window holds the 40 by 100 buttons placed at (10, 10); addToDesktop
        // makes the peer through createNewPeer, and a component must be showing before it can take
        // focus.
        setSize (200, 200);
        addToDesktop (0);
        setVisible (true);
    }

    ~HeadlessWindow() override
    {
        // The buttons made by add are owned by the window and are deleted here, before its peer
        // goes away.
        deleteAllChildren();
        removeFromDesktop();
    }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new HeadlessPeer (*this, styleFlags); }

    template <typename ButtonType>
    ButtonType& add (const char* text)
    {
        auto* button = new ButtonType (text);
        addAndMakeVisible (button);
        // Each control sits at the same place; only focus, not position, matters to the test.
        button->setBounds (10, 10, pillWidth, pillHeight);
        button->setWantsKeyboardFocus (true);
        return *button;
    }
};

// Focus moves from nowhere to the button and then to the switch, and each step checks that only
// the focused control shows the ring while the other does not.
TEST (PurpleMetalLook, AccentRingOnlyWhenTheButtonItselfHasKeyboardFocus)
{
    Look look;
    HeadlessWindow window;
    auto& button = window.add<juce::TextButton> ("<");
    auto& toggle = window.add<juce::ToggleButton> ("ON");

    const auto drawButton = [&]
    {
        Canvas canvas (pillWidth, pillHeight);
        // An empty background colour is passed, since the look chooses its own fills.
        look.drawButtonBackground (canvas.g, button, {}, false, false);
        look.drawButtonText (canvas.g, button, false, false);
        return canvas.at (pillMiddle, onBorder);
    };

    // The switch's ring runs one pixel inside its border.
    const auto drawSwitch = [&]
    {
        Canvas canvas (pillWidth, pillHeight);
        look.drawToggleButton (canvas.g, toggle, false, false);
        // The switch's border is at y = 1, so y = 2 lands on its ring.
        return canvas.at (pillMiddle, 2.0f);
    };

    EXPECT_TRUE (near (drawButton(), juce::Colour (0xff100b16)));
    EXPECT_FALSE (near (drawSwitch(), accentColour, 8));

    button.grabKeyboardFocus();
    // Stopping here keeps the drawing checks from running if the focus could not be taken.
    ASSERT_TRUE (button.hasKeyboardFocus (false));
    EXPECT_TRUE (near (drawButton(), accentColour));
    EXPECT_FALSE (near (drawSwitch(), accentColour, 8));

    toggle.grabKeyboardFocus();
    ASSERT_TRUE (toggle.hasKeyboardFocus (false));
    EXPECT_TRUE (near (drawButton(), juce::Colour (0xff100b16)));
    EXPECT_TRUE (near (drawSwitch(), accentColour));
}

TEST (PurpleMetalLook, ButtonsTooSmallForTheirBorderDrawNothingOutsideThemselves)
{
    Look look;

    // With sizes 0 and 1 the border cannot fit inside the component; the 4-pixel margin leaves
    // room to catch anything drawn at negative coordinates.
    for (const auto size : { 0, 1 })
    {
        SCOPED_TRACE (size);
        juce::TextButton button ("RANDOMIZE");
        juce::ToggleButton toggle ("M");
        button.setSize (size, size);
        toggle.setSize (size, size);

        Canvas forButton (size, size, 4), forSwitch (size, size, 4);
        // Highlighted and down are both set, to draw each control in the state that shows a
        // pressed border.
        look.drawButtonBackground (forButton.g, button, {}, true, true);
        look.drawButtonText (forButton.g, button, true, true);
        look.drawToggleButton (forSwitch.g, toggle, true, true);

        EXPECT_FALSE (forButton.anythingDrawnAboveOrLeftOfComponent());
        EXPECT_FALSE (forSwitch.anythingDrawnAboveOrLeftOfComponent());
    }
}

//==============================================================================
struct KnobCase
{
    float position;
    int litDots;
};

class KnobTest : public ::testing::TestWithParam<KnobCase>
{
};

TEST_P (KnobTest, LightsTheDotsUpToItsPositionAndPointsThere)
{
    const auto& c = GetParam();
    constexpr int size = 100, inset = 10;
    // With the 10-pixel inset the centre is at 60, the knob body's radius is 37 and the dots are
    // sampled 50 from the centre.
    constexpr float centre = inset + size * 0.5f, knobRadius = size * 0.37f, ringRadius = size * 0.5f;

    Look look;
    juce::Slider slider;
    Canvas canvas (size + 2 * inset, size + 2 * inset);
    look.drawRotarySlider (canvas.g, inset, inset, size, size, c.position, knobStart, knobEnd, slider);

    const auto pointAt = [&] (float angle, float distance)
    {
        // Angles are clockwise from straight up, e.g. an angle of 2π at distance 18.5 reads the
        // point (60, 41.5).
        return canvas.at (centre + std::sin (angle) * distance, centre - std::cos (angle) * distance);
    };

    for (int i = 0; i < 24; ++i)
    {
        SCOPED_TRACE (i);
        // Spacing by i / 23 puts the first dot exactly at the start and the last exactly at the
        // end, e.g. dot 12 at 1.25π + 12/23 × 1.5π.
        const auto angle = knobStart + (float) i / 23.0f * (knobEnd - knobStart);
        // Dots before litDots must be the accent colour and the rest the unlit colour, both with
        // no tolerance.
        EXPECT_TRUE (near (pointAt (angle, ringRadius), i < c.litDots ? accentColour : juce::Colour (0xff564268)));
    }

    const auto pointerAngle = knobStart + c.position * (knobEnd - knobStart);
    // The pointer is sampled halfway along the knob's radius; at position 0.5 its angle is 2π, so
    // it points straight up.
    EXPECT_TRUE (near (pointAt (pointerAngle, knobRadius * 0.5f), juce::Colour (0xffe6d7ff)));
    // The knob's centre colour is the same at every position.
    EXPECT_TRUE (near (canvas.at (centre, centre), juce::Colour (0xff514653)));
}

// A knob's value can be NaN for a moment when a host hands its parameter one,
// and a pointer turned by NaN or an infinity leaves the renderer a shape with
// no bounds at all. NaN draws as at the start of the knob's travel, an
// infinity as at the end it points to.
TEST (PurpleMetalLook, AKnobWhosePositionIsNotFiniteDrawsAsAtAnEnd)
{
    constexpr int size = 100;
    constexpr float inf = std::numeric_limits<float>::infinity();
    Look look;
    juce::Slider slider;

    const auto draw = [&] (float position)
    {
        Canvas canvas (size, size);
        look.drawRotarySlider (canvas.g, 0, 0, size, size, position, knobStart, knobEnd, slider);
        // A juce::Image shares its pixels by reference count, so the returned picture stays valid
        // after its canvas is gone.
        return canvas.image;
    };

    const auto samePicture = [] (const juce::Image& a, const juce::Image& b)
    {
        // Pixels must match exactly; both pictures come from canvases of the same size.
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    };

    // Each position is drawn and compared with a finite position at the end of travel it should
    // look like.
    const struct { float position, drawnAs; } cases[] { { std::numeric_limits<float>::quiet_NaN(), 0.0f },
                                                          { -inf, 0.0f },
                                                          { inf, 1.0f } };

    for (const auto& c : cases)
        EXPECT_TRUE (samePicture (draw (c.position), draw (c.drawnAs))) << c.position;
}

// t = i / 23 is lit while position >= t: twelve dots at 0.5 since 11/23 < 0.5 < 12/23.
INSTANTIATE_TEST_SUITE_P (PurpleMetalLook, KnobTest,
                          ::testing::Values (KnobCase { 0.0f, 1 }, KnobCase { 0.5f, 12 }, KnobCase { 1.0f, 24 }),
                          [] (const ::testing::TestParamInfo<KnobCase>& caseInfo)
                          { return "at" + std::to_string (juce::roundToInt (caseInfo.param.position * 100.0f)) + "percent"; });
} // namespace
