/*
 * Pulls notes toward a beat grid without keeping any state between calls. quantizeNotes picks both
 * grids from the notes as played, sorts its copy by start, and works out a shift for each note
 * from the place where its pitch settles. Shifts inside a chord are then made equal, and only
 * after that are starts and ends written, because each step reads the untouched positions. With
 * the middle anchor, the times inside a note are finally bent so that its midpoint stays put.
 */
#include "transforms/QuantizeEngine.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
/** Halves away from zero. */
double roundAway (double x) noexcept
{
    return x < 0.0 ? -std::floor (-x + 0.5) : std::floor (x + 0.5);
}

/** The nearest of base, base + step and base + 2 step; ties go to the earlier. */
double straightTarget (double x, double step) noexcept
{
    // base is the multiple of two steps at or below x. With x = 0.3 and step = 0.25 it is 0, the
    // candidates are 0, 0.25 and 0.5, and 0.25 wins at a distance of 0.05.
    const double pair = 2.0 * step;
    const double base = std::floor (x / pair) * pair;
    double best = base;
    double bestDistance = std::abs (x - base);

    for (const double candidate : { base + step, base + pair })
    {
        const double distance = std::abs (x - candidate);

        if (distance < bestDistance)
        {
            best = candidate;
            bestDistance = distance;
        }
    }

    return best;
}

int gridOf (int grid) noexcept
{
    // The result is used as a divisor, so zero and negative grids become 1.
    return std::max (grid, 1);
}

double pitchAt (const Note& note, double t)
{
    return note.pitchOffsetAt (note.startBeat + t * note.lengthBeats);
}

double mapTime (double t, const std::vector<std::pair<double, double>>& inner) noexcept
{
    // Walks the segments from (0, 0) to (1, 1), so the inner points must ascend in x. With the one
    // point (0.5, 0.6), t = 0.25 gives 0.3 and t = 0.75 gives 0.8.
    double x0 = 0.0, y0 = 0.0;

    const auto segment = [&t] (double ax, double ay, double bx, double by)
    {
        // A segment with no width yields its end value instead of dividing by zero.
        if (bx - ax < 1e-12)
            return by;

        return ay + (t - ax) / (bx - ax) * (by - ay);
    };

    for (const auto& [x, y] : inner)
    {
        if (t <= x)
            return segment (x0, y0, x, y);

        x0 = x;
        y0 = y;
    }

    return segment (x0, y0, 1.0, 1.0);
}
} // namespace

double quantizeGridTarget (double position, double step, int tuplet) noexcept
{
    const double straight = straightTarget (position, step);

    if (tuplet == 0)
        return straight;

    // Three triplet points share two steps. With step = 0.25 and position 0.3 the triplet point is
    // 0.333 and the straight one 0.25; mode 2 stays straight, since 0.033 is not below half of
    // 0.05.
    const double third = 2.0 * step / 3.0;
    const double triplet = roundAway (position / third) * third;

    if (tuplet == 1)
        return triplet;

    // Straight is favoured: a triplet wins only when it is less than half as far.
    return std::abs (position - triplet) < 0.5 * std::abs (position - straight) ? triplet : straight;
}

int detectQuantizeGrid (const std::vector<Note>& notes, bool useEnds)
{
    if (notes.empty())
        return 4;

    std::vector<double> positions;
    positions.reserve (notes.size());

    for (const auto& note : notes)
        positions.push_back (useEnds ? note.startBeat + note.lengthBeats : note.startBeat);

    const auto [lowest, highest] = std::minmax_element (positions.begin(), positions.end());
    const bool coarseAllowed = positions.size() > 3 && *highest - *lowest >= 2.0;

    // Runs from coarse to fine and returns at the first fit: notes on whole beats fit the finer
    // grids too, so the reverse order would hide the coarse answer.
    for (const int grid : { 1, 2, 4, 8 })
    {
        if (grid < 4 && ! coarseAllowed)
            continue;

        const double step = 1.0 / grid;
        // The cap of 0.0875 beats holds for grids 1, 2 and 4; grid 8 gets 0.04375.
        const double tolerance = std::min (0.0875, 0.35 * step);
        size_t fits = 0;

        for (const double x : positions)
            if (std::abs (straightTarget (x, step) - x) <= tolerance)
                ++fits;

        // Whole-number form of 85 %: six fits of seven pass (600 against 595), five of six fail
        // (500 against 510).
        if (fits * 100 >= positions.size() * 85)
            return grid;
    }

    return 4;
}

