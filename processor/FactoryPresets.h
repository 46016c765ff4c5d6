#pragma once

#include "processor/ParameterTable.h"

#include <array>

/** One factory preset: the seven continuous values in parameter order, in
    each parameter's own units, then the four switches. */
struct FactoryPreset
{
    const char* name;
    float tube;
    float mech;
    float cutoff;
    float res;
    float amount;
    float volume;
    float mix;
    bool dist;
    bool filter;
    bool compressor;
    bool phat;

    /** The continuous values, in the order of the first seven parameterIDs. */
    constexpr std::array<float, numKnobParameters> knobValues() const
    {
        return { tube, mech, cutoff, res, amount, volume, mix };
    }

    /** The switches, in the order of the last four parameterIDs. */
    constexpr std::array<bool, numSwitchParameters> switchStates() const
    {
        return { dist, filter, compressor, phat };
    }
};

inline constexpr int numFactoryPresets = 14;

extern const std::array<FactoryPreset, numFactoryPresets> factoryPresets;
