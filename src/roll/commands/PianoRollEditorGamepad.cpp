// The game controller over the roll (standalone only): the left stick and d-pad move a cursor, the
// right stick zooms, A makes or grabs a note (held, it moves or lengthens it), B deletes, the left
// trigger draws a selection box, X plays, Y opens the quick menu, the shoulders change tools and
// the stick clicks undo and redo.

#include "roll/view/PianoRollEditor.h"

#include "live/GamepadManager.h"
#include "live/GamepadState.h"
#include "model/NoteStore.h"
#include "roll/commands/RollGamepadMapping.h"
#include "roll/panels/stamps/StampPlacement.h"
#include "ui/foundation/KeyBindings.h"

#include <cmath>

namespace
{
namespace Map = RollGamepadMapping;

// Within this many pixels of a border, the cursor pushes the view along by kScrollBeats or
// kScrollRows on each call, so the scroll speed depends on how often states arrive.
constexpr float kScrollEdgePx = 40.0f;
constexpr float kScrollBeats = 0.5f;
constexpr float kScrollRows = 0.3f;
constexpr float kZoomDeadZone = 0.1f;
constexpr float kMaxZoomY = 40.0f;

// Beat 1.3 with a step of 0.25 gives 5.2 steps, rounded to 5, so 1.25. A step of 0.001 or less
// leaves the beat as it is, which also keeps a zero step out of the division.
double roundToStep (double beat, double step) noexcept
{
    return step > 0.001 ? std::round (beat / step) * step : beat;
}
} // namespace

