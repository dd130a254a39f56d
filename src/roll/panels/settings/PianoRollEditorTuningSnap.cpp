// The Tuning Snap card: which tuning new and moved notes snap to, whether they do, and how the
// tuning's root is found. It lists the built-in tunings by category and then the user's own; the
// roll's pitch grid stays in 12-TET meanwhile. Its measures are pixels, not scaled by the UI
// scale; its fonts are the style kit's, which are. Its presses are in roll/editing/PianoRollEditorCards.cpp.

#include "roll/view/PianoRollEditor.h"

#include "roll/panels/settings/TuningSnapLayout.h"
#include "roll/view/RollSubsystems.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <tuple>

namespace
{
using Rect = juce::Rectangle<float>;

// Shared by the pill, the switch, the root choices, the rows and the Close button; the card itself
// uses 5 px.
constexpr float kCorner = 4.0f;
const juce::Colour kTuningVeil (0xCC0A0F1A);
const juce::Colour kTuningCardTop (0xFF0E1220), kTuningCardBottom (0xFF060A12), kCardEdge (0xFF334155);
/** The card's colour where the list fades out under its edges. */
const juce::Colour kFade (0xFF0A0E18);
const juce::Colour kControlFill (0xFF1E293B), kControlFillHover (0xFF2A3548), kControlEdge (0xFF475569);
const juce::Colour kSecondaryText (0xFF94A3B8), kDimText (0xFF64748B), kRowText (0xFFCBD5E1);
const juce::Colour kAmber (0xFFF59E0B);
// Used for the gradient and for the filled strip alike. The two must agree, or the fade would end
// in a visible step.
constexpr float kFadeHeight = 20.0f;

const juce::String& checkMark()
{
    // The literal holds UTF-8 bytes, so it goes through CharPointer_UTF8; a plain char pointer is
    // taken by juce::String as ASCII.
    static const juce::String mark (juce::CharPointer_UTF8 ("\xe2\x9c\x93"));
    return mark;
}
} // namespace

//==================================================================================================
const std::vector<Tuning>& PianoRollEditor::getTuningSnapList()
{
    // A flag of its own tells whether the list was read. Testing the list for emptiness would ask
    // the subsystems again at every paint when there are no tunings.
    if (! cards.tuningSnapListLoaded)
    {
        cards.tuningSnapList = getSubsystems().listTunings();
        cards.tuningSnapListLoaded = true;
    }

    // The reference points into the cards state, so its elements are gone once
    // closeTuningSnapPanel clears the list or a later opening reads it anew.
    return cards.tuningSnapList;
}

// Opening only marks the list as stale and sets the flag; the reading itself happens in
// getTuningSnapList, at the latest when the card is painted.
void PianoRollEditor::toggleTuningSnapPanel()
{
    if (panels.tuningSnapPanelOpen)
        return closeTuningSnapPanel();

    // Read anew at every opening, so a tuning file added meanwhile is listed.
    cards.tuningSnapListLoaded = false;
    panels.tuningSnapPanelOpen = true;
    repaintRoll();
}

void PianoRollEditor::closeTuningSnapPanel()
{
    panels.tuningSnapPanelOpen = false;
    // An empty rectangle contains no point, so the area left by the last paint cannot match the
    // mouse once the card is closed.
    panels.tuningSnapListBounds = {};
    cards.tuningSnapList.clear();
    cards.tuningSnapListLoaded = false;
    repaintRoll();
}

