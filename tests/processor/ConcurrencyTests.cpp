#include "MessageLoop.h"
#include "processor/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

// A host drives the processor from several threads at once: the audio thread
// processes while the message thread steps presets, randomises and works the
// open editor, and host threads save and restore the state. None of it may
// crash, bend the output out of its bound, or leave the state inconsistent.
namespace
{
    constexpr float outputBound = 1.0f / 1.18f;
    constexpr int runMilliseconds = 3000;

    template <typename ComponentType>
    std::vector<ComponentType*> descendantsOfType (juce::Component& parent)
    {
        std::vector<ComponentType*> found;
        for (auto* child : parent.getChildren())
        {
            if (auto* typed = dynamic_cast<ComponentType*> (child))
                found.push_back (typed);

            const auto deeper = descendantsOfType<ComponentType> (*child);
            found.insert (found.end(), deeper.begin(), deeper.end());
        }
        return found;
    }

    std::vector<float> plainValues (MorvaneAudioProcessor& p)
    {
        std::vector<float> values;
        for (const auto* id : parameterIDs)
            values.push_back (plainValue (p, id));
        return values;
    }

    /** Valid chunks to restore from the start, before the saving thread has
        written any. */
    std::vector<juce::MemoryBlock> seedChunks()
    {
        std::vector<juce::MemoryBlock> chunks;
        for (const int preset : { 0, 6, 13 })
        {
            MorvaneAudioProcessor source;
            source.applyFactoryPreset (preset);
            chunks.emplace_back();
            source.getStateInformation (chunks.back());
        }
        return chunks;
    }

    /** Plays noise, sometimes far too hot and sometimes broken, and counts
        every output sample that is not finite or leaves the bound. */
    void playAudio (MorvaneAudioProcessor& p, const std::atomic<bool>& stop, std::atomic<int64_t>& blocks,
                    std::atomic<int64_t>& badSamples)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (1);

        while (! stop)
        {
            const float level = (blocks % 5 == 0) ? 40.0f : 1.0f;
            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < buffer.getNumSamples(); ++n)
                    buffer.setSample (ch, n, (random.nextFloat() * 2.0f - 1.0f) * level);

            if (blocks % 17 == 0)
                buffer.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());

            p.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < buffer.getNumSamples(); ++n)
                    if (const float v = buffer.getSample (ch, n); ! std::isfinite (v) || std::abs (v) > outputBound)
                        ++badSamples;

            ++blocks;
        }
    }
}

TEST (Concurrency, audioPresetsEditorSavesAndRestoresTogetherStayBoundedAndConsistent)
{
    MorvaneAudioProcessor p;
    p.prepareToPlay (48000.0, 256);

    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    ASSERT_NE (editor, nullptr);
    auto buttons = descendantsOfType<juce::Button> (*editor);
    auto sliders = descendantsOfType<juce::Slider> (*editor);

    std::atomic<bool> stop { false };
    std::atomic<int64_t> blocks { 0 }, badSamples { 0 }, saves { 0 }, restores { 0 };

    std::mutex chunksLock;
    auto chunks = seedChunks();

    std::thread audioThread ([&] { playAudio (p, stop, blocks, badSamples); });

    std::thread savingThread ([&]
    {
        for (size_t slot = 0; ! stop; ++slot)
        {
            juce::MemoryBlock chunk;
            p.getStateInformation (chunk);
            ++saves;

            const std::lock_guard<std::mutex> lock (chunksLock);
            chunks[slot % chunks.size()] = std::move (chunk);
        }
    });

    std::thread restoringThread ([&]
    {
        juce::Random random (2);
        while (! stop)
        {
            juce::MemoryBlock chunk;
            {
                const std::lock_guard<std::mutex> lock (chunksLock);
                chunk = chunks[(size_t) random.nextInt ((int) chunks.size())];
            }
            p.setStateInformation (chunk.getData(), (int) chunk.getSize());
            ++restores;
        }
    });

    // This thread is the message thread: presets, random values, the editor's controls.
    juce::Random random (3);
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) runMilliseconds;

    for (int step = 0; juce::Time::getMillisecondCounter() < end; ++step)
    {
        p.applyFactoryPreset (step % 3 == 0 ? step : -step);

        for (const auto* id : parameterIDs)
            p.parameters.getParameter (id)->setValueNotifyingHost (random.nextFloat());

        if (! buttons.empty())
            buttons[(size_t) random.nextInt ((int) buttons.size())]->triggerClick();

        if (! sliders.empty())
        {
            auto* slider = sliders[(size_t) random.nextInt ((int) sliders.size())];
            slider->setValue (slider->getMinimum() + random.nextDouble() * (slider->getMaximum() - slider->getMinimum()));
        }

        messageloop::pumpMessages();
    }

    stop = true;
    audioThread.join();
    savingThread.join();
    restoringThread.join();
    messageloop::pumpMessages();

    EXPECT_EQ (badSamples.load(), 0);
    EXPECT_GT (blocks.load(), 0);
    EXPECT_GT (saves.load(), 0);
    EXPECT_GT (restores.load(), 0);

    // Once everything has stopped, a save holds what the processor holds. To
    // the rounding step only: a restore that meets a change from another
    // thread can leave the parameter state's text a step from the value
    // held, which JUCE then counts as the same value and does not write again.
    juce::MemoryBlock finalChunk;
    p.getStateInformation (finalChunk);

    MorvaneAudioProcessor restored;
    restored.setStateInformation (finalChunk.getData(), (int) finalChunk.getSize());
    const auto restoredValues = plainValues (restored), heldValues = plainValues (p);
    for (size_t i = 0; i < heldValues.size(); ++i)
        EXPECT_TRUE (juce::approximatelyEqual (restoredValues[i], heldValues[i]))
            << parameterIDs[i] << ": " << restoredValues[i] << " restored, " << heldValues[i] << " held";
    EXPECT_EQ (restored.currentPresetIndex.load(), p.currentPresetIndex.load());

    juce::MemoryBlock savedAgain;
    restored.getStateInformation (savedAgain);
    EXPECT_EQ (savedAgain, finalChunk);

    editor.reset();
    messageloop::pumpMessages();
}
