#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** What a small VST3 host needs to load and drive the built Morvane bundle. */
namespace hostkit
{
    /** The bundle this build produced. */
    juce::String defaultBundlePath();

    /** Loads the first effect in the bundle, prepared for the given rate and
        block size. Returns null and sets the error when anything fails. */
    std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& bundlePath, double sampleRate,
                                                           int blockSize, juce::String& error);

    /** The description the host read from the bundle's factory. */
    juce::PluginDescription describePlugin (const juce::String& bundlePath, juce::String& error);

    /** Runs the buffer through the plug-in in place, block by block. */
    void processInBlocks (juce::AudioProcessor& plugin, juce::AudioBuffer<float>& buffer, int blockSize);

    struct Levels
    {
        float peak = 0.0f;
        float rms = 0.0f;
    };

    Levels measure (const juce::AudioBuffer<float>& buffer);

    /** Writes the buffer as a 24-bit WAV file, over whatever the file held. */
    juce::Result writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate);
}
