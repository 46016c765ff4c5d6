#pragma once

#include <cstdint>
#include <vector>

/** The pixels an X window shows now, child windows included (a hosted
    plug-in's editor draws into a window of its own inside the host's), row by
    row as 0xRRGGBB. Empty where there is no X server to ask, or the window
    cannot be read. */
std::vector<uint32_t> readWindowPixels (void* nativeWindowHandle, int width, int height);
