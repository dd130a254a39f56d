/*
 * Sets up state on a rig, builds the voice panel, then works its controls with synchronous
 * notifications or direct onClick() calls, so each effect is in place when the next line checks
 * it. The first two tests are ordered tables: runCases performs a row's move and then its check,
 * and all rows share one panel, so a row starts from what earlier rows left and cannot be moved
 * freely. The last test works on real files in a scratch folder and points the data home there
 * before each click.
 */
#include "voice/panel/VoicePanelRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "support/ScopedDataHome.h"
#include "voice/panel/VoiceRouteSlots.h"
#include "voice/panel/VoiceSettingsComponent.h"

#include <cstdlib>
#include <functional>
#include <optional>

// The voice panel's controls moved as the user moves them, each followed to the setting, the
// editor's voice state, the other controls and the banner it changes: the coupled knobs, the
// plain-notes defaults, the route rows, the hand-sent route value and the take's trash.

namespace panelcallbackstest
{

struct Rig : nvtest::VoicePanelRig
{
    /** What the message thread handed the audio thread since the last call, as raw bytes. */
    std::vector<std::vector<juce::uint8>> takeSent()
    {
        std::vector<std::vector<juce::uint8>> sent;
        // Draining empties the ring, so a later call returns only newer messages. Copying the
        // bytes lets a test compare the result directly with a literal list of MIDI bytes.
        editor.processor.interfaceLiveMidiRing.drain ([&sent] (const juce::MidiMessage& m, juce::int64)
                                                      { sent.emplace_back (m.getRawData(), m.getRawData() + m.getRawDataSize()); });
        return sent;
    }
};

// One row of a table. Both functions capture the test's locals by reference, which is sound
// because runCases calls them before it returns.
struct Case
{
    const char* what;
    std::function<void()> move;
    std::function<void()> check;
};

// Runs the rows strictly in the order listed. A failed ASSERT inside a row's function leaves only
// that function, so the remaining rows still run, on whatever state the failed one left.
void runCases (std::initializer_list<Case> cases)
{
    for (const auto& c : cases)
    {
        // Most expectations sit in similar lambdas; the trace adds the row's label to any failure
        // message and ends with the iteration.
        SCOPED_TRACE (c.what);
        c.move();
        c.check();
    }
}


/** A folder of its own for one test, removed with everything in it at the end. */
struct ScratchFolder
{
    // The member initializer below has already chosen the path when this body runs.
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    // The name is one that does not exist yet, so the recursive delete at the end cannot take a
    // folder that was there before the test.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("voice-trash", {}, false);
};
} // namespace panelcallbackstest

using namespace panelcallbackstest;

