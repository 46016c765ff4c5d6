#include "HostKit.h"

#include <gtest/gtest.h>

TEST (HostedPlugin, placeholder)
{
    juce::String error;
    auto plugin = hostkit::loadPlugin (hostkit::defaultBundlePath(), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
}
