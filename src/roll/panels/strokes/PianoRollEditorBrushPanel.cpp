// The Brush tool's card (how much a stroke is simplified, whether its note's start snaps) and the
// stroke being painted with the note and cents it would make. The card's presses are in
// roll/editing/PianoRollEditorBrushTool.cpp; the stroke becomes a note in BrushStrokeReduction.

#include "roll/view/PianoRollEditor.h"

#include "roll/panels/strokes/BrushPanelLayout.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
const juce::Colour kBodyTop (0xF20E1220), kBodyBottom (0xF2060A12), kBorder (0xFF334155);
const juce::Colour kTopHighlight (0x12FFFFFF), kGripDot (0x28FFFFFF);
const juce::Colour kLabel (0xFFE2E8F0), kValue (0xFF94A3B8), kTrack (0xFF1B2130), kEnds (0xFF64748B);
const juce::Colour kBoxOff (0x14FFFFFF), kBoxOffBorder (0xFF475569), kSeparator (0x1AFFFFFF);
const juce::Colour kLabelFill (0xDD0A0F1A);

// Paints the card from the bottom up: shadow, body, border, then the highlight and the grip. The
// shadow has to come first, as it is drawn from the same path the body then covers.
void paintCard (juce::Graphics& g, const BrushPanelLayout& l)
{
    const auto& p = l.panel;
    juce::Path body;
    body.addRoundedRectangle (p, 3.0f);
    juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0x50), 10, { 0, 3 }).drawForPath (g, body);

    g.setGradientFill (juce::ColourGradient (kBodyTop, 0.0f, p.getY(), kBodyBottom, 0.0f, p.getBottom(), false));
    g.fillPath (body);
    g.setColour (kBorder);
    g.strokePath (body, juce::PathStrokeType (1.0f));
    g.setColour (kTopHighlight);
    // Inset by the corner radius of 3 px at each side, so the highlight stays on the straight part
    // of the top edge.
    g.fillRect (p.getX() + 3.0f, p.getY() + 1.0f, p.getWidth() - 6.0f, 1.0f);

    // The grip: the title strip drags the card.
    g.setColour (kGripDot);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            g.fillEllipse (p.getCentreX() - 10.0f + 8.0f * (float) column, p.getY() + 4.0f + 6.0f * (float) row, 2.5f, 2.5f);
}

