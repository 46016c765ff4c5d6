#pragma once

#include <juce_graphics/juce_graphics.h>

/** The logo as the editor paints it: the keyed picture and its glow, both
    null when the picture cannot be decoded. */
struct LogoImages
{
    juce::Image logo;
    juce::Image glow;
};

/** Prepares the logo from PNG data. */
LogoImages prepareLogoImages (const void* pngData, size_t pngSize);

/** Prepares the logo built into the plug-in. */
LogoImages prepareEmbeddedLogoImages();

/** Makes the artwork's near-black background transparent: each pixel's alpha
    ramps with its brightest channel, from none at 4 or less to opaque at 36. */
void keyLogoBackground (juce::Image& logo);
