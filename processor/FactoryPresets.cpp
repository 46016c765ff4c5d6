#include "processor/FactoryPresets.h"
#include "processor/PluginProcessor.h"

// "01 Clean" is the only preset with the distortion off, "10 Fuzz" keeps the
// saturator on while the compressor that contains it is off, and "13 Bright
// Shred" opens the filter further than its neighbours: all three on purpose.
const std::array<FactoryPreset, numFactoryPresets> factoryPresets { {
    //  name                   tube   mech   cutoff    res    amount volume mix    dist   filter compr  phat
    { "01 Clean",             0.03f, 0.02f, 16000.0f, 0.12f, 0.16f,  0.0f, 0.55f, false, true,  false, false },
    { "02 Barely There",      0.1f,  0.06f, 13000.0f, 0.14f, 0.2f,  -0.5f, 0.58f, true,  true,  false, false },
    { "03 Warm Edge",         0.2f,  0.1f,  11500.0f, 0.18f, 0.28f, -0.5f, 0.62f, true,  true,  true,  false },
    { "04 Soft Saturation",   0.3f,  0.16f,  9500.0f, 0.2f,  0.34f, -0.7f, 0.68f, true,  true,  true,  false },
    { "05 Light Crunch",      0.39f, 0.24f,  8500.0f, 0.24f, 0.39f, -1.0f, 0.72f, true,  true,  true,  false },
    { "06 Medium Crunch",     0.5f,  0.32f,  7200.0f, 0.27f, 0.45f, -1.0f, 0.75f, true,  true,  true,  false },
    { "07 Firm Overdrive",    0.61f, 0.38f,  6500.0f, 0.3f,  0.5f,  -1.5f, 0.76f, true,  true,  true,  false },
    { "08 Heavy Crunch",      0.7f,  0.5f,   5400.0f, 0.34f, 0.58f, -2.0f, 0.8f,  true,  true,  true,  false },
    { "09 High Gain",         0.79f, 0.62f,  4800.0f, 0.38f, 0.62f, -2.5f, 0.82f, true,  true,  true,  false },
    { "10 Fuzz",              0.88f, 0.72f,  3900.0f, 0.45f, 0.67f, -3.0f, 0.84f, true,  true,  false, true  },
    { "11 Heavy Fuzz",        0.95f, 0.87f,  3000.0f, 0.48f, 0.72f, -3.5f, 0.86f, true,  true,  true,  true  },
    { "12 Bass Grind",        0.9f,  0.93f,  2400.0f, 0.34f, 0.7f,  -4.0f, 0.88f, true,  true,  true,  true  },
    { "13 Bright Shred",      0.98f, 0.7f,   7600.0f, 0.48f, 0.76f, -4.0f, 0.82f, true,  true,  true,  true  },
    { "14 Maxed Out",         1.0f,  0.98f,  1800.0f, 0.5f,  0.82f, -5.0f, 0.9f,  true,  true,  true,  true  },
} };

void MorvaneAudioProcessor::applyFactoryPreset (int index)
{
    // The remainder keeps the dividend's sign, so adding one table length
    // after it wraps negative indices too, without overflowing any int.
    const int wrapped = ((index % numFactoryPresets) + numFactoryPresets) % numFactoryPresets;
    currentPresetIndex = wrapped;

    const auto& preset = factoryPresets[(size_t) wrapped];

    // Plain notifying writes, no gestures: the host records a preset load as
    // parameter changes, not as a user's edit.
    const auto knobValues = preset.knobValues();
    for (int i = 0; i < numKnobParameters; ++i)
        if (auto* parameter = parameters.getParameter (parameterIDs[(size_t) i]))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (knobValues[(size_t) i]));

    const auto switchStates = preset.switchStates();
    for (int i = 0; i < numSwitchParameters; ++i)
        if (auto* parameter = parameters.getParameter (parameterIDs[(size_t) (numKnobParameters + i)]))
            parameter->setValueNotifyingHost (switchStates[(size_t) i] ? 1.0f : 0.0f);
}

juce::String MorvaneAudioProcessor::getCurrentPresetName() const
{
    return factoryPresets[(size_t) juce::jlimit (0, numFactoryPresets - 1, currentPresetIndex.load())].name;
}
