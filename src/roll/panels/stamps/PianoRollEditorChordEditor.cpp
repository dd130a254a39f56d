// The custom chord editor: a small dialog the roll paints over the Stamp panel, in which the user
// names a chord and picks its tones on two octaves of keys. Its geometry is in plain pixels; only
// its fonts follow the UI scale.

#include "roll/view/PianoRollEditor.h"

#include "roll/panels/stamps/StampChordEditor.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <array>

namespace
{
// The layout is made of fixed distances from the dialog's top left corner. Painting and clicking
// take their rectangles from the same helpers below, so a control moved there moves for both.
constexpr int kWidth = 340;
constexpr int kHeight = 360;
constexpr int kTitleHeight = 28;
constexpr int kKeysTop = 112;

// Semitones above the root for two octaves of white keys and the closing root at 24. The position
// in the table is also the key's place from the left.
constexpr std::array<int, 15> kWhiteOffsets { 0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23, 24 };
constexpr std::array<int, 10> kBlackOffsets { 1, 3, 6, 8, 10, 13, 15, 18, 20, 22 };
// Where each black key stands, counted in white keys of 20 pixels. It runs parallel to
// kBlackOffsets, so both must keep the same order and length. The first is 0.7 * 20 + 4 = 18
// pixels from the left of the keys and 12 wide, so it lies across the border at 20.
constexpr std::array<float, 10> kBlackPlaces { 0.7f, 1.7f, 3.7f, 4.7f, 5.7f, 7.7f, 8.7f, 10.7f, 11.7f, 12.7f };

// Keys are 20 pixels apart but 19 wide, which leaves a one-pixel gap. The last one ends at 20 + 14
// * 20 + 19 = 319, inside the dialog's 340.
juce::Rectangle<float> whiteKey (juce::Rectangle<int> box, size_t k)
{
    return { (float) box.getX() + 20.0f + 20.0f * (float) k, (float) box.getY() + kKeysTop, 19.0f, 60.0f };
}

juce::Rectangle<float> blackKey (juce::Rectangle<int> box, size_t k)
{
    return { (float) box.getX() + 20.0f + 20.0f * kBlackPlaces[k] + 4.0f, (float) box.getY() + kKeysTop, 12.0f, 38.0f };
}

juce::Rectangle<float> at (juce::Rectangle<int> box, float x, float y, float w, float h)
{
    return { (float) box.getX() + x, (float) box.getY() + y, w, h };
}

juce::Rectangle<float> nameField (juce::Rectangle<int> box)     { return at (box, 20, 60, 300, 26); }
// Wider than the 14-pixel box that is painted, so a click on the label beside it toggles the
// option too.
juce::Rectangle<float> checkboxArea (juce::Rectangle<int> box)  { return at (box, 20, 204, 140, 14); }
juce::Rectangle<float> cancelButton (juce::Rectangle<int> box)  { return at (box, 128, 228, 90, 28); }
juce::Rectangle<float> saveButton (juce::Rectangle<int> box)    { return at (box, 230, 228, 90, 28); }

/** The dark rounded well of the name field and the Cancel button. */
void paintWell (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setColour (juce::Colour (0xff0f0f14));
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (juce::Colour (0xff252530));
    g.drawRoundedRectangle (r.reduced (0.5f), 3.0f, 1.0f);
}

// The one rule for both the look of the Save button and the click on it. The root alone is no
// chord: { 0 } is refused, { 0, 7 } is enough once there is a name.
bool canSave (const RollStampPreviewState& st)
{
    return st.customChordName.isNotEmpty() && st.customChordIntervals.size() >= 2;
}
} // namespace

// The intervals in the order of the list: { 0, 4, 7 } gives "Intervals: 0, 4, 7".
juce::String StampChordEditor::summaryText (const std::vector<int>& intervals)
{
    juce::StringArray parts;
    for (const int i : intervals)
        parts.add (juce::String (i));
    return "Intervals: " + parts.joinIntoString (", ");
}

//==================================================================================================
juce::Point<float> StampChordEditor::getDragOffset (const PianoRollEditor& roll)
{
    return roll.stamp.customChordDragOffset;
}

// An offset of zero puts the dialog back in the middle of the roll.
void StampChordEditor::resetDragOffset (PianoRollEditor& roll)
{
    roll.stamp.customChordDragOffset = {};
}

