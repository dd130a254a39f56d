#pragma once

#include "model/CurvePoint.h"

#include <juce_core/juce_core.h>

#include <limits>

/** What the command keys keep between presses: the curve clipboards (the note clipboard is
    RollAroundGridState::noteClipboard, shared with the selection menu), the pitch points kept as
    the selection outside the Point tool, the tool the Camera returns to, and the Stamp tool's last
    Space press. The clipboards live as long as the roll and are not part of the document. */
struct RollKeyCommandState
{
    /** Copied curve points, times 0..1 across the copied range. Every copy fills both lists: a
        CC range pastes into a note's curve and a curve range into a CC lane. */
    CurvePointList ccClipboard;
    CurvePointList curveClipboard;
    /** 1 pressure, 2 slide, 3 pan, 4 a CC lane; 0 before the first copy. */
    int clipboardSourceKind = 0;
    /** The copied range's length: beats for a CC range, a share of the note (0..1) for a curve. */
    double clipboardLength = 0.0;
    /** The lane of the last CC copy; -1 after a curve copy. */
    int ccClipboardLaneId = -1;
    double ccClipboardLength = 0.0;

    /** The selected pitch points are the selection even outside the Point tool (Ctrl+A there). */
    bool pointSelectionActive = false;
    /** The tool the Pencil key left; the Camera toggle returns to it. */
    int previousTool = 0;
    /** A tuning was applied through the Tune dialog: its key applies the same tuning again. */
    bool tuningApplied = false;

    /** Commands of the transform, LFO and tuning dialogs the keys ask for before those commands
        exist, by name, in the order asked ("quickStrum", "joinPoints", ...). */
    juce::StringArray commandRequests;
};
