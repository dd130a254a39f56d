// The pitch-point menu: a right-click on selected pitch points. It acts on a copy of the point
// selection taken when it opened, not on the selection at the moment of the choice.

#include "roll/commands/RollNoteMenu.h"

#include "model/NoteStore.h"
#include "roll/view/PianoRollEditor.h"

#include <algorithm>

namespace
{
/** A note never ends up shorter than this after losing its last pitch point. */
constexpr double kShortestTrimmedNote = 0.125;

const Note* noteWithId (const std::vector<Note>& notes, int id)
{
    const auto found = std::find_if (notes.begin(), notes.end(), [id] (const Note& n) { return n.id == id; });
    return found != notes.end() ? &*found : nullptr;
}
} // namespace

PointMenuContext PianoRollEditor::capturePointMenu() const
{
    PointMenuContext context;
    context.roll = const_cast<PianoRollEditor*> (this);
    context.points = selection.selectedPoints;

    // "Add LFO..." is offered for two or more points of one note. It spans that note's first run
    // of selected segments when it has one (segments first..last join points first..last + 1),
    // else its lowest to its highest selected point.
    std::set<int> notes;
    for (const auto& [noteId, index] : context.points)
        notes.insert (noteId);

    if (notes.size() == 1 && context.points.size() >= 2)
    {
        const int noteId = *notes.begin();
        context.lfoNoteId = noteId;
        context.lfoFrom = context.points.begin()->second;
        context.lfoTo = std::prev (context.points.end())->second;

        for (const auto& [segmentNote, first] : selection.selectedSegments)
        {
            if (segmentNote != noteId)
                continue;

            int last = first;

            while (selection.selectedSegments.count ({ noteId, last + 1 }) > 0)
                ++last;

            context.lfoFrom = first;
            context.lfoTo = last + 1;
            break;
        }
    }

    if (context.lfoNoteId >= 0)
        context.addLfoItem = PointMenuContext::addLfo;

    return context;
}

juce::PopupMenu PianoRollEditor::buildPointMenu (const PointMenuContext& context) const
{
    const int count = static_cast<int> (context.points.size());
    juce::PopupMenu menu;
    menu.addItem (PointMenuContext::deletePoints, count >= 2 ? "Delete " + juce::String (count) + " Points" : juce::String ("Delete Point"));
    menu.addSeparator();
    menu.addItem (PointMenuContext::setPitch, "Set Pitch...");
    menu.addItem (PointMenuContext::copyPitch, "Copy Pitch");
    menu.addItem (PointMenuContext::pastePitch, "Paste Pitch", copiedPitch >= 0.0);
    menu.addItem (PointMenuContext::tunePoints, "Tune Points...");

    if (context.addLfoItem != 255)
        menu.addItem (context.addLfoItem, "Add LFO...");

    return menu;
}

void PianoRollEditor::showPointContextMenu (int noteId, int pointIndex, float x, float y)
{
    pointMenuRequest = { noteId, pointIndex, x, y, true };

    // The right press selected the point under it when it was not selected.
    if (noteId >= 0 && pointIndex >= 0 && ! selection.selectedPoints.contains (noteId, pointIndex))
    {
        selection.selectedPoints.clear();
        selection.selectedPoints.insert (noteId, pointIndex);
    }

    // At the press, also when a held button opens it later and the pointer has moved a little.
    const auto context = capturePointMenu();
    const juce::Point<float> at (x, y);

    showRollMenu (buildPointMenu (context), localPointToGlobal (at.roundToInt()), [context] (int itemId)
    {
        if (auto* roll = context.roll.getComponent())
            roll->handlePointMenuResult (context, itemId);
    });
}

void PianoRollEditor::handlePointMenuResult (const PointMenuContext& context, int itemId)
{
    auto& store = *noteStore;

    switch (itemId)
    {
        case PointMenuContext::deletePoints:
        {
            store.pushUndo();

            // By note, and within a note from the last index down, so that no deletion shifts a
            // point still to be deleted.
            std::vector<std::pair<int, int>> order (context.points.begin(), context.points.end());
            std::sort (order.begin(), order.end(), [] (const auto& a, const auto& b)
                       { return a.first != b.first ? a.first < b.first : a.second > b.second; });

            for (const auto& [noteId, index] : order)
            {
                syncNoteCache();
                const auto* note = findCachedNote (noteId);
                const bool wasLast = note != nullptr && ! note->pitchPoints.empty()
                                     && index == static_cast<int> (note->pitchPoints.size()) - 1;

                store.deletePitchPoint (noteId, index);

                if (! wasLast)
                    continue;

                const auto notes = store.copyNotes();

                if (const auto* trimmed = noteWithId (notes, noteId); trimmed != nullptr && ! trimmed->pitchPoints.empty())
                    store.setLengthKeepingCurveTimes (noteId, std::max (kShortestTrimmedNote,
                                                                        trimmed->lengthBeats * trimmed->pitchPoints.back().time));
            }

            selection.selectedPoints.clear();
            selection.selectedSegments.clear();
            syncNoteCache();
            repaintRoll();
            return;
        }

        case PointMenuContext::setPitch:
            openSetPitchPanel (std::set<std::pair<int, int>> (context.points.begin(), context.points.end()), {});
            return;

        case PointMenuContext::copyPitch:
        {
            if (context.points.empty())
                return;

            const auto [noteId, index] = *context.points.begin();

            if (const auto* note = findCachedNote (noteId); note != nullptr && index < static_cast<int> (note->pitchPoints.size()))
                copiedPitch = note->noteNumber + note->pitchPoints[(size_t) index].value;

            return;
        }

        case PointMenuContext::pastePitch:
        {
            if (copiedPitch < 0.0)
                return;

            store.pushUndo();

            for (const auto& [noteId, index] : context.points)
            {
                const auto notes = store.copyNotes();
                const auto* note = noteWithId (notes, noteId);

                if (note != nullptr && index < static_cast<int> (note->pitchPoints.size()))
                    store.movePitchPoint (noteId, index, note->pitchPoints[(size_t) index].time, copiedPitch - note->noteNumber);
            }

            syncNoteCache();
            repaintRoll();
            return;
        }

        case PointMenuContext::tunePoints:
            openTunePointsDialog();
            return;

        default:
            if (itemId == context.addLfoItem && context.lfoNoteId >= 0)
            {
                // The dialog is for this one range: none of an earlier session's further ranges.
                lfoSession.targetRanges.clear();
                openLfoDialog (context.lfoNoteId, context.lfoFrom, context.lfoTo);
            }

            return;
    }
}
