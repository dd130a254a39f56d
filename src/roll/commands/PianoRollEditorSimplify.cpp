#include "model/NoteStore.h"
#include "roll/commands/SimplifyRollLink.h"
#include "roll/view/PianoRollEditor.h"
#include "transforms/DismissTransformDialog.h"
#include "transforms/SimplifyDialog.h"
#include "ui/foundation/Settings.h"

NoteStore& SimplifyRollLink::getNoteStore()                    { return *roll.noteStore; }
NoteListView SimplifyRollLink::getNoteCopy() const { return roll.noteCache; }
std::vector<CcLane>& SimplifyRollLink::getLaneCopy()           { return roll.ccLaneCache; }
void SimplifyRollLink::clearPitchPointSelection()              { roll.selection.selectedPoints.clear(); }
void SimplifyRollLink::clearSegmentSelection()                 { roll.selection.selectedSegments.clear(); }
void SimplifyRollLink::syncNoteCache()                         { roll.syncNoteCache(); }
void SimplifyRollLink::repaintRoll()                           { roll.repaintRoll(); }
void SimplifyRollLink::dismissSimplifyPanel()                  { dismissSimplifyDialog (roll.dialogs.simplifyDialog); }

int SimplifyRollLink::getExpressionPanelChoice() const
{
    return roll.view.expressionPanelOpen ? roll.view.expressionLaneKind : 0;
}

//==================================================================================================
LiveSimplify& PianoRollEditor::getLiveSimplify()
{
    if (liveSimplify == nullptr)
    {
        simplifyLink = std::make_unique<SimplifyRollLink> (*this);
        liveSimplify = std::make_unique<LiveSimplify> (*simplifyLink);
    }

    return *liveSimplify;
}

juce::Rectangle<int> PianoRollEditor::getSimplifyPanelBounds() const
{
    return ::getSimplifyPanelBounds (getWidth(), getHeight(), Settings::get().getUiScale());
}

void PianoRollEditor::openSimplifyPanel (const LiveSimplify::Opening& opening)
{
    dismissSimplifyDialog (dialogs.simplifyDialog);

    auto panel = std::make_unique<SimplifyDialog>();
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

    addAndMakeVisible (*dialog);
    dialog->setBounds (getSimplifyPanelBounds());
    dialog->toFront (true);
    dialogs.simplifyDialog = std::move (panel);
}
