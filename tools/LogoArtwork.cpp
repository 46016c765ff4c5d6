// Draws the artwork of resources/MorvaneMetalLogo.png: "MORVANE" in slanted,
// chamfered chrome letters with a purple glow, on a black 1536 x 1024 canvas.
//
//     morvane-logo-art <output.png>
//
// The editor cuts (65, 255, 1410, 515) out of this picture and keys every pixel
// whose brightest channel is 4 or less to transparent, so everything drawn here
// stays inside columns 75..1470 and rows 257..769 and the rest is pure black.
// The letters are built from straight strokes rather than a font, so the
// picture comes out the same on every machine.

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <vector>

namespace
{
constexpr int canvasWidth = 1536;
constexpr int canvasHeight = 1024;
const juce::Rectangle<int> artworkArea { 75, 257, 1470 - 75 + 1, 769 - 257 + 1 };

constexpr float capHeight = 250.0f;
constexpr float strokeWidth = 46.0f;
constexpr float half = strokeWidth * 0.5f;
constexpr float chamfer = 38.0f;
constexpr float letterGap = 16.0f;
constexpr float slant = 0.16f; // horizontal shift per unit of height, leaning right
constexpr float capTop = 366.0f;

//==============================================================================
struct Rgb
{
    float r = 0.0f, g = 0.0f, b = 0.0f;

    Rgb operator* (float k) const { return { r * k, g * k, b * k }; }
    Rgb operator+ (Rgb o) const { return { r + o.r, g + o.g, b + o.b }; }
};

Rgb mix (Rgb a, Rgb b, float t) { return a * (1.0f - t) + b * t; }

/** A greyscale picture of the same size as the canvas, 0 to 1 per pixel. */
struct Mask
{
    std::vector<float> v = std::vector<float> ((size_t) canvasWidth * canvasHeight, 0.0f);

    float& at (int x, int y) { return v[(size_t) y * canvasWidth + (size_t) x]; }
    float get (int x, int y) const
    {
        if (x < 0 || y < 0 || x >= canvasWidth || y >= canvasHeight)
            return 0.0f;
        return v[(size_t) y * canvasWidth + (size_t) x];
    }
};

Mask maskFromImage (const juce::Image& image)
{
    Mask mask;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < canvasHeight; ++y)
        for (int x = 0; x < canvasWidth; ++x)
            mask.at (x, y) = data.getPixelColour (x, y).getFloatAlpha();

    return mask;
}

Mask dilated (const Mask& source, int radius)
{
    std::vector<juce::Point<int>> disk;

    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (dx * dx + dy * dy <= radius * radius)
                disk.push_back ({ dx, dy });

    Mask result;

    for (int y = 0; y < canvasHeight; ++y)
        for (int x = 0; x < canvasWidth; ++x)
        {
            float m = 0.0f;

            for (auto d : disk)
                m = std::max (m, source.get (x + d.x, y + d.y));

            result.at (x, y) = m;
        }

    return result;
}

/** Three passes of a box blur, close enough to a gaussian for a glow. */
Mask blurred (Mask mask, int radius)
{
    std::vector<float> line;
    const auto boxPass = [&] (int length, auto&& index)
    {
        line.assign ((size_t) length, 0.0f);

        for (int i = 0; i < length; ++i)
            line[(size_t) i] = mask.v[index (i)];

        float sum = 0.0f;
        const float scale = 1.0f / (float) (2 * radius + 1);
        const auto sample = [&] (int i) { return (i < 0 || i >= length) ? 0.0f : line[(size_t) i]; };

        for (int i = -radius; i <= radius; ++i)
            sum += sample (i);

        for (int i = 0; i < length; ++i)
        {
            mask.v[index (i)] = sum * scale;
            sum += sample (i + radius + 1) - sample (i - radius);
        }
    };

    for (int pass = 0; pass < 3; ++pass)
    {
        for (int y = 0; y < canvasHeight; ++y)
            boxPass (canvasWidth, [y] (int x) { return (size_t) y * canvasWidth + (size_t) x; });

        for (int x = 0; x < canvasWidth; ++x)
            boxPass (canvasHeight, [x] (int y) { return (size_t) y * canvasWidth + (size_t) x; });
    }

    return mask;
}

