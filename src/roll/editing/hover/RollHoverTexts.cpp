/*
 * Turns a zone, together with the state a caller passes in, into the text of the hint line. The
 * literals sit in one constexpr table indexed by the enum value, so a lookup needs no search, and
 * a compile-time check ties the row order to the enum. The functions after the table choose a zone
 * from flags or an index and join prefix, variable part and suffix where a text has them. Action
 * buttons, lane buttons and expression tabs reach their zone by adding an index to the first of a
 * run, so the enumerators of those three runs must stay adjacent and in button order.
 */
#include "roll/editing/hover/RollHoverTexts.h"

#include <array>
#include <cmath>

namespace RollHoverTexts
{
namespace
{
struct Entry
{
    // Lookups go by position and do not read this field; it is there so that the compile-time
    // check can compare each row with its place.
    Zone zone;
    Slot slot;
    const char* text;   // UTF-8
};

constexpr auto H = Slot::hoverHint;
constexpr auto S = Slot::statusHint;

// One row per zone, in the order of the enum (checked below).
constexpr std::array<Entry, static_cast<size_t> (Zone::numZones)> kTable { {
    { Zone::recordChip, S, "Click: what gets recorded  |  Right-click: capture + reduction settings" },
    { Zone::captureLanes, S, "Click a row to arm or disarm it" },
    { Zone::scanOctave, S, "Octave  |  Shifts the display only - playback and your notes are untouched" },
    { Zone::scanOverlay, S, "Overlay notes  |  Draw the heatmap over your notes instead of under them" },
    { Zone::scanPanel, S, "Scan  |  Right-click: hide settings or lock the panel" },
    { Zone::keyColumnEdge, H, "Drag: resize key column  |  Double-click: auto-fit" },
    { Zone::addLfoHandle, H, "LFO  |  Drag up: add modulation (sine)  -  release tiny to cancel" },
    { Zone::linkBadge, H, "Smart copy link  |  Click: unlink" },

    { Zone::lfoPhase, H, "LFO phase  |  Click: flip the waveform vertically" },
    { Zone::lfoShape, H, "LFO shape  |  Click: advanced settings" },
    { Zone::lfoBound, H, "LFO bound  |  Drag: move start/end point in time" },
    { Zone::lfoSpeedActive, H, "LFO Speed  |  Drag: cycles (Alt = free)  -  Dbl-click: window" },
    { Zone::lfoSpeedTap, H, "LFO Speed  |  Drag: cycles (Alt = free)  -  Tap: edit on note  -  Dbl-click: window" },
    { Zone::lfoSpeedPoint, H, "Speed point  |  Drag: move (Alt = no snap)  -  RClick: delete" },
    { Zone::lfoSpeedLane, H, "LFO Speed  |  Click: add point (Alt = no snap)  -  Dbl-click: window" },
    { Zone::lfoEnvelopeAlt, H, "LFO envelope  |  Alt+Click: add point with handles" },
    { Zone::lfoDepth, H, "LFO Depth  |  Drag up/down: depth  -  sideways: rate (Alt = free)" },
    { Zone::selectionLfo, H, "LFO  |  Add an LFO to this selection" },
    { Zone::selectionChop, H, "Chop  |  Slice this selection" },
    { Zone::lfoOuterHandle, H, "Drag to shape  |  Alt: detach pair  -  Right: reset" },
    { Zone::lfoEnvelopeEdit, H, "LFO envelope edit  |  Drag: height  -  Dbl-click: add  -  Mid/Alt: bezier  -  Click away: done" },

    { Zone::actionRamp, H, "Ramp  |  Apply a pitch ramp to selected notes" },
    { Zone::actionLfo, H, "LFO  |  Add an LFO pitch curve to selected notes" },
    { Zone::actionStrum, H, "Strum  |  Stagger note start times for a strummed feel" },
    { Zone::actionJoin, H, "Join  |  Merge/join settings for selected notes" },
    { Zone::actionChop, H, "Chop  |  Slice selected notes into rhythmic fragments" },
    { Zone::actionUnison, H, "Detuned Unison  |  Clone selected note into detuned voice stack" },
    { Zone::actionArpeggiate, H, "Arpeggiate  |  Generate arpeggiation from selected notes" },
    { Zone::actionQuantize, H, "Quantize  |  Open options (Shift+Q)  -  Shift+Click: apply last (Q)" },
    { Zone::noSelectionSuffix, H, "  |  (Select notes first)" },
    { Zone::flipHorizontal, H, "Flip Horizontal  |  Reverse note order" },
    { Zone::flipVertical, H, "Flip Vertical  |  Mirror pitch (up/down)" },
    { Zone::joinLengthPrefix, H, "Join length: " },
    { Zone::joinLengthSuffix, H, "  |  Arrows step it; the Join panel has the full ladder" },
    { Zone::expandToolbar, H, "Expand toolbar  |  Show RAMP / LFO / STRUM / JOIN / CHOP / UNISON" },
    { Zone::collapseToolbar, H, "Collapse toolbar  |  Hide action buttons" },

    { Zone::toolPencilQuickErase, H, ") Pencil  |  LClick: Draw  |  DblClick: Pitch pt  |  RClick: Erase  |  Hold RClick: Menu  |  Esc: Stop all notes" },
    { Zone::toolPencil, H, ") Pencil  |  LClick: Draw  |  DblClick: Pitch pt  |  RDrag: Delete  |  RClick: Menu  |  Esc: Stop all notes" },
    { Zone::toolPoint, H, ") Point  |  DblClick: Add pt  |  Shift: XY snap  |  Drag: Highlight  |  RClick: Menu" },
    { Zone::toolSelect, H, ") Select  |  Drag: Select  |  Shift: Add  |  Ctrl+A: All  |  Del: Delete" },
    { Zone::toolCut, H, ") Cut  |  Drag: Slice  |  Shift: Snap  |  Alt: Free" },
    { Zone::toolBrush, H, ") Brush  |  Click+Drag: Paint  |  +RClick: Note lock  |  Ctrl+Q: Reduce pts" },
    { Zone::toolStampHead, H, ") Stamp [" },
    { Zone::toolStampTail, H, "]  |  Shift+Space/Hold Space: Preview active chord  |  Scroll: Chord  |  Ctrl+Scroll: Family  |  Shift+Scroll: Inversion" },
    { Zone::toolPerform, H, ") Perform  |  Play then click+drag to record sliding pitch" },

    { Zone::lanePitch, H, "Pitch - note pitch bend curve (semitones)" },
    { Zone::laneX, H, "MPE (X) - Pan / stereo position" },
    { Zone::laneY, H, "MPE (Y) - Slide / Timbre (CC74)" },
    { Zone::laneZ, H, "MPE (Z) - Pressure / Aftertouch" },

    { Zone::startAtBar, H, "Start At Bar  |  Sets when Norvalento's playback begins relative to the DAW timeline" },
    { Zone::loopCount, H, "Loop Count  |  How many times Norvalento loops during DAW playback" },
    { Zone::playbackOff, H, "Playback Off  |  No MIDI output - mode is remembered, AUTO or TRIGGER re-enables" },
    { Zone::spaceToHost, H, "DAW: Space triggers DAW transport (host-dependent)  |  PLUGIN: Space plays in-plugin preview" },
    { Zone::spaceToPlugin, H, "PLUGIN: Space plays in-plugin preview  |  DAW: Space triggers DAW transport (host-dependent)" },
    { Zone::autoMode, H, "Auto Mode  |  Playback follows DAW transport automatically" },
    { Zone::triggerMode, H, "Trigger Mode  |  Play MIDI notes on your keyboard to start/stop playback from cue points" },
    { Zone::playbackSettings, H, "Playback Settings  |  Configure start bar and loop count" },
    { Zone::configureTriggers, H, "Configure Triggers  |  Set up MIDI note cues for trigger mode" },
    { Zone::gridPrefix, H, "Grid settings  |  Current: " },
    { Zone::gridTriplet, H, "Triplet (1/3)" },
    { Zone::gridQuad, H, "Quad (1/4)" },
    { Zone::grooveActivePrefix, H, "Groove  |  swing " },
    { Zone::grooveActiveSuffix, H, "%  -  click to change or remove" },
    { Zone::grooveInactive, H, "Groove  |  swing, accent and feel  (Shift+G)" },
    { Zone::snappingOn, H, "Snapping  (On)  |  Click to configure" },
    { Zone::snappingOff, H, "Snapping  (Off)  |  Click to configure" },
    { Zone::scaleLockOn, H, "Scale Lock  (On)  |  Click to configure" },
    { Zone::scaleHighlightOn, H, "Scale Highlight  (On)  |  Click to configure" },
    { Zone::scaleHighlightOff, H, "Scale Highlight  (Off)  |  Click to turn on and configure" },
    { Zone::cuePrefix, H, "Cue " },
    { Zone::cueSuffix, H, "  |  Click to select, drag to move start point" },
    { Zone::loopMarkerDisabled, H, "Loop Marker (Disabled)  |  Left-click or drag to enable  \xc2\xb7  Right-click to toggle" },
    { Zone::loopEndManual, H, "Loop End (Manual)  |  Drag to move  \xc2\xb7  Right-click to disable" },
    { Zone::loopEndAuto, H, "Loop End (Auto)  |  Drag to set manual position  \xc2\xb7  Right-click to disable" },

    { Zone::pointBoxMove, S, "Drag to move selected points" },
    { Zone::pointBoxScale, S, "Drag to scale selected points" },
    { Zone::bezierHandle, S, "Drag to adjust bezier handle  |  Alt+Click point: reset handles" },
    { Zone::timeRail, S, "Drag: move this point in TIME (pitch locked)" },
    { Zone::extendEnd, S, "Drag: Extend/shorten end  |  Alt+Drag: Unsnapped" },
    { Zone::extend, S, "Drag: Extend/shorten  |  Alt+Drag: Unsnapped" },
    { Zone::trimStart, S, "Drag: Trim start  |  Alt+Drag: Unsnapped" },
    { Zone::pencilPoint, S, ") Pencil  |  Pitch Point: Drag to bend  |  Alt/MidBtn+Drag: Bezier  |  Alt/MidBtn Click: Remove bezier  |  Ctrl+Drag: Free (unsnapped)" },
    { Zone::pencilSegment, S, ") Pencil  |  Segment: Hold+Drag to move note  |  Alt/MidBtn+Drag: Bend curve" },
    { Zone::pencilNote, S, ") Pencil  |  Note: Drag to move  |  Shift+Drag: Duplicate  |  DblClick: Add pitch point" },
    { Zone::pencilEmptyGrid, S, ") Pencil  |  Click: Place note  |  DblClick note: Add pitch point" },

    { Zone::tabVelocity, S, "Velocity  |  Note strike intensity (MIDI velocity 0-127)" },
    { Zone::tabPressure, S, "Pressure / MPE Z  |  Aftertouch per note (channel pressure or MPE Z-axis)" },
    { Zone::tabSlide, S, "Slide / MPE Y  |  Timbre control per note (CC74 or MPE Y-axis)" },
    { Zone::tabPan, S, "Pan / MPE X  |  Left-right stereo position (CC10 or MPE X-axis)" },
    { Zone::strikeTab, S, "Strike  |  Edit note-on velocity (how hard the note is hit)" },
    { Zone::releaseTab, S, "Release  |  Edit note-off velocity (how fast the key is released)" },
    { Zone::exprSnap, S, "Snap expression points to beat grid" },
    { Zone::ccLocked, S, "Locked: CC points move with notes  |  Click to unlock" },
    { Zone::ccUnlocked, S, "Lock CC points to move with notes when dragged" },
    { Zone::armed, S, "Recording armed  |  Press Record on transport + Play to capture  |  Click to disarm" },
    { Zone::armLane, S, "Arm recording for this lane  |  Also enable Record on transport bar to capture" },
    { Zone::armVelocity, S, "Arm velocity recording  |  Also enable Record on transport bar to capture" },
    { Zone::exprSimplify, S, "Simplify  |  Reduce automation points while preserving shape  |  Ctrl+Q" },
    { Zone::exprTimeSnap, S, "Time Snap  |  Click to toggle snapping options" },
    { Zone::exprPitchSnap, S, "Pitch Snap  |  Click to toggle snapping options" },
    { Zone::exprScaleLock, S, "Scale Lock  |  Click: key & scale settings" },
    { Zone::exprCollapse, S, "Expression  |  Click to collapse the panel" },
    { Zone::exprExpand, S, "Expression  |  Click to expand the panel" },
    { Zone::exprRuler, S, "Ruler  |  LClick: Set paste cursor  |  RDrag: Select range  |  Ctrl+C: Copy selection" },
    { Zone::velocityBody, S, "Velocity  |  Click/Drag: Set velocity  |  Ctrl+A: Select all" },
    { Zone::laneNoNoteSuffix, S, "  |  Select a note to edit expression" },
    { Zone::laneAddPointSuffix, S, "  |  Click: Add point  |  Drag point: Move  |  Ctrl+Click: Select multi  |  RClick: Add LFO (2+ pts)  |  Ruler: Time select" },
    { Zone::laneSelectedSuffix, S, " pts selected  |  RClick: Add LFO  |  Del: Delete  |  Ctrl+C: Copy  |  Drag: Move" },
    { Zone::exprHandle, S, "Drag: mirrored handle  |  Alt+Drag: independent handle" },
    { Zone::exprPoint, S, "Drag to move  |  Alt+Click: bezier handles  |  RClick: menu" },
    { Zone::ccSegment, S, "Alt+Drag: Bend segment  |  RClick: Add LFO  |  Click: Add point" },
    { Zone::curveSegment, S, "Segment  |  Alt+Drag: Bend curve  |  Click: Add point" },
    { Zone::lanePressure, S, "Pressure / Z (Aftertouch)" },
    { Zone::laneSlide, S, "Slide / Y (CC74)" },
    { Zone::lanePan, S, "Pan / X (CC10)" },
} };

// Row i must name the zone whose value is i. The array is sized by numZones, so a row missing at
// the end is zero-filled: its zone reads as recordChip, value 0, which differs from its index and
// fails the check.
constexpr bool tableFollowsTheZones()
{
    for (size_t i = 0; i < kTable.size(); ++i)
        if (static_cast<size_t> (kTable[i].zone) != i)
            return false;

    return true;
}

// Without this, a zone inserted in the enum alone would make the zones after it show their
// neighbours' hints, and the last one would have a null text.
static_assert (tableFollowsTheZones(), "every zone has its row, in the order of the enum");

// The index is not range-checked, so zone must be a real zone and not numZones, which is one past
// the last row.
const Entry& entryOf (Zone zone) noexcept { return kTable[static_cast<size_t> (zone)]; }

// Steps along a run of adjacent enumerators: actionRamp with index 3 gives actionJoin. Callers
// check the index first, because the sum is not checked here and could name a zone of another
// group.
Zone offset (Zone first, int index) noexcept { return static_cast<Zone> (static_cast<int> (first) + index); }
} // namespace

// Prefix and suffix rows that are joined below carry the same slot, so the zone of either part
// gives the slot of the whole text.
Slot slotOf (Zone zone) noexcept { return entryOf (zone).slot; }

// The loop marker rows contain multi-byte UTF-8 characters, so the bytes are decoded explicitly;
// juce::String's plain const char* constructor expects ASCII.
juce::String text (Zone zone) { return juce::String::fromUTF8 (entryOf (zone).text); }

// The closing bracket comes from the table row: key "C" with toolCut gives "(C) Cut  |  Drag:
// Slice ...". A zone whose row does not begin with ") " would leave the bracket open.
juce::String withKey (Zone zone, const juce::String& keyLetter) { return "(" + keyLetter + text (zone); }

juce::String actionButton (int index, bool noNoteSelected)
{
    // Keeps offset inside the eight action rows. Index 8 would otherwise show noSelectionSuffix as
    // if it were a button, and -1 would show lfoEnvelopeEdit. The result is empty even when
    // noNoteSelected is set.
    if (index < 0 || index > 7)
        return {};

    return text (offset (Zone::actionRamp, index)) + (noNoteSelected ? text (Zone::noSelectionSuffix) : juce::String());
}

juce::String flipButton (int button, bool swapped, bool noNoteSelected)
{
    // Swapping inverts the choice: button 0 is horizontal when unswapped and vertical when
    // swapped, and button 1 the reverse. Any value other than 0 counts as the second button.
    const bool horizontal = (button == 0) != swapped;
    return text (horizontal ? Zone::flipHorizontal : Zone::flipVertical)
         + (noNoteSelected ? text (Zone::noSelectionSuffix) : juce::String());
}

juce::String joinLength (const juce::String& label)
{
    // The label goes in unchanged, and both table rows bring their own spacing: "1/8" gives "Join
    // length: 1/8  |  Arrows step it; ...".
    return text (Zone::joinLengthPrefix) + label + text (Zone::joinLengthSuffix);
}

// The text names what a click will do, so a collapsed toolbar gets the expand hint.
juce::String toolbarToggle (bool collapsed) { return text (collapsed ? Zone::expandToolbar : Zone::collapseToolbar); }

// The header order and the action numbers differ because Perform is the last button but action 2,
// which moves Select to Stamp up by one: button 2 gives 3, button 5 gives 6 and button 6 gives 2.
// An index outside 0..6 gives -1, which a caller must test before using it as an action.
int keyActionOfToolButton (int index) noexcept
{
    // Pencil, Point, Select, Cut, Brush, Stamp, Perform.
    constexpr std::array<int, 7> actions { 0, 1, 3, 4, 5, 6, 2 };
    return index >= 0 && index < 7 ? actions[(size_t) index] : -1;
}

juce::String toolButton (int index, const ToolButtonInputs& in)
{
    switch (index)
    {
        // Mode 1 alone selects the quick-erase wording; any other value, including an unknown one,
        // falls back to the text where a right-click opens the menu.
        case 0: return withKey (in.rightClickMode == 1 ? Zone::toolPencilQuickErase : Zone::toolPencil, in.keyLetter);
        case 1: return withKey (Zone::toolPoint, in.keyLetter);
        case 2: return withKey (Zone::toolSelect, in.keyLetter);
        case 3: return withKey (Zone::toolCut, in.keyLetter);
        case 4: return withKey (Zone::toolBrush, in.keyLetter);
        case 5:
            // The bracket opened by the head row is closed by the tail row, so the two must be
            // used together. Family "Triads" and chord "Major" with key "6" give "(6) Stamp
            // [Triads > Major]  |  Shift+Space...".
            return withKey (Zone::toolStampHead, in.keyLetter) + in.stampFamily + " > " + in.stampChord
                 + text (Zone::toolStampTail);
        // Dropping two characters removes exactly the ") " at the front of the row, so the Perform
        // row must keep that opening or the name would be cut.
        case 6:
            // Without a key the line starts at the tool's name.
            return in.hasKey ? withKey (Zone::toolPerform, in.keyLetter) : text (Zone::toolPerform).substring (2);
        // An unknown button yields an empty string, in line with the -1 that keyActionOfToolButton
        // gives for it.
        default: return {};
    }
}

juce::String laneButton (int index)
{
    // Takes the numbering of RollHoverLayout::laneButtonAt, whose -1 for a miss becomes an empty
    // string here. The upper bound matters too, as startAtBar follows laneZ in the enum.
    return index >= 0 && index < 4 ? text (offset (Zone::lanePitch, index)) : juce::String();
}

// Both rows describe both modes; the choice only decides which comes first, so that the current
// mode leads the line.
juce::String spaceMode (bool spaceToHost) { return text (spaceToHost ? Zone::spaceToHost : Zone::spaceToPlugin); }

juce::String playbackSettingsButton (bool triggerMode)
{
    return text (triggerMode ? Zone::configureTriggers : Zone::playbackSettings);
}

// Two cases only: whatever is not triplet is shown as "Grid settings  |  Current: Quad (1/4)".
juce::String grid (bool triplet) { return text (Zone::gridPrefix) + text (triplet ? Zone::gridTriplet : Zone::gridQuad); }

juce::String groove (bool active, double swing)
{
    // The swing value is ignored while the groove is inactive, so it need not be meaningful then.
    if (! active)
        return text (Zone::grooveInactive);

    // Swing is a fraction of one: 0.586 shows as 59. Rounding also absorbs binary error, since
    // 0.29 * 100.0 comes out just under 29 and a plain cast would show 28.
    return text (Zone::grooveActivePrefix) + juce::String (static_cast<int> (std::lround (swing * 100.0)))
         + text (Zone::grooveActiveSuffix);
}

juce::String snapping (bool anyOn) { return text (anyOn ? Zone::snappingOn : Zone::snappingOff); }

juce::String scale (bool highlightOn, bool lockOn)
{
    // The highlight is tested first, so a lock that is on while the highlight is off is not
    // mentioned; the user reads "Scale Highlight  (Off)".
    if (! highlightOn)
        return text (Zone::scaleHighlightOff);

    return text (lockOn ? Zone::scaleLockOn : Zone::scaleHighlightOn);
}

// The number is printed as given, so a caller holding a zero-based index must add one before the
// call.
juce::String cue (int number) { return text (Zone::cuePrefix) + juce::String (number) + text (Zone::cueSuffix); }

juce::String loopMarker (bool loopingOn, bool manualEnd)
{
    // With looping off, manualEnd has no effect: the disabled text covers both kinds of loop end.
    if (! loopingOn)
        return text (Zone::loopMarkerDisabled);

    return text (manualEnd ? Zone::loopEndManual : Zone::loopEndAuto);
}

juce::String expressionTab (int index)
{
    // The bound stops at the pan tab because strikeTab comes next in the enum, so index 4 would
    // otherwise show the Strike hint.
    return index >= 0 && index < 4 ? text (offset (Zone::tabVelocity, index)) : juce::String();
}

juce::String expressionLaneName (int kind)
{
    // Uses the same numbers as curveOfTab in the clipboard keys, with pan as the fallback. Kind 0,
    // or the CC lane's kind 4, would therefore be called pan too; for those lanes
    // expressionLaneBody has to be given a name from elsewhere.
    return text (kind == 1 ? Zone::lanePressure : kind == 2 ? Zone::laneSlide : Zone::lanePan);
}

juce::String expressionLaneBody (const juce::String& laneName, bool noteFocused, int selectedPoints)
{
    // Focus is tested before the count, so without a focused note the line asks for one even if
    // selectedPoints is not zero.
    if (! noteFocused)
        return laneName + text (Zone::laneNoNoteSuffix);

    // A single selected point still gets the general hint, which says that adding an LFO takes two
    // or more points; the count appears from two upward.
    if (selectedPoints < 2)
        return laneName + text (Zone::laneAddPointSuffix);

    // The separator is added here because this suffix starts at " pts selected", while the two
    // suffixes above bring their own. Three points on the slide lane give "Slide / Y (CC74)  |  3
    // pts selected  |  RClick: Add LFO ...".
    return laneName + "  |  " + juce::String (selectedPoints) + text (Zone::laneSelectedSuffix);
}
} // namespace RollHoverTexts
