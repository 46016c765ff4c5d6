#include "editor/EditorPainting.h"

#include "editor/EditorLayout.h"
#include "editor/PluginEditor.h"

#include <algorithm>
#include <cmath>

namespace
{
// Everything below is in units of the design grid that the layout places the
// controls on, so the painted areas always sit under their controls.
struct SectionPanel
{
    juce::Rectangle<float> area;
    const char* title;
    juce::Rectangle<float> titleArea;
};

// "Master" starts further left than "Filter": its panel has no switch beside the title.
const std::array<SectionPanel, 4> sectionPanels { {
    { { 20.0f, 216.0f, 199.0f, 113.0f }, "Distortion", { 81.0f, 226.0f, 130.0f, 21.0f } },
    { { 229.0f, 216.0f, 199.0f, 113.0f }, "Filter", { 289.0f, 226.0f, 130.0f, 21.0f } },
    { { 20.0f, 334.0f, 199.0f, 127.0f }, "Compressor", { 81.0f, 345.0f, 130.0f, 21.0f } },
    { { 229.0f, 334.0f, 199.0f, 127.0f }, "Master", { 278.0f, 345.0f, 130.0f, 21.0f } },
} };

const std::array<juce::Point<float>, 4> screwCentres { { { 31.0f, 25.0f },
                                                         { 417.0f, 25.0f },
                                                         { 31.0f, 456.0f },
                                                         { 417.0f, 456.0f } } };

const juce::Rectangle<float> frameArea { 17.0f, 8.0f, 414.0f, 460.0f };
const juce::Rectangle<float> logoBox { 39.0f, 16.0f, 370.0f, 147.0f };
const juce::Point<int> logoOrigin { 39, 22 };
const juce::Rectangle<float> patchBar { 30.0f, 166.0f, 388.0f, 44.0f };
constexpr float logoGlowOpacity = 0.22f;

juce::FontOptions boldFont (float height)
{
    return juce::FontOptions ({}, height, juce::Font::bold);
}

void drawCaption (juce::Graphics& g, const juce::String& text, juce::uint32 colour, float height,
                  juce::Rectangle<float> area, juce::Justification justification)
{
    g.setColour (juce::Colour (colour));
    g.setFont (boldFont (height));
    g.drawText (text, area, justification, true);
}

void drawFrame (juce::Graphics& g)
{
    juce::Path frame;
    frame.addRoundedRectangle (frameArea, 25.0f);

    // One step off the background: the shadow only shows below the frame's lower edge.
    g.setColour (juce::Colour (0xff05040a));
    g.fillPath (frame, juce::AffineTransform::translation (0.0f, 4.0f));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff311340), 18.0f, 10.0f,
                                             juce::Colour (0xff09060e), 430.0f, 466.0f, false));
    g.fillPath (frame);

    g.setColour (juce::Colour (0xff9f50dc));
    g.strokePath (frame, juce::PathStrokeType (2.0f));

    juce::Path innerLine;
    innerLine.addRoundedRectangle (frameArea.reduced (6.0f), 20.0f);
    g.setColour (juce::Colour (0x7abf83e8));
    g.strokePath (innerLine, juce::PathStrokeType (1.0f));
}

void drawLogoBox (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (logoBox, 13.0f);

    g.setColour (juce::Colour (0xffbb65ff));
    g.drawRoundedRectangle (logoBox, 13.0f, 1.8f);

    g.setColour (juce::Colour (0x8c8c4aba));
    g.drawRoundedRectangle (logoBox.reduced (4.0f), 10.0f, 0.8f);
}

void drawPatchBar (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff0b0810));
    g.fillRoundedRectangle (patchBar, 9.0f);

    g.setColour (juce::Colour (0xff8e34c8));
    g.drawRoundedRectangle (patchBar, 9.0f, 1.2f);

    drawCaption (g, "PATCH", 0xfff5efff, 11.0f, { 35.0f, 168.0f, 46.0f, 16.0f }, juce::Justification::centredLeft);
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre)
{
    const auto [cx, cy] = centre;

    g.setColour (juce::Colour (0xff15101e));
    g.fillEllipse (cx - 5.0f, cy - 5.0f, 10.0f, 10.0f);

    g.setColour (juce::Colour (0xffcfc2ed));
    g.drawEllipse (cx - 4.0f, cy - 4.0f, 8.0f, 8.0f, 0.9f);

    g.setColour (juce::Colour (0xff352642));
    g.drawLine (cx - 2.2f, cy + 2.2f, cx + 2.2f, cy - 2.2f, 0.9f);
}

