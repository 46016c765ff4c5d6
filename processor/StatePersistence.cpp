#include "processor/PluginProcessor.h"
#include "processor/UntrustedState.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
    const juce::Identifier presetIndexProperty ("presetIndex");
    const juce::Identifier paramType ("PARAM");
    const juce::Identifier idProperty ("id");
    const juce::Identifier valueProperty ("value");

    bool isCWhitespace (juce::juce_wchar c) noexcept
    {
        return c == ' ' || (c >= '\t' && c <= '\r');
    }

    /** The leading decimal integer of a text, 0 when there is none: what
        juce::var reads from a string, except beyond the range of int. There
        var ends in the C library's atoi, whose result is undefined, so a
        project file could make the restore undefined; here it is clamped. */
    int readLeadingInteger (const juce::String& text) noexcept
    {
        constexpr juce::int64 magnitudeLimit = (juce::int64) std::numeric_limits<int>::max() + 1;

        auto p = text.getCharPointer();

        while (isCWhitespace (*p))
            ++p;

        const bool isNegative = *p == '-';

        if (*p == '-' || *p == '+')
            ++p;

        juce::int64 magnitude = 0;

        for (; *p >= '0' && *p <= '9'; ++p)
            magnitude = juce::jmin (magnitudeLimit, magnitude * 10 + (juce::int64) (*p - '0'));

        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                   (juce::int64) std::numeric_limits<int>::max(),
                                   isNegative ? -magnitude : magnitude);
    }

    /** Stored as it comes, with no range test: every reader clamps or wraps.
        Only text takes the own reading; anything else (missing, or binary from
        a "base64:" attribute) converts as juce::var does, to 0. */
    int readPresetIndex (const juce::ValueTree& restored)
    {
        const auto& value = restored.getProperty (presetIndexProperty);
        return value.isString() ? readLeadingInteger (value.toString()) : static_cast<int> (value);
    }

    /*  A saved state may lack a parameter (an older or hand-edited project). Left
        to itself, the parameter state would bind such a parameter to an empty new
        child, which resets it to its default, and would then save that child
        without a value until the parameter next changes. A child carrying the
        current value keeps the parameter as it is, now and in the next save. The
        parameter state binds children by "id" alone, so that is what counts as
        present; new children go last, in the parameter state's identifier order.
    */
    void addChildrenForParametersItLacks (juce::ValueTree& restored, juce::AudioProcessorValueTreeState& parameters)
    {
        auto ids = parameterIDs;
        std::sort (ids.begin(), ids.end(), [] (const char* a, const char* b) { return std::strcmp (a, b) < 0; });

        for (const auto* id : ids)
        {
            if (restored.getChildWithProperty (idProperty, id).isValid())
                continue;

            if (auto* value = parameters.getRawParameterValue (id))
            {
                juce::ValueTree child (paramType);
                child.setProperty (idProperty, id, nullptr);
                child.setProperty (valueProperty, value->load(), nullptr);
                restored.appendChild (child, nullptr);
            }
        }
    }
}

void MorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The index goes on a copy only, so the live tree never gains it by saving.
    auto state = parameters.copyState();
    state.setProperty (presetIndexProperty, currentPresetIndex.load(), nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void MorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr)
        return;

    // Project files are outside input: anything that is not our chunk with our
    // root (in any letter case) is ignored and changes nothing.
    if (stateIsUnsafeToParse (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType().toString()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);
    dropValuesJuceCannotReadSafely (restored);
    currentPresetIndex = readPresetIndex (restored);
    addChildrenForParametersItLacks (restored, parameters);
    parameters.replaceState (restored);
}
