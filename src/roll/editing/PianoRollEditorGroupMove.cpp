#include "roll/view/PianoRollEditor.h"

#include "model/NotePlacements.h"
#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/editing/RollPress.h"

#include <cmath>
#include <set>
#include <vector>

// The selected notes moved together by whole grid steps and rows, each from where it lay at the
// press; with Shift at the press the first 5 px of drag make copies, which then move while the
// originals stay. CC lane points under the notes travel with them while the lane is locked.

namespace
{
/** A Shift press copies once the pointer is this far from it: a click with a wobble copies
    nothing. */
constexpr float kGroupDuplicateDistancePx = 5.0f;

constexpr juce::uint8 kGroupMoveAuditionVelocity = 80;
} // namespace

void PianoRollEditor::startGroupMove (const RollPress& press, int pressedNoteId, bool duplicateOnDrag)
{
    noteStore->pushUndo();

    auto& s = selectionEdit;
    s.groupMove = true;
    s.groupMovePressX = press.x;
    s.groupMovePressY = press.y;
    s.groupMoveSnapshot.clear();

    // Ids rise in list order: each goes in at the end of the map.
    for (const auto& note : noteCache)
        if (isNoteSelected (note.id))
            s.groupMoveSnapshot.insert_or_assign (s.groupMoveSnapshot.end(), note.id,
                                                  RollSelectionEditState::Placement { note.noteNumber, note.startBeat });

    const int selectedCount = selection.countSelectedNotes();

    if (selectedCount > 1)
        auditionSelectedNotesAt (press.x);
    else if (const auto* pressed = findCachedNote (pressedNoteId))
        tools.followExpressionOf (*pressed);   // what was touched last, for Auto

    s.duplicatePendingOnDrag = duplicateOnDrag;
    s.duplicated = false;
    noteGestures.ccFollowCollected = false;
    noteGestures.ccFollowPoints.clear();
    noteGestures.ccFollowDelta = 0.0;

    const int tool = tools.currentTool;

    if (tool == RollToolState::pencilTool || tool == RollToolState::stampTool)
        selection.focusNoteId = pressedNoteId;

    // A single note sounds as it sounds at the pressed point of its curve.
    if (tool == RollToolState::pencilTool && processor != nullptr && selectedCount <= 1)
        if (const auto* note = findCachedNote (pressedNoteId))
        {
            const double t = note->lengthBeats > 0.0 ? (xToBeat (press.x) - note->startBeat) / note->lengthBeats : 0.0;

            if (noteGestures.auditionNote >= 0 && noteGestures.auditionNoteQueued)
                processor->pushPreviewMidi (juce::MidiMessage::noteOff (NorvalentoAudioProcessor::kPreviewChannel, noteGestures.auditionNote, (juce::uint8) 0));

            processor->pushPreviewMidi (juce::MidiMessage::pitchWheel (NorvalentoAudioProcessor::kPreviewChannel, previewBendForPoint (*note, t)));
            sendExpressionDefaultsChannel16();
            noteGestures.auditionNote = note->noteNumber;

            // The release sends a note-off only for a note-on the ring took.
            noteGestures.auditionNoteQueued =
                processor->pushPreviewMidi (juce::MidiMessage::noteOn (NorvalentoAudioProcessor::kPreviewChannel, note->noteNumber, kGroupMoveAuditionVelocity));
        }

    setMouseCursor (cursors.moveCursor);
}

void PianoRollEditor::duplicateGroupMoveNotes()
{
    auto& s = selectionEdit;
    noteStore->pushUndo();

    std::map<int, RollSelectionEditState::Placement> copies;
    NoteIdSet copyIds;
    const auto sources = noteCache;

    noteStore->beginBatch();

    for (const auto& source : sources)
        if (const auto at = s.groupMoveSnapshot.find (source.id); at != s.groupMoveSnapshot.end())
        {
            const int copyId = noteStore->addNoteWithData (source);
            copies[copyId] = at->second;
            copyIds.insert (copyId);
        }

    noteStore->endBatch();

    s.groupMoveSnapshot = std::move (copies);
    selection.selectedNoteIds = copyIds;
    selection.focusNoteId = copyIds.empty() ? -1 : *copyIds.begin();
    s.duplicatePendingOnDrag = false;
    s.duplicated = true;

    // The lane points under the copies are the ones that travel now.
    noteGestures.ccFollowCollected = false;
    noteGestures.ccFollowPoints.clear();
    noteGestures.ccFollowDelta = 0.0;
    syncNoteCache();
}

bool PianoRollEditor::dragGroupMove (const RollPress& press)
{
    auto& s = selectionEdit;

    if (! s.groupMove)
        return false;

    if (s.duplicatePendingOnDrag && ! s.duplicated)
    {
        if (std::hypot (press.x - s.groupMovePressX, press.y - s.groupMovePressY) < kGroupDuplicateDistancePx)
            return true;

        duplicateGroupMoveNotes();
    }

    double deltaBeats = xToBeat (press.x) - xToBeat (s.groupMovePressX);

    if (! press.alt())
        deltaBeats = snapToGridDivision (deltaBeats);

    const int deltaRows = yToPitch (press.y) - yToPitch (s.groupMovePressY);

    // One edit of the store for the whole selection, in rising ids as the snapshot holds them.
    std::vector<NotePlacement> placements;
    placements.reserve (s.groupMoveSnapshot.size());

    for (const auto& [id, at] : s.groupMoveSnapshot)
        placements.push_back ({ id, juce::jlimit (0, 127, at.noteNumber + deltaRows), std::max (0.0, at.startBeat + deltaBeats), {} });

    placeNotes (*noteStore, placements);

    // The moved notes retune together: one publication for the whole move.
    if (scale.tuningSnapEnabled && ! isPitchDivisionActive())
    {
        NoteIdSet movedIds;

        for (const auto& entry : s.groupMoveSnapshot)
            movedIds.insert (movedIds.end(), entry.first);

        snapNoteToTuning (movedIds);
    }

    // The lane's points travel only with a lane chosen to follow the notes.
    if (view.ccPointsFollowNotes)
    {
        std::vector<std::pair<int, double>> pressStarts;
        pressStarts.reserve (s.groupMoveSnapshot.size());

        for (const auto& [id, at] : s.groupMoveSnapshot)
            pressStarts.emplace_back (id, at.startBeat);

        dragCcLaneLock (pressStarts, deltaBeats);
    }

    syncNoteCache();

    // A single note's audition follows it, its first pitch point included.
    if (selection.countSelectedNotes() == 1 && noteGestures.auditionNote >= 0)
        if (const auto* focused = findCachedNote (selection.focusNoteId))
        {
            const double firstValue = focused->pitchPoints.empty() ? 0.0 : focused->pitchPoints.front().value;
            sendAuditionBend (focused->noteNumber + std::round (firstValue) - noteGestures.auditionNote);
        }

    setMouseCursor (cursors.moveCursor);
    repaintRoll();
    return true;
}
