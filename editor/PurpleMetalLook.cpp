/*
 * Draws the editor's text buttons, switches and knobs in one purple-metal style. Buttons and
 * switches share the pill helpers: a vertical gradient fill, a border that turns to the accent
 * colour while pressed, centred single-line text, and an accent focus ring. Which colours a button
 * gets is chosen from its text and toggle state. Knobs draw a ring of dots that light up to the
 * slider's position, and a shaded metal cap whose pointer turns through the same clockwise angles
 * as the dots.
 */
#include "editor/PluginEditor.h"

#include <cmath>

namespace
{
struct PillColours
{
    juce::uint32 top;
    juce::uint32 bottom;
};

constexpr PillColours randomiseButtonColours { 0xfff5f6fb, 0xffaeb4c7 };
constexpr PillColours presetButtonColours { 0xffa34aff, 0xff49166f };
constexpr juce::uint32 presetButtonHighlightTop = 0xffd88cff;

constexpr PillColours modeSwitchOnColours { 0xffd66cff, 0xff7020a8 };
constexpr PillColours switchOnColours { 0xffa34aff, 0xff53177d };
constexpr PillColours switchOffColours { 0xff39234b, 0xff100a17 };
constexpr float switchHighlightAmount = 0.12f;

constexpr float pillCorner = 5.0f;
constexpr float pillBorderThickness = 1.2f;

const juce::String randomiseText { "RANDOMIZE" };

constexpr int numKnobDots = 24;
constexpr juce::uint32 unlitDotColour = 0xff564268;

// The local bounds less one pixel all round, but never with a negative size,
// so that a button squeezed below two pixels still draws nothing odd.
juce::Rectangle<float> pillArea (const juce::Component& component)
{
    // The one-pixel inset keeps the 1.2-pixel border stroke, which reaches 0.6 pixels beyond the
    // outline, inside the component.
    return component.getLocalBounds().toFloat().reduced (1.0f);
}

bool isRandomiseButton (const juce::Button& button)
{
    // A substring test: any button whose text contains RANDOMIZE is drawn silver with dark text.
    return button.getButtonText().contains (randomiseText);
}

void fillPill (juce::Graphics& g, juce::Rectangle<float> b, juce::Colour top, juce::Colour bottom)
{
    // The gradient is fixed to component coordinates, starting at y = 1, where pillArea puts the
    // top edge. For a 30-pixel button it runs from y 1 to y 29.
    g.setGradientFill (juce::ColourGradient (top, 1.0f, 1.0f, bottom, 1.0f, 1.0f + b.getHeight(), false));
    g.fillRoundedRectangle (b, pillCorner);
}

void drawPillBorder (juce::Graphics& g, juce::Rectangle<float> b, bool isDown, juce::uint32 restingColour)
{
    g.setColour (isDown ? accentColour : juce::Colour (restingColour));
    g.drawRoundedRectangle (b, pillCorner, pillBorderThickness);
}

juce::Font boldFont (float height)
{
    return juce::Font (juce::FontOptions ({}, height, juce::Font::bold));
}

void drawCentredLine (juce::Graphics& g, const juce::String& text, const juce::Component& component, int inset)
{
    // The text area is inset on every side and clamped to zero size. For example, a 20-pixel-wide
    // switch with inset 2 leaves 16 pixels for its text.
    const juce::Rectangle<int> area (inset, inset, juce::jmax (0, component.getWidth() - 2 * inset),
                                     juce::jmax (0, component.getHeight() - 2 * inset));
    g.drawFittedText (text, area, juce::Justification::centred, 1, 0.0f);
}

const PillColours& switchColours (const juce::ToggleButton& toggle)
{
    if (! toggle.getToggleState())
        return switchOffColours;

    // Only a switch whose text is exactly M gets the brighter mode colours when on.
    return toggle.getButtonText() == "M" ? modeSwitchOnColours : switchOnColours;
}

// Angles run clockwise from twelve o'clock, as the rotary parameters do.
juce::Point<float> pointOnCircle (float cx, float cy, float angle, float distance)
{
    // Screen y grows downward, hence minus cos. At angle 0 the point is straight above the centre,
    // and at pi / 2 it is to the right.
    return { cx + std::sin (angle) * distance, cy - std::cos (angle) * distance };
}
} // namespace

void MorvaneAudioProcessorEditor::PurpleMetalLook::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                         const juce::Colour&, bool highlighted,
                                                                         bool down)
{
    const auto b = pillArea (button);
    // Hovering changes only the top colour of a preset button; the bottom stays dark.
    auto fill = presetButtonColours;

    // The randomise button stays silver whatever the mouse does: only a press shows.
    if (isRandomiseButton (button))
        fill = randomiseButtonColours;
    else if (highlighted)
        fill.top = presetButtonHighlightTop;

    fillPill (g, b, juce::Colour (fill.top), juce::Colour (fill.bottom));
    drawPillBorder (g, b, down, 0xff100b16);
}

