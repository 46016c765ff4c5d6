/*
 * Loads a VST3 plug-in from a bundle path and drives it offline. describePlugin checks that the
 * path exists and takes the first effect JUCE's VST3 format finds in it; loadPlugin builds on that
 * result to create and prepare an instance. processInBlocks then pushes a buffer through the
 * plug-in in place, measure reads its peak and RMS, and writeWav stores it as a 24-bit WAV file.
 * Failures come back as an error string or a juce::Result, and no function keeps state between
 * calls.
 */
#include "HostKit.h"

namespace hostkit
{
    juce::String defaultBundlePath()
    {
        return MORVANE_VST3_BUNDLE;
    }

    juce::PluginDescription describePlugin (const juce::String& bundlePath, juce::String& error)
    {
        // A relative path is resolved against the working directory for this check; an absolute
        // one is used as it stands.
        if (! juce::File::getCurrentWorkingDirectory().getChildFile (bundlePath).exists())
        {
            error = bundlePath + " does not exist";
            return {};
        }

        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundlePath);

        if (types.isEmpty())
        {
            error = "no VST3 effect found in " + bundlePath;
            return {};
        }

        // A bundle that holds several effects yields only the first.
        return *types.getFirst();
    }

    std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& bundlePath, double sampleRate,
                                                           int blockSize, juce::String& error)
    {
        const auto description = describePlugin (bundlePath, error);

        // The test reads the error string, so the caller must pass it in empty or a load is
        // refused at once.
        if (error.isNotEmpty())
            return nullptr;

        juce::VST3PluginFormat format;
        auto instance = format.createInstanceFromDescription (description, sampleRate, blockSize, error);

        if (instance != nullptr)
        {
            // The rate and block size are set before prepareToPlay so the instance reports the
            // same values it is prepared with.
            instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
            instance->prepareToPlay (sampleRate, blockSize);
        }

        return instance;
    }

    void processInBlocks (juce::AudioProcessor& plugin, juce::AudioBuffer<float>& buffer, int blockSize)
    {
        juce::MidiBuffer midi;

        // The last block may be short: 96000 samples in blocks of 512 give 187 full blocks and one
        // of 256.
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            const int length = juce::jmin (blockSize, buffer.getNumSamples() - start);
            // The block points into the buffer's own channel memory at the offset start, so the
            // plug-in writes its output straight into the buffer.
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
            // The peak is the largest magnitude over all channels, not per channel.
            levels.peak = juce::jmax (levels.peak, buffer.getMagnitude (ch, 0, buffer.getNumSamples()));

            for (int n = 0; n < buffer.getNumSamples(); ++n)
                sumOfSquares += (double) buffer.getSample (ch, n) * buffer.getSample (ch, n);
        }

        const auto count = (double) buffer.getNumChannels() * buffer.getNumSamples();
        // An empty buffer has count 0 and gets RMS 0 instead of a division by zero; a full-scale
        // sine gives about 0.707.
        levels.rms = count > 0 ? (float) std::sqrt (sumOfSquares / count) : 0.0f;
        return levels;
    }

    juce::Result writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
    {
        auto stream = std::make_unique<juce::FileOutputStream> (file);

        if (stream->failedToOpen())
            return stream->getStatus();

        // Written over from the start: a FileOutputStream appends by default.
        stream->setPosition (0);
        // Without the truncate, a shorter WAV would leave the old file's tail bytes after it.
        stream->truncate();

        // The reference is taken first because the unique_ptr gives up the stream below, and the
        // stream is still read after the writer has finished.
        auto& fileStream = *stream;
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), 24, {}, 0));

        if (writer == nullptr)
            return juce::Result::fail ("no 24-bit WAV writer for " + juce::String (buffer.getNumChannels())
                                       + " channels at " + juce::String (sampleRate) + " Hz");

        // Until a writer exists the unique_ptr keeps the stream, so an early return above deletes
        // it.
        stream.release(); // the writer owns the stream now

        if (! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()) || ! writer->flush())
            return juce::Result::fail ("writing the samples failed");

        // A full disk shows only here, when the buffered bytes reach the file.
        fileStream.flush();
        // The writer, and the stream it owns, are destroyed only after this status has been read.
        return fileStream.getStatus();
    }
}
