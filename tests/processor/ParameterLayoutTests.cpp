/*
 * Checks the parameter layout a host sees against a table written out by hand: order, identifiers,
 * names, labels, flags, defaults, default text and, for knobs, the range. Each host index is
 * looked up both through the processor's parameter list and by identifier, and the two must be one
 * object. Further tests trace the cutoff's skewed mapping, snapping to the interval, clamping to
 * the range, and that separate processor instances share no values.
 */
#include "processor/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    /** What the host must see, written out independently of the code's table:
        these identifiers, names and ranges are kept by saved projects and
        automation, so any drift is a break for users. */
    struct ExpectedParameter
    {
        const char* id;
        const char* name;
        const char* label;
        bool isSwitch;
        // Only knob rows have these range fields checked; the loop skips switch rows before
        // reading them.
        float start, end, interval, skew;
        float defaultValue;
        // Where the value sits in the range after the skew, e.g. volume 0 dB in -24..6 gives (0 +
        // 24) / 30 = 0.8, and res 0.28 in 0.1..1 gives 0.18 / 0.9 = 0.2.
        float defaultNormalised;
        const char* defaultText;
    };

    // The cutoff's 0.7979 follows from its skew: ((9500 - 120) / 17880)^0.35 = 0.5246^0.35 ≈
    // 0.7979.
    const ExpectedParameter expectedParameters[] = {
        { "tube",       "Tube",          "",    false, 0.0f,   1.0f,     0.001f, 1.0f,  0.28f,   0.28f,   "0.280" },
        { "mech",       "Mech",          "",    false, 0.0f,   1.0f,     0.001f, 1.0f,  0.22f,   0.22f,   "0.220" },
        { "cutoff",     "Cutoff",        " Hz", false, 120.0f, 18000.0f, 1.0f,   0.35f, 9500.0f, 0.7979f, "9500" },
        { "res",        "Res",           "",    false, 0.1f,   1.0f,     0.001f, 1.0f,  0.28f,   0.2f,    "0.280" },
        { "amount",     "Amount",        "",    false, 0.0f,   1.0f,     0.001f, 1.0f,  0.42f,   0.42f,   "0.420" },
        { "volume",     "Volume",        " dB", false, -24.0f, 6.0f,     0.01f,  1.0f,  0.0f,    0.8f,    "0.00" },
        { "mix",        "Mix",           "",    false, 0.0f,   1.0f,     0.001f, 1.0f,  0.72f,   0.72f,   "0.720" },
        { "dist",       "Distortion On", "",    true,  0.0f,   1.0f,     1.0f,   1.0f,  1.0f,    1.0f,    "On" },
        { "filter",     "Filter On",     "",    true,  0.0f,   1.0f,     1.0f,   1.0f,  1.0f,    1.0f,    "On" },
        { "compressor", "Compressor On", "",    true,  0.0f,   1.0f,     1.0f,   1.0f,  1.0f,    1.0f,    "On" },
        { "phat",       "Morvane Mode",  "",    true,  0.0f,   1.0f,     1.0f,   1.0f,  0.0f,    0.0f,    "Off" },
    };

    juce::RangedAudioParameter& parameterAt (MorvaneAudioProcessor& p, int index)
    {
        // Indexes the host-order list returned by getParameters, so index i must match row i of
        // the expected table.
        return *dynamic_cast<juce::RangedAudioParameter*> (p.getParameters()[index]);
    }
}

