#include "EditorTestKit.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace
{
    using R = juce::Rectangle<int>;

    struct LayoutCase
    {
        int width, height;
        R expected[22]; // in child order: knob, caption, ... seven times; four switches; "<", ">", "RANDOMIZE"; preset label
    };

    const LayoutCase layoutCases[] = {
        // The window's own size; the first row checks the placement made inside the constructor.
        { 384, 406, {
            { 55, 214, 46, 46 }, { 47, 262, 62, 15 }, { 120, 214, 46, 46 }, { 112, 262, 62, 15 },
            { 218, 214, 46, 46 }, { 210, 262, 62, 15 }, { 284, 214, 46, 46 }, { 276, 262, 62, 15 },
            { 55, 316, 46, 46 }, { 47, 364, 62, 15 }, { 218, 316, 46, 46 }, { 210, 364, 62, 15 },
            { 284, 316, 46, 46 }, { 276, 364, 62, 15 },
            { 27, 191, 39, 23 }, { 206, 191, 39, 23 }, { 27, 293, 39, 23 }, { 130, 321, 27, 26 },
            { 41, 158, 21, 21 }, { 241, 158, 21, 21 }, { 266, 158, 86, 21 }, { 63, 158, 176, 21 } } },

        // One pixel per design unit: the design rectangles themselves.
        { 448, 474, {
            { 64, 250, 54, 54 }, { 55, 306, 72, 17 }, { 140, 250, 54, 54 }, { 131, 306, 72, 17 },
            { 254, 250, 54, 54 }, { 245, 306, 72, 17 }, { 331, 250, 54, 54 }, { 322, 306, 72, 17 },
            { 64, 369, 54, 54 }, { 55, 425, 72, 17 }, { 254, 369, 54, 54 }, { 245, 425, 72, 17 },
            { 331, 369, 54, 54 }, { 322, 425, 72, 17 },
            { 31, 223, 46, 27 }, { 240, 223, 46, 27 }, { 31, 342, 46, 27 }, { 152, 375, 32, 30 },
            { 48, 185, 24, 24 }, { 281, 185, 24, 24 }, { 310, 185, 100, 24 }, { 74, 185, 205, 24 } } },

        // Half scale: every odd design value lands on a half, which goes to
        // the even neighbour, each of x, y, width and height on its own.
        { 224, 237, {
            { 32, 125, 27, 27 }, { 28, 153, 36, 8 }, { 70, 125, 27, 27 }, { 66, 153, 36, 8 },
            { 127, 125, 27, 27 }, { 122, 153, 36, 8 }, { 166, 125, 27, 27 }, { 161, 153, 36, 8 },
            { 32, 184, 27, 27 }, { 28, 212, 36, 8 }, { 127, 184, 27, 27 }, { 122, 212, 36, 8 },
            { 166, 184, 27, 27 }, { 161, 212, 36, 8 },
            { 16, 112, 23, 14 }, { 120, 112, 23, 14 }, { 16, 171, 23, 14 }, { 76, 188, 16, 15 },
            { 24, 92, 12, 12 }, { 140, 92, 12, 12 }, { 155, 92, 50, 12 }, { 37, 92, 102, 12 } } },

        { 0, 0, {} },
    };
}

TEST (EditorLayout, childrenLandOnTheScaledDesignGrid)
{
    MorvaneAudioProcessor processor;
    OpenEditor e (processor);

    for (const auto& c : layoutCases)
    {
        e.editor->setSize (c.width, c.height);

        for (int i = 0; i < (int) std::size (c.expected); ++i)
            EXPECT_EQ (e.child (i).getBounds().toString(), c.expected[i].toString())
                << "at " << c.width << " x " << c.height << ", child " << i << " (" << e.child (i).getTitle() << ")";
    }
}