/** A picture with a pixel for every physical pixel that the editor covers,
    painted under the same display scale as the editor's own context, so that
    each of its pixels is the one a direct paint gives. The background fills
    every pixel it touches opaque, so RGB holds the same colours as ARGB in
    three quarters of the memory, and is copied where ARGB would be blended. */
juce::Image paintPicture (int width, int height, float scale, const LogoImages& logo)
{
    const auto pixels = [scale] (int size) { return juce::jmax (1, (int) std::ceil ((float) size * scale)); };

    juce::Image picture (juce::Image::RGB, pixels (width), pixels (height), true);
    juce::Graphics g (picture);
    g.addTransform (juce::AffineTransform::scale (scale));
    paintEditorBackground (g, width, height, logo);
    return picture;
}
} // namespace

void paintEditorBackground (juce::Graphics& g, int width, int height, const LogoImages& logo)
{
    // Filled before the grid transform so that it covers the whole clip,
    // including the corners outside the rounded frame.
    g.fillAll (juce::Colour (0xff05030a));

    // Two independent factors: the grid fills the editor exactly whatever its aspect.
    g.addTransform (juce::AffineTransform::scale ((float) width / (float) designGrid::width,
                                                  (float) height / (float) designGrid::height));

    drawFrame (g);
    drawLogoBox (g);

    // The glow belongs to the logo: without a logo, neither is drawn.
    if (logo.logo.isValid())
    {
        g.setOpacity (logoGlowOpacity);
        g.drawImageAt (logo.glow, logoOrigin.x, logoOrigin.y);
        g.setOpacity (1.0f);
        g.drawImageAt (logo.logo, logoOrigin.x, logoOrigin.y);
    }

    drawPatchBar (g);

    for (const auto& panel : sectionPanels)
        MorvaneAudioProcessorEditor::drawPanel (g, panel.area);

    for (const auto& panel : sectionPanels)
        drawCaption (g, panel.title, 0xfff6efff, 14.0f, panel.titleArea, juce::Justification::centredLeft);

    drawCaption (g, "MORVANE MODE", 0xfff0e5ff, 8.5f, { 128.0f, 412.0f, 80.0f, 15.0f }, juce::Justification::centred);

    for (const auto& centre : screwCentres)
        drawScrew (g, centre);
}

void MorvaneAudioProcessorEditor::drawPanel (juce::Graphics& g, juce::Rectangle<float> panel)
{
    g.setColour (juce::Colour (0xc708070d));
    g.fillRoundedRectangle (panel.translated (1.0f, 2.0f), 10.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff281237), panel.getX(), panel.getY(),
                                             juce::Colour (0xff120b1b), panel.getX(), panel.getBottom(), false));
    g.fillRoundedRectangle (panel, 10.0f);

    g.setColour (juce::Colour (0xffa34aff));
    g.drawRoundedRectangle (panel, 10.0f, 1.6f);

    g.setColour (accentColour.withAlpha ((juce::uint8) 0x8c));
    g.drawRoundedRectangle (panel.reduced (3.0f), 8.0f, 0.8f);
}

SharedEditorBackground::SharedEditorBackground() : logo (prepareEmbeddedLogoImages()) {}

juce::Image SharedEditorBackground::pictureFor (int width, int height, float scale)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto matches = [&] (const Picture& p)
    {
        return p.width == width && p.height == height && juce::exactlyEqual (p.scale, scale);
    };

    auto found = std::find_if (pictures.begin(), pictures.end(), matches);

    if (found == pictures.end())
        found = pictures.insert (pictures.end(), { width, height, scale, paintPicture (width, height, scale, logo) });

    const auto picture = found->image;

    // Held here and by the editor that asks: any picture held by this store
    // alone belongs to a size or scale that no open editor is shown at now.
    pictures.erase (std::remove_if (pictures.begin(), pictures.end(),
                                    [] (const Picture& p) { return p.image.getReferenceCount() <= 1; }),
                    pictures.end());
    return picture;
}

void MorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! (scale > 0.0f))
        return; // a context that shows nothing

    // Prepared when the size or the display scale changes, not on every paint;
    // resized() lets go of the picture of the old size. Dropped before the
    // next is asked for, so that the store can let go of a picture no other
    // editor holds.
    if (background.isNull() || ! juce::exactlyEqual (scale, backgroundScale))
    {
        background = {};
        background = sharedBackground->pictureFor (getWidth(), getHeight(), scale);
        backgroundScale = scale;
    }

    // One picture pixel to one physical pixel: a plain copy of opaque pixels.
    g.setOpacity (1.0f);
    g.drawImageTransformed (background, juce::AffineTransform::scale (1.0f / scale));
}
