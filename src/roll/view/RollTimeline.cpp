/*
 * Reduces the notes to their latest end, passes that to the SongEnd rules, and sizes the
 * scrollable timeline from content, play position and view. The overloads taking a flag and an end
 * let callers skip the scan over the notes.
 */
#include "roll/view/RollTimeline.h"

#include <algorithm>
#include <cmath>

double RollTimeline::latestNoteEnd (NoteListView notes) noexcept
{
    double end = 0.0;

    for (const auto& note : notes)
        end = std::max (end, note.startBeat + note.lengthBeats);

    return end;
}

namespace
{
std::optional<double> latestEndOf (bool hasNotes, double latestEnd) noexcept
{
    // An empty list also yields an end of 0.0, so the flag is what tells "no notes" apart.
    if (! hasNotes)
        return std::nullopt;

    return latestEnd;
}
} // namespace

double RollTimeline::sketchEndBeat (NoteListView notes, const EndInputs& in) noexcept
{
    return sketchEndBeat (! notes.empty(), latestNoteEnd (notes), in);
}

double RollTimeline::songEndBeat (NoteListView notes, const EndInputs& in) noexcept
{
    return songEndBeat (! notes.empty(), latestNoteEnd (notes), in);
}

double RollTimeline::sketchEndBeat (bool hasNotes, double latestEnd, const EndInputs& in) noexcept
{
    return SongEnd::sketchEndBeat (latestEndOf (hasNotes, latestEnd), in);
}

double RollTimeline::songEndBeat (bool hasNotes, double latestEnd, const EndInputs& in) noexcept
{
    return SongEnd::songEndBeat (latestEndOf (hasNotes, latestEnd), in);
}

int RollTimeline::timelineLengthBeats (const LengthInputs& in) noexcept
{
    const double bar = in.beatsPerBar;
    const double b = std::max (in.contentEndBeat, in.playPositionBeat);

    const auto eightBars = std::trunc (std::ceil (bar * 8.0));
    // Rounds up to whole bars, then to a whole beat for fractional bar lengths. With 4-beat bars
    // and content to 10.5: 32 + 11 = 43, so 11 bars or 44 beats.
    const auto contentEnd = static_cast<int> (std::trunc (std::ceil (std::ceil ((eightBars + std::trunc (std::ceil (b))) / bar) * bar)));

    const float viewRight = static_cast<float> (std::max (contentEnd, kMinimumTimelineBeats)) / in.zoomX + in.scrollX;
    const auto viewEnd = static_cast<int> (std::trunc (std::ceil (std::ceil ((std::trunc (std::ceil (viewRight)) + 4.0) / bar) * bar)));

    return std::max ({ kMinimumTimelineBeats, contentEnd, viewEnd });
}
