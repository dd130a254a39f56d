// Retuning to a microtonal tuning: the Tune dialog over the selected notes and points, Tune Points
// over the selected points alone, the remembered tuning the tune key applies again, and the opening
// of the Set Pitch card with its fields (the card itself: roll/panels/settings/).

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/commands/TunedPointValue.h"
#include "roll/view/PitchText.h"
#include "roll/view/RollScale.h"
#include "roll/view/RollSubsystems.h"
#include "transforms/TuneDialog.h"
#include "transforms/lfo_groove_tuning/ApplyTuning.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
constexpr int kSetPitchFocusDelayMs = 50;

// Tune and Tune Points share this one slot, so each apply must belong to the dialog that is
// currently in it.
TuneDialog* tuneDialogIn (RollDialogs::Slot& slot) noexcept
{
    return dynamic_cast<TuneDialog*> (slot.get());
}

// The two overloads let pointOf search either kind of note container with the same code.
const Note* findIn (const NoteList& notes, int id) noexcept
{
    return notes.findById (id);
}

// The result points into the vector, so it holds only as long as the vector is neither changed nor
// destroyed.
const Note* findIn (const std::vector<Note>& notes, int id) noexcept
{
    for (const auto& note : notes)
        if (note.id == id)
            return &note;

    return nullptr;
}

/** The note's point, or null when the note is gone or has no such point. */
template <typename Notes>
const CurvePoint* pointOf (const Notes& notes, int id, int index) noexcept
{
    // Valid indices run from 0 to one below the number of points: with 3 points, 2 is found and 3
    // gives null. The pointer leads into `notes` and lasts no longer than its contents.
    const auto* note = findIn (notes, id);
    return note != nullptr && index >= 0 && (size_t) index < note->pitchPoints.size() ? &note->pitchPoints[(size_t) index]
                                                                                      : nullptr;
}
} // namespace

//==================================================================================================
void PianoRollEditor::openTuneDialog()
{
    ++commandRequests.tune;

    if (! mayOpenTransformDialog (TransformDialogKind::tuning))
        return;

    // The targets are the selected notes plus the owners of selected points, fixed here at
    // opening. As a set, it takes a note with three selected points only once.
    auto targetIds = selection.selectedNoteIds;
    std::vector<int> pointOwners;

    for (const auto& [id, index] : selection.selectedPoints)
        pointOwners.push_back (id);

    targetIds.insert (pointOwners.begin(), pointOwners.end());

    // Shared, because the list is filled by one step, read by the next and needed again by
    // onApply, long after this function has returned.
    auto targets = std::make_shared<std::vector<Note>>();

    SessionOpening steps;
    steps.kind = TransformDialogKind::tuning;
    steps.precondition = [targetIds] { return ! targetIds.empty(); };
    steps.gatherTargets = [this, targetIds, targets]
    {
        for (const auto& note : noteStore->copyNotes())
            if (targetIds.count (note.id) != 0)
                targets->push_back (note);
    };
    steps.makeDialog = [this, targets]() -> std::unique_ptr<juce::Component>
    {
        // The ids may name notes the store no longer has. With none found there is no dialog to
        // show. This also means gatherTargets has to run before this step.
        if (targets->empty())
            return {};

        auto dialog = std::make_unique<TuneDialog>();
        dialog->useTunings (getSubsystems().listTunings());
        dialog->setNotes (*targets);
        return dialog;
    };
    steps.installCallbacks = [this, targets] (juce::Component& component)
    {
        auto& dialog = static_cast<TuneDialog&> (component);
        // Captured by value for onApply, so a selection changed while the dialog is open does not
        // alter what is retuned. With note 7 selected along with points (7, 2) and (9, 0), only
        // (9, 0) stays in `points`; otherwise point (7, 2) would be retuned twice.
        const auto noteIds = selection.selectedNoteIds;
        std::set<std::pair<int, int>> points;

        // A point of a selected note is retuned with its note.
        for (const auto& point : selection.selectedPoints)
            if (noteIds.count (point.first) == 0)
                points.insert (point);

        dialog.onApply = [this, noteIds, points, targets] { applyTuning (noteIds, points, *targets); };
        dialog.onCancel = [this] { cancelTuning(); };
        dialog.onBanner = [this] (const juce::String& title, const juce::String& detail) { showBanner (title, detail); };
    };

    openTransformSession (std::move (steps));
}

