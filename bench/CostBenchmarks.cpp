// What an instance costs its host besides audio: creating and destroying a
// processor, opening the editor (with the logo decoded afresh, from the image
// cache, and shared with an editor already open), the first paint of a new
// editor, one full repaint of the editor at 1x and 2x, and the resident memory
// each further instance adds, with an editor that has not been painted yet and
// with one shown as a host shows it. Goals: editor open under 30 ms warm, a full
// repaint under 2 ms at 1x, under 150 KB per added open editor beyond what all
// editors share.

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

/** A picture of the editor's pixel size on a display of the given scale. */
juce::Image pictureFor (const juce::Component& editor, int scale)
{
    return juce::Image (juce::Image::ARGB, editor.getWidth() * scale, editor.getHeight() * scale, true);
}

/** Paints the editor and its controls whole, as a host's window does on a
    display of the given scale. */
void paintWhole (juce::Component& editor, juce::Image& picture, int scale)
{
    juce::Graphics g (picture);
    g.addTransform (juce::AffineTransform::scale ((float) scale));
    editor.paintEntireComponent (g, true);
}

void processorConstructionAndDestruction (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto processor = std::make_unique<MorvaneAudioProcessor>();
        benchmark::DoNotOptimize (processor.get());
    }
}

enum class LogoSource
{
    decodedAfresh,  // no editor open, the decoded artwork gone from the image cache
    imageCache,     // no editor open, the decoded artwork still in the image cache
    openEditor      // another editor open: the prepared logo is shared
};

void editorConstruction (benchmark::State& state, LogoSource source)
{
    MorvaneAudioProcessor processor, otherProcessor;
    openEditor (processor); // fills the image cache, and warms everything else

    const auto otherEditor = source == LogoSource::openEditor ? openEditor (otherProcessor) : nullptr;

    for (auto _ : state)
    {
        if (source == LogoSource::decodedAfresh)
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

/** The first paint of a newly opened editor, which prepares its picture at
    the pixel size, no other editor being open. */
void firstPaint (benchmark::State& state, int scale)
{
    MorvaneAudioProcessor processor;
    auto picture = pictureFor (*openEditor (processor), scale);

    for (auto _ : state)
    {
        state.PauseTiming();
        auto editor = openEditor (processor);
        state.ResumeTiming();

        paintWhole (*editor, picture, scale);

        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}

void fullRepaint (benchmark::State& state, int scale)
{
    MorvaneAudioProcessor processor;
    auto editor = openEditor (processor);
    auto picture = pictureFor (*editor, scale);

    for (auto _ : state)
        paintWhole (*editor, picture, scale);

    state.counters["width"] = picture.getWidth();
    state.counters["height"] = picture.getHeight();
}

enum class EditorKind
{
    none,
    unpainted, // opened, not yet shown
    painted    // opened and painted once at 1x
};

/** Resident memory added per instance, over instancesForMemory instances
    made after a first one has filled every shared cache. */
void memoryPerInstance (benchmark::State& state, EditorKind editorKind)
{
    struct Instance
    {
        std::unique_ptr<MorvaneAudioProcessor> processor = std::make_unique<MorvaneAudioProcessor>();
        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };

    juce::Image picture;

    auto makeInstance = [editorKind, &picture]
    {
        Instance instance;
        instance.processor->prepareToPlay (48000.0, 512);

        if (editorKind != EditorKind::none)
            instance.editor = openEditor (*instance.processor);

        if (editorKind == EditorKind::painted)
        {
            if (picture.isNull())
                picture = pictureFor (*instance.editor, 1);

            paintWhole (*instance.editor, picture, 1);
        }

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

BENCHMARK_CAPTURE (memoryPerInstance, processorOnly, EditorKind::none)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (memoryPerInstance, processorWithEditor, EditorKind::unpainted)
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (memoryPerInstance, processorWithPaintedEditor, EditorKind::painted)
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);
BENCHMARK (processorConstructionAndDestruction)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (editorConstruction, logoDecodedCold, LogoSource::decodedAfresh)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (editorConstruction, logoFromImageCache, LogoSource::imageCache)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (editorConstruction, logoSharedWithOpenEditor, LogoSource::openEditor)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (firstPaint, scale1x, 1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (fullRepaint, scale1x, 1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (fullRepaint, scale2x, 2)->Unit (benchmark::kMillisecond);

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
