// The Link panel's presses, its title drag and the merge drag that carries another instance's
// notes onto the grid; the synth-sharing card's presses. The panel's instance rows are the ones
// its painter drew; an instance the host removed since that paint is freed memory, so a press
// acts on a row only while the registry, asked at the press, still lists its instance.

#include "roll/panels/link/LinkPanelInput.h"

#include "roll/panels/RollFloatingPanels.h"

#include "model/NoteStore.h"
#include "processor/InstanceLink.h"
#include "processor/InstanceRegistry.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/editing/RollPress.h"
#include "ui/foundation/Settings.h"

#include <algorithm>

namespace
{
bool isListed (const std::vector<InstanceRegistry::InstanceListing>& listing, NorvalentoAudioProcessor* instance)
{
    return instance != nullptr
        && std::any_of (listing.begin(), listing.end(), [instance] (const auto& entry) { return entry.processor == instance; });
}
} // namespace

LinkPanelLayout LinkPanelInput::layoutFor (PianoRollEditor& roll, int otherInstances)
{
    const bool follows = roll.processor != nullptr && roll.processor->instanceLink.getNotesLinkSource() != nullptr;
    return LinkPanelLayout::compute (roll.getLocalBounds().toFloat(), (float) roll.view.gridTop, Settings::get().getUiScale(),
                                     roll.floatingPanels.link.linkPanelOffset, otherInstances, follows);
}

LinkPanelInput::PressOutcome LinkPanelInput::press (PianoRollEditor& roll, const RollPress& press)
{
    // Without a processor there is nothing to link: the presses go on.
    if (roll.processor == nullptr)
        return PressOutcome::passed;

    if (roll.panels.promptOverlayOpen)
        return pressSynthShareCard (roll, press);

    return roll.panels.linkPanelOpen ? pressPanel (roll, press) : PressOutcome::passed;
}

LinkPanelInput::PressOutcome LinkPanelInput::pressSynthShareCard (PianoRollEditor& roll, const RollPress& press)
{
    // The roll draws the prompt (paintSynthSwapPrompt) and keeps its buttons where it drew them.
    auto& link = roll.floatingPanels.link;
    auto* processor = roll.processor;
    const auto& prompt = roll.swapPrompt;
    const juce::Point<float> at (press.x, press.y);

    if (prompt.swapConfirmRect.contains (at))
    {
        if (roll.callbacks.onBeforeSynthLinkChange)
            roll.callbacks.onBeforeSynthLinkChange();

        // The instance may have gone while the prompt was shown.
        if (link.synthLinkIsCurrent)
        {
            processor->unlinkSynth();
        }
        else if (InstanceRegistry::get().contains (link.synthLinkTarget))
        {
            processor->linkSynthFrom (link.synthLinkTarget);

            if (processor->instanceLink.linkRefused.exchange (false))
                showNotice (roll, InstanceLink::refusalMessage (link.synthLinkTargetName, InstanceLink::LinkKind::synth));
        }
    }
    else if (! prompt.swapCancelRect.contains (at) && prompt.swapPromptRect.contains (at))
    {
        return PressOutcome::handledQuietly;
    }

    roll.panels.promptOverlayOpen = false;
    link.synthLinkTarget = nullptr;
    return PressOutcome::handled;
}

