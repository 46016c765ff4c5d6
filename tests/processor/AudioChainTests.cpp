#include "processor/ProcessorProbe.h"
#include "processor/ReferenceChain.h"

#include <gtest/gtest.h>

TEST (AudioChain, placeholder) { ReferenceChain r; r.prepareToPlay (48000.0); }
