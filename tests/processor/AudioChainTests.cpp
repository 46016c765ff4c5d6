/*
 * Tests MorvaneAudioProcessor directly, mostly against ReferenceChain, a per-sample version of the
 * same chain. runProcessor drives the processor block by block and records the plain parameter
 * values it read before each block. runReference replays that history through the reference over
 * the same block views, so the two outputs can be compared bit for bit. Other tests read
 * coefficients, per-channel filter state and the chain's rate through ProcessorProbe. They check
 * ramps, rate and cutoff limits, the clip bound, and what non-finite or overflowing input does.
 */
#include "BufferAssertions.h"
#include "processor/ProcessorProbe.h"
#include "processor/ReferenceChain.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <limits>
#include <vector>

namespace
{
    using Settings = std::vector<std::pair<const char*, float>>;

    /** A parameter change made by the "host" just before the given block. */
    struct Change
    {
        // Counts blocks as inBlocks numbers them, empty blocks included; the value is a plain
        // value passed to setPlainValue under that identifier.
        int beforeBlock;
        const char* id;
        float value;
    };

    // The last stage divides a tanh by 1.18, and a float tanh can round to exactly 1, so the bound
    // is checked inclusively: about 0.847.
    constexpr float outputBound = 1.0f / 1.18f;

    /** A deterministic mix of a tone and noise, different on each channel. */
    juce::AudioBuffer<float> testSignal (int channels, int samples, float level = 1.0f, int seed = 1)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        juce::Random random (seed);

        for (int ch = 0; ch < channels; ++ch)
            for (int n = 0; n < samples; ++n)
            {
                // Each channel's tone runs at 0.031 × (channel + 1) radians per sample, so
                // channels differ. A peak stays within level, since 0.6 + 0.4 = 1. The seed gives
                // a second, different input where a test needs one.
                const double tone = std::sin (0.031 * (ch + 1) * n);
                const double noise = random.nextDouble() * 2.0 - 1.0;
                buffer.setSample (ch, n, level * (float) (0.6 * tone + 0.4 * noise));
            }

