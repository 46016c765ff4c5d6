/*
 * Drives the preset bar's three buttons through OpenEditor and checks the processor's state after
 * each click. expectPresetApplied compares every knob and switch with a factory preset. The
 * stepping table covers opening on out-of-range saved indices and wrapping from them. Randomize is
 * clicked many times, each under a fresh HostRecorder, to check which parameters change, in what
 * order and within which ranges. The last tests check that stepping and reopening after randomize
 * follow the stored index, not the shown name.
 */
#include "EditorTestKit.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace editortest;

namespace
{
    // The knob tolerance scales with each parameter's span from start to end, so wide and narrow
    // ranges are held to the same relative accuracy. Switches must match 0 or 1 exactly.
    void expectPresetApplied (MorvaneAudioProcessor& processor, int index)
    {
        // index must already be in range; callers pass the expected indices, never raw saved ones.
        const auto& preset = factoryPresets[(size_t) index];
        const auto knobs = preset.knobValues();
        const auto switches = preset.switchStates();

        for (int i = 0; i < numKnobParameters; ++i)
            EXPECT_NEAR (plainValue (processor, parameterIDs[(size_t) i]), knobs[(size_t) i],
                         1.0e-4f * std::abs (parameterTable[(size_t) i].end - parameterTable[(size_t) i].start))
                << preset.name << ": " << parameterIDs[(size_t) i];

        for (int s = 0; s < numSwitchParameters; ++s)
            EXPECT_EQ (plainValue (processor, parameterIDs[(size_t) (numKnobParameters + s)]), switches[(size_t) s] ? 1.0f : 0.0f)
                << preset.name << ": " << parameterIDs[(size_t) (numKnobParameters + s)];
    }

    struct SteppingCase
    {
        int restoredIndex; // as a saved state may hold it
        const char* shownOnOpening;
        int afterNext;
        int afterPrevious;
    };

    // The shown name clamps the saved index into 0..13, while next and previous wrap the raw index
    // modulo 14. For example, -3 shows preset 0, next gives -2 ≡ 12 and previous gives -4 ≡ 10.
    // INT_MAX ≡ 1 and INT_MIN ≡ 12, so they step like 99 and -2.
    const SteppingCase steppingCases[] = {
        { 0, "01 Clean", 1, 13 },
        { 13, "14 Maxed Out", 0, 12 },
        { -3, "01 Clean", 12, 10 },
        { 99, "14 Maxed Out", 2, 0 },
        { 20, "14 Maxed Out", 7, 5 },
        // One past either end of int still steps to the neighbour in the wrapped order.
        { INT_MAX, "14 Maxed Out", 2, 0 },
        { INT_MIN, "01 Clean", 13, 11 },
    };

    struct RandomRange
    {
        const char* id;
        float low, high;
    };

    // The upper ends are reachable: a draw just below them snaps up onto them.
    const RandomRange randomRanges[numKnobParameters] = {
        { "tube", 0.0f, 0.78f },   { "mech", 0.0f, 0.74f },    { "cutoff", 1200.0f, 15700.0f }, { "res", 0.1f, 0.66f },
        { "amount", 0.16f, 0.78f }, { "volume", -5.0f, -1.0f }, { "mix", 0.35f, 0.95f },
    };

    // Counts the steps of row.interval from row.start and accepts a value within a hundredth of a
    // whole step, which allows for float error.
    bool isOnInterval (float value, const ParameterRow& row)
    {
        const auto steps = (value - row.start) / row.interval;
        return std::abs (steps - std::round (steps)) < 1.0e-2f;
    }
}

TEST (PresetBar, opensOnTheClampedNameAndStepsToTheWrappedNeighbours)
{
    for (const auto& c : steppingCases)
    {
        SCOPED_TRACE ("restored index " + std::to_string (c.restoredIndex));
        MorvaneAudioProcessor processor;
        // Stores the index directly, as a restored state might, without applying any preset.
        processor.currentPresetIndex = c.restoredIndex;

        OpenEditor e (processor);
        EXPECT_EQ (e.presetName(), c.shownOnOpening);
        // Opening must show the clamped name without rewriting the stored index.
        EXPECT_EQ (processor.currentPresetIndex.load(), c.restoredIndex);

        click (e.nextButton());
        EXPECT_EQ (processor.currentPresetIndex.load(), c.afterNext);
        EXPECT_EQ (e.presetName(), factoryPresets[(size_t) c.afterNext].name);
        expectPresetApplied (processor, c.afterNext);

        // Resetting the index makes previous step from the same raw index, not from the one that
        // next produced.
        processor.currentPresetIndex = c.restoredIndex;
        click (e.previousButton());
        EXPECT_EQ (processor.currentPresetIndex.load(), c.afterPrevious);
        EXPECT_EQ (e.presetName(), factoryPresets[(size_t) c.afterPrevious].name);
        expectPresetApplied (processor, c.afterPrevious);
    }
}

TEST (PresetBar, fourteenStepsVisitEveryPresetOnceAndComeBack)
{
    MorvaneAudioProcessor processor;
    processor.applyFactoryPreset (4);
    OpenEditor e (processor);

    // Fourteen clicks from preset 4 show presets 5 to 13, then 0 to 4, ending back on the start.
    for (int step = 1; step <= numFactoryPresets; ++step)
    {
        click (e.nextButton());
        EXPECT_EQ (e.presetName(), factoryPresets[(size_t) ((4 + step) % numFactoryPresets)].name);
    }

    EXPECT_EQ (processor.currentPresetIndex.load(), 4);

    // Previous then next returns to preset 4, and the last step applies its values again.
    click (e.previousButton());
    click (e.nextButton());
    EXPECT_EQ (e.presetName(), "05 Light Crunch");
    expectPresetApplied (processor, 4);
}

