/*
 * Four openers offer to thin out pitch, expression or CC lane curves. Each checks that there is
 * something to work on, asks the shared LiveSimplify to start a session, and shows the panel only
 * if an opening comes back. From then on the panel's changes, apply and cancel run the functions
 * held in that opening. LiveSimplify reaches back into the roll through SimplifyRollLink, which
 * forwards to the roll's store, caches, selection and panel slot.
 */
#include "model/NoteStore.h"
#include "roll/commands/SimplifyRollLink.h"
#include "roll/view/PianoRollEditor.h"
#include "transforms/DismissTransformDialog.h"
#include "transforms/SimplifyDialog.h"
#include "ui/foundation/Settings.h"

#include <algorithm>

namespace
{
/** How long the openers' two status messages stay. */
constexpr int kSimplifyMessageMs = 4000;

/** A curve of two points has nothing to give up. */
constexpr int kMinPointsToReduce = 3;

constexpr int kLanePanelShowsLanes = 4;

/** What the lane panel shows: 0 nothing (closed, or velocity), 1 pressure, 2 slide, 3 pan, 4 CC
    lanes. */
int lanePanelMode (const PianoRollEditor& roll) noexcept
{
    // A closed panel may still hold the lane kind it last showed, so the open flag decides first.
    // The resulting 0 makes the expression and CC lane openers below do nothing.
    return roll.view.expressionPanelOpen ? roll.view.expressionLaneKind : 0;
}
} // namespace

// The store is dereferenced unchecked: the roll must have one before a session uses the link.
NoteStore& SimplifyRollLink::getNoteStore()                    { return *roll.noteStore; }
NoteListView SimplifyRollLink::getNoteCopy() const { return roll.noteCache; }
// A mutable reference to the roll's own cache, so whatever is written through it changes what the
// roll holds.
std::vector<CcLane>& SimplifyRollLink::getLaneCopy()           { return roll.ccLaneCache; }
void SimplifyRollLink::clearPitchPointSelection()              { roll.selection.selectedPoints.clear(); }
void SimplifyRollLink::clearSegmentSelection()                 { roll.selection.selectedSegments.clear(); }
void SimplifyRollLink::syncNoteCache()                         { roll.syncNoteCache(); }
void SimplifyRollLink::repaintRoll()                           { roll.repaintRoll(); }
void SimplifyRollLink::dismissSimplifyPanel()                  { dismissSimplifyDialog (roll.dialogs.simplifyDialog); }

int SimplifyRollLink::getExpressionPanelChoice() const { return lanePanelMode (roll); }

//==================================================================================================
LiveSimplify& PianoRollEditor::getLiveSimplify()
{
    // Built on first use and then kept, so all openers share one LiveSimplify. The link has to
    // exist first, because LiveSimplify is constructed on it.
    if (liveSimplify == nullptr)
    {
        simplifyLink = std::make_unique<SimplifyRollLink> (*this);
        liveSimplify = std::make_unique<LiveSimplify> (*simplifyLink);
    }

    return *liveSimplify;
}

juce::Rectangle<int> PianoRollEditor::getSimplifyPanelBounds() const
{
    // The leading :: picks the free function. Without it the name would resolve to this member,
    // which takes no arguments.
    return ::getSimplifyPanelBounds (getWidth(), getHeight(), Settings::get().getUiScale());
}

void PianoRollEditor::openSimplifyPanel (const LiveSimplify::Opening& opening)
{
    dismissSimplifyDialog (dialogs.simplifyDialog);

    auto panel = std::make_unique<SimplifyDialog>();
    // This plain pointer stays good after the panel moves into its slot. The preview callback may
    // capture it because the dialog owns that callback.
    auto* dialog = panel.get();
    dialog->maximum = opening.maximum;
    dialog->target = opening.target;
    dialog->curveCount = opening.curveCount;
    dialog->pointCount = opening.pointCount;
    dialog->removeBeziers = opening.options.removeBeziers;
    dialog->roundToSemitone = opening.options.roundToSemitone;

    // Every change previews with the panel's options as they stand at that moment.
    dialog->onTargetChanged = [dialog, preview = opening.preview] (int amount)
    { preview (amount, { dialog->removeBeziers, dialog->roundToSemitone }); };
    dialog->onApply = opening.apply;
    dialog->onCancel = opening.cancel;

    // On top of the roll's other children, with the keyboard focus, so that its Escape and Enter
    // reach it; the keys it does not answer go on to the roll around it.
    dialog->setBounds (getSimplifyPanelBounds());
    addAndMakeVisible (*dialog, -1);
    dialogs.simplifyDialog = std::move (panel);

    // JUCE expects a component to be on screen when it asks for the focus, so a roll that is not
    // showing skips this.
    if (dialog->isShowing())
        dialog->grabKeyboardFocus();
}

