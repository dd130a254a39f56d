// The MIDI Triggers window in the roll: opened docked at the roll's right edge, popped out into a
// desktop window of its own and docked again, and its cues and switches committed to the
// processor, which plays them on the audio thread from the snapshot the commit publishes.

#include "roll/view/PianoRollEditor.h"

#include "live/MidiTriggerDialog.h"
#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/commands/TriggerPopoutWindow.h"
#include "ui/foundation/RemoveChildAndDeleteAsync.h"
#include "ui/foundation/Settings.h"

#include <limits>

namespace
{
/** The docked window keeps this much of the roll's right edge free for the roll's own buttons. */
constexpr int kDockedRightMargin = 52;
constexpr int kFirstCueNote = 60;

MidiTriggerDialog* triggerDialogIn (RollDialogs& dialogs)
{
    return dynamic_cast<MidiTriggerDialog*> (dialogs.triggerWindow.get());
}

TriggerPopoutWindow* popoutIn (RollDialogs& dialogs)
{
    return dynamic_cast<TriggerPopoutWindow*> (dialogs.triggerPopout.get());
}

TriggerCue firstCue()
{
    TriggerCue cue;
    cue.note = kFirstCueNote;
    cue.beat = 0.0;
    cue.endBeat = -1.0;
    cue.allOctaves = true;
    cue.anyKey = true;
    cue.enabled = true;
    cue.colorIndex = 0;
    cue.loopDur = -1.0;
    cue.loopBack = -1.0;
    cue.sync = 0;
    cue.name = "Trigger 1";
    return cue;
}

/** Docked: at the roll's right edge, vertically centred. */
void placeDocked (juce::Component& roll, MidiTriggerDialog& dialog)
{
    const int width = getMidiTriggerDialogWidth();
    const int height = dialog.getHeight();
    dialog.setBounds (roll.getWidth() - width - kDockedRightMargin, (roll.getHeight() - height) / 2, width, height);
}
} // namespace

//==================================================================================================
void PianoRollEditor::toggleMidiTriggerDialog()
{
    ++commandRequests.midiTriggersToggles;

    if (dialogs.triggerWindow != nullptr)
    {
        closeMidiTriggersDialog();
        return;
    }

    auto dialog = std::make_unique<MidiTriggerDialog>();

    if (processor != nullptr)
    {
        dialog->processor = processor;
        dialog->copyFromProcessor();
        dialog->barOffset = getBeatsPerBar() * (timeline.loopStartBar - 1.0);
    }

    if (dialog->cues.empty())
        dialog->cues.push_back (firstCue());

    dialog->rangeProvider = [this] { return getTriggerRangeFromSelection(); };
    dialog->onClose = [this] { closeMidiTriggersDialog(); };
    dialog->onPopOut = [this] { toggleMidiTriggersPopOut(); };
    dialog->onChange = [this] { commitMidiTriggers(); };

    addAndMakeVisible (*dialog);
    dialog->updateSize();
    placeDocked (*this, *dialog);
    dialog->toFront (false);
    dialogs.triggerWindow = std::move (dialog);
    repaintRoll();
}

void PianoRollEditor::commitMidiTriggers()
{
    auto* dialog = triggerDialogIn (dialogs);

    // A state loaded since the window took its copy wins over that stale copy.
    if (processor == nullptr || dialog == nullptr || dialog->takeMissedStateLoad())
        return;

    processor->triggerCues = dialog->cues;
    processor->triggerEnabled = dialog->triggerOn;
    processor->triggerLoopWhileHeld.store (dialog->loopWhileHeld);
    // The change count around the index lets the audio thread see a whole value.
    processor->triggerSnapshots.startCueLearn (dialog->learningCue);
    processor->commitTriggerChanges();

    // A cue that learns its note needs trigger playback to hear the key.
    const bool trigger = dialog->triggerOn || dialog->learningCue >= 0;
    timeline.playbackMode = trigger ? 1 : 0;
    processor->playbackMode.store (trigger ? 1 : 0);
    repaintRoll();
}

void PianoRollEditor::closeMidiTriggersDialog()
{
    auto* dialog = triggerDialogIn (dialogs);

    if (dialog == nullptr)
        return;

    if (auto* window = popoutIn (dialogs))
    {
        window->clearContentComponent();
        window->setVisible (false);
        removeChildAndDeleteAsync (dialogs.triggerPopout, postAsync);
    }

    if (processor != nullptr)
    {
        dialog->takeMissedStateLoad();
        processor->triggerCues = dialog->cues;
        processor->triggerEnabled = dialog->triggerOn;
        processor->triggerLoopWhileHeld.store (dialog->loopWhileHeld);
        // Closing ends any learn, and a note posted for it is forgotten.
        processor->triggerSnapshots.cancelCueLearn();
        processor->commitTriggerChanges();
        timeline.playbackMode = dialog->triggerOn ? 1 : 0;
        processor->playbackMode.store (dialog->triggerOn ? 1 : 0);
    }

    removeChildAndDeleteAsync (dialogs.triggerWindow, postAsync);
    repaintRoll();
}

void PianoRollEditor::toggleMidiTriggersPopOut()
{
    if (dialogs.triggerPopout != nullptr)
        dockMidiTriggersDialog();
    else
        popOutMidiTriggersDialog();
}

void PianoRollEditor::popOutMidiTriggersDialog()
{
    auto* dialog = triggerDialogIn (dialogs);

    if (dialog == nullptr || dialogs.triggerPopout != nullptr)
        return;

    removeChildComponent (dialog);
    dialog->poppedOut = true;

    auto window = std::make_unique<TriggerPopoutWindow>();
    window->onClose = [this] { dockMidiTriggersDialog(); };
    window->setContentNonOwned (dialog, true);
    window->centreWithSize (window->getWidth(), window->getHeight());
    window->setVisible (true);
    window->toFront (true);
    dialog->setVisible (true);
    dialogs.triggerPopout = std::move (window);
    repaintRoll();
}

void PianoRollEditor::dockMidiTriggersDialog()
{
    auto* window = popoutIn (dialogs);

    if (window == nullptr)
        return;

    window->clearContentComponent();
    window->setVisible (false);

    if (auto* dialog = triggerDialogIn (dialogs))
    {
        dialog->poppedOut = false;
        addAndMakeVisible (*dialog);
        placeDocked (*this, *dialog);
        dialog->toFront (false);
    }

    // The window's own close button may be the caller: it goes on a later turn.
    removeChildAndDeleteAsync (dialogs.triggerPopout, postAsync);
    repaintRoll();
}

std::pair<double, double> PianoRollEditor::getTriggerRangeFromSelection() const
{
    if (timeline.rulerRangeActive && timeline.rulerRangeStart < timeline.rulerRangeEnd)
        return { timeline.rulerRangeStart, timeline.rulerRangeEnd };

    if (! selection.selectedNoteIds.empty() && processor != nullptr)
    {
        double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();

        for (const auto& note : processor->noteStore.copyNotes())
        {
            if (selection.selectedNoteIds.count (note.id) == 0)
                continue;

            lo = std::min (lo, note.startBeat);
            hi = std::max (hi, note.startBeat + note.lengthBeats);
        }

        if (lo < 1.0e9 && hi > lo)
            return { lo, hi };
    }

    return { -1.0, -1.0 };
}
