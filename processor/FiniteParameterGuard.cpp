#include "processor/FiniteParameterGuard.h"

#include <cmath>

FiniteParameterGuard::FiniteParameterGuard (juce::AudioProcessor& processorToGuard)
    : processor (processorToGuard)
{
    for (auto* parameter : processor.getParameters())
        parameter->addListener (this);
}

FiniteParameterGuard::~FiniteParameterGuard()
{
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
}

// Runs on whichever thread changed the parameter, the audio thread included:
// it only reads and writes the parameter's atomic value.
void FiniteParameterGuard::parameterValueChanged (int parameterIndex, float)
{
    auto* parameter = processor.getParameters()[parameterIndex];

    // What the parameter now holds, not what it was handed: a ranged
    // parameter clamps an infinity by itself, a switch keeps it as it comes.
    if (parameter != nullptr && ! std::isfinite (parameter->getValue()))
        parameter->setValue (parameter->getDefaultValue());
}
