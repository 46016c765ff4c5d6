/*
 * Checks the editor window's shape: its fixed size and look, the type, accessible title,
 * description, focus and text of each child in order, and the styling of the knobs and labels. The
 * expected-children table is walked in step with the editor's child indices, the same order that
 * OpenEditor's accessors assume. Changing the window's child order therefore means changing both
 * this table and those accessors.
 */
#include "EditorTestKit.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace editortest;

namespace
{
    // This file's own Kind, separate from HostRecorder::Kind, names the role each child plays.
    // Caption and label both map to juce::Label.
    enum class Kind { knob, caption, toggle, button, label };

    struct ExpectedChild
    {
        Kind kind;
        const char* title;
        const char* description;
        bool wantsFocus;
        const char* text; // a caption's or button's text; unused for knobs and the preset label
    };

    // The order the window adds its children in: it is also their z-order
    // and the order in which accessibility clients meet them.
    const ExpectedChild expectedChildren[] = {
        { Kind::knob, "TUBE", "TUBE effect setting", true, "" },
        { Kind::caption, "TUBE label", "", false, "TUBE" },
        { Kind::knob, "MECH", "MECH effect setting", true, "" },
        { Kind::caption, "MECH label", "", false, "MECH" },
        { Kind::knob, "CUTOFF", "CUTOFF effect setting", true, "" },
        { Kind::caption, "CUTOFF label", "", false, "CUTOFF" },
        { Kind::knob, "RES", "RES effect setting", true, "" },
        { Kind::caption, "RES label", "", false, "RES" },
        { Kind::knob, "AMOUNT", "AMOUNT effect setting", true, "" },
        { Kind::caption, "AMOUNT label", "", false, "AMOUNT" },
        { Kind::knob, "VOLUME", "VOLUME effect setting", true, "" },
        { Kind::caption, "VOLUME label", "", false, "VOLUME" },
        { Kind::knob, "MIX", "MIX effect setting", true, "" },
        { Kind::caption, "MIX label", "", false, "MIX" },
        { Kind::toggle, "Distortion on or off", "", true, "ON" },
        { Kind::toggle, "Filter on or off", "", true, "ON" },
        { Kind::toggle, "Compressor on or off", "", true, "ON" },
        { Kind::toggle, "Morvane mode", "", true, "M" },
        { Kind::button, "Previous preset", "", true, "<" },
        { Kind::button, "Next preset", "", true, ">" },
        { Kind::button, "Randomize all settings", "", true, "RANDOMIZE" },
        { Kind::label, "Current preset", "Factory preset name", false, "" },
    };

    // Checks the type only, by dynamic_cast. The return after the switch covers values outside the
    // enum.
    bool hasKind (juce::Component& c, Kind kind)
    {
        switch (kind)
        {
            case Kind::knob:    return dynamic_cast<juce::Slider*> (&c) != nullptr;
            case Kind::toggle:  return dynamic_cast<juce::ToggleButton*> (&c) != nullptr;
            // The check is against TextButton, not Button, so a ToggleButton in a button slot
            // fails it.
            case Kind::button:  return dynamic_cast<juce::TextButton*> (&c) != nullptr;
            case Kind::caption:
            case Kind::label:   return dynamic_cast<juce::Label*> (&c) != nullptr;
        }
        return false;
    }

    // Buttons are tried before labels; any other component reports an empty string.
    juce::String shownText (juce::Component& c)
    {
        if (auto* button = dynamic_cast<juce::Button*> (&c))
            return button->getButtonText();
        if (auto* label = dynamic_cast<juce::Label*> (&c))
            return label->getText();
        return {};
    }

    // Copying the bytes with memcpy avoids the aliasing trouble of a pointer cast, and lets the
    // expectation compare and print the exact bit pattern.
    juce::uint32 bitsOf (float value)
    {
        juce::uint32 bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }

    void expectBoldDefaultFont (const juce::Label& label, float height)
    {
        const auto font = label.getFont();
        // Only the height, boldness and italics are checked; the typeface name is left free.
        EXPECT_EQ (font.getHeight(), height);
        EXPECT_TRUE (font.isBold());
        EXPECT_FALSE (font.isItalic());
    }
}

