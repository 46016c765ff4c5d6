#include "editor/PluginEditor.h"

#include "editor/EditorLayout.h"

#include <algorithm>

namespace
{
    constexpr int editorWidth = 384;
    constexpr int editorHeight = 406;

    // The single-precision products, each one ulp above the float nearest to
    // its multiple of pi: the look-and-feel draws the arc between exactly these.
    const float rotaryStartAngle = juce::MathConstants<float>::pi * 1.25f;
    const float rotaryEndAngle = juce::MathConstants<float>::pi * 2.75f;

    const juce::Colour knobCaptionColour { 0xffe9e4f1 };
    const juce::Colour presetNameColour { 0xffeee8fb };
    constexpr float knobCaptionHeight = 10.0f;
    constexpr float presetNameHeight = 16.0f;

    /** Knob captions, in knob order. */
    constexpr std::array<const char*, numKnobParameters> knobCaptions {
        "TUBE", "MECH", "CUTOFF", "RES", "AMOUNT", "VOLUME", "MIX"
    };

    /** Accessible titles of the switches, in switch order. */
    constexpr std::array<const char*, numSwitchParameters> switchTitles {
        "Distortion on or off", "Filter on or off", "Compressor on or off", "Morvane mode"
    };

    /** What "RANDOMIZE" draws for a knob: draw * span + offset, in single
        precision. These ranges are the action's own, narrower than the
        parameters' ranges. */
    struct RandomKnobRange
    {
        const char* parameterID;
        float span;
        float offset;
    };

    constexpr std::array<RandomKnobRange, numKnobParameters> randomKnobRanges { {
        { "tube", 0.78f, 0.0f },
        { "mech", 0.74f, 0.0f },
        { "cutoff", 14500.0f, 1200.0f },
        { "res", 0.56f, 0.1f },
        { "amount", 0.62f, 0.16f },
        { "volume", 4.0f, -5.0f },
        { "mix", 0.6f, 0.35f },
    } };

    constexpr std::array<const char*, numSwitchParameters> randomSwitchIDs { "dist", "filter", "compressor", "phat" };

    juce::Font boldDefaultFont (float height)
    {
        return juce::Font (juce::FontOptions ({}, height, juce::Font::bold));
    }

    /** A restored index may be any int, so its neighbour is found in 64 bits,
        where index + step cannot overflow, and wrapped there: the result is a
        valid preset index however far out the restored one was. */
    int neighbouringPresetIndex (int index, int step)
    {
        const auto neighbour = (juce::int64) index + step;
        return (int) (((neighbour % numFactoryPresets) + numFactoryPresets) % numFactoryPresets);
    }
}

MorvaneAudioProcessorEditor::MorvaneAudioProcessorEditor (MorvaneAudioProcessor& p)
    : juce::AudioProcessorEditor (p), audioProcessor (p)
{
    setLookAndFeel (&metalLook);
    setResizable (false, false);
    setSize (editorWidth, editorHeight);

    const auto sliders = knobSliders();
    for (size_t i = 0; i < sliders.size(); ++i)
        setupKnob (*sliders[i], *knobLabels[i], knobCaptions[i], parameterIDs[i]);

    const auto switches = switchButtons();
    for (size_t i = 0; i < switches.size(); ++i)
    {
        auto& toggle = *switches[i];
        toggle.setClickingTogglesState (true);
        toggle.setTitle (switchTitles[i]);
        toggle.setWantsKeyboardFocus (true);
        buttonAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            audioProcessor.parameters, parameterIDs[numKnobParameters + i], toggle);
        addAndMakeVisible (toggle);
    }

    previousPresetButton.setTitle ("Previous preset");
    nextPresetButton.setTitle ("Next preset");
    randomizeButton.setTitle ("Randomize all settings");

    for (auto* button : { &previousPresetButton, &nextPresetButton, &randomizeButton })
    {
        button->setWantsKeyboardFocus (true);
        addAndMakeVisible (*button);
    }

    previousPresetButton.onClick = [this] { showPreviousPreset(); };
    nextPresetButton.onClick = [this] { showNextPreset(); };
    randomizeButton.onClick = [this] { randomizeAllSettings(); };

    presetLabel.setText (audioProcessor.getCurrentPresetName(), juce::dontSendNotification);
    presetLabel.setJustificationType (juce::Justification::centredLeft);
    presetLabel.setColour (juce::Label::textColourId, presetNameColour);
    presetLabel.setFont (boldDefaultFont (presetNameHeight));
    presetLabel.setTitle ("Current preset");
    presetLabel.setDescription ("Factory preset name");
    addAndMakeVisible (presetLabel);
}

MorvaneAudioProcessorEditor::~MorvaneAudioProcessorEditor()
{
    // The members, metalLook last of them, outlive this body: no child may
    // still point at the look-and-feel when it goes.
    setLookAndFeel (nullptr);
}

