/*
 * Turns a right press in the grid into an erase stroke, an armed menu or an immediate one, testing
 * the tool, the layer and what lies under the pointer in a fixed order. The press sets flags in
 * aroundGrid, gestures and noteMenuRequest; the drag reads the erase flags and goes on deleting,
 * and the release clears them. Notes and points are deleted through noteStore, while hit tests and
 * menus read noteCache, so a deletion is followed by syncNoteCache. Undo state is pushed before
 * the store changes, and flags keep a whole drag stroke to one undo step.
 */
#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/commands/RollMenuAnswers.h"
#include "roll/editing/RollEraseCursor.h"
#include "roll/editing/RollPress.h"
#include "roll/panels/stamps/SelectionMenuItems.h"
#include "ui/foundation/KeyBindings.h"
#include "ui/foundation/Settings.h"

#include <cmath>

// The right button in the grid erases, or arms a menu that opens on release or after a hold, or
// shows one of the two menus built here: the ghost note's and the selection's. Menus are built at
// the press and answer later; their handlers act on the ids captured at the press, and a roll
// that is gone or a dismissed menu does nothing (showRollMenu).

namespace
{
/** A camera point is taken by a right press closer than this. */
constexpr float kCameraPointReachPx = 14.0f;
/** Notes drawn shorter than this are erased from a slightly wider band around them. */
constexpr float kThinNotePx = 8.0f;
// Widens the band on each side: a note drawn from x = 100 to 105 is 5 px wide, under kThinNotePx,
// and is caught from 96 to 109.
constexpr float kThinNoteMarginPx = 4.0f;

// These values are compared with tools.toolSubState. The expression lane menu further down numbers
// its lanes differently, so the two must not be mixed.
constexpr int kPanLayer = 1;
constexpr int kPressureLayer = 2;
constexpr int kSlideLayer = 3;

// Ids start at 1 because JUCE reports a dismissed popup menu as 0.
enum GhostMenuItem { unghostNote = 1, deleteGhostNote = 2 };

using namespace SelectionMenuItems;

// The order is that of noteCache, not the order of selecting. A selected id that the cache doesn't
// hold is left out, so the result can be shorter than the selection and even empty.
std::vector<int> selectedIdsInOrder (const PianoRollEditor& roll)
{
    std::vector<int> ids;

    for (const auto& note : roll.noteCache)
        if (roll.isNoteSelected (note.id))
            ids.push_back (note.id);

    return ids;
}

// Drops the focus together with the notes, points and segments, so no part of the old selection
// outlives the others.
void clearSelections (PianoRollEditor& roll)
{
    roll.selection.focusNoteId = -1;
    roll.selection.selectedNoteIds.clear();
    roll.selection.selectedPoints.clear();
    roll.selection.selectedSegments.clear();
}

/** Deletes the camera point nearest to the pointer when it lies within reach; true when one went. */
bool deleteCameraPointNear (PianoRollEditor& roll, float x, float y)
{
    // Keeps the closest point so far and shrinks the reach to its distance: with points 10 px and
    // 6 px away, the first is taken and then replaced by the second. The comparison is strict, so
    // a point exactly 14 px away is out of reach.
    auto& path = roll.camera.cameraPath;
    // Camera values are drawn in rows above or below the grid's middle: with rows 10 px high, a
    // value of 2 lies 20 px above it.
    const float middle = roll.getGridArea().getCentreY();
    int nearest = -1;
    float nearestDistance = kCameraPointReachPx;

    for (int i = 0; i < static_cast<int> (path.size()); ++i)
    {
        const auto& p = path[(size_t) i];
        const float distance = std::hypot (x - roll.beatToX (p.time),
                                           y - (middle - static_cast<float> (p.value) * roll.getRowHeight()));

        if (distance < nearestDistance)
        {
            nearest = i;
            nearestDistance = distance;
        }
    }

    if (nearest < 0)
        return false;

    path.erase (path.begin() + nearest);
    // Erasing shifts the indices of the later points, so a remembered index could name another
    // point; -1 also means that no camera point is being dragged.
    roll.camera.cameraPointIndex = -1;
    return true;
}

// The box spans the selected notes from the earliest to the latest beat, gaps between them
// included, and its edges count as inside. An empty selection has no box.
bool isInsideSelectionBox (const PianoRollEditor& roll, float x, float y)
{
    const auto bounds = roll.getNoteSelectionBounds();

    if (bounds.empty)
        return false;

    // Pitches may be fractional, so the box is rounded outwards to whole rows. For pitches 60.4 to
    // 64.3 it reaches from the top of row 65 to the bottom of row 60; the added row height is
    // needed because pitchToY gives a row's top edge.
    const float top = roll.pitchToY (static_cast<int> (std::ceil (bounds.maxPitch)));
    const float bottom = roll.pitchToY (static_cast<int> (std::floor (bounds.minPitch))) + roll.getRowHeight();

    return x >= roll.beatToX (bounds.minBeat) && x <= roll.beatToX (bounds.maxBeat) && y >= top && y <= bottom;
}

// Called after a note leaves the store, whether or not it was selected, so that neither the focus
// nor the selected set keeps the id of a deleted note. Selected points and segments are left to
// the caller.
void removeNoteFromSelection (PianoRollEditor& roll, int noteId)
{
    if (roll.selection.focusNoteId == noteId)
        roll.selection.focusNoteId = -1;

    roll.selection.selectedNoteIds.erase (noteId);
}

void showGhostNoteMenu (PianoRollEditor& roll, int noteId, juce::Point<int> screenPosition)
{
    juce::PopupMenu menu;
    menu.addItem (unghostNote, "Unghost Note");
    menu.addItem (deleteGhostNote, "Delete Note");

    roll.showRollMenu (std::move (menu), screenPosition,
                       [safe = juce::Component::SafePointer<PianoRollEditor> (&roll), noteId] (int result)
                       {
                           if (auto* alive = safe.getComponent())
                               RollMenuAnswers::handleGhostNoteMenu (*alive, noteId, result);
                       });
}

juce::String keyOf (KeyBindings::ActionId action)
{
    return KeyBindings::get().getKeyLetter (action);
}

// The ids only shape the menu: their count goes into the labels, and their notes decide the ghost
// wording and the MIDI entry. An id without a cached note still counts in the labels but adds
// nothing to the two flags.
juce::PopupMenu buildSelectionMenu (const PianoRollEditor& roll, const std::vector<int>& ids)
{
    const juce::String n (static_cast<int> (ids.size()));
    bool anyGhost = false;
    bool anyCurve = false;

    for (const int id : ids)
        if (const auto* note = roll.findCachedNote (id))
        {
            anyGhost = anyGhost || note->ghosted;
            anyCurve = anyCurve || ! note->pitchPoints.empty();
        }

    juce::PopupMenu menu;
    menu.addItem (deleteNotes, "Delete " + n + " notes");
    menu.addItem (copyNotes, "Copy  (Ctrl+C)");
    menu.addItem (cutNotes, "Cut  (Ctrl+X)");
    // Stays visible but disabled while the note clipboard is empty.
    menu.addItem (pasteNotes, "Paste  (Ctrl+V)", ! roll.aroundGrid.noteClipboard.empty());
    // What the note menu always offers stays on offer when more notes are selected.
    const juce::String duplicateLabel = juce::String ("Duplicate ") + (roll.timeline.rulerRangeActive ? "to Ruler Selection" : "After");
    menu.addItem (duplicate, duplicateLabel);
    menu.addItem (duplicateLinked, duplicateLabel + "  (Smart-Linked)");
    menu.addSeparator();
    menu.addItem (lfo, "LFO...  (Ctrl+L)");
    menu.addItem (quantize, "Quantize...  (Shift+Q)");
    menu.addItem (arpeggiate, "Arpeggiate " + n + " notes");
    menu.addItem (strum, "Strum " + n + " notes  (Ctrl+" + keyOf (KeyBindings::strum) + ")");
    menu.addItem (join, "Join " + n + " notes  (" + keyOf (KeyBindings::quickJoin) + ")");
    menu.addItem (tune, "Tune " + n + " notes  (" + keyOf (KeyBindings::tune) + " / Ctrl+" + keyOf (KeyBindings::tune) + ")");
    menu.addSeparator();
    // A single ghost is enough to turn the label: three notes with one ghosted read "Unghost 3
    // notes".
    menu.addItem (ghostNotes, (anyGhost ? "Unghost " : "Ghost ") + n + " notes");
    menu.addSeparator();
    menu.addItem (simplifyPitch, "Simplify Pitch Points  (Ctrl+Q)");

    if (const int lane = roll.view.expressionLaneKind; lane >= 1 && lane <= 3)
    {
        // Lanes count Pressure, Slide, Pan from 1, so lane 2 reads names[1], "Slide". The range
        // test above keeps the index within the array; any other lane gets no entry.
        const char* names[] = { "Pressure", "Slide", "Pan" };
        menu.addItem (simplifyExpression, juce::String ("Simplify ") + names[lane - 1] + " Points  (Ctrl+Q)");
    }

    menu.addItem (setPitch, "Set Pitch...");
    menu.addSeparator();
    menu.addItem (changeDesign, "Change Design (" + n + " notes)...");
    menu.addItem (resetColour, "Reset Color");
    menu.addSeparator();
    menu.addItem (unison, "Detuned Unison...  (" + keyOf (KeyBindings::unison) + ")");
    menu.addSeparator();
    menu.addItem (flipVertical, "Flip Vertical");
    menu.addItem (flipHorizontal, "Flip Horizontal (Reverse)");
    menu.addItem (timeStretch, "Time-Stretch (BPM match)...");
    menu.addItem (chop, "Chop...  (" + keyOf (KeyBindings::chop) + ")");
    menu.addSeparator();
    menu.addItem (saveAsPattern, "Save as Pattern...");

    if (anyCurve)
    {
        // Offered when at least one selected note has pitch points.
        menu.addSeparator();
        menu.addItem (convertToStandardMidi, "Convert to Standard MIDI");
    }

    return menu;
}

// Only the result and the target note travel to the answer; the list of selected ids serves to
// build the menu and isn't handed on.
void showSelectionMenu (PianoRollEditor& roll, int targetNoteId, juce::Point<int> screenPosition)
{
    roll.showRollMenu (buildSelectionMenu (roll, selectedIdsInOrder (roll)), screenPosition,
                       [safe = juce::Component::SafePointer<PianoRollEditor> (&roll), targetNoteId] (int result)
                       {
                           if (auto* alive = safe.getComponent())
                               alive->onSelectionMenuResult (result, targetNoteId);
                       });
}

void showJoinPointsMenu (PianoRollEditor& roll, juce::Point<int> screenPosition)
{
    juce::PopupMenu menu;
    menu.addItem (joinPointsItem, "Join Points (" + keyOf (KeyBindings::quickJoin) + ")");

    roll.showRollMenu (std::move (menu), screenPosition,
                       [safe = juce::Component::SafePointer<PianoRollEditor> (&roll)] (int result)
                       {
                           if (auto* alive = safe.getComponent())
                               alive->onJoinPointsMenuResult (result);
                       });
}

/** The point of the Pencil's expression layer under the pointer. */
PianoRollEditor::NoteIndexHit findLayerPointAt (const PianoRollEditor& roll, int layer, float x, float y)
{
    if (layer == kPanLayer)
        return roll.findPanPointAt (x, y);

    if (layer == kPressureLayer)
        return roll.findPressurePointAt (x, y);

    // Whatever is neither pan nor pressure is treated as slide, so callers must pass one of the
    // three layers.
    return roll.findSlidePointAt (x, y);
}

// Leaves the undo state, the cache and the guard for a note's first point to the caller; each call
// here is preceded by a check for index > 0.
void deleteLayerPoint (NoteStore& store, int layer, PianoRollEditor::NoteIndexHit point)
{
    if (layer == kPanLayer)
        store.deletePanPoint (point.noteId, point.index);
    else if (layer == kPressureLayer)
        store.deletePressurePoint (point.noteId, point.index);
    else
        store.deleteSlidePoint (point.noteId, point.index);
}
} // namespace

