#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "model/CurveLfoRender.h"
#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/commands/LfoCurveMaths.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"

#include <algorithm>
#include <cmath>
#include <utility>

// The LFO dialog over a range of one note's pitch points: its opening, the live preview written
// into the note without an undo entry, and its four ends (Apply, Bake, Delete, Cancel), each of
// which first puts the note's curve back as it was.

namespace
{
/** An LFO of the note over the same range, within this of both ends, is the one edited. */
constexpr double kSameRange = 0.005;
/** Generated points this close to the range's ends give way to the end points. */
constexpr double kEndGap = 0.001;

/** The open pitch session's dialog (in the slot, shown or not), else null. */
LFODialog* pitchSessionDialog (RollDialogs& dialogs) noexcept
{
    auto* dialog = dynamic_cast<LFODialog*> (dialogs.lfoDialog.get());
    return dialog != nullptr && dialog->noteId >= 0 ? dialog : nullptr;
}
} // namespace

bool PianoRollEditor::canOpenLfoDialog() const noexcept
{
    // The dialog draws itself and answers its own presses: it may open everywhere.
    return true;
}

void PianoRollEditor::giveNoteLfoEndpoints (int noteId)
{
    syncNoteCache();
    const auto* bare = findCachedNote (noteId);

    if (bare == nullptr || bare->pitchPoints.size() >= 2)
        return;

    lfoSession.noteBeforeEndpoints = *bare;
    noteStore->ensurePitchEndpoints (noteId);
    syncNoteCache();
}

