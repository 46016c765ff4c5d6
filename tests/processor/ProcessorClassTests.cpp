#include "processor/ProcessorProbe.h"

#include <gtest/gtest.h>

TEST (ProcessorClass, placeholder) { MorvaneAudioProcessor p; EXPECT_EQ (p.getName(), "Morvane"); }
