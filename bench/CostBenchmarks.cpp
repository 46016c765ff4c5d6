// What an instance costs its host besides audio: creating and destroying a
// processor, opening the editor (with the logo decoded afresh, and from the
// image cache), one full repaint of the editor at 1x and 2x, and the resident
// memory each further instance adds. Goals: editor open under 30 ms warm, a
// full repaint under 2 ms at 1x, under 1 MB per added instance beyond the
// shared image cache.

#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int instancesForMemory = 100;

/** The process's resident set in KB, from /proc/self/status. */
double residentKilobytes()
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stod (line.substr (6));
    return 0.0;
}

/** Bytes that the heap has handed out and not had back. */
double heapKilobytesInUse()
{
    return (double) mallinfo2().uordblks / 1024.0;
}

std::unique_ptr<juce::AudioProcessorEditor> openEditor (MorvaneAudioProcessor& processor)
{
    return std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
}

void processorConstructionAndDestruction (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto processor = std::make_unique<MorvaneAudioProcessor>();
        benchmark::DoNotOptimize (processor.get());
    }
}

void editorConstruction (benchmark::State& state, bool logoCached)
{
    MorvaneAudioProcessor processor;
    openEditor (processor); // fills the image cache, and warms everything else

    for (auto _ : state)
    {
        if (! logoCached)
        {
            state.PauseTiming();
            juce::ImageCache::releaseUnusedImages(); // the next editor decodes the logo again
            state.ResumeTiming();
        }

        auto editor = openEditor (processor);
        benchmark::DoNotOptimize (editor.get());

        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}

void fullRepaint (benchmark::State& state, float scale)
{
    MorvaneAudioProcessor processor;
    auto editor = openEditor (processor);
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) editor->getWidth() * scale),
                       juce::roundToInt ((float) editor->getHeight() * scale), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        if (scale != 1.0f)
            g.addTransform (juce::AffineTransform::scale (scale));
        editor->paintEntireComponent (g, true);
    }

    state.counters["width"] = image.getWidth();
    state.counters["height"] = image.getHeight();
}

/** Resident memory added per instance, over instancesForMemory instances
    made after a first one has filled every shared cache. */
void memoryPerInstance (benchmark::State& state, bool withEditor)
{
    struct Instance
    {
        std::unique_ptr<MorvaneAudioProcessor> processor = std::make_unique<MorvaneAudioProcessor>();
        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };

    auto makeInstance = [withEditor]
    {
        Instance instance;
        instance.processor->prepareToPlay (48000.0, 512);
        if (withEditor)
            instance.editor = openEditor (*instance.processor);
        return instance;
    };

    double residentPerInstance = 0.0, heapPerInstance = 0.0;

    for (auto _ : state)
    {
        auto first = makeInstance();
        std::vector<Instance> instances;
        instances.reserve (instancesForMemory);

        const auto residentBefore = residentKilobytes();
        const auto heapBefore = heapKilobytesInUse();
        for (int i = 0; i < instancesForMemory; ++i)
            instances.push_back (makeInstance());

        residentPerInstance = (residentKilobytes() - residentBefore) / instancesForMemory;
        heapPerInstance = (heapKilobytesInUse() - heapBefore) / instancesForMemory;

        state.PauseTiming();
        instances.clear();
        state.ResumeTiming();
    }

    // Resident memory counts pages the process had already touched as free;
    // the heap's own count does not, so both are shown.
    state.counters["resident_KB_per_instance"] = residentPerInstance;
    state.counters["heap_KB_per_instance"] = heapPerInstance;
}
} // namespace

BENCHMARK_CAPTURE (memoryPerInstance, processorOnly, false)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (memoryPerInstance, processorWithEditor, true)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (processorConstructionAndDestruction)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (editorConstruction, logoDecodedCold, false)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (editorConstruction, logoFromImageCache, true)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (fullRepaint, scale1x, 1.0f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (fullRepaint, scale2x, 2.0f)->Unit (benchmark::kMillisecond);

/** Keeps JUCE's timer thread running, as the other timers of a host and of
    the plug-in client do; otherwise every processor's parameter-state timer
    would start and stop that thread, a cost no host sees. */
struct HostTimer : juce::Timer
{
    HostTimer() { startTimer (1000); }
    ~HostTimer() override { stopTimer(); }
    void timerCallback() override {}
};

// The editor needs JUCE's GUI side, as in a host.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    HostTimer hostTimer;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