void PianoRollEditor::openLfoDialog (int noteId, int firstPoint, int lastPoint)
{
    lfoDialogRequest = { noteId, firstPoint, lastPoint, -1, true };

    // The end points an opener gave a bare note belong to this session alone: a dialog that does
    // not open takes them away again.
    auto bareNote = std::exchange (lfoSession.noteBeforeEndpoints, std::nullopt);

    if (bareNote.has_value() && bareNote->id != noteId)
        bareNote.reset();

    const auto giveBareNoteBack = [this, &bareNote]
    {
        if (bareNote.has_value())
        {
            noteStore->replaceNote (bareNote->id, *bareNote);
            syncNoteCache();
        }
    };

    if (! canOpenLfoDialog())
    {
        giveBareNoteBack();
        return;
    }

    panels.helpOverlayOpen = false;
    const auto* cached = findCachedNote (noteId);

    if (cached == nullptr || firstPoint < 0 || firstPoint >= lastPoint
        || lastPoint >= static_cast<int> (cached->pitchPoints.size()))
    {
        giveBareNoteBack();
        return;
    }

    const Note note = *cached;
    const auto& from = note.pitchPoints[(size_t) firstPoint];
    const auto& to = note.pitchPoints[(size_t) lastPoint];
    int edited = -1;

    for (size_t i = 0; i < note.pitchLfos.size() && edited < 0; ++i)
        if (std::abs (note.pitchLfos[i].startT - from.time) <= kSameRange
            && std::abs (note.pitchLfos[i].endT - to.time) <= kSameRange)
            edited = static_cast<int> (i);

    SessionOpening steps;
    steps.kind = TransformDialogKind::lfo;

    steps.gatherTargets = [this, &note, &from, &to, &bareNote, noteId, edited]
    {
        // The extra target ranges were set by the opener that asked for the dialog.
        const auto ranges = lfoSession.targetRanges;
        lfoSession = {};
        lfoSession.targetRanges = ranges;
        lfoSession.noteBeforeEndpoints = bareNote;
        selection.lfoDialogNoteId = noteId;
        selection.lfoDialogLfoIndex = edited;
        selection.lfoPreviewT0 = from.time;
        selection.lfoPreviewT1 = to.time;
        selection.lfoDialogBasePoints = note.pitchPoints;
    };

    steps.makeDialog = [this, &note, &from, &to, noteId, firstPoint, lastPoint, edited]
    {
        auto dialog = std::make_unique<LFODialog>();
        dialog->noteId = noteId;
        dialog->firstPoint = firstPoint;
        dialog->lastPoint = lastPoint;
        dialog->workingCurve = note.pitchPoints;
        dialog->setRange (from.time, from.value, to.time, to.value);

        dialog->noteBeats = note.lengthBeats;
        dialog->updateRateReadout (1.0);

        if (timeMarks.tempoSource != nullptr)
        {
            dialog->tempoBpm = timeMarks.tempoSource->load();
            dialog->updateRateReadout (1.0);
        }

        if (processor != nullptr)
        {
            const double rate = processor->getSampleRate();
            const int block = processor->getBlockSize();

            // The engine sends at most 16 control changes per block; six make one cycle.
            if (rate > 0.0 && block > 0)
                dialog->engineCapHz = rate * 16.0 / block / 6.0;

            dialog->updateRateReadout (1.0);
        }

        dialog->setBaseCurve (LfoCurveMaths::pitchSampler (selection.lfoDialogBasePoints));

        if (edited >= 0)
        {
            const auto& lfo = note.pitchLfos[(size_t) edited];
            dialog->loadSettings (lfo);
            // The session's range is the points'; the LFO's own may lie a little beside them.
            dialog->setRange (from.time, from.value, to.time, to.value);
            lfoSession.savedGeneratedPoints = lfo.generatedPoints;

            // While the dialog is open the note plays its previewed points instead.
            if (const auto* stored = noteStore->findNote (noteId); stored != nullptr && (size_t) edited < stored->pitchLfos.size())
                noteStore->setPitchLfoGeneratedPoints (noteId, edited, {});
        }

        dialog->setEditingExisting (edited >= 0);
        return std::unique_ptr<juce::Component> (std::move (dialog));
    };

    steps.installCallbacks = [this] (juce::Component& component)
    {
        auto& dialog = static_cast<LFODialog&> (component);
        juce::Component::SafePointer<PianoRollEditor> roll (this);
        dialog.onPreview = [roll] (CurvePointList generated) { if (roll != nullptr) roll->previewLfo (std::move (generated)); };
        dialog.onApply = [roll] { if (roll != nullptr) roll->applyLfo(); };
        dialog.onBake = [roll] { if (roll != nullptr) roll->bakeLfo(); };
        dialog.onDelete = [roll] { if (roll != nullptr) roll->deleteLfo(); };
        dialog.onCancel = [roll] { if (roll != nullptr) roll->cancelLfo(); };
    };

    steps.firstPreview = [this]
    {
        if (auto* dialog = pitchSessionDialog (dialogs))
            dialog->refreshPreview();
    };

    // A roll that goes with the dialog open leaves the note as it was.
    steps.revert = [this]
    {
        if (auto* dialog = pitchSessionDialog (dialogs))
        {
            if (lfoSession.noteBeforeEndpoints.has_value())
            {
                noteStore->replaceNote (dialog->noteId, *lfoSession.noteBeforeEndpoints);
                return;
            }

            noteStore->setPitchPoints (dialog->noteId, dialog->workingCurve);

            if (selection.lfoDialogLfoIndex >= 0 && ! lfoSession.savedGeneratedPoints.empty())
                noteStore->setPitchLfoGeneratedPoints (dialog->noteId, selection.lfoDialogLfoIndex,
                                                       lfoSession.savedGeneratedPoints);
        }
    };

    openTransformSession (std::move (steps));
}

