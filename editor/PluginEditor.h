#pragma once

#include "editor/EditorPainting.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

/** The pale lilac that lights the knobs' dots, marks pressed and focused
    controls and edges the painted panels. */
inline const juce::Colour accentColour { 0xffe4c6ff };

class MorvaneAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit MorvaneAudioProcessorEditor (MorvaneAudioProcessor&);
    ~MorvaneAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The purple-metal look of the buttons, switches and knobs. */
    class PurpleMetalLook : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                             bool shouldDrawButtonAsDown) override;
        void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown) override;
        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    };

private:
    // The background is painted apart from any one editor, so that open
    // editors can share it; a panel is drawn the same way wherever it is.
    friend void paintEditorBackground (juce::Graphics&, int width, int height, const LogoImages&);
    static void drawPanel (juce::Graphics&, juce::Rectangle<float> panel);

    void setupKnob (juce::Slider&, juce::Label&, const juce::String& caption, const juce::String& parameterID);

    void showPreviousPreset();
    void showNextPreset();
    void randomizeAllSettings();

    std::array<juce::Slider*, numKnobParameters> knobSliders() noexcept;
    std::array<juce::ToggleButton*, numSwitchParameters> switchButtons() noexcept;

    PurpleMetalLook metalLook;
    MorvaneAudioProcessor& audioProcessor;

    juce::Slider tubeSlider, mechSlider, cutoffSlider, resSlider, amountSlider, volumeSlider, mixSlider;
    juce::ToggleButton distToggle { "ON" }, filterToggle { "ON" }, compressorToggle { "ON" }, phatToggle { "M" };
    juce::TextButton previousPresetButton { "<" }, nextPresetButton { ">" }, randomizeButton { "RANDOMIZE" };
    juce::Label presetLabel;
    juce::Label tubeLabel, mechLabel, cutoffLabel, resLabel, amountLabel, volumeLabel, mixLabel;
    std::array<juce::Label*, numKnobParameters> knobLabels { &tubeLabel, &mechLabel,   &cutoffLabel, &resLabel,
                                                             &amountLabel, &volumeLabel, &mixLabel };
    // The logo and the painted background, shared with every other open
    // editor; this editor's picture is the one for its size and the display
    // scale it was last painted at, null until then.
    juce::SharedResourcePointer<SharedEditorBackground> sharedBackground;
    juce::Image background;
    float backgroundScale = 0.0f;

    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, numKnobParameters> sliderAttachments;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, numSwitchParameters> buttonAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvaneAudioProcessorEditor)
};
