/*
 * Checks that each editor control is bound to its own parameter in both directions. Knob drags and
 * switch clicks must reach the host as one gesture on that parameter, which a HostRecorder
 * captures. Values set from another thread, or set to NaN or an infinity, must appear in the
 * controls once the message loop has been pumped. The helpers map parameter indices to controls:
 * knobs come first, then switches. Every test builds its own processor and editor.
 */
#include "EditorTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

using namespace editortest;

namespace
{
    using Kind = HostRecorder::Kind;

    /** True when the host heard exactly one gesture on the parameter, with
        at least one change inside it and nothing else around it. */
    testing::AssertionResult isOneGestureOn (const std::vector<HostRecorder::Event>& events, int parameterIndex)
    {
        // Fewer than three events cannot hold a begin, at least one change and an end.
        if (events.size() < 3)
            return testing::AssertionFailure() << events.size() << " events";

        for (size_t i = 0; i < events.size(); ++i)
        {
            // The first event must be a begin, the last an end, and every one between a change;
            // for four events that is begin, change, change, end.
            const auto expectedKind = i == 0 ? Kind::gestureBegin
                                             : (i == events.size() - 1 ? Kind::gestureEnd : Kind::change);

            // Any event on another parameter fails too, so a control bound to a neighbour's
            // parameter is caught.
            if (events[i].kind != expectedKind || events[i].parameterIndex != parameterIndex)
                return testing::AssertionFailure() << "event " << i << " is kind " << (int) events[i].kind
                                                   << " on parameter " << events[i].parameterIndex;
        }

        return testing::AssertionSuccess();
    }

    float valueShownBy (const OpenEditor& e, int parameterIndex)
    {
        // Parameter indices list the knobs first, so index numKnobParameters is switch 0.
        if (parameterIndex < numKnobParameters)
            return (float) e.knob (parameterIndex).getValue();

        // A switch is compared as 1 or 0, the plain values its parameter takes.
        return e.toggle (parameterIndex - numKnobParameters).getToggleState() ? 1.0f : 0.0f;
    }

    void expectEveryControlShowsItsParameter (MorvaneAudioProcessor& processor, const OpenEditor& e)
    {
        for (int i = 0; i < numParameters; ++i)
        {
            const auto* id = parameterIDs[(size_t) i];
            EXPECT_NEAR (valueShownBy (e, i), plainValue (processor, id), 1.0e-3f) << id;
        }
    }
}

TEST (ControlBinding, turningAKnobChangesItsOwnParameterInOneGesture)
{
    MorvaneAudioProcessor processor;
    OpenEditor e (processor);

    for (int k = 0; k < numKnobParameters; ++k)
    {
        const auto* id = parameterIDs[(size_t) k];
        SCOPED_TRACE (id);
        const auto before = plainValue (processor, id);

        // A fresh recorder for each knob, so only this drag's events are judged.
        HostRecorder host (processor);
        dragUpward (e.knob (k), 25.0f);

        EXPECT_GT (plainValue (processor, id), before);
        EXPECT_TRUE (isOneGestureOn (host.events, k));
    }
}

TEST (ControlBinding, clickingASwitchTogglesItsOwnParameterInOneGesture)
{
    MorvaneAudioProcessor processor;
    OpenEditor e (processor);

    for (int s = 0; s < numSwitchParameters; ++s)
    {
        const auto parameterIndex = numKnobParameters + s;
        const auto* id = parameterIDs[(size_t) parameterIndex];
        SCOPED_TRACE (id);
        const auto before = plainValue (processor, id);

        HostRecorder host (processor);
        click (e.toggle (s));

        // A switch's plain value is 0 or 1, so one click must give its complement.
        EXPECT_EQ (plainValue (processor, id), 1.0f - before);
        EXPECT_EQ (e.toggle (s).getToggleState(), juce::exactlyEqual (before, 0.0f));
        EXPECT_TRUE (isOneGestureOn (host.events, parameterIndex));
    }
}

