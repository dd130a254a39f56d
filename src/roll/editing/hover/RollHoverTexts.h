#pragma once

#include <juce_core/juce_core.h>

/** What the hint line says for each zone the pointer can hover, and which of the two hint slots
    the text goes to: the control slot (shown first, without a tool picture) or the canvas slot
    (shown with the tool's picture while the control slot is empty). Every literal lives in one
    table keyed by zone; the texts that carry a key, a name or a number are put together by the
    plain functions below. */
namespace RollHoverTexts
{
enum class Slot
{
    hoverHint,   ///< the roll's hints.hoverHintText
    statusHint   ///< the roll's hints.toolHoverHintText
};

enum class Zone
{
    // Record chip, scan panel, key column and badges.
    recordChip, captureLanes, scanOctave, scanOverlay, scanPanel, keyColumnEdge, addLfoHandle, linkBadge,

    // On-note LFOs and the selection buttons.
    lfoPhase, lfoShape, lfoBound, lfoSpeedActive, lfoSpeedTap, lfoSpeedPoint, lfoSpeedLane, lfoEnvelopeAlt,
    lfoDepth, selectionLfo, selectionChop, lfoOuterHandle, lfoEnvelopeEdit,

    // Action bar, flip buttons, join length, toolbar toggle.
    actionRamp, actionLfo, actionStrum, actionJoin, actionChop, actionUnison, actionArpeggiate, actionQuantize,
    noSelectionSuffix, flipHorizontal, flipVertical, joinLengthPrefix, joinLengthSuffix, expandToolbar,
    collapseToolbar,

    // Tool buttons of the header; the ones starting ") " take the tool's key in front.
    toolPencilQuickErase, toolPencil, toolPoint, toolSelect, toolCut, toolBrush, toolStampHead, toolStampTail,
    toolPerform,

    // Lane buttons.
    lanePitch, laneX, laneY, laneZ,

    // Top strip.
    startAtBar, loopCount, playbackOff, spaceToHost, spaceToPlugin, autoMode, triggerMode, playbackSettings,
    configureTriggers, gridPrefix, gridTriplet, gridQuad, grooveActivePrefix, grooveActiveSuffix, grooveInactive,
    snappingOn, snappingOff, scaleLockOn, scaleHighlightOn, scaleHighlightOff, cuePrefix, cueSuffix,
    loopMarkerDisabled, loopEndManual, loopEndAuto,

    // Canvas.
    pointBoxMove, pointBoxScale, bezierHandle, timeRail, extendEnd, extend, trimStart, pencilPoint,
    pencilSegment, pencilNote, pencilEmptyGrid,

    // EXPRESSION panel: tabs, header buttons, ruler, lane bodies, points, handles and segments.
    tabVelocity, tabPressure, tabSlide, tabPan, strikeTab, releaseTab, exprSnap, ccLocked, ccUnlocked, armed,
    armLane, armVelocity, exprSimplify, exprTimeSnap, exprPitchSnap, exprScaleLock, exprCollapse, exprExpand,
    exprRuler, velocityBody, laneNoNoteSuffix, laneAddPointSuffix, laneSelectedSuffix, exprHandle, exprPoint,
    ccSegment, curveSegment, lanePressure, laneSlide, lanePan,

    numZones
};

Slot slotOf (Zone zone) noexcept;
juce::String text (Zone zone);

/** The zone's text with "(" and the key letter in front. */
juce::String withKey (Zone zone, const juce::String& keyLetter);

/** Action-bar button 0..7 (Ramp .. Quantize); the suffix when no note is selected or focused. */
juce::String actionButton (int index, bool noNoteSelected);

/** The flip button under the pointer (0 the first, 1 the second; in the grace time the first
    counts): the horizontal flip for the first unless the buttons are swapped. */
juce::String flipButton (int button, bool swapped, bool noNoteSelected);

juce::String joinLength (const juce::String& label);
juce::String toolbarToggle (bool collapsed);

struct ToolButtonInputs
{
    /** The tool's key letter, and whether its action has a key at all (only Perform asks). */
    juce::String keyLetter;
    bool hasKey = true;
    int rightClickMode = 0;
    juce::String stampFamily, stampChord;
};

/** The header's tool button i (0 Pencil, 1 Point, 2 Select, 3 Cut, 4 Brush, 5 Stamp, 6 Perform). */
juce::String toolButton (int index, const ToolButtonInputs& in);

/** The key-binding action of the header's tool button i. */
int keyActionOfToolButton (int index) noexcept;

/** Lane button 0 Pitch, 1 X, 2 Y, 3 Z. */
juce::String laneButton (int index);

juce::String spaceMode (bool spaceToHost);
juce::String playbackSettingsButton (bool triggerMode);
juce::String grid (bool triplet);
/** The swing as a whole percentage, rounded to the nearest. */
juce::String groove (bool active, double swing);
juce::String snapping (bool anyOn);
juce::String scale (bool highlightOn, bool lockOn);
/** Cue i, counted from 1. */
juce::String cue (int number);
juce::String loopMarker (bool loopingOn, bool manualEnd);

/** The EXPRESSION panel's tab j (0 velocity, 1 pressure, 2 slide, 3 pan). */
juce::String expressionTab (int index);
/** The name of lane kind 1 pressure, 2 slide, 3 pan; any other lane takes the pan name. */
juce::String expressionLaneName (int kind);
/** A lane body's text: the lane, then what a click does or how many points are selected. */
juce::String expressionLaneBody (const juce::String& laneName, bool noteFocused, int selectedPoints);
} // namespace RollHoverTexts
