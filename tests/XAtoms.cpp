#include "XAtoms.h"

#ifdef _WIN32

void internWindowManagerAtoms() {} // Windows has no X server to prepare

#else

#include <X11/Xlib.h>

void internWindowManagerAtoms()
{
    // The atoms JUCE's X11 windowing only looks up, never creates.
    static const char* names[] = {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
        "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
        "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_MOVERESIZE",
        "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_RESIZE",
        "_NET_WM_ACTION_FULLSCREEN", "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE", "_MOTIF_WM_HINTS",
        "_WIN_HINTS", "KWM_WIN_DECORATION", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE",
    };

    // Kept open for the life of the process: an X server without other
    // clients resets when the last one leaves, and forgets every atom.
    static Display* const display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    Atom atoms[sizeof (names) / sizeof (names[0])];
    XInternAtoms (display, const_cast<char**> (names), (int) (sizeof (names) / sizeof (names[0])), False, atoms);
    XSync (display, False);
}

#endif
