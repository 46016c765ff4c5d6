/*
 * Checks the processor's fixed answers to a host: which main-bus layouts it accepts, its starting
 * buses, its constant name, MIDI, latency and tail replies, its single empty program, its starting
 * parameter values and the factory function. Each test builds its own processor, so no state
 * carries from one test to the next. The helpers at the top build channel sets and layouts, and
 * read every parameter at once through the probe header's plainValue.
 */
#include "processor/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace
{
    // Builds a channel set from any list of channel types, so a layout that matches no named JUCE
    // set, such as left plus centre, can be offered.
    juce::AudioChannelSet channelsOf (std::initializer_list<juce::AudioChannelSet::ChannelType> types)
    {
        juce::AudioChannelSet set;
        for (auto type : types)
            set.addChannel (type);
        return set;
    }

    // Wraps one input set and one output set into a layout with exactly one bus each way; an empty
    // layout has no buses at all.
    juce::AudioProcessor::BusesLayout mainBuses (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return layout;
    }

    // Snapshot of every parameter's plain value in parameterIDs order, compared whole to show that
    // no value moved.
    std::vector<float> plainValues (MorvaneAudioProcessor& p)
    {
        std::vector<float> values;
        for (auto* id : parameterIDs)
            values.push_back (plainValue (p, id));
        return values;
    }
}

