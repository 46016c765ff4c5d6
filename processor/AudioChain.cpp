#include "processor/PluginProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

// The chain's formulas run sample by sample, and written that way each
// channel-sample makes four tanhf calls and a sinf that each wait for the one
// before: the calls' latency, not their work, sets the cost. So a block runs
// in chunks, and each chunk in passes:
//
//   pass 0  the coefficient glide and the smoothers, once per sample, and the
//           values every channel shares (tanhf of the drive, the gain);
//   pass A  per channel, the stateless front (tube, mech, distortion blend),
//           one loop per C-runtime call so that neighbouring samples' calls
//           overlap instead of waiting on each other;
//   pass B  in sample order, the only stateful part: biquad, filter blend
//           and envelope, with the channels side by side;
//   pass C  per channel, the stateless back (compressor gain, saturator,
//           blends, mix, output clip), again one loop per call.
//
// Every formula keeps its grouping and every value is computed from the same
// operands as the sample-by-sample chain, so the output is identical to the
// bit. The build never fuses or reorders float arithmetic, which is what
// makes that hold.

namespace
{
    constexpr double smoothingSeconds = 0.025;
    constexpr double minimumSampleRate = 8000.0;

    // Above any rate an audio interface runs at, and far below where the
    // smoothers' ramp length (rate x 25 ms, an int) would overflow.
    constexpr double maximumSampleRate = 1.0e6;
    constexpr float twoPi = 6.2831855f;
    constexpr float outputDrive = 1.18f;

    // Enough samples per chunk to keep many independent calls in flight; few
    // enough that all of a chunk's arrays sit comfortably on the stack and in
    // the first-level cache.
    constexpr int chunkSize = 128;

    bool sameBits (float a, float b) noexcept
    {
        std::uint32_t bitsA, bitsB;
        std::memcpy (&bitsA, &a, sizeof (a));
        std::memcpy (&bitsB, &b, sizeof (b));
        return bitsA == bitsB;
    }

    // Bits rather than ==: 0 and -0 compare equal but need not glide alike.
    bool sameBits (const FilterCoefficients& a, const FilterCoefficients& b) noexcept
    {
        return sameBits (a.b0, b.b0) && sameBits (a.b1, b.b1) && sameBits (a.b2, b.b2)
            && sameBits (a.a1, b.a1) && sameBits (a.a2, b.a2);
    }

    bool isFiniteState (const ChannelState& s) noexcept
    {
        return std::isfinite (s.x1) && std::isfinite (s.x2) && std::isfinite (s.y1) && std::isfinite (s.y2)
            && std::isfinite (s.envelope);
    }

    bool areFinite (const FilterCoefficients& c) noexcept
    {
        return std::isfinite (c.b0) && std::isfinite (c.b1) && std::isfinite (c.b2) && std::isfinite (c.a1)
            && std::isfinite (c.a2);
    }

    /** The rate the chain runs at for a host's rate: from 8000 Hz up to the
        maximum, and the floor for a rate that is not a number at all. */
    double chainSampleRate (double hostSampleRate) noexcept
    {
        return std::isnan (hostSampleRate) ? minimumSampleRate
                                           : juce::jlimit (minimumSampleRate, maximumSampleRate, hostSampleRate);
    }

    /** What cutoff, res and the rate give for one whole block. */
    struct BlockConstants
    {
        FilterCoefficients target;
        float glide, attack, release;
    };

    /** The values of one chunk's samples that every channel shares. */
    struct ChunkControls
    {
        float tube[chunkSize], mech[chunkSize], filter[chunkSize], dist[chunkSize], compressor[chunkSize];
        float amount[chunkSize], volume[chunkSize], mix[chunkSize], phat[chunkSize];

        float drive[chunkSize], tanhOfDrive[chunkSize], gain[chunkSize];
        FilterCoefficients coefficients[chunkSize];
    };

    /** One channel's signal through a chunk, between the passes. */
    struct ChannelChunk
    {
        float x[chunkSize]; // the input as the chain sees it, non-finite samples made 0
        float d[chunkSize]; // after the distortion blend
        float f[chunkSize]; // after the filter blend
        float envelope[chunkSize]; // the compressor's envelope after each sample
    };

    constexpr size_t numSmoothers = 9;

    /** The smoothers in the order in which each sample takes its values, and
        where each one's values go. */
    struct SmootherTrack
    {
        juce::SmoothedValue<float>* smoother;
        float* values;
    };

