// What the selection menu's items and the Point tool's Join Points menu do when their answer
// comes. The menus are built at the right press (editing/PianoRollEditorRightButton.cpp); an
// answer acts on the selection as it stands then, each edit as one undo step.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/commands/RollMenuAnswers.h"
#include "roll/commands/RollNoteMenu.h"
#include "roll/commands/RollSelectionCommands.h"
#include "roll/panels/RollFloatingPanels.h"
#include "roll/panels/stamps/SelectionMenuItems.h"

namespace
{
using Item = SelectionMenuItems::Item;

std::vector<int> selectedIdsAscending (const PianoRollEditor& roll)
{
    return { roll.selection.selectedNoteIds.begin(), roll.selection.selectedNoteIds.end() };
}

void clearNoteSelection (PianoRollEditor& roll)
{
    roll.selection.selectedNoteIds.clear();
    roll.selection.focusNoteId = -1;
}
} // namespace

void PianoRollEditor::onSelectionMenuResult (int result, int noteId)
{
    auto& store = *noteStore;
    const auto ids = selectedIdsAscending (*this);

    switch (result)
    {
        case Item::deleteNotes:
            store.pushUndo();

            for (const int id : ids)
                store.removeNote (id);

            clearNoteSelection (*this);
            break;

        case Item::copyNotes:
            copySelectedNotes();
            return;

        case Item::cutNotes:
            copySelectedNotes();
            store.pushUndo();

            for (const int id : ids)
                store.removeNote (id);

            clearNoteSelection (*this);
            selection.selectedPoints.clear();
            selection.selectedSegments.clear();
            keyCommands.pointSelectionActive = false;
            break;

        case Item::pasteNotes:
            // Pasted at the beat last clicked on the grid; the clipboard keeps its notes.
            if (aroundGrid.noteClipboard.empty())
                return;

            pasteNotes (false);
            break;

        case Item::ghostNotes:
        {
            bool anyGhost = false;

            for (const int id : ids)
                if (const auto* note = findCachedNote (id))
                    anyGhost = anyGhost || note->ghosted;

            store.pushUndo();

            for (const int id : ids)
                store.setGhosted (id, ! anyGhost);

            break;
        }

        case Item::resetColour:
            store.pushUndo();

            for (const int id : ids)
                store.clearCustomColour (id);

            break;

        case Item::changeDesign:
            // The panel starts from the clicked note's colours and its Default chip follows it.
            RollSelectionCommands::openNoteDesign (*this, noteId);

            if (const auto* note = findCachedNote (noteId))
                tools.autoColor = note->designDefault;

            panels.noteDesignScroll = 0.0f;
            break;

        case Item::setPitch:
            RollMenuAnswers::showSetPitchBox (*this, ids);
            return;

        case Item::duplicate:
        case Item::duplicateLinked:
        case Item::quantize:
        case Item::lfo:
            answerAsNoteMenu (result, noteId);
            return;

        case Item::arpeggiate:          openArpDialog(); break;
        case Item::strum:               openStrumDialog(); break;
        case Item::join:                joinSelectedNotes(); break;
        case Item::tune:                openTuneDialog(); break;
        case Item::simplifyPitch:       openPitchSimplify(); break;
        case Item::simplifyExpression:  openExpressionSimplify(); break;
        case Item::unison:              openUnisonDialog(); break;
        case Item::flipVertical:        flipSelectionVertical(); break;
        case Item::flipHorizontal:      flipSelectionHorizontal(); break;
        case Item::timeStretch:         timeStretchSelection(); break;
        case Item::chop:                openChopDialog (-1, -1); break;
        case Item::saveAsPattern:       saveSelectionAsPattern(); break;

        case Item::convertToStandardMidi:
            RollSelectionCommands::convertToStandardMidi (*this, NoteIdSet (ids.begin(), ids.end()));
            break;

        default:
            return;
    }

    syncNoteCache();
    repaintRoll();
}

void PianoRollEditor::answerAsNoteMenu (int result, int noteId)
{
    // The note menu's own actions, on the note the menu was opened for; an LFO spans its whole
    // curve (a bare note is given its two ends first).
    NoteMenuContext context;
    context.roll = this;
    context.noteId = noteId;

    if (const auto* note = findCachedNote (noteId))
    {
        const int count = static_cast<int> (note->pitchPoints.size());
        context.noPoints = count < 2;
        context.lfoFrom = 0;
        context.lfoTo = count < 2 ? 1 : count - 1;
    }

    switch (result)
    {
        case Item::duplicate:       handleNoteMenuResult (context, NoteMenuItem::duplicate); break;
        case Item::duplicateLinked: handleNoteMenuResult (context, NoteMenuItem::duplicateLinked); break;
        case Item::quantize:        handleNoteMenuResult (context, NoteMenuItem::quantize); break;
        case Item::lfo:             handleNoteMenuResult (context, NoteMenuItem::lfo); break;
        default: break;
    }
}

void PianoRollEditor::onJoinPointsMenuResult (int result)
{
    if (result == SelectionMenuItems::joinPointsItem)
        joinPoints();
}
