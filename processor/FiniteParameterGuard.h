#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Keeps every parameter of a processor finite.

    A host can hand a parameter a value that is not a number: a bug of its
    own, or "nan" typed into its generic parameter field, which the
    framework's text reading takes as NaN. The parameter classes store such a
    value as it comes, and from there it would reach the parameter state, the
    editor and the next save. The guard hears each change before the
    parameter state does (listeners are told newest first) and puts a
    parameter left holding something that is not finite back to its default.
*/
class FiniteParameterGuard final : private juce::AudioProcessorParameter::Listener
{
public:
    /** Listens to every parameter the processor has when it is made, so it
        must be made after the parameter state. */
    explicit FiniteParameterGuard (juce::AudioProcessor& processorToGuard);
    ~FiniteParameterGuard() override;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE (FiniteParameterGuard)
};
