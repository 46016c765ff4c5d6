/*
 * Recomputes the effect chain from plain parameter values so that tests can compare the plug-in's
 * output with it. prepareToPlay has to run first and again whenever the rate changes: it fixes the
 * rate, gives the nine smoothers a 25 ms ramp and clears the history of both channels. Each
 * processBlock then sets the smoothers' targets, derives the low-pass targets and time constants
 * once for the block, and for each sample glides the coefficients and runs the drive, filter and
 * compressor stages on up to two channels, writing back in place. The filter coefficients and the
 * channel state persist from one block to the next.
 */
#pragma once

// A literal, sample-by-sample transcription of the effect chain, kept apart
// from the plug-in so that whatever shape the shipped chain takes for speed,
// its output can be held to these formulas bit for bit. It depends only on
// JUCE's header-only audio helpers, so host-level tests use it too.

#include "processor/ChainState.h"
#include "processor/ParameterTable.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cmath>

/** Plain parameter values in the order of parameterIDs. */
using PlainParameterValues = std::array<float, numParameters>;

// Each default is taken straight from the table, before the snapping the parameter state applies.
inline PlainParameterValues defaultParameterValues()
{
    PlainParameterValues values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = parameterTable[i].defaultValue;
    return values;
}

/** The defaults as the parameter state holds them once each parameter has
    been set to its default: the framework snaps to the interval on the way
    to the normalised form and again on the way back. */
inline PlainParameterValues defaultValuesOnceSet()
{
    PlainParameterValues values {};
    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto& row = parameterTable[i];
        const auto range = rangeOf (row);
        // The same snap, map to 0..1, map back and snap again that a value goes through when set
        // on a parameter, so a skewed range such as cutoff's can come back slightly off its table
        // default.
        values[i] = range.snapToLegalValue (range.convertFrom0to1 (range.convertTo0to1 (range.snapToLegalValue (row.defaultValue))));
    }
    return values;
}

class ReferenceChain
{
public:
    // History is kept for two channels only; any further channel is cleared, not processed.
    ChannelState channelState[2];
    // These persist across blocks and glide toward each block's targets, starting from
    // FilterCoefficients' default values.
    FilterCoefficients filterCoefficients;
    double currentSampleRate = 44100.0;

    void prepareToPlay (double sampleRate)
    {
        // Rates below 8000 Hz are raised to 8000, so the time constants and the cutoff limit never
        // work from a smaller rate.
        currentSampleRate = juce::jmax (sampleRate, 8000.0);
        for (auto* s : smoothers())
            s->reset (currentSampleRate, 0.025);
        channelState[0] = {};
        channelState[1] = {};
    }

