/*
 * Turns scroll position, zoom and time signature into lists of marks with x positions. Each list
 * is walked over the beat range a Frame works out: ticks beat by beat, numbers bar by bar, with
 * marks that miss the ruler dropped. Marks are placed by the sketch's own beats; startBarOffset
 * enters only the written numbers, not x. The number texts come from a small per-thread cache, so
 * redrawing the same view builds few new strings.
 */
#include "roll/view/frame/RollRuler.h"

#include "roll/view/RollScale.h"

#include <array>
#include <cmath>

namespace
{
/** What every list below is measured against. */
struct Frame
{
    // A beat here is a quarter note, so 6/8 gives beatUnit 0.5 and barBeats 3. start is the first
    // beat of the bar holding scrollX, and end lies one past the last beat in view, cut at the
    // timeline's length. In 4/4 with scrollX 9.5 and a span of 16, start is floor (9 / 4) * 4 = 8
    // and end is 26. Numerator and denominator must be positive, since both end up in divisors.
    explicit Frame (const RollRuler::Inputs& in)
        : geometry (in.geometry),
          ppb (in.geometry.getPixelsPerBeat()),
          beatUnit (4.0 / in.timeSigDenominator),
          barBeats (in.timeSigNumerator * 4.0 / in.timeSigDenominator),
          startBarOffset (barBeats * (in.loopStartBar - 1.0)),
          start (std::floor (std::floor (in.geometry.scrollX) / barBeats) * barBeats),
          end (std::min (static_cast<int> (in.geometry.getVisibleBeatSpan() + in.geometry.scrollX) + 1,
                         in.timelineLength))
    {
    }

    float x (double beat) const noexcept { return geometry.beatToX (beat); }

    bool isOnRuler (float xPos) const noexcept
    {
        return xPos >= geometry.keyboardWidth && xPos <= geometry.width;
    }

    /** The beat of its bar (1 .. numerator) that a host position falls on. */
    int beatInBar (double hostBeat, double barStart, int numerator) const noexcept
    {
        // Rounding absorbs small floating-point errors that truncation would turn into the beat
        // before. It can also reach numerator + 1, which the limit catches: 3.6 beats into a 4/4
        // bar rounds to 4, plus 1 is 5, held at 4.
        return juce::jlimit (1, numerator, static_cast<int> (std::round ((hostBeat - barStart) / beatUnit)) + 1);
    }

    // Refers into the caller's Inputs, which must outlive the Frame. Members are initialised in
    // the order declared here, and start needs barBeats, so the order must stay.
    const RollGeometry& geometry;
    float ppb;
    double beatUnit, barBeats, startBarOffset, start;
    int end;
};

// One level of subdivision and the conditions under which it shows. With oddOnly set, the even
// fractions are left out because the coarser row of the same grid has drawn them: 2/8 is already
// there as 1/4.
struct TickRow
{
    bool triplet;
    int minDivisions;
    float minPixelsPerBeat;
    int denominator;
    bool oddOnly;
    int height;
    // Alpha is (ppb - a) * k / d + lo, held within lo .. hi. For the first row, 105 px per beat
    // gives 45 * 0.3 / 90 + 0.15 = 0.3, and the full 0.45 is reached at 150 px.
    float a, k, d, lo, hi;
};

constexpr std::array<TickRow, 4> kTickRows { {
    { true, 3, 12.0f, 3, false, 4, 60.0f, 0.3f, 90.0f, 0.15f, 0.45f },
    { true, 6, 24.0f, 6, true, 3, 140.0f, 0.25f, 180.0f, 0.1f, 0.35f },
    { false, 4, 16.0f, 4, false, 4, 96.0f, 0.3f, 124.0f, 0.15f, 0.45f },
    { false, 8, 32.0f, 8, true, 3, 220.0f, 0.25f, 260.0f, 0.1f, 0.35f },
} };

/** "a", or "a.b" with a beat: spelt once and then handed out as shared copies, since the ruler
    writes the same numbers frame after frame. A thousand texts are kept, by number. */
juce::String rulerNumberText (int a, bool withBeat, int b)
{
    struct Slot
    {
        bool spelt = false, withBeat = false;
        int a = 0, b = 0;
        juce::String text;
    };

    // One slot per hash value, and a newcomer overwrites what was there: bars 1 and 65 with beat 2
    // both land in slot 18. That is why number, beat and form are compared before a text is
    // reused. Being per thread, the table needs no lock.
    thread_local std::array<Slot, 1024> slots;
    auto& slot = slots[(size_t) (((unsigned) a * 16u + (unsigned) b) & 1023u)];

    if (! slot.spelt || slot.a != a || slot.withBeat != withBeat || slot.b != b)
    {
        slot.text = withBeat ? juce::String (a) + "." + juce::String (b) : juce::String (a);
        slot.spelt = true;
        slot.a = a;
        slot.b = b;
        slot.withBeat = withBeat;
    }

    return slot.text;
}
} // namespace

// The three returning overloads hand an empty list to their filling counterparts, so the logic
// exists once.
std::vector<RollRuler::Tick> RollRuler::subdivisionTicks (const Inputs& in)
{
    std::vector<Tick> ticks;
    subdivisionTicks (in, ticks);
    return ticks;
}

