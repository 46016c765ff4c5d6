#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** One row of the parameter table. Every row has a range: a switch's runs
    from 0 (off) to 1 (on) in steps of 1, which is what rangeOf gives for it.
    Only continuous rows have a label; a switch is made from its default
    alone, as the framework's on/off parameter. */
struct ParameterRow
{
    const char* id;
    const char* name;
    bool isSwitch;
    float start;
    float end;
    float interval;
    float skew;
    float defaultValue;
    const char* label;
};

inline constexpr int numKnobParameters = 7;
inline constexpr int numSwitchParameters = 4;
inline constexpr int numParameters = numKnobParameters + numSwitchParameters;

/** The eleven parameters in host order. The order is a contract: it is the
    host's parameter order, the order of the values in a factory preset and
    the order of the editor's knobs followed by its switches. The IDs are the
    parameters' lasting identity in saved projects and automation. */
inline constexpr std::array<ParameterRow, numParameters> parameterTable { {
    { "tube",       "Tube",          false, 0.0f,   1.0f,     0.001f, 1.0f,  0.28f,   "" },
    { "mech",       "Mech",          false, 0.0f,   1.0f,     0.001f, 1.0f,  0.22f,   "" },
    { "cutoff",     "Cutoff",        false, 120.0f, 18000.0f, 1.0f,   0.35f, 9500.0f, " Hz" },
    { "res",        "Res",           false, 0.1f,   1.0f,     0.001f, 1.0f,  0.28f,   "" },
    { "amount",     "Amount",        false, 0.0f,   1.0f,     0.001f, 1.0f,  0.42f,   "" },
    { "volume",     "Volume",        false, -24.0f, 6.0f,     0.01f,  1.0f,  0.0f,    " dB" },
    { "mix",        "Mix",           false, 0.0f,   1.0f,     0.001f, 1.0f,  0.72f,   "" },
    { "dist",       "Distortion On", true,  0.0f,   1.0f,     1.0f,   1.0f,  1.0f,    nullptr },
    { "filter",     "Filter On",     true,  0.0f,   1.0f,     1.0f,   1.0f,  1.0f,    nullptr },
    { "compressor", "Compressor On", true,  0.0f,   1.0f,     1.0f,   1.0f,  1.0f,    nullptr },
    { "phat",       "Morvane Mode",  true,  0.0f,   1.0f,     1.0f,   1.0f,  0.0f,    nullptr },
} };

inline constexpr std::array<const char*, numParameters> parameterIDs = []
{
    std::array<const char*, numParameters> ids {};
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = parameterTable[i].id;
    return ids;
}();

/** A row's range in its own units: where a continuous parameter lies, how it
    snaps and how it maps to the host's 0 to 1; a switch's is 0 to 1 in steps of 1. */
inline juce::NormalisableRange<float> rangeOf (const ParameterRow& row)
{
    return { row.start, row.end, row.interval, row.skew };
}

/** Creates the eleven parameters in table order, ready for the parameter state. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
