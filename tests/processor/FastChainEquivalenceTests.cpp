// The shipped chain runs a block in chunks and passes for speed; these tests
// hold it to the sample-by-sample formulas bit for bit, outputs and state,
// across rates, signals, block sizes, channel counts and automation.

#include "processor/ProcessorProbe.h"
#include "processor/ReferenceChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

namespace
{
/** Accepts any bus layout, so that a buffer wider than the two channels the
    chain keeps state for can reach it. */
class AnyLayoutProcessor : public MorvaneAudioProcessor
{
public:
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
};

enum class Signal { silence, whiteNoise, sines, hotNoise, noiseWithBursts };

const char* signalName (Signal s)
{
    switch (s)
    {
        case Signal::silence:         return "silence";
        case Signal::whiteNoise:      return "white noise";
        case Signal::sines:           return "sines";
        case Signal::hotNoise:        return "hot noise";
        case Signal::noiseWithBursts: return "noise with NaN/Inf/huge bursts";
    }
    return "?";
}

// Values that the chain must survive: non-finite input, input near the float
// limit that overflows inside the filter, and a denormal that the flushing
// must treat alike in both chains.
constexpr float burstValues[] = { std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(),
                                  1.0e30f,
                                  -1.0e30f,
                                  std::numeric_limits<float>::max(),
                                  -std::numeric_limits<float>::max(),
                                  1.0e-40f };

juce::AudioBuffer<float> makeSignal (Signal signal, int numChannels, int numSamples, double rate, std::mt19937& rng)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    buffer.clear();
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);

        for (int n = 0; n < numSamples; ++n)
        {
            switch (signal)
            {
                case Signal::silence:         break;
                case Signal::whiteNoise:
                case Signal::noiseWithBursts: samples[n] = uniform (rng); break;
                case Signal::hotNoise:        samples[n] = 50.0f * uniform (rng); break;
                case Signal::sines:
                    samples[n] = 0.9f * (float) std::sin (juce::MathConstants<double>::twoPi * 110.0 * (ch + 1.5) * n / rate);
                    break;
            }
        }

        if (signal == Signal::noiseWithBursts)
        {
            std::uniform_int_distribution<int> gap (50, 400), length (1, 6), which (0, (int) std::size (burstValues) - 1);
            for (int n = gap (rng); n < numSamples; n += gap (rng))
                for (int end = juce::jmin (numSamples, n + length (rng)); n < end; ++n)
                    samples[n] = burstValues[which (rng)];
        }
    }

    return buffer;
}

/** A setting drawn from every parameter's range, often at the range's ends;
    the switches on or off at random. */
PlainParameterValues randomSetting (std::mt19937& rng)
{
    PlainParameterValues values {};
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto& p = parameterTable[i];
        const float u = unit (rng);

        if (p.isSwitch)
            values[i] = u < 0.5f ? 0.0f : 1.0f;
        else
            values[i] = u < 0.15f ? p.start : u > 0.85f ? p.end : p.start + unit (rng) * (p.end - p.start);
    }

    return values;
}

/** The values the processor reads: snapped to each parameter's interval and
    passed through its normalised form, so not always the very values set. */
PlainParameterValues valuesSeenBy (MorvaneAudioProcessor& processor)
{
    PlainParameterValues values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = plainValue (processor, parameterIDs[i]);
    return values;
}

PlainParameterValues applySetting (MorvaneAudioProcessor& processor, const PlainParameterValues& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        setPlainValue (processor, parameterIDs[i], values[i]);
    return valuesSeenBy (processor);
}

bool sameBits (float a, float b)
{
    std::uint32_t bitsA, bitsB;
    std::memcpy (&bitsA, &a, sizeof (a));
    std::memcpy (&bitsB, &b, sizeof (b));
    return bitsA == bitsB;
}

::testing::AssertionResult sameSamples (const juce::AudioBuffer<float>& fast, const juce::AudioBuffer<float>& reference)
{
    for (int ch = 0; ch < fast.getNumChannels(); ++ch)
        for (int n = 0; n < fast.getNumSamples(); ++n)
            if (! sameBits (fast.getSample (ch, n), reference.getSample (ch, n)))
                return ::testing::AssertionFailure() << "channel " << ch << " sample " << n << ": "
                                                     << fast.getSample (ch, n) << " instead of "
                                                     << reference.getSample (ch, n);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameState (const MorvaneAudioProcessor& processor, const ReferenceChain& reference)
{
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto& a = ProcessorProbe::channelState (processor, ch);
        const auto& b = reference.channelState[ch];
        if (! (sameBits (a.x1, b.x1) && sameBits (a.x2, b.x2) && sameBits (a.y1, b.y1) && sameBits (a.y2, b.y2)
               && sameBits (a.envelope, b.envelope)))
            return ::testing::AssertionFailure() << "state of channel " << ch << " differs";
    }

    const auto& a = ProcessorProbe::coefficients (processor);
    const auto& b = reference.filterCoefficients;
    if (! (sameBits (a.b0, b.b0) && sameBits (a.b1, b.b1) && sameBits (a.b2, b.b2) && sameBits (a.a1, b.a1)
           && sameBits (a.a2, b.a2)))
        return ::testing::AssertionFailure() << "filter coefficients differ";

    return ::testing::AssertionSuccess();
}

/** A processor and the reference chain, fed the same blocks and settings. */
struct ChainPair
{
    AnyLayoutProcessor processor;
    ReferenceChain reference;
    PlainParameterValues values;
    juce::MidiBuffer midi;

    ChainPair (double rate, int numChannels, int maximumBlockSize)
    {
        values = valuesSeenBy (processor);
        processor.setPlayConfigDetails (numChannels, numChannels, rate, maximumBlockSize);
        processor.prepareToPlay (rate, maximumBlockSize);
        reference.prepareToPlay (rate);
    }

