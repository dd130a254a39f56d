#pragma once

#include "editor/GrooveOnset.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>
#include <vector>

/** The display maths of the Oscilloscope window, as plain functions over sample rings and
    settings: window sizes, the Wave trigger and trace, colours, the XY path, the XYZ projection,
    the Groove dots and the window's own geometry. The window calls them from its tick and its
    paint; tests call them directly.

    A ring is kRingSize floats written in order; positions are taken modulo its size, negative
    ones included, and the newest sample sits just before the write index. */
namespace OscilloscopeMaths
{
constexpr int kRingSize = 16384;
constexpr int kMinWindowSamples = 64;
constexpr int kMaxWindowSamples = 8192;

/** A pitch at or below this has no period worth locking to. */
constexpr float kMinPitchHz = 20.0f;

inline int wrapPosition (int position) noexcept  { return position & (kRingSize - 1); }
inline float ringAt (const float* ring, int position) noexcept  { return ring[wrapPosition (position)]; }

/** A fractional ring position moved into 0..kRingSize. */
float wrapFractionalPosition (float position) noexcept;

//==================================================================================================
// Wave

/** The followed pitch after one tick: a sounding pitch above 20 Hz is taken at once; without one
    the pitch decays by 4 % a tick and drops out below 15 Hz. */
float followPitchStep (float followHz, float soundingHz) noexcept;

/** The Snap lengths in beats: "1/16", "1/8", "1/4", "1/2", "1 bar". */
double snapDivisionBeats (int division) noexcept;
juce::String snapDivisionLabel (int division);
constexpr int kNumSnapDivisions = 5;

/** The Snap window: the division's length at the tempo (30 BPM at least), 64..8192 samples. */
float snapWindowLength (double tempoBpm, int division, double sampleRate) noexcept;

struct PitchWindow
{
    /** Samples per period; 0 without a pitch. */
    int period = 0;
    float length = (float) kMaxWindowSamples;
};

/** Three periods of the pitch, or two when three would pass 8192 samples; 8192 without a pitch. */
PitchWindow pitchWindow (float pitchHz, double sampleRate) noexcept;

/** The start of a window of the given length that ends near the newest sample and begins on a
    rising zero crossing of the low-passed wave, so a steady tone stands still from tick to tick.
    Without a pitch, or without a crossing, the window simply ends at the newest sample. The
    search never reaches back past the oldest sample of the ring, whatever the period.
    triggerBuffer is scratch kept by the caller; it grows only when the period changes. */
float triggerWindowStart (const float* ring, int writeIndex, float windowLength, int period, float pitchHz,
                          double sampleRate, std::vector<float>& triggerBuffer);

/** Root mean square of max(1, int(length)) samples from int(start). */
float windowRms (const float* ring, float start, float length) noexcept;

/** Level of a window in dB (one decimal shown by the caller): -80 at or below 0.0001. */
float rmsDecibels (float rms) noexcept;

/** The trace warns of loud signals: from the accent towards amber up to an RMS of 0.25, from
    amber towards red up to 0.5. */
juce::Colour waveTraceColour (float rms, juce::Colour accent) noexcept;

/** At most two points per pixel column: each column's lowest and highest sample when a column
    covers more than one sample, else the linearly interpolated value. Full scale reaches 45 %
    of the height above and below the centre. The path's storage is reused. */
void buildWaveTrace (juce::Path& path, const float* ring, juce::Rectangle<float> area, float start, float length);

/** "C5" for MIDI note 60, "C#5" for 61. */
juce::String midiNoteName (int midiNote);

inline float midiNoteHz (int midiNote) noexcept
{
    return 440.0f * std::pow (2.0f, (float) (midiNote - 69) / 12.0f);
}

//==================================================================================================
// XY and XYZ

/** The newest 30 ms (at most 8192 samples) of both channels, the right one `offset` samples
    later than the left: the right channel ends on the newest sample and the left `offset`
    samples before it. */
struct PhaseWindow
{
    int length = 0;
    int offset = 0;
    /** Ring position of the left channel's first sample. */
    int leftStart = 0;

