// The Perform tool's panel: the stroke being recorded and the note it will become, the status pill
// at the top of the grid with its settings button, the reduction card, and the pitch readout at
// the pointer. Drawn from PerformPanelLayout; the rectangles it stores are what the tool's presses
// test (roll/editing/PianoRollEditorPerformTool.cpp).

#include "roll/view/PianoRollEditor.h"

#include "roll/panels/settings/CardColours.h"
#include "roll/panels/strokes/PerformPanelLayout.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <cmath>

namespace
{
using Rect = juce::Rectangle<float>;

const juce::Colour kRed (0xFFEF4444), kRecordingFill (0xDD7F1D1D), kIdleFill (0xDD0F172A), kPanelBorder (0xFF334155);
const juce::Colour kIcon (0xFFCBD5E1), kCardTop (0xF20E1220), kCardBottom (0xF2060A12), kCaption (0xFF7C8AA0);
const juce::Colour kOffTop (0xE0080C14), kOffBottom (0xF0040810), kOffOutline (0xFF475569), kOffLabel (0xFF94A3B8);
const juce::Colour kDead (0xFF475569), kThumbOff (0xFF64748B), kQuiet (0xFF64748B);
const juce::Colour kReadoutRecording (0xDD3B0A0A), kReadoutIdle (0xDD0A0F1A);

// Indexed by the record simplify mode, so the order must match the names in paintModes and the
// layout's modes array.
const char* const kModeDescriptions[] = { "Keeps holds flat, vibrato peaks and on-beat landmarks",
                                          "Plain shape-preserving reduction (Douglas-Peucker)", "Ships every raw stroke sample" };

// Draws the three choices as one segmented bar. Just the outer corners are rounded, on the left
// for the first segment and on the right for the last, so the segments meet with straight edges.
void paintModes (juce::Graphics& g, const PerformPanelLayout& l, int chosen, juce::Colour accent)
{
    const char* const names[] = { "Musical", "Geometric", "Off" };

    for (int i = 0; i < 3; ++i)
    {
        const auto& r = l.modes[(size_t) i];
        juce::Path shape;
        shape.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), 3.0f, 3.0f, i == 0, i == 2, i == 0, i == 2);
        const bool on = i == chosen;
        g.setGradientFill (on ? juce::ColourGradient (scaledChannels (accent, 0.909f), 0.0f, r.getY(), scaledChannels (accent, 0.714f),
                                                      0.0f, r.getBottom(), false)
                              : juce::ColourGradient (kOffTop, 0.0f, r.getY(), kOffBottom, 0.0f, r.getBottom(), false));
        g.fillPath (shape);
        g.setColour (on ? scaledChannels (accent, 0.667f) : kOffOutline);
        g.strokePath (shape, juce::PathStrokeType (0.8f));
        g.setColour (on ? juce::Colours::white : kOffLabel);
        g.setFont (VoiceStyle::juraSemiBold (11.0f));
        g.drawText (names[i], r, juce::Justification::centred, false);
    }

    // The dividers wait until all three segments are filled; drawn inside the loop, they could be
    // covered by a neighbour's fill or outline. They lie on the left edges of the second and third
    // segments.
    g.setColour (juce::Colours::black.withAlpha (0.5f));

    for (int i = 1; i < 3; ++i)
        g.fillRect (l.modes[(size_t) i].getX(), l.modes[(size_t) i].getY() + 2.0f, 1.0f, l.modes[(size_t) i].getHeight() - 4.0f);
}

