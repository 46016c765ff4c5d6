// A small command-line VST3 host: loads the built Morvane bundle the way a DAW
// does, prints what the host sees and runs a generated test signal through it.
// `morvane-host --help` lists the options, their defaults and ranges.

#include "CommandLine.h"
#include "HostKit.h"

#include <iostream>

namespace
{
    // Filled in by the settings in main, which keep references to these fields; the starting
    // values are the defaults --help shows.
    struct Options
    {
        // The default bundle path is fixed when the tool is built.
        juce::File bundle { MORVANE_HOST_DEFAULT_BUNDLE };
        double sampleRate = 48000.0;
        int blockSize = 512;
    };

    // The plug-in's own floor and the highest rate hosts offer; blocks up to
    // the largest a host commonly asks for.
    constexpr double minimumSampleRate = 8000.0;
    constexpr double maximumSampleRate = 384000.0;
    constexpr int maximumBlockSize = 8192;

    // Two seconds of a bass-heavy chord that swells from quiet to hot, so the
    // output shows the tube, the waveshaper and the compressor at work. The
    // last 50 ms fade out along a half cosine, so the file does not end on a
    // click.
    juce::AudioBuffer<float> makeTestSignal (double sampleRate)
    {
        // At 48000 Hz the signal is 96000 samples long and the fade below covers 2400 of them.
        const int length = (int) (sampleRate * 2.0);
        const int fadeLength = (int) (sampleRate * 0.05);
        juce::AudioBuffer<float> signal (2, length);

        for (int n = 0; n < length; ++n)
        {
            const double t = n / sampleRate;
            // The step runs from 1 on the fade's first sample to fadeLength on the last, where the
            // cosine reaches pi and the fade is exactly 0.
            const int fadeStep = n - (length - fadeLength) + 1;
            const double fade = fadeStep > 0 ? 0.5 * (1.0 + std::cos (juce::MathConstants<double>::pi * fadeStep / fadeLength))
                                             : 1.0;
            // The level rises linearly from 0.1 at the start towards 0.9 at the end, before the
            // fade is applied.
            const double swell = fade * (0.1 + 0.8 * (double) n / length);
            const double chord = std::sin (juce::MathConstants<double>::twoPi * 110.0 * t)
                               + 0.5 * std::sin (juce::MathConstants<double>::twoPi * 164.8 * t)
                               + 0.25 * std::sin (juce::MathConstants<double>::twoPi * 220.0 * t);
            // Dividing by 1.75, the sum of the three amplitudes, keeps the chord within ±1, so the
            // left channel never exceeds the swell; the right channel is 0.9 times the left.
            signal.setSample (0, n, (float) (swell * chord / 1.75));
            signal.setSample (1, n, (float) (swell * chord / 1.75 * 0.9));
        }

        return signal;
    }

    // A plug-in without that bus is shown as "none" rather than failing.
    juce::String describeBus (const juce::AudioProcessor::Bus* bus)
    {
        if (bus == nullptr)
            return "none";

        return "\"" + bus->getName() + "\" " + bus->getCurrentLayout().getDescription() + " ("
             + juce::String (bus->getNumberOfChannels()) + " ch)";
    }

    void printLevels (const char* what, hostkit::Levels levels)
    {
        // A silent buffer prints JUCE's default floor of -100 dBFS, because gainToDecibels does
        // not return minus infinity.
        std::cout << what << " peak " << juce::String (levels.peak, 4) << " ("
                  << juce::String (juce::Decibels::gainToDecibels (levels.peak), 2) << " dBFS), RMS "
                  << juce::String (levels.rms, 4) << " (" << juce::String (juce::Decibels::gainToDecibels (levels.rms), 2)
                  << " dBFS)\n";
    }

    void printDescription (const juce::File& bundle, const juce::PluginDescription& description,
                           juce::AudioPluginInstance& plugin)
    {
        std::cout << "Bundle:    " << bundle.getFullPathName() << "\n"
                  << "Name:      " << description.name << "\n"
                  << "Vendor:    " << description.manufacturerName << "\n"
                  << "Version:   " << description.version << "\n"
                  << "Category:  " << description.category << "\n"
                  << "Format:    " << description.pluginFormatName << "\n"
                  << "Input:     " << describeBus (plugin.getBus (true, 0)) << "\n"
                  << "Output:    " << describeBus (plugin.getBus (false, 0)) << "\n"
                  << "Latency:   " << plugin.getLatencySamples() << " samples\n"
                  << "Tail:      " << plugin.getTailLengthSeconds() << " s\n";
    }

