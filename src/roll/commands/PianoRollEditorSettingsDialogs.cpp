/*
 * A new dialog is wired with callbacks into the roll, placed at the bottom right and moved into
 * its slot in `dialogs`, which then owns it. The callbacks carry the dialog's values into the
 * roll's state, finding it again through the slot, and repaint. A few values, such as the join
 * length and the keyboard octave, are shared by pointer instead and need no copying back. A dialog
 * that closes itself is destroyed on a later turn, because its own callback is still running at
 * that moment.
 */
#include "roll/view/PianoRollEditor.h"

#include "live/KeyboardMidiDialog.h"
#include "transforms/JoinSettingsDialog.h"
#include "transforms/ScaleHighlightDialog.h"
#include "ui/foundation/RemoveChildAndDeleteAsync.h"
#include "ui/foundation/Settings.h"

#include <algorithm>

// Three settings dialogs that float over the roll like the transform dialogs but change settings
// of the roll rather than notes: the join settings (which can also run the join), computer-keyboard
// MIDI with its octave, and the scale highlight with a live preview on the roll.

namespace
{
constexpr int kRightMargin = 20;
constexpr int kBottomMargin = 70;
constexpr int kLeftmost = 10;
constexpr int kTopmost = 30;
constexpr int kHighestOctave = 8;
constexpr float kDimmestWash = 0.5f;
constexpr float kBrightestWash = 3.0f;

/** Bottom right of the roll, kept clear of its top and left edges. */
juce::Rectangle<int> placeSettingsDialog (int rollWidth, int rollHeight, int baseWidth, int baseHeight)
{
    // The base size is given for a UI scale of 1. At 1.5 a base of 420 by 300 becomes 630 by 450,
    // which in a roll of 1000 by 700 lands at x 350 and y 180.
    const float scale = Settings::get().getUiScale();
    const int w = (int) (baseWidth * scale);
    const int h = (int) (baseHeight * scale);
    // In a roll too small for the dialog the left and top limits win: 400 wide with a dialog of
    // 420 would give -40, so x becomes 10 and the dialog runs off the right edge instead of the
    // left.
    const int x = std::max (kLeftmost, rollWidth - w - kRightMargin);
    const int y = std::max (kTopmost, rollHeight - h - kBottomMargin);
    return { x, y, w, h };
}

// Null both when the slot is not showing a dialog and when it holds one of another type, so a
// callback needs a single test before it reads any values.
template <typename Dialog>
Dialog* openIn (RollDialogs::Slot& slot) noexcept
{
    return RollDialogs::isShowing (slot) ? dynamic_cast<Dialog*> (slot.get()) : nullptr;
}
} // namespace

//==================================================================================================
// Join settings

void PianoRollEditor::openJoinSettingsDialog()
{
    openJoinSettingsSession();
}

void PianoRollEditor::openJoinSettingsSession()
{
    // The old dialog is destroyed on the spot, not on a later turn, so this must not be reached
    // from one of that dialog's own callbacks.
    if (dialogs.joinSettingsDialog != nullptr)
    {
        removeChildComponent (dialogs.joinSettingsDialog.get());
        dialogs.joinSettingsDialog.reset();
    }

    // The dialog starts from its own defaults every time, not from the roll's last random range.
    auto dialog = std::make_unique<JoinSettingsDialog>();
    // The dialog gets the address of the roll's join length, which is why takeRandomRange has no
    // length to bring back.
    dialog->transitionLength = &tools.joinLen;
    dialog->setJoinEnabled (! selection.selectedNoteIds.empty());
    dialog->onJoin = [this] { joinWithSettings(); };
    dialog->onDone = [this] { closeJoinSettings(); };
    dialog->setBounds (placeSettingsDialog (getWidth(), getHeight(), 420, 300));
    addAndMakeVisible (*dialog, -1);
    // Moving the pointer leaves the component at its address, so the child the roll has just added
    // stays valid while the slot takes ownership.
    dialogs.joinSettingsDialog = std::move (dialog);
}

