/*
 * Works out the rectangles of the Stamp panel's Chords and Patterns tabs from the panel's
 * rectangle, the UI scale and a text measure passed in; no state is kept between calls.
 * layoutChords goes from top to bottom and takes each block's y from the block above, so a changed
 * height moves whatever follows. countChordRows flows the same chips with the same widths, so its
 * count can serve as a number of rows to reserve. Pattern cells come from layoutPatternBrowser and
 * are only copied here.
 */
#include "roll/panels/stamps/StampPanelLayout.h"
#include "roll/panels/stamps/StampPanelMeasures.h"
#include "roll/panels/stamps/PatternBrowserLayout.h"

#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <cmath>

namespace StampPanelLayout
{
namespace
{
constexpr float kChipGap = 5.0f;

/** Lays chips of the given widths out from (left, y), wrapping when one would end beyond
    left + wrap; each row is rowStep lower. Returns the y of the last row. */
float flowChips (std::vector<Item>& out, Kind kind, const juce::StringArray& texts, const std::vector<float>& widths,
                 float left, float y, float wrap, float height, float rowStep, float s)
{
    float x = left;
    bool firstInRow = true;

    for (int i = 0; i < texts.size(); ++i)
    {
        const float w = widths[(size_t) i];

        // The trailing gap is not counted: at s = 1 a 200 wide chip and a 143 wide one end exactly
        // at 348 and share a row, while 144 would wrap. The very first chip skips the test, so an
        // overwide one leaves no blank row above it.
        if (! firstInRow && x + w > left + wrap)
        {
            x = left;
            y += rowStep;
        }

        out.push_back ({ kind, i, { x, y, w, height }, texts[i] });
        x += w + kChipGap * s;
        firstInRow = false;
    }
    // The top of the last row, not its bottom; without texts, the y passed in.
    return y;
}

/** The chord chips' widths, "+ Create" last. */
std::vector<float> chordChipWidths (const juce::StringArray& chordNames, float s, const Measure& measure)
{
    std::vector<float> widths;
    for (const auto& name : chordNames)
        widths.push_back (measureChordLabelWidth (name, s, measure));
    // Callers append the "+ Create" text to their names to match, since flowChips reads one width
    // per text.
    widths.push_back (measureCreateButtonWidth (s, measure));
    return widths;
}

/** A row of buttons of text width plus padding, gap apart, from x. */
float rowOfButtons (std::vector<Item>& out, Kind kind, const juce::StringArray& texts, const std::vector<int>& values,
                    int selectedValue, float x, float y, float height, float padding, float gap, float points,
                    const Measure& measure)
{
    for (int i = 0; i < texts.size(); ++i)
    {
        // The chosen button is measured in the semi-bold face, so a new choice can shift the
        // buttons after it.
        const bool selected = values[(size_t) i] == selectedValue;
        const float w = measure (texts[i], points, selected) + padding;
        out.push_back ({ kind, values[(size_t) i], { x, y, w, height }, texts[i] });
        x += w + gap;
    }
    return x;
}
} // namespace

// The points already carry the UI scale, so it is divided out before the font is asked for; the
// 0.01 floor keeps a scale of 0 from dividing by zero.
float measureWithPanelFonts (const juce::String& text, float points, bool selected)
{
    // The style kit multiplies by the UI scale itself.
    const float size = points / std::max (0.01f, VoiceStyle::uiScale());
    const auto font = selected ? VoiceStyle::juraSemiBold (size) : VoiceStyle::juraMedium (size);
    return font.getStringWidthFloat (text);
}

float measureFamilyLabelWidth (const juce::String& text, float s, const Measure& measure)
{
    // Measured as selected whatever the choice, so picking a family cannot change how the chips
    // wrap.
    return measure (text, 13.0f * s, true) + 16.0f * s;
}

float measureChordLabelWidth (const juce::String& text, float s, const Measure& measure)
{
    return measure (text, 13.0f * s, true) + 18.0f * s;
}

float measureCreateButtonWidth (float s, const Measure& measure)
{
    return measure ("+ Create", 12.0f * s, true) + 14.0f * s;
}

float chordsTabHeight (int familyRows, int reservedChordRows, bool arp, bool bass, float s) noexcept
{
    float h = 26.0f * s * (float) familyRows + 30.0f * s * (float) reservedChordRows + 3.0f * rowGap (s) + 190.0f * s;

    // At s = 1, 2 family rows and 3 chord rows give 52 + 90 + 18 + 190 = 350; Arp makes it 454,
    // Arp with Bass 482. Bass alone adds nothing.
    if (arp)
        h += 104.0f * s + (bass ? 28.0f * s : 0.0f);

    return h;
}

int countFamilyRows (const Chords& layout) noexcept
{
    std::vector<float> rows;

    // Exact float comparison works because flowChips gives the chips of one row the very same y.
    for (const auto& item : layout.items)
        if (item.kind == Kind::family && std::find (rows.begin(), rows.end(), item.area.getY()) == rows.end())
            rows.push_back (item.area.getY());

    return (int) rows.size();
}

float contentLeft (juce::Rectangle<float> panel, float s) noexcept  { return panel.getX() + 18.0f * s; }
float contentWidth (juce::Rectangle<float> panel, float s) noexcept { return panel.getWidth() - 36.0f * s; }
// The gap jumps rather than growing evenly: 7.2 at s = 1.2 but 12.5 at s = 1.25.
float rowGap (float s) noexcept                                     { return s > 1.2f ? 10.0f * s : 6.0f * s; }

int countChordRows (const juce::StringArray& chordNames, float s, const Measure& measure)
{
    std::vector<Item> items;
    auto names = chordNames;
    names.add ("+ Create");
    const float lastY = flowChips (items, Kind::chord, names, chordChipWidths (chordNames, s, measure), 0.0f, 0.0f,
                                   kWrapWidth * s, 26.0f * s, 30.0f * s, s);
    // Flowed from y = 0, a last row at 60 with s = 1 is 60 / 30 + 1 = 3 rows; rounding absorbs
    // float error.
    return (int) std::lround (lastY / (30.0f * s)) + 1;
}

Chords layoutChords (const ChordsInput& in, const Measure& measure)
{
    Chords out;
    const float s = in.scale;
    const float g = rowGap (s);
    const float L = contentLeft (in.panel, s);

    // Families, then the family's chords with the "+ Create" chip after them.
    const float familyTop = in.panel.getY() + 64.0f * s + g;
    std::vector<float> familyWidths;
    for (const auto& name : in.familyNames)
        familyWidths.push_back (measureFamilyLabelWidth (name, s, measure));

    const float lastFamilyRow = flowChips (out.items, Kind::family, in.familyNames, familyWidths, L, familyTop,
                                           kWrapWidth * s, 24.0f * s, 26.0f * s, s);
    // With s = 1, the panel at y = 0 and two family rows, the families start at 70, their last row
    // at 96, and the chords at 96 + 24 + 6 + 18 = 144.
    const float chordTop = lastFamilyRow + 24.0f * s + g + 18.0f * s;
    auto chordTexts = in.chordNames;
    chordTexts.add ("+ Create");
    const float lastChordRow = flowChips (out.items, Kind::chord, chordTexts, chordChipWidths (in.chordNames, s, measure),
                                          L, chordTop, kWrapWidth * s, 26.0f * s, 30.0f * s, s);
    // flowChips has marked this last chip as a chord whose value is one past the final chord
    // index, so both are replaced.
    out.items.back().kind = Kind::createChip;
    out.items.back().value = -1;
    // The inversion row's y depends on this count: 2 rows used of 3 reserved leave 30 s blank,
    // while using more than are reserved pushes everything below down.
    out.chordRows = (int) std::lround ((lastChordRow - chordTop) / (30.0f * s)) + 1;

    // Inversions: as many as the chord has notes to turn over, at most three.
    const float invY = (lastChordRow + 26.0f * s + g) + 30.0f * s * (float) std::max (0, in.reservedChordRows - out.chordRows)
                     + 20.0f * s;
    // Three intervals give Root, 1st and 2nd; five still stop at 3rd, and one or none leaves Root
    // alone.
    const int inversions = std::min (3, std::max (0, in.intervalCount - 1)) + 1;
    juce::StringArray invTexts { "Root", "1st", "2nd", "3rd" };
    // JUCE clips the range to the array, so asking for 4 removes just what remains from that index
    // on.
    invTexts.removeRange (inversions, 4);
    rowOfButtons (out.items, Kind::inversion, invTexts, { 0, 1, 2, 3 }, in.inversion, L, invY, 24.0f * s, 14.0f * s,
                  5.0f * s, 12.0f * s, measure);

    // Arp and Bass.
    out.arpRowY = invY + 32.0f * s + g;
    const float arpW = measure ("Arp", 12.0f * s, in.arp) + 16.0f * s;
    out.items.push_back ({ Kind::arp, 0, { L, out.arpRowY, arpW, 20.0f * s }, "Arp" });
    const float bassW = measure ("Bass", 12.0f * s, in.bass) + 16.0f * s;
    out.items.push_back ({ Kind::bass, 0, { L + arpW + 4.0f * s, out.arpRowY, bassW, 20.0f * s }, "Bass" });

    float r = out.arpRowY + 26.0f * s;

    // On this return and the next one the rate, feel and gate positions stay 0, so they are
    // meaningful only with Arp on.
    if (in.bass && ! in.arp)
    {
        out.endsAtArpRow = true;
        return out;
    }

    if (in.bass && in.arp)
    {
        const float w = measure ("Include Bass in Arp", 11.0f * s, in.bassInArp) + 16.0f * s;
        out.items.push_back ({ Kind::bassInArp, 0, { L + 4.0f * s, r, w, 20.0f * s }, "Include Bass in Arp" });
        r += 24.0f * s;
    }

    if (! in.arp)
        return out;

    const float labelColumn = std::max (32.0f * s, std::max (measure ("Rate", 11.0f * s, false),
                                                             measure ("Gate", 11.0f * s, false)) + 6.0f * s);
    out.rateRowY = r;
    rowOfButtons (out.items, Kind::rate, { "1/4", "1/8", "1/16", "1/32" }, { 2, 3, 4, 5 }, in.arpRate,
                  L + labelColumn + 2.0f * s, r, 22.0f * s, 10.0f * s, 3.0f * s, 11.0f * s, measure);

    out.feelRowY = r + 26.0f * s;
    const float afterFeel = rowOfButtons (out.items, Kind::feel, { "Norm", "Dot", "Trip" }, { 0, 1, 2 }, in.arpFeel, L,
                                          out.feelRowY, 22.0f * s, 10.0f * s, 3.0f * s, 11.0f * s, measure);
    // afterFeel includes the 3 s gap behind "Trip"; it is taken off so that the two groups stand 6
    // s apart.
    rowOfButtons (out.items, Kind::direction, { "Up", "Dn", "UD", "Rnd" }, { 0, 1, 2, 3 }, in.arpDirection,
                  afterFeel - 3.0f * s + 6.0f * s, out.feelRowY, 22.0f * s, 10.0f * s, 3.0f * s, 11.0f * s, measure);

    // The gate gets a 22 s high band but no Item, so a walk over the items does not find it.
    out.gateRowY = r + 52.0f * s;
    out.gateRowBottom = r + 74.0f * s;
    return out;
}

int Patterns::cellAt (juce::Point<float> p) const noexcept
{
    if (p.y < gridTop || p.y >= gridBottom)
        return -1;

    // A cell cut by the grid's top does not answer even where it shows: with gridTop 100, a cell
    // from 90 to 140 ignores a point at 110. One cut by the bottom answers down to gridBottom.
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].getY() >= gridTop && cells[i].contains (p))
            return (int) i;

    return -1;
}

Patterns layoutPatterns (const PatternsInput& in, const Measure& measure)
{
    // The browser's own layout, of which the panel keeps the rows it hit-tests.
    const auto browser = layoutPatternBrowser (in, measure);
    Patterns out;
    out.searchRow = browser.searchRow;
    out.allChip = browser.allChip;
    out.tagChips = browser.tagChips;
    out.gridTop = browser.gridTop;
    out.gridBottom = browser.gridBottom;
    out.cells = browser.cells;
    return out;
}
} // namespace StampPanelLayout