std::vector<RollRuler::Label> RollRuler::beatNumbers (const Inputs& in)
{
    std::vector<Label> labels;
    beatNumbers (in, labels);
    return labels;
}

std::vector<RollRuler::Label> RollRuler::barNumbers (const Inputs& in)
{
    std::vector<Label> labels;
    barNumbers (in, labels);
    return labels;
}

void RollRuler::subdivisionTicks (const Inputs& in, std::vector<Tick>& ticks)
{
    const Frame f (in);
    ticks.clear();

    for (const auto& row : kTickRows)
    {
        if (row.triplet != in.tripletGrid || in.divisions < row.minDivisions || f.ppb < row.minPixelsPerBeat)
            continue;

        const float alpha = juce::jlimit (row.lo, row.hi, (f.ppb - row.a) * row.k / row.d + row.lo);

        // start never exceeds floor (scrollX), so rounding it up to a whole beat loses no visible
        // tick even in 7/8, where a bar can begin on a half beat. n starts at 1, leaving the beat
        // itself without a tick.
        for (auto c = static_cast<int> (std::ceil (f.start)); c < f.end; ++c)
            for (int n = 1; n < row.denominator; ++n)
                if (! row.oddOnly || n % 2 == 1)
                    if (const float x = f.x (c + static_cast<double> (n) / row.denominator); f.isOnRuler (x))
                        ticks.push_back ({ x, row.height, alpha });
    }
}

float RollRuler::beatNumberFade (const Inputs& in)
{
    const float ppb = in.geometry.getPixelsPerBeat();
    const float s = in.uiScale;

    if (in.divisions <= 0 || ppb <= 14.0f * s)
        return 0.0f;

    return ppb < 24.0f * s ? (ppb - 14.0f * s) / (10.0f * s) : 1.0f;
}

void RollRuler::beatNumbers (const Inputs& in, std::vector<Label>& labels)
{
    // Cleared before the early return, so numbers that are faded out leave no old labels in the
    // caller's list.
    labels.clear();

    if (beatNumberFade (in) <= 0.0f)
        return;

    const Frame f (in);
    const auto firstBar = static_cast<int> (std::floor (f.start / f.barBeats));
    const auto lastBar = static_cast<int> (std::floor (f.end / f.barBeats));

    for (int i = firstBar; i <= lastBar; ++i)
    {
        // Starts at 1 because beat 0 is the bar line, which belongs to barNumbers.
        for (int j = 1; j < in.timeSigNumerator; ++j)
        {
            const double b = i * f.barBeats + j * f.beatUnit;
            const float x = f.x (b);

            if (! f.isOnRuler (x))
                continue;

            // With loopStartBar 3 in 4/4 the offset is 8: sketch beat 6 becomes host beat 14, bar
            // index 3, beat 3, written "4.3".
            const double hostBeat = b + f.startBarOffset;
            const auto bar = static_cast<int> (std::floor (hostBeat / f.barBeats));
            const int beat = f.beatInBar (hostBeat, bar * f.barBeats, in.timeSigNumerator);
            labels.push_back ({ x, rulerNumberText (bar + 1, true, beat) });
        }
    }
}

int RollRuler::barNumberStride (float pixelsPerBar, float uiScale) noexcept
{
    const float wanted = 28.0f * uiScale;

    if (pixelsPerBar >= wanted)
        return 1;

    int stride = 2;

    // A 10 px bar at scale 1 tries 2 (20 px) and settles on 4 (40 px). The cap ends the loop for a
    // bar of zero width.
    while (stride < 1024 && pixelsPerBar * static_cast<float> (stride) < wanted)
        stride *= 2;

    return stride;
}

void RollRuler::barNumbers (const Inputs& in, std::vector<Label>& labels)
{
    const Frame f (in);
    labels.clear();

    const int stride = barNumberStride (static_cast<float> (f.ppb * f.barBeats), in.uiScale);
    const bool fractionalStart = in.loopStartBar - std::floor (in.loopStartBar) > 0.01;
    const auto firstBar = static_cast<int> (std::floor (f.start / f.barBeats));
    const auto endBar = static_cast<int> (std::floor (f.end / f.barBeats));

    for (int i = firstBar; i < endBar; ++i)
    {
        // The stride counts sketch bars, not host bars. With stride 4 and loopStartBar 3 the
        // numbers written are 3, 7, 11.
        if (stride >= 2 && RollScale::positiveModulo (i, stride) != 0)
            continue;

        const float x = f.x (i * f.barBeats);

        if (! f.isOnRuler (x))
            continue;

        const double hostBeat = i * f.barBeats + f.startBarOffset;
        const auto hostBar = static_cast<int> (std::floor (hostBeat / f.barBeats));
        // A start bar in the middle of a bar puts every bar line of the sketch on a beat of the host's bar.
        const int beat = fractionalStart ? f.beatInBar (hostBeat, hostBar * f.barBeats, in.timeSigNumerator) : 0;
        labels.push_back ({ x, rulerNumberText (hostBar + 1, fractionalStart, beat) });
    }
}
