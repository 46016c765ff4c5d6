#include "editor/PluginEditor.h"

// Placeholder drawing until the purple-metal look lands: the framework's own.
void MorvaneAudioProcessorEditor::PurpleMetalLook::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                         const juce::Colour& backgroundColour,
                                                                         bool highlighted, bool down)
{
    LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour, highlighted, down);
}

void MorvaneAudioProcessorEditor::PurpleMetalLook::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                                                   bool highlighted, bool down)
{
    LookAndFeel_V4::drawButtonText (g, button, highlighted, down);
}

void MorvaneAudioProcessorEditor::PurpleMetalLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                                                     bool highlighted, bool down)
{
    LookAndFeel_V4::drawToggleButton (g, button, highlighted, down);
}

void MorvaneAudioProcessorEditor::PurpleMetalLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width,
                                                                     int height, float position, float startAngle,
                                                                     float endAngle, juce::Slider& slider)
{
    LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, position, startAngle, endAngle, slider);
}