TEST (VoicePanelCallbacks, KnobsBoxesAndTheirFollowUps)
{
    Rig r;
    auto& engine = r.editor.processor.voiceEngine;
    auto& recorder = r.editor.processor.recorder;
    // These values go in before build(), while no panel exists, so the rows start from known
    // settings: bend policy 0 and a step of 0 beats.
    r.editor.voicePanel.gateSame = false;
    r.editor.voicePanel.anchorQuiet = false;
    engine.bendPolicy.store (0);
    engine.renoteStepBeats.store (0.0);
    auto& panel = r.build();

    // NOTE ON is set in decibels but stored as linear gain: 10^(-6/20) = 0.5012, hence the
    // tolerance.
    runCases ({
        { "NOTE ON -6 dB stores about 0.501",
          [&] { panel.noteOnKnob.setValue (-6.0, juce::sendNotificationSync); },
          [&] { EXPECT_NEAR (engine.gateOn.load(), 0.501f, 0.0005f); } },
        { "HIGH CUT at 4200 stores it and reads 4.2k",
          [&] { panel.highCutKnob.setValue (4200.0, juce::sendNotificationSync); },
          [&]
          {
              EXPECT_FLOAT_EQ (recorder.lowPassHz.load(), 4200.0f);
              EXPECT_EQ (panel.highCutKnob.getTextFromValue (panel.highCutKnob.getValue()), juce::String ("4.2k"));
          } },
        { "HIGH CUT at 20000 switches the low-pass off and reads Off",
          [&] { panel.highCutKnob.setValue (20000.0, juce::sendNotificationSync); },
          [&]
          {
              // The top of the knob's range is a special case: 0 Hz is stored to mean no filter,
              // not 20000.
              EXPECT_FLOAT_EQ (recorder.lowPassHz.load(), 0.0f);
              EXPECT_EQ (panel.highCutKnob.getTextFromValue (panel.highCutKnob.getValue()), juce::String ("Off"));
          } },
        { "LOW 80 with HIGH 82 stops at 79 and the knob moves there",
          [&]
          {
              // HIGH moves first because LOW's limit depends on where HIGH stands. With HIGH at
              // 82, LOW asks for 80 and stops at 82 - 3 = 79, in the knob as well as in the
              // engine.
              panel.highKnob.setValue (82.0, juce::sendNotificationSync);
              panel.lowKnob.setValue (80.0, juce::sendNotificationSync);
          },
          [&]
          {
              EXPECT_DOUBLE_EQ (panel.lowKnob.getValue(), 79.0);
              EXPECT_FLOAT_EQ (engine.pitchRangeLo.load(), 79.0f);
              EXPECT_FLOAT_EQ (engine.pitchRangeHi.load(), 82.0f);
          } },
        { "Timing 1/4 dotted is 1.5 beats",
          [&] { panel.timingCombo.setSelectedId (9, juce::sendNotificationSync); },
          [&] { EXPECT_DOUBLE_EQ (engine.renoteStepBeats.load(), 1.5); } },
        { "Timing 1/8 triplet is a third of a beat",
          [&] { panel.timingCombo.setSelectedId (13, juce::sendNotificationSync); },
          [&] { EXPECT_NEAR (engine.renoteStepBeats.load(), 1.0 / 3.0, 1.0e-12); } },
        { "Talk (speech): its slew and clarity, auto-tune off",
          [&]
          {
              // A non-zero amount first, so the 0 checked below can only come from choosing the
              // style.
              engine.autoTuneAmount.store (0.7f);
              panel.styleCombo.setSelectedId (5, juce::sendNotificationSync);
          },
          [&]
          {
              EXPECT_FLOAT_EQ (engine.styleMaxSlew.load(), 120.0f);
              EXPECT_FLOAT_EQ (engine.styleSolidClarity.load(), 0.6f);
              EXPECT_FLOAT_EQ (engine.autoTuneAmount.load(), 0.0f);
              EXPECT_EQ (r.editor.voicePanel.style, 5);
          } },
        { "Plain notes that were free: 1/32 at 60 cents, both written",
          [&]
          {
              // Timing goes back to free while the mode is still MPE, and the mode changes last,
              // because that change is what fills in the defaults. The 30 cents set here are
              // replaced by 60.
              panel.timingCombo.setSelectedId (1, juce::sendNotificationSync);
              panel.switchAtSlider.setValue (30.0, juce::sendNotificationSync);
              panel.pitchModeCombo.setSelectedId (2, juce::sendNotificationSync);
          },
          [&]
          {
              EXPECT_EQ (panel.timingCombo.getText(), juce::String ("1/32"));
              // A quarter note is one beat, so 1/32 is 4 / 32 = 0.125 beats.
              EXPECT_DOUBLE_EQ (engine.renoteStepBeats.load(), 0.125);
              EXPECT_FLOAT_EQ (engine.renoteCents.load(), 60.0f);
              EXPECT_EQ (engine.bendPolicy.load(), 1);
              EXPECT_TRUE (r.editor.voicePanel.flatNotes);
              EXPECT_TRUE (panel.flatNotesToggle.getToggleState());
              EXPECT_TRUE (panel.timingCombo.isEnabled() && panel.switchAtSlider.isEnabled());
          } },
        { "Back to MPE: both disabled, their values kept",
          [&] { panel.pitchModeCombo.setSelectedId (1, juce::sendNotificationSync); },
          [&]
          {
              EXPECT_EQ (engine.bendPolicy.load(), 0);
              // False only when both controls are disabled; one left enabled fails the check.
              EXPECT_FALSE (panel.timingCombo.isEnabled() || panel.switchAtSlider.isEnabled());
              EXPECT_DOUBLE_EQ (engine.renoteStepBeats.load(), 0.125);
          } },
        { "Plain notes on a grid already: the grid and the threshold stay",
          [&]
          {
              // The grid is chosen while the combo is still disabled, which does not stop a change
              // made from code. Its step of 1.5 beats is not free timing, so entering plain notes
              // leaves the 40 cents alone instead of writing 60.
              panel.timingCombo.setSelectedId (9, juce::sendNotificationSync);
              panel.switchAtSlider.setValue (40.0, juce::sendNotificationSync);
              panel.pitchModeCombo.setSelectedId (2, juce::sendNotificationSync);
          },
          [&]
          {
              EXPECT_DOUBLE_EQ (engine.renoteStepBeats.load(), 1.5);
              EXPECT_FLOAT_EQ (engine.renoteCents.load(), 40.0f);
          } },
        { "Record takes on Play arms the take as well as the switch",
          [&] { panel.recordOnPlayToggle.setToggleState (true, juce::sendNotificationSync); },
          [&]
          {
              EXPECT_TRUE (r.editor.recordArmed);
              EXPECT_TRUE (r.editor.voicePanel.recordTakesOnPlay);
              // Switching off must disarm too, and it leaves the take unarmed for the rows that
              // follow.
              panel.recordOnPlayToggle.setToggleState (false, juce::sendNotificationSync);
              EXPECT_FALSE (r.editor.recordArmed);
          } },
        { "Play: playing, then paused",
          [&]
          {
              // The button toggles, so the flag is cleared first to make this click the one that
              // starts playback.
              recorder.filePlaying.store (false);
              panel.playButton.onClick();
          },
          [&]
          {
              EXPECT_TRUE (recorder.filePlaying.load());
              panel.playButton.onClick();
              EXPECT_FALSE (recorder.filePlaying.load());
          } },
        { "A profile chosen: the knobs show the gates, range and gain it left",
          [&]
          {
              // These stores bypass the knobs, which learn of them only when the profile is
              // chosen. A gate of 0.1 reads 20 * log10(0.1) = -20 dB.
              engine.gateOn.store (0.1f);
              engine.gateOff.store (0.0f);
              engine.loudQuietDb.store (-40.0f);
              engine.loudFullDb.store (-12.0f);
              recorder.inputGainDb.store (6.0f);
              r.editor.voiceProfile.name = "Child";
              panel.profileCombo.setSelectedId (5, juce::sendNotificationSync);
          },
          [&]
          {
              EXPECT_DOUBLE_EQ (panel.noteOnKnob.getValue(), -20.0);
              // A gate of 0 has no finite decibel value, so the knob shows -60. Writing that back
              // would store 0.001, which is why gateOff is checked for exactly 0 below.
              EXPECT_DOUBLE_EQ (panel.noteOffKnob.getValue(), -60.0);
              EXPECT_DOUBLE_EQ (panel.quietKnob.getValue(), -40.0);
              EXPECT_DOUBLE_EQ (panel.fullKnob.getValue(), -12.0);
              EXPECT_NEAR (panel.gainKnob.getValue(), 6.0, 1.0e-9);
              EXPECT_EQ (panel.profileNameEditor.getText(), juce::String ("Child"));
              // Showing writes nothing back.
              EXPECT_FLOAT_EQ (engine.gateOff.load(), 0.0f);
          } },
        { "A MONITOR toggle reaches the engine at once",
          [&]
          {
              r.editor.voiceInputEnabled = true;
              panel.monitorToggles[0].setToggleState (false, juce::sendNotificationSync);
          },
          [&]
          {
              EXPECT_FALSE (r.editor.voicePanel.monNotes);
              // The engine's flag has the opposite sense: monitoring off means muted.
              EXPECT_TRUE (engine.muteNotes.load());
              panel.monitorToggles[0].setToggleState (true, juce::sendNotificationSync);
              EXPECT_FALSE (engine.muteNotes.load());
          } },
        { "The sample chooser's answer: a file becomes the pad's sample, a folder or nothing does not",
          [&]
          {
              const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
              EXPECT_FALSE (panel.takeTriggerSample (folder));
              EXPECT_FALSE (panel.takeTriggerSample (juce::File()));
          },
          [&]
          {
              // Checked before the accepted file, to show that the two refusals left the pad
              // empty.
              EXPECT_TRUE (panel.triggerPads.front().samplePath.isEmpty());
              // TemporaryFile only picks a name, so the file has to be created before the panel
              // can accept it as an existing one.
              juce::TemporaryFile sample ("kick.wav");
              ASSERT_TRUE (sample.getFile().create().wasOk());
              EXPECT_TRUE (panel.takeTriggerSample (sample.getFile()));
              EXPECT_EQ (panel.triggerPads.front().samplePath, sample.getFile().getFullPathName());
          } },
    });
}

