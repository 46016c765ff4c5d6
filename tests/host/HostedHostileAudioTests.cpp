#include "HostKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// What a host may send through the VST3 interface: bursts of NaN and infinity,
// huge values, and blocks from one sample to the largest it announced. The
// built module must answer each with finite output inside the soft clip's
// bound, at its defaults and with every parameter at either end, and be
// heard again once the hostile input has passed.
namespace
{
    constexpr float outputBound = 1.0f / 1.18f;
    constexpr int numPluginParameters = 11; // the framework's "Bypass" follows them
    constexpr int maximumBlockSize = 4096; // what the host announces: a VST3 host never exceeds it

    float nanAndInfBursts (juce::Random& random, int64_t i)
    {
        switch ((i / 16) % 8)
        {
            case 1: return std::numeric_limits<float>::quiet_NaN();
            case 3: return std::numeric_limits<float>::infinity();
            case 5: return -std::numeric_limits<float>::infinity();
            default: return random.nextFloat() * 2.0f - 1.0f;
        }
    }

    float plusMinus1e30 (juce::Random&, int64_t i) { return (i / 37) % 2 == 0 ? 1.0e30f : -1.0e30f; }

    struct Signal
    {
        const char* name;
        float (*sampleAt) (juce::Random&, int64_t);
    };

    /** Empty when every sample is finite and bounded; otherwise the first that is not. */
    std::string firstBadSample (const juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                if (const auto v = buffer.getSample (ch, n); ! (std::isfinite (v) && std::abs (v) <= outputBound))
                    return "channel " + std::to_string (ch) + " sample " + std::to_string (n) + " is " + std::to_string (v);
        return {};
    }

    /** The level of a plain tone run through the plug-in after whatever came
        before, over its second half. */
    float levelOfAToneAfterwards (juce::AudioProcessor& plugin, int blockSize)
    {
        juce::AudioBuffer<float> tone (2, 8192);

        for (int n = 0; n < tone.getNumSamples(); ++n)
            for (int ch = 0; ch < 2; ++ch)
                tone.setSample (ch, n, 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * n / 48000.0));

        hostkit::processInBlocks (plugin, tone, blockSize);
        const juce::AudioBuffer<float> secondHalf (tone.getArrayOfWritePointers(), 2, 4096, 4096);
        return hostkit::measure (secondHalf).rms;
    }
}

TEST (HostedHostileAudio, nanInfAndHugeInputInTinyAndHugeBlocksGiveFiniteBoundedOutput)
{
    const Signal signals[] = { { "NaN and Inf bursts", nanAndInfBursts }, { "+-1e30", plusMinus1e30 } };
    struct Setting { const char* name; float normalisedValue; }; // a negative value keeps the defaults
    const Setting settings[] = { { "defaults", -1.0f }, { "all at their lowest", 0.0f }, { "all at their highest", 1.0f } };
    const int blockSizes[] = { 1, maximumBlockSize };

    juce::Random random (7);

    for (const auto& setting : settings)
    {
        juce::String error;
        auto plugin = hostkit::loadPlugin (hostkit::defaultBundlePath(), 48000.0, maximumBlockSize, error);
        ASSERT_NE (plugin, nullptr) << error;

        if (setting.normalisedValue >= 0.0f)
            for (int i = 0; i < numPluginParameters; ++i)
                plugin->getParameters()[i]->setValueNotifyingHost (setting.normalisedValue);

        int64_t position = 0;

        for (const auto& signal : signals)
        {
            for (const int blockSize : blockSizes)
            {
                juce::AudioBuffer<float> buffer (2, 8192);

                for (int n = 0; n < buffer.getNumSamples(); ++n, ++position)
                    for (int ch = 0; ch < 2; ++ch)
                        buffer.setSample (ch, n, signal.sampleAt (random, position));

                hostkit::processInBlocks (*plugin, buffer, blockSize);
                EXPECT_EQ (firstBadSample (buffer), "") << setting.name << ", " << signal.name << ", blocks of " << blockSize;
                EXPECT_GT (levelOfAToneAfterwards (*plugin, blockSize), 1.0e-3f)
                    << "silent after " << signal.name << ", " << setting.name << ", blocks of " << blockSize;
            }
        }
    }
}
