#include "BufferAssertions.h"
#include "HostKit.h"
#include "processor/ReferenceChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <limits>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    std::unique_ptr<juce::AudioPluginInstance> loadInstance()
    {
        juce::String error;
        auto plugin = hostkit::loadPlugin (hostkit::defaultBundlePath(), sampleRate, blockSize, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    /** A deterministic mix of a tone and noise, different on each channel. */
    juce::AudioBuffer<float> testSignal (int channels, int samples)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        juce::Random random (11);

        for (int ch = 0; ch < channels; ++ch)
            for (int n = 0; n < samples; ++n)
            {
                const double tone = std::sin (0.02 * (ch + 1) * n);
                const double noise = random.nextDouble() * 2.0 - 1.0;
                buffer.setSample (ch, n, (float) (0.7 * tone + 0.5 * noise));
            }

        return buffer;
    }

    /** The values a fresh instance's parameter state holds: the framework
        keeps each default snapped to the interval, taken to its normalised
        form and mapped back without a final snap, so the cutoff's 9500 Hz
        reads as 9500.001 and "mech" 0.22 as 0.001 * 220 until first set. */
    PlainParameterValues freshInstanceValues()
    {
        PlainParameterValues values {};
        for (size_t i = 0; i < values.size(); ++i)
        {
            const auto& row = parameterTable[i];
            const auto range = rangeOf (row);
            values[i] = range.convertFrom0to1 (range.convertTo0to1 (range.snapToLegalValue (row.defaultValue)));
        }
        return values;
    }

    /** What the plug-in's own chain gives for these blocks at the defaults. */
    juce::AudioBuffer<float> referenceOutput (const juce::AudioBuffer<float>& input)
    {
        ReferenceChain reference;
        reference.prepareToPlay (sampleRate);
        auto output = input;

        for (int start = 0; start < output.getNumSamples(); start += blockSize)
        {
            const int length = juce::jmin (blockSize, output.getNumSamples() - start);
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, length);
            juce::ScopedNoDenormals noDenormals; // as the plug-in runs its blocks
            reference.processBlock (block, freshInstanceValues());
        }

        return output;
    }

    juce::AudioProcessor::BusesLayout mainBuses (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return layout;
    }
}

TEST (HostedPlugin, factoryDescribesAQuillmereEffect)
{
    juce::String error;
    const auto description = hostkit::describePlugin (hostkit::defaultBundlePath(), error);
    ASSERT_TRUE (error.isEmpty()) << error;

    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_EQ (description.name, "Morvane");
    EXPECT_EQ (description.manufacturerName, "Quillmere");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_TRUE (description.category.contains ("Fx")) << description.category;
    EXPECT_FALSE (description.isInstrument);
}

TEST (HostedPlugin, hostSeesElevenParametersThenBypass)
{
    struct Expected { const char* id; const char* name; const char* units; float defaultValue; };
    const Expected expected[] = {
        { "tube", "Tube", "", 0.28f },          { "mech", "Mech", "", 0.22f },
        { "cutoff", "Cutoff", " Hz", 0.7979f }, { "res", "Res", "", 0.2f },
        { "amount", "Amount", "", 0.42f },      { "volume", "Volume", " dB", 0.8f },
        { "mix", "Mix", "", 0.72f },            { "dist", "Distortion On", "", 1.0f },
        { "filter", "Filter On", "", 1.0f },    { "compressor", "Compressor On", "", 1.0f },
        { "phat", "Morvane Mode", "", 0.0f },
    };

    auto plugin = loadInstance();
    ASSERT_NE (plugin, nullptr);
    const auto& parameters = plugin->getParameters();
    ASSERT_EQ (parameters.size(), 12);

    for (int i = 0; i < 11; ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (e.id);
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getName (100), e.name);
        EXPECT_EQ (parameter->getLabel(), e.units);
        EXPECT_NEAR (parameter->getDefaultValue(), e.defaultValue, 5.0e-5f);
        EXPECT_NEAR (parameter->getValue(), e.defaultValue, 5.0e-5f);
        EXPECT_TRUE (parameter->isAutomatable());

        // Saved projects and automation address a parameter by a 31-bit hash
        // of its identifier, so the identifier must never drift.
        const auto hash = (juce::uint32) juce::String (e.id).hashCode() & 0x7fffffffu;
        EXPECT_EQ (parameter->getParameterID(), juce::String (hash));
    }

    EXPECT_EQ (parameters[11]->getName (100), "Bypass");
    EXPECT_EQ (plugin->getBypassParameter(), parameters[11]);
    EXPECT_EQ (parameters[11]->getValue(), 0.0f);
}

