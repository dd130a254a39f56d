/*
 * Turns zoom, scroll position and groove settings into the numbers and colours a grid is drawn
 * with, without drawing anything itself. Subdivision lines come from a constant table that is
 * filtered and faded by pixels per beat, while pitch bands are found by inverting the pitch-to-y
 * mapping and then testing each candidate against the view. The groove functions compare a beat
 * with its mapped position to tell moved steps from unmoved ones. Apart from the cache key, which
 * gathers a hash across its add calls, nothing keeps state, so the functions can be called in any
 * order.
 */
#include "roll/view/frame/RollGrid.h"

#include "roll/view/RollScale.h"

#include <array>
#include <cmath>
#include <cstring>

namespace
{
using RollScale::positiveModulo;

/** One row of the subdivision table: the lines it adds within a beat and how they fade in. */
struct SubdivisionRow
{
    bool triplet;
    int count;          // the grid's divisions per beat that this row stands for
    float minPixelsPerBeat;
    int denominator;    // offsets are the odd multiples of 1 / denominator ...
    bool oddOnly;       // ... or every multiple but 0 when false
    // The level is lo at a pixels per beat and climbs by k over the next d pixels, held within lo
    // and hi.
    float a, k, d, lo, hi;
};

// In each row k equals hi - lo, so the fade ends exactly at a + d: the first row goes from 0.05 at
// 40 px to 0.2 at 110 px. Keep that relation when changing a row, or the clamp cuts the fade short
// or hi is reached late.
constexpr std::array<SubdivisionRow, 9> kSubdivisionRows { {
    { false, 2, 8.0f, 2, true, 40.0f, 0.15f, 70.0f, 0.05f, 0.2f },
    { false, 4, 16.0f, 4, true, 96.0f, 0.075f, 124.0f, 0.025f, 0.1f },
    { false, 8, 32.0f, 8, true, 220.0f, 0.036f, 260.0f, 0.014f, 0.05f },
    { false, 16, 64.0f, 16, true, 500.0f, 0.02f, 500.0f, 0.008f, 0.028f },
    { false, 32, 128.0f, 32, true, 1100.0f, 0.01f, 900.0f, 0.005f, 0.015f },
    { true, 3, 12.0f, 3, false, 60.0f, 0.15f, 90.0f, 0.05f, 0.2f },
    { true, 6, 24.0f, 6, true, 140.0f, 0.075f, 180.0f, 0.025f, 0.1f },
    { true, 12, 48.0f, 12, true, 320.0f, 0.036f, 380.0f, 0.014f, 0.05f },
    { true, 24, 96.0f, 24, true, 720.0f, 0.02f, 680.0f, 0.008f, 0.028f },
} };

constexpr std::array<float, 12> kPredictorWeights { 1.0f, 0.1f, 0.35f, 0.65f, 0.7f, 0.8f,
                                                    0.08f, 0.9f, 0.4f, 0.5f, 0.3f, 0.15f };
} // namespace

bool RollGrid::isOddGroup (int group) noexcept
{
    // A plain % would give -1 for group -1 and break the alternation left of zero.
    return positiveModulo (group, 2) == 1;
}

RollGrid::RowTone RollGrid::rowTone (bool flatBackground, bool blackKey, bool oddGroup) noexcept
{
    if (flatBackground || ! blackKey)
        return oddGroup ? RowTone::shadeSlight : RowTone::shadeSoft;

    return oddGroup ? RowTone::darkenedSlightly : RowTone::shadeFaint;
}

std::vector<RollGrid::SubdivisionLine> RollGrid::subdivisionLines (bool triplet, int divisions, float pixelsPerBeat,
                                                                   bool fixedDivision)
{
    std::vector<SubdivisionLine> lines;
    subdivisionLines (triplet, divisions, pixelsPerBeat, fixedDivision, lines);
    return lines;
}

void RollGrid::subdivisionLines (bool triplet, int divisions, float pixelsPerBeat, bool fixedDivision,
                                 std::vector<SubdivisionLine>& lines)
{
    lines.clear();

    for (const auto& row : kSubdivisionRows)
    {
        // Coarser rows pass along with the finest one: 8 straight divisions at 50 px per beat take
        // the rows for 2, 4 and 8, giving 1 + 2 + 4 = 7 lines.
        if (row.triplet != triplet || divisions < row.count || pixelsPerBeat < row.minPixelsPerBeat)
            continue;

        // At 75 px the first row gives 35 * 0.15 / 70 + 0.05 = 0.125. Between minPixelsPerBeat and
        // a the clamp holds the level at lo.
        float level = juce::jlimit (row.lo, row.hi, (pixelsPerBeat - row.a) * row.k / row.d + row.lo);

        // Only the row of the chosen division is raised; coarser rows keep their zoom level, and
        // the pixel minimum above still applies.
        if (fixedDivision && divisions == row.count)
            level = row.hi;

        // Starting at 1 leaves out the beat itself. Odd multiples skip offsets a coarser row has
        // already added: the row for 4 gives 1/4 and 3/4, as 2/4 belongs to the row for 2.
        for (int n = 1; n < row.denominator; ++n)
            if (! row.oddOnly || n % 2 == 1)
                lines.push_back ({ static_cast<double> (n) / row.denominator, level });
    }
}

float RollGrid::barLineFade (float pixelsPerBeat) noexcept
{
    if (pixelsPerBeat < 5.0f)
        return 0.0f;

    // Linear, so it meets 0 and 1 without a jump: 7.5 px gives 0.5.
    return pixelsPerBeat < 10.0f ? (pixelsPerBeat - 5.0f) / 5.0f : 1.0f;
}