// Takes one reading of the controller: state holds what is down now, edges what changed since the
// last reading. The order matters: the cursor moves first, then the view scrolls and zooms, and
// only then do the buttons act on the cell under the cursor.
void PianoRollEditor::applyGamepadState (const GamepadState& state, const ButtonEdges& edges)
{
    auto& pad = gamepad;
    auto& padCursor = pad.gamepadCursor;

    // Losing the controller drops a running note edit or selection box without opening the quick
    // menu. Steps already written to the note store stay.
    if (! state.connected)
    {
        if (pad.gamepadActive)
        {
            pad.gamepadActive = false;
            pad.gamepadEditMode = 0;
            pad.gamepadBoxSelecting = false;
            repaintRoll();
        }

        return;
    }

    const bool stickMoved = std::abs (state.leftX) > Map::kStickMotion || std::abs (state.leftY) > Map::kStickMotion;

    // Any of these inputs marks the controller as in use. The right stick is not among them, so
    // zooming alone does not.
    if (stickMoved || state.buttonA || state.buttonB || state.leftTrigger > Map::kTriggerOn || edges.xPressed
        || edges.yPressed || edges.dpadUpPressed || edges.dpadDownPressed || edges.dpadLeftPressed
        || edges.dpadRightPressed || edges.leftShoulderPressed || edges.rightShoulderPressed || edges.leftStickPressed
        || edges.rightStickPressed || edges.startPressed)
        pad.gamepadActive = true;

    auto geometry = getGeometry();
    // The step follows the zoom at the start of the call and serves cursor moves, snapping, note
    // moves and length changes alike. A zoom made further down changes it only on the next call.
    const double step = Map::stepForPixelsPerBeat (geometry.getPixelsPerBeat());
    const auto now = static_cast<juce::int64> (clocks.getMillisecondCounter());

    // While a held note is being moved or lengthened, the d-pad belongs to that note and the
    // cursor takes no input of its own.
    if (pad.gamepadEditMode == 0)
    {
        const double left = view.scrollX;
        const double right = left + geometry.getVisibleBeatSpan();
        // Rows count down from pitch 127: with scrollY at 40 and 24 rows visible, top is 87 and
        // bottom is 63.
        const int top = static_cast<int> (127.0f - view.scrollY);
        const int bottom = static_cast<int> (127.0f - view.scrollY - geometry.getVisibleRowCount());
        padCursor.update ({ state.leftX, state.leftY, state.connected }, left, right, top, bottom,
                       GamepadManager::getInstance().sensitivity, now);

        const bool dpad = edges.dpadUpPressed || edges.dpadDownPressed || edges.dpadLeftPressed || edges.dpadRightPressed;

        if (edges.dpadUpPressed)
            padCursor.pitch = std::min (127.0, padCursor.pitch + 1.0);

        if (edges.dpadDownPressed)
            padCursor.pitch = std::max (0.0, padCursor.pitch - 1.0);

        // There is no upper limit to the right, as the view scrolls after the cursor; to the left
        // it stops at beat 0.
        if (edges.dpadRightPressed)
            padCursor.beat += step;

        if (edges.dpadLeftPressed)
            padCursor.beat = std::max (0.0, padCursor.beat - step);

        if (dpad)
        {
            // The d-pad changes pitch and beat after update() has run, so the row and snapped beat
            // derived from them must be worked out again here.
            padCursor.pitchRow = juce::jlimit (0, 127, static_cast<int> (std::lround (padCursor.pitch)));
            padCursor.snappedBeat = roundToStep (padCursor.beat, step);
            padCursor.active = true;
            padCursor.lastMoveMs = now;
        }
    }

    // Snapped again on each call, even without movement, because a zoom can change the step under
    // a resting cursor.
    padCursor.snappedBeat = roundToStep (padCursor.beat, step);

    // Keep the padCursor in view.
    if (padCursor.active)
    {
        const float x = geometry.beatToX (padCursor.snappedBeat);
        const float y = geometry.pitchToY (padCursor.pitchRow);

        // Scrolling left may go below beat 0, but no further than the pre-roll. A cursor far
        // outside the view is not jumped to; the view closes in by one step per call.
        if (x < kScrollEdgePx)
            view.scrollX = std::max (view.scrollX - kScrollBeats, -getPreRollBeats());
        else if (x > static_cast<float> (getWidth()) - kScrollEdgePx)
            view.scrollX += kScrollBeats;

        if (y < kScrollEdgePx)
            view.scrollY = clampScrollPitch (view.scrollY - kScrollRows);
        else if (y > static_cast<float> (getHeight()) - kScrollEdgePx)
            view.scrollY = clampScrollPitch (view.scrollY + kScrollRows);
    }

    // Zoom multiplies, so it feels even at all scales: a full push right takes zoomX from 10 to
    // 10.2 in one call. The upper limit is at least 128 and grows with visibleBeats.
    if (std::abs (state.rightX) > kZoomDeadZone)
        view.zoomX = juce::jlimit (1.0f, std::max (static_cast<float> (view.visibleBeats), 128.0f),
                                   view.zoomX * (1.0f + 0.02f * state.rightX));

    if (std::abs (state.rightY) > kZoomDeadZone)
        view.zoomY = juce::jlimit (1.0f, kMaxZoomY, view.zoomY * (1.0f - 0.015f * state.rightY));

    // Scroll and zoom may just have changed, so the geometry is fetched again; the hit test below
    // would otherwise use positions from the old view.
    geometry = getGeometry();
    const float rowH = geometry.getRowHeight();

    // A press either grabs the note under the cursor or creates one. At most one of the two ids is
    // set afterwards, and that id decides what holding the button does; if both stay -1, holding
    // does nothing.
    if (edges.aPressed && pad.gamepadEditMode == 0)
    {
        pad.holdCounter = 0;
        pad.grabbedNoteId = -1;
        pad.createdNoteId = -1;
        const float x = geometry.beatToX (padCursor.snappedBeat);
        // Half a row is added so that the hit test falls in the middle of the row and not on the
        // border with its neighbour.
        const float y = geometry.pitchToY (padCursor.pitchRow) + rowH * 0.5f;

        if (const int hit = findNoteAt (x, y); hit >= 0)
        {
            selection.focusNoteId = hit;
            selection.selectedNoteIds = { hit };
            selection.selectedPoints.clear();
            selection.selectedSegments.clear();
            pad.grabbedNoteId = hit;

            if (const auto* note = findCachedNote (hit))
            {
                // These copies become the running position of the note: each d-pad step while held
                // changes them and then writes them to the store.
                pad.grabbedStartBeat = note->startBeat;
                pad.grabbedNoteNumber = note->noteNumber;
            }
        }
        else
        {
            // Snapping to the scale can pick another row than the one just tested for a note,
            // which is why the new pitch is checked against the cache below.
            const int pitch = snapPitchToScale (padCursor.pitchRow);
            const double beat = padCursor.snappedBeat;
            syncNoteCache();

            // A note of this key already sounding here (its curve near its key) is not doubled.
            const bool covered = std::any_of (noteCache.begin(), noteCache.end(), [&] (const Note& n)
            {
                // The end of a note is exclusive: one from beat 1 with length 1 covers 1.5 but not
                // 2, so notes can be placed end to end. A note whose curve is more than 1.0 away
                // from its key at this beat does not block a new one.
                return ! n.ghosted && n.noteNumber == pitch && n.startBeat <= beat && beat < n.startBeat + n.lengthBeats
                    && (n.pitchPoints.empty() || std::abs (n.pitchOffsetAt (beat)) <= 1.0);
            });

            if (! covered)
            {
                // The undo entry comes before the note exists, and only when one is really added.
                // The defaults and design applied next belong to the same entry.
                noteStore->pushUndo();
                const int id = noteStore->createNote (pitch, beat, std::max (tools.noteLength, Map::kShortestNoteBeats));
                applyExpressionDefaultsToNote (id);
                applyNoteDesign (id);
                selection.focusNoteId = id;
                selection.selectedNoteIds = { id };
                selection.selectedPoints.clear();
                selection.selectedSegments.clear();
                pad.createdNoteId = id;
                pad.createdBeat = beat;
                syncNoteCache();
            }
        }
    }

    if (state.buttonA)
    {
        // The test is for equality, so the switch into an edit mode happens once per hold, on the
        // call where the count reaches kGrabPolls. A shorter press only selects or creates.
        if (++pad.holdCounter == Map::kGrabPolls && pad.gamepadEditMode == 0)
        {
            if (pad.grabbedNoteId >= 0)
            {
                // One entry is taken as the move begins, so all d-pad steps of this hold are
                // undone together.
                noteStore->pushUndo();
                pad.gamepadEditMode = 2;
            }
            else if (pad.createdNoteId >= 0)
            {
                // Lengthening takes no undo entry of its own: the one pushed at creation already
                // holds the state without the note.
                pad.gamepadEditMode = 1;
            }
        }

        if (pad.gamepadEditMode == 2)
        {
            // Pitch and beat are read separately, so a diagonal press moves both. If opposite
            // directions arrive together, down wins over up and left over right.
            const int dPitch = edges.dpadDownPressed ? -1 : (edges.dpadUpPressed ? 1 : 0);
            const double dBeat = edges.dpadLeftPressed ? -step : (edges.dpadRightPressed ? step : 0.0);

            if (edges.dpadDownPressed || edges.dpadUpPressed || edges.dpadLeftPressed || edges.dpadRightPressed)
            {
                pad.grabbedNoteNumber = juce::jlimit (0, 127, pad.grabbedNoteNumber + dPitch);
                pad.grabbedStartBeat = std::max (0.0, pad.grabbedStartBeat + dBeat);
                noteStore->moveNote (pad.grabbedNoteId, pad.grabbedNoteNumber, pad.grabbedStartBeat);
                // The cursor travels with the note, so the view keeps following it and the cursor
                // is on the note when A is released.
                padCursor.pitch = pad.grabbedNoteNumber;
                padCursor.pitchRow = pad.grabbedNoteNumber;
                padCursor.beat = pad.grabbedStartBeat;
                padCursor.snappedBeat = pad.grabbedStartBeat;
                syncNoteCache();
            }
        }
        else if (pad.gamepadEditMode == 1 && (edges.dpadRightPressed || edges.dpadLeftPressed))
        {
            if (const auto* note = findCachedNote (pad.createdNoteId))
            {
                // Shortening stops at one step: with a step of 0.25, a length of 0.5 becomes 0.25
                // and then stays there.
                const double length = edges.dpadRightPressed ? note->lengthBeats + step
                                                             : std::max (step, note->lengthBeats - step);
                noteStore->setLengthKeepingCurveTimes (pad.createdNoteId, length);
                // The new length is also remembered for the next notes to be created.
                tools.noteLength = length;
                syncNoteCache();
            }
        }
    }

    // Releasing A ends the hold in whichever mode it was, which gives the d-pad back to the cursor
    // from the next call on.
    if (edges.aReleased)
    {
        pad.gamepadEditMode = 0;
        pad.holdCounter = 0;
        pad.grabbedNoteId = -1;
        pad.createdNoteId = -1;
    }

    if (edges.bPressed)
        gamepadDelete();

    if (state.leftTrigger > Map::kTriggerOn)
    {
        if (! pad.gamepadBoxSelecting)
        {
            // The corner is fixed on the first call with the trigger down; later calls only move
            // the opposite corner with the cursor.
            pad.gamepadBoxSelecting = true;
            pad.gamepadBoxAnchorBeat = padCursor.snappedBeat;
            pad.gamepadBoxAnchorPitch = padCursor.pitchRow;
            selection.selectedNoteIds.clear();
            selection.focusNoteId = -1;
        }

        gamepadBoxSelect();
    }
    else if (pad.gamepadBoxSelecting)
    {
        pad.gamepadBoxSelecting = false;

        // An empty box closes silently; the menu opens only when there are notes to act on.
        if (! selection.selectedNoteIds.empty())
            showGamepadQuickMenu();
    }

    // Sent as a space key press, so the button does whatever the roll's own key handling does for
    // it.
    if (edges.xPressed)
        keyPressed (juce::KeyPress (juce::KeyPress::spaceKey));

    if (edges.yPressed && ! selection.selectedNoteIds.empty())
        showGamepadQuickMenu();

    if (edges.leftShoulderPressed)
        cycleTool (-1);

    if (edges.rightShoulderPressed)
        cycleTool (1);

    if (edges.leftStickPressed)
    {
        noteStore->undo();
        // The store has changed behind the cache, so drawing and hit tests need the cache
        // refreshed after undo and redo.
        syncNoteCache();
    }

    if (edges.rightStickPressed)
    {
        noteStore->redo();
        syncNoteCache();
    }

    repaintRoll();
}

