#pragma once

#include "live/TriggerCue.h"
#include "model/Note.h"
#include "model/NoteListView.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

/** The navigator's decisions as plain functions: the pitch range it shows, how a miniature note
    is sampled, where the view window lies on the miniature, when the strip's cached picture is
    redrawn, and where the floating panel may stand. The roll's navigator painters use them. */
namespace RollNavigator
{
struct PitchRange
{
    int low = 0;
    int high = 127;

    int rows() const noexcept { return high - low + 1; }
    bool operator== (const PitchRange& other) const noexcept { return low == other.low && high == other.high; }
};

/** The rows the notes reach (their pitch points and generated LFO points, their own row always
    counting) with 3 rows of margin; 0..127 when every note is ghosted. Without notes: the rows in
    view with about two rows of margin. */
PitchRange pitchRange (NoteListView notes, float scrollY, float zoomY) noexcept;

/** The floating panel shows two more rows on either side. */
PitchRange widenedForPanel (PitchRange range) noexcept;

/** Notes with this many pitch points or more are sampled by straight lines: they are recorded
    takes, dense enough that a Bezier evaluation per sample is wasted. */
constexpr size_t kStraightSamplingPoints = 32;

/** A dense curve's value at t, by straight lines between neighbouring points; the cursor walks
    forward with t over calls for one note (start it at 0). */
double straightLineValue (const CurvePointList& points, double t, size_t& cursor) noexcept;

/** What the view window is drawn from. */
struct WindowInputs
{
    juce::Rectangle<float> area;
    double fromBeat = 0.0, toBeat = 0.0;
    PitchRange range;
    float scrollX = 0.0f, scrollY = 55.0f, zoomX = 2.0f, zoomY = 5.12f;
    int visibleBeats = 64;
    /** The floating panel frames the rows in view too; the strip frames only the beats. */
    bool floating = false;
};

/** The frame of the roll's view on the miniature, clipped to it: none when nothing can be drawn
    (a timeline under 0.01 beat or no rows), an empty rectangle (0, 0, 0, 0) when the view lies
    outside the miniature or would be thinner than a pixel. */
std::optional<juce::Rectangle<float>> viewWindow (const WindowInputs& in) noexcept;

/** What the strip's picture was drawn from. */
struct PictureKey
{
    int width = 0, height = 0;
    PitchRange range;
    double beats = -1.0;
    juce::uint32 accent = 0;
    std::int64_t noteVersion = -1;
};

/** While only the notes change, the picture is redrawn at most this often. */
constexpr juce::uint32 kPictureThrottleMs = 250;

/** Whether the strip's picture must be drawn again: it is missing, its size, range, timeline length
    or accent changed, or the notes changed and the last drawing is kPictureThrottleMs old (the
    millisecond counter's difference is taken unsigned, so its wrap does no harm). */
bool pictureNeedsRedraw (bool hasPicture, const PictureKey& drawn, juce::uint32 drawnAtMs, const PictureKey& now,
                         juce::uint32 nowMs) noexcept;

/** The floating panel moved back inside the roll, keeping 52 px (times the UI scale) free on the
    right for the roll's own buttons. */
juce::Rectangle<float> keepPanelInside (juce::Rectangle<float> panel, float rollWidth, float rollHeight,
                                        float uiScale) noexcept;

/** Where an enabled cue starts on the miniature of the whole timeline. */
struct CueMark
{
    const TriggerCue* cue = nullptr;
    float x = 0.0f;
};

/** The enabled cues of the list whose start lies on the timeline (0 .. timelineBeats) and inside the
    area, in list order; none for a null list or an empty timeline. */
std::vector<CueMark> cueMarks (const std::vector<TriggerCue>* cues, juce::Rectangle<float> area, int timelineBeats);

/** The strip's target mark turns a quarter turn per beat while the roll plays (radians). */
float markAngle (bool playing, double playheadBeat) noexcept;
} // namespace RollNavigator