float RollGrid::beatLineFade (float pixelsPerBeat) noexcept
{
    if (pixelsPerBeat < 14.0f)
        return 0.0f;

    return pixelsPerBeat < 24.0f ? (pixelsPerBeat - 14.0f) / 10.0f : 1.0f;
}

int RollGrid::strongBarLineStep (float pixelsPerBar) noexcept
{
    int step = 4;

    // At 0.3 px per bar the step goes 4, 8, 16 and stops, as 16 bars take 4.8 px. The upper limit
    // ends the loop when the width is zero.
    while (pixelsPerBar * static_cast<float> (step) < kMinDrawnSpacing && step < (1 << 24))
        step *= 2;

    return step;
}

int RollGrid::barBandSpan (float pixelsPerBar) noexcept
{
    int span = 4;

    // 10 px per bar gives 16 bars, or 160 px. At 1 px the limit of 64 wins and the band stays
    // narrower than 96 px.
    while (pixelsPerBar * static_cast<float> (span) < 96.0f && span < 64)
        span *= 2;

    return span;
}

float RollGrid::predictorWeight (int interval) noexcept
{
    return kPredictorWeights[(size_t) positiveModulo (interval, 12)];
}

std::vector<RollGrid::EdoBand> RollGrid::edoBands (const EdoView& view)
{
    std::vector<EdoBand> bands;
    const int n = view.divisions;

    // Twelve divisions would coincide with the semitone rows, so they get no bands; the row height
    // is a divisor below.
    if (n < 2 || n == 12 || view.rowHeight <= 0.0f)
        return bands;

    const double w = 12.0 / n;
    const double rowH = view.rowHeight;
    const double scrollY = view.scrollY;
    // Solves the y mapping for the pitches at the bottom and top of the view, in steps from 60,
    // with one spare step at each end. With the default view and 24 divisions the pitches 47 and
    // 72 give steps -26 and 24, widened to -27 and 25.
    const int first = static_cast<int> (std::floor ((127.0 - (view.height - view.gridTop) / rowH - scrollY - 60.0) / w)) - 1;
    const int last = static_cast<int> (std::ceil ((127.0 - scrollY - 60.0) / w)) + 1;

    // The y of a pitch's row centre: bands are centred on their step's pitch.
    const auto centreY = [&] (double pitch) {
        return static_cast<float> ((127.0 - pitch - scrollY) * rowH + view.gridTop + rowH / 2.0);
    };

    for (int i = first; i <= last; ++i)
    {
        const double p = 60.0 + i * w;

        // Half a semitone and a little more is allowed beyond pitches 0 and 127, so bands reach
        // the edges of the outer rows.
        if (p < -0.6 || p > 127.6)
            continue;

        EdoBand band;
        band.pitch = p;
        // y grows downwards, so the higher pitch gives the top.
        band.top = centreY (p + w / 2.0);
        band.bottom = centreY (p - w / 2.0);
        band.centre = centreY (p);
        band.step = positiveModulo (i, n);

        if (band.bottom < view.gridTop || band.top > view.height)
            continue;

        bands.push_back (band);
    }

    return bands;
}

juce::String RollGrid::edoBandLabel (const EdoBand& band, int divisions)
{
    auto text = juce::String (band.step) + "\\" + juce::String (divisions);

    // Named as the keyboard names its rows: pitch 60 is "C5".
    if (band.step == 0)
        text << "  " << RollScale::getMidiNoteName (static_cast<int> (std::floor (band.pitch / 12.0)) * 12);

    return text;
}

float RollGrid::edoLineStrength (int step, int divisions) noexcept
{
    return step == divisions - 1 ? 2.2f : 1.0f;
}

std::vector<double> RollGrid::grooveTickBeats (const GrooveSettings& groove, int firstBeat, int lastBeat)
{
    std::vector<double> ticks;
    const int n = std::max (1, groove.stepsPerBeat);

    for (int c = firstBeat; c < lastBeat; ++c)
    {
        // Odd k only: 4 steps per beat test the offsets 1/4 and 3/4.
        for (int k = 1; static_cast<double> (k) / n < 1.000000001; k += 2)
        {
            const double b = c + static_cast<double> (k) / n;
            const double moved = groove.mapBeat (b);

            if (std::abs (moved - b) >= 1e-9)
                ticks.push_back (moved);
        }
    }

    return ticks;
}

juce::Colour RollGrid::grooveLineColour (const GrooveSettings& groove, bool grooveDialogOpen, double beat,
                                         juce::Colour colour, juce::Colour accent)
{
    if (! groove.isActive())
        return colour;

    const int n = std::max (1, groove.stepsPerBeat);
    const double f = beat * n;
    const double nearest = std::round (f);

    // With 4 steps per beat, beat 0.125 gives 0.5 and lies between steps, while 0.25 gives step 1.
    // The tolerance absorbs rounding in offsets such as thirds.
    if (std::abs (f - nearest) >= 1e-6)
        return colour.withMultipliedAlpha (0.45f);

    const bool oddStep = (static_cast<std::int64_t> (nearest) & 1) != 0;

    // The accent takes its alpha from the line's own, so the zoom fade still shows: 0.1 becomes
    // about 0.55.
    if (grooveDialogOpen && oddStep && std::abs (groove.mapBeat (beat) - beat) > 1e-9)
        return accent.withAlpha (juce::jlimit (0.35f, 0.9f, colour.getFloatAlpha() * 3.0f + 0.25f));

    return colour;
}

RollGrid::CacheKey& RollGrid::CacheKey::add (double value) noexcept
{
    std::uint64_t bits = 0;
    // Hashes the exact bit pattern, so even the smallest change of value alters the input;
    // converting to an integer would drop fractions.
    std::memcpy (&bits, &value, sizeof (bits));
    return add (bits);
}