void PianoRollEditor::gamepadBoxSelect()
{
    const auto& pad = gamepad;
    const auto& padCursor = pad.gamepadCursor;
    // Taking the smaller and larger of the two corners lets the box be drawn in any direction from
    // its anchor.
    const double fromBeat = std::min (pad.gamepadBoxAnchorBeat, padCursor.snappedBeat);
    const double toBeat = std::max (pad.gamepadBoxAnchorBeat, padCursor.snappedBeat);
    const int lowRow = std::min (static_cast<int> (pad.gamepadBoxAnchorPitch), padCursor.pitchRow);
    const int highRow = std::max (static_cast<int> (pad.gamepadBoxAnchorPitch), padCursor.pitchRow);

    selection.selectedNoteIds.clear();
    selection.focusNoteId = -1;

    for (const auto& note : noteCache)
    {
        // A note counts if it overlaps the box in time. For a box from 1 to 2, a note ending at 1
        // is out and one starting at 2 is in. The 0.001 lets a box of no width still catch a note
        // starting right at the cursor.
        if (note.ghosted || ! (fromBeat < note.startBeat + note.lengthBeats && note.startBeat < toBeat + 0.001)
            || note.noteNumber < lowRow || note.noteNumber > highRow)
            continue;

        selection.selectedNoteIds.insert (note.id);

        // The first match in cache order gets the focus.
        if (selection.focusNoteId < 0)
            selection.focusNoteId = note.id;
    }
}

