#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

/** Keeps every parameter of a processor finite.

    A host can hand a parameter a value that is not a number: a bug of its
    own, or "nan" typed into its generic parameter field, which the
    framework's text reading takes as NaN. The parameter classes store such a
    value as it comes, and from there it would reach the parameter state, the
    editor and the next save. The guard hears each change before the
    parameter state does (listeners are told newest first) and puts a
    parameter left holding something that is not finite back to its default.

    Whoever was handed the bad value (an open editor's controls, and the
    host through the plug-in's edit controller) is then told what the
    parameter holds instead: at once, so that no control paints the bad
    value, and again from the message thread, because while the VST3 client
    delivers a host's own change it passes no change back to the host, which
    would keep what it sent. Later rather than by posting a message there:
    the change may be arriving on the audio thread, where posting could block.
*/
class FiniteParameterGuard final : private juce::AudioProcessorParameter::Listener,
                                   private juce::Timer
{
public:
    /** Listens to every parameter the processor has when it is made, so it
        must be made after the parameter state, on the message thread. */
    explicit FiniteParameterGuard (juce::AudioProcessor& processorToGuard);
    ~FiniteParameterGuard() override;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void timerCallback() override;

    juce::AudioProcessor& processor;

    // Per parameter: handed a value that is not finite, and not yet retold
    // from the message thread.
    std::vector<std::atomic<bool>> toRetell;
    std::atomic<bool> anyToRetell { false };

    JUCE_DECLARE_NON_COPYABLE (FiniteParameterGuard)
};
