#include "app/RowMiddle.h"
#include "e2e/WalkedControls.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "live/KeyboardMidiDialog.h"
#include "live/RoutingDialog.h"
#include "roll/commands/RollSelectionCommands.h"
#include "roll/panels/design/NoteDesignPanelInput.h"
#include "roll/panels/settings/MpeDefaultsLayout.h"
#include "roll/view/PianoRollEditor.h"
#include "transforms/ArpDialog.h"
#include "transforms/PitchDivisionDialog.h"
#include "ui/foundation/Settings.h"

#include <gtest/gtest.h>

#include <cmath>

// Where the roll's grid button, the note the menus' walk draws and right-clicks, the Keyboard MIDI
// window's controls and the MIDI Settings panel's lie, for the window walk (controls-menus2.tsv
// and controls-menus2-notes.tsv); the toolbar's record button, synth tab, fullscreen button and
// output-mode pill are named by WalkedControls.SayWhereTheyAre.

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

    // So does the Custom Pitch Division dialog: on a loaded machine its number box may take the
    // first Escape late, and a second one would reach the roll.
    roll.openPitchDivisionDialog();
    auto* pitchDivision = dynamic_cast<PitchDivisionDialog*> (roll.cards.pitchDivisionDialog.get());
    ASSERT_NE (pitchDivision, nullptr);
    pitchDivision->setBounds (roll.getLocalBounds());
    auto& pitchCancelButton = pitchDivision->getCancelButton();
    const auto pitchCancel = editor.getLocalArea (&pitchCancelButton, pitchCancelButton.getLocalBounds());
    ASSERT_FALSE (pitchCancel.isEmpty());
    pitchCancelButton.onClick();

    // The Keyboard MIDI window the grid menu opens closes by its close button; it keeps its place
    // in the roll, so it is opened here to be measured and closed again. Its on/off bar, its
    // AZERTY tab and the cap of W (AZERTY's lowest key) are pressed; a point of that cap clear of
    // its letter and note name, and one of the roll's notice clear of its text, have their colours
    // checked (a small box round each point, so that its middle is the point).
    roll.openKeyboardMidiDialog();
    auto* keysDialog = dynamic_cast<KeyboardMidiDialog*> (roll.dialogs.keyboardMidiDialog.get());
    ASSERT_NE (keysDialog, nullptr);
    roll.tools.computerKeyboardMidiOn = true;
    editor.createComponentSnapshot (editor.getLocalBounds());
    const auto inKeys = [&] (juce::Rectangle<float> r) { return editor.getLocalArea (keysDialog, r.getSmallestIntegerContainer()); };
    const auto pointBox = [] (juce::Point<float> p) { return juce::Rectangle<float> (3.0f, 3.0f).withCentre (p); };
    const float s = Settings::get().getUiScale();
    const auto keysClose = inKeys (keysDialog->closeBounds);
    ASSERT_FALSE (keysClose.isEmpty());
    const auto wCap = keysDialog->capBounds (3, 0);
    ASSERT_EQ (KeyboardMidiDialog::keyRowsFor (1)[3][0].label, 'W');
    const auto notice = roll.notices.keyboardWarningRect;
    ASSERT_FALSE (notice.isEmpty());
    const auto noticePoint = inEditor (pointBox ({ notice.getX() + 6.0f * s, notice.getCentreY() }));
    ASSERT_FALSE (editor.getLocalArea (&roll, keysDialog->getBounds()).contains (noticePoint));
    const std::vector<nvtest::NamedBox> keyboardWindow {
        { "menus2_keys_close", keysClose },
        { "menus2_keys_window", editor.getLocalArea (&roll, keysDialog->getBounds()) },
        { "menus2_keys_toggle", inKeys (keysDialog->toggleBounds) },
        { "menus2_keys_azerty", inKeys (keysDialog->layoutTabBounds[1]) },
        { "menus2_keys_w", inKeys (wCap) },
        { "menus2_keys_w_fill", inKeys (pointBox ({ wCap.getRight() - 7.0f * s, wCap.getY() + 6.0f * s })) },
        { "menus2_notice_fill", noticePoint },
    };
    roll.tools.computerKeyboardMidiOn = false;
    keysDialog->onClose();

    // The MIDI Settings panel the output-mode pill opens covers the editor: its Pitch Wheel card
    // as a fresh sketch (MPE) shows it, and in pitch-wheel mode the wheel range's 24 chip and
    // "Done". The panel fits its height to its content one frame later: painted twice each time.
    editor.showMidiSettings();
    ASSERT_NE (editor.routingDialog, nullptr);
    auto& routing = *editor.routingDialog;
    ASSERT_EQ (routing.getBounds(), editor.getLocalBounds());
    const auto settle = [&]
    {
        for (int frame = 0; frame < 2; ++frame)
            editor.createComponentSnapshot (editor.getLocalBounds());
    };
    settle();
    const auto modeCards = routing.getHitAreas().modeCards;
    routing.midiOutputMode = 1;
    settle();
    const auto wheelChips = routing.getHitAreas().chipRows[0];
    const auto done = routing.getHitAreas().done;
    routing.onClose();
    const auto whole = [] (juce::Rectangle<float> r) { return r.getSmallestIntegerContainer(); };

    nvtest::printControls (keyboardWindow);
    nvtest::printControls ({ { "menus2_midi_modes", whole (modeCards[0].getUnion (modeCards[1])) },
                             { "menus2_midi_pitch_wheel", whole (modeCards[1]) },
                             { "menus2_midi_wheel_chips", whole (wheelChips[0].getUnion (wheelChips[4])) },
                             { "menus2_midi_chip24", whole (wheelChips[2]) },
                             { "menus2_midi_done", whole (done) } });
    nvtest::printControls ({ { "menus2_grid", inEditor (roll.topStrip.gridButtonBounds) },
                             { "menus2_mpe_close", inEditor (mpeCard.close) },
                             { "menus2_note", inEditor (noteBox) },
                             { "menus2_arp_cancel", arpCancel },
                             { "menus2_pitch_cancel", pitchCancel },
                             { "menus2_design_cancel", designCancel },
                             { "menus2_beside_pattern", inEditor (besidePattern) } });
}