void PianoRollEditor::applyTuning (const NoteIdSet& noteIds, const std::set<std::pair<int, int>>& points,
                                   const std::vector<Note>& targetNotes)
{
    auto* dialog = tuneDialogIn (dialogs.tuneDialog);

    if (dialog == nullptr)
        return;

    const auto* tuning = dialog->getSelectedTuning();

    // No tuning to choose (the lists are empty): nothing to apply.
    if (tuning == nullptr)
    {
        cancelTuning();
        return;
    }

    // Copied, so the retune does not depend on a pointer obtained from the dialog.
    const Tuning chosen = *tuning;
    const bool autoRoot = dialog->autoRoot;
    const int root = dialog->getRoot();
    const double referenceHz = dialog->referenceHz;

    // Pushed before the first change, so a single undo entry covers both the notes and the
    // separate points.
    noteStore->pushUndo();

    // One publication for the whole retune: playback never hears a half-retuned chord.
    noteStore->beginBatch();

    if (! noteIds.empty())
        applyTuningToNotes (*noteStore, noteIds, chosen, ! autoRoot, root, referenceHz);

    if (! points.empty())
    {
        // The note pass above may have changed the store, and the loop reads its notes and points
        // from the cache.
        syncNoteCache();

        for (const auto& [id, index] : points)
        {
            const auto* note = findIn (noteCache, id);
            const auto* point = pointOf (noteCache, id, index);

            // A point or note that has disappeared since the dialog opened is passed over.
            if (note == nullptr || point == nullptr)
                continue;

            // The root is looked up per point only when Auto is on and the tuning depends on its
            // root; otherwise the Root box counts. A point's time is a fraction of its note's
            // length, so time 0.5 in a note of 2 beats starting at beat 4 means beat 5. The lookup
            // uses the notes as gathered at opening, so the retune just made cannot shift the
            // root.
            const int pointRoot = autoRoot && chosen.rootDependent
                                      ? lowestPitchClassAt (targetNotes, point->time * note->lengthBeats + note->startBeat, id)
                                      : root;
            // The point keeps its time; only its value moves to the tuning.
            noteStore->movePitchPoint (id, index, point->time,
                                       tunedPointValue (note->noteNumber, point->value, chosen, pointRoot, referenceHz));
        }
    }

    // Must match the beginBatch above. The loop skips with continue for that reason: a return in
    // between would leave the batch open.
    noteStore->endBatch();

    // Recorded while the dialog is still there to be read, before the session is finished. The
    // tuning is remembered by its index in the list, not by its contents, and the last value says
    // whether the root is fixed, the reverse of Auto.
    sessions.lastTuning = { true, dialog->selectedTuning, root, referenceHz, ! autoRoot };
    keyCommands.tuningApplied = true;
    finishTransformSession (TransformDialogKind::tuning, true);
}

void PianoRollEditor::cancelTuning()
{
    // Without an open dialog there is no session to finish, so a late cancel has no effect.
    if (dialogs.tuneDialog != nullptr)
        finishTransformSession (TransformDialogKind::tuning, false);
}

//==================================================================================================
void PianoRollEditor::openTunePointsDialog()
{
    ++commandRequests.tunePoints;

    if (! mayOpenTransformDialog (TransformDialogKind::tuning))
        return;

    // Copied at opening, so the preview and the apply work on the same points whatever happens to
    // the selection meanwhile.
    const std::set<std::pair<int, int>> selectedPoints (selection.selectedPoints.begin(), selection.selectedPoints.end());
    auto pointNotes = std::make_shared<std::vector<Note>>();

    SessionOpening steps;
    steps.kind = TransformDialogKind::tuning;
    steps.precondition = [selectedPoints] { return ! selectedPoints.empty(); };
    steps.gatherTargets = [this, selectedPoints, pointNotes]
    {
        // Held in a local for the whole loop, because `note` and `point` below point into it.
        const auto notes = noteStore->copyNotes();

        for (const auto& [id, index] : selectedPoints)
        {
            const auto* note = findIn (notes, id);
            const auto* point = pointOf (notes, id, index);

            if (note == nullptr || point == nullptr)
                continue;

            // The point as a note of no length at its nearest semitone and its beat.
            Note pointNote;
            const double pitch = note->noteNumber + point->value;
            pointNote.id = id;
            // Rounds to the nearest semitone with halves going away from zero: 60.5 becomes 61 and
            // -1.5 becomes -2, where floor (pitch + 0.5) alone would give -1.
            pointNote.noteNumber = (int) (pitch < 0.0 ? -std::floor (-pitch + 0.5) : std::floor (pitch + 0.5));
            // Time 0.25 in a note of 2 beats that starts at beat 4 puts the point at beat 4.5.
            // Several points of one note yield several entries with the same id.
            pointNote.startBeat = note->startBeat + point->time * note->lengthBeats;
            pointNote.lengthBeats = 0.0;
            pointNotes->push_back (pointNote);
        }
    };
    steps.makeDialog = [this, pointNotes]() -> std::unique_ptr<juce::Component>
    {
        if (pointNotes->empty())
            return {};

        auto dialog = std::make_unique<TuneDialog>();
        dialog->useTunings (getSubsystems().listTunings());
        // Tune Points applies the Root box's root: the preview must show that one, not chords'.
        dialog->autoRoot = false;
        dialog->setNotes (*pointNotes);
        return dialog;
    };
    // Points of selected notes are kept here, unlike in openTuneDialog, since no whole note is
    // retuned alongside them.
    steps.installCallbacks = [this, selectedPoints] (juce::Component& component)
    {
        auto& dialog = static_cast<TuneDialog&> (component);
        dialog.onApply = [this, selectedPoints] { applyTunePoints (selectedPoints); };
        dialog.onCancel = [this] { cancelTunePoints(); };
        dialog.onBanner = [this] (const juce::String& title, const juce::String& detail) { showBanner (title, detail); };
    };

    openTransformSession (std::move (steps));
}

