/*
 * Maps the dialog's rhythms to stacked rows and mouse positions back to row indexes. Painting and
 * hit testing both take a row's place from rowTop, so what is drawn and what is clicked agree.
 * Patterns, names, mode and selection are read from the owning dialog, with rhythms and
 * rhythmNames indexed by the same row number, so the two must stay in step. Mouse moves only
 * change hoveredRow and repaint; a press hands the row to the dialog's chooseRhythm.
 */
#include "transforms/ChopDialog.h"

#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>

// The Chop dialog's rhythm list: a row per pattern (name and a strip of its hits), the user's
// patterns under a "USER" header. Its sizes are plain pixels; the viewport around it scrolls.

namespace
{
const juce::Colour kUserGreen { 0xFF4ADE80 };
const juce::Colour kUserRule { 0x594ADE80 };
const juce::Colour kName { 0xFFCBD5E1 };
const juce::Colour kStrip { 0xFF0F172A };
const juce::Colour kHover { 0x15FFFFFF };
constexpr double kShortestLength = 0.001;
constexpr int kNameX = 10;
constexpr int kNameWidth = 120;
constexpr int kStripX = 130;
} // namespace

// The header needs rows on both sides of it: 9 built-in rhythms out of 11 show it, 9 out of 9 or 0
// out of 2 do not.
bool ChopDialog::RhythmListContent::showsUserHeader() const noexcept
{
    const int total = (int) dialog.rhythms.size();
    return dialog.builtInRhythmCount > 0 && dialog.builtInRhythmCount < total;
}

// With 9 built-in rows and the header showing, row 8 starts at 8 * rowHeight and row 9 at 9 *
// rowHeight + headerHeight.
int ChopDialog::RhythmListContent::rowTop (int row) const noexcept
{
    const bool shifted = showsUserHeader() && row >= dialog.builtInRhythmCount;
    return rowHeight * row + (shifted ? headerHeight : 0);
}

// Gives -1 in the header band, above the first row and below the last. A row owns its top pixel
// but not the one at its bottom edge, so neighbours never both match.
int ChopDialog::RhythmListContent::rowAt (int y) const noexcept
{
    for (int row = 0; row < (int) dialog.rhythms.size(); ++row)
    {
        const int top = rowTop (row);

        if (y >= top && y < top + rowHeight)
            return row;
    }

    return -1;
}

void ChopDialog::RhythmListContent::mouseMove (const juce::MouseEvent& event)
{
    const int row = rowAt (event.getPosition().y);

    if (row != hoveredRow)
    {
        hoveredRow = row;
        repaint();
    }
}

void ChopDialog::RhythmListContent::mouseExit (const juce::MouseEvent&)
{
    if (hoveredRow != -1)
    {
        hoveredRow = -1;
        repaint();
    }
}

void ChopDialog::RhythmListContent::mouseDown (const juce::MouseEvent& event)
{
    // A press between rows (the header band) is the list's own and picks nothing.
    if (const int row = rowAt (event.getPosition().y); row >= 0)
        dialog.chooseRhythm (row);
}

void ChopDialog::RhythmListContent::paint (juce::Graphics& g)
{
    const auto accent = ThemeStore::get().getAccent();
    const int W = getWidth();
    // In the other mode no row is drawn as selected, whatever index selectedRhythm still holds.
    const bool rhythmMode = dialog.mode == 1;

    for (int row = 0; row < (int) dialog.rhythms.size(); ++row)
    {
        const int y = rowTop (row);
        const bool selected = rhythmMode && row == dialog.selectedRhythm;
        const auto band = juce::Rectangle<float> (2.0f, (float) y + 1.0f, (float) W - 4.0f, 28.0f);

        if (selected)
        {
            g.setColour (accent.withAlpha ((juce::uint8) 0x40));
            g.fillRoundedRectangle (band, 4.0f);
        }
        else if (row == hoveredRow)
        {
            g.setColour (kHover);
            g.fillRoundedRectangle (band, 4.0f);
        }

        if (showsUserHeader() && row == dialog.builtInRhythmCount)
        {
            g.setFont (VoiceStyle::juraSemiBold (9.0f));
            g.setColour (kUserGreen);
            g.drawText ("USER", juce::Rectangle<int> (8, y - headerHeight, 44, headerHeight), juce::Justification::centredLeft);
            g.setColour (kUserRule);
            g.drawHorizontalLine (y - 10, 42.0f, (float) W - 8.0f);
        }

        g.setFont (VoiceStyle::juraMedium (12.0f));
        g.setColour (selected ? juce::Colours::white : kName);
        g.drawText (dialog.rhythmNames[row], juce::Rectangle<int> (kNameX, y, kNameWidth, rowHeight), juce::Justification::centredLeft);

        const auto& pattern = dialog.rhythms[(size_t) row];

        // The name is already drawn; going on would divide by a length of zero or nearly zero.
        if (pattern.lengthBeats <= kShortestLength)
            continue;

        const auto strip = juce::Rectangle<float> ((float) kStripX, (float) y + 9.0f, (float) (W - 138), 12.0f);
        g.setColour (kStrip);
        g.fillRoundedRectangle (strip, 3.0f);
        g.setColour (selected ? accent : accent.withAlpha (0.6f));

        for (const auto& [start, end] : pattern.hits)
        {
            // For a 4-beat pattern on a 200 pixel strip, a hit at beat 1 starts at 130 + 50 = 180.
            const float x = (float) kStripX + (float) (start / pattern.lengthBeats) * strip.getWidth();
            // Very short hits keep one pixel so that they stay visible.
            const float w = std::max (1.0f, (float) ((end - start) / pattern.lengthBeats) * strip.getWidth());
            g.fillRoundedRectangle (x, (float) y + 10.0f, w, 10.0f, 2.0f);
        }
    }
}
