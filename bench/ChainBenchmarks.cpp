// Cost of the audio chain per channel-sample at 48 kHz stereo, block 512,
// next to a "floor": the same input-dependent C-runtime calls the chain has
// to make (tanhf of drive × x, sinf, and three more tanhf per channel-sample)
// on the very arguments the chain gives them, made independently of each
// other. The chain cannot beat that floor without changing its output, so
// the ratio chain/floor says how much of the cost is structure.

#include "processor/FactoryPresets.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;
constexpr int channelSamplesPerBlock = blockSize * numChannels;

// The input cycles through this many blocks of white noise, so that the
// branches inside tanhf cannot learn one block by heart.
constexpr int numInputBlocks = 16;

// Long enough for the smoothers' 25 ms ramps and for the coefficient glide
// to settle bit for bit: the steady figures measure the steady path.
constexpr int warmUpBlocks = 200;

using PlainValues = std::array<float, numParameters>;

PlainValues layoutDefaults()
{
    PlainValues values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = parameterTable[i].defaultValue;
    return values;
}

// Every stage on and driven hard: the last factory preset.
PlainValues allStagesOn()
{
    const auto& preset = factoryPresets.back();
    PlainValues values {};
    const auto knobs = preset.knobValues();
    const auto switches = preset.switchStates();
    for (size_t i = 0; i < knobs.size(); ++i)
        values[i] = knobs[i];
    for (size_t i = 0; i < switches.size(); ++i)
        values[knobs.size() + i] = switches[i] ? 1.0f : 0.0f;
    return values;
}

/** One benchmark scenario: the values every block sets. A ramp alternates
    two settings block by block, so every smoother and the coefficient glide
    are always moving (a ramp lasts 1200 samples, longer than a block). */
struct Scenario
{
    PlainValues first;
    PlainValues second;

    const PlainValues& valuesForBlock (int blockIndex) const { return blockIndex % 2 == 0 ? first : second; }
};

const Scenario steadyDefaults { layoutDefaults(), layoutDefaults() };
const Scenario steadyAllOn { allStagesOn(), allStagesOn() };
const Scenario rampingAllOn { allStagesOn(), layoutDefaults() };

const std::vector<float>& whiteNoise()
{
    static const std::vector<float> noise = []
    {
        std::mt19937 engine (20240611);
        std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
        std::vector<float> samples ((size_t) (numInputBlocks * channelSamplesPerBlock));
        for (auto& s : samples)
            s = uniform (engine);
        return samples;
    }();
    return noise;
}

/** Channel ch of input block b, blockSize samples. */
const float* inputBlock (int b, int ch)
{
    return whiteNoise().data() + ((size_t) (b % numInputBlocks) * channelSamplesPerBlock) + ((size_t) ch * blockSize);
}

void setPlainValues (MorvaneAudioProcessor& processor, const PlainValues& values)
{
    for (size_t i = 0; i < values.size(); ++i)
    {
        auto* parameter = processor.parameters.getParameter (parameterIDs[i]);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (values[i]));
    }
}

/** The values the chain really reads: after the parameters snapped them. */
PlainValues snapped (const PlainValues& values)
{
    MorvaneAudioProcessor processor;
    setPlainValues (processor, values);
    PlainValues result {};
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = processor.parameters.getRawParameterValue (parameterIDs[i])->load();
    return result;
}

//==============================================================================
/** The arguments of the five input-dependent calls, per channel-sample, in
    the order the chain makes them. */
struct CallArguments
{
    std::vector<float> tube, mechSine, mechTanh, saturator, output;

    void reserve (size_t n)
    {
        for (auto* v : { &tube, &mechSine, &mechTanh, &saturator, &output })
            v->reserve (n);
    }
};

/** Walks the chain's formulas one sample at a time over the benchmark's input
    and notes each call's argument: the floor then makes exactly those calls. */
class CallArgumentRecorder
{
public:
    explicit CallArgumentRecorder (const Scenario& s) : scenario (s)
    {
        for (auto& smoother : smoothers)
            smoother.reset (sampleRate, 0.025);
    }

