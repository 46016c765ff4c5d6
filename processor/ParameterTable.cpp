/*
 * Turns the parameter table into the framework's parameter layout: each continuous row becomes a
 * ranged float parameter with its label, each switch an on/off parameter, continuous ones first.
 */
#include "processor/ParameterTable.h"

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> list;

    auto addFloatParameter = [&list] (const char* id, const char* name, juce::NormalisableRange<float> range,
                                      float defaultValue, const char* label)
    {
        list.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, range,
                                                                     defaultValue, label));
    };

    auto addBoolParameter = [&list] (const char* id, const char* name, bool defaultValue)
    {
        list.push_back (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, defaultValue));
    };

    // Two passes put every continuous parameter ahead of every switch, the order that presets and
    // the editor count on.
    for (const auto& row : parameterTable)
        if (! row.isSwitch)
            addFloatParameter (row.id, row.name, rangeOf (row), row.defaultValue, row.label);

    // A switch starts on when its table default is 0.5 or more.
    for (const auto& row : parameterTable)
        if (row.isSwitch)
            addBoolParameter (row.id, row.name, row.defaultValue >= 0.5f);

    return { list.begin(), list.end() };
}
