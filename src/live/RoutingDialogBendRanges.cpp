// The MIDI Settings panel's bend ranges: a row of preset chips and a "Custom" chip per range,
// and the small typed editor that "Custom" opens over the panel.

#include "live/RoutingDialog.h"

#include "live/RoutingDialogLook.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>

using namespace RoutingDialogLook;

namespace
{
// These values double as indices into hits.chipRows and into the titles and hints tables of the
// editor painter, so their order has to match those tables. A closed editor is stored as -1 in
// editTarget, outside this range.
enum WheelRangeTarget
{
    pitchWheelRange = 0,
    mpePerNoteRange = 1,
    mpeGlobalRange = 2
};

/** The presets of a target: the global wheel's are the small ranges its convention uses. */
const std::array<int, 4>& presetsFor (int target)
{
    // Each set has exactly four entries because the chips are hit-tested by the same index: 0 to 3
    // pick a preset, and slot 4 of a row belongs to "Custom".
    static const std::array<int, 4> wide { 2, 12, 24, 48 }, global { 1, 2, 7, 12 };
    return target == mpeGlobalRange ? global : wide;
}

// The global flag wins over mpe, so (false, true) and (true, true) both give mpeGlobalRange; only
// (false, false) gives the pitch wheel.
int targetFor (bool mpe, bool global)
{
    return global ? mpeGlobalRange : mpe ? mpePerNoteRange : pitchWheelRange;
}

bool insideShown (const juce::Rectangle<float>& r, juce::Point<float> p) { return ! r.isEmpty() && r.contains (p); }

// With Shift, Ctrl or Alt held, Escape, Return and Backspace don't act on the editor.
bool isPlain (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown();
}

// Built from the code point because juce::String expects plain ASCII when it is given a char
// literal.
const juce::String kPlusMinus = juce::String::charToString ((juce::juce_wchar) 0x00B1);
} // namespace

// Returns a reference, so painting, preset clicks and the typed editor all work on the same
// settings copy. Any target other than 1 and 2 resolves to monoBendRange.
int& RoutingDialog::wheelRangeField (int target)
{
    return target == mpeGlobalRange ? mpeManagerBendRange : target == mpePerNoteRange ? mpePitchBendRange : monoBendRange;
}

//==================================================================================================
void RoutingDialog::paintBendRangeChips (juce::Graphics& g, float x, float y, juce::Colour colour, bool mpe, bool global)
{
    const float s = scale();
    const int target = targetFor (mpe, global);
    const int value = wheelRangeField (target);
    const auto& presets = presetsFor (target);
    auto& row = hits.chipRows[(size_t) target];

    for (size_t i = 0; i < presets.size(); ++i)
    {
        // Four chips of 50 units sit edge to edge, so the last one ends at x + 200, exactly where
        // the "Custom" chip starts.
        const juce::Rectangle<float> chip (x + 50.0f * s * (float) i, y - 3.0f * s, 50.0f * s, 28.0f * s);
        // Recorded as it is painted, since handleBendRangeClick tests clicks against these
        // rectangles and not against a layout of its own.
        row[i] = chip;
        const bool selected = presets[i] == value;
        paintSegment (g, segmentPath (chip, 3.0f, i == 0, false), chip, selected, colour);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x66));
        g.fillRect (chip.getRight() - 1.0f, chip.getY() + 2.0f * s, 1.0f, chip.getHeight() - 4.0f * s);
        g.setColour (selected ? juce::Colours::white : juce::Colour (0xFF94A3B8));
        g.setFont (selected ? VoiceStyle::juraSemiBold (11.0f) : VoiceStyle::juraMedium (11.0f));
        g.drawText (kPlusMinus + juce::String (presets[i]), chip, juce::Justification::centred, true);
    }

    // A value outside the presets is shown on the last chip itself: with a per-note range of 5, no
    // preset is selected and the "Custom" chip lights up reading ±5. With 48, the fourth preset
    // lights up and this chip reads "Custom".
    const bool custom = std::find (presets.begin(), presets.end(), value) == presets.end();
    const auto label = custom ? kPlusMinus + juce::String (value) : juce::String ("Custom");
    const auto font = custom ? VoiceStyle::juraSemiBold (11.0f) : VoiceStyle::juraMedium (11.0f);
    // The width follows the label but doesn't drop below 52 units, so a short label such as ±5
    // still leaves a usable target.
    const juce::Rectangle<float> chip (x + 200.0f * s, y - 3.0f * s, juce::jmax (font.getStringWidthFloat (label) + 14.0f * s, 52.0f * s), 28.0f * s);
    row[4] = chip;
    paintSegment (g, segmentPath (chip, 3.0f, false, true), chip, custom, colour);
    g.setColour (custom ? juce::Colours::white : juce::Colour (0xFF94A3B8));
    g.setFont (font);
    g.drawText (label, chip, juce::Justification::centred, true);
}

