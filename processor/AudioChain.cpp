#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
    constexpr double smoothingSeconds = 0.025;
    constexpr double minimumSampleRate = 8000.0;
    constexpr float twoPi = 6.2831855f;
    constexpr float outputDrive = 1.18f;

    bool isFiniteState (const ChannelState& s) noexcept
    {
        return std::isfinite (s.x1) && std::isfinite (s.x2) && std::isfinite (s.y1) && std::isfinite (s.y2)
            && std::isfinite (s.envelope);
    }
}

void MorvaneAudioProcessor::prepareToPlay (double sampleRate, int)
{
    currentSampleRate = juce::jmax (sampleRate, minimumSampleRate);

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

    auto loadParameterValue = [this] (const char* id)
    {
        return parameters.getRawParameterValue (id)->load();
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

    const float a0 = alpha + 1.0f;
    const float b0Target = ((1.0f - cw) * 0.5f) / a0;
    const float b1Target = (1.0f - cw) / a0;
    const float b2Target = b0Target;
    const float a1Target = (cw * -2.0f) / a0;
    const float a2Target = (1.0f - alpha) / a0;

    const float glide = 1.0f - std::exp (-1.0f / (r * 0.025f));
    const float attack = std::exp (-1.0f / (r * 0.008f));
    const float release = std::exp (-1.0f / (r * 0.12f));

    auto& c = filterCoefficients;

    for (int n = 0; n < buffer.getNumSamples(); ++n)
    {
        c.b0 = ((b0Target - c.b0) * glide) + c.b0;
        c.b1 = ((b1Target - c.b1) * glide) + c.b1;
        c.b2 = ((b2Target - c.b2) * glide) + c.b2;
        c.a1 = ((a1Target - c.a1) * glide) + c.a1;
        c.a2 = ((a2Target - c.a2) * glide) + c.a2;

        const float T = tubeSmoothed.getNextValue();
        const float M = mechSmoothed.getNextValue();
        const float F = filterSmoothed.getNextValue();
        const float D = distSmoothed.getNextValue();
        const float C = compressorSmoothed.getNextValue();
        const float A = amountSmoothed.getNextValue();
        const float V = volumeSmoothed.getNextValue();
        const float X = mixSmoothed.getNextValue();
        const float P = phatSmoothed.getNextValue();

        const float gain = juce::Decibels::decibelsToGain (V);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& s = channelState[ch];

            float x = buffer.getSample (ch, n);
            if (! std::isfinite (x))
                x = 0.0f; // one bad sample must not poison the filter and envelope for good

            const float drive = (T * 14.0f) + 1.0f;
            const float s1 = std::tanh (drive * x) / std::tanh (drive);

            const float u = ((M * 13.0f) + 1.0f) * s1;
            const float h = ((1.0f - (M * 0.28f)) * std::sin (u)) + ((M * 0.28f) * s1);
            const float m = std::tanh (h * ((M * 2.5f) + 1.0f));
            const float s2 = ((m - s1) * M) + s1;

            const float d = ((s2 - x) * D) + x;

            const float y = ((((d * c.b0) + (c.b1 * s.x1)) + (c.b2 * s.x2)) - (c.a1 * s.y1)) - (c.a2 * s.y2);
            s.x2 = s.x1;
            s.x1 = d;
            s.y2 = s.y1;
            s.y1 = juce::jlimit (-8.0f, 8.0f, y);

            const float f = ((y - d) * F) + d;

            const float a = std::abs (f);
            const float k = a > s.envelope ? attack : release;
            s.envelope = ((1.0f - k) * a) + (k * s.envelope);

            const float threshold = 0.92f - (A * 0.78f);
            const float excess = (s.envelope - threshold) > 0.0f ? s.envelope - threshold : 0.0f;
            const float g = f / ((((A * 5.8f) + 0.45f) * excess) + 1.0f);

            const float sat = (std::tanh ((f * 0.12f) + (g * 1.7f)) * 0.28f) + (g * 0.72f);
            const float cp = ((sat - g) * P) + g;

            const float k2 = ((cp - f) * C) + f;

            const float o = ((k2 - x) * X) + x;
            float out = std::tanh ((o * gain) * outputDrive) / outputDrive;

            // Input near the float limit can still overflow inside the chain:
            // start the channel afresh rather than carry Inf or NaN forward.
            if (! isFiniteState (s))
                s = {};

            if (! std::isfinite (out))
                out = 0.0f;

            buffer.setSample (ch, n, out);
        }
    }

    for (int ch = numChannels; ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());
}
