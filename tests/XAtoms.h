#pragma once

/** JUCE 8 looks some window-manager atoms up without creating them and stops
    with an X BadAtom error when no window manager has made them, as under a
    bare Xvfb. Interning them first, on a private connection that stays open,
    lets a test process open windows there. Does nothing when no display can
    be opened. */
void internWindowManagerAtoms();
