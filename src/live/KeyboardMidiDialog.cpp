/*
 * Draws the panel of piano-like key caps and turns clicks on it into changes of layout, octave and
 * on/off state. Painting is also the layout step: paint and its helpers store the rectangles of
 * the tabs, buttons, switch and cross, and mouseDown tests the click against those of the last
 * paint. The caps are rebuilt from the tables below at each paint, for the layout in the settings.
 * A layout click writes the settings directly, while the octave, the switch and closing go out
 * through callbacks, and the repaint then shows what has become of them.
 */
#include "live/KeyboardMidiDialog.h"

#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

// The keys are drawn as two small piano rows, black keys over white, each cap naming the note it
// plays now: the musician reads the octave off the caps rather than counting from the label.

// Named, not anonymous: the unity batches put this file beside other dialogs with their own looks.
namespace KeyboardMidiLook
{
// Colours are ARGB. The panel's alpha of 0xF2 is about 95 %, so what lies behind it shows through
// faintly.
const juce::Colour kPanelTop { 0xF20E1220 }, kPanelBottom { 0xF2060A12 };
const juce::Colour kOutline { 0xFF2A2A3E }, kTopLine { 0x12FFFFFF }, kGrip { 0x28FFFFFF };
const juce::Colour kCloseCross { 0xFF94A3B8 };
const juce::Colour kTabFill { 0xFF0F0F14 }, kTabOutline { 0xFF252530 }, kTabText { 0xFF94A3B8 };
const juce::Colour kBlackTop { 0xFF1A1A2E }, kBlackBottom { 0xFF141422 };
const juce::Colour kWhiteTop { 0xFF2A2A48 }, kWhiteBottom { 0xFF1E1E36 };
const juce::Colour kCapOutline { 0xFF3A3A5A }, kCapName { 0xFFBBBBDD }, kCapLabel { 0xFF555577 };
const juce::Colour kButtonTop { 0xFF1E2235 }, kButtonBottom { 0xFF141828 }, kButtonOutline { 0xFF3A3A5A };
const juce::Colour kHint { 0xFF64748B };
const juce::Colour kSwitchOffTop { 0xFF1A1A28 }, kSwitchOffBottom { 0xFF12121E }, kSwitchOffOutline { 0xFF3A3A50 }, kSwitchOffText { 0xFF7A7A9A };

const char* const kLayoutNames[] { "QWERTY", "AZERTY", "QWERTZ" };
const char* const kNoteNames[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
// The true minus sign lies outside ASCII, so it is made from its code point, and the texts that
// hold it are drawn with a glyph fallback.
const juce::String kMinus = juce::String::charToString ((juce::juce_wchar) 0x2212);

// Before scaling. It equals the top of the layout tabs, so a press above the tabs drags the panel.
constexpr float kHeaderHeight = 46.0f;

// Each row as label:semitone, a dash for an empty cell; the layouts differ only in some labels.
struct CapCell
{
    char label;
    // Counted from the C that starts the lower row. A negative value is what marks a cell as
    // empty; the dash in label is never tested.
    int semitone;
};

// The semitones must agree with the strings in ComputerKeyboard.cpp, or a cap would name a note
// its key does not play: '2' is at index 1 of the upper string there, so 12 + 1 = 13. The black
// cell in a column is one semitone below the white one under it, and a dash stands where a piano
// has no black key, as between E and F.
constexpr CapCell kUpperBlack[] { { '-', -1 }, { '2', 13 }, { '3', 15 }, { '-', -1 }, { '5', 18 },
                                   { '6', 20 }, { '7', 22 }, { '-', -1 }, { '9', 25 }, { '0', 27 } };
constexpr CapCell kUpperWhite[] { { 'Q', 12 }, { 'W', 14 }, { 'E', 16 }, { 'R', 17 }, { 'T', 19 },
                                   { 'Y', 21 }, { 'U', 23 }, { 'I', 24 }, { 'O', 26 }, { 'P', 28 } };
// Here the black cell is one semitone above the white one in its column, as S (1) over Z (0),
// because this row's white keys start at the left edge with C. The last notes overlap the upper
// row: L and 2 are both 13.
constexpr CapCell kLowerBlack[] { { 'S', 1 }, { 'D', 3 }, { '-', -1 }, { 'G', 6 }, { 'H', 8 },
                                   { 'J', 10 }, { '-', -1 }, { 'L', 13 }, { ';', 15 }, { '-', -1 } };
constexpr CapCell kLowerWhite[] { { 'Z', 0 }, { 'X', 2 }, { 'C', 4 }, { 'V', 5 }, { 'B', 7 },
                                   { 'N', 9 }, { 'M', 11 }, { ',', 12 }, { '.', 14 }, { '/', 16 } };

// The table is taken by reference to an array of fixed size, so one with more or fewer cells than
// a row does not compile.
KeyboardMidiDialog::KeyRow makeRow (const CapCell (&cells)[KeyboardMidiDialog::kCapsPerRow], bool black)
{
    KeyboardMidiDialog::KeyRow row;

    for (size_t i = 0; i < row.size(); ++i)
    {
        auto& cap = row[i];
        cap.isBlack = black;
        cap.semitone = cells[i].semitone;
        // An empty cell gets a space and key code 0 in place of its dash, so it matches no real
        // key.
        cap.label = cap.semitone >= 0 ? cells[i].label : ' ';
        cap.keyCode = cap.semitone >= 0 ? static_cast<unsigned char> (cap.label) : 0;
    }

    return row;
}

// Renames the first cap that carries the label and leaves its semitone alone, since a layout moves
// the letters and not the notes. A label that is not in the row changes nothing.
void relabel (KeyboardMidiDialog::KeyRow& row, char from, char to)
{
    for (auto& cap : row)
    {
        if (cap.label == from)
        {
            cap.label = to;
            cap.keyCode = static_cast<unsigned char> (to);
            return;
        }
    }
}

// Any number other than 1 or 2 falls back to 0, QWERTY, as it does in computerKeyToNote, so the
// caps and the played notes agree on an unknown layout.
int validLayout (int layout) noexcept
{
    return layout == 1 || layout == 2 ? layout : 0;
}
} // namespace KeyboardMidiLook

using namespace KeyboardMidiLook;

KeyboardMidiDialog::KeyboardMidiDialog()
{
    // The rounded corners and the translucent fill leave pixels uncovered; an opaque component
    // would have to fill them all, as JUCE would not draw what is behind.
    setOpaque (false);
}

KeyboardMidiDialog::~KeyboardMidiDialog() = default;

//==================================================================================================
std::array<KeyboardMidiDialog::KeyRow, 4> KeyboardMidiDialog::keyRowsFor (int layout)
{
    // The order is a contract: paint passes the same indices to paintKeyRow, and capBounds looks
    // up a row's position by them.
    std::array<KeyRow, 4> rows { makeRow (kUpperBlack, true), makeRow (kUpperWhite, false),
                                 makeRow (kLowerBlack, true), makeRow (kLowerWhite, false) };
    auto& upperWhite = rows[1];
    auto& lowerBlack = rows[2];
    auto& lowerWhite = rows[3];

    switch (validLayout (layout))
    {
        case 1:
            relabel (upperWhite, 'Q', 'A');
            relabel (upperWhite, 'W', 'Z');
            relabel (lowerWhite, 'Z', 'W');
            // M moves up to the black row: the punctuation slides left along the white one.
            relabel (lowerWhite, 'M', ',');
            // Set by position because cell 6 already reads ',' by now: a relabel from ',' would
            // stop there and miss this one. The three cells keep semitones 12, 14 and 16.
            lowerWhite[7].label = ';';
            lowerWhite[7].keyCode = ';';
            lowerWhite[8].label = ':';
            lowerWhite[8].keyCode = ':';
            lowerWhite[9].label = '!';
            lowerWhite[9].keyCode = '!';
            // M takes over semitone 15 from the semicolon, matching its place in the AZERTY
            // string.
            relabel (lowerBlack, ';', 'M');
            break;

        case 2:
            // Y and Z trade places across two separate rows, so neither rename can catch the
            // result of the other.
            relabel (upperWhite, 'Y', 'Z');
            relabel (lowerWhite, 'Z', 'Y');
            break;

        default:
            break;
    }

    return rows;
}

juce::String KeyboardMidiDialog::upperRowCaption (int layout)
{
    return validLayout (layout) == 1 ? "UPPER  (1-0 / A-P)" : "UPPER  (1-0 / Q-P)";
}

juce::String KeyboardMidiDialog::lowerRowCaption (int layout)
{
    // The captions are written out by hand and name the first and last caps of the black and the
    // white row, so a change to the tables or to keyRowsFor has to be repeated here.
    switch (validLayout (layout))
    {
        case 1:  return "LOWER  (S-M / W-!)";
        case 2:  return "LOWER  (S-; / Y-/)";
        default: return "LOWER  (S-; / Z-/)";
    }
}

juce::String KeyboardMidiDialog::noteName (juce::int64 note)
{
    // An octave can push part of a row outside the MIDI range; those caps get an empty name. The
    // 64-bit parameter lets the caller pass even an extreme product unharmed.
    if (note < 0 || note > 127)
        return {};

    // Note 60 gives index 0 and 60 / 12 - 1 = 4, so "C4"; note 0 is "C-1".
    return juce::String (kNoteNames[note % 12]) + juce::String (note / 12 - 1);
}

//==================================================================================================
void KeyboardMidiDialog::paint (juce::Graphics& g)
{
    const float s = VoiceStyle::uiScale();
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto accent = ThemeStore::get().getAccent();
    // Read afresh at each paint, so a tab click needs no more than a repaint, and validated
    // because the result picks the highlighted tab.
    const int layout = validLayout (Settings::get().getKeyboardLayout());

    g.setGradientFill (juce::ColourGradient::vertical (kPanelTop, 0.0f, kPanelBottom, h));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);
    g.setColour (kOutline);
    // The half-pixel inset keeps the outline from being cut off at the component's edge.
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 6.0f, 1.2f);
    g.setColour (kTopLine);
    // Starts and ends 6 pixels in, the corner radius, so the line does not stick out past the
    // rounded corners.
    g.fillRect (6.0f, 0.0f, w - 12.0f, 1.0f);

    // The grip says the header drags the panel.
    g.setColour (kGrip);
    const float dot = 2.5f * s;

    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            g.fillEllipse (w / 2.0f - 10.0f * s + (float) column * 8.0f * s, 6.0f * s + (float) row * 5.0f * s, dot, dot);

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (16.0f));
    g.drawText ("Computer Keyboard", juce::Rectangle<float> (12.0f * s, 18.0f * s, 200.0f * s, 22.0f * s),
                juce::Justification::centredLeft, false);

    // Kept for mouseDown. The cross is centred in it (32 - 10 = 22 from the right, 18 + 10 = 28
    // down), so the two have to move together.
    closeBounds = { w - 32.0f * s, 18.0f * s, 20.0f * s, 20.0f * s };
    const juce::Point<float> crossCentre (w - 22.0f * s, 28.0f * s);
    const float arm = 4.0f * s;
    g.setColour (kCloseCross);
    g.drawLine (crossCentre.x - arm, crossCentre.y - arm, crossCentre.x + arm, crossCentre.y + arm, 1.5f);
    g.drawLine (crossCentre.x - arm, crossCentre.y + arm, crossCentre.x + arm, crossCentre.y - arm, 1.5f);

    paintLayoutTabs (g, layout, accent);

    const auto rows = keyRowsFor (layout);
    const auto caption = [&] (const juce::String& text, float y)
    {
        // withAlpha takes either a byte or a float from 0 to 1; the cast picks the byte form,
        // without which the call would be ambiguous. 0xB2 is about 70 %.
        g.setColour (accent.withAlpha ((juce::uint8) 0xB2));
        g.setFont (VoiceStyle::juraSemiBold (9.5f));
        g.drawText (text, juce::Rectangle<float> (12.0f * s, y, w - 24.0f * s, 14.0f * s), juce::Justification::centredLeft, false);
    };

    caption (upperRowCaption (layout), 78.0f * s);
    // The number is the row's index in rows; a different one would draw these caps at another
    // row's height.
    paintKeyRow (g, rows[0], 0, accent);
    paintKeyRow (g, rows[1], 1, accent);

    g.setColour (accent.withAlpha ((juce::uint8) 0x26));
    g.fillRect (12.0f * s, 179.0f * s, w - 24.0f * s, 1.0f);
    g.setColour (accent.withAlpha ((juce::uint8) 0x14));
    g.fillRect (12.0f * s, 181.0f * s, w - 24.0f * s, 1.0f);

    caption (lowerRowCaption (layout), 186.0f * s);
    paintKeyRow (g, rows[2], 2, accent);
    paintKeyRow (g, rows[3], 3, accent);

    g.setColour (accent.withAlpha ((juce::uint8) 0x1F));
    g.fillRect (12.0f * s, 286.0f * s, w - 24.0f * s, 1.0f);

    paintOctaveRow (g);
    paintToggle (g, accent);
}

