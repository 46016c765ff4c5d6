#include "processor/PluginProcessor.h"

namespace
{
    const juce::Identifier presetIndexProperty ("presetIndex");
}

void MorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The index goes on a copy only, so the live tree never gains it by saving.
    auto state = parameters.copyState();
    state.setProperty (presetIndexProperty, currentPresetIndex.load(), nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void MorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr)
        return;

    // Project files are outside input: anything that is not our chunk with our
    // root (in any letter case) is ignored and changes nothing.
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType().toString()))
        return;

    const auto restored = juce::ValueTree::fromXml (*xml);
    currentPresetIndex = static_cast<int> (restored.getProperty (presetIndexProperty, 0));
    parameters.replaceState (restored);
}