double detectPitchArrival (const Note& note, double maxFraction)
{
    if (note.pitchPoints.size() < 2 || note.lengthBeats <= 1e-9)
        return 0.0;

    // Eight samples from 0.50 to 0.78 of the note stand for its body. Sorting gives both the
    // spread, which must not exceed 0.3, and the median used as the target.
    std::array<double, 8> body {};

    for (size_t i = 0; i < body.size(); ++i)
        body[i] = pitchAt (note, 0.50 + 0.04 * (double) i);

    std::sort (body.begin(), body.end());

    if (body.back() - body.front() > 0.3)
        return 0.0;

    const double target = (body[3] + body[4]) * 0.5;
    const double p0 = pitchAt (note, 0.0);

    if (std::abs (p0 - target) < 0.5)
        return 0.0;

    // The lower bound lets at least one step be tested; the upper keeps the search within the
    // first 0.6 of the note.
    const double limit = std::clamp (maxFraction, 0.025, 0.6);
    const double direction = target > p0 ? 1.0 : -1.0;
    double previous = p0;
    int moving = 0;

    // Counted in whole steps, so that the limit is met exactly and not missed by rounding.
    for (int k = 1; 0.025 * k <= limit + 1e-12; ++k)
    {
        const double t = 0.025 * k;
        const double v = pitchAt (note, t);

        // Counts steps that head for the target, forgiving a slip back of up to 0.02.
        if ((v - previous) * direction >= -0.02)
            ++moving;

        const double next = pitchAt (note, t + 0.025);

        // Arrival means being near the target and staying level for two more steps. The first such
        // place decides: at k = 4, three moving steps return 0.1, while two return 0.
        if (std::abs (v - target) <= 0.12 && std::abs (next - v) <= 0.08
            && std::abs (pitchAt (note, t + 0.05) - next) <= 0.08)
            return moving * 4 >= k * 3 ? t : 0.0;

        previous = v;
    }

    return 0.0;
}

void remapNoteTimes (Note& note, const std::vector<std::pair<double, double>>& points)
{
    // One map serves all the lists, so curves, LFOs and slices stay aligned with each other. The
    // note's own start and length are left alone.
    const auto map = [&points] (double& t) { t = mapTime (t, points); };
    const auto mapList = [&map] (CurvePointList& list) { for (auto& p : list) map (p.time); };

    mapList (note.pitchPoints);
    mapList (note.pressurePoints);
    mapList (note.slidePoints);
    mapList (note.panPoints);

    for (auto& lfo : note.pitchLfos)
    {
        map (lfo.startT);
        map (lfo.endT);
        mapList (lfo.generatedPoints);
    }

    for (auto& lfo : note.exprLfos)
    {
        map (lfo.startT);
        map (lfo.endT);
        mapList (lfo.generatedPoints);
    }

    if (note.hasChop)
    {
        map (note.chop.rangeStart);
        map (note.chop.rangeEnd);

        for (auto& position : note.chop.slicePositions)
            map (position);

        for (auto& range : note.chop.rhythmRanges)
        {
            map (range.start);
            map (range.end);
        }
    }
}

