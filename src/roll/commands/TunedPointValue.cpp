#include "roll/commands/TunedPointValue.h"

#include <cmath>

double tunedPointValue (int noteNumber, double value, const Tuning& tuning, int root, double referenceHz)
{
    const double pitch = (double) noteNumber + value;
    const int nearest = (int) (pitch < 0.0 ? -std::floor (-pitch + 0.5) : std::floor (pitch + 0.5));

    // The tuning's own lookup, which tunes nothing when a damaged file left it without degrees.
    return (double) (nearest - noteNumber) + tuning.centsOffsetForNote (nearest, root, referenceHz) / 100.0;
}
