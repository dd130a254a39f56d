#include "transforms/lfo_groove_tuning/ApplyGroove.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kMinAccent = 0.0001;
/** The accent's full swing in velocity steps. */
constexpr double kAccentVelocity = 28.0;
constexpr double kFullTail = 0.9999;
constexpr double kNoShift = 1e-12;
constexpr double kMinLength = 0.001;

std::int64_t stepInCycle (std::int64_t step, const GrooveSettings& g)
{
    const double q = std::max (g.stepsPerBeat, 1);
    const double exact = q * g.cycleBeats;
    const auto n = static_cast<std::int64_t> (std::llround (exact));

    if (n > 0 && std::abs (exact - static_cast<double> (n)) < 1e-9)
        return ((step % n) + n) % n;

    return step;
}
} // namespace

void applyGroove (std::vector<Note>& notes, const GrooveSettings& settings, bool remove)
{
    if (! settings.isActive())
        return;

    const double stepBeats = 1.0 / std::max (settings.stepsPerBeat, 1);

    for (auto& note : notes)
    {
        double b = note.startBeat;

        if (remove)
            b = settings.unmapBeat (b);

        if (std::abs (settings.accent) >= kMinAccent)
        {
            const auto nearest = stepInCycle (static_cast<std::int64_t> (std::llround (b / stepBeats)), settings);

            if (nearest % 2 != 0)
            {
                const int h = static_cast<int> (std::lround (settings.accent * settings.amount * kAccentVelocity));

                if (h != 0)
                    note.velocity = std::clamp (note.velocity + (remove ? -h : h), 1, 127);
            }
        }

        const double c = settings.mapBeat (b);
        const double t = std::clamp (static_cast<double> (settings.tail), -1.0, 1.0);

        if (t < kFullTail && std::abs (c - b) > kNoShift)
        {
            const double d = (1.0 - t) * (c - b);
            const double length = remove ? note.lengthBeats + d : note.lengthBeats - d;

            if (length > kMinLength)
                note.lengthBeats = length;
        }

        if (! remove)
            b = c;

        note.startBeat = std::max (b, 0.0);
    }
}
