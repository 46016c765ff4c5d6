/*
 * Helpers the editor tests share. OpenEditor gets the editor from a processor and reaches each
 * control by its index among the editor's children, so every accessor relies on the child order
 * that the window tests check. click, dragUpward and doubleClick drive controls the way input
 * would, and click then pumps the message loop so queued callbacks run before the test looks.
 * HostRecorder attaches to a processor for its lifetime and logs parameter changes and gesture
 * starts and ends in the order they arrive. plainValue reads a parameter's current unnormalised
 * value from the processor's state.
 */
#pragma once

#include "MessageLoop.h"
#include "editor/PluginEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <limits>
#include <memory>
#include <vector>

namespace editortest
{
    using messageloop::pumpMessages;
    using messageloop::pumpMessagesUntil;

    /** The editor as a host opens it, with its children found by their
        place in the child order (which the window tests pin down). */
    struct OpenEditor
    {
        // The OpenEditor owns the editor that createEditorIfNeeded returns, so destroying it
        // closes the window and lets a test open a new one on the same processor.
        explicit OpenEditor (MorvaneAudioProcessor& processor) : editor (processor.createEditorIfNeeded()) {}

        // The index must name an existing child; no bounds check is made before the dereference.
        juce::Component& child (int index) const { return *editor->getChildComponent (index); }

        // Knobs and their captions sit in pairs at 2k and 2k + 1, so knob 3 is child 6 and its
        // caption is child 7. The reference dynamic_cast throws std::bad_cast if the child has
        // some other type.
        juce::Slider& knob (int k) const { return dynamic_cast<juce::Slider&> (child (2 * k)); }
        juce::Label& caption (int k) const { return dynamic_cast<juce::Label&> (child (2 * k + 1)); }
        // The switches follow the knob and caption pairs that fill children 0 to 13, so switch s
        // is child 14 + s.
        juce::ToggleButton& toggle (int s) const { return dynamic_cast<juce::ToggleButton&> (child (14 + s)); }
        // The preset bar takes the fixed slots 18 to 21, after the four switches.
        juce::Button& previousButton() const { return dynamic_cast<juce::Button&> (child (18)); }
        juce::Button& nextButton() const { return dynamic_cast<juce::Button&> (child (19)); }
        juce::Button& randomizeButton() const { return dynamic_cast<juce::Button&> (child (20)); }
        juce::Label& presetLabel() const { return dynamic_cast<juce::Label&> (child (21)); }

        juce::String presetName() const { return presetLabel().getText(); }

        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };

    /** Clicks as the framework does for a keyboard or accessibility press. */
    inline void click (juce::Button& button)
    {
        // triggerClick posts the click as a message instead of running it, so the button's handler
        // runs only when the loop is pumped.
        button.triggerClick();
        pumpMessages();
    }

    // Builds a left-button event from the main mouse source with default pen values, with target
    // as both the event component and the originator. The event time and the press time are the
    // same.
    inline juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position,
                                        juce::Point<float> downPosition, int clicks, bool dragged)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 position,
                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                 juce::MouseInputSource::defaultPressure,
                 juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation,
                 juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY,
                 &target,
                 &target,
                 now,
                 downPosition,
                 now,
                 clicks,
                 dragged };
    }

    /** Turns a knob with the mouse: press in its centre, drag upward, release. */
    inline void dragUpward (juce::Slider& knob, float pixels)
    {
        const auto centre = knob.getLocalBounds().getCentre().toFloat();
        const auto end = centre.translated (0.0f, -pixels);
        // Calls the slider's handlers directly, not through the desktop. The drag goes through a
        // midpoint so it arrives in two steps, and every event reports the press at the centre, so
        // the slider measures the whole drag from there.
        knob.mouseDown (mouseEvent (knob, centre, centre, 1, false));
        knob.mouseDrag (mouseEvent (knob, centre.translated (0.0f, -pixels / 2.0f), centre, 1, true));
        knob.mouseDrag (mouseEvent (knob, end, centre, 1, true));
        knob.mouseUp (mouseEvent (knob, end, centre, 1, true));
    }

    inline void doubleClick (juce::Slider& knob)
    {
        const auto centre = knob.getLocalBounds().getCentre().toFloat();
        // Sends only the double-click, with a click count of 2, without the press and release that
        // real input would put around it.
        knob.mouseDoubleClick (mouseEvent (knob, centre, centre, 2, false));
    }

    /** What the host hears from the processor, in order. */
    struct HostRecorder final : juce::AudioProcessorListener
    {
        enum class Kind { change, gestureBegin, gestureEnd };

        struct Event
        {
            Kind kind;
            int parameterIndex;
            float value = 0.0f; // the normalised value a change carried
        };

        // The recorder registers in its constructor and removes itself in its destructor, so it
        // must not outlive the processor. A recorder scoped to one loop pass hears only that pass.
        explicit HostRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
        ~HostRecorder() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            events.push_back ({ Kind::change, index, value });
        }

        /** The value of the last change heard on the parameter; NaN if none. */
        float lastValueHeard (int parameterIndex) const
        {
            // Searches from the newest event backwards so the latest change wins, and passes over
            // gesture events.
            for (auto it = events.rbegin(); it != events.rend(); ++it)
                if (it->kind == Kind::change && it->parameterIndex == parameterIndex)
                    return it->value;

            // NaN compares unequal to everything, so a caller must test for it with isnan rather
            // than ==.
            return std::numeric_limits<float>::quiet_NaN();
        }

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            // Gesture events keep the default value of 0.
            events.push_back ({ Kind::gestureBegin, index });
        }

        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            events.push_back ({ Kind::gestureEnd, index });
        }

        // Non-parameter notifications are ignored, so events only ever hold the three kinds above.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        juce::AudioProcessor& processor;
        std::vector<Event> events;
    };

    inline float plainValue (MorvaneAudioProcessor& p, const char* id)
    {
        // getRawParameterValue returns nullptr for an unknown ID, so id must name a parameter in
        // the processor's state.
        return p.parameters.getRawParameterValue (id)->load();
    }
}
