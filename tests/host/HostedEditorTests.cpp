#include "HostKit.h"
#include "MessageLoop.h"
#include "XWindowPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <utility>

namespace
{
    using messageloop::pumpMessages;
    using messageloop::pumpMessagesUntil;

    std::unique_ptr<juce::AudioPluginInstance> loadMorvane()
    {
        juce::String error;
        auto plugin = hostkit::loadPlugin (hostkit::defaultBundlePath(), 48000.0, 512, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    std::vector<float> parameterValues (juce::AudioProcessor& plugin)
    {
        std::vector<float> values;
        for (auto* parameter : plugin.getParameters())
            values.push_back (parameter->getValue());
        return values;
    }

    /** Whether two pictures show the same: a control repainted alone may
        blend its edges a few steps apart from the whole window's painting, a
        switch turned off or a knob's arc lost differ by far more. */
    bool looksAlike (const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
    {
        constexpr int tolerance = 16;

        if (a.size() != b.size())
            return false;

        for (size_t i = 0; i < a.size(); ++i)
            for (int shift : { 0, 8, 16 })
                if (std::abs ((int) ((a[i] >> shift) & 0xffu) - (int) ((b[i] >> shift) & 0xffu)) > tolerance)
                    return false;

        return true;
    }

    /** Opens the plug-in's view in a window of its own, as a host does, and
        closes it again when it goes out of scope. */
    struct ShownEditor
    {
        explicit ShownEditor (juce::AudioPluginInstance& plugin) : editor (plugin.createEditorIfNeeded())
        {
            if (editor != nullptr)
            {
                editor->addToDesktop (0); // the host's view attaches the plug-in's window once it shows
                pumpMessages();
            }
        }

        ~ShownEditor()
        {
            editor.reset();
            pumpMessages();
        }

        /** What the window shows, the plug-in's own window inside it
            included; empty where it cannot be read back. */
        std::vector<uint32_t> picture() const
        {
            auto* peer = editor->getPeer();
            return peer != nullptr ? readWindowPixels (peer->getNativeHandle(), editor->getWidth(), editor->getHeight())
                                   : std::vector<uint32_t> {};
        }

        /** The picture once the plug-in has painted its window and painting
            has caught up: not one plain colour, and the same twice in a row.
            Empty where the window cannot be read back. */
        std::vector<uint32_t> settledPicture() const
        {
            std::vector<uint32_t> previous, current;

            pumpMessagesUntil ([&]
            {
                juce::Thread::sleep (20);
                previous = std::exchange (current, picture());
                const auto painted = std::any_of (current.begin(), current.end(),
                                                  [&] (uint32_t pixel) { return pixel != current.front(); });
                return current.empty() || (painted && current == previous);
            });

            return current;
        }

        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };

    /** Runs blocks of a sine through the plug-in on a thread of its own, as a
        host's audio thread does, until it goes out of scope; so a failed
        assertion that leaves the test early still stops and joins it. */
    class AudioThread
    {
    public:
        explicit AudioThread (juce::AudioProcessor& pluginToRun)
            : plugin (pluginToRun), thread ([this] { run(); })
        {
        }

        ~AudioThread() { stop(); }

        void stop()
        {
            running = false;

            if (thread.joinable())
                thread.join();
        }

        int blocksProcessed() const { return blocks.load(); }
        bool outputWasFinite() const { return outputFinite.load(); }

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            double phase = 0.0;

            while (running.load())
            {
                for (int n = 0; n < buffer.getNumSamples(); ++n, phase += 0.05)
                    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                        buffer.setSample (ch, n, 0.5f * (float) std::sin (phase));

                plugin.processBlock (buffer, midi);

                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    for (int n = 0; n < buffer.getNumSamples(); ++n)
                        if (! std::isfinite (buffer.getSample (ch, n)))
                            outputFinite = false;

                ++blocks;
            }
        }

        juce::AudioProcessor& plugin;
        std::atomic<bool> running { true };
        std::atomic<int> blocks { 0 };
        std::atomic<bool> outputFinite { true };
        std::thread thread; // last, so it starts once the rest is in place
    };
}

TEST (HostedEditor, opensAtItsFixedSizeAndClosesCleanly)
{
    auto plugin = loadMorvane();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());
    const auto valuesBefore = parameterValues (*plugin);
    const auto desktopWindowsBefore = juce::Desktop::getInstance().getNumComponents();

    {
        ShownEditor shown (*plugin);
        ASSERT_NE (shown.editor, nullptr);
        EXPECT_TRUE (shown.editor->isShowing());
        EXPECT_EQ (shown.editor->getNumChildComponents(), 1); // the window the plug-in's view was attached to
        EXPECT_EQ (shown.editor->getWidth(), 384);
        EXPECT_EQ (shown.editor->getHeight(), 406);
        EXPECT_FALSE (shown.editor->isResizable());
        EXPECT_EQ (plugin->getActiveEditor(), shown.editor.get());
    }

    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopWindowsBefore);
    EXPECT_EQ (parameterValues (*plugin), valuesBefore);
}

TEST (HostedEditor, opensAndClosesRepeatedlyWhileAudioRuns)
{
    auto plugin = loadMorvane();
    ASSERT_NE (plugin, nullptr);
    const auto desktopWindowsBefore = juce::Desktop::getInstance().getNumComponents();

    AudioThread audio (*plugin);

    for (int round = 0; round < 50; ++round)
    {
        ShownEditor shown (*plugin);
        ASSERT_NE (shown.editor, nullptr) << "round " << round;
        EXPECT_EQ (shown.editor->getBounds().getWidth(), 384) << "round " << round;
        EXPECT_EQ (shown.editor->getBounds().getHeight(), 406) << "round " << round;
    }

    audio.stop();

    EXPECT_GT (audio.blocksProcessed(), 0);
    EXPECT_TRUE (audio.outputWasFinite());
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopWindowsBefore);
}

// A host that sets a parameter to NaN: the plug-in runs on with the default,
// and so must everything that shows the value. The host reads the default
// back, and the open editor looks as it did at the defaults, the Distortion
// switch on and the Cutoff knob's arc where it was.
TEST (HostedEditor, aParameterSetToNaNIsShownAndReadBackAsItsDefault)
{
    constexpr int cutoffIndex = 2, distIndex = 7; // the host's parameter order is fixed

    auto plugin = loadMorvane();
    ASSERT_NE (plugin, nullptr);
    ShownEditor shown (*plugin);
    ASSERT_NE (shown.editor, nullptr);
    const auto atDefaults = shown.settledPicture();
    const auto& parameters = plugin->getParameters();

    for (const int index : { distIndex, cutoffIndex })
        parameters[index]->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

    const auto readsItsDefault = [&] (int index)
    {
        return std::abs (parameters[index]->getValue() - parameters[index]->getDefaultValue()) <= 1.0e-6f;
    };

    EXPECT_TRUE (pumpMessagesUntil ([&] { return readsItsDefault (distIndex) && readsItsDefault (cutoffIndex); }));

    for (const int index : { distIndex, cutoffIndex })
        EXPECT_NEAR (parameters[index]->getValue(), parameters[index]->getDefaultValue(), 1.0e-6f)
            << parameters[index]->getName (64);

    // The window can be read back only from an X server; under Wine the
    // picture stays empty and only the host's side is checked.
   #if JUCE_LINUX
    ASSERT_FALSE (atDefaults.empty());
   #endif

    if (! atDefaults.empty())
    {
        EXPECT_TRUE (pumpMessagesUntil ([&] { return looksAlike (shown.picture(), atDefaults); }))
            << "the editor does not show the defaults again";
    }
}
