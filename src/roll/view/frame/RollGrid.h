#pragma once

#include "transforms/lfo_groove_tuning/GrooveSettings.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

/** The grid layer's decisions as plain functions: which tone a row gets, which subdivision lines
    a beat shows and how strongly, the fades of bar and beat lines, the step bands of an
    equal-division pitch grid, the groove's ticks and line colours, and the hash that keys the
    layer's cached picture. PianoRollEditor::paintGrid draws from them. */
namespace RollGrid
{
/** The theme's background shades a row can take. */
enum class RowTone
{
    shadeSoft,
    shadeFaint,
    shadeSlight,
    darkenedSlightly
};

/** Groups, bands and lines closer together than this many pixels are not drawn one by one: they
    would blur into a flat tone anyway, and at the far end of the zoom range there are hundreds of
    thousands of them. So a frame at any zoom draws a bounded number of shapes. */
constexpr float kMinDrawnSpacing = 4.0f;

/** Every how many bars a strong bar line is drawn: every fourth bar, or every 8th, 16th and so on
    while four bars are narrower than kMinDrawnSpacing. */
int strongBarLineStep (float pixelsPerBar) noexcept;

/** Bars come in groups of four; every second group is drawn a shade apart. */
bool isOddGroup (int group) noexcept;

/** White and black keys differ, and every odd bar group shifts both; a flat background keeps only
    the group difference. */
RowTone rowTone (bool flatBackground, bool blackKey, bool oddGroup) noexcept;

/** One subdivision line inside a beat: its offset 0..1 and its alpha level (before the grid
    opacity). */
struct SubdivisionLine
{
    double offset = 0.0;
    float level = 0.0f;
};

/** The subdivision lines of one beat, one table row after another, for the grid's divisions per
    beat at a zoom: each row needs enough divisions and pixels per beat, and fades in with the
    zoom. A fixed division (the user's choice rather than the zoom's) shows its own row at full
    strength. */
std::vector<SubdivisionLine> subdivisionLines (bool triplet, int divisions, float pixelsPerBeat, bool fixedDivision);

/** The same lines written into a list the caller keeps (emptied first): a grid drawn every frame
    while the view scrolls then reuses its storage. */
void subdivisionLines (bool triplet, int divisions, float pixelsPerBeat, bool fixedDivision,
                       std::vector<SubdivisionLine>& lines);

/** Thin bar lines vanish below 5 px per beat and fade in up to 10 px. */
float barLineFade (float pixelsPerBeat) noexcept;
/** Beat lines vanish below 14 px per beat and fade in up to 24 px. */
float beatLineFade (float pixelsPerBeat) noexcept;

/** How many bars one band of the alternating bar shading spans: 4, doubled until a band is at
    least 96 px wide, at most 64. */
int barBandSpan (float pixelsPerBar) noexcept;

/** How strongly the scale predictor washes a row that lies `interval` semitones (0..11) above
    the focus note's class: the fifth, fourth and thirds pull, the tritone and minor second barely. */
float predictorWeight (int interval) noexcept;

/** One step band of an N-division octave, with its pitch and its extent on screen. */
struct EdoBand
{
    double pitch = 0.0;
    float top = 0.0f, bottom = 0.0f, centre = 0.0f;
    /** Step within its octave, 0..N - 1; step 0 sits on a C. */
    int step = 0;
};

/** What places the step bands: the pitch grid and the vertical view. */
struct EdoView
{
    int divisions = 12;
    float rowHeight = 20.0f;
    float gridTop = 100.0f;
    float height = 600.0f;
    float scrollY = 55.0f;
};

/** The bands that reach the grid, from the lowest step upwards; steps are counted from MIDI 60. */
std::vector<EdoBand> edoBands (const EdoView& view);

/** "3\19" for step 3 of 19; step 0 adds its C and octave, counting pitch 60 as octave 4
    ("0\19  C4"). */
juce::String edoBandLabel (const EdoBand& band, int divisions);

/** The line above a band: the octave boundary (above the last step) is 2.2 times as strong. */
float edoLineStrength (int step, int divisions) noexcept;

/** The grooved positions of the ticks that mark moved odd steps, for the whole beats
    firstBeat .. lastBeat - 1; a step that the groove leaves in place gets no tick. */
std::vector<double> grooveTickBeats (const GrooveSettings& groove, int firstBeat, int lastBeat);

/** The colour of one subdivision line while the groove may move it: a line between the groove's
    steps is dimmed to 45 %, and with the groove dialog open a moved odd step is drawn in the
    accent colour. Without an active groove the colour is unchanged. */
juce::Colour grooveLineColour (const GrooveSettings& groove, bool grooveDialogOpen, double beat, juce::Colour colour,
                               juce::Colour accent);

/** 64-bit FNV-1a over the values that decide the grid's picture; only equality of keys matters. */
class CacheKey
{
public:
    static constexpr std::uint64_t kPrime = 0x100000001B3ull;

    CacheKey& add (std::uint64_t value) noexcept
    {
        hash = (hash ^ value) * kPrime;
        return *this;
    }

    CacheKey& add (double value) noexcept;
    CacheKey& add (float value) noexcept            { return add (static_cast<double> (value)); }
    CacheKey& add (int value) noexcept              { return add (static_cast<std::uint64_t> (static_cast<std::int64_t> (value))); }
    CacheKey& add (bool value) noexcept             { return add (static_cast<std::uint64_t> (value ? 1 : 0)); }
    CacheKey& add (juce::Colour colour) noexcept    { return add (static_cast<std::uint64_t> (colour.getARGB())); }

    std::uint64_t get() const noexcept              { return hash; }

private:
    std::uint64_t hash = 0xCBF29CE484222325ull;
};
} // namespace RollGrid
