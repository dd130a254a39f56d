#pragma once

#include "model/Note.h"
#include "model/NoteListView.h"
#include "roll/view/RollGeometry.h"
#include "transforms/PointSelection.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

/** The value badges over dragged or highlighted pitch points: the nearest pitch's name and the
    point's offset from its note ("E5  +2.0st"), so a bend can be set to an exact interval by eye.
    Plain functions; PianoRollEditor::paintPointValueLabels draws what layout returns. */
namespace RollPointBadges
{
struct Inputs
{
    RollGeometry geometry;
    float uiScale = 1.0f;
    float pitchPointSize = 10.0f;
    bool pitchPointsHidden = false;
    const PointSelection* selectedPoints = nullptr;
    int focusNoteId = -1;
    bool pointDragActive = false;
    int dragPointIndex = -1;
    bool pointHighlightActive = false;
    int longPressNoteId = -1;
    int pointHighlightA = -1;
    int pointHighlightB = -1;
    /** Notes in an LFO gesture show no badges: the LFO's own labels speak for them. */
    int lfoHoverNoteId = -1;
    int lfoEditNoteId = -1;
    /** The row's pitch label (its custom label or name). */
    std::function<juce::String (int midiNote)> pitchLabel;
};

/** One badge; points of one note with the same text share it. */
struct Badge
{
    const Note* note = nullptr;
    /** The point on screen (the mean x of the points sharing the badge, the highest y). */
    float x = 0.0f;
    float y = 0.0f;
    juce::String name;
    juce::String valueText;
    juce::String text;
    int count = 1;
};

/** A badge where it is drawn. */
struct PlacedBadge
{
    Badge badge;
    juce::Rectangle<float> box;
    /** Width of the name and two spaces: where the value starts, 7 px (scaled) after the box's
        left edge. */
    float nameWidth = 0.0f;
    /** 0.35 when the badge overlaps the one drawn before it for the same note, else 1. */
    float fade = 1.0f;
};

/** "+2.0st", "+0.0st", "-1.5st": the sign, one decimal, "st". */
juce::String valueText (double semitones);

/** The badges of this frame, per note in cache order and merged by text within a note. Empty while
    points are hidden or three or more points are selected. Notes are read through the list, which
    must outlive the badges. */
std::vector<Badge> collect (const Inputs& in, NoteListView notes);

/** Sizes, places and fades the badges: centred over their point, above its dot (9 px higher for a
    shared badge), never left of the keyboard's edge + 4, lifted above an LFO wave they meet. */
std::vector<PlacedBadge> layout (const Inputs& in, const std::vector<Badge>& badges);

juce::Font nameFont();
juce::Font valueFont();
} // namespace RollPointBadges