//==============================================================================
/** One letter: straight strokes of the common width inside a box of its own
    width and the cap height; each stroke is cut flat at the top and bottom. */
struct Glyph
{
    float width;
    std::vector<std::vector<juce::Point<float>>> strokes;
    std::vector<std::vector<juce::Point<float>>> closedStrokes;
};

// Strokes that end at the top or bottom run past it, so the cut leaves them flat.
constexpr float over = 80.0f;

Glyph letterM()
{
    constexpr float w = 166.0f;
    return { w,
             { { { half, capHeight + over }, { half, -over } },
               { { w - half, capHeight + over }, { w - half, -over } },
               { { half, -half }, { w * 0.5f, capHeight * 0.64f }, { w - half, -half } } },
             {} };
}

Glyph letterO()
{
    constexpr float w = 152.0f;
    return { w,
             {},
             { { { half + chamfer, half },
                 { w - half - chamfer, half },
                 { w - half, half + chamfer },
                 { w - half, capHeight - half - chamfer },
                 { w - half - chamfer, capHeight - half },
                 { half + chamfer, capHeight - half },
                 { half, capHeight - half - chamfer },
                 { half, half + chamfer } } } };
}

Glyph letterR()
{
    constexpr float w = 150.0f;
    constexpr float waist = capHeight * 0.54f;
    return { w,
             { { { half, capHeight + over }, { half, -over } },
               { { half, half },
                 { w - half - chamfer, half },
                 { w - half, half + chamfer },
                 { w - half, waist - half - chamfer * 0.7f },
                 { w - half - chamfer * 0.7f, waist - half },
                 { half, waist - half } },
               { { w * 0.42f, waist - half }, { w - half + 0.35f * over, capHeight + over } } },
             {} };
}

Glyph letterV()
{
    constexpr float w = 162.0f;
    return { w,
             { { { half * 0.6f, -over }, { w * 0.5f, capHeight - half * 0.5f }, { w - half * 0.6f, -over } } },
             {} };
}

Glyph letterA()
{
    constexpr float w = 190.0f;
    return { w,
             { { { half * 0.6f, capHeight + over }, { w * 0.5f, half * 0.5f }, { w - half * 0.6f, capHeight + over } },
               { { w * 0.3f, capHeight * 0.72f }, { w * 0.7f, capHeight * 0.72f } } },
             {} };
}

Glyph letterN()
{
    constexpr float w = 152.0f;
    return { w,
             { { { half, capHeight + over }, { half, -over } },
               { { w - half, capHeight + over }, { w - half, -over } },
               { { half * 0.4f, -half }, { w - half * 0.4f, capHeight + half } } },
             {} };
}

Glyph letterE()
{
    constexpr float w = 134.0f;
    return { w,
             { { { half, capHeight + over }, { half, -over } },
               { { half, half }, { w, half } },
               { { half, capHeight * 0.5f }, { w - 22.0f, capHeight * 0.5f } },
               { { half, capHeight - half }, { w, capHeight - half } } },
             {} };
}

juce::Path polyline (const std::vector<juce::Point<float>>& points, bool closed)
{
    juce::Path path;
    path.startNewSubPath (points.front());

    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo (points[i]);

    if (closed)
        path.closeSubPath();

    return path;
}

struct PlacedWord
{
    Mask letters;
    float left = 0.0f, right = 0.0f;
};

/** Rasterises the word; every stroke is drawn on its own so that overlapping
    strokes join as a union whatever their winding. */
