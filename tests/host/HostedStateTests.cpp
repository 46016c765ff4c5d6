/*
 * Loads the built plug-in through the host kit and checks the state a host saves for it. A chunk
 * from an instance moved off its defaults must restore every parameter and the preset index into a
 * second instance. Each corrupted chunk must be refused, leaving the instance's values, preset
 * index and output as they were. Each corrupted case loads its own instance, so one case's restore
 * cannot carry into the next.
 */
#include "BufferAssertions.h"
#include "HostKit.h"
#include "host/HostedState.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
    using namespace hostedstate;

    // Opens the plug-in at 48 kHz with 512-sample blocks and reports a failed load with the host
    // kit's error text; callers still assert on the pointer.
    std::unique_ptr<juce::AudioPluginInstance> loadInstance()
    {
        juce::String error;
        auto plugin = hostkit::loadPlugin (hostkit::defaultBundlePath(), 48000.0, 512, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    // Normalised values of the first eleven parameters only, leaving out the framework's Bypass
    // that follows them.
    std::array<float, numPluginParameters> valuesOf (juce::AudioPluginInstance& plugin)
    {
        std::array<float, numPluginParameters> values {};
        for (int i = 0; i < numPluginParameters; ++i)
            values[(size_t) i] = plugin.getParameters()[i]->getValue();
        return values;
    }
}

TEST (HostedState, HostsSavedStateRestoresIntoASecondInstance)
{
    auto source = loadInstance();
    auto target = loadInstance();
    ASSERT_TRUE (source != nullptr && target != nullptr);

    moveAwayFromDefaults (*source);
    const auto chunk = hostChunkOf (*source);
    // The preset index is checked in the saved text first, so the check on the restored instance
    // at the end tests a value that really travelled in the chunk.
    ASSERT_TRUE (ownTextOf (chunk).contains ("presetIndex=\"7\"")) << ownTextOf (chunk);

    const auto defaults = valuesOf (*target);
    restore (*target, chunk);
    const auto restored = valuesOf (*target);
    const auto expected = valuesOf (*source);

    for (size_t i = 0; i < restored.size(); ++i)
    {
        EXPECT_NEAR (restored[i], expected[i], 1.0e-5f) << "parameter " << i;
        // Every target set by moveAwayFromDefaults differs from the default, so a restore that
        // left a parameter alone fails here.
        EXPECT_NE (restored[i], defaults[i]) << "parameter " << i;
    }

    EXPECT_TRUE (ownTextOf (hostChunkOf (*target)).contains ("presetIndex=\"7\""));
}

TEST (HostedState, CorruptedStateLeavesTheInstanceAsItWas)
{
    auto donor = loadInstance();
    ASSERT_NE (donor, nullptr);
    const auto good = hostChunkOf (*donor); // every parameter at its default, index 0

    struct Case { const char* what; juce::MemoryBlock chunk; };
    // The cases break different layers: the magic, length and text of the plug-in's own chunk,
    // whose framing sizes editOwnChunk keeps in step with the edit, and the host's XML itself when
    // the whole chunk is cut in half.
    const Case cases[] = {
        { "bit flipped in the magic", editOwnChunk (good, [] (juce::MemoryBlock& own) { own[0] ^= 0x01; }) },
        { "length 0", editOwnChunk (good, [] (juce::MemoryBlock& own) { putLength (own, 0); }) },
        { "top bit flipped in the length", editOwnChunk (good, [] (juce::MemoryBlock& own) { own[7] ^= (char) 0x80; }) },
        { "own chunk truncated mid-text",
          editOwnChunk (good, [] (juce::MemoryBlock& own) { own.setSize (own.getSize() / 2); }) },
        { "another root name", editOwnText (good, "PARAMETERS", "PARAMETRES") },
        { "host's chunk truncated", juce::MemoryBlock (good.getData(), good.getSize() / 2) },
    };

    for (const auto& c : cases)
    {
        auto plugin = loadInstance();
        ASSERT_NE (plugin, nullptr);
        // The good chunk holds every default and preset index 0, so starting away from both makes
        // any accepted chunk show as a change.
        moveAwayFromDefaults (*plugin);
        const auto before = valuesOf (*plugin);

        restore (*plugin, c.chunk);

        // The host's cache and the plug-in's snapped values may differ in the
        // last bits; an accepted chunk would bring back every default instead.
        const auto after = valuesOf (*plugin);
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_NEAR (after[i], before[i], 1.0e-5f) << c.what << ", parameter " << i;
        EXPECT_TRUE (ownTextOf (hostChunkOf (*plugin)).contains ("presetIndex=\"7\"")) << c.what;

        // Processing audio after the refused restore shows the instance is still usable, not just
        // unchanged in its parameters.
        juce::AudioBuffer<float> buffer (2, 4096);
        processSine (*plugin, buffer);
        EXPECT_TRUE (allFinite (buffer)) << c.what;
        EXPECT_GT (buffer.getMagnitude (0, buffer.getNumSamples()), 0.0f) << c.what;
    }
}
