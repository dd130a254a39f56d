#include "transforms/Arpeggiator.h"

#include <algorithm>
#include <random>

namespace
{
/** A note that starts this much after the step time already counts as held. */
constexpr double kHoldWindowBeats = 0.001;
constexpr double kShortestNoteBeats = 0.01;
constexpr double kDottedFactor = 1.5;
constexpr double kTripletFactor = 0.6666666666666666;

enum Pattern { up = 0, down, upDown, downUp, converge, random };

/** Up, then down again without repeating the top or the bottom. */
int upDownIndex (int k, int held) noexcept
{
    const int period = std::max (1, 2 * held - 2);
    const int offset = k % period;
    return offset < held ? offset : period - offset;
}

int patternIndex (int pattern, int k, int held, std::mt19937& generator)
{
    switch (pattern)
    {
        case up:       return k % held;
        case down:     return held - 1 - k % held;
        case upDown:   return upDownIndex (k, held);
        case downUp:   return held - 1 - upDownIndex (k, held);
        case converge:
        {
            // From the outside in: lowest, highest, second lowest, second highest...
            const int r = k % held;
            return r % 2 == 0 ? r / 2 : held - 1 - r / 2;
        }
        case random:   return (int) (static_cast<std::uint32_t> (generator()) % static_cast<std::uint32_t> (held));
        default:       return 0;
    }
}
} // namespace

std::vector<Note> arpeggiateNotes (const std::vector<Note>& sourceNotes, double stepBeats, int noteType, double gate,
                                   int pattern, int seed)
{
    std::vector<Note> result;

    if (sourceNotes.empty() || ! (stepBeats > 0.0))
        return result;

    const double step = noteType == 1 ? stepBeats * kDottedFactor : noteType == 2 ? stepBeats * kTripletFactor : stepBeats;

    double spanStart = sourceNotes.front().startBeat;
    double spanEnd = sourceNotes.front().startBeat + sourceNotes.front().lengthBeats;

    for (const auto& note : sourceNotes)
    {
        spanStart = std::min (spanStart, note.startBeat);
        spanEnd = std::max (spanEnd, note.startBeat + note.lengthBeats);
    }

    // Lowest first: a held note's place in this order is its rank.
    auto sorted = sourceNotes;
    std::sort (sorted.begin(), sorted.end(), [] (const Note& a, const Note& b) { return a.noteNumber < b.noteNumber; });

    // The ranks in start order, so that each step looks only at the notes that began by then.
    std::vector<int> byStart ((size_t) sorted.size());

    for (size_t i = 0; i < byStart.size(); ++i)
        byStart[i] = (int) i;

    std::stable_sort (byStart.begin(), byStart.end(),
                      [&sorted] (int a, int b) { return sorted[(size_t) a].startBeat < sorted[(size_t) b].startBeat; });

    std::mt19937 generator (static_cast<std::uint32_t> (seed));
    const double gated = std::max (kShortestNoteBeats, step * gate);

    std::vector<int> begun; // ranks of the notes started by now and not yet seen to have ended
    std::vector<int> held;
    size_t nextByStart = 0;
    int k = 0;

    for (double t = spanStart; t < spanEnd - kHoldWindowBeats;)
    {
        const double probe = t + kHoldWindowBeats;

        while (nextByStart < byStart.size() && sorted[(size_t) byStart[nextByStart]].startBeat <= probe)
            begun.push_back (byStart[nextByStart++]);

        // Time only moves forward: a note that has ended stays ended.
        begun.erase (std::remove_if (begun.begin(), begun.end(),
                                     [&sorted, probe] (int rank)
                                     {
                                         const auto& n = sorted[(size_t) rank];
                                         return ! (probe < n.startBeat + n.lengthBeats);
                                     }),
                     begun.end());

        held = begun;
        std::sort (held.begin(), held.end());
        const int h = (int) held.size();

        if (h > 0)
        {
            const int m = h == 1 ? 0 : std::clamp (patternIndex (pattern, k, h, generator), 0, h - 1);
            const double length = std::min (gated, spanEnd - t);

            if (length >= kShortestNoteBeats)
            {
                const auto& chosen = sorted[(size_t) held[(size_t) m]];
                Note note;
                note.noteNumber = chosen.noteNumber;
                note.velocity = chosen.velocity;
                note.startBeat = t;
                note.lengthBeats = length;
                result.push_back (std::move (note));
                ++k;
            }
        }

        // Repeated addition; far from beat 0 (a damaged sketch) a step may no longer move t at all.
        const double next = t + step;

        if (! (next > t))
            break;

        t = next;
    }

    return result;
}