    /** Advances every smoother once per sample over the next n samples. When
        none is ramping, each would only return its target. Otherwise the
        ramps run on local copies, which the compiler can keep in registers,
        and the nine independent ramps go side by side. */
    void takeSmoothedValues (const std::array<SmootherTrack, numSmoothers>& tracks, int n) noexcept
    {
        const bool anyRamping = std::any_of (tracks.begin(), tracks.end(),
                                             [] (const SmootherTrack& t) { return t.smoother->isSmoothing(); });
        if (! anyRamping)
        {
            for (const auto& t : tracks)
                std::fill_n (t.values, n, t.smoother->getTargetValue());
            return;
        }

        std::array<juce::SmoothedValue<float>, numSmoothers> ramps;
        for (size_t k = 0; k < numSmoothers; ++k)
            ramps[k] = *tracks[k].smoother;

        for (int i = 0; i < n; ++i)
            for (size_t k = 0; k < numSmoothers; ++k)
                tracks[k].values[i] = ramps[k].getNextValue();

        for (size_t k = 0; k < numSmoothers; ++k)
            *tracks[k].smoother = ramps[k];
    }

    /** Calls a float function only when its input differs from the last one:
        tanhf of the drive and the gain follow smoothed values that stay put
        between ramps, and the same input gives the same result. */
    template <float (*function) (float)>
    class RepeatSkippingCall
    {
    public:
        float operator() (float input) noexcept
        {
            if (! (hasResult && sameBits (input, lastInput)))
            {
                lastInput = input;
                lastResult = function (input);
                hasResult = true;
            }

            return lastResult;
        }

    private:
        float lastInput = 0.0f, lastResult = 0.0f;
        bool hasResult = false;
    };

    float tanhOf (float x) noexcept { return std::tanh (x); }
    float gainOfDecibels (float dB) noexcept { return juce::Decibels::decibelsToGain (dB); }

    struct SharedCalls
    {
        RepeatSkippingCall<tanhOf> tanhOfDrive;
        RepeatSkippingCall<gainOfDecibels> gain;
    };

    void computeSharedValues (ChunkControls& c, SharedCalls& calls, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            c.drive[i] = (c.tube[i] * 14.0f) + 1.0f;

        for (int i = 0; i < n; ++i)
            c.tanhOfDrive[i] = calls.tanhOfDrive (c.drive[i]);

        for (int i = 0; i < n; ++i)
            c.gain[i] = calls.gain (c.volume[i]);
    }

    /** Moves the coefficients one glide step per sample and notes each
        sample's coefficients. Returns true once a step has changed no bit:
        the same step from the same values gives the same values, so they
        stay put for the rest of the block. */
    bool glideCoefficients (FilterCoefficients& c, const BlockConstants& k, FilterCoefficients* perSample, int n) noexcept
    {
        const auto& t = k.target;

        for (int i = 0; i < n; ++i)
        {
            const auto previous = c;
            c.b0 = ((t.b0 - c.b0) * k.glide) + c.b0;
            c.b1 = ((t.b1 - c.b1) * k.glide) + c.b1;
            c.b2 = ((t.b2 - c.b2) * k.glide) + c.b2;
            c.a1 = ((t.a1 - c.a1) * k.glide) + c.a1;
            c.a2 = ((t.a2 - c.a2) * k.glide) + c.a2;
            perSample[i] = c;

            if (sameBits (previous, c))
            {
                std::fill (perSample + i, perSample + n, c);
                return true;
            }
        }

        return false;
    }

