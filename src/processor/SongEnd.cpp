/*
 * Chooses an end beat by trying the candidates in a fixed order, with the written notes as the
 * last resort.
 */
#include "processor/SongEnd.h"

#include <cmath>

namespace
{
double writtenEnd (std::optional<double> latestNoteEnd, double beatsPerBar) noexcept
{
    if (! latestNoteEnd.has_value())
        return 4.0 * beatsPerBar;

    // At 4 beats per bar, a last note ending at beat 9 gives 12, while one ending exactly at 8
    // stays at 8.
    return std::ceil (*latestNoteEnd / beatsPerBar) * beatsPerBar;
}
} // namespace

double SongEnd::sketchEndBeat (std::optional<double> latestNoteEnd, const Inputs& in) noexcept
{
    if (in.hasManualLoopEnd && in.manualLoopEndBeat > 0.0)
        return in.manualLoopEndBeat;

    return writtenEnd (latestNoteEnd, in.beatsPerBar);
}

double SongEnd::songEndBeat (std::optional<double> latestNoteEnd, const Inputs& in) noexcept
{
    // Tested first, so it wins even over a manual end.
    if (in.loopMarkerGhosted)
        return kUnboundedSongEnd;

    if (in.hasManualLoopEnd && in.manualLoopEndBeat > 0.0)
        return in.manualLoopEndBeat;

    // A take being recorded keeps playing to the range it was started over.
    if (in.playingWhileRecording && in.playRangeEndBeat > 0.0)
        return in.playRangeEndBeat;

    return writtenEnd (latestNoteEnd, in.beatsPerBar);
}
