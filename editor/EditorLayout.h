#pragma once

#include "processor/ParameterTable.h"

#include <array>

/** The editor is designed on one grid of 448 by 474 units that spans the
    whole window, whatever its pixel size; each axis is scaled on its own. */
namespace designGrid
{
    inline constexpr int width = 448;
    inline constexpr int height = 474;

    struct Rect
    {
        int x, y, width, height;
    };

    /** The point every knob's slider and caption are placed from. */
    struct Anchor
    {
        int x, y;
    };

    /** One anchor per knob, in knob order. The right-hand pair of each row
        sits 77 units apart, not 76, to centre it in its panel. */
    inline constexpr std::array<Anchor, numKnobParameters> knobAnchors { {
        { 62, 248 },  // tube
        { 138, 248 }, // mech
        { 252, 248 }, // cutoff
        { 329, 248 }, // res
        { 62, 367 },  // amount
        { 252, 367 }, // volume
        { 329, 367 }, // mix
    } };

    constexpr Rect knobSliderRect (Anchor anchor) { return { anchor.x + 2, anchor.y + 2, 54, 54 }; }

    /** Centred under its slider, two units below it. */
    constexpr Rect knobCaptionRect (Anchor anchor) { return { anchor.x - 7, anchor.y + 58, 72, 17 }; }

    /** "<", the preset name, ">" and "RANDOMIZE", left to right. */
    inline constexpr std::array<Rect, 4> presetBarRects { {
        { 48, 185, 24, 24 },
        { 74, 185, 205, 24 },
        { 281, 185, 24, 24 },
        { 310, 185, 100, 24 },
    } };

    /** In switch order: each on/off switch at its panel's top left, the
        mode switch above its painted caption in the compressor panel. */
    inline constexpr std::array<Rect, numSwitchParameters> switchRects { {
        { 31, 223, 46, 27 },
        { 240, 223, 46, 27 },
        { 31, 342, 46, 27 },
        { 152, 375, 32, 30 },
    } };
}
