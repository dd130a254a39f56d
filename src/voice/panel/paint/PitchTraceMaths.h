#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/** The numbers behind the voice panel's pitch trace and pitch wheel, free of the GUI so tests
    read them as numbers: which history slot each column shows, how the view follows the voice,
    where a pitch sits, how each note lane is tinted by the scale and the singer's range, and the
    wheel's needle, nearest note and cents.

    Pitches are fractional MIDI notes. A pitch below 0, not finite or beyond kMaxPitch is no pitch
    (a gap in the trace), so a damaged value never reaches the geometry. */
namespace PitchTraceMaths
{
constexpr int kMaxColumns = 512;
/** The engine's per-frame histories are rings of this many frames. */
constexpr int kHistorySize = 1024;
/** Past this no voice is meant: a larger value is a fault, not a pitch. */
constexpr float kMaxPitch = 256.0f;
/** The view stays still while the voice moves within this part of the span from its centre. */
constexpr float kDeadZoneShare = 0.17f;
/** Outside the dead zone the centre moves this part of the way to its edge on each paint. */
constexpr float kFollowShare = 0.08f;
/** The wheel's needle moves this part of the way to the pitch on each paint. */
constexpr float kWheelEase = 0.35f;
/** Within this many cents of a note the wheel shows it in tune. */
constexpr int kInTuneCents = 12;

//==================================================================================================
// Colours (ARGB)

constexpr juce::uint32 kBlackKeyShade = 0x30000000, kRootLane = 0x1C22C55E, kScaleLane = 0x0EFFFFFF,
                       kOutsideLane = 0x78000000, kOctaveLine = 0x55475569, kLaneLine = 0x28334155,
                       kRootLabel = 0xFF22C55E, kScaleLabel = 0xFFB6C2D1, kOutsideLabel = 0xFF3A4655,
                       kRangeShade = 0x50250A10, kRangeLine = 0x70EF4444, kRangeWarning = 0xFFEF4444,
                       kPlainDot = 0x9994A3B8, kDimDot = 0x4094A3B8;
constexpr juce::uint32 kWheelInScale = 0xFF1C2430, kWheelOutside = 0xFF12151C, kWheelLabelInScale = 0xFFA0AEC0,
                       kWheelLabelOutside = 0xFF555568, kNeedleInTune = 0xFF22C55E, kNeedleOff = 0xFFEAB308;

//==================================================================================================
// Trace columns and the follow

/** Columns of a trace w pixels wide: min(512, (int) w - 2); 0 when w is not finite or too small. */
int columnCount (float width) noexcept;

/** The history slot of column i of n, when framesWritten frames have been written: frame
    framesWritten - n + i, modulo the ring (never negative). */
int historySlot (std::int64_t framesWritten, int columns, int column) noexcept;

/** The pitch as the trace keeps it: itself, or -1 when it is no pitch. */
float cleanPitch (float pitch) noexcept;

/** The held-note byte of a history entry that holds the note + 1: 0 for none or a bad value. */
std::uint8_t heldByte (float heldPlusOne) noexcept;

/** The follow state after one paint. The newest voiced raw column (only that one) counts: an
    unplaced centre (below 0, beyond kMaxPitch or not finite) jumps to it; then, when it lies further than
    0.17 · span from the centre, the centre moves 8 % of the way to the nearest edge of the dead
    zone around it. Without a voiced column a placed centre keeps its value and an unplaced one
    becomes -1. */
float followCentre (float centre, const float* raw, int columns, float span) noexcept;

/** The centre a paint uses: the state, or -1 while it is unplaced (below 0, beyond kMaxPitch or
    not finite). */
float viewCentre (float centre) noexcept;

/** y + h - (pitch - low) / span · h: where a pitch sits in a view from low over span semitones. */
float pitchToY (float pitch, float y, float h, float low, float span) noexcept;

//==================================================================================================
// Lanes

/** The lanes of a view from low over span: floor(low) .. ceil(low + span), within 0..127; an
    empty range (first > last) when none. */
struct LaneRange
{
    int first = 0, last = -1;
};
LaneRange lanesInView (float low, float span) noexcept;

/** The note's place in the key: (note - root) mod 12, never negative. */
int degreeOf (int note, int root) noexcept;
/** Bit (degree of pitchClass) of the twelve-bit mask is set. */
bool inScale (int pitchClass, int root, unsigned mask) noexcept;
bool isBlackKey (int pitchClass) noexcept;

/** The lane's tint: green for the key's root, a faint light for other scale notes, dark outside. */
juce::uint32 laneTint (bool inScaleNote, bool root) noexcept;
juce::uint32 laneLabelColour (bool inScaleNote, bool root) noexcept;

/** A lane lh pixels high is labelled when lh ≥ 7 and it is a C, or when lh ≥ 11. */
bool showsLabel (float laneHeight, int pitchClass) noexcept;
/** min(lh - 1, 10). */
float labelFontSize (float laneHeight) noexcept;

/** "C", "C#" .. "B" for pitch class 0..11 (taken modulo 12). */
const juce::String& pitchClassName (int pitchClass);
/** The lane label: the name and the octave note div 12, so note 60 reads "C5". */
const juce::String& laneLabel (int note);

//==================================================================================================
// The singer's range

/** The y of the range's edges: high at rangeHigh + shift + 0.5, low at rangeLow + shift - 0.5. */
struct RangeEdges
{
    float high = 0.0f, low = 0.0f;
};
RangeEdges rangeEdges (float rangeLow, float rangeHigh, int shift, float y, float h, float low, float span) noexcept;

/** "RANGE", the word of the warning that the voice stays outside the range; the painter draws
    the arrow after it (▾ below, ▴ above). */
const juce::String& rangeWarningWord();

//==================================================================================================
// Held-note bars

/** Calls bar (first column, columns, note) for each run of equal held notes ≥ 0 in the columns'
    held bytes (note + 1; 0 for none). */
template <typename Bar>
void forEachHeldRun (const std::uint8_t* held, int columns, Bar&& bar)
{
    int runStart = 0, runNote = -1;

    for (int j = 0; j <= columns; ++j)
    {
        const int note = j < columns ? (int) held[j] - 1 : -1;

        if (note == runNote)
            continue;

        if (runNote >= 0)
            bar (runStart, j - runStart, runNote);

        runStart = j;
        runNote = note;
    }
}

//==================================================================================================
// The wheel

/** The pitch the wheel shows: smoothed when above 0, else current; -1 when neither is a pitch. */
float wheelPitch (float smoothed, float current) noexcept;

/** The fractional pitch class 0 ≤ t < 12 of a pitch. */
float pitchClassOf (float pitch) noexcept;

/** The needle's next position: t itself when there was none (below 0, or not finite), else 35 %
    of the way from the previous one along the shorter way round, within 0..12. */
float easeNeedle (float previous, float t) noexcept;

/** The nearest pitch class (halves away from zero, modulo 12) and the cents from it. */
int nearestPitchClass (float t) noexcept;
int centsFromNearest (float t) noexcept;
bool inTune (int cents) noexcept;

/** "+12c", "0c", "-40c". */
const juce::String& centsText (int cents);
} // namespace PitchTraceMaths
