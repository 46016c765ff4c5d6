#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iomanip>

/** Passes when both buffers hold the same samples to the bit, and otherwise
    names the first sample that differs. */
inline testing::AssertionResult identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return testing::AssertionFailure() << "buffer shapes differ";

    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int n = 0; n < a.getNumSamples(); ++n)
        {
            const float x = a.getSample (ch, n), y = b.getSample (ch, n);
            if (std::memcmp (&x, &y, sizeof (float)) != 0)
                return testing::AssertionFailure() << "first difference at channel " << ch << ", sample " << n
                                                   << ": " << std::setprecision (9) << x << " vs " << y;
        }

    return testing::AssertionSuccess();
}

/** Whether every sample of every channel is a finite number. */
inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            if (! std::isfinite (buffer.getSample (ch, n)))
                return false;
    return true;
}