// Worked out anew from the roll's present size on each call, so the dialog follows a resize. The
// stored offset itself is not limited, only the place made from it: in a roll 1000 wide, an offset
// of 400 gives 500 - 170 + 400 = 730, which is brought back to 660.
juce::Rectangle<int> StampChordEditor::getArea (const PianoRollEditor& roll)
{
    // Kept wholly inside the roll; a roll narrower than the dialog puts it at its left edge.
    const auto place = [] (int extent, int size, float offset) {
        const int centred = extent / 2 - size / 2 + juce::roundToInt (offset);
        // The outer max has the last word. For a roll 300 wide the inner min gives -40, and the
        // dialog lands at 0 with its right side cut off.
        return std::max (0, std::min (centred, extent - size));
    };

    const auto offset = getDragOffset (roll);
    return { place (roll.getWidth(), kWidth, offset.x), place (roll.getHeight(), kHeight, offset.y), kWidth, kHeight };
}

// Draws from back to front and changes no state; whatever alters the dialog's state has to ask for
// a repaint itself.
void StampChordEditor::paint (PianoRollEditor& roll, juce::Graphics& g)
{
    const auto& st = roll.stamp;
    const auto box = getArea (roll);
    const auto boxF = box.toFloat();
    const auto customAccent = ThemeStore::get().getAccent().brighter (0.15f);
    const auto chosen = [&st] (int offset) {
        return std::find (st.customChordIntervals.begin(), st.customChordIntervals.end(), offset) != st.customChordIntervals.end();
    };

    // A translucent black over the whole roll sets the dialog off from what lies behind it.
    g.setColour (juce::Colour (0x99000000));
    g.fillRect (roll.getLocalBounds());

    juce::ColourGradient body (juce::Colour (0xf20e1220), 0.0f, boxF.getY(), juce::Colour (0xf2060a12), 0.0f, boxF.getBottom(), false);
    g.setGradientFill (body);
    g.fillRoundedRectangle (boxF, 3.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (boxF.reduced (0.5f), 3.0f, 1.0f);
    g.setColour (juce::Colour (0x12ffffff));
    g.fillRect (boxF.getX() + 3.0f, boxF.getY() + 1.0f, boxF.getWidth() - 6.0f, 1.0f);

    // Title and grip.
    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (16.0f));
    // An edit index of 0 or more names the chord being edited; a negative one means a new chord.
    g.drawText (st.customChordEditIndex >= 0 ? "Edit Custom Chord" : "Create Custom Chord", at (box, 20, 16, 270, 20),
                juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0x28ffffff));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            g.fillEllipse (at (box, 310.0f + 8.0f * (float) i, 10.0f + 6.0f * (float) j, 2.5f, 2.5f));

    // Name.
    g.setFont (VoiceStyle::juraMedium (10.0f));
    g.setColour (juce::Colour (0xff94a3b8));
    g.drawText ("Name", at (box, 20, 44, 100, 14), juce::Justification::centredLeft, false);
    const auto field = nameField (box);
    paintWell (g, field);
    g.setFont (VoiceStyle::juraMedium (12.0f));
    g.setColour (st.customChordName.isEmpty() ? juce::Colour (0xff64748b) : juce::Colours::white);
    g.drawText (st.customChordName.isEmpty() ? juce::String ("Enter chord name...") : st.customChordName,
                field.withTrimmedLeft (8.0f), juce::Justification::centredLeft, true);

    g.setFont (VoiceStyle::juraMedium (10.0f));
    g.setColour (juce::Colour (0xff94a3b8));
    g.drawText ("Intervals (click to toggle)", at (box, 20, 94, 300, 14), juce::Justification::centredLeft, false);

    // The keys: white ones first, the black ones over them.
    for (size_t k = 0; k < kWhiteOffsets.size(); ++k)
    {
        const int offset = kWhiteOffsets[k];
        const auto key = whiteKey (box, k);
        const bool isRoot = offset == 0;
        const bool on = chosen (offset);

        // The root has its own tint whether or not 0 is in the list, since it can't be switched
        // off.
        if (isRoot)
            g.setColour (customAccent.withAlpha (0.3f));
        else
            g.setColour (on ? customAccent.withAlpha (0.5f) : juce::Colour (0xffe2e8f0));
        g.fillRoundedRectangle (key, 2.0f);

        if (on && ! isRoot)
        {
            g.setColour (customAccent);
            g.drawRoundedRectangle (key.reduced (0.75f), 2.0f, 1.5f);
        }
        else if (! isRoot)
        {
            g.setColour (juce::Colour (0xff94a3b8));
            g.drawRoundedRectangle (key.reduced (0.25f), 2.0f, 0.5f);
        }

        if (isRoot || on)
        {
            g.setColour (isRoot ? customAccent : juce::Colour (0xff1a2236));
            g.setFont (VoiceStyle::juraSemiBold (8.0f));
            g.drawText (juce::String (offset), key.withTop (key.getBottom() - 14.0f), juce::Justification::centred, false);
        }
    }

    for (size_t k = 0; k < kBlackOffsets.size(); ++k)
    {
        const int offset = kBlackOffsets[k];
        const auto key = blackKey (box, k);
        const bool on = chosen (offset);
        g.setColour (on ? customAccent : juce::Colour (0xff1a2236));
        g.fillRoundedRectangle (key, 2.0f);
        g.setColour (on ? customAccent.brighter (0.3f) : juce::Colour (0xff2d3a52));
        g.drawRoundedRectangle (key.reduced (0.5f), 2.0f, 1.0f);

        if (on)
        {
            g.setColour (juce::Colours::white);
            g.setFont (VoiceStyle::juraSemiBold (7.0f));
            g.drawText (juce::String (offset), juce::Rectangle<float> (key.getX(), key.getY() + 26.0f, 12.0f, 12.0f),
                        juce::Justification::centred, false);
        }
    }

    g.setFont (VoiceStyle::juraMedium (10.0f));
    g.setColour (juce::Colour (0xff94a3b8));
    g.drawText (summaryText (st.customChordIntervals), at (box, 20, 184, 300, 14), juce::Justification::centredLeft, true);

    // Allow inversions.
    const auto checkbox = at (box, 20, 204, 14, 14);
    g.setColour (st.customChordAllowInversions ? customAccent : juce::Colour (0xff1a2236));
    g.fillRoundedRectangle (checkbox, 3.0f);
    g.setColour (st.customChordAllowInversions ? customAccent : juce::Colour (0xff2d3a52));
    g.drawRoundedRectangle (checkbox.reduced (0.5f), 3.0f, 1.0f);

    if (st.customChordAllowInversions)
    {
        juce::Path mark;
        mark.startNewSubPath (checkbox.getX() + 3.0f, checkbox.getY() + 7.0f);
        mark.lineTo (checkbox.getX() + 6.0f, checkbox.getY() + 10.0f);
        mark.lineTo (checkbox.getX() + 11.0f, checkbox.getY() + 4.0f);
        g.setColour (juce::Colours::white);
        g.strokePath (mark, juce::PathStrokeType (2.0f));
    }

    g.setColour (juce::Colour (0xffe2e8f0));
    g.drawText ("Allow inversions", at (box, 40, 204, 200, 14), juce::Justification::centredLeft, false);

    // Cancel and Save.
    const auto cancel = cancelButton (box);
    paintWell (g, cancel);
    g.setColour (juce::Colour (0xff94a3b8));
    g.setFont (VoiceStyle::juraMedium (12.0f));
    g.drawText ("Cancel", cancel, juce::Justification::centred, false);

    const auto save = saveButton (box);
    // The same test the click uses, so the button looks enabled exactly when a click on it saves.
    const bool enabled = canSave (st);
    g.setColour (enabled ? customAccent.withAlpha (0.3f) : juce::Colour (0xff0f0f14));
    g.fillRoundedRectangle (save, 3.0f);
    g.setColour (enabled ? customAccent : juce::Colour (0xff252530));
    g.drawRoundedRectangle (save.reduced (0.5f), 3.0f, enabled ? 1.5f : 0.5f);
    g.setColour (enabled ? customAccent : juce::Colour (0xff64748b));
    g.setFont (VoiceStyle::juraSemiBold (12.0f));
    g.drawText ("Save", save, juce::Justification::centred, false);
}

