#pragma once

#include "HostKit.h"

#include <array>
#include <cmath>
#include <functional>
#include <string_view>

/** The state a VST3 host saves: reading and editing the plug-in's own chunk
    inside it, and an instance moved away from its defaults to save. */
namespace hostedstate
{
    constexpr int numPluginParameters = 11; // the framework's "Bypass" follows them

    // The host's chunk is XML holding the component's state in base64 under
    // "IComponent". JUCE's VST3 client writes that state as a VST2-style bank:
    // "VstW" with the bypass switch, "CcnK" with a big-endian bank size, and at
    // the end a big-endian data size followed by the data: the plug-in's own
    // chunk, then the framework's private data.
    inline juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostChunk)
    {
        juce::MemoryBlock component;
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostChunk.getData(), (int) hostChunk.getSize()))
            if (auto* element = xml->getChildByName ("IComponent"))
                component.fromBase64Encoding (element->getAllSubText());
        return component;
    }

    inline size_t find (const juce::MemoryBlock& block, const char* bytes)
    {
        const std::string_view haystack (block.begin(), block.getSize());
        const auto position = haystack.find (bytes);
        return position == std::string_view::npos ? block.getSize() : position;
    }

    struct OwnChunk
    {
        size_t offset = 0, size = 0;
    };

    inline OwnChunk locateOwnChunk (const juce::MemoryBlock& component)
    {
        const auto offset = find (component, "VC2!");
        if (offset + 8 > component.getSize())
            return {};
        return { offset, (size_t) juce::ByteOrder::littleEndianInt (component.begin() + offset + 4) + 9 };
    }

    inline juce::String ownTextOf (const juce::MemoryBlock& hostChunk)
    {
        const auto component = componentStateOf (hostChunk);
        const auto own = locateOwnChunk (component);
        if (own.size < 9 || own.offset + own.size > component.getSize())
            return {};
        return juce::String::fromUTF8 (component.begin() + own.offset + 8, (int) own.size - 9);
    }

    inline juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostChunk, const juce::MemoryBlock& component)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (hostChunk.getData(), (int) hostChunk.getSize());
        auto* element = xml->getChildByName ("IComponent");
        element->deleteAllTextElements();
        element->addTextElement (component.toBase64Encoding());

        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
        return result;
    }

    inline void addToBigEndian (juce::MemoryBlock& block, size_t offset, juce::int64 delta)
    {
        const auto value = (juce::uint32) ((juce::int64) juce::ByteOrder::bigEndianInt (block.begin() + offset) + delta);
        const auto bigEndian = juce::ByteOrder::swapIfLittleEndian (value);
        block.copyFrom (&bigEndian, (int) offset, 4);
    }

    /** The host's chunk with the plug-in's own chunk inside it edited, and the
        framing's sizes following the edit. */
    inline juce::MemoryBlock editOwnChunk (const juce::MemoryBlock& hostChunk,
                                    const std::function<void (juce::MemoryBlock&)>& edit)
    {
        const auto component = componentStateOf (hostChunk);
        const auto own = locateOwnChunk (component);
        const auto bankSizeOffset = find (component, "CcnK") + 4;
        // An unknown framing leaves the chunk whole, which the tests then see.
        if (own.size == 0 || own.offset < 4 || bankSizeOffset >= own.offset)
            return hostChunk;

        juce::MemoryBlock edited (component.begin() + own.offset, own.size);
        edit (edited);
        const auto delta = (juce::int64) edited.getSize() - (juce::int64) own.size;

        juce::MemoryBlock result (component.begin(), own.offset);
        result.append (edited.getData(), edited.getSize());
        result.append (component.begin() + own.offset + own.size, component.getSize() - own.offset - own.size);
        addToBigEndian (result, own.offset - 4, delta);
        addToBigEndian (result, bankSizeOffset, delta);
        return withComponentState (hostChunk, result);
    }

    inline void putLength (juce::MemoryBlock& own, juce::uint32 length)
    {
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian (length);
        own.copyFrom (&littleEndian, 4, 4);
    }

    inline juce::MemoryBlock editOwnText (const juce::MemoryBlock& hostChunk, const juce::String& from, const juce::String& to)
    {
        return editOwnChunk (hostChunk, [&] (juce::MemoryBlock& own)
        {
            const auto text = juce::String::fromUTF8 (own.begin() + 8, (int) own.getSize() - 9).replace (from, to);
            const auto utf8 = text.toStdString();

            juce::MemoryBlock rebuilt (own.begin(), 8);
            rebuilt.append (utf8.data(), utf8.size());
            rebuilt.append ("", 1);
            putLength (rebuilt, (juce::uint32) utf8.size());
            own = rebuilt;
        });
    }

    inline juce::MemoryBlock hostChunkOf (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock chunk;
        plugin.getStateInformation (chunk);
        return chunk;
    }

    inline void restore (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& chunk)
    {
        plugin.setStateInformation (chunk.getData(), (int) chunk.getSize());
    }

    inline void processSine (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                buffer.setSample (ch, n, 0.5f * std::sin (0.05f * (float) n));

        hostkit::processInBlocks (plugin, buffer, 512);
    }

    /** Puts the instance away from its defaults in every parameter, through
        the host's road, with the preset index 7 brought in by a restore. */
    inline void moveAwayFromDefaults (juce::AudioPluginInstance& plugin)
    {
        restore (plugin, editOwnText (hostChunkOf (plugin), "presetIndex=\"0\"", "presetIndex=\"7\""));

        // Normalised values whose plain values lie on each parameter's grid.
        const auto cutoffFor2588Hz = (float) std::pow ((2588.0 - 120.0) / 17880.0, 0.35);
        const std::array<float, numPluginParameters> targets { 0.9f, 0.125f, cutoffFor2588Hz, 0.5f, 0.75f, 0.3f,
                                                               0.25f, 0.0f, 0.0f, 0.0f, 1.0f };

        for (int i = 0; i < numPluginParameters; ++i)
            plugin.getParameters()[i]->setValueNotifyingHost (targets[(size_t) i]);

        juce::AudioBuffer<float> buffer (2, 512);
        processSine (plugin, buffer);
    }
}