void PianoRollEditor::applyTunePoints (const std::set<std::pair<int, int>>& points)
{
    auto* dialog = tuneDialogIn (dialogs.tuneDialog);

    if (dialog == nullptr)
        return;

    const auto* tuning = dialog->getSelectedTuning();

    if (tuning == nullptr)
    {
        cancelTunePoints();
        return;
    }

    const Tuning chosen = *tuning;
    // The Auto option plays no part for points: the root is always the Root box's.
    const int root = dialog->getRoot();
    const double referenceHz = dialog->referenceHz;

    // The undo entry comes first, then the batch, so one undo takes back all the points and they
    // are published together.
    noteStore->pushUndo();
    noteStore->beginBatch();

    for (const auto& [id, index] : points)
    {
        const auto* note = findIn (noteCache, id);
        const auto* point = pointOf (noteCache, id, index);

        if (note != nullptr && point != nullptr)
            noteStore->movePitchPoint (id, index, point->time,
                                       tunedPointValue (note->noteNumber, point->value, chosen, root, referenceHz));
    }

    noteStore->endBatch();

    // Replaces whatever the Tune dialog remembered: both write the same record, so the tune key
    // repeats the tuning applied last, from either dialog.
    sessions.lastTuning = { true, dialog->selectedTuning, root, referenceHz, ! dialog->autoRoot };
    keyCommands.tuningApplied = true;
    finishTransformSession (TransformDialogKind::tuning, true);
}

void PianoRollEditor::cancelTunePoints()
{
    if (dialogs.tuneDialog != nullptr)
        finishTransformSession (TransformDialogKind::tuning, false);
}

void PianoRollEditor::reapplyLastTuning()
{
    const auto& last = sessions.lastTuning;

    if (! last.applied)
        return;

    // Selected points bring in their whole notes. Unlike applyTuning, this never retunes a point
    // on its own.
    auto ids = selection.selectedNoteIds;
    std::vector<int> pointOwners;

    for (const auto& point : selection.selectedPoints)
        pointOwners.push_back (point.first);

    ids.insert (pointOwners.begin(), pointOwners.end());

    if (ids.empty())
        return;

    // Listed anew: custom tunings removed since leave the remembered index past the end.
    const auto tunings = getSubsystems().listTunings();

    if (! juce::isPositiveAndBelow (last.tuningIndex, (int) tunings.size()))
        return;

    // Comes after all the checks, so a call that has nothing to apply leaves no undo entry behind.
    noteStore->pushUndo();
    applyTuningToNotes (*noteStore, ids, tunings[(size_t) last.tuningIndex], last.fixedRoot, last.rootIndex,
                        last.referenceHz);
    syncNoteCache();
    repaintRoll();
}

//==================================================================================================
void PianoRollEditor::makePanelEditor (std::unique_ptr<juce::TextEditor>& slot, const juce::String& text)
{
    // The old field is taken off the roll before the assignment at the end destroys it.
    if (slot != nullptr)
        removeChildComponent (slot.get());

    // The style kit's fonts come scaled by the UI scale already.
    auto editor = std::make_unique<juce::TextEditor>();
    editor->setMultiLine (false);
    editor->setFont (VoiceStyle::juraMedium (14.0f));
    editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF0F172A));
    editor->setColour (juce::TextEditor::textColourId, juce::Colour (0xFFFFFFFF));
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFF334155));
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xFF00E5FF));
    editor->setColour (juce::TextEditor::highlightColourId, juce::Colour (0x4C00E5FF));
    editor->setJustification (juce::Justification::centredLeft);
    editor->setSelectAllWhenFocused (true);
    // Passing false sets the text without telling listeners of a change.
    editor->setText (text, false);
    addAndMakeVisible (*editor, -1);
    slot = std::move (editor);
}

