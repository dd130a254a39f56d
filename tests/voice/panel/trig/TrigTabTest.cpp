/*
 * Works the trigger controls of a real panel by sending widgets the notifications a user's click
 * would cause, then reads the result from the pads, the editor's widgets and the voice engine's
 * atomics. Changes to a pad reach the engine through a rebuilt bank, which the tests observe by
 * its version number. Notifications are synchronous, so each expectation can follow its action
 * directly. The pad editor shows one selected pad at a time, and several tests depend on that
 * selection having moved first.
 */
#include "voice/panel/VoicePanelRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "voice/panel/VoiceSettingsComponent.h"

// The TRIG tab's controls on a real panel: the master switch, the identity wait, the pad list's
// buttons, the type rule with the GUARD knob, the note box, and the editor following the
// selected pad.

namespace TrigTabTest
{
struct TrigRig : nvtest::VoicePanelRig
{
    // The panel has to be built before it can be touched. The switch is set with a synchronous
    // notification, so its handler has run and the pad editor is showing when a test begins.
    TrigRig()
    {
        build();
        panel->stopTimer();
        panel->selectTab (voicelayout::kTrig);
        panel->triggersActiveToggle.setToggleState (true, juce::sendNotificationSync);
    }

    // One rebuild raises this counter by two. Tests therefore expect before + 2 for exactly one
    // rebuild and an unchanged value for none.
    std::uint32_t bankVersion() const { return editor.processor.voiceEngine.bankVersion.load(); }
    int padCount() const { return (int) panel->triggerPads.size(); }
    // Looks the pad up on each call, so the result follows the selection after pads are added or
    // deleted.
    TriggerPad& selected() const { return *panel->selectedTriggerPad(); }
};

TEST (TrigTab, TriggersActiveRebuildsWhenOnAndSilencesAtOnceWhenOff)
{
    TrigRig r;
    auto& panel = *r.panel;
    auto& engine = r.editor.processor.voiceEngine;
    EXPECT_TRUE (panel.padNameEditor.isVisible());

    // Off: the engine stops firing now, capture is dropped and the pad editor goes.
    engine.triggersActive.store (true);
    // Armed by hand, so that switching off has a capture to drop.
    panel.captureArmed = true;
    panel.triggersActiveToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (engine.triggersActive.load());
    EXPECT_FALSE (panel.captureArmed);
    EXPECT_FALSE (panel.padNameEditor.isVisible());
    // The identity wait is no part of the pad editor and stays on show while triggers are off.
    EXPECT_TRUE (panel.trigWaitCombo.isVisible());

    // On: one rebuild of the bank, and the editor back.
    const auto before = r.bankVersion();
    panel.triggersActiveToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (r.bankVersion(), before + 2);
    EXPECT_TRUE (panel.padNameEditor.isVisible());
}

TEST (TrigTab, TheSwitchSurvivesThePanelAndSaveKitsRightClickAsksForANewName)
{
    TrigRig r;
    EXPECT_TRUE (r.editor.voicePanel.triggersActive);

    // A panel opened again shows the switch as the last one left it, also when no pad fires.
    r.editor.processor.voiceEngine.triggersActive.store (false);
    // Building again replaces the panel while the editor's voicePanel state lives on. The engine's
    // flag was just cleared, so a panel that took its switch from the engine would come up off and
    // fail here.
    r.build();
    EXPECT_TRUE (r.panel->triggersActiveToggle.getToggleState());
    r.panel->triggersActiveToggle.setToggleState (false, juce::sendNotificationSync);
    r.build();
    EXPECT_FALSE (r.panel->triggersActiveToggle.getToggleState());

    // SAVE KIT's right-click asks for a name; the click the button then reports saves nothing.
    auto& panel = *r.panel;
    int asked = 0;
    // Stands in for the file dialog: it counts the requests and never calls the answer, so nothing
    // is written.
    panel.presentKitChooser = [&] (bool, const juce::String&, const juce::File&, const juce::String&,
                                   std::function<void (const juce::File&)>) { ++asked; };
    const juce::MouseEvent right (juce::Desktop::getInstance().getMainMouseSource(), {},
                                  juce::ModifierKeys::rightButtonModifier, juce::MouseInputSource::defaultPressure,
                                  juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                  juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                                  &panel.saveKitButton, &panel.saveKitButton, juce::Time(), {}, juce::Time(), 1, false);
    panel.saveKitRightClick->mouseDown (right);
    EXPECT_EQ (asked, 1);
    // The right-click leaves one click to be swallowed. This call uses it up, and the next one
    // counts as a real click.
    panel.saveKitButton.onClick();
    EXPECT_EQ (asked, 1) << "the right-click's own click is no save";
    panel.saveKitButton.onClick();
    EXPECT_EQ (asked, 2) << "a plain click without a kit file asks for a name";
}

TEST (TrigTab, IdentityWaitStoresItsIdAndNothingChosenAsFastest)
{
    TrigRig r;
    auto& wait = r.panel->trigWaitCombo;
    auto& engine = r.editor.processor.voiceEngine;

    wait.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (engine.trigWait.load(), 3);
    // Id 0 is a JUCE combo box with nothing selected. Moving there from 3 is a change, so the
    // handler runs, and it stores 1 rather than 0.
    wait.setSelectedId (0, juce::sendNotificationSync);
    EXPECT_EQ (engine.trigWait.load(), 1);
}

TEST (TrigTab, PadListKeepsOneToEightPadsAndTheSelectionOnAPad)
{
    TrigRig r;
    auto& panel = *r.panel;

    // The one pad cannot go.
    EXPECT_FALSE (panel.deleteTriggerButton.isEnabled());
    // Calling onClick directly passes by the button's disabled state, so this checks that the
    // handler itself refuses too.
    panel.deleteTriggerButton.onClick();
    ASSERT_EQ (r.padCount(), 1);

    panel.addTriggerButton.onClick();
    ASSERT_EQ (r.padCount(), 2);
    EXPECT_EQ (panel.selectedPadIndex, 1);
    EXPECT_EQ (r.selected().name, "Trigger 2");
    EXPECT_EQ (r.selected().midiNote, 38);
    EXPECT_FLOAT_EQ (r.selected().guardMs, 30.0f);
    EXPECT_EQ (panel.padNameEditor.getText(), "Trigger 2");
    // C3 is 36 in this naming, so 38 lies two semitones up, at D3.
    EXPECT_EQ (panel.padNoteCombo.getText(), "D3   38");
    EXPECT_TRUE (panel.deleteTriggerButton.isEnabled());

    while (r.padCount() < 8)
        panel.addTriggerButton.onClick();

    // A ninth add is refused, leaving both the count and the last pad as they were.
    panel.addTriggerButton.onClick();
    EXPECT_EQ (r.padCount(), 8);
    EXPECT_EQ (panel.triggerPads.back().name, "Trigger 8");

    // Deleting the last pad selects the new last one, and the editor shows it.
    panel.selectedPadIndex = 7;
    // With eight pads index 7 is the last. After the delete the valid range is 0 to 6, so the
    // selection has to step back to 6.
    panel.deleteTriggerButton.onClick();
    EXPECT_EQ (r.padCount(), 7);
    EXPECT_EQ (panel.selectedPadIndex, 6);
    EXPECT_EQ (panel.padNameEditor.getText(), "Trigger 7");
}

TEST (TrigTab, TypeGivesItsGuardOnceAndTheSameTypeRebuildsNothing)
{
    TrigRig r;
    auto& panel = *r.panel;
    auto& type = panel.padTypeCombo;

    auto before = r.bankVersion();
    // Type, guard and knob all change here, yet the version moves by one rebuild only: moving the
    // knob to 40 must not set off a second.
    type.setSelectedId (3, juce::sendNotificationSync); // Snare
    EXPECT_EQ (r.selected().type, TriggerPad::snare);
    EXPECT_FLOAT_EQ (r.selected().guardMs, 40.0f);
    EXPECT_DOUBLE_EQ (panel.guardKnob.getValue(), 40.0);
    EXPECT_EQ (r.bankVersion(), before + 2);

    // Auto reads the type from the takes and leaves the guard alone.
    type.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (r.selected().type, TriggerPad::autoType);
    EXPECT_FLOAT_EQ (r.selected().guardMs, 40.0f);

    // The box answering with the type the pad has already: nothing is rebuilt.
    before = r.bankVersion();
    // Called directly because selecting the id the box already has would send no notification.
    type.onChange();
    EXPECT_EQ (r.bankVersion(), before);

    type.setSelectedId (2, juce::sendNotificationSync); // Kick
    EXPECT_FLOAT_EQ (r.selected().guardMs, 45.0f);
    type.setSelectedId (4, juce::sendNotificationSync); // Hi-hat
    EXPECT_FLOAT_EQ (r.selected().guardMs, 30.0f);
}

TEST (TrigTab, GuardAndCutSelfRebuildTheBank)
{
    TrigRig r;
    auto& panel = *r.panel;

    auto before = r.bankVersion();
    // The knob's value goes to the selected pad as it is, and the engine learns of it through one
    // rebuild.
    panel.guardKnob.setValue (120.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (r.selected().guardMs, 120.0f);
    EXPECT_EQ (r.bankVersion(), before + 2);

    before = r.bankVersion();
    panel.cutSelfToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (r.selected().cutSelf);
    EXPECT_EQ (r.bankVersion(), before + 2);

    panel.velocityFromHitToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (r.selected().velocityFromHit);
}

TEST (TrigTab, NoteBoxSpansTwoToSevenOctavesAndNamesC3As36)
{
    TrigRig r;
    auto& notes = r.panel->padNoteCombo;

    // Notes 24 to 84 inclusive make 84 - 24 + 1 = 61 items, so the item at index i shows note 24 +
    // i.
    ASSERT_EQ (notes.getNumItems(), 61);
    EXPECT_EQ (notes.getItemText (0), "C2   24");
    EXPECT_EQ (notes.getItemText (60), "C7   84");
    EXPECT_EQ (notes.getText(), "C3   36");

    // Ids are not indexes: an item's id is its note + 1, so id 61 is note 60, which stands at
    // index 36.
    notes.setSelectedId (61, juce::sendNotificationSync);
    EXPECT_EQ (r.selected().midiNote, 60);
}

TEST (TrigTab, EditorFollowsTheSelectedPad)
{
    TrigRig r;
    auto& panel = *r.panel;
    panel.addTriggerButton.onClick();
    // The second pad gets settings unlike the first pad's, so a widget that kept its old value
    // would show up below.
    panel.padTypeCombo.setSelectedId (6, juce::sendNotificationSync); // Reject
    panel.cutSelfToggle.setToggleState (true, juce::sendNotificationSync);

    // Setting the index alone does not update the widgets; refreshTriggerPads copies the selected
    // pad into them.
    panel.selectedPadIndex = 0;
    panel.refreshTriggerPads();
    EXPECT_EQ (panel.padNameEditor.getText(), "Kick");
    EXPECT_EQ (panel.padTypeCombo.getSelectedId(), 1);
    EXPECT_EQ (panel.padTypeCombo.getText(), "Auto");
    EXPECT_FALSE (panel.cutSelfToggle.getToggleState());
    EXPECT_EQ (panel.sampleButton.getButtonText(), "SMP - drop or click to load");

    panel.selectedPadIndex = 1;
    panel.refreshTriggerPads();
    EXPECT_EQ (panel.padTypeCombo.getSelectedId(), 6);
    EXPECT_TRUE (panel.cutSelfToggle.getToggleState());
    // The guard still reads 30, the value a pad is added with.
    EXPECT_DOUBLE_EQ (panel.guardKnob.getValue(), 30.0);
}
} // namespace TrigTabTest