void MorvaneAudioProcessorEditor::PurpleMetalLook::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                                                   bool, bool)
{
    g.setColour (isRandomiseButton (button) ? juce::Colour (0xff09060e) : juce::Colours::white);
    // Buttons 30 pixels or taller get 12-point text, smaller ones 10.5.
    g.setFont (boldFont (button.getHeight() >= 30 ? 12.0f : 10.5f));
    drawCentredLine (g, button.getButtonText(), button, 3);

    if (button.hasKeyboardFocus (false))
    {
        g.setColour (accentColour);
        g.drawRoundedRectangle (pillArea (button), pillCorner, 1.0f);
    }
}

void MorvaneAudioProcessorEditor::PurpleMetalLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton& toggle,
                                                                     bool highlighted, bool down)
{
    const auto b = pillArea (toggle);
    const auto& fill = switchColours (toggle);
    const auto top = juce::Colour (fill.top);

    // Hovering brightens only the top of the gradient, so on and off stay distinct.
    fillPill (g, b, highlighted ? top.brighter (switchHighlightAmount) : top, juce::Colour (fill.bottom));
    drawPillBorder (g, b, down, 0xff09080e);

    // The switch is its own indicator: no tick box, the same text on and off.
    g.setColour (juce::Colours::white);
    g.setFont (boldFont (10.0f));
    drawCentredLine (g, toggle.getButtonText(), toggle, 2);

    if (toggle.hasKeyboardFocus (false))
    {
        g.setColour (accentColour);
        // Inset a further pixel, with a smaller corner, so the focus ring sits inside the border
        // rather than over it.
        g.drawRoundedRectangle (b.reduced (1.0f), 4.0f, 1.0f);
    }
}

void MorvaneAudioProcessorEditor::PurpleMetalLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width,
                                                                     int height, float position, float startAngle,
                                                                     float endAngle, juce::Slider&)
{
    // A knob handed NaN by a host, for the moment before its parameter is put
    // back, must not turn its pointer by it: the renderer would be given a
    // shape with no bounds.
    if (! std::isfinite (position))
        position = position > 0.0f ? 1.0f : 0.0f;

    const auto cx = (float) x + (float) width * 0.5f;
    const auto cy = (float) y + (float) height * 0.5f;
    const auto size = (float) juce::jmin (width, height);
    const auto r = size * 0.37f;
    // The ring radius is always half the smaller side. An 80-pixel knob gives a cap of radius 29.6
    // and dot centres 40 pixels out.
    const auto ringRadius = size * 0.13f + r;
    const auto sweep = endAngle - startAngle;

    constexpr float dotSize = 3.6f;

    for (int i = 0; i < numKnobDots; ++i)
    {
        // The dots step by 1/23 from 0 to 1. A dot lights when position >= t, so position 0 lights
        // only the first, and 0.5 lights twelve (11/23 is about 0.478, 12/23 about 0.522).
        const auto t = (float) i / (float) (numKnobDots - 1);
        const auto dot = pointOnCircle (cx, cy, startAngle + t * sweep, ringRadius);
        g.setColour (position >= t ? accentColour : juce::Colour (unlitDotColour));
        g.fillEllipse (dot.x - dotSize * 0.5f, dot.y - dotSize * 0.5f, dotSize, dotSize);
    }

    g.setColour (juce::Colour (0xbf08070c));
    // The shadow is one pixel wider in radius and centred three pixels below the cap.
    g.fillEllipse (cx - r - 1.0f, cy - r + 2.0f, 2.0f * r + 2.0f, 2.0f * r + 2.0f);

    // A radial gradient whose light centre sits up and to the left of the cap.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe3e3e8), cx - 0.45f * r, cy - r,
                                             juce::Colour (0xff57545e), cx + r, cy + r, true));
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

    g.setColour (juce::Colour (0xff17131d));
    g.drawEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r, 2.0f);

    g.setColour (accentColour);
    g.drawEllipse (cx - r + 2.0f, cy - r + 2.0f, 2.0f * r - 4.0f, 2.0f * r - 4.0f, 1.0f);

    juce::Path pointer;
    pointer.addRoundedRectangle (-1.7f, -0.75f * r, 3.4f, 0.48f * r, 1.2f);
    g.setColour (juce::Colour (0xffe6d7ff));
    // The pointer points straight up before rotating about the origin and is then moved to the
    // centre. It therefore turns about the knob's centre by the same clockwise angle that
    // pointOnCircle gives the dots.
    g.fillPath (pointer, juce::AffineTransform::rotation (startAngle + position * sweep).translated (cx, cy));

    g.setColour (juce::Colour (0xff514653));
    g.fillEllipse (cx - 3.2f, cy - 3.2f, 6.4f, 6.4f);
}
