/*
 * Computes the geometry, lane colours and labels of a scrolling pitch trace and the needle of a
 * pitch wheel. The trace side picks history slots, lets followCentre move the view, and places
 * pitches and range edges through pitchToY. The wheel side picks a pitch, folds it into one
 * octave, eases the needle and reads the nearest note and cents. The caller keeps the centre and
 * needle between paints and passes them back in; the one thing kept here is a table of texts,
 * handed out by reference.
 */
#include "voice/panel/paint/PitchTraceMaths.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace PitchTraceMaths
{
namespace
{
constexpr int kNumNotes = 128;
constexpr int kMaxCents = 50;

/** Text tables made on first use, so painting a name again takes nothing from the heap. */
struct Names
{
    // Filled before lanes, which are built from these names.
    std::array<juce::String, 12> pitchClasses;
    std::array<juce::String, kNumNotes> lanes;
    std::array<juce::String, 2 * kMaxCents + 1> cents;
    juce::String rangeWord { "RANGE" };

    Names()
    {
        const char* names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

        for (int k = 0; k < 12; ++k)
            pitchClasses[(size_t) k] = names[k];

        for (int n = 0; n < kNumNotes; ++n)
            lanes[(size_t) n] = pitchClasses[(size_t) (n % 12)] + juce::String (n / 12);

        // Shifted by kMaxCents so that -50 sits at index 0 and 50 at index 100; centsText uses the
        // same shift.
        for (int c = -kMaxCents; c <= kMaxCents; ++c)
            cents[(size_t) (c + kMaxCents)] = (c > 0 ? "+" : "") + juce::String (c) + "c";
    }
};

const Names& names()
{
    // Built once, on the first call, and kept until the program ends, so the references handed out
    // stay valid.
    static const Names table;
    return table;
}

int wrap (int value, int modulus) noexcept
{
    const int r = value % modulus;
    return r < 0 ? r + modulus : r;
}
} // namespace

//==================================================================================================
int columnCount (float width) noexcept
{
    if (! std::isfinite (width) || width < 6.0f)
        return 0;

    // A width of 100.7 gives 98 columns. The inner limit comes before the cast because a huge
    // float does not fit an int.
    return std::min (kMaxColumns, (int) std::min (width, 100000.0f) - 2);
}

int historySlot (std::int64_t framesWritten, int columns, int column) noexcept
{
    // The last column shows the newest frame, framesWritten - 1. With 10 frames written and 98
    // columns, column 0 asks for frame -88, which becomes slot 936.
    const auto frame = framesWritten - columns + column;
    const auto slot = frame % kHistorySize;
    return (int) (slot < 0 ? slot + kHistorySize : slot);
}

float cleanPitch (float pitch) noexcept
{
    return pitch >= 0.0f && pitch <= kMaxPitch ? pitch : -1.0f;
}

std::uint8_t heldByte (float heldPlusOne) noexcept
{
    // The range is tested before the cast, as converting a float outside the byte's range is
    // undefined; NaN fails the test and gives 0.
    return heldPlusOne >= 1.0f && heldPlusOne <= 255.0f ? (std::uint8_t) heldPlusOne : 0;
}

float viewCentre (float centre) noexcept
{
    return centre >= 0.0f && centre <= kMaxPitch ? centre : -1.0f;
}

float followCentre (float centre, const float* raw, int columns, float span) noexcept
{
    float newest = -1.0f;

    for (int i = columns - 1; i >= 0; --i)
        if (cleanPitch (raw[i]) >= 0.0f)
        {
            newest = raw[i];
            break;
        }

    if (newest < 0.0f)
        return viewCentre (centre) < 0.0f ? -1.0f : centre;

    float c = viewCentre (centre) < 0.0f ? newest : centre;
    const float deadZone = kDeadZoneShare * span;
    const float away = newest - c;

    // The target is the centre that would put the voice on the edge of the dead zone, not on the
    // centre. With centre 60, span 20 and a voice at 70, the zone is 3.4 and the centre moves 0.08
    // * 6.6 to 60.528. A centre just placed has away 0 and stays.
    if (std::abs (away) > deadZone)
        c += kFollowShare * (newest - deadZone * (away > 0.0f ? 1.0f : -1.0f) - c);

    return c;
}

float pitchToY (float pitch, float y, float h, float low, float span) noexcept
{
    // Screen y grows downwards, so low sits at y + h and low + span at y. The span must not be 0.
    return y + h - (pitch - low) / span * h;
}

LaneRange lanesInView (float low, float span) noexcept
{
    LaneRange lanes;

    if (! std::isfinite (low) || ! std::isfinite (span))
        return lanes;

    // Limited as floats first: a view far outside the notes must not overflow an int.
    lanes.first = (int) std::clamp (std::floor (low), 0.0f, (float) kNumNotes);
    // The limits differ from those of first so that a view beyond the notes comes out empty:
    // wholly above gives 128 and 127, wholly below gives 0 and -1.
    lanes.last = (int) std::clamp (std::ceil (low + span), -1.0f, (float) (kNumNotes - 1));
    return lanes;
}

int degreeOf (int note, int root) noexcept
{
    return wrap (note - root, 12);
}

bool inScale (int pitchClass, int root, unsigned mask) noexcept
{
    // Bit 0 stands for the root itself; pitch class 1 with root 2 reads bit 11.
    return ((mask >> degreeOf (pitchClass, root)) & 1u) != 0;
}

bool isBlackKey (int pitchClass) noexcept
{
    switch (wrap (pitchClass, 12))
    {
        case 1: case 3: case 6: case 8: case 10: return true;
        default: return false;
    }
}

juce::uint32 laneTint (bool inScaleNote, bool root) noexcept
{
    // Tested before the root, so a root the scale leaves out is tinted as outside.
    if (! inScaleNote)
        return kOutsideLane;

    return root ? kRootLane : kScaleLane;
}

juce::uint32 laneLabelColour (bool inScaleNote, bool root) noexcept
{
    if (! inScaleNote)
        return kOutsideLabel;

    return root ? kRootLabel : kScaleLabel;
}

bool showsLabel (float laneHeight, int pitchClass) noexcept
{
    return laneHeight >= 7.0f && (pitchClass == 0 || laneHeight >= 11.0f);
}

float labelFontSize (float laneHeight) noexcept
{
    return std::min (laneHeight - 1.0f, 10.0f);
}

const juce::String& pitchClassName (int pitchClass)
{
    return names().pitchClasses[(size_t) wrap (pitchClass, 12)];
}

const juce::String& laneLabel (int note)
{
    return names().lanes[(size_t) std::clamp (note, 0, kNumNotes - 1)];
}

RangeEdges rangeEdges (float rangeLow, float rangeHigh, int shift, float y, float h, float low, float span) noexcept
{
    // The half semitones take in the full lanes of the outer notes: 48 to 72 without a shift spans
    // 47.5 to 72.5.
    return { pitchToY (rangeHigh + (float) shift + 0.5f, y, h, low, span),
             pitchToY (rangeLow + (float) shift - 0.5f, y, h, low, span) };
}

const juce::String& rangeWarningWord()
{
    return names().rangeWord;
}

//==================================================================================================
float wheelPitch (float smoothed, float current) noexcept
{
    // Unlike cleanPitch, 0 is no pitch here, and a smoothed value beyond kMaxPitch falls back to
    // current.
    if (smoothed > 0.0f && smoothed <= kMaxPitch)
        return smoothed;

    return current > 0.0f && current <= kMaxPitch ? current : -1.0f;
}

float pitchClassOf (float pitch) noexcept
{
    const float t = std::fmod (pitch, 12.0f);
    const float wrapped = t < 0.0f ? t + 12.0f : t;
    // A tiny negative remainder plus 12 can round to exactly 12, which has to read as 0.
    return wrapped >= 12.0f ? 0.0f : wrapped;
}

float easeNeedle (float previous, float t) noexcept
{
    if (! (previous >= 0.0f) || ! std::isfinite (previous))
        return t;

    float d = t - previous;

    // Takes the shorter way round: from 11.9 to 0.5 the difference -11.4 becomes 0.6, and the
    // needle moves 0.21 past 12 to 0.11.
    if (d > 6.0f)
        d -= 12.0f;
    else if (d < -6.0f)
        d += 12.0f;

    return pitchClassOf (previous + kWheelEase * d + 12.0f);
}

int nearestPitchClass (float t) noexcept
{
    // 11.6 rounds to 12 and wraps to class 0; centsFromNearest rounds the same way and gives -40.
    return wrap ((int) std::round (t), 12);
}

int centsFromNearest (float t) noexcept
{
    return (int) std::lround ((t - std::round (t)) * 100.0f);
}

bool inTune (int cents) noexcept
{
    return std::abs (cents) <= kInTuneCents;
}

const juce::String& centsText (int cents)
{
    return names().cents[(size_t) (std::clamp (cents, -kMaxCents, kMaxCents) + kMaxCents)];
}
} // namespace PitchTraceMaths