void KeyboardMidiDialog::paintLayoutTabs (juce::Graphics& g, int layout, juce::Colour accent)
{
    const float s = VoiceStyle::uiScale();
    // All tabs are measured in the semi-bold font, although the unchosen ones are drawn in medium,
    // so the tabs do not shift when the choice changes.
    const auto measureFont = VoiceStyle::juraSemiBold (10.0f);
    std::array<float, 3> widths {};
    // Starts with the two gaps of 4 between three tabs; the widths are added below, and the total
    // centres the group.
    float total = 4.0f * s * 2.0f;

    for (size_t i = 0; i < widths.size(); ++i)
    {
        widths[i] = measureFont.getStringWidthFloat (kLayoutNames[i]) + 18.0f * s;
        total += widths[i];
    }

    float x = (float) getWidth() / 2.0f - total / 2.0f;

    for (size_t i = 0; i < widths.size(); ++i)
    {
        const juce::Rectangle<float> tab (x, 46.0f * s, widths[i], 22.0f * s);
        // Stored under the layout's number, which mouseDown writes to the settings when this tab
        // is hit.
        layoutTabBounds[i] = tab;
        x += widths[i] + 4.0f * s;

        const bool chosen = (int) i == layout;
        g.setColour (chosen ? accent.withAlpha (0.22f) : kTabFill);
        g.fillRoundedRectangle (tab, 4.0f);
        g.setColour (chosen ? accent : kTabOutline);
        g.drawRoundedRectangle (tab, 4.0f, chosen ? 1.2f : 0.6f);
        g.setColour (chosen ? accent.brighter (0.3f) : kTabText);
        g.setFont (chosen ? VoiceStyle::juraSemiBold (10.0f) : VoiceStyle::juraMedium (10.0f));
        g.drawText (kLayoutNames[i], tab, juce::Justification::centred, false);
    }
}

