#pragma once

#include "model/Note.h"

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

/** The spectrogram of imported audio as the scan reads it: magnitudes column after column (bin b
    of column c at c x binCount + b, each column normalised 0..1), and optionally one level per
    column. The pointers refer to vectors owned by the caller. */
struct AudioScanInput
{
    const float* magnitudes = nullptr;
    int columnCount = 0;
    int binCount = 348;
    double binsPerSemitone = 4.0;
    double lowestMidi = 21.0;
    double startBeat = 0.0;
    double endBeat = 0.0;
    double tempoBpm = 120.0;
    const float* columnPeaks = nullptr;

    /** The magnitude at a column and a fractional bin, linear between bins; 0 outside the grid. */
    float sampleLinear (int column, double bin) const noexcept;

    /** The MIDI pitch of a fractional bin, and back. */
    double binToPitch (double bin) const noexcept  { return lowestMidi + bin / binsPerSemitone; }
    double pitchToBin (double pitch) const noexcept { return (pitch - lowestMidi) * binsPerSemitone; }

    double beatsPerColumn() const noexcept
    {
        return columnCount > 0 ? (endBeat - startBeat) / columnCount : 0.0;
    }
};

/** The scan's tuning; one copy is passed to every scan. */
struct AudioScanSettings
{
    /** The smallest magnitude that counts as a pitch. */
    float peakFloor = 0.04f;
    /** The smallest strength of a pitch; the guided scan accepts 0.3 of it. */
    float salienceFloor = 0.06f;
    /** The shortest run of one semitone that becomes a segment, in beats. */
    double minSegmentBeats = 0.1;
    int minVelocity = 60;
    int maxVelocity = 115;
};

/** One point of a segment's pitch curve: time 0..1 across the segment, value in semitones from
    the segment's note number, with optional Bezier handles. */
struct AudioScanPoint
{
    double time = 0.0;
    double value = 0.0;
    bool hasHandles = false;
    double handleOutX = 0.0, handleOutY = 0.0, handleInX = 0.0, handleInY = 0.0;
};

/** A note found in the spectrogram. */
struct AudioScanSegment
{
    int noteNumber = 60;
    double startBeat = 0.0;
    double lengthBeats = 0.0;
    int velocity = 100;
    /** The mean strength of its columns, 0..1. */
    double confidence = 0.0;
    std::vector<AudioScanPoint> points;
};

/** One point of a guide path drawn over the spectrogram: (column, fractional MIDI pitch). */
using ScanCell = std::pair<double, double>;

/** Follows the strongest pitch through every column: a column's strongest bin at or above the
    peak floor gives its pitch; runs of columns on one semitone lasting at least minSegmentBeats
    become segments, sorted by start. Checks the cancel flag (may be null) at every column and
    returns nothing once it is raised; reports progress 0..1 when given a callback. */
std::vector<AudioScanSegment> spectralScanToSegments (const AudioScanInput& input, const AudioScanSettings& settings,
                                                      const std::atomic<bool>* cancel,
                                                      const std::function<void (float)>& progress);

/** The scan guided by a path drawn over the spectrogram, computed at once on the calling thread:
    between the path's first and last column, each column takes its strongest bin within
    halfWidthSemitones of the path's pitch there; columns without one end a segment. Each run of
    found columns becomes one segment. Empty for an empty grid or a path of fewer than two cells. */
std::vector<AudioScanSegment> spectralScanToSegmentsNow (const AudioScanInput& input, const AudioScanSettings& settings,
                                                         std::vector<ScanCell> path, double halfWidthSemitones);

/** One note per segment, in order: its pitch, start, length and velocity, the segment's points as
    its pitch curve, default expression curves; weak segments (confidence under 0.1) are tinted. */
std::vector<Note> audioScanSegmentsToNotes (const std::vector<AudioScanSegment>& segments, bool ghosted);