    /** Tube, mech and the distortion blend for one channel: stateless, so
        each step may run over the whole chunk before the next. */
    void runFront (const float* input, const ChunkControls& c, ChannelChunk& out, int n) noexcept
    {
        float w[chunkSize], s1[chunkSize];

        // One bad sample must not poison the filter and the envelope for good.
        for (int i = 0; i < n; ++i)
            out.x[i] = std::isfinite (input[i]) ? input[i] : 0.0f;

        for (int i = 0; i < n; ++i)
            w[i] = c.drive[i] * out.x[i];

        for (int i = 0; i < n; ++i)
            w[i] = std::tanh (w[i]);

        for (int i = 0; i < n; ++i)
        {
            s1[i] = w[i] / c.tanhOfDrive[i];
            w[i] = ((c.mech[i] * 13.0f) + 1.0f) * s1[i];
        }

        for (int i = 0; i < n; ++i)
            w[i] = std::sin (w[i]);

        for (int i = 0; i < n; ++i)
        {
            const float M = c.mech[i];
            const float h = ((1.0f - (M * 0.28f)) * w[i]) + ((M * 0.28f) * s1[i]);
            w[i] = h * ((M * 2.5f) + 1.0f);
        }

        for (int i = 0; i < n; ++i)
            w[i] = std::tanh (w[i]);

        for (int i = 0; i < n; ++i)
        {
            const float s2 = ((w[i] - s1[i]) * c.mech[i]) + s1[i];
            out.d[i] = ((s2 - out.x[i]) * c.dist[i]) + out.x[i];
        }
    }

    /** Biquad, filter blend and envelope: the part of the chain that carries
        state from one sample to the next, so it walks the chunk in sample
        order. The channels go side by side so that one channel's work fills
        the other's waits. The compressor's division needs only the envelope
        each sample leaves, so it waits for pass C, where it runs four samples
        at a time. */
    template <size_t numChannels>
    void runFilterAndEnvelope (ChannelState* states, ChannelChunk* chunks, const ChunkControls& c,
                                 const BlockConstants& k, int n) noexcept
    {
        ChannelState s[numChannels];
        std::copy_n (states, numChannels, s);

        for (int i = 0; i < n; ++i)
        {
            const auto& co = c.coefficients[i];
            const float F = c.filter[i];

            for (size_t ch = 0; ch < numChannels; ++ch)
            {
                auto& st = s[ch];
                const float d = chunks[ch].d[i];

                const float y = ((((d * co.b0) + (co.b1 * st.x1)) + (co.b2 * st.x2)) - (co.a1 * st.y1)) - (co.a2 * st.y2);
                st.x2 = st.x1;
                st.x1 = d;
                st.y2 = st.y1;
                st.y1 = juce::jlimit (-8.0f, 8.0f, y);

                const float f = ((y - d) * F) + d;

                const float a = std::abs (f);
                const float kk = a > st.envelope ? k.attack : k.release;
                st.envelope = ((1.0f - kk) * a) + (kk * st.envelope);

                chunks[ch].f[i] = f;
                chunks[ch].envelope[i] = st.envelope;

                // Input near the float limit can still overflow inside the
                // chain: start the channel afresh rather than carry Inf or NaN
                // forward.
                if (! isFiniteState (st))
                    st = {};
            }
        }

        std::copy_n (s, numChannels, states);
    }

    /** Compressor, saturator, compressor blend, mix and output clip for one
        channel. */
    void runBack (const ChannelChunk& in, const ChunkControls& c, float* output, int n) noexcept
    {
        float w[chunkSize], g[chunkSize];

        for (int i = 0; i < n; ++i)
        {
            const float A = c.amount[i];
            const float threshold = 0.92f - (A * 0.78f);
            const float excess = (in.envelope[i] - threshold) > 0.0f ? in.envelope[i] - threshold : 0.0f;
            g[i] = in.f[i] / ((((A * 5.8f) + 0.45f) * excess) + 1.0f);
        }

        for (int i = 0; i < n; ++i)
            w[i] = (in.f[i] * 0.12f) + (g[i] * 1.7f);

        for (int i = 0; i < n; ++i)
            w[i] = std::tanh (w[i]);

        for (int i = 0; i < n; ++i)
        {
            const float sat = (w[i] * 0.28f) + (g[i] * 0.72f);
            const float cp = ((sat - g[i]) * c.phat[i]) + g[i];
            const float k2 = ((cp - in.f[i]) * c.compressor[i]) + in.f[i];
            const float o = ((k2 - in.x[i]) * c.mix[i]) + in.x[i];
            w[i] = (o * c.gain[i]) * outputDrive;
        }

        for (int i = 0; i < n; ++i)
            w[i] = std::tanh (w[i]);

        for (int i = 0; i < n; ++i)
        {
            const float out = w[i] / outputDrive;
            output[i] = std::isfinite (out) ? out : 0.0f;
        }
    }
}

