#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

/** The Stamp panel's layout as its painter flows it: chips of measured text in rows that wrap.
    The painter, the press and the hover all walk this one layout, so what is drawn is what
    answers. */
namespace StampPanelLayout
{
/** The width of a text at a point size (times the UI scale), in the semi-bold face when the item
    shows the current choice, else the medium one. */
using Measure = std::function<float (const juce::String& text, float points, bool selected)>;

/** The fonts the panel draws with. */
float measureWithPanelFonts (const juce::String& text, float points, bool selected);

enum class Kind
{
    family,
    chord,
    createChip,
    inversion,
    arp,
    bass,
    bassInArp,
    rate,
    feel,
    direction
};

struct Item
{
    Kind kind;
    /** The family, chord, inversion, rate (2..5), feel or direction the item sets. */
    int value = 0;
    juce::Rectangle<float> area;
    juce::String text;
};

/** The content's left edge, width and the gap below the tab row, for a panel and UI scale. */
float contentLeft (juce::Rectangle<float> panel, float s) noexcept;
float contentWidth (juce::Rectangle<float> panel, float s) noexcept;
float rowGap (float s) noexcept;

/** Where a row of chips wraps: this far right of the content's left edge. */
constexpr float kWrapWidth = 348.0f;

struct ChordsInput
{
    juce::Rectangle<float> panel;
    float scale = 1.0f;
    juce::StringArray familyNames;
    int family = 0;
    juce::StringArray chordNames;
    int chordIndex = 0;
    int inversion = 0;
    int intervalCount = 1;
    /** The chord rows the panel keeps free, so that it does not jump between families. */
    int reservedChordRows = 0;
    bool arp = false, bass = false, bassInArp = false;
    int arpRate = 3, arpFeel = 0, arpDirection = 0;
};

struct Chords
{
    std::vector<Item> items;
    /** The Arp row's top; with Bass on and Arp off nothing below it answers. */
    float arpRowY = 0.0f;
    /** The rows of the arpeggio's options: rate, feel and direction, gate ([top, bottom)). */
    float rateRowY = 0.0f, feelRowY = 0.0f, gateRowY = 0.0f, gateRowBottom = 0.0f;
    bool endsAtArpRow = false;
    int chordRows = 0;
};

Chords layoutChords (const ChordsInput& in, const Measure& measure);

/** The rows the chord chips of one family take (the "+ Create" chip included). */
int countChordRows (const juce::StringArray& chordNames, float s, const Measure& measure);

struct PatternsInput
{
    juce::Rectangle<float> panel;
    float scale = 1.0f;
    juce::StringArray tags;
    juce::String activeTag;
    int matchingCount = 0;
    float scroll = 0.0f;
};

struct Patterns
{
    juce::Rectangle<float> searchRow;
    /** "All" and one chip per tag (its text in Item::text); empty without tags. */
    juce::Rectangle<float> allChip;
    std::vector<Item> tagChips;
    float gridTop = 0.0f, gridBottom = 0.0f;
    /** The cell of each matching pattern, in order, shifted by the scroll. */
    std::vector<juce::Rectangle<float>> cells;

    /** The matching pattern whose cell lies wholly below the grid's top and holds the point; -1. */
    int cellAt (juce::Point<float> p) const noexcept;
};

Patterns layoutPatterns (const PatternsInput& in, const Measure& measure);
} // namespace StampPanelLayout