void PianoRollEditor::openSetPitchPanel (const std::set<std::pair<int, int>>& points, const NoteIdSet& notes)
{
    ++commandRequests.setPitchPanel;
    commandRequests.setPitchPoints = points;
    commandRequests.setPitchNotes = notes;

    // The card keeps its own copy of the targets, separate from the live selection.
    cards.setPitchTargetPoints = points;
    cards.setPitchTargetNotes = notes;
    cards.setPitchReferenceHz = scale.tuneSnapHz;
    cards.setPitchInputMode = 0;

    // The starting values when there is no target, or when it is missing from the cache. Text and
    // number must name the same pitch, since they fill two fields of one card.
    juce::String text = "C5";
    double pitch = 60.0;

    if (! points.empty())
    {
        // One target alone fills the fields. The set is ordered, so it is the point with the
        // lowest note id and, within that note, the lowest index. Points take precedence: when any
        // are given, the notes are not looked at.
        const auto [id, index] = *points.begin();

        if (const auto* point = pointOf (noteCache, id, index))
        {
            // The note needs no null test, as pointOf has just found a point in it. Note 60 with a
            // point value of 0.5 gives a pitch of 60.5.
            const int noteNumber = findIn (noteCache, id)->noteNumber;
            pitch = noteNumber + point->value;
            text = formatPitchWithCents (noteNumber, point->value);
        }
    }
    else if (! notes.empty())
    {
        if (const auto* note = findIn (noteCache, *notes.begin()))
        {
            pitch = note->noteNumber;
            text = RollScale::getMidiNoteName (note->noteNumber);

            if (! note->pitchPoints.empty())
            {
                // A note with a pitch curve is shown at its first point: note 64 with a first
                // value of -0.25 reads as 63.75.
                pitch += note->pitchPoints.front().value;
                text = formatPitchWithCents (note->noteNumber, note->pitchPoints.front().value);
            }
        }
    }

    cards.setPitchCurrentPitch = pitch;
    const double reference = cards.setPitchReferenceHz;

    makePanelEditor (cards.setPitchNoteEditor, text);
    // Equal temperament with pitch 69 at the reference. With a reference of 440, pitch 81 gives
    // 880.00 and pitch 60 gives 261.63.
    makePanelEditor (cards.setPitchFrequencyEditor, juce::String (reference * std::pow (2.0, (pitch - 69.0) / 12.0), 2));
    makePanelEditor (cards.setPitchReferenceEditor, juce::String (reference, 1));

    // The reference field has no Return of its own: it is read when the pitch is applied.
    cards.setPitchNoteEditor->onReturnKey = [this] { applySetPitch(); };
    // All three fields have to be made before their callbacks are set, because makePanelEditor
    // puts a new editor in the slot.
    cards.setPitchFrequencyEditor->onReturnKey = [this] { applySetPitch(); };

    // A field holds the keys from a moment after opening: Escape there closes the card, as it
    // does over the card itself.
    for (auto* field : { cards.setPitchNoteEditor.get(), cards.setPitchFrequencyEditor.get(),
                         cards.setPitchReferenceEditor.get() })
        field->onEscapeKey = [this] { closeSetPitchEditors(); };

    panels.setPitchPanelOpen = true;
    repaintRoll();

    // During the wait the roll may be destroyed or the card closed, so both are checked before a
    // field is touched.
    callAfter (kSetPitchFocusDelayMs, [roll = juce::Component::SafePointer<PianoRollEditor> (this)]
    {
        if (roll == nullptr || ! roll->panels.setPitchPanelOpen)
            return;

        auto& cardState = roll->cards;

        // The mode is read when the delay ends, not when the card opened, so the focus goes to the
        // field in use by then.
        if (cardState.setPitchInputMode == 0 && cardState.setPitchNoteEditor != nullptr)
            cardState.setPitchNoteEditor->grabKeyboardFocus();
        else if (cardState.setPitchFrequencyEditor != nullptr)
            cardState.setPitchFrequencyEditor->grabKeyboardFocus();
    });
}
