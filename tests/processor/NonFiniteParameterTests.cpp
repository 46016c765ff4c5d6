// A host can hand a parameter NaN or an infinity, and a host can activate the
// processor at a rate that is no rate at all. The instance must read such a
// parameter value as the default, stay audible, and follow the chain's
// formulas exactly again as soon as finite values return; nothing that is not
// finite may stick in the parameters, their state or the next save.

#include "BufferAssertions.h"
#include "processor/ProcessorProbe.h"
#include "processor/ReferenceChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int blocksPerPhase = 4; // longer than the 1200-sample ramp
    constexpr float inf = std::numeric_limits<float>::infinity();

    struct NonFiniteValue
    {
        const char* name;
        float value;
    };

    constexpr NonFiniteValue nonFiniteValues[] { { "NaN", std::numeric_limits<float>::quiet_NaN() },
                                                 { "+Inf", inf },
                                                 { "-Inf", -inf } };

    /** How the value reaches the processor: as a host's normalised parameter
        change, or stored straight into the value the chain reads. */
    enum class Route { hostChange, rawValue };

    PlainParameterValues heldValues (MorvaneAudioProcessor& p)
    {
        PlainParameterValues values {};
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = plainValue (p, parameterIDs[i]);
        return values;
    }

    juce::AudioBuffer<float> testSignal (int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        juce::Random random (23);
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < numSamples; ++n)
                buffer.setSample (ch, n, (float) (0.6 * std::sin (0.013 * (ch + 1) * n)) + 0.3f * (random.nextFloat() - 0.5f));
        return buffer;
    }

    float rms (const juce::AudioBuffer<float>& buffer, int start, int length)
    {
        double sum = 0.0;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int n = start; n < start + length; ++n)
                sum += (double) buffer.getSample (ch, n) * buffer.getSample (ch, n);
        return (float) std::sqrt (sum / (buffer.getNumChannels() * length));
    }

    /** Runs one phase of blocks through the processor and the reference,
        which is given the values the processor should be reading. */
    void runPhase (MorvaneAudioProcessor& p, ReferenceChain& reference, const PlainParameterValues& expected,
                   juce::AudioBuffer<float>& processed, juce::AudioBuffer<float>& referenceOutput, int phase)
    {
        juce::MidiBuffer midi;

        for (int b = 0; b < blocksPerPhase; ++b)
        {
            const int start = (phase * blocksPerPhase + b) * blockSize;
            juce::AudioBuffer<float> block (processed.getArrayOfWritePointers(), 2, start, blockSize);
            juce::AudioBuffer<float> referenceBlock (referenceOutput.getArrayOfWritePointers(), 2, start, blockSize);

            p.processBlock (block, midi);
            juce::ScopedNoDenormals noDenormals; // as the plug-in runs its blocks
            reference.processBlock (referenceBlock, expected);
        }
    }

    /** A finite value other than the start and the default: a switch flipped,
        a knob at 0.3 of its normalised range. */
    float otherNormalisedValue (const ParameterRow& row, float heldNormalised)
    {
        return row.isSwitch ? 1.0f - heldNormalised : 0.3f;
    }
}