TEST (ProcessorClass, acceptsOnlyEqualMonoOrStereoMainBuses)
{
    using Set = juce::AudioChannelSet;
    // Each row carries a name for SCOPED_TRACE, so a failure reports which layout went wrong.
    struct Case { const char* name; juce::AudioProcessor::BusesLayout layout; bool supported; };

    const Case cases[] = {
        { "stereo to stereo", mainBuses (Set::stereo(), Set::stereo()), true },
        { "mono to mono", mainBuses (Set::mono(), Set::mono()), true },
        { "mono to stereo", mainBuses (Set::mono(), Set::stereo()), false },
        { "stereo to mono", mainBuses (Set::stereo(), Set::mono()), false },
        { "both disabled", mainBuses (Set::disabled(), Set::disabled()), false },
        { "input disabled, stereo out", mainBuses (Set::disabled(), Set::stereo()), false },
        { "three channels", mainBuses (Set::createLCR(), Set::createLCR()), false },
        { "quadraphonic", mainBuses (Set::quadraphonic(), Set::quadraphonic()), false },
        { "5.1", mainBuses (Set::create5point1(), Set::create5point1()), false },
        { "left+centre", mainBuses (channelsOf ({ Set::left, Set::centre }), channelsOf ({ Set::left, Set::centre })), false },
        { "no buses at all", {}, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh processor for each case, so a layout accepted in one case cannot become the
        // starting state of the next.
        MorvaneAudioProcessor p;
        EXPECT_EQ (p.isBusesLayoutSupported (c.layout), c.supported);

        // setBusesLayout is tried only when the layout has exactly one input bus, as the processor
        // starts with; the no-buses row is checked through isBusesLayoutSupported alone.
        if (c.layout.inputBuses.size() != 1)
            continue;

        // The framework's own road, as a host negotiates: a refused layout
        // leaves the processor as it was.
        EXPECT_EQ (p.setBusesLayout (c.layout), c.supported);
        // Every refused row expects the starting stereo output of 2 channels, and each accepted
        // row expects the size it offered, e.g. 1 for mono to mono.
        const auto expectedOutput = c.supported ? c.layout.getMainOutputChannelSet() : Set::stereo();
        EXPECT_EQ (p.getBusesLayout().getMainOutputChannelSet(), expectedOutput);
        EXPECT_EQ (p.getTotalNumOutputChannels(), expectedOutput.size());
    }
}

TEST (ProcessorClass, startsWithOneStereoInputAndOneStereoOutput)
{
    MorvaneAudioProcessor p;
    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (p.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p.getBus (true, 0)->isEnabledByDefault());
    EXPECT_TRUE (p.getBus (false, 0)->isEnabledByDefault());
    // No bus can be added on either side, so one stereo pair each way is all a host can get.
    EXPECT_FALSE (p.canAddBus (true));
    EXPECT_FALSE (p.canAddBus (false));
}

TEST (ProcessorClass, givesTheHostFixedAnswers)
{
    MorvaneAudioProcessor p;
    EXPECT_EQ (p.getName(), "Morvane");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_FALSE (p.supportsDoublePrecisionProcessing());
    EXPECT_EQ (p.getBypassParameter(), nullptr);
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_EQ (p.getTailLengthSeconds(), 2.0);

    // The tail does not follow the rate or the settings.
    p.prepareToPlay (8000.0, 64);
    // Resonance at its top and volume at 6 dB, set the way a host sets them.
    setPlainValue (p, "res", 1.0f);
    setPlainValue (p, "volume", 6.0f);
    EXPECT_EQ (p.getTailLengthSeconds(), 2.0);
    // The highest rate straight after the lowest, so a tail or latency scaled by rate would differ
    // between the two checks.
    p.prepareToPlay (192000.0, 64);
    EXPECT_EQ (p.getTailLengthSeconds(), 2.0);
    EXPECT_EQ (p.getLatencySamples(), 0);
}

TEST (ProcessorClass, hostSeesOneNamelessProgramThatNeverChanges)
{
    MorvaneAudioProcessor p;
    // Cutoff is moved first so the snapshot differs from the defaults, which makes a program call
    // that reloaded defaults visible.
    setPlainValue (p, "cutoff", 1000.0f);
    const auto before = plainValues (p);

    EXPECT_EQ (p.getNumPrograms(), 1);

    // Indices below, at and above 0, up to both int limits, must all be ignored alike.
    for (int index : { INT_MIN, -1, 0, 1, 5, 13, 14, 1000, INT_MAX })
    {
        SCOPED_TRACE (index);
        EXPECT_TRUE (p.getProgramName (index).isEmpty());
        p.setCurrentProgram (index);
        p.changeProgramName (index, "Renamed");
        EXPECT_EQ (p.getCurrentProgram(), 0);
        EXPECT_TRUE (p.getProgramName (index).isEmpty());
        // Program calls must not touch the preset index either, which stays at its starting 0.
        EXPECT_EQ (static_cast<int> (p.currentPresetIndex), 0);
        EXPECT_EQ (plainValues (p), before);
    }
}

TEST (ProcessorClass, newProcessorHoldsLayoutDefaultsNotTheFirstPreset)
{
    MorvaneAudioProcessor p;
    EXPECT_EQ (static_cast<int> (p.currentPresetIndex), 0);
    // A float tolerance is used because the skewed cutoff range holds 9500 Hz slightly off; dist's
    // default of 1 is compared exactly.
    EXPECT_FLOAT_EQ (plainValue (p, "cutoff"), 9500.0f);
    EXPECT_EQ (plainValue (p, "dist"), 1.0f);
    // Shows that construction does not apply factory preset 0, whose cutoff differs from the
    // default.
    EXPECT_NE (plainValue (p, "cutoff"), factoryPresets[0].cutoff);
}

TEST (ProcessorClass, factoryFunctionMakesAFreshProcessor)
{
    // Each call's result is owned by a unique_ptr, so both processors are deleted at the end of
    // the test.
    std::unique_ptr<juce::AudioProcessor> first (createPluginFilter());
    std::unique_ptr<juce::AudioProcessor> second (createPluginFilter());

    auto* morvane = dynamic_cast<MorvaneAudioProcessor*> (first.get());
    ASSERT_NE (morvane, nullptr);
    EXPECT_NE (first.get(), second.get());
    // Eleven parameters, and a sample rate of 44100 before any prepareToPlay, read through the
    // probe's private access.
    EXPECT_EQ (morvane->getParameters().size(), 11);
    EXPECT_EQ (ProcessorProbe::sampleRate (*morvane), 44100.0);
}
