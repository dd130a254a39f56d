#include "model/ChordRootFinder.h"

#include "transforms/lfo_groove_tuning/Tuning.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double kMinSoundingLength = 1e-4;   // as lowestPitchClassAt: shorter notes sound at their key
// Rounding in a curve's reading can leave its hull by a few ulps of its largest value; the floor
// stays below by far more.
constexpr double kFloorMargin = 1e-9;
// Values this large may overflow while a curve is read: such a note has no floor.
constexpr double kLargestBounded = 1e300;
constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
constexpr double kNoFloor = -std::numeric_limits<double>::infinity();

/** Widens low..high to every value a reading of the points may come near; false when a time or
    value is not finite (a reading may then be anything). */
bool widenToPoints (const CurvePointList& points, double& low, double& high) noexcept
{
    // Any infinity or NaN among them makes the sum NaN (a sum too large for a double only costs
    // the shortcut).
    double check = 0.0;

    for (const auto& p : points)
    {
        const double a = p.value, b = a + p.handleInY, c = a + p.handleOutY;
        low = std::min (low, std::min (a, std::min (b, c)));
        high = std::max (high, std::max (a, std::max (b, c)));
        check += (p.time + b + c) * 0.0;
    }

    return check == 0.0;
}

/** A pitch no reading of the note goes below, or kNoFloor. A curve never leaves the values and
    handles of its points, and starts from the note's own key (0) before its first point. */
double floorOf (const Note& n) noexcept
{
    double low = 0.0, high = 0.0;
    bool finite = std::isfinite (n.startBeat) && std::isfinite (n.lengthBeats) && std::isfinite (n.curveOriginBeat)
                  && widenToPoints (n.pitchPoints, low, high);

    for (const auto& lfo : n.pitchLfos)
        finite = finite && std::isfinite (lfo.startT) && std::isfinite (lfo.endT) && widenToPoints (lfo.generatedPoints, low, high);

    const double largest = std::max (-low, high);

    if (! finite || ! (largest < kLargestBounded))
        return kNoFloor;

    return n.noteNumber + (low - kFloorMargin * (1.0 + largest));
}

int positiveModulo (int a, int n) noexcept
{
    const int m = a % n;
    return m < 0 ? m + n : m;
}
} // namespace

ChordRootFinder::ChordRootFinder (const std::vector<Note>& notesToRead, PitchFloorMemo* floorMemo)
    : notes (notesToRead), memo (floorMemo), floors (notesToRead.size(), kUnknown)
{
}

double ChordRootFinder::floorAt (size_t i) const
{
    if (! std::isnan (floors[i]))
        return floors[i];

    if (memo == nullptr)
        return floors[i] = floorOf (notes[i]);

    const auto [known, isNew] = memo->byId.try_emplace (notes[i].id, 0.0);

    if (isNew)
        known->second = floorOf (notes[i]);

    return floors[i] = known->second;
}

int ChordRootFinder::lowestPitchClassAt (double beat, int id) const
{
    // The note with the lowest key is read first; the others only when they may go below it.
    sounding.clear();
    size_t first = notes.size();

    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& n = notes[i];
        const double start = n.startBeat;
        const double end = n.startBeat + n.lengthBeats;

        if (! (start <= beat && (n.id == id ? beat <= end : beat < end)))
            continue;

        sounding.push_back (i);

        if (first == notes.size() || n.noteNumber < notes[first].noteNumber)
            first = i;
    }

    if (first == notes.size())
        return 0;

    const auto pitchOf = [&] (size_t i)
    {
        const auto& n = notes[i];
        return n.noteNumber + (n.lengthBeats < kMinSoundingLength ? 0.0 : n.pitchOffsetAt (beat));
    };

    // While no reading is NaN the lowest pitch does not depend on the order of the readings, nor
    // on the notes left unread; a NaN reading leaves it to the reading of every note in order.
    double lowest = pitchOf (first);
    bool orderFree = ! std::isnan (lowest);

    for (size_t k = 0; k < sounding.size() && orderFree; ++k)
    {
        const size_t i = sounding[k];

        if (i == first)
            continue;

        if (floorAt (i) > lowest)
            continue;

        const double pitch = pitchOf (i);
        orderFree = ! std::isnan (pitch);
        lowest = std::min (lowest, pitch);
    }

    if (! orderFree)
        return ::lowestPitchClassAt (notes, beat, id);

    return positiveModulo ((int) std::lround (lowest), 12);
}
