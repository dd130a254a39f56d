// The selection's flips and time-stretch: each rewrites the selected notes as one undo step, one
// note written back by id at a time.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/commands/FlipRules.h"
#include "roll/commands/TimeStretchWindow.h"

#include <map>

namespace
{
constexpr double kMinStretchedLength = 0.01;
constexpr double kNoStartYet = 1e9;

/** Copies of the selected notes, in store order. */
std::vector<Note> workingSet (const NoteStore& store, const NoteIdSet& ids)
{
    std::vector<Note> working;

    for (auto& note : store.copyNotes())
        if (ids.count (note.id) != 0)
            working.push_back (std::move (note));

    return working;
}
} // namespace

void PianoRollEditor::flipSelectionHorizontal()
{
    commandRequests.flips << "h";

    auto working = workingSet (*noteStore, selection.selectedNoteIds);

    if (working.empty())
        return;

    double lo = working.front().startBeat, hi = working.front().getEndBeat();

    for (const auto& note : working)
    {
        lo = std::min (lo, note.startBeat);
        hi = std::max (hi, note.getEndBeat());
    }

    noteStore->pushUndo();

    for (auto& note : working)
    {
        flipNoteInTime (note, lo, hi);
        noteStore->replaceNote (note.id, note);
    }

    syncNoteCache();
    repaintRoll();
}

void PianoRollEditor::flipSelectionVertical()
{
    commandRequests.flips << "v";

    auto working = workingSet (*noteStore, selection.selectedNoteIds);
    double lo = 0.0, hi = 0.0;
    pitchSpanOf (working, lo, hi);

    if (working.empty() || lo > hi)
        return;

    noteStore->pushUndo();

    for (auto& note : working)
    {
        flipNotePitch (note, lo, hi);
        noteStore->replaceNote (note.id, note);
    }

    syncNoteCache();
    repaintRoll();
}

void PianoRollEditor::stretchSelection (double factor)
{
    if (selection.selectedNoteIds.empty() || ! (factor > 0.0))
        return;

    auto working = workingSet (*noteStore, selection.selectedNoteIds);
    double first = kNoStartYet;

    for (const auto& note : working)
        first = std::min (first, note.startBeat);

    noteStore->pushUndo();

    // The lane's points under each note, as they were before anything moved; a point under two
    // notes goes once.
    const int laneId = view.expressionLaneIndex;
    const bool laneLocked = view.ccPointsFollowNotes && view.expressionLaneKind == 4 && laneId >= 0;
    std::map<int, double> lanePoints;

    if (laneLocked)
        for (const auto& note : working)
            for (const auto& point : noteStore->findCcLanePointsInRange (laneId, note.startBeat, note.getEndBeat()))
                lanePoints.emplace (point.index, point.time);

    for (auto& note : working)
    {
        // The curves keep their shape: their times are fractions of the note.
        note.startBeat = (note.startBeat - first) * factor + first;
        note.lengthBeats = std::max (note.lengthBeats * factor, kMinStretchedLength);
        noteStore->replaceNote (note.id, note);
    }

    for (const auto& [index, time] : lanePoints)
        noteStore->moveCcLanePoints (laneId, { { index, time } }, 0.0, (time - first) * factor + first - time);

    syncNoteCache();
    repaintRoll();
}

void PianoRollEditor::timeStretchSelection()
{
    if (selection.selectedNoteIds.empty())
        return;

    const double tempo = processor != nullptr ? getQuantizeTempo() : kTimeStretchFallbackBpm;
    std::shared_ptr<juce::AlertWindow> window = makeTimeStretchWindow (tempo);
    juce::Component::SafePointer<PianoRollEditor> safeRoll (this);

    auto answer = [safeRoll, window] (int result) { answerTimeStretch (safeRoll, *window, result); };

    if (timeStretchPresenter)
    {
        timeStretchPresenter (window, std::move (answer));
        return;
    }

    // The callback shares the window, so it lives until the answer was read.
    window->enterModalState (true, juce::ModalCallbackFunction::create (std::move (answer)), false);
}
