// The Linux and the Windows module held to each other through files in the
// folder that MORVANE_EXCHANGE_DIR names. Each side first writes what its
// module renders for one input at a table of settings, and a state it saved; then each side renders again and compares with the
// other side's renders, and restores the other side's state.
// tests/windows/WindowsTests.cmake runs the steps in that order.
#include "HostKit.h"
#include "host/HostedState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int renderLength = 16384;
    using hostedstate::numPluginParameters;
    const juce::String savedPresetIndex = "presetIndex=\"7\""; // what moveAwayFromDefaults brings in

    // The two modules take tanh and friends from different C runtimes, so
    // their outputs differ in the last bits: the largest difference measured
    // is 1.7e-6, and the tolerance leaves fifty times that.
    constexpr float outputTolerance = 1.0e-4f;
    // Normalised values pass through each side's pow for the skewed cutoff.
    constexpr float valueTolerance = 1.0e-6f;

   #if JUCE_WINDOWS
    const juce::String thisPlatform = "windows", otherPlatform = "linux";
   #else
    const juce::String thisPlatform = "linux", otherPlatform = "windows";
   #endif

    juce::File exchangeFile (const juce::String& platform)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("MORVANE_EXCHANGE_DIR", {});
        EXPECT_TRUE (folder.isNotEmpty()) << "MORVANE_EXCHANGE_DIR names no folder";
        return juce::File::getCurrentWorkingDirectory().getChildFile (folder).getChildFile (platform + ".xml");
    }

    juce::String encode (const float* values, size_t count)
    {
        return juce::MemoryBlock (values, count * sizeof (float)).toBase64Encoding();
    }

    std::vector<float> decodeFloats (const juce::String& text)
    {
        juce::MemoryBlock block;
        block.fromBase64Encoding (text);
        std::vector<float> values (block.getSize() / sizeof (float));
        std::memcpy (values.data(), block.getData(), values.size() * sizeof (float));
        return values;
    }

    std::unique_ptr<juce::AudioPluginInstance> loadInstance()
    {
        juce::String error;
        auto plugin = hostkit::loadPlugin (hostkit::defaultBundlePath(), sampleRate, blockSize, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    std::vector<float> valuesOf (juce::AudioPluginInstance& plugin)
    {
        std::vector<float> values;
        for (int i = 0; i < numPluginParameters; ++i)
            values.push_back (plugin.getParameters()[i]->getValue());
        return values;
    }

    /** A triangle swelling from quiet to hot, with noise: made without any
        C-runtime call, so that both platforms feed their modules the same bits. */
    juce::AudioBuffer<float> testSignal()
    {
        juce::AudioBuffer<float> buffer (2, renderLength);
        juce::Random random (2024);

        for (int n = 0; n < renderLength; ++n)
        {
            const float phase = (float) (n % 200) / 200.0f;
            const float triangle = 4.0f * std::abs (phase - 0.5f) - 1.0f;
            const float swell = 0.1f + 1.4f * (float) n / (float) renderLength;

            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, n, swell * triangle * (ch == 0 ? 1.0f : 0.8f) + 0.2f * (random.nextFloat() * 2.0f - 1.0f));
        }

        return buffer;
    }

    /** Settings that take every stage of the chain through its range, as
        normalised values in parameter order; an empty list keeps the defaults. */
    struct Setting
    {
        const char* name;
        std::vector<float> values;
    };

    const std::vector<Setting>& settings()
    {
        static const std::vector<Setting> table {
            { "defaults", {} },
            { "all at their lowest", std::vector<float> (numPluginParameters, 0.0f) },
            { "all at their highest", std::vector<float> (numPluginParameters, 1.0f) },
            { "hot, every stage on", { 0.95f, 0.85f, 0.45f, 0.9f, 0.9f, 0.8f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f } },
            { "distortion only, half wet", { 0.6f, 0.4f, 0.8f, 0.2f, 0.4f, 0.75f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f } },
            { "filter and compressor only", { 0.3f, 0.2f, 0.3f, 0.7f, 0.6f, 0.8f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f } },
        };
        return table;
    }

    /** What a fresh instance makes of the test signal at one setting. */
    struct Render
    {
        std::vector<float> values;
        juce::StringArray texts; // as the host shows each value: the ends of the ranges at the extreme settings
        std::vector<float> samples; // left channel, then right
    };

    Render render (const Setting& setting)
    {
        Render result;
        auto plugin = loadInstance();
        if (plugin == nullptr)
            return result;

        for (size_t i = 0; i < setting.values.size(); ++i)
            plugin->getParameters()[(int) i]->setValueNotifyingHost (setting.values[i]);

        result.values = valuesOf (*plugin);
        for (int i = 0; i < numPluginParameters; ++i)
            result.texts.add (plugin->getParameters()[i]->getCurrentValueAsText());

        auto buffer = testSignal();
        hostkit::processInBlocks (*plugin, buffer, blockSize);
        EXPECT_GT (buffer.getMagnitude (0, renderLength), 0.0f) << setting.name;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            result.samples.insert (result.samples.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + renderLength);

        return result;
    }

    std::unique_ptr<juce::XmlElement> readOtherPlatform()
    {
        const auto file = exchangeFile (otherPlatform);
        auto xml = juce::parseXML (file);
        EXPECT_NE (xml, nullptr) << "nothing readable from the " << otherPlatform << " module in " << file.getFullPathName();
        return xml;
    }
}

