/*
 * Checks the factory preset table and applyFactoryPreset. Any requested index wraps into the
 * fourteen rows, and the parameters then hold that row's values as the parameters snap them. The
 * preset name clamps a stored index, and a host listener sees every write in parameter order.
 * expectHoldsPreset compares every knob and switch parameter against one row, and HostRecorder
 * logs what a host would be told while a preset is applied.
 */
#include "processor/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace
{
    /** What a parameter holds after being set to a plain value: JUCE snaps it
        with float interval arithmetic, so -0.7 dB reads -0.700000763. */
    float snapped (MorvaneAudioProcessor& p, const char* id, float value)
    {
        auto* parameter = p.parameters.getParameter (id);
        // Round-tripping through the normalised form applies the same interval snapping that a
        // write does, so an exact comparison still holds for values such as -0.7 dB.
        return parameter->convertFrom0to1 (parameter->convertTo0to1 (value));
    }

    // Knobs come first in parameterIDs and switches follow, so switch i sits at numKnobParameters
    // + i.
    void expectHoldsPreset (MorvaneAudioProcessor& p, int index)
    {
        const auto& preset = factoryPresets[(size_t) index];
        const auto knobValues = preset.knobValues();
        const auto switchStates = preset.switchStates();

        for (int i = 0; i < numKnobParameters; ++i)
        {
            const auto* id = parameterIDs[(size_t) i];
            EXPECT_EQ (plainValue (p, id), snapped (p, id, knobValues[(size_t) i])) << preset.name << ' ' << id;
        }

        for (int i = 0; i < numSwitchParameters; ++i)
        {
            const auto* id = parameterIDs[(size_t) (numKnobParameters + i)];
            // A switch reads back as plain 1 or 0, so exact equality is used.
            EXPECT_EQ (plainValue (p, id), switchStates[(size_t) i] ? 1.0f : 0.0f) << preset.name << ' ' << id;
        }
    }

    /** Stands in for a host: records every parameter change and gesture. */
    struct HostRecorder : juce::AudioProcessorListener
    {
        // presetIndexSeen is read at the moment of each notification, which lets a test tell
        // whether currentPresetIndex was stored before the first parameter write.
        struct Change
        {
            int parameterIndex;
            float value;
            int presetIndexSeen;
        };

        explicit HostRecorder (MorvaneAudioProcessor& p) : processor (p) { processor.addListener (this); }
        ~HostRecorder() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            changes.push_back ({ index, value, processor.currentPresetIndex.load() });
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        // Begin and end are counted together; applying a preset is expected to send neither.
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }

        MorvaneAudioProcessor& processor;
        std::vector<Change> changes;
        int gestures = 0;
    };
}

TEST (FactoryPresets, AnyIndexWrapsBothWaysIntoTheTable)
{
    struct Case { int requested; int expected; };
    // The expected index is the remainder modulo fourteen, taken into 0..13: 100 gives 2 and
    // INT_MAX gives 1. INT_MIN gives 12 because its magnitude leaves a remainder of 2.
    const Case cases[] = {
        { 3, 3 }, { -1, 13 }, { 14, 0 }, { -15, 13 }, { 27, 13 }, { 100, 2 },
        { INT_MAX, 1 }, { INT_MIN, 12 },
        { 13 + 1, 0 }, { 0 - 1, 13 }, // the editor's next from the last, previous from the first
    };

    for (const auto& c : cases)
    {
        // A fresh processor per case keeps one case's writes from masking another's.
        MorvaneAudioProcessor p;
        p.applyFactoryPreset (c.requested);
        EXPECT_EQ (p.currentPresetIndex.load(), c.expected) << c.requested;
        expectHoldsPreset (p, c.expected);
    }
}

TEST (FactoryPresets, SoftSaturationHoldsItsValuesAsTheParametersSnapThem)
{
    MorvaneAudioProcessor p;
    p.applyFactoryPreset (3);

    EXPECT_EQ (p.getCurrentPresetName(), "04 Soft Saturation");
    expectHoldsPreset (p, 3);
    // Cutoff and the switches compare exactly, while volume and mix allow for the rounding error
    // of their interval snapping.
    EXPECT_EQ (plainValue (p, "cutoff"), 9500.0f);
    EXPECT_NEAR (plainValue (p, "volume"), -0.7f, 1.0e-5f);
    EXPECT_NEAR (plainValue (p, "mix"), 0.68f, 1.0e-6f);
    EXPECT_EQ (plainValue (p, "dist"), 1.0f);
    EXPECT_EQ (plainValue (p, "filter"), 1.0f);
    EXPECT_EQ (plainValue (p, "compressor"), 1.0f);
    EXPECT_EQ (plainValue (p, "phat"), 0.0f);
}

