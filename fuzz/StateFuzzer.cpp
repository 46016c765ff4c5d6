#include "processor/PluginProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

// libFuzzer target for restoring saved state, the one place where the
// plug-in reads data that it did not make itself. Any input must leave every
// parameter inside its range and the audio finite and bounded; a violation
// aborts, which libFuzzer records as a finding.
//
// With MORVANE_FUZZ_WRITE_SEEDS set to a folder, the program writes valid
// chunks from the processor itself there and exits, to seed the corpus.

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
namespace
{
    juce::MemoryBlock savedChunk (MorvaneAudioProcessor& p)
    {
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        return chunk;
    }

    void writeSeeds (const juce::File& folder)
    {
        folder.createDirectory();
        auto write = [&folder] (const juce::String& name, const juce::MemoryBlock& chunk)
        {
            folder.getChildFile (name).replaceWithData (chunk.getData(), chunk.getSize());
        };

        MorvaneAudioProcessor fresh;
        write ("fresh.chunk", savedChunk (fresh));

        for (int preset = 0; preset < numFactoryPresets; ++preset)
        {
            MorvaneAudioProcessor p;
            p.applyFactoryPreset (preset);
            write ("preset-" + juce::String (preset) + ".chunk", savedChunk (p));
        }

        // A state that carries children and attributes it does not know, as
        // a project from another version might.
        const juce::String strangers = R"(<?xml version="1.0" encoding="UTF-8"?> <parameters version="2" presetIndex="-3">)"
                                       R"(<PARAM id="legacy" value="0.5"/><PARAM id="cutoff"/><PARAM id="tube" value="0.9"/>)"
                                       R"(<EXTRA><PARAM id="mix" value="0.1"/></EXTRA></parameters>)";
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (strangers), chunk);
        MorvaneAudioProcessor p;
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        write ("strangers.chunk", savedChunk (p));
    }

    void check (bool condition)
    {
        if (! condition)
            std::abort();
    }

    struct Fixture
    {
        Fixture()
        {
            processor.prepareToPlay (48000.0, 64);
            processor.applyFactoryPreset (4);
            baseline = savedChunk (processor);
        }

        juce::ScopedJuceInitialiser_GUI juce;
        MorvaneAudioProcessor processor;
        juce::MemoryBlock baseline;
        juce::AudioBuffer<float> buffer { 2, 64 };
        juce::MidiBuffer midi;
    };
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    if (const char* folder = std::getenv ("MORVANE_FUZZ_WRITE_SEEDS"))
    {
        {
            juce::ScopedJuceInitialiser_GUI juce;
            writeSeeds (juce::File (folder));
        }
        std::exit (0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Fixture fixture;
    auto& p = fixture.processor;

    p.setStateInformation (fixture.baseline.getData(), (int) fixture.baseline.getSize());
    p.setStateInformation (data, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));

    for (const auto& row : parameterTable)
    {
        const float plain = p.parameters.getRawParameterValue (row.id)->load();
        const float normalised = p.parameters.getParameter (row.id)->getValue();
        check (std::isfinite (plain) && plain >= row.start && plain <= row.end);
        check (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f);
    }

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < fixture.buffer.getNumSamples(); ++n)
            fixture.buffer.setSample (ch, n, (n % 2 == 0 ? 0.9f : -0.9f));

    p.processBlock (fixture.buffer, fixture.midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < fixture.buffer.getNumSamples(); ++n)
        {
            const float v = fixture.buffer.getSample (ch, n);
            check (std::isfinite (v) && std::abs (v) <= 1.0f / 1.18f);
        }

    // What was taken must save without trouble, whatever it holds.
    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    check (saved.getSize() > 9);

    return 0;
}