TEST (EditorWindow, opensAsAFixedSizeWindowWearingItsOwnLook)
{
    MorvaneAudioProcessor processor;
    OpenEditor e (processor);

    // Stops the test if createEditorIfNeeded returned some other editor class, before the nested
    // look class is looked for.
    ASSERT_NE (dynamic_cast<MorvaneAudioProcessorEditor*> (e.editor.get()), nullptr);
    EXPECT_EQ (e.editor->getWidth(), 384);
    EXPECT_EQ (e.editor->getHeight(), 406);
    EXPECT_FALSE (e.editor->isResizable());
    EXPECT_NE (dynamic_cast<MorvaneAudioProcessorEditor::PurpleMetalLook*> (&e.editor->getLookAndFeel()), nullptr);
}

TEST (EditorWindow, childrenComeInOrderWithTheirAccessibleTexts)
{
    MorvaneAudioProcessor processor;
    OpenEditor e (processor);

    // This is an ASSERT because child (i) dereferences without checking, so a missing child must
    // end the test first.
    ASSERT_EQ (e.editor->getNumChildComponents(), (int) std::size (expectedChildren));

    for (int i = 0; i < (int) std::size (expectedChildren); ++i)
    {
        const auto& expected = expectedChildren[i];
        auto& child = e.child (i);
        SCOPED_TRACE ("child " + std::to_string (i) + ": " + expected.title);

        EXPECT_TRUE (hasKind (child, expected.kind));
        EXPECT_EQ (child.getTitle(), expected.title);
        EXPECT_EQ (child.getDescription(), expected.description);
        EXPECT_EQ (child.getWantsKeyboardFocus(), expected.wantsFocus);
        EXPECT_TRUE (child.isVisible());

        // Knobs show no text, and the preset label's text follows the current preset. So only
        // captions, switches and buttons have their text compared.
        if (expected.kind != Kind::knob && expected.kind != Kind::label)
        {
            EXPECT_EQ (shownText (child), expected.text);
        }

        // Only children that can carry a tooltip are checked, and each one must have none.
        if (auto* tooltipped = dynamic_cast<juce::SettableTooltipClient*> (&child))
        {
            EXPECT_TRUE (tooltipped->getTooltip().isEmpty());
        }
    }
}

TEST (EditorWindow, knobsTurnOverOneArcWithoutShowingTheirValue)
{
    MorvaneAudioProcessor processor;
    OpenEditor e (processor);

    // Knob k is traced against parameterIDs[k], which ties the knob order to the parameter order.
    for (int k = 0; k < numKnobParameters; ++k)
    {
        SCOPED_TRACE (parameterIDs[(size_t) k]);
        auto& knob = e.knob (k);
        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);

        // The single-precision products of pi, not the floats nearest to 1.25 pi and 2.75 pi.
        const auto rotary = knob.getRotaryParameters();
        EXPECT_EQ (bitsOf (rotary.startAngleRadians), 0x407b53d2u);
        EXPECT_EQ (bitsOf (rotary.endAngleRadians), 0x410a3ae7u);
        EXPECT_TRUE (rotary.stopAtEnd);

        auto& caption = e.caption (k);
        EXPECT_EQ (caption.getJustificationType(), juce::Justification (juce::Justification::centred));
        EXPECT_EQ (caption.findColour (juce::Label::textColourId), juce::Colour (0xffe9e4f1));
        expectBoldDefaultFont (caption, 10.0f);
        // JUCE moves an attached label along with its owner; each caption here must stay
        // unattached.
        EXPECT_EQ (caption.getAttachedComponent(), nullptr);
    }

    // Unlike the captions, the preset label is left-justified and 16 high.
    auto& presetLabel = e.presetLabel();
    EXPECT_EQ (presetLabel.getJustificationType(), juce::Justification (juce::Justification::centredLeft));
    EXPECT_EQ (presetLabel.findColour (juce::Label::textColourId), juce::Colour (0xffeee8fb));
    expectBoldDefaultFont (presetLabel, 16.0f);
}