TEST (Exchange, writesThisPlatform)
{
    juce::XmlElement root ("MorvaneExchange");
    root.setAttribute ("platform", thisPlatform);

    for (const auto& setting : settings())
    {
        const auto r = render (setting);
        auto* element = root.createNewChildElement ("Render");
        element->setAttribute ("setting", setting.name);
        element->setAttribute ("values", encode (r.values.data(), r.values.size()));
        element->setAttribute ("texts", r.texts.joinIntoString ("|"));
        element->setAttribute ("samples", encode (r.samples.data(), r.samples.size()));
    }

    auto plugin = loadInstance();
    ASSERT_NE (plugin, nullptr);
    hostedstate::moveAwayFromDefaults (*plugin);
    const auto chunk = hostedstate::hostChunkOf (*plugin);
    ASSERT_TRUE (hostedstate::ownTextOf (chunk).contains (savedPresetIndex)) << hostedstate::ownTextOf (chunk);
    const auto values = valuesOf (*plugin);

    auto* state = root.createNewChildElement ("State");
    state->setAttribute ("chunk", chunk.toBase64Encoding());
    state->setAttribute ("values", encode (values.data(), values.size()));

    const auto file = exchangeFile (thisPlatform);
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (root.writeTo (file)) << file.getFullPathName();
}

TEST (Exchange, rendersMatchTheOtherPlatform)
{
    const auto other = readOtherPlatform();
    ASSERT_NE (other, nullptr);
    ASSERT_EQ (other->getNumChildElements() - 1, (int) settings().size());

    float largest = 0.0f;
    juce::String largestWhere;

    for (int index = 0; index < (int) settings().size(); ++index)
    {
        const auto& setting = settings()[(size_t) index];
        SCOPED_TRACE (setting.name);
        const auto* theirs = other->getChildElement (index);
        ASSERT_EQ (theirs->getStringAttribute ("setting"), setting.name);
        const auto mine = render (setting);

        const auto theirValues = decodeFloats (theirs->getStringAttribute ("values"));
        ASSERT_EQ (theirValues.size(), mine.values.size());
        for (size_t i = 0; i < theirValues.size(); ++i)
            EXPECT_NEAR (theirValues[i], mine.values[i], valueTolerance) << "parameter " << i;
        EXPECT_EQ (theirs->getStringAttribute ("texts"), mine.texts.joinIntoString ("|"));

        const auto theirSamples = decodeFloats (theirs->getStringAttribute ("samples"));
        ASSERT_EQ (theirSamples.size(), mine.samples.size());
        float difference = 0.0f;
        for (size_t n = 0; n < theirSamples.size(); ++n)
            difference = juce::jmax (difference, std::abs (theirSamples[n] - mine.samples[n]));

        EXPECT_LE (difference, outputTolerance);
        if (difference >= largest)
        {
            largest = difference;
            largestWhere = setting.name;
        }
    }

    const auto report = "largest difference between the " + thisPlatform + " and the " + otherPlatform
                      + " module's output: " + juce::String (largest, 9) + " at " + largestWhere
                      + ", tolerance " + juce::String (outputTolerance) + "\n";
    std::cout << report;
    exchangeFile (thisPlatform + "-vs-" + otherPlatform).withFileExtension ("txt").replaceWithText (report);
}

TEST (Exchange, restoresTheOtherPlatformsState)
{
    const auto other = readOtherPlatform();
    ASSERT_NE (other, nullptr);
    const auto* state = other->getChildByName ("State");
    ASSERT_NE (state, nullptr);

    juce::MemoryBlock chunk;
    ASSERT_TRUE (chunk.fromBase64Encoding (state->getStringAttribute ("chunk")));
    const auto saved = decodeFloats (state->getStringAttribute ("values"));
    ASSERT_EQ (saved.size(), (size_t) numPluginParameters);

    auto plugin = loadInstance();
    ASSERT_NE (plugin, nullptr);
    const auto defaults = valuesOf (*plugin);
    hostedstate::restore (*plugin, chunk);
    const auto restored = valuesOf (*plugin);

    for (size_t i = 0; i < restored.size(); ++i)
    {
        EXPECT_NEAR (restored[i], saved[i], valueTolerance) << "parameter " << i;
        EXPECT_NE (restored[i], defaults[i]) << "parameter " << i;
    }

    const auto ownText = hostedstate::ownTextOf (hostedstate::hostChunkOf (*plugin));
    EXPECT_TRUE (ownText.contains (savedPresetIndex)) << ownText;
}