TEST (FactoryPresets, RowsThatBreakThePatternAreAppliedAsStored)
{
    MorvaneAudioProcessor p;

    // The test's name calls these rows exceptions to the table's pattern, so each one is checked
    // against its stored value.
    p.applyFactoryPreset (0);
    EXPECT_EQ (plainValue (p, "dist"), 0.0f);

    p.applyFactoryPreset (9);
    EXPECT_EQ (p.getCurrentPresetName(), "10 Fuzz");
    EXPECT_EQ (plainValue (p, "compressor"), 0.0f);
    EXPECT_EQ (plainValue (p, "phat"), 1.0f);

    p.applyFactoryPreset (12);
    EXPECT_EQ (plainValue (p, "cutoff"), 7600.0f);
}

TEST (FactoryPresets, NameClampsAnyStoredIndex)
{
    struct Case { int stored; const char* name; };
    const Case cases[] = {
        { -5, "01 Clean" }, { INT_MIN, "01 Clean" }, { 0, "01 Clean" },
        { 13, "14 Maxed Out" }, { 20, "14 Maxed Out" }, { INT_MAX, "14 Maxed Out" },
    };

    MorvaneAudioProcessor p;

    for (const auto& c : cases)
    {
        // Writing the index directly bypasses the wrap in applyFactoryPreset. The name lookup
        // clamps instead, so -5 names the first preset and 20 names the last, where a wrap would
        // give row 9 and row 6.
        p.currentPresetIndex = c.stored;
        EXPECT_EQ (p.getCurrentPresetName(), c.name) << c.stored;
    }
}

TEST (FactoryPresets, NewProcessorIsAtIndexZeroWithTheLayoutDefaults)
{
    MorvaneAudioProcessor p;

    EXPECT_EQ (p.currentPresetIndex.load(), 0);
    EXPECT_EQ (p.getCurrentPresetName(), "01 Clean");

    // "01 Clean" would hold 0.03, 16000 Hz and the distortion off.
    EXPECT_NEAR (plainValue (p, "tube"), 0.28f, 1.0e-6f);
    // Index zero does not mean preset zero was applied: the layout defaults give a cutoff of 9500
    // Hz and distortion on.
    EXPECT_NEAR (plainValue (p, "cutoff"), 9500.0f, 0.01f);
    EXPECT_EQ (plainValue (p, "dist"), 1.0f);
}

TEST (FactoryPresets, HostHearsElevenPlainWritesInParameterOrderEveryTime)
{
    MorvaneAudioProcessor p;
    HostRecorder host (p);

    p.applyFactoryPreset (9);
    p.applyFactoryPreset (9);

    // Applying the same preset twice still notifies every parameter both times, so unchanged
    // values are not skipped.
    ASSERT_EQ (host.changes.size(), (size_t) 2 * numParameters);
    EXPECT_EQ (host.gestures, 0);

    const auto& preset = factoryPresets[9];
    const auto knobValues = preset.knobValues();
    const auto switchStates = preset.switchStates();

    for (size_t n = 0; n < host.changes.size(); ++n)
    {
        const auto& change = host.changes[n];
        // Changes repeat in parameter order, so the position within the current pass is n modulo
        // numParameters.
        const int position = (int) n % numParameters;
        auto* parameter = p.parameters.getParameter (parameterIDs[(size_t) position]);

        // The listener receives normalised values, so knob values are converted; switches map
        // straight to 0 or 1.
        const float expected = position < numKnobParameters
                                   ? parameter->convertTo0to1 (knobValues[(size_t) position])
                                   : (switchStates[(size_t) (position - numKnobParameters)] ? 1.0f : 0.0f);

        EXPECT_EQ (change.parameterIndex, position) << n;
        EXPECT_EQ (change.value, expected) << n;
        EXPECT_EQ (change.presetIndexSeen, 9) << "the index is stored before the first write";
    }
}

TEST (FactoryPresets, EveryRowLiesInsideItsRangesAndOnTheirGrids)
{
    MorvaneAudioProcessor p;

    for (const auto& preset : factoryPresets)
    {
        const auto knobValues = preset.knobValues();

        for (int i = 0; i < numKnobParameters; ++i)
        {
            const auto& range = p.parameters.getParameter (parameterIDs[(size_t) i])->getNormalisableRange();
            const double value = knobValues[(size_t) i];
            // steps is the nearest whole number of intervals from the range start, and the value
            // must sit within a thousandth of an interval of that grid point. For example, start
            // 0, interval 0.01 and value 0.68 give 68 steps.
            const double steps = std::round ((value - range.start) / range.interval);

            EXPECT_GE (value, range.start) << preset.name << ' ' << parameterIDs[(size_t) i];
            EXPECT_LE (value, range.end) << preset.name << ' ' << parameterIDs[(size_t) i];
            EXPECT_NEAR (value, range.start + steps * range.interval, range.interval * 1.0e-3)
                << preset.name << ' ' << parameterIDs[(size_t) i];
        }
    }
}