void PianoRollEditor::openPitchSimplify()
{
    syncNoteCache();

    int curvesWithPoints = 0, largestPitch = 0, largestExpression = 0;

    for (const int id : selection.selectedNoteIds)
    {
        const auto* note = noteCache.findById (id);

        if (note == nullptr)
            continue;

        // The longest single curve decides, not the sum. Two notes with 2 pitch points each stay
        // at 2 and do not qualify, while one note with 3 does, and then every selected id goes to
        // the session.
        const int count = (int) note->pitchPoints.size();
        curvesWithPoints += count > 0 ? 1 : 0;
        largestPitch = std::max (largestPitch, count);

        for (const auto* curve : { &note->pressurePoints, &note->slidePoints, &note->panPoints })
            largestExpression = std::max (largestExpression, (int) curve->size());
    }

    if (curvesWithPoints > 0 && largestPitch >= kMinPointsToReduce)
    {
        const std::vector<int> ids (selection.selectedNoteIds.begin(), selection.selectedNoteIds.end());

        if (const auto opening = getLiveSimplify().startPitchSimplify (ids))
            openSimplifyPanel (*opening);

        // Pitch had enough points, so the expression curves are not tried even if no opening came
        // back.
        return;
    }

    // A selection whose pitch is plain may still carry a dense pressure, slide or pan curve.
    if (largestExpression >= kMinPointsToReduce)
    {
        showStatusMessage ("Pitch is already simple - opening Expression Simplify", kSimplifyMessageMs);
        openExpressionSimplify();
        return;
    }

    showStatusMessage ("Nothing to simplify: selection has fewer than 3 pitch points", kSimplifyMessageMs);
}

void PianoRollEditor::openSimplifyForNotes (int noteId, const std::vector<int>& pointIndices)
{
    // Sorting lets std::unique drop all repeats, and the count follows: 7, 2, 2, 5 becomes 2, 5, 7
    // and passes, while 4, 4, 7 is only two points and is refused.
    std::vector<int> indices (pointIndices);
    std::sort (indices.begin(), indices.end());
    indices.erase (std::unique (indices.begin(), indices.end()), indices.end());

    if ((int) indices.size() < kMinPointsToReduce)
        return;

    syncNoteCache();
    const auto* note = noteCache.findById (noteId);

    if (note == nullptr || note->pitchPoints.empty())
        return;

    if (const auto opening = getLiveSimplify().startPointRangeSimplify (noteId, std::move (indices)))
        openSimplifyPanel (*opening);
}

void PianoRollEditor::openExpressionSimplify()
{
    const int kind = lanePanelMode (*this);

    // The comparison relies on lanePanelMode and the LiveSimplify constants using the same
    // numbers, with pressure, slide and pan in one unbroken run.
    if (kind < LiveSimplify::kPressure || kind > LiveSimplify::kPan)
        return;

    std::vector<int> ids (selection.selectedNoteIds.begin(), selection.selectedNoteIds.end());

    // The focus note takes part even when it is not selected, so its curve can be simplified with
    // an empty selection. The count test keeps it from being listed twice.
    if (selection.focusNoteId >= 0 && selection.selectedNoteIds.count (selection.focusNoteId) == 0)
        ids.push_back (selection.focusNoteId);

    if (const auto opening = getLiveSimplify().startExpressionSimplify (ids))
        openSimplifyPanel (*opening);
}

void PianoRollEditor::openCcLaneSimplify()
{
    if (lanePanelMode (*this) != kLanePanelShowsLanes || view.expressionLaneIndex < 0)
        return;

    // The lane is looked up in the store, not in the roll's lane cache, and the session receives
    // the index rather than this pointer.
    const auto* lane = noteStore->findCcLane (view.expressionLaneIndex);

    if (lane == nullptr || (int) lane->points.size() < kMinPointsToReduce)
        return;

    if (const auto opening = getLiveSimplify().startCcLaneSimplify (view.expressionLaneIndex))
        openSimplifyPanel (*opening);
}