        return buffer;
    }

    // A steady input lets envelopes, smoothers and the glide settle on values that can be worked
    // out by hand.
    juce::AudioBuffer<float> constantSignal (int channels, int samples, float value)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, samples);
        return buffer;
    }

    /** One channel of a buffer, as a buffer of its own (no copy). */
    juce::AudioBuffer<float> channelOf (juce::AudioBuffer<float>& buffer, int ch)
    {
        // The view aliases the buffer's storage, so it is only valid while the buffer lives and
        // unresized.
        return { buffer.getArrayOfWritePointers() + ch, 1, 0, buffer.getNumSamples() };
    }

    void apply (MorvaneAudioProcessor& p, const Settings& settings)
    {
        // Settings are applied in list order; tests call this before prepareToPlay, so the chain
        // starts at them.
        for (const auto& [id, value] : settings)
            setPlainValue (p, id, value);
    }

    PlainParameterValues valuesOf (MorvaneAudioProcessor& p)
    {
        // Same order as parameterIDs, which is the layout ReferenceChain::processBlock takes.
        PlainParameterValues values {};
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = plainValue (p, parameterIDs[i]);
        return values;
    }

    void useMainBuses (juce::AudioProcessor& p, const juce::AudioChannelSet& set)
    {
        // The same set goes on input and output; the tests call this before prepareToPlay.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        ASSERT_TRUE (p.setBusesLayout (layout));
    }

    /** Calls `process` with consecutive views into the buffer, cycling through
        the block sizes (a size may be 0). */
    template <typename Process>
    void inBlocks (juce::AudioBuffer<float>& buffer, const std::vector<int>& blockSizes, Process&& process)
    {
        int start = 0;
        for (int block = 0; start < buffer.getNumSamples(); ++block)
        {
            // The last block is cut to what remains, and a size of 0 gives an empty view that
            // still uses up a block index. Example: 3000 samples in sizes {1, 7, 64, 333} make
            // seven full cycles of 405 (2835), then 1, 7, 64 and a final 93: 32 blocks.
            const int length = juce::jmin (blockSizes[(size_t) block % blockSizes.size()], buffer.getNumSamples() - start);
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
            process (view, block);
            start += length;
        }
    }

    void makeChangesDue (MorvaneAudioProcessor& p, const std::vector<Change>& changes, int block)
    {
        // All changes due for a block are made in list order before the snapshot, so the history
        // records the values that block is processed with.
        for (const auto& c : changes)
            if (c.beforeBlock == block)
                setPlainValue (p, c.id, c.value);
    }

    /** Runs the processor block by block and returns the parameter values
        it read for each block. */
    std::vector<PlainParameterValues> runProcessor (MorvaneAudioProcessor& p, juce::AudioBuffer<float>& buffer,
                                                    const std::vector<int>& blockSizes,
                                                    const std::vector<Change>& changes = {})
    {
        std::vector<PlainParameterValues> history;
        juce::MidiBuffer midi;
        inBlocks (buffer, blockSizes, [&] (juce::AudioBuffer<float>& block, int index)
        {
            makeChangesDue (p, changes, index);
            // One history entry per block, empty blocks included, taken before processing, so
            // runReference can index it by the same block number.
            history.push_back (valuesOf (p));
            p.processBlock (block, midi);
        });
        return history;
    }

    /** Runs the reference over the same blocks with the given values, under
        the processor's denormal mode. */
    void runReference (ReferenceChain& r, juce::AudioBuffer<float>& buffer, const std::vector<int>& blockSizes,
                       const std::vector<PlainParameterValues>& history)
    {
        inBlocks (buffer, blockSizes, [&] (juce::AudioBuffer<float>& block, int index)
        {
            juce::ScopedNoDenormals noDenormals;
            // Both runs use inBlocks with the same sizes over buffers of the same length, so index
            // matches the processor's block one for one.
            r.processBlock (block, history[(size_t) index]);
        });
    }

    struct Outputs
    {
        juce::AudioBuffer<float> processor, reference;
    };

    /** Runs a processor and a reference side by side over the same input and
        the same parameter history. */
    Outputs runBoth (MorvaneAudioProcessor& p, ReferenceChain& r, const juce::AudioBuffer<float>& input,
                     const std::vector<int>& blockSizes, const std::vector<Change>& changes = {})
    {
        // Both outputs start as copies of the input. The reference runs second because its values
        // come from the processor's recorded history.
        Outputs out { input, input };
        const auto history = runProcessor (p, out.processor, blockSizes, changes);
        runReference (r, out.reference, blockSizes, history);
        return out;
    }

    template <typename Record>
    bool sameBits (const Record& a, const Record& b)
    {
        // Compares raw bytes, stricter than ==: +0 against -0, or two NaNs with different
        // payloads, count as different.
        return std::memcmp (&a, &b, sizeof (Record)) == 0;
    }

    // A value-initialised ChannelState is the cleared state, compared byte for byte.
    bool isZero (const ChannelState& s) { return sameBits (s, ChannelState {}); }

    bool isFinite (const ChannelState& s)
    {
        return std::isfinite (s.x1) && std::isfinite (s.x2) && std::isfinite (s.y1) && std::isfinite (s.y2)
            && std::isfinite (s.envelope);
    }

    testing::AssertionResult finiteAndBounded (const juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
            {
                const float x = buffer.getSample (ch, n);
                // Stops at the first non-finite or out-of-bound sample and names its channel and
                // index.
                if (! std::isfinite (x) || std::abs (x) > outputBound)
                    return testing::AssertionFailure() << "channel " << ch << ", sample " << n << " is " << x;
            }

        return testing::AssertionSuccess();
    }

    /** The final soft clip of a sample o at the given volume in dB, in the
        chain's single-precision grouping. */
    float softClip (float o, float decibels)
    {
        const float gain = juce::Decibels::decibelsToGain (decibels);
        // Float multiplication is not associative, so (o × gain) × 1.18 must keep this grouping to
        // match the chain bit for bit. Example: o = 0.5 at 6 dB: gain ≈ 1.995, tanh(1.177) ≈
        // 0.8265, divided by 1.18 ≈ 0.7004.
        return std::tanh ((o * gain) * 1.18f) / 1.18f;
    }

    /** A processor whose host forced a layout the class would refuse, to see
        what the chain does with channels it keeps no state for. */
    struct AnyLayoutProcessor : MorvaneAudioProcessor
    {
        // Accepting every layout lets useMainBuses force a quadraphonic layout on the processor.
        bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
    };
}

