// Writes a picture of the editor window as PNG. The editor is drawn here, in
// this process, by the plug-in's own code: a hosted editor paints into an
// embedded window of its own, which a host's component snapshot sees blank.
#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream stream (file);

        if (! stream.openedOk())
            return false;

        juce::PNGImageFormat png;
        return png.writeImageToStream (image, stream);
    }
}

int main (int argc, char* argv[])
{
    if (argc < 2 || argc > 3)
    {
        std::cerr << "usage: morvane-screenshot OUTPUT.png [SCALE]\n"
                     "Draws a freshly opened Morvane editor at SCALE (default 1) and writes it as PNG.\n";
        return 2;
    }

    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    const auto scale = argc == 3 ? juce::String (argv[2]).getFloatValue() : 1.0f;

    if (! (scale > 0.0f && scale <= 8.0f))
    {
        std::cerr << "morvane-screenshot: the scale must lie in (0, 8]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    int result = 0;

    {
        MorvaneAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);

        if (writePng (image, output))
            std::cout << "Editor screenshot (" << image.getWidth() << " x " << image.getHeight()
                      << "): " << output.getFullPathName() << "\n";
        else
        {
            std::cerr << "morvane-screenshot: could not write " << output.getFullPathName() << "\n";
            result = 1;
        }
    }

    return result;
}