LinkPanelInput::PressOutcome LinkPanelInput::pressPanel (PianoRollEditor& roll, const RollPress& press)
{
    auto& link = roll.linkPanel;
    auto& state = roll.floatingPanels.link;
    auto* processor = roll.processor;
    const juce::Point<float> at (press.x, press.y);

    if (! link.linkPanelRect.contains (at))
        return PressOutcome::passed;

    if (link.linkPanelCloseRect.contains (at))
    {
        roll.panels.linkPanelOpen = false;
        return PressOutcome::handled;
    }

    if (press.y < link.linkPanelRect.getY() + LinkPanelLayout::kTitleHeight)
    {
        state.linkPanelDragging = true;
        state.linkPanelDragAnchor = at - state.linkPanelOffset;
        return PressOutcome::handled;
    }

    const auto listing = InstanceRegistry::get().listInstances (processor);

    for (const auto& row : state.cards)
    {
        const bool onMidi = row.midiButton.contains (at), onSynth = row.synthButton.contains (at);
        const bool onMerge = row.mergeArea.contains (at), onToggle = row.toggleArea.contains (at);

        if (! (onMidi || onSynth || onMerge || onToggle))
            continue;

        // Gone since the paint: the row is stale and nothing of it is touched.
        if (! isListed (listing, row.instance))
            return PressOutcome::handled;

        if (onMidi)
        {
            if (processor->instanceLink.getNotesLinkSource() == row.instance)
            {
                processor->unlinkNotes();
            }
            else
            {
                processor->linkNotesFrom (row.instance);

                if (processor->instanceLink.linkRefused.exchange (false))
                    showNotice (roll, InstanceLink::refusalMessage (InstanceRegistry::get().getInstanceName (row.instance),
                                                                  InstanceLink::LinkKind::notes));
            }

            roll.syncNoteCache();
        }
        else if (onSynth)
        {
            state.synthLinkTarget = row.instance;
            state.synthLinkIsCurrent = processor->instanceLink.getSynthLinkSource() == row.instance;
            state.synthLinkTargetName = InstanceRegistry::get().getInstanceName (row.instance);
            roll.swapPrompt.swapRestoreMode = state.synthLinkIsCurrent;
            roll.swapPrompt.swapPeerName = state.synthLinkTargetName;
            roll.panels.promptOverlayOpen = true;
        }
        else if (onMerge)
        {
            // Only the dragged instance's own notes: another instance may bear the same name.
            state.mergeSource = row.instance;
            state.mergeSourceName = row.name;
            state.mergeSourceColour = row.colour;
            state.mergePointer = at;
            state.mergeNotes.clear();

            for (auto& note : InstanceRegistry::get().getInstanceNotes (processor, {}))
                if (note.processor == row.instance)
                    state.mergeNotes.push_back (static_cast<const Note&> (note));

            link.mergeDrag = true;
            roll.panels.linkPanelOpen = false;
        }
        else
        {
            toggleShown (roll, row.instance);
        }

        return PressOutcome::handled;
    }

    if (link.linkSelfToggleRect.contains (at))
    {
        toggleShown (roll, processor);
        return PressOutcome::handled;
    }

    return PressOutcome::handledQuietly;
}

void LinkPanelInput::toggleShown (PianoRollEditor& roll, NorvalentoAudioProcessor* instance)
{
    roll.refreshLinkInstances();
    auto& hidden = roll.floatingPanels.link.linkHiddenInstances;

    if (hidden.erase (instance) == 0)
        hidden.insert (instance);

    roll.storeLinkHiddenInstances();
}

void LinkPanelInput::showNotice (PianoRollEditor& roll, const juce::String& text)
{
    roll.tick.linkNoticeText = text;
    roll.tick.linkNoticeAlpha = 1.0f;

    if (! roll.isTickRunning())
        roll.startTick();
}

//==================================================================================================
bool LinkPanelInput::drag (PianoRollEditor& roll, const RollPress& press)
{
    auto& state = roll.floatingPanels.link;

    if (roll.linkPanel.mergeDrag)
    {
        state.mergePointer = { press.x, press.y };
        roll.repaintRoll();
        return true;
    }

    if (! state.linkPanelDragging)
        return false;

    // The panel stays on the roll and below the grid's top: the offset is what the layout allows,
    // so a drag back starts moving it at once.
    const int rows = (int) state.cards.size();
    state.linkPanelOffset = {};
    const auto unmoved = layoutFor (roll, rows).panel.getPosition();
    state.linkPanelOffset = juce::Point<float> (press.x, press.y) - state.linkPanelDragAnchor;
    const auto placed = layoutFor (roll, rows).panel.getPosition();
    state.linkPanelOffset = placed - unmoved;
    roll.repaintRoll();
    return true;
}

bool LinkPanelInput::release (PianoRollEditor& roll, const RollPress& press)
{
    auto& state = roll.floatingPanels.link;

    if (state.linkPanelDragging)
    {
        state.linkPanelDragging = false;
        return true;
    }

    if (! roll.linkPanel.mergeDrag)
        return false;

    roll.linkPanel.mergeDrag = false;
    auto carried = std::move (state.mergeNotes);
    state.mergeNotes.clear();
    state.mergeSource = nullptr;
    state.mergeSourceName.clear();

    // The notes keep their beats and pitches; the drop only has to land on the grid.
    if (roll.getGridArea().contains (press.x, press.y) && ! carried.empty())
        roll.mergeLinkedNotes (std::move (carried));

    roll.repaintRoll();
    return true;
}

//==================================================================================================
// The roll's own entries.

PianoRollEditor::PressOutcome PianoRollEditor::pressLinkPanels (const RollPress& press)
{
    return LinkPanelInput::press (*this, press);
}

bool PianoRollEditor::releaseMergeDrag (const RollPress& press)
{
    return LinkPanelInput::release (*this, press);
}
