#include "HostKit.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
    using messageloop::pumpMessages;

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