// Returns true when the click hit a chip or the global wheel switch, and false when the caller may
// still look for another target.
bool RoutingDialog::handleBendRangeClick (juce::Point<float> p)
{
    auto hitRow = [this, p] (int target)
    {
        const auto& row = hits.chipRows[(size_t) target];

        for (size_t i = 0; i < row.size(); ++i)
        {
            if (! insideShown (row[i], p))
                continue;

            if (i == 4)
            {
                // Opening the editor changes no setting yet; the range is written only when the
                // typed text is committed.
                openWheelRangeEditor (target != pitchWheelRange, target == mpeGlobalRange);
            }
            else
            {
                // The field is written before the callback, so an owner that reads the settings
                // copies from inside it sees the new range.
                wheelRangeField (target) = presetsFor (target)[i];
                if (onSettingsChanged)
                    onSettingsChanged();
                repaint();
            }

            return true;
        }

        return false;
    };

    // In pitch wheel mode only that row is tested; the two MPE rows and the switch are left out
    // whatever rectangles they hold.
    if (midiOutputMode == 1)
        return hitRow (pitchWheelRange);

    // The small switch is easy to miss: it answers a little around its edge too.
    if (! hits.globalWheelSwitch.isEmpty() && hits.globalWheelSwitch.expanded (4.0f * scale()).contains (p))
    {
        mpeWheelEnabled = ! mpeWheelEnabled;
        if (onSettingsChanged)
            onSettingsChanged();
        repaint();
        return true;
    }

    // The per-note row is tried only if the global row was missed, so one click changes at most
    // one range.
    return hitRow (mpeGlobalRange) || hitRow (mpePerNoteRange);
}

//==================================================================================================
void RoutingDialog::openWheelRangeEditor (bool mpe, bool global)
{
    editTarget = targetFor (mpe, global);
    // Starts from the current range. A two-digit value such as 48 already fills the two-character
    // limit, so a digit typed next is ignored until Backspace makes room.
    editText = juce::String (wheelRangeField (editTarget));

    // JUCE expects a component to be on screen when it takes the keyboard focus, so a dialog that
    // isn't showing skips this.
    if (isShowing())
        grabKeyboardFocus();

    repaint();
}

// Writes the typed range if it is usable and closes the editor either way. Empty text or 0 leaves
// the old range and raises no callback; 99 is stored as 96.
void RoutingDialog::commitWheelRangeText()
{
    const int value = editText.getIntValue();

    if (editText.isNotEmpty() && value > 0)
    {
        wheelRangeField (editTarget) = juce::jmin (value, kMaxWheelRange);
        if (onSettingsChanged)
            onSettingsChanged();
    }

    // Reset only after the write above, which still needs the target to find its field.
    editTarget = -1;
    editText.clear();
    repaint();
}

// Apply commits, while Cancel or a click outside the box discards the text. A click elsewhere
// inside the box does nothing, so a near miss of a button doesn't lose what was typed.
void RoutingDialog::handleWheelRangeEditorClick (juce::Point<float> p)
{
    if (insideShown (hits.editorApply, p))
    {
        commitWheelRangeText();
    }
    else if (insideShown (hits.editorCancel, p) || ! hits.editorBox.contains (p))
    {
        editTarget = -1;
        editText.clear();
        repaint();
    }
}

// Reports every key as handled, including those it ignores, so a caller that passes this result on
// keeps them from acting elsewhere while the editor is open.
bool RoutingDialog::handleWheelRangeEditorKey (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();

    if (code == juce::KeyPress::escapeKey && isPlain (key))
    {
        editTarget = -1;
        editText.clear();
        repaint();
    }
    else if (code == juce::KeyPress::returnKey && isPlain (key))
    {
        commitWheelRangeText();
    }
    else if (code == juce::KeyPress::backspaceKey && isPlain (key))
    {
        editText = editText.dropLastCharacters (1);
        repaint();
    }
    else if (const auto c = key.getTextCharacter(); c >= '0' && c <= '9' && editText.length() < 2)
    {
        editText << juce::String::charToString (c);
        repaint();
    }

    return true;
}