TEST (PresetBar, randomizeDrawsEverySettingWithinItsRangeWithoutGestures)
{
    MorvaneAudioProcessor processor;
    processor.applyFactoryPreset (4);
    OpenEditor e (processor);

    float lowest[numKnobParameters], highest[numKnobParameters];
    std::fill (std::begin (lowest), std::end (lowest), INFINITY);
    std::fill (std::begin (highest), std::end (highest), -INFINITY);
    int switchesOn[numSwitchParameters] = {};
    const int clicks = 200;

    for (int n = 0; n < clicks; ++n)
    {
        // A new recorder on each pass, so events hold only what this click caused.
        HostRecorder host (processor);
        click (e.randomizeButton());

        // Randomize shows Custom but leaves the stored preset index at 4.
        ASSERT_EQ (e.presetName(), "Custom");
        ASSERT_EQ (processor.currentPresetIndex.load(), 4);

        // Eleven plain changes in host order, no gesture around them.
        ASSERT_EQ (host.events.size(), (size_t) numParameters);
        for (int i = 0; i < numParameters; ++i)
        {
            EXPECT_EQ (host.events[(size_t) i].kind, HostRecorder::Kind::change);
            EXPECT_EQ (host.events[(size_t) i].parameterIndex, i);
        }

        for (int k = 0; k < numKnobParameters; ++k)
        {
            const auto& range = randomRanges[k];
            const auto value = plainValue (processor, range.id);
            ASSERT_GE (value, range.low - 1.0e-5f) << range.id;
            ASSERT_LE (value, range.high + 1.0e-5f) << range.id;
            ASSERT_TRUE (isOnInterval (value, parameterTable[(size_t) k])) << range.id << " = " << value;
            // The knob's shown value must follow the parameter once the click's messages have been
            // pumped.
            ASSERT_NEAR (e.knob (k).getValue(), value, 1.0e-3) << range.id;
            lowest[k] = std::min (lowest[k], value);
            highest[k] = std::max (highest[k], value);
        }

        for (int s = 0; s < numSwitchParameters; ++s)
        {
            const auto value = plainValue (processor, parameterIDs[(size_t) (numKnobParameters + s)]);
            ASSERT_TRUE (juce::exactlyEqual (value, 0.0f) || juce::exactlyEqual (value, 1.0f));
            switchesOn[s] += juce::exactlyEqual (value, 1.0f) ? 1 : 0;
        }
    }

    // Two hundred uniform draws reach well into both ends of each range.
    for (int k = 0; k < numKnobParameters; ++k)
    {
        const auto& range = randomRanges[k];
        // Each extreme must land in the outer fifth of its range. For volume, -5 to -1, the fifth
        // is 0.8, so the lowest draw must fall below -4.2 and the highest above -1.8.
        const auto fifth = (range.high - range.low) / 5.0f;
        EXPECT_LT (lowest[k], range.low + fifth) << range.id;
        EXPECT_GT (highest[k], range.high - fifth) << range.id;
    }

    for (int s = 0; s < numSwitchParameters; ++s)
    {
        // Each switch must come out both on and off somewhere across the 200 clicks.
        EXPECT_GT (switchesOn[s], 0) << parameterIDs[(size_t) (numKnobParameters + s)];
        EXPECT_LT (switchesOn[s], clicks) << parameterIDs[(size_t) (numKnobParameters + s)];
    }
}

TEST (PresetBar, steppingAfterRandomizeContinuesFromTheLastPreset)
{
    struct Case { bool next; const char* expected; };

    // Four clicks of next from preset 0 reach index 4, and randomize leaves it there, so next then
    // gives preset 5 and previous gives preset 3.
    for (const auto& c : { Case { true, "06 Medium Crunch" }, Case { false, "04 Soft Saturation" } })
    {
        MorvaneAudioProcessor processor;
        OpenEditor e (processor);

        for (int i = 0; i < 4; ++i)
            click (e.nextButton());
        ASSERT_EQ (e.presetName(), "05 Light Crunch");

        click (e.randomizeButton());
        click (c.next ? e.nextButton() : e.previousButton());
        EXPECT_EQ (e.presetName(), c.expected);
    }
}

TEST (PresetBar, reopeningAfterRandomizeShowsThePresetNameAgain)
{
    struct Case { int stepsForward; const char* expected; };

    for (const auto& c : { Case { 0, "01 Clean" }, Case { 2, "03 Warm Edge" } })
    {
        MorvaneAudioProcessor processor;
        // Held in a unique_ptr so the editor can be destroyed and a new one opened on the same
        // processor.
        auto e = std::make_unique<OpenEditor> (processor);

        for (int i = 0; i < c.stepsForward; ++i)
            click (e->nextButton());

        click (e->randomizeButton());

        // Automation leaves the shown name alone.
        processor.parameters.getParameter ("tube")->setValueNotifyingHost (0.5f);
        EXPECT_EQ (e->presetName(), "Custom");

        e.reset();
        e = std::make_unique<OpenEditor> (processor);
        // A new editor shows the name for the stored index, not the Custom shown before.
        EXPECT_EQ (e->presetName(), c.expected);
    }
}
