#include "XAtoms.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// Every test runs with JUCE's message manager in place, as a host provides it:
// the parameter state's timer and the editor need one.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    internWindowManagerAtoms(); // before JUCE opens any window
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