std::array<juce::Slider*, numKnobParameters> MorvaneAudioProcessorEditor::knobSliders() noexcept
{
    return { &tubeSlider, &mechSlider, &cutoffSlider, &resSlider, &amountSlider, &volumeSlider, &mixSlider };
}

std::array<juce::ToggleButton*, numSwitchParameters> MorvaneAudioProcessorEditor::switchButtons() noexcept
{
    return { &distToggle, &filterToggle, &compressorToggle, &phatToggle };
}

void MorvaneAudioProcessorEditor::setupKnob (juce::Slider& slider, juce::Label& label, const juce::String& caption,
                                             const juce::String& parameterID)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRotaryParameters (rotaryStartAngle, rotaryEndAngle, true);
    slider.setWantsKeyboardFocus (true);
    slider.setTitle (caption);
    slider.setDescription (caption + " effect setting");
    addAndMakeVisible (slider);

    // The mix knob is never compared: it, and any slider that is not a knob
    // of the first six, takes the last place.
    const std::array<const juce::Slider*, numKnobParameters - 1> comparedKnobs {
        &tubeSlider, &mechSlider, &cutoffSlider, &resSlider, &amountSlider, &volumeSlider
    };
    const auto index = (size_t) std::distance (comparedKnobs.begin(),
                                               std::find (comparedKnobs.begin(), comparedKnobs.end(), &slider));

    sliderAttachments[index] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        audioProcessor.parameters, parameterID, slider);

    label.setText (caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, knobCaptionColour);
    label.setFont (boldDefaultFont (knobCaptionHeight));
    label.setTitle (caption + " label");
    addAndMakeVisible (label);
}

void MorvaneAudioProcessorEditor::resized()
{
    background = {}; // painted anew at the new size

    const auto sx = (float) getWidth() / (float) designGrid::width;
    const auto sy = (float) getHeight() / (float) designGrid::height;

    // Each value is scaled and rounded on its own, so a right edge is the
    // rounded x plus the rounded width, not the rounded scaled edge.
    const auto placeScaled = [sx, sy] (juce::Component& child, int x, int y, int width, int height)
    {
        child.setBounds (juce::roundToInt ((float) x * sx), juce::roundToInt ((float) y * sy),
                         juce::roundToInt ((float) width * sx), juce::roundToInt ((float) height * sy));
    };

    const auto place = [&placeScaled] (juce::Component& child, designGrid::Rect r)
    {
        placeScaled (child, r.x, r.y, r.width, r.height);
    };

    const std::array<juce::Component*, designGrid::presetBarRects.size()> presetBar {
        &previousPresetButton, &presetLabel, &nextPresetButton, &randomizeButton
    };
    for (size_t i = 0; i < presetBar.size(); ++i)
        place (*presetBar[i], designGrid::presetBarRects[i]);

    const auto sliders = knobSliders();
    for (size_t i = 0; i < sliders.size(); ++i)
    {
        place (*sliders[i], designGrid::knobSliderRect (designGrid::knobAnchors[i]));
        place (*knobLabels[i], designGrid::knobCaptionRect (designGrid::knobAnchors[i]));
    }

    const auto switches = switchButtons();
    for (size_t i = 0; i < switches.size(); ++i)
        place (*switches[i], designGrid::switchRects[i]);
}

void MorvaneAudioProcessorEditor::showPreviousPreset()
{
    audioProcessor.applyFactoryPreset (neighbouringPresetIndex (audioProcessor.currentPresetIndex.load(), -1));
    presetLabel.setText (audioProcessor.getCurrentPresetName(), juce::dontSendNotification);
}

void MorvaneAudioProcessorEditor::showNextPreset()
{
    audioProcessor.applyFactoryPreset (neighbouringPresetIndex (audioProcessor.currentPresetIndex.load(), +1));
    presetLabel.setText (audioProcessor.getCurrentPresetName(), juce::dontSendNotification);
}

void MorvaneAudioProcessorEditor::randomizeAllSettings()
{
    // A fresh, randomly seeded generator per click. All seven knob values
    // are drawn before any lookup, so a missing knob parameter still uses
    // its draw; a missing switch does not.
    juce::Random random;

    std::array<float, numKnobParameters> knobValues {};
    for (size_t i = 0; i < knobValues.size(); ++i)
        knobValues[i] = random.nextFloat() * randomKnobRanges[i].span + randomKnobRanges[i].offset;

    // Plain notifying writes without gestures, like a preset load.
    for (size_t i = 0; i < knobValues.size(); ++i)
        if (auto* parameter = audioProcessor.parameters.getParameter (randomKnobRanges[i].parameterID))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (knobValues[i]));

    for (const auto* id : randomSwitchIDs)
        if (auto* parameter = audioProcessor.parameters.getParameter (id))
            parameter->setValueNotifyingHost (random.nextBool() ? 1.0f : 0.0f);

    presetLabel.setText ("Custom", juce::dontSendNotification);
}