    void set (const PlainParameterValues& setting) { values = applySetting (processor, setting); }

    /** Processes input[start, start + length) through both and compares. */
    ::testing::AssertionResult processAndCompare (const juce::AudioBuffer<float>& input, int start, int length)
    {
        const int numChannels = input.getNumChannels();
        juce::AudioBuffer<float> fast (numChannels, length), slow (numChannels, length);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            fast.copyFrom (ch, 0, input, ch, start, length);
            slow.copyFrom (ch, 0, input, ch, start, length);
        }

        processor.processBlock (fast, midi);
        {
            // The plug-in flushes denormals for the whole block; the reference
            // must do its arithmetic under the same rule.
            juce::ScopedNoDenormals noDenormals;
            reference.processBlock (slow, values);
        }

        if (auto result = sameSamples (fast, slow); ! result)
            return result << " in the block from sample " << start;
        if (auto result = sameState (processor, reference); ! result)
            return result << " after the block from sample " << start;
        return ::testing::AssertionSuccess();
    }
};

int rampLength (double rate) { return (int) std::floor (juce::jmax (rate, 8000.0) * 0.025); }

struct Run
{
    double rate;
    std::vector<int> blockSizes; // taken in turn
    int numChannels;
    Signal signal;

    std::string describe() const
    {
        std::ostringstream s;
        s << rate << " Hz, " << numChannels << " channel(s), " << signalName (signal) << ", blocks of";
        for (int size : blockSizes)
            s << ' ' << size;
        return s.str();
    }
};

/** The first block ramps from the constructor's zeros; new random settings
    arrive between blocks during the first half, often while a ramp is under
    way; the second half leaves the smoothers to finish and idle. */
void expectIdenticalToReference (const Run& run, std::uint32_t seed)
{
    SCOPED_TRACE (run.describe());
    std::mt19937 rng (seed);

    const int ramp = rampLength (run.rate);
    const int numSamples = juce::jmax (3 * ramp, 3 * run.blockSizes.back());
    const auto input = makeSignal (run.signal, run.numChannels, numSamples, run.rate, rng);
    ChainPair chains (run.rate, run.numChannels, run.blockSizes.back());

    std::uniform_int_distribution<int> changeGap (ramp / 4, ramp);
    int nextChange = changeGap (rng);

    for (int start = 0, block = 0; start < numSamples; ++block)
    {
        if (start >= nextChange && start < numSamples / 2)
        {
            chains.set (randomSetting (rng));
            nextChange = start + changeGap (rng);
        }

        const int length = juce::jmin (run.blockSizes[(size_t) block % run.blockSizes.size()], numSamples - start);
        ASSERT_TRUE (chains.processAndCompare (input, start, length));
        start += length;
    }
}

class FastChainEquivalence : public ::testing::TestWithParam<double>
{
};

TEST_P (FastChainEquivalence, MatchesTheSampleBySampleChain)
{
    // {0, 37}: empty blocks between short ones still set targets and move nothing.
    const std::vector<std::vector<int>> blockPatterns { { 0, 37 }, { 1 }, { 7 }, { 64 }, { 100 }, { 128 }, { 513 }, { 4096 } };
    const Signal signals[] { Signal::silence, Signal::whiteNoise, Signal::sines, Signal::hotNoise, Signal::noiseWithBursts };

    std::uint32_t seed = 1;
    for (const auto& blocks : blockPatterns)
        for (int numChannels : { 1, 2, 4 })
            for (auto signal : signals)
            {
                expectIdenticalToReference ({ GetParam(), blocks, numChannels, signal }, seed++);
                if (HasFatalFailure())
                    return;
            }
}

INSTANTIATE_TEST_SUITE_P (SampleRates, FastChainEquivalence,
                          ::testing::Values (7000.0, 8000.0, 44100.0, 48000.0, 96000.0, 192000.0),
                          [] (const auto& rate) { return std::to_string ((int) rate.param) + "Hz"; });

// Long stretches of one setting: every smoother idles and the coefficient
// glide comes to rest, the chain's cheapest path, which must still give the
// same bits.
TEST (FastChainEquivalence, MatchesOnceSmoothersIdleAndCoefficientsSettle)
{
    struct Case { double rate; bool defaults; Signal signal; };
    const Case cases[] { { 8000.0, true, Signal::whiteNoise }, { 8000.0, false, Signal::noiseWithBursts },
                         { 48000.0, true, Signal::sines }, { 48000.0, false, Signal::hotNoise } };

    std::mt19937 rng (99);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string ((int) c.rate) + " Hz, " + signalName (c.signal)
                      + (c.defaults ? ", defaults" : ", a random setting"));
        constexpr int blockSize = 512;
        const int numSamples = 40 * rampLength (c.rate);
        const auto input = makeSignal (c.signal, 2, numSamples, c.rate, rng);

        ChainPair chains (c.rate, 2, blockSize);
        chains.set (c.defaults ? defaultParameterValues() : randomSetting (rng));

        FilterCoefficients before;
        for (int start = 0; start < numSamples; start += blockSize)
        {
            before = ProcessorProbe::coefficients (chains.processor);
            ASSERT_TRUE (chains.processAndCompare (input, start, juce::jmin (blockSize, numSamples - start)));
        }

        // Shows that the stretch was long enough to reach the settled path.
        const auto& after = ProcessorProbe::coefficients (chains.processor);
        EXPECT_TRUE (sameBits (before.b0, after.b0) && sameBits (before.b1, after.b1) && sameBits (before.b2, after.b2)
                     && sameBits (before.a1, after.a1) && sameBits (before.a2, after.a2));
    }
}
} // namespace
