#pragma once

#include "processor/ChainState.h"
#include "processor/FactoryPresets.h"
#include "processor/FiniteParameterGuard.h"
#include "processor/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class MorvaneAudioProcessor : public juce::AudioProcessor
{
public:
    MorvaneAudioProcessor();
    ~MorvaneAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Wraps any index into the fourteen factory presets, remembers it and
        writes the preset's eleven values to the parameters. */
    void applyFactoryPreset (int index);

    /** The name of the preset at the current index, clamped into the table. */
    juce::String getCurrentPresetName() const;

    juce::AudioProcessorValueTreeState parameters;

private:
    friend struct ProcessorProbe; // lets the tests look at the chain's state

    FiniteParameterGuard finiteParameterGuard { *this };

    /** The value a parameter holds by default, in its own units. */
    float defaultValueOf (const char* id) const;

    ChannelState channelState[2];
    FilterCoefficients filterCoefficients;
    double currentSampleRate = 44100.0;

public:
    /** Index of the preset applied last, or as restored from a saved state:
        any int after a restore, so every reader clamps or wraps it. Atomic
        because a restore on a host thread may meet a preset step on the
        message thread. */
    std::atomic<int> currentPresetIndex { 0 };

private:
    juce::SmoothedValue<float> tubeSmoothed;
    juce::SmoothedValue<float> mechSmoothed;
    juce::SmoothedValue<float> amountSmoothed;
    juce::SmoothedValue<float> volumeSmoothed;
    juce::SmoothedValue<float> mixSmoothed;
    juce::SmoothedValue<float> distSmoothed;
    juce::SmoothedValue<float> filterSmoothed;
    juce::SmoothedValue<float> compressorSmoothed;
    juce::SmoothedValue<float> phatSmoothed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvaneAudioProcessor)
};