    // The default and the current value both as the plug-in writes them, in
    // the parameter's own unit.
    void printParameters (juce::AudioPluginInstance& plugin)
    {
        std::cout << "Parameters (" << plugin.getParameters().size() << "):\n";

        for (auto* parameter : plugin.getParameters())
        {
            // trimEnd removes the trailing space when the parameter has no label.
            const auto inUnit = [parameter] (float normalisedValue)
            {
                return (parameter->getText (normalisedValue, 64).trim() + " " + parameter->getLabel()).trimEnd();
            };

            std::cout << "  " << juce::String (parameter->getParameterIndex()).paddedLeft (' ', 2) << "  "
                      << parameter->getName (64).paddedRight (' ', 16)
                      << " default " << inUnit (parameter->getDefaultValue()).paddedRight (' ', 12)
                      << " value " << inUnit (parameter->getValue()) << "\n";
        }
    }

    juce::Result renderDemo (const Options& options, commandline::OutputFile& output)
    {
        // The initialiser stays alive for the whole function, so the plug-in is created, run and
        // released while JUCE is set up, and everything ends when the function returns.
        juce::ScopedJuceInitialiser_GUI juce;
        const auto bundle = options.bundle.getFullPathName();

        juce::String error;
        const auto description = hostkit::describePlugin (bundle, error);
        // loadPlugin is only tried when the description was read; it reads the description again
        // itself, and a failure in either step leaves plugin null with the reason in error.
        auto plugin = error.isEmpty() ? hostkit::loadPlugin (bundle, options.sampleRate, options.blockSize, error)
                                      : nullptr;

        if (plugin == nullptr)
            return juce::Result::fail ("could not load " + bundle + ": " + error);

        printDescription (options.bundle, description, *plugin);
        printParameters (*plugin);

        auto signal = makeTestSignal (options.sampleRate);
        const auto input = hostkit::measure (signal);

        // Processing happens in place, so from here on signal holds the plug-in's output, which is
        // what gets measured and written.
        hostkit::processInBlocks (*plugin, signal, options.blockSize);
        const auto processed = hostkit::measure (signal);

        // Resources are released once processing is done and before the file is written.
        plugin->releaseResources();

        std::cout << "\nProcessed " << signal.getNumSamples() << " samples of a test chord at "
                  << options.sampleRate << " Hz in blocks of " << options.blockSize << ":\n";
        printLevels ("  in: ", input);
        printLevels ("  out:", processed);

        // The WAV goes into the output's temporary file, and the target is replaced only if
        // writeWav succeeds.
        const auto written = output.replaceTarget ([&] (const juce::File& file)
                                                   { return hostkit::writeWav (file, signal, options.sampleRate); });

        if (written.wasOk())
            std::cout << "Wrote " << output.getTarget().getFullPathName() << "\n";

        return written;
    }
}

// options and output must outlive tool, because its settings write into them and its work reads
// them.
int main (int argc, char* argv[])
{
    Options options;
    commandline::OutputFile output ("--out", "morvane-demo.wav");

    // The table drives both --help and the checks; every value is taken and the output reserved
    // before renderDemo runs.
    const commandline::Tool tool {
        "morvane-host",
        "Loads the Morvane VST3 bundle as a host does, prints what the host sees, and renders\n"
        "a two-second test chord through it into a 24-bit stereo WAV file.",
        {
            commandline::existingPathSetting ("--bundle", "PATH", "the VST3 bundle to load", options.bundle,
                                              "build it first (bash scripts/build.sh) or name one with --bundle PATH"),
            output.setting ("FILE", "the WAV file to write; replaced only once complete"),
            commandline::numberSetting ("--rate", "HZ", "the sample rate in Hz",
                                        minimumSampleRate, maximumSampleRate, options.sampleRate),
            commandline::wholeNumberSetting ("--block", "N", "samples per processing block",
                                             1, maximumBlockSize, options.blockSize),
        },
        output,
        [&] { return renderDemo (options, output); }
    };

    // The exit code is 0 on success or --help, 2 for a refused command line and 1 when renderDemo
    // fails.
    return commandline::run (tool, argc, argv);
}