// The order of the tests is the behaviour: each branch that applies ends the press, so a later one
// can count on the earlier cases being out of the way. Every path takes the press; none returns
// passed.
PianoRollEditor::PressOutcome PianoRollEditor::pressRightButtonInGrid (const RollPress& press)
{
    auto& g = aroundGrid;
    const int tool = tools.currentTool;
    const int layer = tools.toolSubState;

    // Menus armed by an earlier press that never released are forgotten.
    noteMenuRequest = {};
    g.pointMenuPending = false;
    g.heldPointMenuPending = false;
    gestures.heldMenuPending = false;

    // 1. The Stamp tool erases at once and goes on erasing, except on the selection: there the
    // right button opens the notes' menu, whose "Save as Pattern..." the Patterns tab points to.
    if (tool == RollToolState::stampTool)
    {
        const int id = findNoteAt (press.x, press.y, false, false);
        const bool onSelection = (id >= 0 && isNoteSelected (id))
                              || (selection.countSelectedNotes() >= 2 && isInsideSelectionBox (*this, press.x, press.y));
        stamp.stampPressOnNote = true;

        if (onSelection)
        {
            const auto ids = selectedIdsInOrder (*this);

            // Two or more notes get the shared menu at once. A single selected note only arms its
            // own menu through noteMenuRequest, as a press with another tool can do.
            if (ids.size() >= 2)
                showSelectionMenu (*this, id >= 0 ? id : ids.front(), press.screenPosition);
            else
                noteMenuRequest = { id, press.x, false, false };

            return PressOutcome::handled;
        }

        if (id >= 0)
        {
            // Pushed only when a note is hit, so a press on empty grid adds no undo step.
            noteStore->pushUndo();
            noteStore->removeNote (id);
            removeNoteFromSelection (*this, id);
            syncNoteCache();
        }

        g.rightEraseDrag = true;
        // The note erased by the press has its own undo step; the drag pushes another before the
        // first note it removes.
        g.rightEraseUndoPushed = false;
        setMouseCursor (rollEraseCursor());
        return PressOutcome::handled;
    }

    // 2. A running Brush stroke holds its note with the right button.
    if (brush.brushStroke)
        return PressOutcome::handledQuietly;

    // 3. The note under the pointer; a ghost note alone has its own menu.
    int target = findNoteAt (press.x, press.y, false, false);

    // A pitch LFO draws the note's curve away from its base line, so a press on that base still
    // finds the note.
    if (target < 0)
        target = findBaseSegmentUnderLfoAt (press.x, press.y).noteId;

    if (target < 0)
    {
        // Ghosts are looked up only when no ordinary note was found, so a note lying over a ghost
        // wins.
        if (const int ghost = findNoteAt (press.x, press.y, false, true); ghost >= 0)
        {
            showGhostNoteMenu (*this, ghost, press.screenPosition);
            return PressOutcome::handled;
        }
    }

    // 4. Several selected notes share one menu.
    if (selection.countSelectedNotes() >= 2
        && ((target >= 0 && isNoteSelected (target)) || isInsideSelectionBox (*this, press.x, press.y)))
    {
        const auto ids = selectedIdsInOrder (*this);
        // With notes 4, 7 and 9 selected, a press on 7 targets 7, while a press in a gap of the
        // box targets 4, the first in cache order. With no cached note left, the target is -1.
        const int menuTarget = target >= 0 && isNoteSelected (target) ? target : (ids.empty() ? -1 : ids.front());
        showSelectionMenu (*this, menuTarget, press.screenPosition);
        return PressOutcome::handled;
    }

    // 5. The Pencil's pan, pressure and slide layers erase their points; the first stays.
    if (layer == kPanLayer || layer == kPressureLayer || layer == kSlideLayer)
    {
        // Index 0 is never deleted, here or in the drag, so a note keeps its first expression
        // point.
        if (const auto point = findLayerPointAt (*this, layer, press.x, press.y); point.isHit() && point.index > 0)
        {
            noteStore->pushUndo();
            deleteLayerPoint (*noteStore, layer, point);
            syncNoteCache();
        }

        // The erase is armed even when the press hit nothing, so a stroke may begin beside the
        // points. Exactly one of the three flags becomes true, and the drag derives its layer from
        // them.
        g.panEraseDrag = layer == kPanLayer;
        g.pressureEraseDrag = layer == kPressureLayer;
        g.slideEraseDrag = layer == kSlideLayer;
        g.expressionEraseUndoPushed = false;
        return PressOutcome::handled;
    }

    // 7. Cut and Camera.
    if (tool == RollToolState::cutTool || tool == RollToolState::cameraTool)
    {
        // A camera point within reach goes first and leaves the selection as it is. Otherwise, and
        // always with the Cut tool, the press clears the selection.
        if (tool == RollToolState::cameraTool && deleteCameraPointNear (*this, press.x, press.y))
            return PressOutcome::handled;

        clearSelections (*this);
        return PressOutcome::handled;
    }

    // 6. The other tools on the pitch layer.
    const bool quickDelete = Settings::get().getRightClickMode() == 1;
    // Points are tested before the note, since a point lies on its note's curve and would
    // otherwise be out of reach.
    const auto point = findPitchPointAt (press.x, press.y);

    if (point.isHit())
    {
        // A press on a point that is already selected keeps the whole point selection; one on
        // another point replaces it.
        if (! selection.selectedPoints.contains (point.noteId, point.index))
        {
            selection.selectedPoints.clear();
            selection.selectedPoints.insert (point.noteId, point.index);
            selection.selectedSegments.clear();
        }

        selection.focusNoteId = point.noteId;

        if (quickDelete)
        {
            // In this mode the menu waits for a hold: the point, the place and the time of the
            // press are kept, and the tick has to run for the hold to be noticed.
            g.heldPointMenuPending = true;
            g.heldPointNoteId = point.noteId;
            g.heldPointIndex = point.index;
            g.heldPointX = press.x;
            g.heldPointY = press.y;
            g.heldPointPressMs = clocks.getWallClockMs();
            startTick();
        }
        else
        {
            g.pointMenuPending = true;
            g.pointMenuNoteId = point.noteId;
            g.pointMenuPointIndex = point.index;
            g.pointMenuX = press.x;
            g.pointMenuY = press.y;
        }

        return PressOutcome::handled;
    }

    // The Point tool joins its selected points from a menu of their own.
    if (tool == RollToolState::pointTool && selection.selectedPoints.size() > 1)
    {
        // Reached when the press missed every pitch point, and before the note under the pointer
        // is considered, so the join menu also opens over a note that has no shared menu.
        showJoinPointsMenu (*this, press.screenPosition);
        return PressOutcome::handled;
    }

    if (target >= 0)
    {
        // An unselected note becomes the only selection and the focus, so the menu acts on what
        // was pressed. A selected one is alone here, as two or more were handled in step 4.
        if (! isNoteSelected (target))
        {
            clearSelections (*this);
            selection.selectedNoteIds.insert (target);
            selection.focusNoteId = target;
        }

        if (quickDelete)
        {
            gestures.heldMenuPending = true;
            gestures.heldMenuNoteId = target;
            gestures.heldMenuPressX = press.x;
            gestures.heldMenuPressMs = clocks.getWallClockMs();
            startTick();
        }
        else
        {
            noteMenuRequest = { target, press.x, false, false };
        }

        return PressOutcome::handled;
    }

    // Nothing was hit, so the selection goes even if the press then deletes a camera point.
    clearSelections (*this);

    if (! camera.cameraPath.empty() && deleteCameraPointNear (*this, press.x, press.y))
        return PressOutcome::handled;

    // Reached only on empty grid; the notes are erased by the drag, not by this press.
    g.rightEraseDrag = true;
    g.rightEraseUndoPushed = false;
    setMouseCursor (rollEraseCursor());
    return PressOutcome::handled;
}

