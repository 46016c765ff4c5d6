// A small command-line VST3 host: loads the built Morvane bundle the way a DAW
// does, prints what the host sees and runs a generated test signal through it.
//
//   morvane-host [--bundle PATH] [--out FILE.wav] [--rate HZ] [--block N]

#include "HostKit.h"

#include <iostream>

namespace
{
    struct Options
    {
        juce::String bundle = hostkit::defaultBundlePath();
        juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile ("morvane-demo.wav");
        double sampleRate = 48000.0;
        int blockSize = 512;
    };

    Options parseOptions (const juce::StringArray& args)
    {
        Options options;

        for (int i = 0; i + 1 < args.size(); i += 2)
        {
            if (args[i] == "--bundle")      options.bundle = args[i + 1];
            else if (args[i] == "--out")    options.output = juce::File::getCurrentWorkingDirectory().getChildFile (args[i + 1]);
            else if (args[i] == "--rate")   options.sampleRate = juce::jmax (1000.0, args[i + 1].getDoubleValue());
            else if (args[i] == "--block")  options.blockSize = juce::jmax (1, args[i + 1].getIntValue());
        }

        return options;
    }

    // Two seconds of a bass-heavy chord that swells from quiet to hot, so the
    // output shows the tube, the waveshaper and the compressor at work.
    juce::AudioBuffer<float> makeTestSignal (double sampleRate)
    {
        const int length = (int) (sampleRate * 2.0);
        juce::AudioBuffer<float> signal (2, length);

        for (int n = 0; n < length; ++n)
        {
            const double t = n / sampleRate;
            const double swell = 0.1 + 0.8 * (double) n / length;
            const double chord = std::sin (juce::MathConstants<double>::twoPi * 110.0 * t)
                               + 0.5 * std::sin (juce::MathConstants<double>::twoPi * 164.8 * t)
                               + 0.25 * std::sin (juce::MathConstants<double>::twoPi * 220.0 * t);
            signal.setSample (0, n, (float) (swell * chord / 1.75));
            signal.setSample (1, n, (float) (swell * chord / 1.75 * 0.9));
        }

        return signal;
    }

    juce::String describeBus (const juce::AudioProcessor::Bus* bus)
    {
        if (bus == nullptr)
            return "none";

        return "\"" + bus->getName() + "\" " + bus->getCurrentLayout().getDescription() + " ("
             + juce::String (bus->getNumberOfChannels()) + " ch)";
    }

    void printLevels (const char* what, hostkit::Levels levels)
    {
        std::cout << what << " peak " << juce::String (levels.peak, 4) << " ("
                  << juce::String (juce::Decibels::gainToDecibels (levels.peak), 2) << " dBFS), RMS "
                  << juce::String (levels.rms, 4) << " (" << juce::String (juce::Decibels::gainToDecibels (levels.rms), 2)
                  << " dBFS)\n";
    }
}

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    const auto options = parseOptions (args);

    juce::String error;
    const auto description = hostkit::describePlugin (options.bundle, error);
    auto plugin = error.isEmpty() ? hostkit::loadPlugin (options.bundle, options.sampleRate, options.blockSize, error)
                                  : nullptr;

    if (plugin == nullptr)
    {
        std::cerr << "morvane-host: could not load " << options.bundle << ": " << error << "\n";
        return 1;
    }

    std::cout << "Bundle:    " << options.bundle << "\n"
              << "Name:      " << description.name << "\n"
              << "Vendor:    " << description.manufacturerName << "\n"
              << "Version:   " << description.version << "\n"
              << "Category:  " << description.category << "\n"
              << "Format:    " << description.pluginFormatName << "\n"
              << "Input:     " << describeBus (plugin->getBus (true, 0)) << "\n"
              << "Output:    " << describeBus (plugin->getBus (false, 0)) << "\n"
              << "Latency:   " << plugin->getLatencySamples() << " samples\n"
              << "Tail:      " << plugin->getTailLengthSeconds() << " s\n"
              << "Parameters (" << plugin->getParameters().size() << "):\n";

    for (auto* parameter : plugin->getParameters())
    {
        std::cout << "  " << juce::String (parameter->getParameterIndex()).paddedLeft (' ', 2) << "  "
                  << parameter->getName (64).paddedRight (' ', 16) << " default "
                  << juce::String (parameter->getDefaultValue(), 4) << "  value \""
                  << parameter->getCurrentValueAsText() << "\"  unit \"" << parameter->getLabel() << "\"\n";
    }

    auto signal = makeTestSignal (options.sampleRate);
    const auto input = hostkit::measure (signal);

    hostkit::processInBlocks (*plugin, signal, options.blockSize);
    const auto output = hostkit::measure (signal);

    plugin->releaseResources();

    std::cout << "\nProcessed " << signal.getNumSamples() << " samples of a test chord at "
              << options.sampleRate << " Hz in blocks of " << options.blockSize << ":\n";
    printLevels ("  in: ", input);
    printLevels ("  out:", output);

    if (! hostkit::writeWav (options.output, signal, options.sampleRate))
    {
        std::cerr << "morvane-host: could not write " << options.output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "Wrote " << options.output.getFullPathName() << "\n";
    return 0;
}
