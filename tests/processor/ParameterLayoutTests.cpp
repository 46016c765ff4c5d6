#include "processor/ProcessorProbe.h"

#include <gtest/gtest.h>

TEST (ParameterLayout, placeholder) { MorvaneAudioProcessor p; EXPECT_EQ (p.getParameters().size(), 11); }
