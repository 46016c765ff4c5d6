#include "processor/FiniteParameterGuard.h"

#include <cmath>

namespace
{
    // How soon listeners hear what a parameter holds after a bad value: well
    // inside what the eye notices, and cheap to look for when there is none.
    constexpr int retellIntervalMilliseconds = 50;
}

FiniteParameterGuard::FiniteParameterGuard (juce::AudioProcessor& processorToGuard)
    : processor (processorToGuard),
      toRetell ((size_t) processorToGuard.getParameters().size())
{
    for (auto* parameter : processor.getParameters())
        parameter->addListener (this);

    startTimer (retellIntervalMilliseconds);
}

FiniteParameterGuard::~FiniteParameterGuard()
{
    stopTimer();

    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
}

// Runs on whichever thread changed the parameter, the audio thread included.
// Its own work touches only atomics; the retelling reaches the listeners the
// way the bad value itself just did, on the same thread.
void FiniteParameterGuard::parameterValueChanged (int parameterIndex, float newValue)
{
    auto* parameter = processor.getParameters()[parameterIndex];

    if (parameter == nullptr || (size_t) parameterIndex >= toRetell.size())
        return;

    // What the parameter now holds decides whether it goes back to its
    // default: a ranged parameter clamps an infinity by itself, a switch
    // keeps it as it comes. Either way its listeners were handed a value
    // that is not finite, and are told what it holds.
    const bool holdsFiniteValue = std::isfinite (parameter->getValue());

    if (holdsFiniteValue && std::isfinite (newValue))
        return;

    if (! holdsFiniteValue)
        parameter->setValue (parameter->getDefaultValue());

    // At once, before an editor's control that was handed the bad value can
    // paint it; and again later from the message thread, for the host.
    parameter->sendValueChangedMessageToListeners (parameter->getValue());
    toRetell[(size_t) parameterIndex] = true;
    anyToRetell = true;
}

// The value is sent as the parameter holds it, to every listener and through
// the processor to the host: a fresh setValueNotifyingHost would map it
// through the range once more and could move it by a rounding step.
void FiniteParameterGuard::timerCallback()
{
    if (! anyToRetell.exchange (false))
        return;

    const auto& parameters = processor.getParameters();

    for (size_t i = 0; i < toRetell.size(); ++i)
        if (toRetell[i].exchange (false))
            if (auto* parameter = parameters[(int) i])
                parameter->sendValueChangedMessageToListeners (parameter->getValue());
}
