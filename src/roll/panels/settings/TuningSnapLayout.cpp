/*
 * Sizes the Tuning Snap card around its list and places every part in roll coordinates. The
 * content height comes first, because the card's height depends on it; the list then gets what the
 * fixed parts leave, and that decides how far it can scroll. Rows and headers are placed last,
 * already moved by the limited scroll, so that drawing and rowAt need no scroll arithmetic of
 * their own.
 */
#include "roll/panels/settings/TuningSnapLayout.h"

#include <algorithm>

namespace
{
using Rect = juce::Rectangle<float>;

/** The list takes at most this part of the roll's height before it scrolls. */
constexpr float kListShareOfRoll = 0.55f;
/** The card's height besides its list. */
constexpr float kCardChrome = 228.0f;
/** The card keeps this much of the roll free around it. */
constexpr float kFreeRollAroundCard = 40.0f;
} // namespace

// Tests the visible parts, so a row scrolled out of the window, whose part is empty, never
// answers.
int TuningSnapLayout::rowAt (juce::Point<float> p) const noexcept
{
    for (const auto& row : rows)
        if (row.visible.contains (p))
            return row.index;

    return -1;
}

juce::String TuningSnapLayout::referenceText (double tuneSnapHz)
{
    return "Reference:  A = " + juce::String (tuneSnapHz, 1) + " Hz";
}

TuningSnapLayout TuningSnapLayout::make (Rect roll, const std::vector<Tuning>& tunings, int pitchDivisions, float scroll)
{
    TuningSnapLayout layout;

    // Headers: one wherever a built-in category starts, one "CUSTOM" over the user's tunings.
    int headerCount = 0;
    // Custom tunings count as one group here, so the content height matches the rows placed below
    // only if the built-in tunings all come first.
    bool anyCustom = false;

    for (size_t i = 0; i < tunings.size(); ++i)
    {
        if (! tunings[i].builtIn)
            anyCustom = true;
        else if (i == 0 || tunings[i].category != tunings[i - 1].category)
            ++headerCount;
    }

    headerCount += anyCustom ? 1 : 0;
    layout.contentHeight = kHeaderHeight * (float) headerCount + kRowHeight * (float) tunings.size();

    const bool divisionShown = ! snapOwnsTuning (pitchDivisions);
    const float extra = divisionShown ? kDivisionNoteHeight : 0.0f;
    const float rollWidth = roll.getWidth(), rollHeight = roll.getHeight();
    // In a roll 800 high with content of 1000 and no division note, the card is min(760, 440 +
    // 228) = 668 high.
    const float height = std::min (rollHeight - kFreeRollAroundCard,
                                   std::min (kListShareOfRoll * rollHeight, layout.contentHeight) + kCardChrome + extra);
    const float x = roll.getX() + (rollWidth - kWidth) * 0.5f;
    const float y = roll.getY() + (rollHeight - height) * 0.5f;
    layout.card = { x, y, kWidth, height };
    layout.title = { x + kInset, y + 20.0f, kContentWidth, 22.0f };
    layout.enableRow = { x + kInset, y + 54.0f, kContentWidth, 28.0f };

    float c = y + 94.0f;

    if (divisionShown)
    {
        layout.divisionNote = { x + kInset, c, kContentWidth, 16.0f };
        c += kDivisionNoteHeight;
    }

    layout.rootLabel = { x + kInset, c, 60.0f, 22.0f };
    layout.bassRoot = { x + 172.0f, c, 92.0f, 22.0f };
    layout.scaleKeyRoot = { x + 264.0f, c, 92.0f, 22.0f };
    c += 30.0f;

    // The 80 px hold the reference line and the close button. A 668 px card leaves 668 - 124 - 80
    // = 464 for the list, so content of 1000 scrolls by up to 536; a very low roll gives 0, not a
    // negative height.
    const float listHeight = std::max (0.0f, height - (c - y) - 80.0f);
    layout.list = { x, c, kWidth, listHeight };
    layout.maxScroll = std::max (layout.contentHeight - listHeight, 0.0f);
    layout.scroll = std::clamp (scroll, 0.0f, layout.maxScroll);

    // Starts above the window by the scrolled amount; headers and rows both advance it.
    float top = c - layout.scroll;
    const auto header = [&] (const juce::String& text)
    {
        layout.headers.push_back ({ text, { x + 28.0f, top, kContentWidth, kHeaderHeight } });
        top += kHeaderHeight;
    };

    for (size_t i = 0; i < tunings.size(); ++i)
    {
        const auto& tuning = tunings[i];

        if (tuning.builtIn && (i == 0 || tuning.category != tunings[i - 1].category))
            header (tuning.category);
        else if (! tuning.builtIn && (i == 0 || tunings[i - 1].builtIn))
            header ("CUSTOM");

        const Rect area (x + kInset, top, kContentWidth, kRowHeight);
        layout.rows.push_back ({ (int) i, area, area.getIntersection (layout.list) });
        top += kRowHeight;
    }

    layout.reference = { x + kInset, c + listHeight + 12.0f, kContentWidth, 20.0f };
    layout.close = { x + 150.0f, c + listHeight + 40.0f, 80.0f, 30.0f };
    return layout;
}