juce::Rectangle<float> KeyboardMidiDialog::capBounds (int row, int cell) const
{
    // Upper black, upper white, lower black, lower white: tops and heights before scaling.
    static constexpr std::array<float, 4> tops { 94.0f, 129.0f, 202.0f, 237.0f };
    // A black row ends 3 above its white row (94 + 32 = 126, then 129), the same gap as between
    // neighbouring caps.
    static constexpr std::array<float, 4> heights { 32.0f, 42.0f, 32.0f, 42.0f };
    // A row outside 0..3 is drawn at the nearest row's place, so the arrays are not read past
    // their ends.
    const auto r = (size_t) juce::jlimit (0, 3, row);
    const float s = VoiceStyle::uiScale();
    // Takes off two margins of 12 and the nine gaps of 3 between ten caps. At scale 1 and a width
    // of 351 a cap is (351 - 51) / 10 = 30 wide; the last starts at 12 + 9 x 33 = 309 and ends at
    // 339, 12 short of the edge.
    const float kw = ((float) getWidth() - 24.0f * s - 27.0f * s) / (float) kCapsPerRow;
    return { 12.0f * s + (float) cell * (kw + 3.0f * s), tops[r] * s, kw, heights[r] * s };
}

void KeyboardMidiDialog::paintKeyRow (juce::Graphics& g, const KeyRow& row, int rowIndex, juce::Colour accent) const
{
    const float s = VoiceStyle::uiScale();
    // Widened before multiplying, so an extreme octave cannot overflow an int; noteName then turns
    // it into blank names.
    const juce::int64 octaveBase = (juce::int64) currentOctave() * 12;

    for (size_t i = 0; i < row.size(); ++i)
    {
        const auto& cap = row[i];

        // An empty cell still takes up its column, which leaves the gap seen between black piano
        // keys.
        if (cap.semitone < 0)
            continue;

        const auto area = capBounds (rowIndex, (int) i);
        const float y = area.getY(), height = area.getHeight(), kw = area.getWidth();
        // Looked up by key code and not by note, so of two keys that play the same note only the
        // one held down lights up. Without a set of held keys, or with the switch off, no cap is
        // lit.
        const bool lit = isOn() && heldKeys != nullptr && heldKeys->count (cap.keyCode) > 0;

        if (lit)
            g.setGradientFill (juce::ColourGradient::vertical (accent.withAlpha ((juce::uint8) 0x99), area.getY(),
                                                               accent.withAlpha ((juce::uint8) 0x59), area.getBottom()));
        else if (cap.isBlack)
            g.setGradientFill (juce::ColourGradient::vertical (kBlackTop, area.getY(), kBlackBottom, area.getBottom()));
        else
            g.setGradientFill (juce::ColourGradient::vertical (kWhiteTop, area.getY(), kWhiteBottom, area.getBottom()));

        g.fillRoundedRectangle (area, 5.0f);
        g.setColour (lit ? accent.withAlpha ((juce::uint8) 0xCC) : kCapOutline);
        g.drawRoundedRectangle (area, 5.0f, lit ? 1.5f : 0.7f);

        // A second, fainter fill just inside the outline makes the middle of a lit cap brighter
        // than its rim.
        if (lit)
        {
            g.setColour (accent.withAlpha ((juce::uint8) 0x1F));
            g.fillRoundedRectangle (area.reduced (2.0f * s), 3.0f);
        }

        g.setColour (lit ? juce::Colours::white : kCapName);
        g.setFont (VoiceStyle::juraSemiBold (cap.isBlack ? 9.5f : 12.0f));
        g.drawText (noteName (octaveBase + cap.semitone), area, juce::Justification::centred, false);

        if (cap.label != ' ')
        {
            g.setColour (lit ? juce::Colours::white.withAlpha ((juce::uint8) 0xBF) : kCapLabel);
            g.setFont (VoiceStyle::juraMedium (8.5f));
            g.drawText (juce::String::charToString ((juce::juce_wchar) (unsigned char) cap.label),
                        juce::Rectangle<float> (area.getX() + 4.0f * s, y + 3.0f * s, kw - 8.0f * s,
                                                std::min (height - 6.0f * s, 11.0f * s)),
                        juce::Justification::topLeft, false);
        }
    }
}

