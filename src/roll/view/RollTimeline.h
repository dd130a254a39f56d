#pragma once

#include "model/Note.h"
#include "model/NoteListView.h"
#include "processor/SongEnd.h"

#include <vector>

/** How long the sketch, the song and the scrollable timeline are, in beats. Plain functions of
    the notes and of the few roll and processor values that decide it. */
namespace RollTimeline
{
/** The value of the song end while the end marker is switched off: the song has no end. */
constexpr double kUnboundedSongEnd = SongEnd::kUnboundedSongEnd;
constexpr int kMinimumTimelineBeats = 64;

/** The latest note end (start + length), counting from 0: 0 without notes. */
double latestNoteEnd (NoteListView notes) noexcept;

/** What decides where the written sketch and the song end. */
using EndInputs = SongEnd::Inputs;

/** SongEnd::sketchEndBeat of the notes. */
double sketchEndBeat (NoteListView notes, const EndInputs& in) noexcept;

/** SongEnd::songEndBeat of the notes. */
double songEndBeat (NoteListView notes, const EndInputs& in) noexcept;

/** The same from what they need of the notes: whether there are any, and the latest end. */
double sketchEndBeat (bool hasNotes, double latestEnd, const EndInputs& in) noexcept;
double songEndBeat (bool hasNotes, double latestEnd, const EndInputs& in) noexcept;

/** What decides the scrollable timeline's length. */
struct LengthInputs
{
    double beatsPerBar = 4.0;
    /** The furthest content: notes and imported audio. */
    double contentEndBeat = 0.0;
    /** A play position to keep in reach (the play head or the host's), -1 for none. */
    double playPositionBeat = -1.0;
    float zoomX = 2.0f;
    float scrollX = 0.0f;
};

/** The content end plus eight bars, or the right edge of the view plus 4 beats, in whole bars;
    never below 64 beats. */
int timelineLengthBeats (const LengthInputs& in) noexcept;
} // namespace RollTimeline