void PianoRollEditor::previewLfo (CurvePointList generated)
{
    auto* dialog = pitchSessionDialog (dialogs);

    if (dialog == nullptr)
        return;

    syncNoteCache();
    resyncLfoSession (false);

    const auto& saved = dialog->workingCurve;
    const int from = dialog->firstPoint;
    const int to = dialog->lastPoint;

    if (from < 0 || to >= static_cast<int> (saved.size()) || from >= to)
        return;

    const double a = saved[(size_t) from].time;
    const double b = saved[(size_t) to].time;
    CurvePointList points (saved.begin(), saved.begin() + from);

    if (dialog->shapeEditor.endpointsLinked)
    {
        auto first = saved[(size_t) from];

        if (! generated.empty())
        {
            first.handleOutX = generated.front().handleOutX;
            first.handleOutY = generated.front().handleOutY;

            if (! first.handlesBroken)
                first.handleInX = first.handleInY = 0.0;

            first.handlesBroken = true;
        }

        points.push_back (first);

        for (const auto& p : generated)
            if (p.time > a + kEndGap && p.time < b - kEndGap)
                points.push_back (p);

        auto last = saved[(size_t) to];

        if (! generated.empty())
        {
            if (generated.back().time >= b - kEndGap)
            {
                last.handleInX = generated.back().handleInX;
                last.handleInY = generated.back().handleInY;

                if (! last.handlesBroken)
                    last.handleOutX = last.handleOutY = 0.0;

                last.handlesBroken = true;
            }

            // The automatic end point becomes a real one at the wave's end value, which the
            // session then holds against the note's later edits.
            if (last.isOrigin)
            {
                last.isOrigin = false;
                last.value = evalPitchCurve (generated, b);
                lfoSession.heldEndValue = last.value;
            }
        }

        points.push_back (last);
    }
    else
    {
        points.insert (points.end(), generated.begin(), generated.end());
    }

    points.insert (points.end(), saved.begin() + to + 1, saved.end());
    noteStore->setPitchPoints (dialog->noteId, std::move (points));

    lfoSession.lastPreview = std::move (generated);
    lfoSession.previewDepth = dialog->depthSlider.getValue();
    syncNoteCache();
    repaintRoll();
}

namespace
{
struct EndingLfoSession
{
    bool active = false;
    int noteId = -1;
    int edited = -1;
    CurvePointList savedPoints;
    CurvePointList savedGenerated;
    std::optional<Note> noteBeforeEndpoints;
    std::vector<std::pair<int, int>> ranges;
    CurveLfo lfo;
};
} // namespace

/** What an end of the pitch session needs, read before the dialog goes, and the dialog closed. */
static EndingLfoSession endPitchLfoSession (PianoRollEditor& roll)
{
    EndingLfoSession ending;
    auto* dialog = pitchSessionDialog (roll.dialogs);

    if (dialog != nullptr)
    {
        ending.active = true;
        ending.noteId = dialog->noteId;
        ending.edited = roll.selection.lfoDialogLfoIndex;
        ending.savedPoints = dialog->workingCurve;
        ending.savedGenerated = roll.lfoSession.savedGeneratedPoints;
        ending.noteBeforeEndpoints = roll.lfoSession.noteBeforeEndpoints;
        ending.ranges = roll.lfoSession.targetRanges;

        // The LFO of the controls over the session's range, with the last preview's points.
        auto& lfo = ending.lfo;
        lfo = dialog->getLfo();
        lfo.startAnchor = dialog->firstPoint;
        lfo.endAnchor = dialog->lastPoint;
        lfo.generatedPoints = roll.lfoSession.lastPreview;
        dialog->setVisible (false);
    }

    roll.selection.lfoDialogNoteId = -1;
    roll.selection.lfoDialogLfoIndex = -1;
    roll.selection.lfoDialogBasePoints.clear();
    roll.lfoSession = {};
    roll.finishTransformSession (TransformDialogKind::lfo, false);
    return ending;
}

/** Apply and Bake leave nothing selected: the notes they changed are seen as they now sound. */
static void dropSelectionAndRedraw (PianoRollEditor& roll)
{
    roll.selection.focusNoteId = -1;
    roll.selection.selectedNoteIds.clear();
    roll.selection.selectedPoints.clear();
    roll.selection.selectedSegments.clear();
    roll.syncNoteCache();
    roll.repaintRoll();
}

/** The note's curve as it was, and an edited LFO's points back in it, before an undo entry is
    recorded: undoing the end then gives back the LFO as it was before the dialog opened. */