namespace
{
void takeRandomRange (RollToolState& tools, const JoinSettingsDialog& dialog)
{
    tools.joinRand = dialog.randomize;
    tools.joinRMin = dialog.randomMin;
    tools.joinRMax = dialog.randomMax;
}
} // namespace

void PianoRollEditor::joinWithSettings()
{
    const auto* dialog = openIn<JoinSettingsDialog> (dialogs.joinSettingsDialog);

    if (dialog == nullptr)
        return;

    // Taken before the count check below, so the range is remembered even when there are too few
    // notes to join.
    takeRandomRange (tools, *dialog);

    // A fresh seed for every join, so two joins in a row glide differently.
    if (tools.joinRand)
        tools.joinSeed = juce::Random::getSystemRandom().nextInt();

    if (selection.selectedNoteIds.empty() && selection.focusNoteId >= 0)
        selection.selectedNoteIds.insert (selection.focusNoteId);

    if (selection.selectedNoteIds.size() < 2)
        return;

    joinSelectedNotes();
    syncNoteCache();
    repaintRoll();
}

void PianoRollEditor::closeJoinSettings()
{
    // The values are read now, while the dialog is certain to exist; the posted call only removes
    // it.
    if (const auto* dialog = openIn<JoinSettingsDialog> (dialogs.joinSettingsDialog))
        takeRandomRange (tools, *dialog);

    // onDone leads here, so deleting the dialog at once would destroy the object whose callback is
    // running. The roll itself may be gone when the posted call runs, hence the SafePointer.
    postAsync ([safe = juce::Component::SafePointer<PianoRollEditor> (this)]
    {
        if (safe != nullptr)
            safe->dismissJoinSettingsDialog();
    });
}

void PianoRollEditor::dismissJoinSettingsDialog()
{
    // Two closes may have been posted before the first one runs; the second then finds the slot
    // empty.
    if (dialogs.joinSettingsDialog == nullptr)
        return;

    removeChildComponent (dialogs.joinSettingsDialog.get());
    dialogs.joinSettingsDialog.reset();
    repaintRoll();
}

//==================================================================================================
// Keyboard MIDI

void PianoRollEditor::openKeyboardMidiDialog()
{
    openKeyboardMidiSession();
}

void PianoRollEditor::openKeyboardMidiSession()
{
    panels.helpOverlayOpen = false;

    // Unlike the other two dialogs, an open one is kept and brought forward. Passing false leaves
    // the keyboard focus where it is.
    if (dialogs.keyboardMidiDialog != nullptr)
    {
        dialogs.keyboardMidiDialog->toFront (false);
        return;
    }

    auto dialog = std::make_unique<KeyboardMidiDialog>();
    dialog->setOpaque (false);
    // The dialog looks straight at the roll's switch, octave and held keys. The setters below
    // therefore only have to change the roll's state and repaint the dialog for it to show the new
    // values.
    dialog->enabled = &tools.computerKeyboardMidiOn;
    dialog->octave = &tools.keyboardOctave;
    dialog->heldKeys = &keyNotes.heldKeyNotes;
    dialog->onToggle = [this] (bool on) { setKeyboardMidiEnabled (on); };
    dialog->onClose = [this] { closeKeyboardMidiDialog(); };
    dialog->onOctaveChange = [this] (int octave) { setKeyboardMidiOctave (octave); };
    dialog->setBounds (placeSettingsDialog (getWidth(), getHeight(), 380, 420));
    addAndMakeVisible (*dialog, -1);
    dialogs.keyboardMidiDialog = std::move (dialog);
}

void PianoRollEditor::releaseHeldComputerKeys()
{
    // One release for every path: the keys' router knows where each key's note went (the preview,
    // or the trigger input in TRIGGER).
    releaseHeldKeys();
}

void PianoRollEditor::setKeyboardMidiEnabled (bool on)
{
    // Only a change from on to off releases keys; switching on, or off a second time, leaves them
    // alone.
    if (tools.computerKeyboardMidiOn && ! on && processor != nullptr)
        releaseHeldComputerKeys();

    tools.computerKeyboardMidiOn = on;

    if (dialogs.keyboardMidiDialog != nullptr)
        dialogs.keyboardMidiDialog->repaint();

    repaintRoll();
}