//==============================================================================
TEST (AudioChain, matchesThePerSampleFormulasBitForBit)
{
    struct Case
    {
        const char* name;
        double rate;
        int channels;
        std::vector<int> blockSizes;
        Settings settings;
        std::vector<Change> changes;
        int samples;
        float level;
    };

    // Cases span 4 kHz to 96 kHz, block sizes down to 1 and 0, switches turned off and back on
    // between blocks, mono, a level of 50 into a resonant filter, and a level of 1e-37 where
    // denormals arise.
    const Case cases[] = {
        { "defaults, 48 kHz, blocks of 512", 48000.0, 2, { 512 }, {}, {}, 4096, 1.0f },
        { "every stage driven hard, odd blocks", 44100.0, 2, { 1, 7, 64, 333 },
          { { "tube", 1.0f }, { "mech", 1.0f }, { "cutoff", 18000.0f }, { "res", 1.0f }, { "amount", 1.0f },
            { "volume", 6.0f }, { "mix", 1.0f }, { "phat", 1.0f } }, {}, 3000, 4.0f },
        { "switches and knobs changed between blocks, empty blocks among them", 22050.0, 2, { 100, 0, 257 },
          { { "dist", 0.0f }, { "filter", 0.0f }, { "compressor", 0.0f } },
          { { 2, "dist", 1.0f }, { 3, "filter", 1.0f }, { 5, "compressor", 1.0f }, { 5, "phat", 1.0f },
            { 6, "volume", -24.0f }, { 6, "mix", 0.3f }, { 8, "cutoff", 300.0f }, { 8, "res", 0.9f },
            { 11, "volume", 3.0f }, { 12, "filter", 0.0f } }, 4000, 1.0f },
        { "mono with a resonant sweep", 96000.0, 1, { 480 }, { { "res", 1.0f }, { "cutoff", 200.0f } },
          { { 3, "cutoff", 12000.0f }, { 6, "cutoff", 500.0f }, { 9, "amount", 0.9f } }, 6000, 2.0f },
        { "hot input straight into a resonant filter", 48000.0, 2, { 256 },
          { { "dist", 0.0f }, { "res", 1.0f }, { "cutoff", 3000.0f } }, {}, 3000, 50.0f },
        { "rate below 8 kHz, cutoff above its limit", 4000.0, 2, { 64 }, { { "cutoff", 18000.0f } }, {}, 1000, 1.0f },
        { "32 kHz, cutoff above its limit", 32000.0, 2, { 512 }, { { "cutoff", 18000.0f }, { "res", 0.8f } }, {}, 2000, 1.0f },
        { "signal in the denormal neighbourhood", 48000.0, 2, { 512 }, {}, {}, 2000, 1.0e-37f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MorvaneAudioProcessor p;
        // The layout must be set before prepareToPlay so the chain is prepared for one channel.
        if (c.channels == 1)
            useMainBuses (p, juce::AudioChannelSet::mono());
        // Only the processor gets the settings; the reference learns them through the recorded
        // history.
        apply (p, c.settings);
        p.prepareToPlay (c.rate, 512);

        ReferenceChain r;
        r.prepareToPlay (c.rate);

        const auto out = runBoth (p, r, testSignal (c.channels, c.samples, c.level), c.blockSizes, c.changes);
        EXPECT_TRUE (identical (out.processor, out.reference));
    }
}

// Values worked out from the formulas by hand (in double precision), so that
// a slip shared by the plug-in and the reference transcription cannot hide.
// Each case lets the smoothers and the coefficient glide settle first (in
// float the glide can stall a few millionths short of its target, hence the
// tolerance), then feeds a few samples to the first channel.
TEST (AudioChain, settledOutputMatchesValuesWorkedOutByHand)
{
    struct Case
    {
        const char* name;
        double rate;
        Settings settings;
        int settleSamples;
        float settleLevel;
        std::vector<float> input;
        std::vector<double> expected;
    };

    // out = tanh (1.18 o) / 1.18 throughout.
    const Case cases[] = {
        // Low-pass at a quarter of the rate: w = pi/2, cos w = 0, sin w = 1; Q = 0.1 * 7 + 0.55 = 1.25,
        // alpha = 1 / 2.5 = 0.4, a0 = 1.4: b0 = b2 = 0.5 / 1.4 = 5/14, b1 = 10/14, a1 = 0, a2 = 0.6 / 1.4 = 3/7.
        // An impulse of 0.5 with everything but the filter out of the way:
        // o = y = 0.5 * (5/14, 10/14, 5/14 - 3/7 * 5/14, -3/7 * 10/14) = 0.178571, 0.357143, 0.102041, -0.153061.
        { "biquad impulse response", 8000.0,
          { { "cutoff", 2000.0f }, { "res", 0.1f }, { "dist", 0.0f }, { "compressor", 0.0f }, { "mix", 1.0f } },
          8000, 0.0f, { 0.5f, 0.0f, 0.0f, 0.0f },
          { 0.17597465063356232, 0.3374010540318965, 0.10155052591720415, -0.1514183324706579 } },

        // A steady 0.5 past distortion and filter: the envelope settles on 0.5.
        // amount 1: threshold 0.92 - 0.78 = 0.14, slope 5.8 + 0.45 = 6.25; o = g = 0.5 / (6.25 * 0.36 + 1) = 0.153846.
        { "compressor at full amount", 48000.0,
          { { "amount", 1.0f }, { "dist", 0.0f }, { "filter", 0.0f }, { "mix", 1.0f } },
          96000, 0.5f, { 0.5f, 0.5f }, { 0.1521780775849094, 0.1521780775849094 } },

        // As above through the saturator: o = tanh (0.5 * 0.12 + g * 1.7) * 0.28 + g * 0.72 = 0.197820.
        { "compressor with the saturator", 48000.0,
          { { "amount", 1.0f }, { "dist", 0.0f }, { "filter", 0.0f }, { "mix", 1.0f }, { "phat", 1.0f } },
          96000, 0.5f, { 0.5f }, { 0.19430411358170033 } },

        // A steady 0.8, amount 0.5: threshold 0.53, slope 3.35; o = g = 0.8 / (3.35 * 0.27 + 1) = 0.420058.
        { "compressor at half amount", 48000.0,
          { { "amount", 0.5f }, { "dist", 0.0f }, { "filter", 0.0f }, { "mix", 1.0f } },
          96000, 0.8f, { 0.8f }, { 0.38873184327096805 } },

        // A steady 0.25, tube 0.5 (drive 8), mech 0.4, filter and compressor out of the way:
        // s1 = tanh (2) / tanh (8) = 0.964028; u = 6.2 s1 = 5.976972;
        // h = 0.888 sin (u) + 0.112 s1 = -0.159716; m = tanh (2 h) = -0.308994; o = s2 = (m - s1) 0.4 + s1 = 0.454819.
        { "tube and mech stages", 48000.0,
          { { "tube", 0.5f }, { "mech", 0.4f }, { "filter", 0.0f }, { "compressor", 0.0f }, { "mix", 1.0f } },
          2400, 0.25f, { 0.25f }, { 0.415657353320176 } },

        // As above at mix 0.5 and -6 dB: o = (s2 - 0.25) 0.5 + 0.25 = 0.352410, times the gain 10^-0.3 = 0.501187.
        { "mix and volume", 48000.0,
          { { "tube", 0.5f }, { "mech", 0.4f }, { "filter", 0.0f }, { "compressor", 0.0f }, { "mix", 0.5f },
            { "volume", -6.0f } },
          2400, 0.25f, { 0.25f }, { 0.17410950128890235 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MorvaneAudioProcessor p;
        apply (p, c.settings);
        p.prepareToPlay (c.rate, 512);
        ReferenceChain r;
        r.prepareToPlay (c.rate);

        // The settling stretch holds settleLevel on both channels; the hand-worked samples then
        // replace channel 0 only, while channel 1 stays at settleLevel.
        auto input = constantSignal (2, c.settleSamples + (int) c.input.size(), c.settleLevel);
        for (size_t i = 0; i < c.input.size(); ++i)
            input.setSample (0, c.settleSamples + (int) i, c.input[i]);

        // Each case is processed in 4096-sample blocks; the longer settling stretches span many of
        // them.
        const auto out = runBoth (p, r, input, { 4096 });

        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            const int n = c.settleSamples + (int) i;
            // Each expected value is the comment's o through the clip. Example: o = 0.178571 gives
            // tanh(0.210714) ≈ 0.207651, divided by 1.18 ≈ 0.175975.
            EXPECT_NEAR (out.processor.getSample (0, n), c.expected[i], 2.0e-5) << "sample " << i;
            EXPECT_NEAR (out.reference.getSample (0, n), c.expected[i], 2.0e-5) << "sample " << i;
        }
    }
}

//==============================================================================
TEST (AudioChain, firstBlockRampsFromZeroOverAFortiethOfASecond)
{
    // rampSamples is the chain's rate over 40, truncated: 44100 / 40 = 1102.5 gives 1102, and
    // 22050 gives 551. A host rate of 2000 runs the chain at 8000, so it also ramps over 200
    // samples.
    struct Case { double hostRate; double chainRate; int rampSamples; };
    const Case cases[] = {
        { 44100.0, 44100.0, 1102 }, { 48000.0, 48000.0, 1200 }, { 22050.0, 22050.0, 551 },
        { 96000.0, 96000.0, 2400 }, { 8000.0, 8000.0, 200 }, { 2000.0, 8000.0, 200 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hostRate);

        // At mix 0 the output is the input through the volume and the clip,
        // so the volume ramp from 0 dB is all that moves.
        MorvaneAudioProcessor p;
        apply (p, { { "volume", 6.0f }, { "mix", 0.0f } });
        p.prepareToPlay (c.hostRate, 512);
        // The probe shows the rate the chain itself runs at after any clamping.
        EXPECT_EQ (ProcessorProbe::sampleRate (p), c.chainRate);

        auto buffer = constantSignal (2, c.rampSamples + 100, 0.5f);
        runProcessor (p, buffer, { 4096 });

        const float volume = plainValue (p, "volume");
        // The ramp rises in equal dB steps from 0 dB, so the first sample is already one step up.
        // At 48 kHz that step is 6 / 1200 = 0.005 dB.
        EXPECT_EQ (buffer.getSample (0, 0), softClip (0.5f, volume / (float) c.rampSamples)); // one step up

        const float settled = softClip (0.5f, volume);
        const int last = c.rampSamples - 1;
        // The sample before the last step is still short of the target, and from index rampSamples
        // − 1 the output is exactly the settled value. That is sample 1199 at 48 kHz.
        EXPECT_LT (buffer.getSample (0, last - 1), settled);
        for (int n = last; n < buffer.getNumSamples(); ++n)
            ASSERT_EQ (buffer.getSample (0, n), settled) << "sample " << n;
    }
}

TEST (AudioChain, reactivationBringsNoRampAndOnlyChangedParametersGlide)
{
    MorvaneAudioProcessor p;
    apply (p, { { "volume", 6.0f }, { "mix", 0.0f } });
    p.prepareToPlay (48000.0, 512);
    ReferenceChain r;
    r.prepareToPlay (48000.0);
    // 2000 samples at 48 kHz outlast the 1200-sample first ramp, so every smoother has settled
    // before reactivation.
    runBoth (p, r, testSignal (2, 2000), { 512 });

    const auto coefficients = ProcessorProbe::coefficients (p);
    p.prepareToPlay (44100.0, 512);
    r.prepareToPlay (44100.0);
    // Coefficients are kept bit for bit across prepareToPlay, while the filter and envelope state
    // of both channels is cleared.
    EXPECT_TRUE (sameBits (ProcessorProbe::coefficients (p), coefficients)); // activation leaves the glide alone
    EXPECT_TRUE (isZero (ProcessorProbe::channelState (p, 0)));
    EXPECT_TRUE (isZero (ProcessorProbe::channelState (p, 1)));

    const auto steady = runBoth (p, r, constantSignal (2, 600, 0.5f), { 300 });
    EXPECT_TRUE (identical (steady.processor, steady.reference));
    // After the second activation the very first sample is at full volume: no ramp from 0 dB.
    EXPECT_EQ (steady.processor.getSample (0, 0), softClip (0.5f, plainValue (p, "volume")));

    // A parameter changed while inactive glides from its last target.
    setPlainValue (p, "volume", 0.0f);
    p.prepareToPlay (44100.0, 512);
    r.prepareToPlay (44100.0);
    const auto gliding = runBoth (p, r, constantSignal (2, 1500, 0.5f), { 512 });
    EXPECT_TRUE (identical (gliding.processor, gliding.reference));
    EXPECT_GT (gliding.processor.getSample (0, 0), softClip (0.5f, 0.0f));
    EXPECT_GT (gliding.processor.getSample (0, 1100), softClip (0.5f, 0.0f));
    // At 44.1 kHz a glide lasts 1102 samples, so it is still above the target at index 1100 and
    // lands exactly on it at 1101.
    EXPECT_EQ (gliding.processor.getSample (0, 1101), softClip (0.5f, 0.0f));
}

TEST (AudioChain, emptyBlockMovesNothing)
{
    MorvaneAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    ReferenceChain r;
    r.prepareToPlay (48000.0);
    runBoth (p, r, testSignal (2, 700), { 700 });

    const auto coefficients = ProcessorProbe::coefficients (p);
    const auto left = ProcessorProbe::channelState (p, 0);
    const auto right = ProcessorProbe::channelState (p, 1);

    // Targets change just before the empty block, so any stepping toward them inside processBlock
    // would show in the probe.
    apply (p, { { "cutoff", 500.0f }, { "volume", -12.0f }, { "phat", 1.0f } });
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    p.processBlock (empty, midi);

    EXPECT_TRUE (sameBits (ProcessorProbe::coefficients (p), coefficients));
    EXPECT_TRUE (sameBits (ProcessorProbe::channelState (p, 0), left));
    EXPECT_TRUE (sameBits (ProcessorProbe::channelState (p, 1), right));

    // Nor did the smoothers step: what follows is what a chain that never
    // saw the empty block produces.
    const auto after = runBoth (p, r, testSignal (2, 1500, 1.0f, 7), { 512 });
    EXPECT_TRUE (identical (after.processor, after.reference));
}

TEST (AudioChain, monoUsesTheFirstChannelStateWithStereoTiming)
{
    const std::vector<Change> changes { { 2, "cutoff", 800.0f }, { 4, "volume", -6.0f }, { 5, "phat", 1.0f } };

    // Changes fall before blocks 2, 4 and 5, which start at samples 800, 1600 and 2000 with
    // 400-sample blocks.
    MorvaneAudioProcessor stereo;
    stereo.prepareToPlay (48000.0, 512);
    auto stereoOut = testSignal (2, 3000);
    runProcessor (stereo, stereoOut, { 400 }, changes);

    MorvaneAudioProcessor mono;
    useMainBuses (mono, juce::AudioChannelSet::mono());
    mono.prepareToPlay (48000.0, 512);
    // testSignal draws channel 0's noise first, so the mono input is bit-identical to the stereo
    // input's left channel.
    auto monoOut = testSignal (1, 3000);
    runProcessor (mono, monoOut, { 400 }, changes);

    // The same left channel as in stereo: smoothers and coefficients stepped
    // once per sample, not once per channel.
    EXPECT_TRUE (identical (monoOut, channelOf (stereoOut, 0)));
    EXPECT_TRUE (sameBits (ProcessorProbe::channelState (mono, 0), ProcessorProbe::channelState (stereo, 0)));
    EXPECT_TRUE (sameBits (ProcessorProbe::coefficients (mono), ProcessorProbe::coefficients (stereo)));
    // In mono the second channel's state is never touched and stays cleared.
    EXPECT_TRUE (isZero (ProcessorProbe::channelState (mono, 1)));
}

TEST (AudioChain, channelsBeyondTheSecondAreCleared)
{
    AnyLayoutProcessor p;
    useMainBuses (p, juce::AudioChannelSet::quadraphonic());
    ASSERT_EQ (p.getTotalNumOutputChannels(), 4);
    p.prepareToPlay (48000.0, 512);
    ReferenceChain r;
    r.prepareToPlay (48000.0);

    // The reference also clears the two extra channels, and the second channel still carries
    // signal.
    const auto out = runBoth (p, r, testSignal (4, 1500), { 512 });
    EXPECT_TRUE (identical (out.processor, out.reference));
    EXPECT_EQ (out.processor.getMagnitude (2, 0, 1500), 0.0f);
    // Channels 2 and 3 are zeroed rather than passed through.
    EXPECT_EQ (out.processor.getMagnitude (3, 0, 1500), 0.0f);
    EXPECT_GT (out.processor.getMagnitude (1, 0, 1500), 0.1f);
}

TEST (AudioChain, ratesBelow8kHzAreTreatedAs8kHz)
{
    const Settings settings { { "cutoff", 18000.0f }, { "res", 0.7f } };

    MorvaneAudioProcessor at8k;
    apply (at8k, settings);
    at8k.prepareToPlay (8000.0, 512);
    auto expected = testSignal (2, 1000);
    // Cutoff 18000 is above the limit at 8 kHz as well, so every run below also works at that same
    // limit.
    runProcessor (at8k, expected, { 128 });

    // A rate of 1 Hz shows the clamp holds for any rate below 8 kHz tried here.
    for (double rate : { 7999.0, 4000.0, 1.0 })
    {
        SCOPED_TRACE (rate);
        MorvaneAudioProcessor p;
        apply (p, settings);
        p.prepareToPlay (rate, 512);
        // Each rate below 8 kHz is raised to 8000 before any coefficient is derived, so output
        // matches the 8 kHz run bit for bit.
        EXPECT_EQ (ProcessorProbe::sampleRate (p), 8000.0);
        auto out = testSignal (2, 1000);
        runProcessor (p, out, { 128 });
        EXPECT_TRUE (identical (out, expected));
    }
}

TEST (AudioChain, cutoffAboveNineTwentiethsOfTheRateActsAsThatLimit)
{
    struct Case { double rate; float cutoff; float limit; };
    // Each limit is 0.45 × rate: 32000 gives 14400 and 8000 gives 3600.
    const Case cases[] = { { 32000.0, 18000.0f, 14400.0f }, { 8000.0, 5000.0f, 3600.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        std::vector<juce::AudioBuffer<float>> outputs;

        for (float cutoff : { c.cutoff, c.limit })
        {
            MorvaneAudioProcessor p;
            apply (p, { { "cutoff", cutoff }, { "res", 0.9f } });
            p.prepareToPlay (c.rate, 512);
            outputs.push_back (testSignal (2, 2000));
            runProcessor (p, outputs.back(), { 256 });
        }

        // A cutoff above the limit produces bit-identical output to one set exactly at it.
        EXPECT_TRUE (identical (outputs[0], outputs[1]));
    }
}

TEST (AudioChain, morvaneModeIsInaudibleWhileTheCompressorIsOff)
{
    auto outputWith = [] (const Settings& settings, float phat)
    {
        MorvaneAudioProcessor p;
        apply (p, settings);
        setPlainValue (p, "phat", phat);
        p.prepareToPlay (48000.0, 512);
        auto buffer = testSignal (2, 3000, 2.0f);
        runProcessor (p, buffer, { 512 });
        return buffer;
    };

    // The second setting drives the other stages hard, so equal outputs cannot come from the mode
    // being merely quiet.
    const Settings compressorOff[] = {
        { { "compressor", 0.0f } },
        { { "compressor", 0.0f }, { "amount", 1.0f }, { "tube", 1.0f }, { "volume", 6.0f }, { "mix", 1.0f } },
    };

    for (const auto& settings : compressorOff)
        EXPECT_TRUE (identical (outputWith (settings, 0.0f), outputWith (settings, 1.0f)));

    EXPECT_FALSE (identical (outputWith ({}, 0.0f), outputWith ({}, 1.0f))); // heard with the compressor on
}

TEST (AudioChain, outputStaysWithinTheClipBoundHoweverHot)
{
    const Settings cases[] = {
        { { "tube", 1.0f }, { "mech", 1.0f }, { "res", 1.0f }, { "volume", 6.0f }, { "mix", 1.0f }, { "phat", 1.0f } },
        { { "dist", 0.0f }, { "compressor", 0.0f }, { "res", 1.0f }, { "cutoff", 2000.0f }, { "volume", 6.0f } },
        { { "mix", 0.0f }, { "volume", 6.0f } },
    };

    for (const auto& settings : cases)
    {
        MorvaneAudioProcessor p;
        apply (p, settings);
        p.prepareToPlay (44100.0, 512);
        // An input level of 1000 drives every case deep into the clip.
        auto buffer = testSignal (2, 4000, 1000.0f);
        runProcessor (p, buffer, { 512 });
        EXPECT_TRUE (finiteAndBounded (buffer));
        // 0.84 is close to the bound of about 0.847, so the clip is reached, not just respected.
        EXPECT_GT (buffer.getMagnitude (0, 0, 4000), 0.84f);
    }
}

TEST (AudioChain, storedFilterOutputIsLimitedToEight)
{
    // With distortion off a hot input reaches the resonant filter unshaped.
    MorvaneAudioProcessor p;
    apply (p, { { "dist", 0.0f }, { "res", 1.0f }, { "cutoff", 2000.0f } });
    p.prepareToPlay (44100.0, 512);

    auto buffer = testSignal (2, 3000, 100.0f);
    bool reachedLimit = false;
    juce::MidiBuffer midi;
    // One-sample blocks let the state be read after every sample.
    inBlocks (buffer, { 1 }, [&] (juce::AudioBuffer<float>& sample, int)
    {
        p.processBlock (sample, midi);
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto& s = ProcessorProbe::channelState (p, ch);
            ASSERT_LE (std::abs (s.y1), 8.0f);
            reachedLimit = reachedLimit || std::abs (s.y1) >= 8.0f;
        }
    });

    // Reaching 8 at least once shows the limit is exercised, not merely never approached.
    EXPECT_TRUE (reachedLimit);
}

TEST (AudioChain, mixAtZeroIsTheInputThroughVolumeAndClipNotTheDrySignal)
{
    for (float volume : { 0.0f, -6.0f, 6.0f })
    {
        SCOPED_TRACE (volume);
        MorvaneAudioProcessor p;
        apply (p, { { "mix", 0.0f }, { "volume", volume } });
        p.prepareToPlay (48000.0, 512);

        auto settle = testSignal (2, 1200);
        // The 1200-sample ramp at 48 kHz is over after this block, so the next block runs at the
        // full volume.
        runProcessor (p, settle, { 1200 }); // the volume ramp is over

        const auto input = testSignal (2, 512, 1.0f, 3);
        auto buffer = input;
        runProcessor (p, buffer, { 512 });

        auto expected = input;
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 512; ++n)
                expected.setSample (ch, n, softClip (input.getSample (ch, n), plainValue (p, "volume")));

        EXPECT_TRUE (identical (buffer, expected));
        // Even at 0 dB the clip bends the input, so mix 0 is never the dry signal.
        EXPECT_FALSE (identical (buffer, input));
    }
}

//==============================================================================
TEST (AudioChain, nonFiniteInputSamplesAreProcessedAsSilence)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const float burst[] = { nan, inf, -inf, nan, -nan, inf, inf, -inf };
    constexpr int burstStart = 1500;

    for (float dist : { 1.0f, 0.0f })
    {
        SCOPED_TRACE (dist);
        std::vector<juce::AudioBuffer<float>> outputs;

        for (bool withBurst : { true, false })
        {
            MorvaneAudioProcessor p;
            setPlainValue (p, "dist", dist);
            p.prepareToPlay (48000.0, 512);

            auto buffer = testSignal (2, 4000);
            for (int i = 0; i < (int) std::size (burst); ++i)
                buffer.setSample (0, burstStart + i, withBurst ? burst[i] : 0.0f);

            runProcessor (p, buffer, { 512 });
            outputs.push_back (buffer);
        }

        EXPECT_TRUE (finiteAndBounded (outputs[0]));
        // The check is repeated with distortion off, so the non-finite samples reach the filter
        // without going through the distortion stage first.
        EXPECT_TRUE (identical (outputs[0], outputs[1]));
    }
}

