#pragma once

#include "model/CurvePoint.h"
#include "model/ExprLfo.h"
#include "model/NoteListView.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace juce
{
class Image;
}

/** One note of a pattern stamp, free of its place: its start counts from the stamp's earliest
    note and its pitch from the stamp's lowest note. */
struct StampNote
{
    double beatOffset = 0.0;
    int pitchOffset = 0;
    /** The note's micro-pitch, as a note keeps it. */
    double microPitch = 0.0;
    double lengthBeats = 1.0;
    int velocity = 100;
    /** Times 0..1 within the note; pitch values in semitones from the note, the others 0..1. */
    CurvePointList pitchPoints;
    CurvePointList pressure;
    CurvePointList slide;
    CurvePointList pan;
};

/** A short phrase of notes with their curves, which the Stamp tool places anywhere on the roll.
    Kept one per stamp file; a copyable value (copies share the thumbnail image). */
struct PatternStamp
{
    juce::String name;
    juce::StringArray tags;
    std::vector<StampNote> notes;
    /** The largest end (beatOffset + lengthBeats) of the notes, never below 0. */
    double totalBeats = 0.0;
    /** Highest minus lowest pitchOffset. */
    int pitchSpan = 0;
    juce::uint32 noteCount = 0;
    /** When it was built or saved, as ISO 8601 text. */
    juce::String createdDate;
    /** The cached preview; empty when none was drawn or the stamp has no notes. */
    std::shared_ptr<juce::Image> thumbnail;
    /** The thumbnail must be drawn again before it is shown. */
    bool thumbnailStale = true;
    /** The stamp file it was read from or last saved to; empty until then. */
    juce::File file;
    /** Shipped with the program: never written, renamed, re-tagged or deleted. */
    bool isFactory = false;

    /** Recomputes noteCount, totalBeats and pitchSpan from the notes; a stamp with notes needs
        its thumbnail drawn again. */
    void updateBounds();

    /** A nameless, untagged stamp of the notes, in the order given: starts from the earliest
        start, pitches from the lowest note, LFOs baked into plain curve points, dated now. No
        notes give an empty, undated stamp. */
    static PatternStamp fromSelection (NoteListView notes);

    /** Draws the thumbnail at the size (image pixels, no UI scale) or, without notes, drops it;
        either way it is no longer stale. */
    void renderThumbnail (int width, int height);
};

/** The local time now, as a stamp records its creation: ISO 8601 with dividers, milliseconds and
    the offset from UTC ("Z" at UTC). */
juce::String makeStampCreatedDate();

/** Bakes the note's expression LFOs of one curve type (ExprLfo::kPressure, kSlide or kPan) into
    the point list, then sorts it by time. Inside an LFO's span its generated points replace the
    curve. */
void bakeExprLfos (CurvePointList& points, const std::vector<ExprLfo>& lfos, int type);
