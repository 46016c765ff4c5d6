#include "editor/PluginEditor.h"

// Placeholder painting until the painted panels land: the background only.
void MorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void MorvaneAudioProcessorEditor::drawPanel (juce::Graphics&, juce::Rectangle<float>) {}