    CallArguments record()
    {
        CallArguments ignored;
        for (int b = 0; b < warmUpBlocks; ++b)
            processBlock (b, ignored);

        CallArguments arguments;
        arguments.reserve ((size_t) (numInputBlocks * channelSamplesPerBlock));
        for (int b = 0; b < numInputBlocks; ++b)
            processBlock (warmUpBlocks + b, arguments);
        return arguments;
    }

private:
    // Indices into PlainValues, in parameter order.
    enum { tube, mech, cutoff, res, amount, volume, mix, dist, filter, compressor, phat };

    const Scenario& scenario;
    std::array<juce::SmoothedValue<float>, numParameters> smoothers; // cutoff and res unused
    ChannelState states[numChannels];
    FilterCoefficients c;

    void processBlock (int blockIndex, CallArguments& out)
    {
        juce::ScopedNoDenormals noDenormals;
        const auto& v = scenario.valuesForBlock (blockIndex);

        for (int p : { tube, mech, amount, volume, mix, dist, filter, compressor, phat })
            smoothers[(size_t) p].setTargetValue (v[(size_t) p]);

        const auto r = (float) sampleRate;
        const float w = (juce::jmin (v[cutoff], (float) (sampleRate * 0.45)) * 6.2831855f) / r;
        const float cw = std::cos (w);
        const float alpha = std::sin (w) / (((v[res] * 7.0f) + 0.55f) * 2.0f);
        const float a0 = alpha + 1.0f;
        const FilterCoefficients target { ((1.0f - cw) * 0.5f) / a0, (1.0f - cw) / a0, ((1.0f - cw) * 0.5f) / a0,
                                          (cw * -2.0f) / a0, (1.0f - alpha) / a0 };
        const float glide = 1.0f - std::exp (-1.0f / (r * 0.025f));
        const float attack = std::exp (-1.0f / (r * 0.008f));
        const float release = std::exp (-1.0f / (r * 0.12f));

        for (int n = 0; n < blockSize; ++n)
        {
            c.b0 = ((target.b0 - c.b0) * glide) + c.b0;
            c.b1 = ((target.b1 - c.b1) * glide) + c.b1;
            c.b2 = ((target.b2 - c.b2) * glide) + c.b2;
            c.a1 = ((target.a1 - c.a1) * glide) + c.a1;
            c.a2 = ((target.a2 - c.a2) * glide) + c.a2;

            std::array<float, numParameters> k {};
            for (int p : { tube, mech, filter, dist, compressor, amount, volume, mix, phat })
                k[(size_t) p] = smoothers[(size_t) p].getNextValue();

            const float gain = juce::Decibels::decibelsToGain (k[volume]);
            const float M = k[mech];

            for (int ch = 0; ch < numChannels; ++ch)
            {
                auto& s = states[ch];
                const float x = inputBlock (blockIndex, ch)[n];
                const float drive = (k[tube] * 14.0f) + 1.0f;
                out.tube.push_back (drive * x);
                const float s1 = std::tanh (drive * x) / std::tanh (drive);
                const float u = ((M * 13.0f) + 1.0f) * s1;
                out.mechSine.push_back (u);
                const float h = ((1.0f - (M * 0.28f)) * std::sin (u)) + ((M * 0.28f) * s1);
                out.mechTanh.push_back (h * ((M * 2.5f) + 1.0f));
                const float m = std::tanh (h * ((M * 2.5f) + 1.0f));
                const float d = (((((m - s1) * M) + s1) - x) * k[dist]) + x;

                const float y = ((((d * c.b0) + (c.b1 * s.x1)) + (c.b2 * s.x2)) - (c.a1 * s.y1)) - (c.a2 * s.y2);
                s = { d, s.x1, juce::jlimit (-8.0f, 8.0f, y), s.y1, s.envelope };
                const float f = ((y - d) * k[filter]) + d;
                const float level = std::abs (f);
                const float kk = level > s.envelope ? attack : release;
                s.envelope = ((1.0f - kk) * level) + (kk * s.envelope);
                const float excess = juce::jmax (s.envelope - (0.92f - (k[amount] * 0.78f)), 0.0f);
                const float g = f / ((((k[amount] * 5.8f) + 0.45f) * excess) + 1.0f);

                out.saturator.push_back ((f * 0.12f) + (g * 1.7f));
                const float sat = (std::tanh ((f * 0.12f) + (g * 1.7f)) * 0.28f) + (g * 0.72f);
                const float k2 = (((((sat - g) * k[phat]) + g) - f) * k[compressor]) + f;
                const float o = ((k2 - x) * k[mix]) + x;
                out.output.push_back ((o * gain) * 1.18f);
            }
        }
    }
};