QuantizeResult quantizeNotes (std::vector<Note> notes, const QuantizeSettings& settings, double tempoBpm)
{
    QuantizeResult result;

    if (notes.empty())
        return result;

    // Both grids are inferred from the notes as they were played, before anything moves.
    result.startGridUsed = settings.autoStartGrid ? detectQuantizeGrid (notes, false) : settings.startGrid;
    result.endGridUsed = settings.autoEndGrid ? detectQuantizeGrid (notes, true) : settings.endGrid;
    const double startStep = 1.0 / gridOf (result.startGridUsed);
    const double endStep = 1.0 / gridOf (result.endGridUsed);

    // The chord pass compares neighbours only and so needs this order; the stable sort keeps notes
    // with equal starts in their given order.
    std::stable_sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.startBeat < b.startBeat; });

    std::vector<double> shifts;
    shifts.reserve (notes.size());

    for (const auto& note : notes)
    {
        double arrival = 0.0;

        if (settings.startStrength > 0.0001f)
        {
            // The first 160 ms of the note, as a fraction of its length.
            const double window = tempoBpm > 1.0 ? tempoBpm * 0.16 / 60.0 / std::max (note.lengthBeats, 1e-9) : 0.35;
            // At 120 bpm the window is 0.32 beats, so 0.32 of a one-beat note; for a quarter-beat
            // note it comes to 1.28, which detectPitchArrival limits to 0.6.
            arrival = detectPitchArrival (note, window);
        }

        // A note at 1.0, one beat long, arriving at 0.1 has its anchor at 1.1. On a step of 0.25
        // the target is 1.0, and strength 0.8 gives a shift of -0.08.
        const double anchor = note.startBeat + arrival * note.lengthBeats;
        shifts.push_back (settings.startStrength * (quantizeGridTarget (anchor, startStep, settings.tuplet) - anchor));
    }

    // Notes struck together move together, by the least any of them asks for.
    const double chordGap = std::min (0.45 * startStep, 0.1);

    for (size_t first = 0; first < notes.size();)
    {
        size_t last = first;

        // Each note is compared with the one before it, so a chord can be wider than the gap: with
        // a gap of 0.1, starts at 0, 0.08 and 0.16 form one chord.
        while (last + 1 < notes.size() && notes[last + 1].startBeat - notes[last].startBeat <= chordGap)
            ++last;

        if (last > first)
        {
            size_t smallest = first;

            for (size_t i = first + 1; i <= last; ++i)
                if (std::abs (shifts[i]) < std::abs (shifts[smallest]))
                    smallest = i;

            for (size_t i = first; i <= last; ++i)
                shifts[i] = shifts[smallest];
        }

        first = last + 1;
    }

    const bool endStays = settings.anchorEnd || settings.anchorMiddle;
    const double minimumGap = 0.25 * std::min (startStep, endStep);

    for (size_t i = 0; i < notes.size(); ++i)
    {
        auto& note = notes[i];
        const double oldStart = note.startBeat;
        const double oldLength = note.lengthBeats;
        const double oldEnd = oldStart + oldLength;
        // No note starts before beat 0. An end that rides along uses the shift left after this
        // limit, so the length survives it.
        const double newStart = std::max (oldStart + shifts[i], 0.0);
        double end = endStays ? oldEnd : oldEnd + (newStart - oldStart);

        if (settings.endStrength > 0.0001f && oldLength > minimumGap + 1e-12)
        {
            const double target = quantizeGridTarget (end, endStep, settings.tuplet);

            if (target != end)
            {
                end += settings.endStrength * (target - end);
                end = std::max (end, newStart + minimumGap);
            }
        }

        note.startBeat = newStart;
        // Keeps a length when the start has moved up to or past a fixed end: at least the old
        // length or minimumGap, whichever is smaller, and never under 1/32 beat.
        note.lengthBeats = std::max (end - newStart, std::max (std::min (oldLength, minimumGap), 1.0 / 32.0));

        if (settings.anchorMiddle && note.lengthBeats > 1e-9)
        {
            // The old midpoint as a fraction of the new length. A note from 1.0 to 2.0 that now
            // starts at 0.8 gives 0.7 / 1.2 = 0.583, so what sat at 0.5 still sounds at beat 1.5.
            const double middle = ((oldStart + oldEnd) * 0.5 - newStart) / note.lengthBeats;

            if (middle > 0.02 && middle < 0.98 && std::abs (middle - 0.5) > 1e-6)
                remapNoteTimes (note, { { 0.5, middle } });
        }

        result.startShifts.push_back (newStart - oldStart);
    }

    result.notes = std::move (notes);
    return result;
}