void KeyboardMidiDialog::paintOctaveRow (juce::Graphics& g)
{
    const float s = VoiceStyle::uiScale();

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xE6));
    g.setFont (VoiceStyle::juraMedium (13.0f));
    g.drawText ("Octave: C" + juce::String (currentOctave()), juce::Rectangle<float> (12.0f * s, 293.0f * s, 100.0f * s, 24.0f * s),
                juce::Justification::centredLeft, false);

    // Set before the loop, which copies both rectangles, and kept for mouseDown. 112 + 34 leaves a
    // gap of 6 before the second button at 152.
    octaveDownBounds = { 112.0f * s, 293.0f * s, 34.0f * s, 24.0f * s };
    octaveUpBounds = { 152.0f * s, 293.0f * s, 34.0f * s, 24.0f * s };

    // The plus is wrapped in a juce::String so that both pairs have the same type, as a braced
    // list in a loop requires.
    for (const auto& [area, text] : { std::pair { octaveDownBounds, kMinus }, std::pair { octaveUpBounds, juce::String ("+") } })
    {
        g.setGradientFill (juce::ColourGradient::vertical (kButtonTop, area.getY(), kButtonBottom, area.getBottom()));
        g.fillRoundedRectangle (area, 5.0f);
        g.setColour (kButtonOutline);
        g.drawRoundedRectangle (area, 5.0f, 0.7f);
        g.setColour (juce::Colours::white);
        g.setFont (VoiceStyle::withGlyphFallback (VoiceStyle::juraSemiBold (14.0f), text));
        g.drawText (text, area, juce::Justification::centred, false);
    }

    const juce::String hint = "( " + kMinus + " / = keys )";
    g.setColour (kHint);
    g.setFont (VoiceStyle::withGlyphFallback (VoiceStyle::juraMedium (10.5f), hint));
    g.drawText (hint, juce::Rectangle<float> (196.0f * s, 293.0f * s, 120.0f * s, 24.0f * s), juce::Justification::centredLeft, false);
}