TEST (AudioChain, overflowingInputLeavesTheChannelFiniteAndTheOtherUntouched)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // The burst mixes huge finite values, up to FLT_MAX, with a NaN and an infinity, all on
    // channel 0.
    const float burst[] = { 1.0e30f, -1.0e30f, FLT_MAX, FLT_MAX, -FLT_MAX, nan, FLT_MAX, inf, -1.0e30f, -FLT_MAX };
    constexpr int burstStart = 1500;

    // The second setting sends the burst straight into a resonant filter without distortion.
    for (const Settings& settings : { Settings {}, Settings { { "dist", 0.0f }, { "res", 1.0f } } })
    {
        MorvaneAudioProcessor p;
        apply (p, settings);
        p.prepareToPlay (48000.0, 512);
        ReferenceChain r;
        r.prepareToPlay (48000.0);

        auto input = testSignal (2, 4000);
        for (int i = 0; i < (int) std::size (burst); ++i)
            input.setSample (0, burstStart + i, burst[i]);

        auto out = runBoth (p, r, input, { 512 });
        EXPECT_TRUE (finiteAndBounded (out.processor));
        EXPECT_TRUE (identical (out.processor, out.reference));
        // Channel 0's stored filter and envelope state is finite after the burst.
        EXPECT_TRUE (isFinite (ProcessorProbe::channelState (p, 0)));

        MorvaneAudioProcessor clean;
        apply (clean, settings);
        clean.prepareToPlay (48000.0, 512);
        auto cleanOut = testSignal (2, 4000);
        runProcessor (clean, cleanOut, { 512 });
        // The second channel matches a run that never saw the burst, so channel 0's trouble cannot
        // spread to channel 1.
        EXPECT_TRUE (identical (channelOf (out.processor, 1), channelOf (cleanOut, 1)));
    }
}