//==================================================================================================
void PianoRollEditor::paintTuningSnapPanel (juce::Graphics& g)
{
    // The layout and the rows must work from this same list, because each row carries an index
    // into it.
    const auto& tunings = getTuningSnapList();
    const auto layout = TuningSnapLayout::make (getLocalBounds().toFloat(), tunings, scale.pitchDivisions,
                                                panels.tuningSnapScroll);
    // The layout gets the stored scroll and returns the one it used, which is kept for the next
    // paint. The list's bounds are stored the same way, so both are current only after a paint.
    panels.tuningSnapScroll = layout.scroll;
    panels.tuningSnapListBounds = layout.list;

    const auto accent = ThemeStore::get().getAccent();
    const auto mouse = getMousePositionInRoll();
    const auto under = [&mouse] (Rect r) { return mouse.has_value() && r.contains (*mouse); };
    const auto& card = layout.card;
    const float x = card.getX(), y = card.getY();
    const bool on = scale.tuningSnapEnabled;

    g.fillAll (kTuningVeil);
    g.setGradientFill (juce::ColourGradient (kTuningCardTop, 0.0f, card.getY(), kTuningCardBottom, 0.0f, card.getBottom(), false));
    g.fillRoundedRectangle (card, 5.0f);
    g.setColour (kCardEdge);
    g.drawRoundedRectangle (card, 5.0f, 1.0f);

    // Title and the state pill at the right end of its row.
    g.setFont (VoiceStyle::juraSemiBold (16.0f));
    g.setColour (juce::Colours::white);
    g.drawText ("Tuning Snap", layout.title, juce::Justification::centredLeft, true);

    const juce::String state (on ? "ON" : "OFF");
    const auto pillFont = VoiceStyle::juraSemiBold (11.0f);
    const float pillWidth = pillFont.getStringWidthFloat (state) + 16.0f;
    // The right end stays fixed at 356 px from the card's left and the width follows the text,
    // with 8 px of padding on each side. Switching between ON and OFF therefore moves only the
    // left end.
    const Rect pill (x + 356.0f - pillWidth, y + 21.0f, pillWidth, 20.0f);
    g.setColour (on ? accent.withAlpha (0.2f) : kControlFill);
    g.fillRoundedRectangle (pill, kCorner);
    g.setFont (pillFont);
    g.setColour (on ? accent : kDimText);
    g.drawText (state, pill, juce::Justification::centred, false);

    // The switch.
    const bool enableHot = under (layout.enableRow);
    g.setColour (on ? accent.withAlpha (enableHot ? 0.35f : 0.2f) : (enableHot ? kControlFillHover : kControlFill));
    g.fillRoundedRectangle (layout.enableRow, kCorner);
    g.setColour (on ? accent : kControlEdge);
    g.drawRoundedRectangle (layout.enableRow, kCorner, 1.0f);
    // The second choice is wrapped in a juce::String because both sides of the conditional need a
    // common type; the first is already one through the joining with the check mark.
    const auto enableText = on ? "Enabled  " + checkMark() : juce::String ("Enable Tuning Snap");
    g.setFont (VoiceStyle::withGlyphFallback (VoiceStyle::juraSemiBold (12.0f), enableText));
    g.setColour (on ? juce::Colours::white : kSecondaryText);
    g.drawText (enableText, layout.enableRow, juce::Justification::centred, false);

    // A pitch division of its own owns the tuning: the snap does nothing meanwhile.
    if (! layout.divisionNote.isEmpty())
    {
        // The layout decides whether this line exists, by giving it an area or leaving it empty.
        // With scale.pitchDivisions at 19 the text begins "Pitch Division (19-EDO)".
        g.setFont (VoiceStyle::juraMedium (10.5f));
        g.setColour (kAmber.withMultipliedAlpha (0.9f));
        g.drawText ("Pitch Division (" + juce::String (scale.pitchDivisions) + "-EDO) owns tuning - snap presets apply in 12-TET",
                    layout.divisionNote, juce::Justification::centredLeft, true);
    }

    // Root: found from the bass under each note, or the scale's key.
    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.setColour (kSecondaryText);
    g.drawText ("Root", layout.rootLabel, juce::Justification::centredLeft, false);

    // 0 is the bass and 1 the scale's key, matching the source numbers in the loop below. With
    // another value neither segment is drawn as chosen.
    const int rootSource = Settings::get().jiRootSource;
    g.setFont (VoiceStyle::juraSemiBold (10.5f));

    for (const auto& [segment, source, label] : { std::tuple<Rect, int, const char*> { layout.bassRoot, 0, "Bass (auto)" },
                                                  std::tuple<Rect, int, const char*> { layout.scaleKeyRoot, 1, "Scale key" } })
    {
        // The box is drawn 1 px inside its segment, so two boxes with touching segments still show
        // a gap, while the label is centred on the whole segment.
        const auto inner = segment.reduced (1.0f);
        const bool chosen = rootSource == source;
        // The cast picks the overload that takes a byte, here 56 of 255 or about 0.22. A bare int
        // would be ambiguous between the byte and the float version.
        g.setColour (chosen ? accent.withAlpha ((juce::uint8) 0x38) : kControlFill);
        g.fillRoundedRectangle (inner, kCorner);
        g.setColour (chosen ? accent : kCardEdge);
        g.drawRoundedRectangle (inner, kCorner, 1.0f);
        g.setColour (chosen ? juce::Colours::white : kSecondaryText);
        g.drawText (label, segment, juce::Justification::centred, false);
    }

    // The list, clipped to its window and scrolled.
    {
        // Restores the clip at the end of the block. Without it the reference line and the Close
        // button below would be cut to the list's window.
        const juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (layout.list.getSmallestIntegerContainer());
        g.setFont (VoiceStyle::juraSemiBold (10.0f));
        g.setColour (kDimText);

        // Headers and rows wholly outside the window are skipped; those partly inside are drawn in
        // full and cut by the clip.
        for (const auto& header : layout.headers)
            if (header.area.intersects (layout.list))
                g.drawText (header.text, header.area, juce::Justification::centredLeft, true);

        // row.index is the position in tunings, which need not be the position in layout.rows,
        // since headers and categories order the display. Hover is tested on row.visible rather
        // than the full area, so the part of a row scrolled out of the window does not react to
        // the mouse.
        for (const auto& row : layout.rows)
            if (row.area.intersects (layout.list))
                paintTuningSnapRow (g, row.index, tunings[(size_t) row.index], row.area, under (row.visible));

        const auto list = layout.list;

        if (layout.fadeTop())
        {
            // Painted after the rows so that it covers them. Both ends use the same colour and
            // only the alpha falls, from the card's tone at the edge to nothing 20 px further in.
            g.setGradientFill (juce::ColourGradient (kFade, 0.0f, list.getY(), kFade.withAlpha (0.0f), 0.0f,
                                                     list.getY() + kFadeHeight, false));
            g.fillRect (list.withHeight (kFadeHeight));
        }

        if (layout.fadeBottom())
        {
            g.setGradientFill (juce::ColourGradient (kFade.withAlpha (0.0f), 0.0f, list.getBottom() - kFadeHeight, kFade, 0.0f,
                                                     list.getBottom(), false));
            g.fillRect (list.withTrimmedTop (list.getHeight() - kFadeHeight));
        }
    }

    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.setColour (kSecondaryText);
    // scale.tuneSnapHz is also written by applySetPitch, so a reference typed on the Set Pitch
    // card and applied there shows up here.
    g.drawText (TuningSnapLayout::referenceText (scale.tuneSnapHz), layout.reference,
                juce::Justification::centredLeft, false);

    g.setColour (under (layout.close) ? accent : kControlFill);
    g.fillRoundedRectangle (layout.close, kCorner);
    g.setFont (VoiceStyle::juraSemiBold (13.0f));
    g.setColour (juce::Colours::white);
    g.drawText ("Close", layout.close, juce::Justification::centred, false);
}