PlacedWord drawWord()
{
    const std::array<Glyph, 7> word { letterM(), letterO(), letterR(), letterV(), letterA(), letterN(), letterE() };

    float wordWidth = -letterGap;
    for (const auto& glyph : word)
        wordWidth += glyph.width + letterGap;

    // The slant moves the top of the word right; centre the word's middle height.
    const float left = (float) canvasWidth * 0.5f - wordWidth * 0.5f - slant * capHeight * 0.5f;

    juce::Image image (juce::Image::SingleChannel, canvasWidth, canvasHeight, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        const juce::PathStrokeType stroke (strokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

        float x = left;

        for (const auto& glyph : word)
        {
            const auto place = juce::AffineTransform::shear (-slant, 0.0f)
                                   .translated (x + slant * capHeight, capTop);

            const auto drawStroke = [&] (const std::vector<juce::Point<float>>& points, bool closed)
            {
                juce::Graphics::ScopedSaveState state (g);
                g.addTransform (place);
                g.reduceClipRegion (juce::Rectangle<float> (-over, 0.0f, glyph.width + 2.0f * over, capHeight)
                                        .toNearestInt());
                g.strokePath (polyline (points, closed), stroke);
            };

            for (const auto& points : glyph.strokes)
                drawStroke (points, false);

            for (const auto& points : glyph.closedStrokes)
                drawStroke (points, true);

            x += glyph.width + letterGap;
        }
    }

    return { maskFromImage (image), left, left + wordWidth + slant * capHeight };
}

//==============================================================================
Rgb chrome (float t, int row)
{
    struct Stop
    {
        float at;
        Rgb colour;
    };

    // A bright sky above a dark horizon, the metal's reflection rising again below it.
    static const std::array<Stop, 7> stops { {
        { 0.00f, { 0.99f, 0.96f, 1.00f } },
        { 0.22f, { 0.90f, 0.80f, 1.00f } },
        { 0.46f, { 0.62f, 0.42f, 0.86f } },
        { 0.50f, { 0.20f, 0.06f, 0.33f } },
        { 0.55f, { 0.42f, 0.17f, 0.66f } },
        { 0.82f, { 0.78f, 0.56f, 1.00f } },
        { 1.00f, { 0.96f, 0.88f, 1.00f } },
    } };

    t = std::clamp (t, 0.0f, 1.0f);
    size_t i = 1;
    while (i < stops.size() - 1 && t > stops[i].at)
        ++i;

    const auto& a = stops[i - 1];
    const auto& b = stops[i];
    auto colour = mix (a.colour, b.colour, (t - a.at) / (b.at - a.at));

    // Brushed metal: each row a touch lighter or darker, from a fixed sequence.
    auto seed = (uint32_t) row * 2654435761u;
    seed ^= seed >> 15;
    const float grain = 1.0f + 0.05f * ((float) (seed & 1023u) / 1023.0f - 0.5f);
    return colour * grain;
}

/** A four-pointed glint with long horizontal rays, as light catches a metal edge. */
float glint (float x, float y, float cx, float cy, float size)
{
    const float dx = std::abs (x - cx), dy = std::abs (y - cy);
    const float horizontal = std::exp (-dy / 1.4f) * std::exp (-dx / (size * 9.0f));
    const float vertical = std::exp (-dx / 1.4f) * std::exp (-dy / (size * 2.5f));
    const float core = std::exp (-std::sqrt (dx * dx + dy * dy) / size);
    return std::min (1.0f, horizontal + vertical + core);
}

/** The thin blade under the word: widest in the middle, tapering to nothing. */
Mask drawBlade (float left, float right, float y)
{
    juce::Image image (juce::Image::SingleChannel, canvasWidth, canvasHeight, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);

        const float mid = (left + right) * 0.5f;
        juce::Path blade;
        blade.startNewSubPath (left, y);
        blade.lineTo (mid - 30.0f, y - 3.5f);
        blade.lineTo (mid, y - 13.0f);
        blade.lineTo (mid + 30.0f, y - 3.5f);
        blade.lineTo (right, y);
        blade.lineTo (mid + 30.0f, y + 3.5f);
        blade.lineTo (mid, y + 13.0f);
        blade.lineTo (mid - 30.0f, y + 3.5f);
        blade.closeSubPath();
        g.fillPath (blade);
    }

    return maskFromImage (image);
}