TEST (VoicePanelCallbacks, RouteRowsSwapAddLearnAndSend)
{
    Rig r;
    auto& engine = r.editor.processor.voiceEngine;
    auto& state = r.editor.voicePanel;
    // The position is the row and the value is the route: row 1 shows route 4.
    state.routeSlots = { 0, 4, 2 };
    // Targets are controller numbers, with -1 for pressure. Route 7 starts switched off and
    // without a row, so adding it later has to do both.
    engine.routes[0].target.store (-1);
    engine.routes[4].target.store (2);
    engine.routes[2].target.store (10);
    engine.routes[7].target.store (1);
    engine.routes[7].on.store (false);
    engine.routeCcScope[7].store (2);
    auto& panel = r.build();
    panel.selectTab (voicelayout::kRoutes);

    runCases ({
        { "A row's source chooses a route another row shows: the two swap",
          [&] { panel.routeSourceCombos[2].setSelectedId (1, juce::sendNotificationSync); },
          [&]
          {
              // Source ids are the route plus one, so id 1 asks row 2 for route 0, which row 0 was
              // showing. Row 0 takes route 2 in exchange, and its combo then reads id 3.
              EXPECT_EQ (state.routeSlots, (std::vector<int> { 2, 4, 0 }));
              EXPECT_EQ (panel.routeSourceCombos[0].getSelectedId(), 3);
              EXPECT_EQ (panel.selectedRoute, 0);
              EXPECT_EQ (r.editor.processor.voiceRouteSlots, VoiceRouteSlots::join (state.routeSlots));
              // Pads are indexed by route, not by row: the selection is route 0, so its pad shows
              // although the route now sits in row 2.
              EXPECT_TRUE (panel.routePads[0].isVisible() && panel.dynamicsKnob.isVisible());
              EXPECT_FALSE (panel.routePads[2].isVisible() || panel.vowelKnob.isVisible());
          } },
        { "Learn: hidden while the layout gives it no room, then only on a learnable CC's row",
          [&]
          {
              EXPECT_FALSE (panel.routeLearnButtons[1].isVisible());

              // Bounds are given by hand because a button without room stays hidden whatever its
              // route; the refresh then decides by route alone.
              for (auto& button : panel.routeLearnButtons)
                  button.setBounds (0, 0, 40, 20);

              panel.refreshLearnButtons();
          },
          [&]
          {
              // Learn buttons are indexed by row. After the swap, rows 0, 1 and 2 hold routes 2, 4
              // and 0, with targets 10, 2 and -1.
              EXPECT_FALSE (panel.routeLearnButtons[0].isVisible()) << "JAW on CC10 pan";
              EXPECT_TRUE (panel.routeLearnButtons[1].isVisible()) << "NOISE on CC2";
              EXPECT_FALSE (panel.routeLearnButtons[2].isVisible()) << "LOUD on pressure";
              EXPECT_FALSE (panel.routeLearnButtons[3].isVisible()) << "no row";
          } },
        { "Learn sweeps the row's route, a second click stops it",
          [&] { panel.routeLearnButtons[1].onClick(); },
          [&]
          {
              // The sweep index names the route, 4, although the button belongs to row 1; -1 means
              // no sweep.
              EXPECT_EQ (panel.routeSweepIndex, 4);
              EXPECT_EQ (panel.routeLearnButtons[1].getButtonText(), juce::String ("Sweeping"));
              EXPECT_EQ (panel.selectedRoute, 0) << "the selection stays";
              panel.routeLearnButtons[1].onClick();
              EXPECT_EQ (panel.routeSweepIndex, -1);
              EXPECT_EQ (panel.routeLearnButtons[1].getButtonText(), juce::String ("Learn"));
          } },
        { "A destination chosen: the code, and the row can now learn",
          [&] { panel.routeTargetCombos[2].setSelectedId (3, juce::sendNotificationSync); },
          [&]
          {
              EXPECT_EQ (engine.routes[2].target.load(), 1);
              // Target combos are indexed by route and Learn buttons by row, so combo 2 affects
              // button 0, where route 2 has been since the swap.
              EXPECT_TRUE (panel.routeLearnButtons[0].isVisible());
          } },
        { "+ ADD ROUTE offers the routes without a row; the chosen one gets a row, on and selected",
          [&]
          {
              juce::StringArray offered;
              std::function<void (int)> answer;
              // Stands in for opening a real menu: it records the items and keeps the callback, so
              // the test can answer after checking the list.
              panel.presentMenu = [&] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)> done)
              {
                  for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                      offered.add (juce::String (it.getItem().itemID) + " " + it.getItem().text);

                  answer = std::move (done);
              };
              panel.addRouteButton.onClick();
              // Ids are again the route plus one. The missing 1, 3 and 5 are routes 0, 2 and 4,
              // which already have rows.
              EXPECT_EQ (offered.joinIntoString (","), juce::String ("2 OPEN,4 TONGUE,6 PITCH,7 GROWL,8 RESO,9 BEND,10 CLIP,11 PUNCH"));
              // Calling an empty std::function would throw, so the row stops here if no menu was
              // presented.
              ASSERT_TRUE (answer != nullptr);
              answer (8);
          },
          [&]
          {
              EXPECT_EQ (state.routeSlots, (std::vector<int> { 2, 4, 0, 7 }));
              EXPECT_TRUE (engine.routes[7].on.load());
              EXPECT_TRUE (panel.routeToggles[7].getToggleState() && panel.routeToggles[7].isVisible());
              EXPECT_EQ (panel.selectedRoute, 7);
              EXPECT_TRUE (panel.routeSourceCombos[3].isVisible());
              EXPECT_EQ (r.editor.processor.voiceRouteSlots, VoiceRouteSlots::join (state.routeSlots));
              // The argument is the menu id, so 8 is route 7 again and no fifth row appears.
              panel.addRouteRow (8);
              EXPECT_EQ (state.routeSlots.size(), 4u) << "a route has one row";
          } },
        { "Send: the selected route's CC on its channel only",
          [&]
          {
              // Discards anything queued by earlier rows, so the comparison covers this move
              // alone.
              r.takeSent();
              // Route 7 is selected and targets CC1. Half of 127 is 63.5, sent as 64; 0xB0 is a
              // control change on channel 1.
              panel.sendSlider.setValue (50.0, juce::sendNotificationSync);
          },
          [&] { EXPECT_EQ (r.takeSent(), (std::vector<std::vector<juce::uint8>> { { 0xB0, 1, 64 } })); } },
        { "Send on a pressure route never sends below 10",
          [&]
          {
              // Route 0 targets pressure, so the message has two bytes: 0xDF is channel pressure
              // on channel 16, and a slider at 0 still sends 10.
              panel.selectedRoute = 0;
              panel.sendSlider.setValue (0.0, juce::sendNotificationSync);
          },
          [&] { EXPECT_EQ (r.takeSent(), (std::vector<std::vector<juce::uint8>> { { 0xDF, 10 } })); } },
        { "A route switched on becomes the selected one with its detail",
          [&] { panel.routeToggles[4].setToggleState (true, juce::sendNotificationSync); },
          [&]
          {
              EXPECT_TRUE (engine.routes[4].on.load());
              EXPECT_EQ (panel.selectedRoute, 4);
              EXPECT_TRUE (panel.invertCcToggle.isVisible() && panel.routePads[4].isVisible());
              // The detail shows the selected route's pad only, so route 0, selected in the
              // previous row, gives way to route 4.
              EXPECT_FALSE (panel.routePads[0].isVisible());
          } },
    });
}

