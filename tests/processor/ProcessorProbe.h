#pragma once

#include "processor/PluginProcessor.h"

/** Access to the chain's private state, for tests only. */
struct ProcessorProbe
{
    static const ChannelState& channelState (const MorvaneAudioProcessor& p, int ch) { return p.channelState[ch]; }
    static const FilterCoefficients& coefficients (const MorvaneAudioProcessor& p) { return p.filterCoefficients; }
    static void setCoefficients (MorvaneAudioProcessor& p, const FilterCoefficients& c) { p.filterCoefficients = c; }
    static double sampleRate (const MorvaneAudioProcessor& p) { return p.currentSampleRate; }
};

/** Sets a parameter to a plain value through the host's road. */
inline void setPlainValue (MorvaneAudioProcessor& p, const char* id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline float plainValue (MorvaneAudioProcessor& p, const char* id)
{
    return p.parameters.getRawParameterValue (id)->load();
}
