#pragma once

#include <juce_events/juce_events.h>

namespace juce::detail
{
    // JUCE's own one-step dispatcher; the public loop runners are compiled out
    // when modal loops are not permitted, and a test is the message thread.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

/** The message loop that a host runs, run by hand from a test. */
namespace messageloop
{
    /** Delivers the messages already posted to the message thread, such as
        a button's click or an attachment's update from another thread. A
        hosted plug-in's own copy of the framework is served too, through the
        run loop the host lends it. */
    inline void pumpMessages()
    {
        for (int i = 0; i < 1000 && juce::detail::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }

    /** Delivers messages, timers' included, until the condition holds or ten
        seconds have passed (a wait that only a failure reaches, however
        loaded the machine); returns whether it holds. */
    template <typename Condition>
    bool pumpMessagesUntil (Condition&& condition)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            pumpMessages();
            juce::Thread::sleep (5);
        }

        return true;
    }
}