// Reads the settings afresh on each paint and keeps no copy, so a changed setting shows with the
// next repaint. In mode 2 the strength slider is dimmed but still shows the stored value.
void paintCard (juce::Graphics& g, const PerformPanelLayout& l, juce::Colour accent)
{
    const auto& settings = Settings::get();
    // The mode indexes a table of three descriptions, so a stored number outside 0..2 is clamped
    // before use: 7 would show as Off.
    const int mode = juce::jlimit (0, 2, settings.getRecordSimplifyMode());
    const bool off = mode == 2;

    g.setGradientFill (juce::ColourGradient (kCardTop, 0.0f, l.card.getY(), kCardBottom, 0.0f, l.card.getBottom(), false));
    g.fillRoundedRectangle (l.card, 6.0f);
    g.setColour (kPanelBorder);
    g.drawRoundedRectangle (l.card, 6.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (13.0f));
    g.drawText ("Reduction", l.heading, juce::Justification::centredLeft, false);
    g.setColour (kCaption);
    g.setFont (VoiceStyle::juraMedium (9.0f));
    g.drawText ("shared with MPE recording", l.heading, juce::Justification::centredRight, false);

    paintModes (g, l, mode, accent);
    g.setColour (kCaption);
    g.drawText (kModeDescriptions[mode], l.description, juce::Justification::centredLeft, false);

    const float strength = juce::jlimit (0.0f, 1.0f, settings.getRecordSimplifyStrength());
    g.setColour (off ? kDead : kIcon);
    g.setFont (VoiceStyle::juraSemiBold (10.0f));
    g.drawText ("Pitch detail", l.sliderLabel, juce::Justification::centredLeft, false);
    const auto& track = l.sliderTrack;
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x33));
    g.fillRoundedRectangle (track, 2.5f);
    g.setColour (accent.withAlpha (off ? 0.2f : 0.5f));
    // At strength 0.5 the 154 px track is filled for 77 px. The floor of 5 px, the track's own
    // height, keeps a round stub at zero.
    g.fillRoundedRectangle (track.withWidth (std::max (strength * track.getWidth(), 5.0f)), 2.5f);
    const auto thumb = Rect (10.0f, 10.0f).withCentre ({ track.getX() + strength * track.getWidth(), track.getCentreY() });
    g.setColour (off ? kThumbOff : accent);
    g.fillEllipse (thumb);
    g.setColour (scaledChannels (accent, 0.714f));
    g.drawEllipse (thumb, 0.8f);
    g.setColour (off ? kDead : accent);
    // The cast cuts rather than rounds: a strength of 0.756 reads 75%.
    g.drawText (juce::String ((int) (strength * 100.0f)) + "%", l.sliderValue, juce::Justification::centredLeft, false);

    const bool lfo = settings.isRecordCaptureLfos();
    g.setColour (kIcon);
    g.drawText ("LFO Capture", l.lfoRow, juce::Justification::centredLeft, false);
    g.setColour (kQuiet);
    g.setFont (VoiceStyle::juraMedium (9.0f));
    g.drawText ("vibrato becomes a real LFO", l.lfoRow.withTrimmedLeft (82.0f), juce::Justification::centredLeft, false);
    g.setColour (lfo ? accent.withAlpha ((juce::uint8) 102) : juce::Colours::white.withAlpha ((juce::uint8) 51));
    g.fillRoundedRectangle (l.lfoSwitch, 8.0f);
    g.setColour (lfo ? accent : kThumbOff);
    // The 14 px knob sits 8 px from whichever end is active, which leaves a 1 px rim inside the 16
    // px high switch and a travel of 16 px.
    const auto knob = Rect (14.0f, 14.0f).withCentre ({ lfo ? l.lfoSwitch.getRight() - 8.0f : l.lfoSwitch.getX() + 8.0f,
                                                        l.lfoSwitch.getCentreY() });
    g.fillEllipse (knob);
}
} // namespace