TEST (NonFiniteParameters, readAsTheDefaultAndTheFormulasHoldAgainOnceFiniteValuesReturn)
{
    constexpr int phaseLength = blocksPerPhase * blockSize;
    const auto input = testSignal (3 * phaseLength);
    const auto defaults = defaultValuesOnceSet();

    for (const auto route : { Route::hostChange, Route::rawValue })
    {
        for (const auto& nonFinite : nonFiniteValues)
        {
            for (size_t i = 0; i < parameterTable.size(); ++i)
            {
                const auto& row = parameterTable[i];
                SCOPED_TRACE (std::string (row.id) + " = " + nonFinite.name
                              + (route == Route::hostChange ? " as a host's change" : " stored raw"));

                MorvaneAudioProcessor p;
                p.applyFactoryPreset (7); // far from the defaults, so a fallback shows
                p.prepareToPlay (sampleRate, blockSize);
                ReferenceChain reference;
                reference.prepareToPlay (sampleRate);

                auto processed = input, referenceOutput = input;
                auto expected = heldValues (p);
                runPhase (p, reference, expected, processed, referenceOutput, 0);

                auto* parameter = p.parameters.getParameter (row.id);
                const float startNormalised = parameter->getValue();

                if (route == Route::hostChange)
                    parameter->setValueNotifyingHost (nonFinite.value);
                else
                    p.parameters.getRawParameterValue (row.id)->store (nonFinite.value);

                // A host's change leaves the parameter finite: a knob clamps an
                // infinity to its range's end, anything else is put back to the default.
                const float held = plainValue (p, row.id);
                if (route == Route::hostChange)
                {
                    ASSERT_TRUE (std::isfinite (held));
                    ASSERT_TRUE (std::isfinite (parameter->getValue()));
                    if (std::isnan (nonFinite.value) || row.isSwitch)
                    {
                        EXPECT_EQ (held, defaults[i]);
                    }
                }

                expected[i] = std::isfinite (held) ? held : defaults[i];
                runPhase (p, reference, expected, processed, referenceOutput, 1);

                EXPECT_TRUE (allFinite (processed));
                EXPECT_GT (rms (processed, phaseLength, phaseLength), 1.0e-3f);

                parameter->setValueNotifyingHost (otherNormalisedValue (row, startNormalised));
                expected[i] = plainValue (p, row.id);
                runPhase (p, reference, expected, processed, referenceOutput, 2);

                EXPECT_TRUE (identical (processed, referenceOutput));

                // Nothing that is not a number reaches the next save.
                if (route == Route::hostChange)
                {
                    parameter->setValueNotifyingHost (nonFinite.value);
                    juce::MemoryBlock saved;
                    p.getStateInformation (saved);
                    const auto text = saved.toString().toLowerCase();
                    EXPECT_FALSE (text.contains ("nan") || text.contains ("inf")) << text;
                }
            }
        }
    }
}

TEST (NonFiniteParameters, coefficientsThatAreNotFiniteStartAfreshAtTheTarget)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    for (const FilterCoefficients& poisoned : { FilterCoefficients { nan, 0.0f, 0.0f, 0.0f, 0.0f },
                                                FilterCoefficients { 1.0f, 0.0f, 0.0f, inf, 0.0f },
                                                FilterCoefficients { nan, nan, nan, -inf, nan } })
    {
        MorvaneAudioProcessor p;
        p.prepareToPlay (sampleRate, blockSize);
        ProcessorProbe::setCoefficients (p, poisoned);

        auto buffer = testSignal (blockSize);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);

        const auto& c = ProcessorProbe::coefficients (p);
        EXPECT_TRUE (std::isfinite (c.b0) && std::isfinite (c.b1) && std::isfinite (c.b2) && std::isfinite (c.a1)
                     && std::isfinite (c.a2));
        EXPECT_TRUE (allFinite (buffer));
        EXPECT_GT (rms (buffer, blockSize / 2, blockSize / 2), 1.0e-3f);
    }
}

TEST (NonFiniteParameters, aSampleRateOutsideTheUsableRangeIsClampedIntoIt)
{
    struct Case { double hostRate; double chainRate; };
    const Case cases[] {
        { std::numeric_limits<double>::quiet_NaN(), 8000.0 },
        { -std::numeric_limits<double>::infinity(), 8000.0 },
        { -48000.0, 8000.0 },
        { 0.0, 8000.0 },
        { 999999.0, 999999.0 },
        { 1.0e6, 1.0e6 },
        { 1.0e6 + 1.0, 1.0e6 },
        { 1.0e12, 1.0e6 },
        { std::numeric_limits<double>::max(), 1.0e6 },
        { std::numeric_limits<double>::infinity(), 1.0e6 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hostRate);
        MorvaneAudioProcessor p;
        p.prepareToPlay (c.hostRate, blockSize);
        EXPECT_EQ (ProcessorProbe::sampleRate (p), c.chainRate);

        auto buffer = testSignal (4 * blockSize);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        EXPECT_TRUE (allFinite (buffer));
        EXPECT_GT (rms (buffer, 3 * blockSize, blockSize), 1.0e-3f);
    }
}