void PianoRollEditor::gamepadDelete()
{
    // With no selected notes, only the focus and the point and segment selections are cleared, and
    // no undo entry is made.
    if (selection.selectedNoteIds.empty())
    {
        selection.focusNoteId = -1;
        selection.selectedPoints.clear();
        selection.selectedSegments.clear();
        return;
    }

    noteStore->pushUndo();

    // One undo entry covers all these removals. The set is emptied only after the loop, which is
    // still reading it.
    for (const int id : selection.selectedNoteIds)
        noteStore->removeNote (id);

    selection.selectedNoteIds.clear();
    selection.focusNoteId = -1;
    syncNoteCache();
}

void PianoRollEditor::cycleTool (int step)
{
    setTool (RollGamepadMapping::cycledTool (getTool(), step));
    // A stamp waiting to be placed does not outlive a change of tool.
    cancelStampPlacement (*this);
    repaintRoll();
}

void PianoRollEditor::showGamepadQuickMenu()
{
    const int n = static_cast<int> (selection.selectedNoteIds.size());

    if (n == 0)
        return;

    juce::PopupMenu menu;

    for (const auto& [id, label] : RollGamepadMapping::quickMenuItems (n))
    {
        // Id 0 stands for a separator here, and it is also what a menu reports when dismissed, so
        // no item may use it.
        if (id == 0)
            menu.addSeparator();
        else
            menu.addItem (id, label);
    }

    const auto geometry = getGeometry();
    const auto& padCursor = gamepad.gamepadCursor;
    const juce::Point<float> at (geometry.beatToX (padCursor.snappedBeat), geometry.pitchToY (padCursor.pitchRow));
    showRollMenu (std::move (menu), localPointToGlobal (at.toInt()), [this] (int id) { runGamepadQuickMenuItem (id); });
}

void PianoRollEditor::runGamepadQuickMenuItem (int id)
{
    // The cases must match the ids given out by RollGamepadMapping::quickMenuItems.
    switch (id)
    {
        case 1:
            gamepadDelete();
            break;

        case 2:
            // Copying goes through the same path as Ctrl+C on the keyboard.
            keyPressed (juce::KeyPress ('c', juce::ModifierKeys::ctrlModifier, 0));
            break;

        case 3:
            // Ghosting is a view change: no undo entry.
            for (const int noteId : selection.selectedNoteIds)
                noteStore->setGhosted (noteId, true);

            syncNoteCache();
            break;

        case 4:
            openPitchSimplify();
            break;

        case 5:
        {
            const auto binding = KeyBindings::get().getBinding (KeyBindings::quickJoin);

            // The user's own key for this command is replayed as an upper-case letter; a binding
            // whose key is 0 sends nothing.
            if (binding.key != 0)
                keyPressed (juce::KeyPress (static_cast<int> (juce::CharacterFunctions::toUpperCase (static_cast<juce::juce_wchar> (binding.key)))));

            break;
        }

        default:
            return;
    }

    repaintRoll();
}