void paintCheckBox (juce::Graphics& g, juce::Rectangle<float> box, bool on, juce::Colour accent)
{
    // The cast picks the 0..255 overload of withAlpha, so 71 is about 28% opacity. A plain float
    // would be read as 0..1.
    g.setColour (on ? accent.withAlpha ((juce::uint8) 71) : kBoxOff);
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (on ? accent : kBoxOffBorder);
    g.drawRoundedRectangle (box, 3.0f, 1.0f);

    if (! on)
        return;

    juce::Path tick;
    // The tick is laid out in fixed pixels from the box's corner and reaches 10 px across and 9.5
    // px down. It does not scale with the box, so a different box size needs new offsets.
    tick.startNewSubPath (box.getX() + 3.0f, box.getY() + 6.5f);
    tick.lineTo (box.getX() + 5.5f, box.getY() + 9.5f);
    tick.lineTo (box.getX() + 10.0f, box.getY() + 3.5f);
    g.strokePath (tick, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

/** "C5", or "C5 +23¢" / "C5 -8¢" when the pitch is half a cent or more off the key. */
juce::String strokeLabel (double pitch)
{
    // The nearest key leaves cents within -50..50: 60.23 gives key 60 and +23, 60.5 rounds up to
    // 61 and gives -50. The clamp below limits the name alone; the cents are still taken from the
    // unclamped key.
    const double key = std::round (pitch);
    auto text = PianoRollEditor::getMidiNoteName (juce::jlimit (0, 127, (int) key));
    const double cents = (pitch - key) * 100.0;

    if (std::abs (cents) >= 0.5)
    {
        const auto rounded = (int) std::lround (cents);
        // The cent sign is two bytes in UTF-8, so it goes through CharPointer_UTF8; a plain char
        // literal is taken as ASCII by juce::String.
        text << (rounded > 0 ? " +" : " ") << rounded << juce::String (juce::CharPointer_UTF8 ("\xc2\xa2"));
    }

    return text;
}
} // namespace

void PianoRollEditor::paintBrushPanel (juce::Graphics& g)
{
    auto& b = brush;

    if (tools.currentTool != RollToolState::brushTool)
    {
        // An empty rectangle contains no point, so no press can land on a card that is no longer
        // drawn.
        b.brushPanelRect = b.brushPanelHeaderRect = b.brushSimplifyRect = b.brushSnapStartRect = {};
        return;
    }

    // Hidden under a full overlay, the rectangles keep their last places: the overlay takes the presses.
    if (panels.helpOverlayOpen || panels.shortcutsPanelOpen || panels.designPanelOpen || panels.exportPanelOpen
        || panels.preferencesPanelOpen || panels.cameraPanelOpen)
        return;

    const float s = std::max (Settings::get().getUiScale(), 1.0f);
    // The stored rectangles come from the same layout that is painted below, which keeps the press
    // areas in step with the picture when the window, the scale or the card's position changes.
    const auto l = BrushPanelLayout::make (s, getLocalBounds().toFloat(), getGridArea().getY(), b.brushPanelPosition);
    b.brushPanelRect = l.panel;
    b.brushPanelHeaderRect = l.titleStrip;
    b.brushSimplifyRect = l.sliderHit;
    b.brushSnapStartRect = l.snapRow;

    const auto accent = ThemeStore::get().getAccent();
    paintCard (g, l);

    g.setColour (accent);
    g.setFont (VoiceStyle::juraSemiBold (12.0f));
    g.drawText ("BRUSH", l.titleRow, juce::Justification::centredLeft, false);

    const float simplify = Settings::get().brushSimplify;
    // The braces matter: they evaluate left to right, so the first 60% is cut off before the
    // remainder of r is copied as the value's area. Parentheses would leave that order open. r is
    // a copy, so the layout itself stays whole.
    const auto [label, value] = [&] { auto r = l.simplifyRow; return std::pair { r.removeFromLeft (r.getWidth() * 0.6f), r }; }();
    g.setColour (kLabel);
    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    g.drawText ("Simplify", label, juce::Justification::centredLeft, false);
    g.setColour (kValue);
    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.drawText (juce::String (simplify, 2), value, juce::Justification::centredRight, false);

    const float f = brushSliderFraction (simplify);
    g.setColour (kTrack);
    g.fillRoundedRectangle (l.track, l.track.getHeight() / 2.0f);
    g.setColour (accent.withAlpha ((juce::uint8) 191));
    // The fill keeps at least 6 px so its rounded ends stay visible near the left end. The thumb
    // below uses the true fraction and may therefore sit left of the fill's end.
    g.fillRoundedRectangle (l.track.withWidth (std::max (f * l.track.getWidth(), 6.0f)), l.track.getHeight() / 2.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 235));
    g.fillEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre ({ l.track.getX() + f * l.track.getWidth(), l.track.getCentreY() }));

    g.setColour (kEnds);
    g.setFont (VoiceStyle::juraMedium (9.0f));
    g.drawText ("Detail", l.detailRow, juce::Justification::centredLeft, false);
    g.drawText ("Smooth", l.detailRow, juce::Justification::centredRight, false);

    paintCheckBox (g, l.checkBox, Settings::get().isBrushSnapStart(), accent);
    g.setColour (kLabel);
    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.drawText ("Snap start to grid", l.snapRow.withTrimmedLeft (21.0f), juce::Justification::centredLeft, false);

    g.setColour (kSeparator);
    g.fillRect (l.panel.getX() + 14.0f, l.separatorY, l.panel.getWidth() - 28.0f, 1.0f);

    g.setColour (kEnds);
    g.setFont (VoiceStyle::juraMedium (10.0f));
    g.drawText ("Hold Shift or Right-click: lock pitch", l.hint1, juce::Justification::centredLeft, false);
    g.drawText ("Ctrl+drag: box select", l.hint2, juce::Justification::centredLeft, false);
}

void PianoRollEditor::paintBrushStroke (juce::Graphics& g)
{
    const auto& samples = brush.brushSamples;

    // Two samples is also the least that reduceBrushSamples turns into a note, so a mere click
    // shows no preview.
    if (! brush.brushStroke || samples.size() < 2)
        return;

    const float rowHeight = getRowHeight();
    // pitchToY takes whole rows, so the fraction is added by hand from the row's centre,
    // subtracted because y grows downwards. With rows 20 px high, pitch 60.25 lies 10 - 5 = 5 px
    // below the top of row 60.
    const auto at = [&] (const BrushStrokeSample& s)
    {
        const double key = std::round (s.pitch);
        return juce::Point<float> (beatToX (s.beat),
                                   pitchToY ((int) key) + rowHeight / 2.0f - (float) (s.pitch - key) * rowHeight);
    };

    // The clip lasts until the end of the method, so the end dot and the pitch label are cut at
    // the grid's edge as well as the line.
    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (getGridArea().toNearestInt());

    juce::Path path;
    path.startNewSubPath (at (samples.front()));
    for (size_t i = 1; i < samples.size(); ++i)
        path.lineTo (at (samples[i]));

    const auto accent = ThemeStore::get().getAccent();
    g.setColour (accent.withAlpha ((juce::uint8) 64));
    // The wide faint stroke goes under the narrow strong one, which gives the line a soft glow.
    g.strokePath (path, juce::PathStrokeType (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (accent.withAlpha ((juce::uint8) 217));
    g.strokePath (path, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto end = at (samples.back());
    g.setColour (accent);
    g.fillEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (end));

    const auto text = strokeLabel (samples.back().pitch);
    const auto font = VoiceStyle::juraSemiBold (13.0f);
    // Measured in the font that draws it below; the extra 14 px leaves 7 px on either side of the
    // centred text.
    const juce::Rectangle<float> box (end.x + 14.0f, end.y - 10.0f, font.getStringWidthFloat (text) + 14.0f, 20.0f);
    g.setColour (kLabelFill);
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (accent.withAlpha ((juce::uint8) 128));
    g.drawRoundedRectangle (box, 5.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 242));
    g.setFont (font);
    g.drawText (text, box, juce::Justification::centred, false);
}
