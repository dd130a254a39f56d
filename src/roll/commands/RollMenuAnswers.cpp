/*
 * Carries out what the roll's small menus and text boxes ask for, and picks the roll's mouse
 * cursor. The functions that open a menu or box pass it a callback holding the roll through a
 * SafePointer; the callback hands the answer to a separate handler. Handlers that edit notes check
 * the answer first, then call pushUndo, change the store by note id, and last sync the note cache
 * and repaint. That order keeps a rejected answer from leaving an undo step. The tag and cursor
 * functions touch only the editor's own state and record no undo.
 */
#include "roll/commands/RollMenuAnswers.h"

#include "model/NoteStore.h"
#include "roll/view/PianoRollEditor.h"
#include "roll/view/PitchText.h"
#include "roll/view/RollScale.h"
#include "transforms/lfo_groove_tuning/TuningText.h"

#include <cmath>

namespace
{
constexpr int kUnghostItem = 1;
constexpr int kDeleteGhostItem = 2;

constexpr int kHighestNoteNumber = 127;

/** The cursor mode beyond the six tool cursors the roll keeps. */
constexpr int kCrosshairCursorMode = 7;

using SafeRoll = juce::Component::SafePointer<PianoRollEditor>;
} // namespace

//==================================================================================================
void RollMenuAnswers::handleGhostNoteMenu (PianoRollEditor& roll, int noteId, int item)
{
    // Tested ahead of pushUndo, so a dismissed menu (0) leaves no undo step behind.
    if (item != kUnghostItem && item != kDeleteGhostItem)
        return;

    auto& store = *roll.noteStore;
    auto& selection = roll.selection;
    store.pushUndo();

    if (item == kUnghostItem)
    {
        store.setGhosted (noteId, false);
        selection.focusNoteId = noteId;
        selection.selectedNoteIds = { noteId };
    }
    else
    {
        store.removeNote (noteId);

        // Focus and selection hold plain ids, so both have to let go of the removed note; -1 means
        // no focus.
        if (selection.focusNoteId == noteId)
            selection.focusNoteId = -1;

        selection.selectedNoteIds.erase (noteId);
    }

    roll.syncNoteCache();
    roll.repaintRoll();
}

//==================================================================================================
juce::PopupMenu RollMenuAnswers::buildDesignLaneMenu (const PianoRollEditor& roll, int currentLaneId)
{
    juce::PopupMenu menu;

    // Item ids are shifted by one because a popup menu answers 0 when dismissed: lane 0 becomes
    // item 1, lane 4 item 5. handleDesignLaneMenu takes the one off again.
    for (const auto& lane : roll.noteStore->copyCcLanes())
        menu.addItem (lane.id + 1, lane.name, true, lane.id == currentLaneId);

    if (menu.getNumItems() == 0)
        menu.addItem (-1, "(No CC lanes)", false);

    return menu;
}

void RollMenuAnswers::handleDesignLaneMenu (PianoRollEditor& roll, int noteId, const NoteIdSet& selectedIds, int item)
{
    if (item <= 0)
        return;

    const int laneId = item - 1;
    auto& store = *roll.noteStore;
    store.pushUndo();
    // The panel's note need not be among the selected ones, so it is set on its own; if it is, the
    // loop sets the same lane again.
    store.setExprCcLane (noteId, laneId);

    for (const int id : selectedIds)
        store.setExprCcLane (id, laneId);

    // A lane picked for these notes ties them to the default design no more.
    roll.tools.autoColor = false;
    roll.syncNoteCache();
    roll.repaintRoll();
}

void RollMenuAnswers::showDesignLaneMenu (PianoRollEditor& roll, int noteId, const NoteIdSet& selectedIds,
                                          juce::Point<int> screenPosition)
{
    roll.syncCcLanes();
    const auto* note = roll.findCachedNote (noteId);
    const auto menu = buildDesignLaneMenu (roll, note != nullptr ? note->exprCcLane : -1);

    // The id and the set are captured by value, so the answer applies to the notes the menu was
    // opened for even if the selection changes meanwhile.
    roll.showRollMenu (menu, screenPosition, [safe = SafeRoll (&roll), noteId, selectedIds] (int item)
    {
        if (auto* alive = safe.getComponent())
            handleDesignLaneMenu (*alive, noteId, selectedIds, item);
    });
}