// Paints in stacking order and refreshes the press rectangles on the way. The stroke and its note
// lie lowest, then the pill and button, then the pointer readout. The layout is made once per
// paint and serves the pill, the button and the card alike.
void PianoRollEditor::paintPerformPanel (juce::Graphics& g)
{
    auto& p = perform;

    if (tools.currentTool != RollToolState::performTool)
    {
        // Leaving the tool empties the press rectangles, so the places where its controls were go
        // back to the tool now chosen.
        p.recPanelButtonRect = p.recPanelRect = p.recStrengthRect = p.recStrengthExprRect = p.recCaptureLfosRect = {};
        p.recModeRects = {};
        return;
    }

    const auto accent = ThemeStore::get().getAccent();
    const auto grid = getGridArea();
    const float rowHeight = getRowHeight();
    const bool recording = p.performRecording;
    const auto mouse = getMousePositionInRoll();

    // The stroke so far and the note it becomes.
    const auto& samples = p.performSamples;

    // A line needs two points, and the range search below needs a sample to point at; this check
    // covers both.
    if (samples.size() >= 2)
    {
        // Rounds to the nearest row and then shifts by the remainder, up for a positive one. Pitch
        // 59.75 is row 60 less a quarter, so with 20 px rows it lies 15 px below that row's top.
        const auto yOf = [this, rowHeight] (double pitch)
        {
            const double row = std::round (pitch);
            return pitchToY ((int) row) + rowHeight / 2.0f - (float) (pitch - row) * rowHeight;
        };

        juce::Path stroke;
        stroke.startNewSubPath (beatToX (samples.front().beat), yOf (samples.front().pitch));

        for (size_t i = 1; i < samples.size(); ++i)
            stroke.lineTo (beatToX (samples[i].beat), yOf (samples[i].pitch));

        // Joins the last sample to the pointer at the playhead, so the line does not lag behind
        // the hand between samples. This piece is drawn and never stored. yToPitch yields whole
        // rows, so it ends on a row's centre.
        if (recording && timeline.isPlaying && mouse.has_value())
            stroke.lineTo (beatToX (timeline.playheadBeat), pitchToY (yToPitch (mouse->y)) + rowHeight / 2.0f);

        g.setColour (kRed.withAlpha (0.8f));
        g.strokePath (stroke, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        const auto [low, high] = std::minmax_element (samples.begin(), samples.end(),
                                                      [] (const auto& a, const auto& b) { return a.pitch < b.pitch; });
        // The row is the middle of the lowest and highest pitch, not an average over time: a
        // stroke between 60.2 and 63.4 has its middle at 61.8 and is shown on row 62.
        const int row = (int) std::round ((low->pitch + high->pitch) / 2.0);
        const float left = beatToX (samples.front().beat);
        // While recording, the note grows with the playhead; afterwards it ends at the last
        // sample.
        const float right = beatToX (recording ? timeline.playheadBeat : samples.back().beat);

        // A playhead that has moved to or before the stroke's start gives a zero or negative
        // width, and then no note is drawn.
        if (right - left > 1.0f)
        {
            g.setColour (kRed.withAlpha (0.12f));
            g.fillRoundedRectangle ({ left, pitchToY (row), right - left, rowHeight }, 2.0f);
        }
    }

    // The status pill and its settings button.
    const auto status = PerformPanelLayout::statusText (recording, timeline.isPlaying);
    const juce::Font pillFont (11.0f);
    // The text is measured in the font that draws it, and the open flag decides whether the layout
    // holds a card at all.
    const auto l = PerformPanelLayout::make (grid, (float) getWidth(), pillFont.getStringWidthFloat (status), recording, p.recPanelOpen);

    g.setColour (recording ? kRecordingFill : kIdleFill);
    g.fillRoundedRectangle (l.pill, 5.0f);
    g.setColour (recording ? kRed.withAlpha (0.7f) : kPanelBorder);
    g.drawRoundedRectangle (l.pill, 5.0f, 1.0f);

    if (recording)
    {
        g.setColour (kRed);
        // The dot covers 6 to 14 px from the pill's left edge, and the text area begins at 18. The
        // layout widens the pill by 12 px while recording, so the text still has 14 px to spare.
        g.fillEllipse (l.pill.getX() + 6.0f, l.pill.getY() + 7.0f, 8.0f, 8.0f);
    }

    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.setFont (pillFont);
    g.drawText (status, l.pill.withTrimmedLeft (recording ? 18.0f : 0.0f), juce::Justification::centred, false);

    const bool open = p.recPanelOpen;
    // An open card outranks recording here: the button takes the accent even while the pill is
    // red.
    g.setColour (open ? accent.withAlpha (0.25f) : recording ? kRecordingFill : kIdleFill);
    g.fillRoundedRectangle (l.button, 5.0f);
    g.setColour (open ? accent : kPanelBorder);
    g.drawRoundedRectangle (l.button, 5.0f, 1.0f);

    const auto inner = l.button.reduced (5.5f);
    // Fractions of the icon's 11 px square: the heights of three slider lines, and how far along
    // each one its knob sits.
    const float lines[] = { 0.15f, 0.5f, 0.85f }, knobs[] = { 0.7f, 0.3f, 0.55f };
    g.setColour (kIcon);

    for (int i = 0; i < 3; ++i)
    {
        const float y = inner.getY() + lines[i] * inner.getHeight();
        g.drawLine (inner.getX(), y, inner.getRight(), y, 1.2f);
        g.fillEllipse (Rect (4.0f, 4.0f).withCentre ({ inner.getX() + knobs[i] * inner.getWidth(), y }));
    }

    p.recPanelButtonRect = l.button;

    // The pitch under the pointer.
    if (mouse.has_value() && grid.contains (*mouse))
    {
        // The clamp keeps the row within the MIDI notes, so the name and the highlighted band
        // refer to a real key even past the ends of the keyboard.
        const int row = juce::jlimit (0, 127, yToPitch (mouse->y));
        const float rowTop = pitchToY (row);
        g.setColour (recording ? kRed.withAlpha (0.15f) : accent.withAlpha (0.1f));
        g.fillRect (Rect (grid.getX(), rowTop, grid.getWidth(), rowHeight));

        // Distance from the row's centre, positive above it: with 20 px rows, a pointer 5 px above
        // the centre reads +25 cents.
        const double cents = (rowTop + rowHeight / 2.0f - mouse->y) / rowHeight * 100.0;
        const auto text = PerformPanelLayout::readoutText (getMidiNoteName (row), cents);

        // The font is chosen after the text is built, because the fallback depends on the
        // characters in it, and the same font then measures and draws the label.
        const auto font = VoiceStyle::withGlyphFallback (VoiceStyle::juraSemiBold (13.0f), text);
        const Rect label (mouse->x + 18.0f, mouse->y - 10.0f, font.getStringWidthFloat (text) + 14.0f, 20.0f);
        g.setColour (recording ? kReadoutRecording : kReadoutIdle);
        g.fillRoundedRectangle (label, 5.0f);
        g.setColour (recording ? kRed : accent.withAlpha (0.5f));
        g.drawRoundedRectangle (label, 5.0f, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.95f));
        g.setFont (font);
        g.drawText (text, label, juce::Justification::centred, false);
    }

    // The reduction card, last: it lies over everything else of the tool.
    if (open)
    {
        paintCard (g, l, accent);
        // The stored areas are larger than what is drawn: the slider's is 16 px high around a 5 px
        // track, and the LFO's is the whole row, not just its switch.
        p.recPanelRect = l.card;
        p.recModeRects = l.modes;
        p.recStrengthRect = l.slider;
        p.recCaptureLfosRect = l.lfoRow;
    }
    else
    {
        // A closed card must give up its areas, or presses on the grid beneath would still reach
        // its controls.
        p.recPanelRect = p.recStrengthRect = p.recCaptureLfosRect = {};
        p.recModeRects = {};
    }

    // The expression detail has no slider here; its rectangle stays empty.
    p.recStrengthExprRect = {};
}