TEST (HostedPlugin, fixedAnswersToTheHost)
{
    auto plugin = loadInstance();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_DOUBLE_EQ (plugin->getTailLengthSeconds(), 2.0);
    EXPECT_FALSE (plugin->supportsDoublePrecisionProcessing());
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}

TEST (HostedPlugin, acceptsMonoAndStereoOnly)
{
    using Set = juce::AudioChannelSet;
    struct Case { const char* name; juce::AudioProcessor::BusesLayout layout; bool supported; };
    const Case cases[] = {
        { "stereo", mainBuses (Set::stereo(), Set::stereo()), true },
        { "mono", mainBuses (Set::mono(), Set::mono()), true },
        { "mono in, stereo out", mainBuses (Set::mono(), Set::stereo()), false },
        { "stereo in, mono out", mainBuses (Set::stereo(), Set::mono()), false },
        { "5.1", mainBuses (Set::create5point1(), Set::create5point1()), false },
    };

    auto plugin = loadInstance();
    ASSERT_NE (plugin, nullptr);
    plugin->releaseResources(); // a host renegotiates buses only while inactive

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (c.layout), c.supported);
    }

    // A mono layout is not only accepted but processed.
    ASSERT_TRUE (plugin->setBusesLayout (mainBuses (Set::mono(), Set::mono())));
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 1);
    plugin->prepareToPlay (sampleRate, blockSize);

    const auto input = testSignal (1, 2048);
    auto output = input;
    hostkit::processInBlocks (*plugin, output, blockSize);
    EXPECT_TRUE (identical (output, referenceOutput (input)));
}

TEST (HostedPlugin, matchesTheReferenceChainToTheBit)
{
    auto plugin = loadInstance();
    ASSERT_NE (plugin, nullptr);

    const auto input = testSignal (2, 4096);
    auto output = input;
    hostkit::processInBlocks (*plugin, output, blockSize);

    EXPECT_TRUE (identical (output, referenceOutput (input)));
    EXPECT_FALSE (identical (output, input));
}

// A host may send NaN or an infinity as a parameter's normalised value (its
// own bug, or "nan" typed into its parameter field). The instance reads it as
// the default (a knob clamps an infinity to its range's end by itself), stays
// audible, and is back on the formulas the moment a finite value follows:
// one instance and the reference run through every case in turn, to the bit.
TEST (HostedPlugin, nonFiniteParameterChangesReadAsTheDefaultAndNeverSilenceTheInstance)
{
    const float nonFiniteValues[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity() };
    const auto defaults = defaultValuesOnceSet();

    // The plain value the plug-in's parameter state holds for a normalised one.
    auto heldFor = [&defaults] (size_t index, float normalised)
    {
        const auto& row = parameterTable[index];
        if (std::isnan (normalised) || (row.isSwitch && ! std::isfinite (normalised)))
            return defaults[index];

        const auto range = rangeOf (row);
        return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
    };

    auto plugin = loadInstance();
    ASSERT_NE (plugin, nullptr);

    ReferenceChain reference;
    reference.prepareToPlay (sampleRate);
    auto values = freshInstanceValues();
    const auto input = testSignal (2, blockSize);

    // Two blocks for each value: the change lands at the start of the first.
    auto runAndCompare = [&] (const std::string& what)
    {
        for (int block = 0; block < 2; ++block)
        {
            auto output = input, expected = input;
            hostkit::processInBlocks (*plugin, output, blockSize);
            {
                juce::ScopedNoDenormals noDenormals;
                reference.processBlock (expected, values);
            }

            ASSERT_TRUE (identical (output, expected)) << what;
            ASSERT_GT (output.getRMSLevel (0, 0, blockSize), 1.0e-3f) << what;
        }
    };

    runAndCompare ("the defaults");
    if (HasFatalFailure())
        return;

    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        auto* parameter = plugin->getParameters()[(int) i];

        for (const float nonFinite : nonFiniteValues)
        {
            const auto what = std::string (parameterTable[i].id) + " = " + std::to_string (nonFinite);

            parameter->setValue (nonFinite);
            values[i] = heldFor (i, nonFinite);
            runAndCompare (what);
            if (HasFatalFailure())
                return;

            const float finite = parameterTable[i].isSwitch ? 1.0f - parameterTable[i].defaultValue : 0.3f;
            parameter->setValue (finite);
            values[i] = heldFor (i, finite);
            runAndCompare (what + ", then " + std::to_string (finite));
            if (HasFatalFailure())
                return;
        }
    }
}