//==================================================================================================
void RollMenuAnswers::showSetPitchBox (PianoRollEditor& roll, const std::vector<int>& noteIds)
{
    // The prefill below calls front(), which needs at least one id.
    if (noteIds.empty())
        return;

    juce::String current ("C5");

    // The prefill is the first note's key name, or with a curve its key plus the first point's
    // offset. If the note is not in the cache, "C5" stays.
    if (const auto* first = roll.noteCache.findById (noteIds.front()))
        current = first->pitchPoints.empty() ? RollScale::getMidiNoteName (first->noteNumber)
                                             : formatPitchWithCents (first->noteNumber, first->pitchPoints.front().value);

    const auto message = "Enter target pitch for all points in " + juce::String ((int) noteIds.size())
                         + " notes:\n(e.g. G#5, C4 +40, Eb3 -20)";

    roll.promptForText ({ "Set Pitch", message, "pitch", "Note + Cents", current },
                        [safe = SafeRoll (&roll), noteIds] (bool ok, juce::String text)
                        {
                            if (auto* alive = safe.getComponent(); ok && alive != nullptr)
                                applySetPitchText (*alive, noteIds, text);
                        });
}

bool RollMenuAnswers::applySetPitchText (PianoRollEditor& roll, const std::vector<int>& noteIds, const juce::String& text)
{
    const double pitch = parsePitchText (text);

    // A negative result counts as no pitch. NaN is not less than 0.0, so it needs the isfinite
    // test to be turned away.
    if (pitch < 0.0 || ! std::isfinite (pitch))
        return false;

    auto& store = *roll.noteStore;
    // One step for the whole list, since setNotePitch records none itself.
    store.pushUndo();

    for (const int id : noteIds)
        setNotePitch (store, id, pitch);

    roll.syncNoteCache();
    roll.repaintRoll();
    return true;
}

void RollMenuAnswers::setNotePitch (NoteStore& store, int noteId, double pitch)
{
    const auto* note = store.findNote (noteId);

    if (note == nullptr || ! std::isfinite (pitch))
        return;

    // The key is the nearest semitone and the points take the signed rest: 60.7 gives key 61 and
    // points at -0.3. Past the top key the rest grows instead: 130 gives key 127 and points at 3.
    // A note without points takes the key alone.
    const int key = juce::jlimit (0, kHighestNoteNumber, juce::roundToInt (pitch));
    // Read before moveNote, because the pointer may not survive a change to the store; the loop
    // looks the note up again before each point for the same reason.
    const int count = (int) note->pitchPoints.size();
    store.moveNote (noteId, key, note->startBeat);

    // Each point keeps its time; values never reorder points, so the indices hold.
    for (int i = 0; i < count; ++i)
        if (const auto* current = store.findNote (noteId); current != nullptr && i < (int) current->pitchPoints.size())
            store.movePitchPoint (noteId, i, current->pitchPoints[(size_t) i].time, pitch - key);
}

//==================================================================================================
void RollMenuAnswers::promptForLowerCaseTag (PianoRollEditor& roll)
{
    roll.promptForText ({ "Add Tag", "Enter tag name:", "tag", {}, {} },
                        [safe = SafeRoll (&roll)] (bool ok, juce::String text)
                        {
                            if (auto* alive = safe.getComponent(); ok && alive != nullptr)
                                addLowerCaseTag (*alive, text);
                        });
}

bool RollMenuAnswers::addLowerCaseTag (PianoRollEditor& roll, const juce::String& text)
{
    // Trimming comes before the empty test, so a tag of spaces is refused; " Lead Bass " becomes
    // "lead bass".
    const auto tag = text.trim().toLowerCase();

    if (tag.isEmpty())
        return false;

    roll.stamp.pendingPatternTags.add (tag);
    roll.repaintRoll();
    return true;
}

//==================================================================================================
juce::MouseCursor RollMenuAnswers::cursorForMode (const PianoRollEditor& roll, int mode)
{
    const auto& cursors = roll.cursors;

    switch (mode)
    {
        case 1: return cursors.pencilCursor;
        case 2: return cursors.pointCursor;
        case 3: return cursors.selectCursor;
        case 4: return cursors.cutCursor;
        case 5: return cursors.brushCursor;
        case 6: return cursors.brushCursorAlt;
        case kCrosshairCursorMode: return juce::MouseCursor::CrosshairCursor;
        default: return juce::MouseCursor::NormalCursor;
    }
}

void RollMenuAnswers::applyCursorMode (PianoRollEditor& roll, int mode)
{
    const auto cursor = cursorForMode (roll, mode);

    // Compared first, so a call with an unchanged mode does not set the cursor again.
    if (roll.getMouseCursor() != cursor)
        roll.setMouseCursor (cursor);
}
