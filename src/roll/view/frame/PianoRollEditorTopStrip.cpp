// The top status strip (paint pass step 8): grid, snapping, scale and groove buttons on the left,
// the playback mode group in the centre with the Space group while the roll runs as a plug-in,
// and the seven tool buttons at the right (step 12, painted later over the header layers). The
// painters only draw and store where each control lies; RollTopStrip holds the layout the mouse
// code uses too.

#include "roll/view/PianoRollEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "hosting/scan/SvgArcPath.h"
#include "roll/view/frame/RollTopStrip.h"
#include "ui/foundation/KeptGradient.h"
#include "ui/foundation/KeptPath.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <array>

namespace
{
const juce::Colour kStripLine { 0xFF3A4555 };
const juce::Colour kButtonTop { 0xFF0A0E18 };
const juce::Colour kButtonBottom { 0xFF050810 };
const juce::Colour kButtonOutline { 0xFF475569 };
const juce::Colour kButtonHighlight { 0x15FFFFFF };
// The unlit colours are slightly see-through (alpha 0xE0 is 224 of 255, about 88 %), so a little
// of the strip shows through an unlit key.
const juce::Colour kUnlitTop { 0xE0080C14 };
const juce::Colour kUnlitBottom { 0xF0040810 };
const juce::Colour kIdleGlyph { 0xFF64748B };
// Marks the scale lock twice: in the padlock icon and in the scale label beside it.
const juce::Colour kAmber { 0xFFFBBF24 };
const juce::Colour kShadowColour { 0x60000000 };
const juce::Colour kGlyphShadow = juce::Colours::black.withAlpha (0.35f);
// The edge lines below are inset by a literal 2.5 to stay clear of the rounded corners. A change
// here needs the same change there.
constexpr float kCorner = 2.5f;

// The strip's words, made once: a text made from a literal takes memory each time, and the strip
// draws these every frame.
const juce::String kAutoSegmentText ("AUTO"), kTriggerSegmentText ("TRIGGER"), kOffSegmentText ("OFF");
const juce::String kSpaceLabelText ("Space:"), kSpaceDawText ("DAW"), kSpacePluginText ("PLUGIN");

/** The strip's icons and key shapes as the painter last built them, each for its place and the UI
    scale: a strip repainted while the view scrolls draws them without building them again. */
struct TopStripShapes
{
    // The padlock and the key are drawn on the same button with the same place values, so they
    // need members of their own: one shared member could not tell by those values which of the two
    // shapes it holds.
    KeptPath gridTriangle, magnet, lockBody, lockShackle, keyBow, keyBlade, keySlot, groove, gear, spacePill;
    // In the order AUTO, TRIGGER, OFF, the order of the segment table in paintTopStrip.
    std::array<KeptPath, 3> playbackSegments;
};

// One set per thread, shared by the editors painted on it. The reference stays valid until the
// thread ends, so a painter may hold on to it through a whole paint.
TopStripShapes& topStripShapes()
{
    thread_local TopStripShapes shapes;
    return shapes;
}

// Sets the fill and draws nothing itself. The caller has to fill its shape next, before another
// setColour replaces the gradient. Both end points have x = 0, so the colour changes with height
// alone.
void verticalGradient (juce::Graphics& g, juce::Colour top, juce::Colour bottom, juce::Rectangle<float> area)
{
    g.setGradientFill (keptLinearGradient (top, { 0.0f, area.getY() }, bottom, { 0.0f, area.getBottom() }));
}

// Has to be drawn before the control it belongs to, which then covers the middle and leaves the
// soft rim showing. The area is rounded to whole pixels because JUCE draws this shadow for an
// integer rectangle.
void dropShadow (juce::Graphics& g, juce::Rectangle<float> area, int radius, int offsetY)
{
    juce::DropShadow (kShadowColour, radius, { 0, offsetY }).drawForRectangle (g, area.toNearestInt());
}

/** A lit key (accent gradient with its two edge lines) or an unlit one, on any shape. */
void fillKey (juce::Graphics& g, const juce::Path& shape, juce::Rectangle<float> area, bool lit, juce::Colour colour,
              float lineX, float lineWidth)
{
    // Both branches end by setting the outline colour, which the strokePath after them uses. A new
    // branch has to do the same, or the outline takes the colour of the last edge line.
    if (lit)
    {
        verticalGradient (g, colour.darker (0.1f), colour.darker (0.4f), area);
        g.fillPath (shape);
        g.setColour (juce::Colours::white.withAlpha (0.18f));
        // The edge lines are plain rectangles and are not clipped to the shape, so the caller
        // chooses lineX and lineWidth to keep them off the rounded corners.
        g.fillRect (lineX, area.getY(), lineWidth, 1.5f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRect (lineX, area.getBottom() - 1.5f, lineWidth, 1.5f);
        g.setColour (colour.darker (0.5f));
    }
    else
    {
        verticalGradient (g, kUnlitTop, kUnlitBottom, area);
        g.fillPath (shape);
        g.setColour (kButtonHighlight);
        g.fillRect (lineX, area.getY(), lineWidth, 1.0f);
        g.setColour (kButtonOutline);
    }

    g.strokePath (shape, juce::PathStrokeType (0.8f));
}

/** Text with its shadow one pixel lower. */
void drawShadowedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, juce::Justification j,
                       juce::Colour colour)
{
    // The shadow goes first so that the text lies over it. Its offset is one pixel at any UI
    // scale.
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.drawText (text, box.translated (0, 1), j, true);
    g.setColour (colour);
    g.drawText (text, box, j, true);
}

// Maps a square of the given number of units, scaled by k, onto the middle of the button. With 24
// units and k = 0.72 the square is 17.28 px wide and is moved by the button's centre minus 8.64,
// so the unit point (12, 12) lands exactly on the centre.
juce::AffineTransform unitSquare (juce::Rectangle<float> button, float units, float k)
{
    return juce::AffineTransform::scale (k).translated (button.getCentreX() - units * k / 2.0f,
                                                        button.getCentreY() - units * k / 2.0f);
}

// The outline is drawn in a square of 256 units and moved onto the button by toButton. The on
// state and the accent change colours alone, so they are not among the values the kept path is
// stored under.
void paintMagnet (juce::Graphics& g, KeptPath& kept, juce::Rectangle<float> button, float s, bool on,
                  juce::Colour accent)
{
    const juce::Colour c = on ? accent : kIdleGlyph;
    // For a positive scale the smaller side is 24 * s, so at scale 1 the icon square is 24 * 0.82
    // = 19.68 px and one unit is about 0.077 px.
    const float k = std::min (25.0f * s, 24.0f * s) * 0.82f / 256.0f;
    const auto toButton = unitSquare (button, 256.0f, k);

    // The values listed here have to cover whatever the builder depends on. Should the shape come
    // to depend on something else, that must join the list, or an outdated path would be drawn.
    const auto& magnet = kept.get ({ button.getX(), button.getY(), button.getWidth(), button.getHeight(), s },
                                   [&toButton] (juce::Path& p)
    {
        p.startNewSubPath (48, 48);
        p.lineTo (104, 48);
        p.lineTo (104, 144);
        p.cubicTo (104, 157.25f, 125.35f, 168, 128, 168);
        p.cubicTo (130.65f, 168, 152, 157.25f, 152, 144);
        p.lineTo (152, 48);
        p.lineTo (208, 48);
        p.lineTo (208, 144);
        p.cubicTo (208, 188.18f, 172.18f, 224, 128, 224);
        p.cubicTo (83.82f, 224, 48, 188.18f, 48, 144);
        p.closeSubPath();
        p.applyTransform (toButton);
    });

    g.setColour (kGlyphShadow);
    g.fillPath (magnet, juce::AffineTransform::translation (0.8f, 1.5f));
    // The gradient's ends go through the same transform as the outline, so the shading keeps its
    // place on the magnet at any size. It starts at unit 0, above the arms, which begin at 48.
    const auto top = juce::Point<float> (128, 0).transformedBy (toButton);
    const auto bottom = juce::Point<float> (128, 224).transformedBy (toButton);
    g.setGradientFill (keptLinearGradient (c.brighter (0.3f), top, c.darker (0.3f), bottom));
    g.fillPath (magnet);

    g.setColour (on ? c.darker (0.6f) : juce::Colour (0xFF1E293B));
    // Two units are about 0.15 px at scale 1, so the floor of one pixel is what keeps the bands
    // across the two arms visible.
    const float band = std::max (2.0f * k, 1.0f);
    for (const auto& [a, b] : { std::pair { juce::Point<float> (48, 96), juce::Point<float> (104, 96) },
                                std::pair { juce::Point<float> (152, 96), juce::Point<float> (208, 96) } })
        g.drawLine ({ a.transformedBy (toButton), b.transformedBy (toButton) }, band);
}

// Takes no on state: paintTopStrip calls it just when the scale is both highlighted and locked, so
// the icon is always amber.
void paintLock (juce::Graphics& g, TopStripShapes& shapes, juce::Rectangle<float> button, float s)
{
    const juce::Colour c = kAmber;
    const float k = std::min (25.0f * s, 24.0f * s) * 0.72f / 24.0f;
    const auto t = unitSquare (button, 24.0f, k);
    // The usual factor for drawing a quarter circle as a cubic curve, times the shackle's radius
    // of 5, gives about 2.76. The left arc from (7, 7) to (12, 2) thus has its control points at
    // (7, 4.24) and (9.24, 2).
    constexpr float h = 5.0f * 0.552284777f;
    // One list serves both parts, since body and shackle depend on the same button and scale.
    const auto place = { button.getX(), button.getY(), button.getWidth(), button.getHeight(), s };

    const auto& body = shapes.lockBody.get (place, [&t] (juce::Path& p)
    {
        p.addRoundedRectangle (3.0f, 10.0f, 18.0f, 12.0f, 2.0f);
        p.applyTransform (t);
    });

    const auto& shackle = shapes.lockShackle.get (place, [&t] (juce::Path& p)
    {
        p.startNewSubPath (7, 10);
        p.lineTo (7, 7);
        p.cubicTo (7, 7 - h, 12 - h, 2, 12, 2);
        p.cubicTo (12 + h, 2, 17, 7 - h, 17, 7);
        p.lineTo (17, 10);
        p.applyTransform (t);
    });

    // At scale 1 this is 2 * 0.72 = 1.44 px. The floor of 1.2 px takes over below a scale of about
    // 0.83.
    const float width = std::max (2.0f * k, 1.2f);
    const auto shadowShift = juce::AffineTransform::translation (0.8f, 1.5f);
    // Both shadows come before either part, so the shackle's shadow cannot fall on the finished
    // body.
    g.setColour (kGlyphShadow);
    g.fillPath (body, shadowShift);
    g.strokePath (shackle, juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                  shadowShift);

    g.setGradientFill (keptLinearGradient (c.brighter (0.3f), juce::Point<float> (12, 10).transformedBy (t),
                                           c.darker (0.2f), juce::Point<float> (12, 22).transformedBy (t)));
    g.fillPath (body);
    g.setColour (c);
    g.strokePath (shackle, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (c.darker (0.3f));
    // The transform scales and moves without turning, so the box stays upright. It is in pixels
    // from here on, which is why the corner and the line width are multiplied by k.
    const auto bodyBox = juce::Rectangle<float> (3, 10, 18, 12).transformedBy (t);
    g.drawRoundedRectangle (bodyBox, 2.0f * k, 0.8f * k);
    g.setColour (juce::Colour (0xFF0A0E18));
    // Half a unit above the middle of the body, which spans 10 to 22 and so has its middle at 16.
    const auto keyhole = juce::Point<float> (12, 15.5f).transformedBy (t);
    g.fillEllipse (juce::Rectangle<float> (2.4f * k, 2.4f * k).withCentre (keyhole));
}

/** The points joined by straight lines (closed back to the first when asked), moved by t. */
void addPolyline (juce::Path& p, std::initializer_list<juce::Point<float>> points, bool closed,
                  const juce::AffineTransform& t)
{
    bool first = true;
    for (auto point : points)
    {
        if (first)
            p.startNewSubPath (point);
        else
            p.lineTo (point);
        first = false;
    }
    if (closed)
        p.closeSubPath();
    // Moves the whole path, not just the points added here, so p has to be empty on entry if
    // nothing else is to be shifted.
    p.applyTransform (t);
}

// Draws three parts from the same 24 unit square: a closed bow, an open blade and a short slot.
// They are kept apart because they are painted differently: the bow has a shadow, a faint fill and
// a gradient outline, the other two a plain stroke.
void paintKey (juce::Graphics& g, TopStripShapes& shapes, juce::Rectangle<float> button, float s, bool on,
               juce::Colour accent)
{
    const juce::Colour c = on ? accent : kIdleGlyph;
    const float k = std::min (25.0f * s, 24.0f * s) * 0.72f / 24.0f;
    const auto t = unitSquare (button, 24.0f, k);
    const auto place = { button.getX(), button.getY(), button.getWidth(), button.getHeight(), s };

    const auto& bow = shapes.keyBow.get (place, [&t] (juce::Path& p)
    {
        addPolyline (p, { { 12.4f, 2.7f }, { 15.8f, 2.7f }, { 21.3f, 8.2f }, { 21.3f, 11.6f }, { 17.6f, 15.3f },
                          { 14.2f, 15.3f }, { 8.7f, 9.8f }, { 8.7f, 6.4f } }, true, t);
    });
    const auto& blade = shapes.keyBlade.get (place, [&t] (juce::Path& p)
    {
        // Left open, so no line joins the last point to the first where the blade meets the bow.
        addPolyline (p, { { 9.4f, 10.6f }, { 2.586f, 17.414f }, { 2, 18.828f }, { 2, 21 }, { 3, 22 }, { 6, 22 },
                          { 7, 21 }, { 7, 20 }, { 8, 19 }, { 9, 19 }, { 10, 18 }, { 10, 17 }, { 11, 16 },
                          { 11.586f, 16 }, { 12.4f, 15.186f } }, false, t);
    });
    const auto& slot = shapes.keySlot.get (place, [&t] (juce::Path& p)
    {
        addPolyline (p, { { 14, 7 }, { 17, 10 } }, false, t);
    });
    // 1.8 units are about 1.3 px at scale 1. Below a scale of about 0.93 the floor of 1.2 px
    // holds.
    const float w = std::max (1.8f * k, 1.2f);
    const juce::PathStrokeType round (w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    g.setColour (kGlyphShadow);
    g.strokePath (bow, juce::PathStrokeType (w, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                  juce::AffineTransform::translation (0.8f, 1.5f));
    // The faint fill goes under the outline, which would otherwise be tinted along its inner half.
    g.setColour (c.withAlpha (0.15f));
    g.fillPath (bow);
    g.setGradientFill (keptLinearGradient (c.brighter (0.3f), juce::Point<float> (12, 0).transformedBy (t),
                                           c.darker (0.3f), juce::Point<float> (12, 24).transformedBy (t)));
    g.strokePath (bow, round);
    g.setColour (c);
    g.strokePath (blade, round);
    g.strokePath (slot, round);
}

// Shows the swing as a picture: a horizontal line between two end bars, with a marker that moves
// sideways and grows with the amount. The active flag chooses the colour and leaves the marker
// alone.
void paintGrooveGlyph (juce::Graphics& g, KeptPath& kept, juce::Rectangle<float> button, float s, bool active,
                       float swing, juce::Colour accent)
{
    const juce::Colour c = active ? accent : kIdleGlyph;
    const float cx = button.getCentreX(), cy = button.getCentreY();
    const float hw = 0.36f * 25.0f * s, hh = 0.32f * 24.0f * s;
    // No swing puts the marker in the middle at 0.5, and a swing of 1 at about 0.67. The limits
    // keep it off the end bars for larger values, from about 2.16 in either direction.
    const float p = juce::jlimit (0.14f, 0.86f, swing / 6.0f + 0.5f);
    // The marker has 40 % of the bars' height at swing 0 and the full height from 1 or -1 on, so
    // it stays visible without any swing.
    const float a = hh * (0.4f + 0.6f * std::min (1.0f, std::abs (swing)));
    // At scale 1 with a swing of 0.6, hw is 9 and p is 0.6, so the marker stands at cx - 9 + 18 *
    // 0.6 = cx + 1.8. Its half height a is 7.68 * 0.76, about 5.8 px.
    const float mx = cx - hw + 2.0f * hw * p;

    // Swing belongs to the stored values here because it moves and stretches the marker. Without
    // it the glyph would not follow a change of the setting.
    const auto& glyph = kept.get ({ button.getX(), button.getY(), button.getWidth(), button.getHeight(), s, swing },
                                  [cx, cy, hw, hh, mx, a] (juce::Path& path)
    {
        path.startNewSubPath (cx - hw, cy);
        path.lineTo (cx + hw, cy);
        path.startNewSubPath (cx - hw, cy - hh);
        path.lineTo (cx - hw, cy + hh);
        path.startNewSubPath (cx + hw, cy - hh);
        path.lineTo (cx + hw, cy + hh);
        path.startNewSubPath (mx, cy - a);
        path.lineTo (mx, cy + a);
    });

    const juce::PathStrokeType stroke (std::max (2.0f * s, 1.4f), juce::PathStrokeType::curved,
                                       juce::PathStrokeType::rounded);
    g.setColour (kGlyphShadow);
    g.strokePath (glyph, stroke, juce::AffineTransform::translation (0.8f, 1.5f));
    g.setGradientFill (keptLinearGradient (c.brighter (0.3f), { cx, cy - hh }, c.darker (0.3f), { cx, cy + hh }));
    g.strokePath (glyph, stroke);
}

// Paints the button's own ground as well as the icon, always in the unlit look. The shadow is the
// caller's part and has to be drawn first.
void paintGear (juce::Graphics& g, KeptPath& kept, juce::Rectangle<float> button, float s)
{
    verticalGradient (g, kUnlitTop, kUnlitBottom, button);
    g.fillRoundedRectangle (button, kCorner);
    g.setColour (kButtonHighlight);
    g.fillRect (button.getX() + 2.5f, button.getY(), 22.0f * s - 5.0f, 1.0f);
    g.setColour (kButtonOutline);
    g.drawRoundedRectangle (button, kCorner, 0.8f);

    // The icon takes 70 % of 22 px, so at scale 1 its 24 units span 15.4 px and one unit is about
    // 0.64 px.
    const float k = 22.0f * s * 0.7f / 24.0f;
    const auto& gear = kept.get ({ button.getX(), button.getY(), button.getWidth(), button.getHeight(), s },
                                 [&] (juce::Path& p)
    {
        // The assignment replaces whatever p held, so the transform after it moves the fresh icon
        // alone.
        p = makeGearIconPath();
        p.applyTransform (unitSquare (button, 24.0f, k));
    });

    g.setColour (juce::Colour (0xFFCBD5E1));
    g.strokePath (gear, juce::PathStrokeType (1.5f * k, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

// Gathers the state the layout depends on, has RollTopStrip::computeLayout place the controls,
// draws them from back to front and stores the same rectangles in topStrip. Drawing and hit areas
// share one layout, so a control moved there moves in both. The tool buttons are left to
// paintToolButtons.
void PianoRollEditor::paintTopStrip (juce::Graphics& g)
{
    const int W = getWidth();
    const int H = view.barStripHeight;
    const float s = Settings::get().getUiScale();
    const auto& theme = ThemeStore::get();
    const auto background = theme.getBackground();
    const auto accent = theme.getAccent();
    auto& shapes = topStripShapes();

    RollTopStrip::Inputs in;
    in.width = W;
    in.height = H;
    in.scale = s;
    in.playbackLabelWidth = RollTopStrip::measurePlaybackLabelWidth();
    const auto scaleText = RollTopStrip::scaleLabelText (scale.scaleRoot, scale.scaleMode);
    // Without a highlighted scale there is no label, and -1 is passed in place of a width. The
    // test has to agree with the one that draws the label further down.
    in.scaleLabelTextWidth = scale.scaleHighlight ? RollTopStrip::measureScaleLabelWidth (scaleText) : -1.0f;
    // Without a processor the wrapper type cannot be asked for, so the null test comes first and
    // the group is then not a candidate.
    in.spaceCandidate = processor != nullptr
                     && processor->wrapperType != juce::AudioProcessor::wrapperType_Standalone;
    const auto layout = RollTopStrip::computeLayout (in);

    // 1. Ground and edge lines.
    const auto strip = juce::Rectangle<int> (0, 0, W, H).toFloat();
    verticalGradient (g, background.darker (0.16f), background.darker (0.02f), strip);
    g.fillRect (strip);
    // The cast picks the overload that takes alpha as 0 to 255, so 0x08 is about 3 %. The faint
    // line sits directly above the darker one in the last row.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x08));
    g.fillRect (0, H - 2, W, 1);

    if (W > 0)
    {
        g.setColour (kStripLine);
        g.fillRect (0, 0, W, 1);
        g.fillRect (0, H - 1, W, 1);
    }

    // 2. Grid settings.
    {
        const auto b = layout.gridButton;
        dropShadow (g, b, 3, 2);
        verticalGradient (g, kButtonTop, kButtonBottom, b);
        g.fillRoundedRectangle (b, 2.0f);
        g.setColour (kButtonHighlight);
        g.fillRect (8.0f, b.getY(), 27.0f * s - 4.0f, 1.0f);
        g.setColour (kButtonOutline);
        g.drawRoundedRectangle (b, 2.0f, 0.8f);
        const float cx = b.getCentreX(), cy = b.getCentreY();
        // The triangle has a fixed size of 7.6 by 5.2 px at any UI scale, so its centre is enough
        // to tell whether the kept path still fits. If the size came to follow s, s would have to
        // be listed too.
        const auto& triangle = shapes.gridTriangle.get ({ cx, cy }, [cx, cy] (juce::Path& p)
        {
            p.addTriangle (cx - 3.8f, cy - 2.2f, cx + 3.8f, cy - 2.2f, cx, cy + 3.0f);
        });
        g.setColour (juce::Colour (0xFFD0D8E0));
        g.fillPath (triangle);
    }

    // 3, 4. Snapping and scale.
    paintMagnet (g, shapes.magnet, layout.snapButton, s,
                 timeline.timeSnapEnabled || timeline.pitchSnapEnabled || scale.tuningSnapEnabled, accent);

    // The padlock needs both flags. A lock that is set while the highlight is off still shows the
    // key, in its idle grey.
    if (scale.scaleHighlight && scale.scaleLock)
        paintLock (g, shapes, layout.scaleButton, s);
    else
        paintKey (g, shapes, layout.scaleButton, s, scale.scaleHighlight, accent);

    // 5. Scale label.
    if (scale.scaleHighlight)
    {
        g.setFont (VoiceStyle::juraSemiBold (11.0f));
        drawShadowedText (g, scaleText, layout.scaleLabel.toNearestInt(), juce::Justification::centredLeft,
                          scale.scaleLock ? kAmber : accent);
    }

    // 6. Groove.
    paintGrooveGlyph (g, shapes.groove, layout.grooveButton, s, tools.grooveSettings.isActive(),
                      tools.grooveSettings.swing, accent);

    // 7 .. 9. Playback label and segments.
    g.setFont (VoiceStyle::juraSemiBold (15.0f));
    g.setColour (theme.getSecondaryTextColour());
    // The casts drop the fraction before the box is rounded, so a label at 100.7 starts at pixel
    // 100 and not 101.
    g.drawText (RollTopStrip::playbackLabelText(),
                juce::Rectangle<float> ((float) (int) layout.playbackLabel.getX(), 0.0f,
                                        (float) (int) layout.playbackLabel.getWidth(), (float) H).toNearestInt(),
                juce::Justification::centredLeft, true);

    // One shadow for the whole group: the first segment's area is widened to 154 px times the
    // scale. It is drawn before the loop, as a shadow for each segment would fall on the neighbour
    // already painted.
    dropShadow (g, layout.autoSegment.withWidth (154.0f * s), 4, 3);
    const auto lit = RollTopStrip::litSegments (timeline.playbackMode, playbackEnabled);
    struct Segment
    {
        juce::Rectangle<float> area;
        // A reference, so filling the table for every frame copies no text.
        const juce::String& text;
        bool lit;
        juce::Colour colour;
        bool roundLeft, roundRight;
        // Has to be a reference to the kept shape. A copy would vanish with the table at the end
        // of the paint, and the path would be built again for the next one.
        KeptPath& shape;
    };
    const Segment segments[] {
        { layout.autoSegment, kAutoSegmentText, lit.autoLit, accent, true, false, shapes.playbackSegments[0] },
        { layout.triggerSegment, kTriggerSegmentText, lit.triggerLit, theme.getAccent2(), false, false,
          shapes.playbackSegments[1] },
        { layout.offSegment, kOffSegmentText, lit.offLit, juce::Colour (0xFF64748B), false, true,
          shapes.playbackSegments[2] }
    };

    for (const auto& seg : segments)
    {
        const auto a = seg.area;
        // The rounded sides are not listed, because each segment has its own kept path and its
        // sides never change.
        const auto& shape = seg.shape.get ({ a.getX(), a.getY(), a.getWidth(), a.getHeight() },
                                           [&seg, a] (juce::Path& p)
        {
            // The four flags stand for top left, top right, bottom left and bottom right, hence
            // left and right twice.
            p.addRoundedRectangle (a.getX(), a.getY(), a.getWidth(), a.getHeight(), kCorner, kCorner, seg.roundLeft,
                                   seg.roundRight, seg.roundLeft, seg.roundRight);
        });
        const float lineX = seg.roundLeft ? a.getX() + 2.5f : a.getX();
        // One width suits both ends of the group. AUTO starts 2.5 px in and runs to its square
        // right edge, while OFF starts at its square left edge and stops 2.5 px before its rounded
        // one.
        const float lineWidth = a.getWidth() - 2.5f;

        // OFF is recognised by its rounded right side, which no other segment has. Giving another
        // segment that side would turn it grey when lit.
        if (seg.lit && seg.roundRight)
        {
            // OFF lit is grey whatever the theme.
            verticalGradient (g, juce::Colour (0xFF64748B), juce::Colour (0xFF3A4555), a);
            g.fillPath (shape);
            g.setColour (juce::Colours::white.withAlpha (0.18f));
            g.fillRect (lineX, a.getY(), lineWidth, 1.5f);
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            g.fillRect (lineX, a.getBottom() - 1.5f, lineWidth, 1.5f);
            g.setColour (juce::Colour (0xFF2A3345));
            g.strokePath (shape, juce::PathStrokeType (0.8f));
        }
        else
        {
            fillKey (g, shape, a, seg.lit, seg.colour, lineX, lineWidth);
        }

        g.setFont (VoiceStyle::sairaSemiBold (14.0f));
        drawShadowedText (g, seg.text, a.toNearestInt(), juce::Justification::centred,
                          seg.lit ? juce::Colours::white : juce::Colour (0xFF94A3B8));
    }

    // Drawn after the loop so that no segment paints over the dividers. They stand on the left
    // edges of TRIGGER and OFF, cut to a whole pixel, and stop 2 px short at top and bottom.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    for (const auto& divided : { layout.triggerSegment, layout.offSegment })
        g.fillRect ((float) (int) divided.getX(), divided.getY() + 2.0f, 1.0f, 24.0f * s - 4.0f);

    // 10. Gear.
    dropShadow (g, layout.gearButton, 4, 3);
    paintGear (g, shapes.gear, layout.gearButton, s);

    // 11. Space group.
    if (layout.spaceShown)
    {
        g.setColour (accent.withAlpha (0.3f));
        g.fillRect (layout.separatorX, 12.0f, 1.0f, (float) H - 24.0f);
        g.setFont (VoiceStyle::juraSemiBold (15.0f));
        g.setColour (theme.getSecondaryTextColour());
        g.drawText (kSpaceLabelText, layout.spaceLabel.toNearestInt(), juce::Justification::centredLeft, true);

        const auto pill = layout.spacePill;
        // Colour and word follow the same flag, and they alone tell the two states apart, as the
        // pill is drawn lit in both.
        const auto colour = tools.spaceBarDAW ? theme.getAccent2() : accent;
        dropShadow (g, pill, 4, 3);
        const auto& shape = shapes.spacePill.get ({ pill.getX(), pill.getY(), pill.getWidth(), pill.getHeight() },
                                                  [pill] (juce::Path& p) { p.addRoundedRectangle (pill, kCorner); });
        fillKey (g, shape, pill, true, colour, pill.getX() + 2.5f, 62.0f * s - 5.0f);
        g.setFont (VoiceStyle::sairaSemiBold (14.0f));
        drawShadowedText (g, tools.spaceBarDAW ? kSpaceDawText : kSpacePluginText, pill.toNearestInt(),
                          juce::Justification::centred, juce::Colours::white);
    }

    // 12. Hit rectangles of this frame.
    auto& hit = topStrip;
    hit.gridButtonBounds = layout.gridButton;
    hit.snapButtonBounds = layout.snapButton;
    hit.scaleButtonBounds = layout.scaleButton;
    hit.grooveButtonBounds = layout.grooveButton;
    hit.autoModeBounds = layout.autoSegment;
    hit.triggerModeBounds = layout.triggerSegment;
    hit.playbackOffBounds = layout.offSegment;
    hit.playbackSettingsBounds = layout.gearButton;
    hit.spaceModeBounds = layout.spacePill;
    // No such controls are drawn here, and an empty rectangle contains no point, so these two
    // cannot be hit.
    hit.startBarBounds = {};
    hit.loopCountBounds = {};
}

// Draws the row from RollTopStrip::toolButtonBounds and stores no rectangles. The index i serves
// as position, tool number and icon index at once, so the three orders have to stay the same.
void PianoRollEditor::paintToolButtons (juce::Graphics& g)
{
    const int W = getWidth();
    const int H = view.barStripHeight;
    const float s = Settings::get().getUiScale();
    const auto accent = ThemeStore::get().getAccent();
    const bool plainShadow = Settings::get().isUseSoftwareRenderer();

    for (int i = 0; i < RollTopStrip::kNumToolButtons; ++i)
    {
        const auto b = RollTopStrip::toolButtonBounds (W, H, s, i);

        // With the software renderer a single flat shape, 3 px lower, stands in for the blurred
        // shadow.
        if (plainShadow)
        {
            g.setColour (kShadowColour);
            g.fillRoundedRectangle (b.translated (0.0f, 3.0f), 4.0f);
        }
        else
        {
            dropShadow (g, b, 4, 3);
        }

        if (tools.currentTool == i)
        {
            verticalGradient (g, accent.darker (0.3f), accent.darker (0.6f), b);
            g.fillRoundedRectangle (b, kCorner);
            // 0x2E and 0x59 are 46 and 89 of 255, about 0.18 and 0.35, the same strengths as the
            // edge lines in fillKey.
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x2E));
            g.fillRect (b.getX() + 2.5f, b.getY(), b.getWidth() - 5.0f, 1.5f);
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
            g.fillRect (b.getX() + 2.5f, b.getY() + 24.0f * s - 1.5f, b.getWidth() - 5.0f, 1.5f);
            // Left set for the outline after the branches, as the other branch does with its own
            // colour.
            g.setColour (accent.darker (0.7f));
        }
        else
        {
            verticalGradient (g, kButtonTop, kButtonBottom, b);
            g.fillRoundedRectangle (b, kCorner);
            g.setColour (kButtonHighlight);
            g.fillRect (b.getX() + 2.5f, b.getY(), b.getWidth() - 5.0f, 1.0f);
            g.setColour (kButtonOutline);
        }

        g.drawRoundedRectangle (b, kCorner, 0.8f);

        // A tool without an icon still gets its button, just with no picture. The list needs an
        // entry for each of the kNumToolButtons, since the index is used as it is.
        if (const auto& icon = cursors.toolIcons[(size_t) i])
        {
            const bool small = i == RollToolState::pencilTool || i == RollToolState::stampTool;
            // The pencil and the stamp are drawn in a 16 px square and the other tools in an 18 px
            // one, times the UI scale and centred on the button.
            const float side = (small ? 16.0f : 18.0f) * s;
            icon->drawWithin (g, juce::Rectangle<float> (side, side).withCentre (b.getCentre()),
                              juce::RectanglePlacement::centred, 1.0f);
        }
    }
}
