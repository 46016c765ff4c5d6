#include "HostKit.h"

namespace hostkit
{
    juce::String defaultBundlePath()
    {
        return MORVANE_VST3_BUNDLE;
    }

    juce::PluginDescription describePlugin (const juce::String& bundlePath, juce::String& error)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundlePath);

        if (types.isEmpty())
        {
            error = "no VST3 effect found in " + bundlePath;
            return {};
        }

        return *types.getFirst();
    }

    std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& bundlePath, double sampleRate,
                                                           int blockSize, juce::String& error)
    {
        const auto description = describePlugin (bundlePath, error);

        if (error.isNotEmpty())
            return nullptr;

        juce::VST3PluginFormat format;
        auto instance = format.createInstanceFromDescription (description, sampleRate, blockSize, error);

        if (instance != nullptr)
        {
            instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
            instance->prepareToPlay (sampleRate, blockSize);
        }

        return instance;
    }

    void processInBlocks (juce::AudioProcessor& plugin, juce::AudioBuffer<float>& buffer, int blockSize)
    {
        juce::MidiBuffer midi;

        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            const int length = juce::jmin (blockSize, buffer.getNumSamples() - start);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
            plugin.processBlock (block, midi);
        }
    }

    Levels measure (const juce::AudioBuffer<float>& buffer)
    {
        Levels levels;
        double sumOfSquares = 0.0;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            levels.peak = juce::jmax (levels.peak, buffer.getMagnitude (ch, 0, buffer.getNumSamples()));

            for (int n = 0; n < buffer.getNumSamples(); ++n)
                sumOfSquares += (double) buffer.getSample (ch, n) * buffer.getSample (ch, n);
        }

        const auto count = (double) buffer.getNumChannels() * buffer.getNumSamples();
        levels.rms = count > 0 ? (float) std::sqrt (sumOfSquares / count) : 0.0f;
        return levels;
    }

    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
    {
        file.deleteFile();
        auto stream = file.createOutputStream();

        if (stream == nullptr)
            return false;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), 24, {}, 0));

        if (writer == nullptr)
            return false;

        stream.release(); // the writer owns the stream now
        return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }
}
