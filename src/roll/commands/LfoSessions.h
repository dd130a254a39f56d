#pragma once

#include "model/CurveLfo.h"
#include "model/CurvePoint.h"
#include "model/ExprLfo.h"
#include "model/Note.h"

#include <optional>
#include <utility>
#include <vector>

/** What the roll keeps of an open pitch LFO dialog beyond the dialog's own copy of the note's
    curve (LFODialog::workingCurve, its span and range values) and the selection's record of the
    note, the edited LFO and the base-curve points. */
struct LfoSession
{
    static constexpr double kNoHeldEnd = 1e9;

    /** The value the preview gave the range's automatic end point; kNoHeldEnd when none. */
    double heldEndValue = kNoHeldEnd;
    /** A sync found changes while the dialog was not asked to refresh: the next poll refreshes. */
    bool pendingRefresh = false;
    /** The edited LFO's generated points at opening, which the store holds empty meanwhile. */
    CurvePointList savedGeneratedPoints;
    CurvePointList lastPreview;
    double previewDepth = 0.0;
    /** The note as it was before the opener gave it the two end points the dialog works over
        (it had fewer than two pitch points): cancel gives it back, and apply records its undo
        entry from it. */
    std::optional<Note> noteBeforeEndpoints;
    /** Further (from, to) ranges of the same note; the first entry stands for the dialog's own. */
    std::vector<std::pair<int, int>> targetRanges;

    /** The LFO an "Edit LFO" took off an expression curve or a lane for the open dialog: an apply
        puts it back for a moment so that its undo entry still holds it. */
    std::optional<ExprLfo> editedExprLfo;
    std::optional<CurveLfo> editedLaneLfo;
};

/** One expression LFO session, held by value in each of its callbacks. */
struct ExprLfoSession
{
    int noteId = -1;
    /** 1 pressure, 2 slide, anything else pan. */
    int curveCode = 3;
    int fromPoint = 0;
    int toPoint = 0;
    CurvePointList savedPoints;
    double t0 = 0.0, t1 = 1.0;
    /** 0..1. */
    double v0 = 0.5, v1 = 0.5;

    /** The ExprLfo type of the curve: 0 pressure, 1 slide, 2 pan. */
    int lfoType() const noexcept { return curveCode == 1 ? ExprLfo::kPressure : curveCode == 2 ? ExprLfo::kSlide : ExprLfo::kPan; }
};

/** One CC-lane LFO session, held by value in each of its callbacks. */
struct CcLaneLfoSession
{
    int laneId = -1;
    int fromPoint = 0;
    int toPoint = 0;
    CurvePointList savedPoints;
    /** Beats. */
    double t0 = 0.0, t1 = 0.0, span = 0.0;
};