juce::Image composeArtwork()
{
    const auto word = drawWord();
    const auto& letters = word.letters;
    const auto outline = dilated (letters, 9);
    const auto rim = dilated (letters, 3);
    const float bladeY = capTop + capHeight + 44.0f;
    const auto blade = drawBlade (word.left + 30.0f, word.right - 30.0f, bladeY);

    Mask glowSource = outline;
    for (size_t i = 0; i < glowSource.v.size(); ++i)
        glowSource.v[i] = std::max (glowSource.v[i], blade.v[i] * 0.8f);

    const auto wideGlow = blurred (glowSource, 16);
    const auto tightGlow = blurred (glowSource, 5);

    const Rgb glowColour { 0.66f, 0.24f, 1.00f };
    const Rgb outlineColour { 0.06f, 0.02f, 0.09f };
    const Rgb rimColour { 0.86f, 0.70f, 1.00f };
    const Rgb bladeColour { 0.90f, 0.80f, 1.00f };
    const Rgb glintColour { 1.00f, 0.96f, 1.00f };

    const juce::Point<float> hazeCentre { (float) canvasWidth * 0.5f, capTop + capHeight * 0.5f };
    const std::array<juce::Point<float>, 2> glints { { { word.left + slant * capHeight + 14.0f, capTop + 2.0f },
                                                        { word.right - slant * capHeight - 6.0f,
                                                          capTop + capHeight - 2.0f } } };

    juce::Image picture (juce::Image::RGB, canvasWidth, canvasHeight, true, juce::SoftwareImageType());
    juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);

    for (int y = artworkArea.getY(); y < artworkArea.getBottom(); ++y)
    {
        for (int x = artworkArea.getX(); x < artworkArea.getRight(); ++x)
        {
            const float fx = (float) x, fy = (float) y;

            // A faint violet haze behind the word, fading out well inside the artwork area.
            const float hx = (fx - hazeCentre.x) / 660.0f, hy = (fy - hazeCentre.y) / 220.0f;
            const float haze = std::pow (std::max (0.0f, 1.0f - (hx * hx + hy * hy)), 2.0f);
            Rgb c = Rgb { 0.10f, 0.02f, 0.17f } * haze;

            const float glow = std::min (1.0f, wideGlow.get (x, y) * 0.9f + tightGlow.get (x, y) * 0.5f);
            c = c + glowColour * (glow * 0.85f);

            c = mix (c, outlineColour, outline.get (x, y));
            c = mix (c, rimColour, rim.get (x, y));

            const float inLetter = letters.get (x, y);
            if (inLetter > 0.0f)
            {
                auto metal = chrome ((fy - capTop) / capHeight, y);

                // Bevel: light on edges facing up and left, shade on those facing down.
                const float lit = std::max (0.0f, inLetter - letters.get (x - 4, y - 5));
                const float shaded = std::max (0.0f, inLetter - letters.get (x + 3, y + 6));
                metal = mix (metal, { 1.0f, 1.0f, 1.0f }, lit * 0.75f);
                metal = mix (metal, { 0.16f, 0.05f, 0.26f }, shaded * 0.6f);

                c = mix (c, metal, inLetter);
            }

            const float bladeCover = blade.get (x, y);
            if (bladeCover > 0.0f)
            {
                const float across = std::abs (fy - bladeY) / 13.0f;
                c = mix (c, mix (bladeColour, glowColour * 0.7f, across), bladeCover);
            }

            for (auto g : glints)
                c = c + glintColour * glint (fx, fy, g.x, g.y, 7.0f);

            // Fade to black near the edge of the artwork area so nothing ends in a visible cut.
            const auto edgeDistance = (float) std::min ({ x - artworkArea.getX(), artworkArea.getRight() - 1 - x,
                                                          y - artworkArea.getY(), artworkArea.getBottom() - 1 - y });
            c = c * juce::jlimit (0.0f, 1.0f, edgeDistance / 40.0f);

            const auto toByte = [] (float v) { return (juce::uint8) std::lround (std::clamp (v, 0.0f, 1.0f) * 255.0f); };
            pixels.setPixelColour (x, y, juce::Colour (toByte (c.r), toByte (c.g), toByte (c.b)));
        }
    }

    return picture;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: morvane-logo-art <output.png>\n";
        return 2;
    }

    const auto picture = composeArtwork();
    const juce::File target = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    target.deleteFile();

    juce::FileOutputStream stream (target);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (picture, stream))
    {
        std::cerr << "could not write " << target.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