TEST (ParameterLayout, hostSeesElevenParametersInContractOrder)
{
    MorvaneAudioProcessor p;
    // Asserting here stops the test before the loop indexes past either list when the counts
    // differ.
    ASSERT_EQ (p.getParameters().size(), (int) std::size (expectedParameters));
    ASSERT_EQ (parameterIDs.size(), std::size (expectedParameters));

    for (int i = 0; i < (int) std::size (expectedParameters); ++i)
    {
        const auto& e = expectedParameters[i];
        SCOPED_TRACE (e.id);
        auto& parameter = parameterAt (p, i);

        EXPECT_EQ (parameter.getParameterID(), e.id);
        EXPECT_STREQ (parameterIDs[(size_t) i], e.id);
        EXPECT_EQ (parameter.getVersionHint(), 1);
        EXPECT_EQ (parameter.getName (100), e.name);
        EXPECT_EQ (parameter.getLabel(), e.label);
        EXPECT_EQ (parameter.getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (parameter.isAutomatable());
        EXPECT_FALSE (parameter.isMetaParameter());
        EXPECT_FALSE (parameter.isOrientationInverted());
        // The identifier lookup and the host's index must reach the same object, so automation and
        // saved state touch one parameter.
        EXPECT_EQ (p.parameters.getParameter (e.id), &parameter);

        EXPECT_NEAR (parameter.getDefaultValue(), e.defaultNormalised, 5.0e-5f);
        // A newly built processor holds every parameter exactly at its default.
        EXPECT_EQ (parameter.getValue(), parameter.getDefaultValue());
        EXPECT_FLOAT_EQ (plainValue (p, e.id), e.defaultValue);
        EXPECT_EQ (parameter.getCurrentValueAsText(), e.defaultText);

        if (e.isSwitch)
        {
            EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (&parameter), nullptr);
            // A switch has no range to compare, so the loop moves on to the next row.
            continue;
        }

        auto* continuous = dynamic_cast<juce::AudioParameterFloat*> (&parameter);
        ASSERT_NE (continuous, nullptr);
        const auto& range = continuous->range;
        EXPECT_EQ (range.start, e.start);
        EXPECT_EQ (range.end, e.end);
        EXPECT_EQ (range.interval, e.interval);
        EXPECT_EQ (range.skew, e.skew);
        // With symmetricSkew false the skew runs over the whole range from its start.
        EXPECT_FALSE (range.symmetricSkew);
    }
}

TEST (ParameterLayout, cutoffKeepsMostOfItsTravelAtLowFrequencies)
{
    struct Case { float normalised; float hertz; };
    // 0.5 maps to 120 + 17880 · 0.5^(1 / 0.35) = 120 + 17880 · 0.138 ≈ 2588 Hz, so half the travel
    // stays under about 2.6 kHz.
    const Case cases[] = { { 0.0f, 120.0f }, { 0.25f, 461.0f }, { 0.5f, 2588.0f }, { 0.75f, 7980.0f }, { 1.0f, 18000.0f } };

    MorvaneAudioProcessor p;
    auto* cutoff = p.parameters.getParameter ("cutoff");

    for (const auto& c : cases)
    {
        cutoff->setValueNotifyingHost (c.normalised);
        // Rounding absorbs float error left after the value snaps to the 1 Hz interval.
        EXPECT_EQ (std::round (plainValue (p, "cutoff")), c.hertz) << "normalised " << c.normalised;
    }
}

TEST (ParameterLayout, valuesSnapToTheIntervalAndClampToTheRange)
{
    struct Case { const char* id; float requested; float stored; };
    // Each case shows one rule: -3.337 snaps to the nearest 0.01, 440.6 to the nearest whole
    // hertz, and 10, 0 and 25000 clamp to the range's nearer end.
    const Case cases[] = {
        { "volume", -3.337f, -3.34f },
        { "tube", 0.2804f, 0.28f },
        { "cutoff", 440.6f, 441.0f },
        { "volume", 10.0f, 6.0f },
        { "res", 0.0f, 0.1f },
        { "cutoff", 25000.0f, 18000.0f },
    };

    for (const auto& c : cases)
    {
        // A fresh processor per case keeps one case's value from carrying into the next.
        MorvaneAudioProcessor p;
        setPlainValue (p, c.id, c.requested);
        EXPECT_NEAR (plainValue (p, c.id), c.stored, 1.0e-5f) << c.id << " set to " << c.requested;
    }
}

TEST (ParameterLayout, eachProcessorOwnsAnIndependentSet)
{
    // Held on the heap so it can be destroyed partway through the test.
    auto first = std::make_unique<MorvaneAudioProcessor>();
    MorvaneAudioProcessor second;

    setPlainValue (*first, "cutoff", 200.0f);
    setPlainValue (*first, "phat", 1.0f);
    EXPECT_FLOAT_EQ (plainValue (second, "cutoff"), 9500.0f);
    EXPECT_EQ (plainValue (second, "phat"), 0.0f);

    // After the first instance is gone, the second must still read and write its own parameters.
    first.reset();

    setPlainValue (second, "volume", -12.0f);
    EXPECT_NEAR (plainValue (second, "volume"), -12.0f, 1.0e-5f);
    EXPECT_FLOAT_EQ (plainValue (second, "cutoff"), 9500.0f);
    EXPECT_EQ (second.getParameters().size(), 11);
}
