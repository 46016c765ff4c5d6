#include "XWindowPicture.h"

#ifdef _WIN32

std::vector<uint32_t> readWindowPixels (void*, int, int) { return {}; }

#else

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

std::vector<uint32_t> readWindowPixels (void* nativeWindowHandle, int width, int height)
{
    // A connection of its own: what the server holds is the same for every
    // client, and JUCE's connection stays its own.
    const std::unique_ptr<Display, decltype (&XCloseDisplay)> display (XOpenDisplay (nullptr), &XCloseDisplay);

    if (display == nullptr || nativeWindowHandle == nullptr || width <= 0 || height <= 0)
        return {};

    XSync (display.get(), False);
    const auto window = (Window) reinterpret_cast<uintptr_t> (nativeWindowHandle);
    const auto destroyImage = [] (XImage* image) { XDestroyImage (image); }; // a macro, so wrapped
    const std::unique_ptr<XImage, decltype (destroyImage)> image (
        XGetImage (display.get(), window, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap), destroyImage);

    if (image == nullptr)
        return {};

    std::vector<uint32_t> pixels;
    pixels.reserve ((size_t) width * (size_t) height);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back ((uint32_t) XGetPixel (image.get(), x, y) & 0xffffffu);

    return pixels;
}

#endif