void PianoRollEditor::setKeyboardMidiOctave (int octave)
{
    // Held keys would otherwise end on notes of the other octave.
    if (processor != nullptr)
        releaseHeldComputerKeys();

    // An octave of 9 is held at 8 and one of -1 at 0. The release above happens even when the
    // octave ends up unchanged.
    tools.keyboardOctave = juce::jlimit (0, kHighestOctave, octave);

    if (dialogs.keyboardMidiDialog != nullptr)
        dialogs.keyboardMidiDialog->repaint();

    repaintRoll();
}

// Nothing is read back, since each change has already gone through its setter. Closing the dialog
// does not switch keyboard MIDI off.
void PianoRollEditor::closeKeyboardMidiDialog()
{
    removeChildAndDeleteAsync (dialogs.keyboardMidiDialog, postAsync);
    repaintRoll();
}

//==================================================================================================
// Scale highlight

void PianoRollEditor::openScaleHighlightDialog()
{
    openScaleHighlightSession();
}

void PianoRollEditor::openScaleHighlightSession()
{
    panels.helpOverlayOpen = false;

    if (dialogs.scaleHighlightDialog != nullptr)
    {
        removeChildComponent (dialogs.scaleHighlightDialog.get());
        dialogs.scaleHighlightDialog.reset();
    }

    auto dialog = std::make_unique<ScaleHighlightDialog>();
    // These are copies, so edits reach the roll only through takeScaleSettings. A setting added to
    // this list needs its line there too, or changes to it are lost.
    dialog->scaleHighlight = scale.scaleHighlight;
    dialog->scaleRoot = scale.scaleRoot;
    dialog->scaleMode = scale.scaleMode;
    dialog->scalePredictor = scale.scalePredictor;
    dialog->scaleLock = scale.scaleLock;
    dialog->scaleRowNames = scale.nameRowsByDegree;
    dialog->brightness = Settings::get().scaleWashBrightness;
    dialog->onClose = [this] { closeScaleHighlightDialog(); };
    dialog->onChange = [this] { updateScaleHighlight(); };
    dialog->setBounds (placeSettingsDialog (getWidth(), getHeight(), 360, 404));
    addAndMakeVisible (*dialog, -1);
    dialogs.scaleHighlightDialog = std::move (dialog);
}

namespace
{
void takeScaleSettings (PianoRollEditor& roll, const ScaleHighlightDialog& dialog)
{
    roll.scale.scaleHighlight = dialog.scaleHighlight;
    roll.scale.scaleRoot = dialog.scaleRoot;
    roll.scale.scaleMode = dialog.scaleMode;
    roll.scale.scalePredictor = dialog.scalePredictor;
    roll.scale.scaleLock = dialog.scaleLock;
    roll.scale.nameRowsByDegree = dialog.scaleRowNames;
    // The only value here that goes to the shared Settings rather than to the roll. A brightness
    // of 0.2 is stored as 0.5 and one of 5 as 3.
    Settings::get().scaleWashBrightness = std::clamp (dialog.brightness, kDimmestWash, kBrightestWash);
}
} // namespace

void PianoRollEditor::updateScaleHighlight()
{
    const auto* dialog = openIn<ScaleHighlightDialog> (dialogs.scaleHighlightDialog);

    if (dialog == nullptr)
        return;

    // Live changes are not written to the settings file: only Done keeps them.
    takeScaleSettings (*this, *dialog);
    repaintRoll();
}

void PianoRollEditor::closeScaleHighlightDialog()
{
    const auto* dialog = openIn<ScaleHighlightDialog> (dialogs.scaleHighlightDialog);

    if (dialog == nullptr)
        return;

    // The final values must be taken before the save, or the file would miss a brightness not yet
    // reported through onChange.
    takeScaleSettings (*this, *dialog);
    Settings::get().save();
    removeChildAndDeleteAsync (dialogs.scaleHighlightDialog, postAsync);
    repaintRoll();
}
