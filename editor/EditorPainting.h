#pragma once

#include "editor/LogoImage.h"

#include <vector>

/** Paints everything of an editor of the given size that is not a child
    control: the background, the frame, the logo box with the logo, the patch
    bar, the panels, their captions and the screws, on the design grid.
    Without a logo the logo box stays empty. */
void paintEditorBackground (juce::Graphics&, int width, int height, const LogoImages&);

/** The editor's background, prepared once at the pixel size it is shown at
    and shared by every open editor: painting it directly resamples the logo
    and fills gradients over most of the window, which costs more than the
    rest of a repaint. The picture is painted by paintEditorBackground under
    the display scale itself, so that drawing it one pixel to a physical pixel
    gives the very pixels a direct paint would.

    Editors hold it through a juce::SharedResourcePointer: the first to open
    prepares the logo, and the last to close lets both the logo and the
    pictures go. Used on the message thread only. */
class SharedEditorBackground
{
public:
    SharedEditorBackground();

    /** The background of an editor of the given size, one pixel for each
        physical pixel at the given display scale. Painted on the first
        request for that size and scale; later requests share it. A picture
        that only this store still holds is let go here, so the store keeps
        no more than the sizes and scales that open editors are shown at. */
    juce::Image pictureFor (int width, int height, float scale);

    size_t numPictures() const noexcept { return pictures.size(); }

    const LogoImages logo;

private:
    struct Picture
    {
        int width, height;
        float scale;
        juce::Image image;
    };

    std::vector<Picture> pictures;

    JUCE_DECLARE_NON_COPYABLE (SharedEditorBackground)
};
