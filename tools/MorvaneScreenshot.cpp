// Writes a picture of the editor window as PNG. The editor is drawn here, in
// this process, by the plug-in's own code: a hosted editor paints into an
// embedded window of its own, which a host's component snapshot sees blank.
// `morvane-screenshot --help` lists the arguments, their defaults and ranges.
#include "CommandLine.h"
#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
    // A quarter of the editor is a thumbnail already, and eight times it a
    // 3072 x 3248 picture.
    constexpr double minimumScale = 0.25;
    constexpr double maximumScale = 8.0;

    juce::Result writePng (const juce::Image& image, const juce::File& file)
    {
        juce::FileOutputStream stream (file);

        if (stream.failedToOpen())
            return stream.getStatus();

        // Written over from the start: a FileOutputStream appends by default.
        stream.setPosition (0);
        stream.truncate();

        if (! juce::PNGImageFormat().writeImageToStream (image, stream))
            return juce::Result::fail ("encoding the PNG failed");

        stream.flush();
        return stream.getStatus();
    }

    juce::Result drawEditor (double scale, commandline::OutputFile& output)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        MorvaneAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, (float) scale);

        const auto written = output.replaceTarget ([&image] (const juce::File& file) { return writePng (image, file); });

        if (written.wasOk())
            std::cout << "Editor screenshot (" << image.getWidth() << " x " << image.getHeight()
                      << "): " << output.getTarget().getFullPathName() << "\n";

        return written;
    }
}

int main (int argc, char* argv[])
{
    double scale = 1.0;
    commandline::OutputFile output ("OUTPUT.png", {});

    const commandline::Tool tool {
        "morvane-screenshot",
        "Draws a freshly opened Morvane editor at SCALE times its size and writes it as PNG.",
        {
            output.setting ({}, "the PNG file to write; replaced only once complete"),
            commandline::numberSetting ("SCALE", {}, "the size of the picture, in editor sizes",
                                        minimumScale, maximumScale, scale),
        },
        output,
        [&] { return drawEditor (scale, output); }
    };

    return commandline::run (tool, argc, argv);
}