//==================================================================================================
void PianoRollEditor::promptCustomChordName (float x, float y)
{
    // The areas are tried in a fixed order and the first one hit takes the click: outside, title
    // strip, name, black keys, white keys, then the checkbox and the buttons.
    auto& st = stamp;

    if (! st.customChordDraw)
        return;

    const auto box = StampChordEditor::getArea (*this);
    const juce::Point<float> p (x, y);

    // A click beside the dialog closes it without saving, and ends a drag with it so that later
    // moves don't shift a closed dialog.
    if (! box.toFloat().contains (p))
    {
        st.customChordDraw = false;
        st.customChordDragging = false;
        repaintRoll();
        return;
    }

    // The top 28 pixels over the full width are the grip. Only the starting point is noted here;
    // updateStampDrag does the moving, so nothing needs a repaint yet.
    if (y < (float) box.getY() + kTitleHeight)
    {
        st.customChordDragging = true;
        st.customChordLastDrag = p;
        return;
    }

    if (nameField (box).contains (p))
    {
        StampChordEditor::askName (*this);
        return;
    }

    // Keeps the list sorted and free of duplicates. From { 0, 4, 7 }, a click on 4 leaves { 0, 7 }
    // and a click on 3 gives { 0, 3, 4, 7 }.
    const auto toggle = [&st] (int offset) {
        // The root is always there.
        if (offset == 0)
            return;

        auto& list = st.customChordIntervals;
        const auto found = std::find (list.begin(), list.end(), offset);

        if (found != list.end())
            list.erase (found);
        else
            list.push_back (offset);

        std::sort (list.begin(), list.end());
    };

    // Black keys go first because they lie over the white ones. A point 45 pixels from the
    // dialog's left and 120 from its top is inside both black key 1 and white key 2, and must
    // count as the black key the user sees.
    for (size_t k = 0; k < kBlackOffsets.size(); ++k)
        if (blackKey (box, k).contains (p))
        {
            toggle (kBlackOffsets[k]);
            repaintRoll();
            return;
        }

    for (size_t k = 0; k < kWhiteOffsets.size(); ++k)
        if (whiteKey (box, k).contains (p))
        {
            toggle (kWhiteOffsets[k]);
            repaintRoll();
            return;
        }

    if (checkboxArea (box).contains (p))
        st.customChordAllowInversions = ! st.customChordAllowInversions;
    else if (cancelButton (box).contains (p))
    {
        // The edit index is cleared along with the dialog, so a later save is not taken for a
        // change to the chord that was open here.
        st.customChordDraw = false;
        st.customChordEditIndex = -1;
    }
    else if (saveButton (box).contains (p))
    {
        // While the chord is incomplete the click does nothing and the dialog stays open.
        if (canSave (st))
            StampChordEditor::save (*this);
    }

    repaintRoll();
}

