#pragma once

#include "model/Note.h"

#include <atomic>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

/** A spectrogram on a pitch axis as the scan reads it: magnitudes column after column (bin b of
    column c at c x binCount + b, each column normalised 0..1). The pointer refers to a vector
    owned by the caller. */
struct MagnitudeGrid
{
    const float* magnitudes = nullptr;
    int columnCount = 0;
    int binCount = 348;
    double binsPerSemitone = 4.0;
    /** MIDI pitch of bin 0. */
    double lowestMidi = 21.0;

    /** The cell at a column and a whole bin; 0 outside the grid. */
    float at (int column, int bin) const noexcept
    {
        if (magnitudes == nullptr || column < 0 || column >= columnCount || bin < 0 || bin >= binCount)
            return 0.0f;

        return magnitudes[(size_t) column * (size_t) binCount + (size_t) bin];
    }

    /** The magnitude at a column and a fractional bin, linear between bins; cells outside the grid
        count as 0. */
    float sampleLinear (int column, double bin) const noexcept;

    double binToPitch (double bin) const noexcept  { return lowestMidi + bin / binsPerSemitone; }
    double pitchToBin (double pitch) const noexcept { return (pitch - lowestMidi) * binsPerSemitone; }
};

/** The spectrogram of an imported recording with the beats it spans and the tempo it was laid
    out at; optionally one level per column (its peak before normalisation). */
struct AudioScanInput : MagnitudeGrid
{
    double startBeat = 0.0;
    double endBeat = 0.0;
    double tempoBpm = 120.0;
    /** One level per column, or null when the scan has none. */
    const float* columnPeaks = nullptr;

    double beatsPerColumn() const noexcept
    {
        return columnCount > 0 ? (endBeat - startBeat) / columnCount : 0.0;
    }
};

/** The scan's tuning, one copy per roll handed to every scan; in this member order the roll's
    block of 24 values. */
struct AudioScanSettings
{
    /** One pitch per column and no new track while another is active; off: up to maxVoices. */
    bool monophonic = true;
    int maxVoices = 4;
    /** Smallest bin magnitude that can be a peak; half of it is the energy a sub-octave and its
        third harmonic need, and the floor of the octave correction. */
    float peakFloor = 0.04f;
    /** Smallest weighted salience of a candidate; 1.5 x starts a track, 0.3 x is the guided floor. */
    float salienceFloor = 0.06f;
    /** Columns flatter than this are noise; half of it marks tonal columns. */
    double maxFlatness = 0.45;
    int harmonics = 8;
    /** Harmonic h weighs 1 / h^harmonicPower. */
    double harmonicPower = 0.8;
    /** Sub-octave salience ratio above which a peak may be an overtone. */
    double octaveRatio = 0.35;
    double harmonicToleranceCents = 60.0;
    /** How far a track may move per column of gap; the guided scan's continuity width. */
    double maxJumpCents = 85.0;
    int confirmColumns = 3;
    double maxGapMs = 45.0;
    double minNoteMs = 60.0;
    double splitCents = 80.0;
    double maxTransitionMs = 90.0;
    double stableMs = 70.0;
    bool splitOnSemitone = false;
    double medianMs = 35.0;
    double curveToleranceCents = 5.0;
    double curveFitCents = 8.0;
    bool smoothCurves = true;
    /** Note number from: 0 the median pitch, 1 the first column's, 2 the pitch one median window in. */
    int notePitchMode = 0;
    int minVelocity = 60;
    int maxVelocity = 115;
};

/** One point of a segment's pitch curve: time 0..1 across the segment, value in semitones from
    the segment's note number, with optional Bezier handles (offsets from the point). */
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
    /** The mean strength of its columns. */
    double confidence = 0.0;
    std::vector<AudioScanPoint> points;
};

/** One point of a guide path drawn over the spectrogram: (column, fractional MIDI pitch). */
using ScanCell = std::pair<double, double>;

struct SpectralPeak
{
    double bin = 0.0;
    float magnitude = 0.0f;
};

struct PitchCandidate
{
    double pitch = 0.0;
    float strength = 0.0f;
};

