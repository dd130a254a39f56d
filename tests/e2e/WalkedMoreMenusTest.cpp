#include "app/RowMiddle.h"
#include "e2e/WalkedControls.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "live/KeyboardMidiDialog.h"
#include "roll/commands/RollSelectionCommands.h"
#include "roll/panels/design/NoteDesignPanelInput.h"
#include "roll/panels/settings/MpeDefaultsLayout.h"
#include "roll/view/PianoRollEditor.h"
#include "transforms/ArpDialog.h"
#include "ui/foundation/Settings.h"

#include <gtest/gtest.h>

#include <cmath>

// Where the roll's grid button and the note the menus' walk draws and right-clicks lie, for the
// window walk (controls-menus2.tsv and controls-menus2-notes.tsv); the toolbar's record button,
// synth tab and fullscreen button are named by WalkedControls.SayWhereTheyAre.

TEST (WalkedControls, SayWhereMoreMenusAre)
{
    if (! nvtest::walkAsksForPlaces())
        GTEST_SKIP() << "run by walk_controls_e2e.sh";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();
    auto& roll = editor.roll;
    // The top strip stores its buttons' places while it paints.
    editor.createComponentSnapshot (editor.getLocalBounds());
    ASSERT_FALSE (roll.topStrip.gridButtonBounds.isEmpty());

    const auto rollOrigin = editor.getLocalArea (&roll, roll.getLocalBounds()).getPosition();
    const auto inEditor = [rollOrigin] (juce::Rectangle<float> r) { return r.getSmallestIntegerContainer() + rollOrigin; };

    // The note: a Pencil click a little right of beat 4 on row 60, where the same place is then
    // right-clicked; a small box round that point, so that its middle is the point.
    const juce::Point<float> note (roll.beatToX (4.0) + 4.0f, nvtest::rowMiddle (roll, 60));
    ASSERT_TRUE (roll.getGridArea().contains (note));
    ASSERT_EQ (roll.yToPitch (note.y), 60);
    const auto noteBox = juce::Rectangle<float> (5.0f, 5.0f).withCentre (note);

    // The MPE Expression Defaults card the grid menu opens closes by its own button.
    const auto mpeCard = MpeDefaultsLayout::make (roll.getLocalBounds().toFloat(), Settings::get().getUiScale());

    // The Arpeggiate dialog, which Escape leaves open, closes by its Cancel button: opened here on
    // the walk's note, selected.
    Note drawn;
    drawn.noteNumber = 60;
    drawn.startBeat = 4.0;
    drawn.lengthBeats = 1.0;
    const int id = rig.processor.noteStore.addNoteWithData (drawn);
    roll.syncNoteCache();
    roll.selection.selectedNoteIds = { id };
    roll.openArpDialog();
    auto* arp = dynamic_cast<ArpDialog*> (roll.dialogs.arpDialog.get());
    ASSERT_NE (arp, nullptr);
    const auto arpCancel = editor.getLocalArea (&arp->cancelButton, arp->cancelButton.getLocalBounds());
    if (arp->cancelButton.onClick)
        arp->cancelButton.onClick();

    roll.syncNoteCache();
    ASSERT_FALSE (roll.noteCache.empty());

    // So does the Note Design panel: its Cancel.
    RollSelectionCommands::openNoteDesign (roll, roll.noteCache.front().id);
    const auto designCancel = inEditor (NoteDesignPanelInput::layoutFor (roll).cancelButton);

    // The Save as Pattern card closes by a press beside it, on the roll's empty grid.
    const auto patternCard = roll.getSaveAsPatternCard();
    const auto besidePattern = juce::Rectangle<float> (5.0f, 5.0f).withCentre ({ patternCard.getX() - 40.0f, patternCard.getCentreY() });
    ASSERT_TRUE (roll.getGridArea().contains (besidePattern.getCentre()));

    // The Keyboard MIDI window the grid menu opens closes by its close button; it keeps its place
    // in the roll, so it is opened here to be measured and closed again.
    roll.openKeyboardMidiDialog();
    auto* keysDialog = dynamic_cast<KeyboardMidiDialog*> (roll.dialogs.keyboardMidiDialog.get());
    ASSERT_NE (keysDialog, nullptr);
    editor.createComponentSnapshot (editor.getLocalBounds());
    const auto keysClose = editor.getLocalArea (keysDialog, keysDialog->closeBounds.getSmallestIntegerContainer());
    ASSERT_FALSE (keysClose.isEmpty());
    keysDialog->onClose();

    nvtest::printControls ({ { "menus2_grid", inEditor (roll.topStrip.gridButtonBounds) },
                             { "menus2_keys_close", keysClose },
                             { "menus2_mpe_close", inEditor (mpeCard.close) },
                             { "menus2_note", inEditor (noteBox) },
                             { "menus2_arp_cancel", arpCancel },
                             { "menus2_design_cancel", designCancel },
                             { "menus2_beside_pattern", inEditor (besidePattern) } });
}