// Returns true as long as an erase stroke is running, even when nothing lies under the pointer, so
// the caller can tell that the drag is taken.
bool PianoRollEditor::dragRightErase (const RollPress& press)
{
    auto& g = aroundGrid;

    if (g.rightEraseDrag)
    {
        setMouseCursor (rollEraseCursor());
        int target = findNoteAt (press.x, press.y, true, false);

        if (target < 0)
        {
            // Notes too short to hit are caught in a band a little wider than they are drawn.
            const int row = yToPitch (press.y);

            for (const auto& note : noteCache)
            {
                const float left = beatToX (note.startBeat);
                const float right = beatToX (note.startBeat + note.lengthBeats);

                if (! note.ghosted && right - left < kThinNotePx && note.noteNumber == row
                    && press.x >= left - kThinNoteMarginPx && press.x <= right + kThinNoteMarginPx)
                {
                    target = note.id;
                    // At most one note goes per drag event. The cached notes are no longer walked
                    // when the cache is synced below.
                    break;
                }
            }
        }

        if (target >= 0)
        {
            // The undo state is pushed at the first hit and not again in this stroke, so undoing
            // brings back all the notes it erased.
            if (! g.rightEraseUndoPushed)
            {
                noteStore->pushUndo();
                g.rightEraseUndoPushed = true;
            }

            noteStore->removeNote (target);
            removeNoteFromSelection (*this, target);
            // Points and segments are stored as note ids with indices, and some may belong to the
            // note just removed, so both sets are emptied.
            selection.selectedPoints.clear();
            selection.selectedSegments.clear();
            // Without this the next drag event could find the removed note again in the cache.
            syncNoteCache();
            repaintRoll();
        }

        return true;
    }

    if (g.isAnyEraseDrag())
    {
        // The press sets one flag, so when it is neither pan nor pressure it is slide.
        const int layer = g.panEraseDrag ? kPanLayer : g.pressureEraseDrag ? kPressureLayer : kSlideLayer;

        if (const auto point = findLayerPointAt (*this, layer, press.x, press.y); point.isHit() && point.index > 0)
        {
            // A point deleted by the press has its own undo step; the points deleted while
            // dragging share this one.
            if (! g.expressionEraseUndoPushed)
            {
                noteStore->pushUndo();
                g.expressionEraseUndoPushed = true;
            }

            deleteLayerPoint (*noteStore, layer, point);
            syncNoteCache();
            repaintRoll();
        }

        return true;
    }

    return false;
}

// Runs near the end of the release chain, which can return earlier. A flag left set that way is
// cleared by resetStaleGesture at a later press. The note erase flag, rightEraseDrag, is not
// touched here.
void PianoRollEditor::releaseExpressionErase()
{
    auto& g = aroundGrid;
    g.slideEraseDrag = false;
    g.panEraseDrag = false;
    g.pressureEraseDrag = false;
    g.expressionEraseUndoPushed = false;
}
