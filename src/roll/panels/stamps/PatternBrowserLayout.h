#pragma once

#include "roll/panels/stamps/StampPanelLayout.h"

/** The pattern browser's whole layout, as its painter flows it: the search box, the tag chips,
    the two columns of cards in their visible band with the scroll held to the list's end, the
    empty state and the footer. The painter, the presses, the wheel and the hover all walk it, so
    what is drawn is what answers, and what is not drawn answers nothing. */
struct PatternBrowserLayout
{
    /** The body the browser is drawn in: the panel's content from the search row down to 10 s
        above the panel's bottom; and the UI scale it was laid out at. */
    juce::Rectangle<float> area;
    float scale = 1.0f;
    /** The search box; the field sits in it right of the magnifier. */
    juce::Rectangle<float> searchRow, searchField;
    /** "All" and one chip per tag (its text in Item::text); empty without tags. */
    juce::Rectangle<float> allChip;
    std::vector<StampPanelLayout::Item> tagChips;
    /** The visible band of the grid: [gridTop, gridBottom). */
    float gridTop = 0.0f, gridBottom = 0.0f;
    /** The height of every row of cards, a last row of one card included. */
    float contentHeight = 0.0f;
    /** The scroll held to 0..max(content - band, 0); the cards are shifted by it. */
    float scroll = 0.0f;
    /** The card of each matching pattern, in order. */
    std::vector<juce::Rectangle<float>> cells;
    /** The two empty-state lines; empty while patterns match. */
    juce::Rectangle<float> emptyTitle, emptyHint;
    /** The footer's hint and buttons; empty while nothing matches (the footer is not shown). */
    juce::Rectangle<float> footerHint, openFolder, rescan;

    /** The matching pattern whose card lies wholly below the band's top and holds the point; -1. */
    int cellAt (juce::Point<float> p) const noexcept;
    /** The scroll bar's thumb; empty when every card fits. */
    juce::Rectangle<float> scrollThumb() const noexcept;
};

/** The browser's body in a Stamp panel at a UI scale. */
juce::Rectangle<float> patternBrowserArea (juce::Rectangle<float> panel, float s) noexcept;

PatternBrowserLayout layoutPatternBrowser (const StampPanelLayout::PatternsInput& in, const StampPanelLayout::Measure& measure);