TEST (ControlBinding, automationFromAHostThreadMovesTheBoundControls)
{
    // Every value differs from the default, so a control bound to the wrong
    // parameter or left unbound shows up.
    const float automated[numParameters] = { 0.9f, 0.1f, 1000.0f, 0.5f, 0.7f, -12.0f, 0.3f, 0.0f, 0.0f, 0.0f, 1.0f };

    MorvaneAudioProcessor processor;
    OpenEditor e (processor);

    // The thread stands in for a host's own thread; the controls' updates are posted to the
    // message thread, so they arrive only with the pump after the join.
    std::thread host ([&]
    {
        for (int i = 0; i < numParameters; ++i)
        {
            auto* parameter = processor.parameters.getParameter (parameterIDs[(size_t) i]);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (automated[i]));
        }
    });
    host.join();
    pumpMessages();

    for (int i = 0; i < numParameters; ++i)
        EXPECT_NEAR (valueShownBy (e, i), automated[i], 1.0e-3f) << parameterIDs[(size_t) i];
}

// A host may hand any parameter NaN or an infinity, from the message thread or
// its own. The processor keeps the parameter finite, but the editor's controls
// and the host were handed the bad value: once the message loop has run, each
// control shows what its parameter holds and the last value the host heard is
// that value too.
TEST (ControlBinding, aValueThatIsNotFiniteEndsShownAndToldAsWhatTheParameterHolds)
{
    const float inf = std::numeric_limits<float>::infinity();

    // Each non-finite value is tried both from the message thread and from another thread, with a
    // fresh processor and editor each time.
    for (const bool fromHostThread : { false, true })
    {
        for (const float handed : { std::numeric_limits<float>::quiet_NaN(), inf, -inf })
        {
            SCOPED_TRACE (juce::String (handed) + (fromHostThread ? " from a host thread" : " on the message thread"));
            MorvaneAudioProcessor processor;
            // A preset away from the defaults makes a fallback to the default show as a
            // difference.
            processor.applyFactoryPreset (7); // away from the defaults, so a fallback shows
            OpenEditor e (processor);
            HostRecorder host (processor);

            auto handEveryParameter = [&]
            {
                for (const auto* id : parameterIDs)
                    processor.parameters.getParameter (id)->setValueNotifyingHost (handed);
            };

            if (fromHostThread)
                std::thread (handEveryParameter).join();
            else
                handEveryParameter();

            const auto& parameters = processor.getParameters();
            // Compared exactly, so the host must have been told the held value itself and not a
            // near one.
            const auto hostHeardWhatIsHeld = [&]
            {
                for (int i = 0; i < numParameters; ++i)
                    if (! juce::exactlyEqual (host.lastValueHeard (i), parameters[i]->getValue()))
                        return false;
                return true;
            };

            // Waits until the host has heard every held value; it gives up after ten seconds,
            // which only a failure reaches.
            EXPECT_TRUE (pumpMessagesUntil (hostHeardWhatIsHeld));

            for (int i = 0; i < numParameters; ++i)
            {
                EXPECT_TRUE (std::isfinite (parameters[i]->getValue())) << parameterIDs[(size_t) i];
                EXPECT_EQ (host.lastValueHeard (i), parameters[i]->getValue()) << parameterIDs[(size_t) i];
            }

            expectEveryControlShowsItsParameter (processor, e);
        }
    }
}

TEST (ControlBinding, openingShowsTheCurrentValues)
{
    // "05 Light Crunch" has the mode switch off, "10 Fuzz" on with the compressor off.
    for (const int preset : { 4, 9 })
    {
        SCOPED_TRACE (factoryPresets[(size_t) preset].name);
        MorvaneAudioProcessor processor;
        processor.applyFactoryPreset (preset);

        OpenEditor e (processor);
        expectEveryControlShowsItsParameter (processor, e);
    }
}

TEST (ControlBinding, doubleClickReturnsAKnobToItsDefault)
{
    MorvaneAudioProcessor processor;
    OpenEditor e (processor);

    for (int k = 0; k < numKnobParameters; ++k)
    {
        const auto& row = parameterTable[(size_t) k];
        SCOPED_TRACE (row.id);
        // A normalised 1.0 puts the knob at its range end, and the assertion makes sure that
        // differs from the default, so a reset can show.
        processor.parameters.getParameter (row.id)->setValueNotifyingHost (1.0f);
        ASSERT_NE (plainValue (processor, row.id), row.defaultValue);

        doubleClick (e.knob (k));

        // The tolerance grows with the range: for a range of 20 it is 0.002.
        EXPECT_NEAR (plainValue (processor, row.id), row.defaultValue, 1.0e-4f * std::abs (row.end - row.start));
    }
}