void PianoRollEditor::paintTuningSnapRow (juce::Graphics& g, int rowIndex, const Tuning& tuning, Rect row, bool hovered)
{
    // The active index is kept while the snap is off, but no row is marked then. Hover yields to
    // selection, so the selected row keeps its look under the mouse.
    const bool selected = scale.tuningSnapEnabled && rowIndex == scale.activeTuningIndex;
    const auto accent = ThemeStore::get().getAccent();

    if (selected)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0x26));
        g.fillRoundedRectangle (row, kCorner);
        g.setFont (VoiceStyle::withGlyphFallback (VoiceStyle::juraMedium (13.0f), checkMark()));
        g.setColour (accent);
        // The mark has the strip from 4 to 24 px, and the name starts at 24, so names line up
        // whether or not a row is selected.
        g.drawText (checkMark(), row.withX (row.getX() + 4.0f).withWidth (20.0f), juce::Justification::centredLeft, false);
    }
    else if (hovered)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x15));
        g.fillRoundedRectangle (row, kCorner);
    }

    g.setFont (selected ? VoiceStyle::juraSemiBold (12.0f) : VoiceStyle::juraMedium (12.0f));
    g.setColour (selected ? juce::Colours::white : kRowText);
    // The width is set after the trim, so the name runs from 24 to 328 px of the row; a longer one
    // ends in an ellipsis.
    g.drawText (tuning.name, row.withTrimmedLeft (24.0f).withWidth (304.0f), juce::Justification::centredLeft, true);
}