void MorvaneAudioProcessor::prepareToPlay (double sampleRate, int)
{
    currentSampleRate = chainSampleRate (sampleRate);

    for (auto* smoother : { &tubeSmoothed, &mechSmoothed, &amountSmoothed, &volumeSmoothed, &mixSmoothed,
                            &distSmoothed, &filterSmoothed, &compressorSmoothed, &phatSmoothed })
        smoother->reset (currentSampleRate, smoothingSeconds);

    channelState[0] = {};
    channelState[1] = {};
}

void MorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numChannels = juce::jmin (getTotalNumOutputChannels(), 2);

    // A host can hand a parameter NaN or infinity (a bug of its own, or "nan"
    // typed into its parameter field). Read such a value as the default, so
    // that the smoothers and the filter never take it in: once there, it
    // would silence the instance for good.
    auto loadParameterValue = [this] (const char* id)
    {
        const float value = parameters.getRawParameterValue (id)->load();
        return std::isfinite (value) ? value : defaultValueOf (id);
    };

    tubeSmoothed.setTargetValue (loadParameterValue ("tube"));
    mechSmoothed.setTargetValue (loadParameterValue ("mech"));
    amountSmoothed.setTargetValue (loadParameterValue ("amount"));
    volumeSmoothed.setTargetValue (loadParameterValue ("volume"));
    mixSmoothed.setTargetValue (loadParameterValue ("mix"));
    distSmoothed.setTargetValue (loadParameterValue ("dist"));
    filterSmoothed.setTargetValue (loadParameterValue ("filter"));
    compressorSmoothed.setTargetValue (loadParameterValue ("compressor"));
    phatSmoothed.setTargetValue (loadParameterValue ("phat"));

    float fc = loadParameterValue ("cutoff");
    const auto limit = static_cast<float> (currentSampleRate * 0.45);
    if (limit < fc)
        fc = limit;

    const float res = loadParameterValue ("res");

    const auto r = static_cast<float> (currentSampleRate);
    const float w = (fc * twoPi) / r;
    const float cw = std::cos (w);
    const float sw = std::sin (w);
    const float alpha = sw / (((res * 7.0f) + 0.55f) * 2.0f);

    BlockConstants k;
    const float a0 = alpha + 1.0f;
    k.target.b0 = ((1.0f - cw) * 0.5f) / a0;
    k.target.b1 = (1.0f - cw) / a0;
    k.target.b2 = k.target.b0;
    k.target.a1 = (cw * -2.0f) / a0;
    k.target.a2 = (1.0f - alpha) / a0;

    // Coefficients that are no longer finite would glide from there for
    // ever; start them afresh at the target instead.
    if (! areFinite (filterCoefficients))
        filterCoefficients = k.target;

    k.glide = 1.0f - std::exp (-1.0f / (r * 0.025f));
    k.attack = std::exp (-1.0f / (r * 0.008f));
    k.release = std::exp (-1.0f / (r * 0.12f));

    ChunkControls controls;
    const std::array<SmootherTrack, numSmoothers> smootherTracks { {
        { &tubeSmoothed, controls.tube },
        { &mechSmoothed, controls.mech },
        { &filterSmoothed, controls.filter },
        { &distSmoothed, controls.dist },
        { &compressorSmoothed, controls.compressor },
        { &amountSmoothed, controls.amount },
        { &volumeSmoothed, controls.volume },
        { &mixSmoothed, controls.mix },
        { &phatSmoothed, controls.phat },
    } };
    ChannelChunk chunks[2];
    SharedCalls sharedCalls;
    bool coefficientsSettled = false;

    const int numSamples = buffer.getNumSamples();

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int n = juce::jmin (chunkSize, numSamples - start);

        takeSmoothedValues (smootherTracks, n);
        computeSharedValues (controls, sharedCalls, n);

        if (coefficientsSettled)
            std::fill_n (controls.coefficients, n, filterCoefficients);
        else
            coefficientsSettled = glideCoefficients (filterCoefficients, k, controls.coefficients, n);

        for (int ch = 0; ch < numChannels; ++ch)
            runFront (buffer.getReadPointer (ch, start), controls, chunks[ch], n);

        if (numChannels == 2)
            runFilterAndEnvelope<2> (channelState, chunks, controls, k, n);
        else if (numChannels == 1)
            runFilterAndEnvelope<1> (channelState, chunks, controls, k, n);

        for (int ch = 0; ch < numChannels; ++ch)
            runBack (chunks[ch], controls, buffer.getWritePointer (ch, start), n);
    }

    for (int ch = numChannels; ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);
}