/** One pitch line being followed, one pitch per column from its start. */
struct ScanTrack
{
    int startColumn = 0;
    std::vector<double> pitches;
    /** 0 for the columns a gap was filled in. */
    std::vector<float> strengths;
    int gap = 0;
    int hits = 0;
    bool confirmed = false;
};

/** A stretch of a track that becomes one note. */
struct ScanTrackPiece
{
    int startColumn = 0;
    std::vector<double> pitches;
    std::vector<float> strengths;
};

/** The scan's building blocks over one input and one settings block: the column timing, the
    harmonic tables, the per-column flatness and weights, peaks, salience, pickers, the splitting
    of tracks and their turning into segments. Reads the input and settings it was built with;
    both must outlive it. */
class ScanAnalyser
{
public:
    /** Weights are made only with withColumnWeights and when the input has column peaks. */
    ScanAnalyser (const AudioScanInput& input, const AudioScanSettings& settings, bool withColumnWeights);

    const AudioScanInput& input;
    const AudioScanSettings& settings;

    /** Seconds per column; 0 when the input's tempo or span is not positive. */
    double columnSeconds = 0.0;
    int maxGapColumns = 1, minNoteColumns = 1, medianColumns = 1;

    /** Bin offset and weight of harmonic h at index h - 1. */
    std::vector<double> harmonicOffsets, harmonicWeights;
    /** Empty when every column weighs 1. */
    std::vector<float> columnWeights;

    /** Whole columns spanning ms; at least 1, and 1 when the columns have no duration. */
    int columnsFor (double ms) const noexcept;

    /** Geometric over arithmetic mean of the column (low = tonal); 1 for an empty column. */
    double spectralFlatness (int column) const noexcept;
    std::vector<SpectralPeak> findPeaks (int column) const;
    double harmonicSalience (int column, double bin) const noexcept;
    float weightOf (int column) const noexcept;
    bool isPossibleOvertone (int column, double bin, double strength) const noexcept;

    std::optional<PitchCandidate> pickMonoPitch (int column, const std::vector<SpectralPeak>& peaks) const;
    std::vector<PitchCandidate> pickPolyPitches (int column, const std::vector<SpectralPeak>& peaks) const;

    /** Cuts a track at its stable pitch changes into pieces of at least minNoteColumns (the whole
        track when none qualifies). */
    std::vector<ScanTrackPiece> splitTrack (const ScanTrack& track) const;
    /** Smoothed pitches, note number, timing, confidence and a reduced (and fitted) pitch curve. */
    AudioScanSegment segmentFromTrackPiece (const ScanTrackPiece& piece) const;

private:
    void makeColumnWeights();
};

/** Gives the points Bezier handles from their neighbours' slope, and straightens every segment
    whose curve strays from the unreduced points by more than the tolerance (semitones). */
void fitScanCurveHandles (std::vector<AudioScanPoint>& points, const std::vector<AudioScanPoint>& unreduced,
                          double tolerance);

/** The free scan: every column's peaks scored by harmonic salience, linked into tracks, octave
    corrected, split at stable pitch changes into segments sorted by start, velocities spread by
    confidence. Checks the cancel flag (may be null) at every column and every finished track and
    returns nothing once it is raised; reports progress 0..1 when given a callback. */
std::vector<AudioScanSegment> spectralScanToSegments (const AudioScanInput& input, const AudioScanSettings& settings,
                                                      const std::atomic<bool>* cancel,
                                                      const std::function<void (float)>& progress);

/** The scan guided by a path drawn over the spectrogram, on the calling thread: one track from
    the path's first to last column, each column taking the best peak near the path and near the
    previous pitch, or continuing the path's slope where none is; then split into segments in
    track order. Empty for an empty grid, a path of fewer than two cells, or no column under it. */
std::vector<AudioScanSegment> spectralScanToSegmentsNow (const AudioScanInput& input, const AudioScanSettings& settings,
                                                         std::vector<ScanCell> path, double halfWidthSemitones);

/** One note per segment, in order: its pitch, start, length and velocity, the segment's points as
    its pitch curve, default expression curves; weak segments (confidence under 0.1) are tinted. */
std::vector<Note> audioScanSegmentsToNotes (const std::vector<AudioScanSegment>& segments, bool ghosted);