    /** Processes the buffer in place as one block with the given values. */
    void processBlock (juce::AudioBuffer<float>& buffer, const PlainParameterValues& v)
    {
        const int numChannels = juce::jmin (buffer.getNumChannels(), 2);
        // Linear search by ID string; an ID not in parameterIDs yields 0.
        auto value = [&v] (const char* id)
        {
            for (size_t i = 0; i < parameterIDs.size(); ++i)
                if (juce::String (parameterIDs[i]) == id)
                    return v[i];
            return 0.0f;
        };

        tube.setTargetValue (value ("tube"));
        mech.setTargetValue (value ("mech"));
        amount.setTargetValue (value ("amount"));
        volume.setTargetValue (value ("volume"));
        mix.setTargetValue (value ("mix"));
        dist.setTargetValue (value ("dist"));
        filter.setTargetValue (value ("filter"));
        compressor.setTargetValue (value ("compressor"));
        phat.setTargetValue (value ("phat"));

        float fc = value ("cutoff");
        // Cutoff is capped at 0.45 of the rate, e.g. 19845 Hz at 44100 Hz, which keeps w below pi.
        const auto limit = static_cast<float> (currentSampleRate * 0.45);
        if (limit < fc)
            fc = limit;
        const float res = value ("res");

        const auto r = static_cast<float> (currentSampleRate);
        // Low-pass biquad targets, normalised by a0, with Q = res * 7 + 0.55: res 0 gives Q 0.55
        // and res 1 gives 7.55.
        const float w = (fc * 6.2831855f) / r;
        const float cw = cosf (w);
        const float sw = sinf (w);
        const float alpha = sw / (((res * 7.0f) + 0.55f) * 2.0f);
        const float a0 = alpha + 1.0f;
        const float b0t = ((1.0f - cw) * 0.5f) / a0;
        const float b1t = (1.0f - cw) / a0;
        const float b2t = b0t;
        const float a1t = (cw * -2.0f) / a0;
        const float a2t = (1.0f - alpha) / a0;
        // One-pole factors from time constants: 25 ms glide for the coefficients, and 8 ms attack
        // and 120 ms release for the envelope; at 44100 Hz the glide is 1 - e^(-1/1102.5), about
        // 0.0009.
        const float glide = 1.0f - expf (-1.0f / (r * 0.025f));
        const float attack = expf (-1.0f / (r * 0.008f));
        const float release = expf (-1.0f / (r * 0.12f));

        auto& c = filterCoefficients;

        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            // Each coefficient moves a fixed fraction toward its target every sample, so a cutoff
            // change is spread over tens of milliseconds instead of jumping.
            c.b0 = ((b0t - c.b0) * glide) + c.b0;
            c.b1 = ((b1t - c.b1) * glide) + c.b1;
            c.b2 = ((b2t - c.b2) * glide) + c.b2;
            c.a1 = ((a1t - c.a1) * glide) + c.a1;
            c.a2 = ((a2t - c.a2) * glide) + c.a2;

            // Each smoother advances once per sample and the value is shared by both channels, so
            // left and right always see the same settings.
            const float T = tube.getNextValue();
            const float M = mech.getNextValue();
            const float F = filter.getNextValue();
            const float D = dist.getNextValue();
            const float C = compressor.getNextValue();
            const float A = amount.getNextValue();
            const float V = volume.getNextValue();
            const float X = mix.getNextValue();
            const float P = phat.getNextValue();
            // Volume in dB becomes linear gain, e.g. 6 dB gives about 1.995; at or below -100 dB
            // the gain is exactly 0.
            const float gain = V > -100.0f ? powf (10.0f, V * 0.05f) : 0.0f;

            for (int ch = 0; ch < numChannels; ++ch)
            {
                auto& s = channelState[ch];
                float x = buffer.getSample (ch, n);
                // Non-finite input is treated as silence before any stage sees it.
                if (! std::isfinite (x))
                    x = 0.0f;

                const float drive = (T * 14.0f) + 1.0f;
                // Drive runs from 1 at tube 0 to 15 at tube 1; dividing by tanh(drive) keeps an
                // input of 1 at an output of 1.
                const float s1 = tanhf (drive * x) / tanhf (drive);
                const float u = ((M * 13.0f) + 1.0f) * s1;
                const float h = ((1.0f - (M * 0.28f)) * sinf (u)) + ((M * 0.28f) * s1);
                const float m = tanhf (h * ((M * 2.5f) + 1.0f));
                // Mech blends from the plain tube stage at 0 to the folded, saturated stage at 1;
                // dist then blends that result with the dry input.
                const float s2 = ((m - s1) * M) + s1;
                const float d = ((s2 - x) * D) + x;

                const float y = ((((d * c.b0) + (c.b1 * s.x1)) + (c.b2 * s.x2)) - (c.a1 * s.y1)) - (c.a2 * s.y2);
                s.x2 = s.x1;
                s.x1 = d;
                s.y2 = s.y1;
                // Only the stored output history is clamped to plus or minus 8; the y used for
                // this sample stays unclamped.
                s.y1 = y < -8.0f ? -8.0f : (8.0f < y ? 8.0f : y);
                const float f = ((y - d) * F) + d;

                const float a = std::abs (f);
                // The attack factor applies while the level rises above the envelope, the release
                // factor while it falls.
                const float k = a > s.envelope ? attack : release;
                s.envelope = ((1.0f - k) * a) + (k * s.envelope);

                // The threshold falls from 0.92 at amount 0 to 0.14 at amount 1, and only the
                // envelope above it lowers the gain, more steeply as amount grows.
                const float threshold = 0.92f - (A * 0.78f);
                const float excess = (s.envelope - threshold) > 0.0f ? (s.envelope - threshold) : 0.0f;
                const float g = f / ((((A * 5.8f) + 0.45f) * excess) + 1.0f);
                const float sat = (tanhf ((f * 0.12f) + (g * 1.7f)) * 0.28f) + (g * 0.72f);
                const float cp = ((sat - g) * P) + g;
                const float k2 = ((cp - f) * C) + f;
                const float o = ((k2 - x) * X) + x;
                float out = tanhf ((o * gain) * 1.18f) / 1.18f;

                // Any non-finite history value resets that channel's whole state, so one bad
                // sample cannot spoil the samples after it.
                if (! (std::isfinite (s.x1) && std::isfinite (s.x2) && std::isfinite (s.y1) && std::isfinite (s.y2)
                       && std::isfinite (s.envelope)))
                    s = {};
                if (! std::isfinite (out))
                    out = 0.0f;

                buffer.setSample (ch, n, out);
            }
        }

        // Every channel beyond the second is silenced.
        for (int ch = numChannels; ch < buffer.getNumChannels(); ++ch)
            buffer.clear (ch, 0, buffer.getNumSamples());
    }

private:
    // Cutoff and res have no smoother here; their changes act only through the coefficient glide.
    juce::SmoothedValue<float> tube, mech, amount, volume, mix, dist, filter, compressor, phat;

    // Lists all nine smoothers so prepareToPlay can reset them in one loop; a smoother added to
    // the chain has to be added here too.
    std::array<juce::SmoothedValue<float>*, 9> smoothers()
    {
        return { &tube, &mech, &amount, &volume, &mix, &dist, &filter, &compressor, &phat };
    }
};