static void putPitchSessionBack (NoteStore& store, const EndingLfoSession& ending)
{
    // A note that came without points goes back whole, as it was before the opener gave it ends.
    if (ending.noteBeforeEndpoints.has_value())
    {
        store.replaceNote (ending.noteId, *ending.noteBeforeEndpoints);
        return;
    }

    store.setPitchPoints (ending.noteId, ending.savedPoints);

    if (ending.edited >= 0 && ! ending.savedGenerated.empty())
        store.setPitchLfoGeneratedPoints (ending.noteId, ending.edited, ending.savedGenerated);
}

/** Apply, Bake and Delete record their undo entry on the note as it was and take the edited LFO
    off, which the end replaces or deletes. */
static void recordPitchSessionEnd (NoteStore& store, const EndingLfoSession& ending)
{
    putPitchSessionBack (store, ending);
    store.pushUndo();

    // The ends the dialog worked over come back for the LFO to lie on.
    if (ending.noteBeforeEndpoints.has_value())
        store.setPitchPoints (ending.noteId, ending.savedPoints);

    if (ending.edited >= 0)
        store.removePitchLfo (ending.noteId, ending.edited);
}

void PianoRollEditor::applyLfo()
{
    const auto ending = endPitchLfoSession (*this);

    if (ending.active)
    {
        const auto& saved = ending.savedPoints;
        std::vector<CurveLfo> records;

        if (ending.ranges.size() >= 2 && saved.size() > 1)
            for (size_t r = 1; r < ending.ranges.size(); ++r)
            {
                const auto [from, to] = ending.ranges[r];

                if (from < 0 || to < 0 || from >= static_cast<int> (saved.size()) || to >= static_cast<int> (saved.size()))
                    continue;

                auto record = ending.lfo;
                record.startT = saved[(size_t) from].time;
                record.endT = saved[(size_t) to].time;
                record.startValue = saved[(size_t) from].value;
                record.endValue = saved[(size_t) to].value;
                record.startAnchor = from;
                record.endAnchor = to;
                records.push_back (std::move (record));
            }

        recordPitchSessionEnd (*noteStore, ending);

        noteStore->setPitchLfo (ending.noteId, ending.lfo);

        for (auto& record : records)
        {
            record.generatedPoints.clear();
            record.generatedPoints = renderCurveLfo (record, LfoCurveMaths::pitchSampler (saved));
            syncNoteCache();
            const auto* note = findCachedNote (ending.noteId);

            if (note == nullptr)
                continue;

            const bool overlaps = std::any_of (note->pitchLfos.begin(), note->pitchLfos.end(), [&record] (const CurveLfo& l)
                                               { return record.endT > l.startT && l.endT > record.startT; });

            if (! overlaps)
                noteStore->setPitchLfo (ending.noteId, record);
        }

        noteStore->propagateToLinkGroup (ending.noteId);
        lastLfo = ending.lfo;
        hasLastLfo = true;
    }

    dropSelectionAndRedraw (*this);
}

void PianoRollEditor::bakeLfo()
{
    const auto ending = endPitchLfoSession (*this);

    if (ending.active)
    {
        recordPitchSessionEnd (*noteStore, ending);

        noteStore->setPitchLfo (ending.noteId, ending.lfo);
        syncNoteCache();

        if (const auto* note = findCachedNote (ending.noteId); note != nullptr && ! note->pitchLfos.empty())
            noteStore->bakePitchLfo (ending.noteId, static_cast<int> (note->pitchLfos.size()) - 1);

        lastLfo = ending.lfo;
        hasLastLfo = true;
    }

    dropSelectionAndRedraw (*this);
}

void PianoRollEditor::deleteLfo()
{
    const auto ending = endPitchLfoSession (*this);

    if (ending.active)
    {
        recordPitchSessionEnd (*noteStore, ending);
    }

    syncNoteCache();
    repaintRoll();
}

void PianoRollEditor::cancelLfo()
{
    const auto ending = endPitchLfoSession (*this);

    if (ending.active)
    {
        putPitchSessionBack (*noteStore, ending);
        reanchorNoteLfos (ending.noteId);
    }

    syncNoteCache();
    repaintRoll();
}