// The take goes to the user's trash through the platform's own rules; a move that fails changes
// nothing but the banner.
TEST (VoicePanelCallbacks, TrashMovesTheTakeToTheTrashOrSaysWhy)
{
    Rig r;
    ScratchFolder scratch;
    const auto home = scratch.folder;
    const auto take = home.getChildFile ("Norvalento Recordings").getChildFile ("take_20261217_0930.wav");
    // create() also makes the missing parent folder. Without a real take, the failed move below
    // would prove nothing.
    ASSERT_TRUE (take.create().wasOk());
    const auto path = take.getFullPathName();
    auto& panel = r.build();

    // A plain file where the trash folder should be: the move fails.
    const auto blocked = home.getChildFile ("blocked");
    ASSERT_TRUE (blocked.getChildFile ("Trash").create().wasOk());
    {
        // The inner scope ends this data home before the second one is set up.
        nvtest::ScopedDataHome dataHome (blocked.getFullPathName().toRawUTF8());
        r.editor.lastTakeFile.exchange (path);
        panel.trashButton.onClick();
    }

    EXPECT_EQ (r.banner(), "Could not delete take_20261217_0930.wav | The file may be open in another program.");
    EXPECT_TRUE (take.existsAsFile());
    // The path survives the failure, so the next click tries the same take without setting it
    // again.
    EXPECT_EQ (r.editor.lastTakeFile.get(), path);

    const auto data = home.getChildFile ("data");
    // Declared after the scratch folder and so destroyed before it: the data home is released
    // before its folder is deleted.
    nvtest::ScopedDataHome dataHome (data.getFullPathName().toRawUTF8());
    panel.trashButton.onClick();

    EXPECT_EQ (r.banner(), "Moved to Recycle Bin: take_20261217_0930.wav | Recoverable from the Bin if you need it back.");
    EXPECT_FALSE (take.exists());
    // Trash/files under the data home is where the freedesktop trash layout keeps the files
    // themselves.
    EXPECT_TRUE (data.getChildFile ("Trash/files/take_20261217_0930.wav").existsAsFile());
    // After a successful move, both the editor and the take row must let go of a path that no
    // longer exists.
    EXPECT_TRUE (r.editor.lastTakeFile.get().isEmpty());
    EXPECT_TRUE (panel.takeRow.getShownTakeFile().isEmpty());
}