    float left (const float* ring, int k) const noexcept   { return ringAt (ring, leftStart + k); }
    float right (const float* ring, int k) const noexcept  { return ringAt (ring, leftStart + offset + k); }
};

PhaseWindow phaseWindow (double sampleRate, float offsetMs, int writeIndex) noexcept;

/** The largest magnitude of the window on either channel, at least 0.0001. */
float phasePeak (const float* left, const float* right, const PhaseWindow& window) noexcept;

/** The Lissajous figure: right channel across, left channel up, scaled by gain; points closer
    than 0.01 to the last one are skipped. The path's storage is reused. */
void buildXyPath (juce::Path& path, const float* left, const float* right, const PhaseWindow& window, float gain);

struct XyzSegment
{
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float alpha = 0;
    float depth = 0;
};

struct XyzCamera
{
    float yaw = 0.0f;
    float pitch = 0.35f;
    float distance = 2.5f;
};

struct ProjectedPoint
{
    bool visible = false;
    float x = 0, y = 0;
    float depth = 0;
};

/** Rotates by yaw about the vertical axis and by pitch about the horizontal one, then projects
    through a camera `distance` away; points closer than 0.1 in front of it are invisible. */
ProjectedPoint projectXyzPoint (float x, float y, float z, const XyzCamera& camera) noexcept;

/** The window as a 3-D curve (time going into the screen, the oldest sample at z = 0 and the
    newest at -depth), cut into segments between visible neighbours and sorted farthest first.
    The list's storage is reused. */
void buildXyzSegments (std::vector<XyzSegment>& segments, const float* left, const float* right,
                       const PhaseWindow& window, float peak, float depth, const XyzCamera& camera);

/** One anti-aliased line with butt ends blended straight into an ARGB image (premultiplied
    colour). Thousands of sub-pixel segments a frame would cost a path and an edge table each
    through the renderer; here each costs only the few pixels it touches. A pixel's coverage is
    its overlap with the line's rectangle, along and across the line. */
void blendTrailLine (juce::Image::BitmapData& pixels, juce::Point<float> a, juce::Point<float> b, float thickness,
                     juce::PixelARGB colour) noexcept;

/** Where a unit axis of the gizmo ends: the camera's rotation without perspective. */
juce::Point<float> gizmoAxisEnd (juce::Point<float> origin, float armLength, float ax, float ay, float az,
                                 const XyzCamera& camera) noexcept;

//==================================================================================================
// Groove

struct GrooveDot
{
    float sinPhase = 0.0f;
    float cosPhase = 1.0f;
    float velocity = 0.0f;
    double timeMs = 0.0;
};

constexpr int kMaxGrooveDots = 160;
/** After a jump back the display collects from this far before the new position, so a note
    right at a loop start is caught. */
constexpr double kGrooveLookBackBeats = 0.02;

using OnsetsBetween = std::function<std::vector<GrooveOnset> (double fromBeat, double toBeat)>;

/** One Groove tick: collects the onsets the play head passed since the last poll as dots stamped
    now, then drops faded dots and keeps at most the newest 160. */
void stepGrooveDots (std::vector<GrooveDot>& dots, double& lastPolledBeat, std::optional<double> playheadBeat,
                     const OnsetsBetween& onsetsBetween, double nowMs, float fadeSeconds);

struct GrooveDotLook
{
    bool visible = false;
    juce::Point<float> centre;
    float radius = 0.0f;
    /** 0..1, before the glow's and the disc's own factors. */
    float alpha = 0.0f;
};

/** The beat's start lies at the bottom of the clock, half a beat at the top; loud notes sit
    further out and larger; a dot fades with the square of its remaining life. */
GrooveDotLook grooveDotLook (const GrooveDot& dot, juce::Point<float> clockCentre, float clockRadius, float scale,
                             double nowMs, float fadeSeconds) noexcept;

//==================================================================================================
// The window

/** Where the roll places a new window: centred on the note grid 30 s below its top, at most
    420 s wide, and 26 s further right and down for each window already open. */
juce::Rectangle<int> openingBounds (juce::Rectangle<float> gridArea, int windowsOpen, float scale) noexcept;

/** The bounds after a resize drag: at least 200 s x 120 s, the corner kept where it was but
    inside the parent, never larger than the parent. */
juce::Rectangle<int> resizedBounds (juce::Rectangle<int> startBounds, juce::Point<int> dragDelta, int parentWidth,
                                    int parentHeight, float scale) noexcept;

/** The bounds after a move to a new top-left corner, kept inside the parent. */
juce::Rectangle<int> movedBounds (juce::Rectangle<int> bounds, juce::Point<int> topLeft, int parentWidth,
                                  int parentHeight) noexcept;

/** The colour picker's panel under the swatch, kept inside the window's width. */
juce::Rectangle<float> pickerBounds (juce::Rectangle<float> swatch, float windowWidth, float scale) noexcept;

struct TimingPeaks
{
    double timerMs = 0.0, paintMs = 0.0, paintGapMs = 0.0;
    float blockMs = 0.0f, uiTickMs = 0.0f, rollPaintMs = 0.0f;
};

/** The red SLOW line, when a tick or a paint took more than 8 ms or paints came more than 48 ms
    apart; empty otherwise. */
juce::String slowTimingText (const TimingPeaks& peaks);
} // namespace OscilloscopeMaths
