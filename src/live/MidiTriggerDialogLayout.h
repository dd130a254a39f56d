#pragma once

#include "live/TriggerCue.h"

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

Layout layout (float width, float height, const std::vector<TriggerCue>& cues, int routes, bool matrixOpen,
               float scale, float cueScroll);

/** A beat as bar:beat, bars from 1, beats of the time signature from 1.0 with one decimal, after
    adding the offset: beat 0 reads 1:1.0, beat 6 in 4/4 2:3.0. The bar is 64-bit and a position
    out of any sketch's reach is held at the largest one, so no value can overflow it. */
juce::String formatBarBeat (double beat, double barOffset, int numerator, int denominator);

/** "Off", "2 beat", "1 bar" ... "32 bar" for sync 0..7 (values outside are clamped). */
juce::String syncLabel (int sync);
} // namespace MidiTriggerDialogLayout