void KeyboardMidiDialog::paintToggle (juce::Graphics& g, juce::Colour accent)
{
    const float s = VoiceStyle::uiScale();
    // Kept for mouseDown; the whole bar is the click target, not just its text.
    toggleBounds = { 12.0f * s, 331.0f * s, (float) getWidth() - 24.0f * s, 32.0f * s };
    const auto& bar = toggleBounds;
    const bool on = isOn();

    if (on)
        g.setGradientFill (juce::ColourGradient::vertical (accent.withAlpha (0.2f), bar.getY(), accent.withAlpha (0.08f), bar.getBottom()));
    else
        g.setGradientFill (juce::ColourGradient::vertical (kSwitchOffTop, bar.getY(), kSwitchOffBottom, bar.getBottom()));

    g.fillRoundedRectangle (bar, 6.0f);
    g.setColour (on ? accent.withAlpha (0.7f) : kSwitchOffOutline);
    g.drawRoundedRectangle (bar, 6.0f, on ? 1.2f : 0.7f);
    g.setColour (on ? accent.brighter (0.2f) : kSwitchOffText);
    g.setFont (VoiceStyle::juraSemiBold (13.0f));
    g.drawText (on ? "Keyboard MIDI: ON" : "Keyboard MIDI: OFF", bar, juce::Justification::centred, false);
}