//==================================================================================================
void RoutingDialog::paintWheelRangeEditor (juce::Graphics& g, juce::Colour accent)
{
    static const char* const titles[] = { "Pitch Wheel Range", "MPE Per-Note Range", "Global Wheel Range" };
    static const char* const hints[] = { "How far the wheel bends. Match your synth's setting.",
                                         "How far a single note can slide on its own channel.",
                                         "How far the wheel bends every sounding note at once." };
    const float s = scale();
    const auto panel = hits.panel;
    const auto mouse = mousePositionForPaint();
    // Keeps the table lookups below in bounds even if this is called with editTarget at -1, which
    // then reads as the pitch wheel.
    const int target = juce::jlimit (0, 2, editTarget);

    // 1.
    g.setColour (juce::Colour (0xB0000000));
    g.fillRect (panel);

    // 2.
    hits.editorBox = juce::Rectangle<float> (juce::jmin (panel.getWidth() - 48.0f * s, 320.0f * s), 176.0f * s).withCentre (panel.getCentre());
    const auto box = hits.editorBox;
    g.setColour (juce::Colour (0xF51A1A20));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (accent.withAlpha ((juce::uint8) 0x61));
    g.drawRoundedRectangle (box, 6.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1A));
    g.fillRect (box.getX() + 6.0f * s, box.getY() + 1.0f, box.getWidth() - 12.0f * s, 1.0f);

    // 3.-4.
    g.setColour (juce::Colour (0xFFE2E8F0));
    g.setFont (VoiceStyle::juraSemiBold (13.0f));
    g.drawText (titles[target], juce::Rectangle<float> (box.getX(), box.getY() + 16.0f * s, box.getWidth(), 18.0f * s), juce::Justification::centred, true);
    g.setColour (juce::Colour (0xFF64748B));
    g.setFont (VoiceStyle::juraMedium (10.5f));
    g.drawText (hints[target], juce::Rectangle<float> (box.getX() + 14.0f * s, box.getY() + 36.0f * s, box.getWidth() - 28.0f * s, 14.0f * s),
                juce::Justification::centred, true);

    // 5.
    const juce::Rectangle<float> field (box.getX() + 40.0f * s, box.getY() + 60.0f * s, box.getWidth() - 80.0f * s, 44.0f * s);
    g.setColour (juce::Colour (0xFF0D0D11));
    g.fillRoundedRectangle (field, 4.0f);
    g.setColour (accent.withAlpha ((juce::uint8) 0x8C));
    g.drawRoundedRectangle (field, 4.0f, 1.0f);

    // 6.
    const auto digitsFont = VoiceStyle::juraSemiBold (24.0f);
    const auto unitFont = VoiceStyle::juraMedium (12.0f);
    const juce::String unit (" st");
    const float digitsWidth = digitsFont.getStringWidthFloat (editText);
    const float unitWidth = unitFont.getStringWidthFloat (unit);
    // Digits, a gap of 2 units and the unit are centred as one group, so the number shifts as it
    // grows. With digits 30 wide and a unit of 16 at scale 1, the group starts 24 left of the
    // centre.
    const float groupX = field.getCentreX() - (digitsWidth + 2.0f * s + unitWidth) * 0.5f;
    g.setColour (juce::Colours::white);
    g.setFont (digitsFont);
    g.drawText (editText, juce::Rectangle<float> (groupX, field.getY(), digitsWidth + 1.0f, field.getHeight()), juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (0xFF64748B));
    g.setFont (unitFont);
    g.drawText (unit, juce::Rectangle<float> (groupX + digitsWidth + 2.0f * s, field.getY(), unitWidth + 1.0f, field.getHeight()),
                juce::Justification::centredLeft, false);

    // The caret is on for 500 ms and off for 500 ms: at 1200 the division gives 2 and it shows, at
    // 1700 it gives 3 and it doesn't. It fills the gap between digits and unit, so blinking moves
    // no text.
    if ((nowMs() / 500) % 2 == 0)
    {
        g.setColour (accent);
        g.fillRect (groupX + digitsWidth, field.getY() + 12.0f * s, 2.0f * s, 20.0f * s);
    }

    // 7.
    if (const int typed = editText.getIntValue(); editText.isNotEmpty() && (typed < kMinWheelRange || typed > kMaxWheelRange))
    {
        g.setColour (juce::Colour (0xFFFBBF24));
        g.setFont (VoiceStyle::juraMedium (10.0f));
        g.drawText ("1-96 semitones", juce::Rectangle<float> (box.getX(), field.getY() + 38.0f * s, box.getWidth(), 12.0f * s),
                    juce::Justification::centred, true);
    }

    // 8.
    const float buttonY = field.getY() + 54.0f * s;
    // The 40 units taken off are the two side margins of 14 and a gap of 12. In a box 320 wide at
    // scale 1, each button is 140 wide, Cancel spanning 14 to 154 and Apply 166 to 306.
    const float buttonWidth = (box.getWidth() - 40.0f * s) / 2.0f;
    hits.editorCancel = { box.getX() + 14.0f * s, buttonY, buttonWidth, 28.0f * s };
    hits.editorApply = { box.getRight() - 14.0f * s - buttonWidth, buttonY, buttonWidth, 28.0f * s };

    g.setColour (juce::Colour (0x18FFFFFF));
    g.fillRoundedRectangle (hits.editorCancel, 4.0f);
    g.setColour (hits.editorCancel.contains (mouse) ? juce::Colour (0xFFE2E8F0) : juce::Colour (0xFF94A3B8));
    g.setFont (VoiceStyle::juraSemiBold (12.0f));
    g.drawText ("Cancel", hits.editorCancel, juce::Justification::centred, true);

    const auto apply = hits.editorApply;
    // Hovering brightens only the top of the gradient; the bottom stays at the same darker accent.
    g.setGradientFill (juce::ColourGradient::vertical (apply.contains (mouse) ? accent : darkened (accent, 0.909f), apply.getY(),
                                                       darkened (accent, 0.714f), apply.getBottom()));
    g.fillRoundedRectangle (apply, 4.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x2E));
    g.fillRect (apply.getX() + 4.0f * s, apply.getY(), apply.getWidth() - 8.0f * s, 1.2f);
    g.setColour (juce::Colours::white);
    // Drawn in the font set for "Cancel" above, so a font change between the two would alter this
    // label as well.
    g.drawText ("Apply", apply, juce::Justification::centred, true);
}