//==============================================================================
void reportPerChannelSample (benchmark::State& state)
{
    const auto channelSamples = (int64_t) state.iterations() * channelSamplesPerBlock;
    state.SetItemsProcessed (channelSamples);
    state.counters["per_channel_sample"] =
        benchmark::Counter ((double) channelSamples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void processBlock (MorvaneAudioProcessor& processor, juce::AudioBuffer<float>& buffer, int blockIndex)
{
    static juce::MidiBuffer midi;
    for (int ch = 0; ch < numChannels; ++ch)
        buffer.copyFrom (ch, 0, inputBlock (blockIndex, ch), blockSize);
    processor.processBlock (buffer, midi);
}

void chainProcessBlock (benchmark::State& state, const Scenario& scenario)
{
    MorvaneAudioProcessor processor;
    processor.setPlayConfigDetails (numChannels, numChannels, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (numChannels, blockSize);

    const bool ramping = scenario.first != scenario.second;
    int b = 0;
    for (; b < warmUpBlocks; ++b)
    {
        setPlainValues (processor, scenario.valuesForBlock (b));
        processBlock (processor, buffer, b);
    }

    for (auto _ : state)
    {
        if (ramping)
            setPlainValues (processor, scenario.valuesForBlock (b));
        processBlock (processor, buffer, b++);
        benchmark::DoNotOptimize (buffer.getWritePointer (0));
        benchmark::ClobberMemory();
    }

    reportPerChannelSample (state);
}

void floorCalls (benchmark::State& state, const Scenario& scenario)
{
    const Scenario snappedScenario { snapped (scenario.first), snapped (scenario.second) };
    const auto arguments = CallArgumentRecorder (snappedScenario).record();

    std::array<std::vector<float>, 5> results;
    for (auto& r : results)
        r.resize ((size_t) channelSamplesPerBlock);

    int b = 0;
    for (auto _ : state)
    {
        const size_t offset = (size_t) (b++ % numInputBlocks) * channelSamplesPerBlock;
        for (size_t i = 0; i < (size_t) channelSamplesPerBlock; ++i)
        {
            results[0][i] = tanhf (arguments.tube[offset + i]);
            results[1][i] = sinf (arguments.mechSine[offset + i]);
            results[2][i] = tanhf (arguments.mechTanh[offset + i]);
            results[3][i] = tanhf (arguments.saturator[offset + i]);
            results[4][i] = tanhf (arguments.output[offset + i]);
        }
        benchmark::DoNotOptimize (results.data());
        benchmark::ClobberMemory();
    }

    reportPerChannelSample (state);
}
} // namespace

BENCHMARK_CAPTURE (chainProcessBlock, defaults, steadyDefaults);
BENCHMARK_CAPTURE (floorCalls, defaults, steadyDefaults);
BENCHMARK_CAPTURE (chainProcessBlock, allOn, steadyAllOn);
BENCHMARK_CAPTURE (floorCalls, allOn, steadyAllOn);
BENCHMARK_CAPTURE (chainProcessBlock, ramp, rampingAllOn);
BENCHMARK_CAPTURE (floorCalls, ramp, rampingAllOn);

BENCHMARK_MAIN();