//==================================================================================================
void KeyboardMidiDialog::mouseDown (const juce::MouseEvent& event)
{
    const auto at = event.position;

    // The areas are tested in turn and the first hit ends the click, so one press has one effect.
    for (size_t i = 0; i < layoutTabBounds.size(); ++i)
    {
        if (layoutTabBounds[i].contains (at))
        {
            // Held keys keep sounding: they are released by their key codes, not by the layout.
            auto& settings = Settings::get();
            // Saved at once, and before the repaint, which reads the layout back from the
            // settings.
            settings.keyboardLayout = (int) i;
            settings.save();
            repaint();
            return;
        }
    }

    // The cross lies inside the header's height (18 to 38 of 46), so without the exclusion a click
    // on it would start a drag and never reach the close test below.
    if (at.y < kHeaderHeight * VoiceStyle::uiScale() && ! toggleBounds.contains (at) && ! closeBounds.contains (at))
    {
        headerDrag.begin (*this, event);
        return;
    }

    if (toggleBounds.contains (at))
    {
        // Passes the state that is wanted, not the current one. Nothing is switched here: the
        // repaint shows whatever isOn reports after the call.
        if (onToggle)
            onToggle (! isOn());

        repaint();
        return;
    }

    if (closeBounds.contains (at))
    {
        // The callback is the last thing this click does; unlike the other buttons it is not
        // followed by a repaint.
        if (onClose)
            onClose();

        return;
    }

    const bool down = octaveDownBounds.contains (at);

    if (down || octaveUpBounds.contains (at))
    {
        // Tested before stepping, so a stored octave far out of range cannot overflow.
        if (onOctaveChange && octave != nullptr)
        {
            const int current = *octave;

            // Down stops at 0 and up at kHighestOctave. A stored octave outside that range can
            // only step back towards it: from -3 up gives -2, while down does nothing.
            if (down && current > 0)
                onOctaveChange (current - 1);
            else if (! down && current < kHighestOctave)
                onOctaveChange (current + 1);
        }

        repaint();
    }
}

void KeyboardMidiDialog::mouseDrag (const juce::MouseEvent& event)
{
    // Also reached after a press on a tab or button, where begin was not called, so headerDrag has
    // to tell the two cases apart.
    headerDrag.follow (*this, event);
}

void KeyboardMidiDialog::mouseUp (const juce::MouseEvent&)
{
    // Ends the drag wherever the mouse is let go, so the next press starts afresh.
    headerDrag.end();
}
