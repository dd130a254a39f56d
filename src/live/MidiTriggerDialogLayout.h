#pragma once

#include "live/TriggerCue.h"
#include "live/TriggerModRoute.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Where everything of the MIDI Triggers dialog lies, as a plain function of its size, its cues and
    routes and the UI scale: the painter draws these rectangles and stores them as the hot zones
    that clicks and tooltips test. No component is involved, so tests read the geometry directly. */
namespace MidiTriggerDialogLayout
{
using Rect = juce::Rectangle<float>;

// Nominal measures at UI scale 1.
constexpr float kWidth = 492.0f;
constexpr float kInitialHeight = 374.0f;
constexpr float kMaxHeight = 440.0f;
constexpr float kRowPitch = 62.0f;
constexpr float kRowHeight = 60.0f;
constexpr float kListTop = 74.0f;
constexpr float kEdge = 14.0f;
constexpr float kDragStrip = 38.0f;
constexpr float kRouteRow = 34.0f;
constexpr float kMaxRouteRows = 130.0f;
constexpr float kClosedMatrix = 36.0f;
constexpr float kAddTriggerWidth = 112.0f;
/** A press this close outside the mute dot, the OCT box or the delete button still hits it. */
constexpr float kSmallTargetSlop = 4.0f;
/** ...and this close outside a row still selects it. */
constexpr float kRowSlop = 3.0f;

/** The matrix panel's height M at scale 1: the route rows (at most 130) and their header and
    "+ Add Route" while the matrix is open, else the header alone. */
float matrixHeight (int routes, bool matrixOpen) noexcept;

/** The dialog's height in pixels: one row per cue (at least one), the header, the matrix, capped. */
int dialogHeight (int cues, int routes, bool matrixOpen, float scale) noexcept;

/** 492 px times the scale, truncated. */
int dialogWidth (float scale) noexcept;

struct Row
{
    Rect row, muteDot, name, learnZone, deleteButton;
    Rect noteBox, octBox; // octBox is empty while the cue fires from any key
    Rect start, end, loopBack, sync;
    float captionY = 0.0f, captionHeight = 0.0f;
};

struct Layout
{
    float scale = 1.0f;
    Rect bounds, title, closeButton, popOutButton, loopLabel, loopToggle, monoPoly, triggersCaption;
    Rect cueList, addTrigger; // addTrigger is empty with a full list
    Rect matrixPanel, matrixHeader, footer;
    float matrix = kClosedMatrix;
    /** The scroll the rows are drawn with: the asked one clamped to 0..maxScroll. */
    float cueScroll = 0.0f;
    float maxScroll = 0.0f;
    std::vector<Row> rows;

    juce::Rectangle<float> mono() const noexcept { return monoPoly.withWidth (monoPoly.getWidth() / 2.0f); }
    juce::Rectangle<float> poly() const noexcept { return monoPoly.withTrimmedLeft (monoPoly.getWidth() / 2.0f); }
    /** The fade at the list's bottom shows while more rows lie below. */
    bool showsScrollHint() const noexcept { return maxScroll > 0.0f && cueScroll < maxScroll - 1.0f; }
};

/** One mod route row's hit rectangles. A row scrolled out of view has them all empty, so it cannot
    be clicked; so has the anchor slider of a route in override mode, or of a row without room. */
struct RouteRow
{
    Rect row, source, arrow, target, curve, overrideSwitch, anchor, remove;

    Rect overrideHalf() const noexcept { return overrideSwitch.withWidth (overrideSwitch.getWidth() / 2.0f); }
    Rect addHalf() const noexcept { return overrideSwitch.withTrimmedLeft (overrideSwitch.getWidth() / 2.0f); }
};

/** "+ Add Route" and the route list below the matrix header. */
struct RouteLayout
{
    Rect addRoute, list, thumb; // thumb is empty while every row fits
    float content = 0.0f;
    /** The scroll the rows are drawn with: the asked one clamped to what the content allows. */
    float scroll = 0.0f;
    std::vector<RouteRow> rows;
};

constexpr float kAddRouteWidth = 80.0f;
constexpr float kSourceCellWidth = 168.0f;
constexpr float kTargetCellWidth = 90.0f;
constexpr float kCurveCellWidth = 38.0f;
constexpr float kSwitchHalfWidth = 42.0f;
constexpr float kAnchorLeft = 432.0f;
constexpr float kAnchorWidth = 52.0f;
/** Below this much room the anchor slider is left out. */
constexpr float kAnchorMinRoom = 24.0f;
constexpr float kRouteWheelPixels = 60.0f;

/** The route rows of an open matrix of the given nominal height M in a dialog of w x h pixels. */
RouteLayout routeLayout (float width, float height, float matrix, const std::vector<TriggerModRoute>& routes,
                         float scale, float routeScroll);

/** The route scroll after a wheel move of deltaY: unchanged while the rows fit in 130 x s. */
float scrolledRoutes (float routeScroll, float wheelDeltaY, int routes, float scale) noexcept;

Layout layout (float width, float height, const std::vector<TriggerCue>& cues, int routes, bool matrixOpen,
               float scale, float cueScroll);

/** A beat as bar:beat, bars from 1, beats of the time signature from 1.0 with one decimal, after
    adding the offset: beat 0 reads 1:1.0, beat 6 in 4/4 2:3.0. The bar is 64-bit and a position
    out of any sketch's reach is held at the largest one, so no value can overflow it. */
juce::String formatBarBeat (double beat, double barOffset, int numerator, int denominator);

/** "Off", "2 beat", "1 bar" ... "32 bar" for sync 0..7 (values outside are clamped). */
juce::String syncLabel (int sync);
} // namespace MidiTriggerDialogLayout