void PianoRollEditor::updateStampDrag (float x, float y)
{
    auto& st = stamp;

    // Moves count only while the dialog is open and the press began in its title strip.
    if (! st.customChordDraw || ! st.customChordDragging)
        return;

    const juce::Point<float> p (x, y);
    // Adds the step since the last move, not the distance from the start, so the last point must
    // be renewed each time. Going from x 100 to 110 to 115 adds 10 and then 5; with the old point
    // kept, the second step would add 15.
    st.customChordDragOffset += p - st.customChordLastDrag;
    st.customChordLastDrag = p;
    repaintRoll();
}

void StampChordEditor::askName (PianoRollEditor& roll)
{
    using TextPrompt = PianoRollEditor::TextPrompt;
    TextPrompt prompt;
    prompt.title = "Chord Name";
    prompt.message = "Enter a name for your custom chord:";
    prompt.fieldName = "name";
    prompt.fieldLabel = "Name";
    prompt.initialText = roll.stamp.customChordName;

    // The answer comes later: the roll may be gone by then.
    roll.promptForText (prompt, [safe = juce::Component::SafePointer<PianoRollEditor> (&roll)] (bool ok, juce::String text) {
        if (safe == nullptr)
            return;

        // A cancelled prompt leaves the name alone. An empty answer is accepted as it is, and
        // canSave then holds back the Save button.
        if (ok)
            safe->stamp.customChordName = text;

        safe->repaintRoll();
    });
}

// Stores the chord, makes it the Stamp tool's current one and closes the dialog. It does not check
// the chord itself: the caller must have asked canSave first.
void StampChordEditor::save (PianoRollEditor& roll)
{
    auto& st = roll.stamp;
    auto& customChords = roll.customChords;
    CustomChord chord;
    chord.name = st.customChordName;
    chord.family = "Custom";
    chord.allowInversions = st.customChordAllowInversions;
    chord.intervals = st.customChordIntervals;

    int index = st.customChordEditIndex;

    // The index is checked against the list as it is now; -1, or an index past the end, adds a new
    // chord instead. With three chords stored, the new one gets index 3.
    if (index >= 0 && index < static_cast<int> (customChords.size()))
        customChords[(size_t) index] = chord;
    else
    {
        customChords.push_back (chord);
        index = static_cast<int> (customChords.size()) - 1;
    }

    st.stampChordIndex = index;
    // The shape table is built one for one from the chord list, so it has to be rebuilt after the
    // change for the chosen index to mean the same chord in both.
    roll.rebuildCustomChordTable();
    // The result is not used: after a failed write, saveCustomChords shows its banner, the chord
    // stays in memory, and the dialog closes all the same.
    roll.saveCustomChords();

    // The index set above counts within the custom family, so the family must be switched with it.
    // The inversion goes back to 0, as the one chosen before belonged to another chord or to its
    // earlier intervals.
    st.stampFamily = ChordShape::kCustomFamilyIndex;
    st.stampInversion = 0;
    st.customChordEditIndex = -1;
    st.customChordDraw = false;
    st.customChordDragging = false;
    roll.repaintRoll();
}
