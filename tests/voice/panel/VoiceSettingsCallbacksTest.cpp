/*
 * Runs a table of control moves, in order, against one panel joined to a real processor and
 * editor, and checks the result of each before the next. Nothing is reset in between, so several
 * cases start from what an earlier one left and the order of the table matters. Changes are sent
 * synchronously or the handler is called directly, so the effects are in place when the check
 * runs. Calls the panel posts are collected and never run. A second, smaller table then covers the
 * typed body size, and the one global setting that was changed is put back.
 */
#include "editor/EditorTestRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"
#include "voice/panel/VoiceRouteSlots.h"
#include "voice/panel/VoiceSettingsComponent.h"

#include <functional>

// The callbacks the voice panel installs for its own controls: each control moved once, as the
// user would, and the setting, the editor's voice state or the banner it writes.

namespace
{
using nvtest::EditorTestRig;

/** A panel whose posted calls are kept, built against a real processor and editor. */
struct CallbackRig
{
    CallbackRig() : editor (rig.open()) {}

    VoiceSettingsComponent& build()
    {
        panel = std::make_unique<VoiceSettingsComponent> (editor, 1.0f, std::nullopt);
        // The hooks are replaced after construction, so they serve calls made from here on.
        panel->postAsync = [this] (std::function<void()> call) { posted.push_back (std::move (call)); };
        // Matches the 1.0f given to the constructor, so the panel never sees a change of scale.
        panel->uiScaleSource = [] { return 1.0f; };
        return *panel;
    }

    // rig stands first because the constructor opens the editor from it, and members are
    // initialised in this order. They are destroyed in reverse, so the panel goes before the rig.
    EditorTestRig rig;
    NorvalentoAudioProcessorEditor& editor;
    std::unique_ptr<VoiceSettingsComponent> panel;
    std::vector<std::function<void()>> posted;
};

// One row of the table: a label for failure messages, the user's action, and what must hold
// afterwards. A check may move the control again to test the way back.
struct CallbackCase
{
    const char* control;
    std::function<void()> move;
    std::function<void()> check;
};
} // namespace

TEST (VoiceSettingsCallbacks, EachOwnControlWritesItsSetting)
{
    CallbackRig r;
    auto& editor = r.editor;
    auto& state = editor.voicePanel;
    auto& engine = editor.processor.voiceEngine;
    auto& recorder = editor.processor.recorder;
    auto& bind = editor.processor.tuneBind;
    // Set before the panel is built. Row 0 is then route 2 and row 1 route 5, and later rows have
    // no route; the record rate cases rely on this.
    state.routeSlots = { 2, 5 };
    auto& panel = r.build();

    // Settings are shared by the whole process, so the old value is kept for the last line of the
    // test.
    const bool polishBefore = Settings::get().isVoicePolishPass();
    const auto banner = [&editor] { return editor.roll.notices.bannerLine1 + " | " + editor.roll.notices.bannerLine2; };

    juce::TemporaryFile take ("take.wav");
    // TemporaryFile merely picks a name; the file itself has to be created. It is deleted when the
    // test ends.
    ASSERT_TRUE (take.getFile().create().wasOk());
    const auto takePath = take.getFile().getFullPathName();
    juce::StringArray trashed;
    bool trashWorks = true;
    // Replaces the real recycle bin: it notes the path, leaves the file alone and answers with
    // whatever trashWorks holds at that moment.
    panel.moveTakeToTrash = [&] (const juce::File& f)
    {
        trashed.add (f.getFullPathName());
        return trashWorks;
    };

    const CallbackCase cases[] = {
        { "Style: Talk (speech) turns auto-tune off, and another style leaves it off",
          [&]
          {
              // Engine and knob both start away from zero, 0.8 and 80 percent, so the zeros
              // checked below can only come from the style change.
              engine.autoTuneAmount.store (0.8f);
              panel.autoTuneKnob.setValue (80.0, juce::dontSendNotification);
              panel.styleCombo.setSelectedId (5, juce::sendNotificationSync);
          },
          [&]
          {
              EXPECT_FLOAT_EQ (engine.autoTuneAmount.load(), 0.0f);
              EXPECT_DOUBLE_EQ (panel.autoTuneKnob.getValue(), 0.0);
              panel.styleCombo.setSelectedId (2, juce::sendNotificationSync);
              EXPECT_FLOAT_EQ (engine.autoTuneAmount.load(), 0.0f);
              // Shows that the second style was really applied, so the auto-tune amount staying at
              // 0 is not due to a callback that never ran.
              EXPECT_FLOAT_EQ (engine.styleMaxSlew.load(), 200.0f);
          } },
        { "Correction preset: the knobs, then the banner",
          [&] { panel.correctionPresetCombo.setSelectedId (3, juce::sendNotificationSync); },
          [&]
          {
              EXPECT_FLOAT_EQ (engine.retuneMs.load(), 5.0f);
              EXPECT_EQ (engine.pitchSmoothWin.load(), 3);
              EXPECT_EQ (banner(), juce::String ("Hard tune loaded | Five correction knobs set. Adjust freely."));
          } },
        { "Tune Bind: MIDI key - toggle",
          [&] { panel.tuneBindCombo.setSelectedId (3, juce::sendNotificationSync); },
          [&]
          {
              EXPECT_EQ (bind.keyMode.load(), TuneBindState::kToggleMode);
              EXPECT_EQ (state.tuneBindSource, 0);
              EXPECT_TRUE (panel.tuneBindLearnButton.isEnabled());
          } },
        { "Tune Bind: MIDI key - hold",
          [&] { panel.tuneBindCombo.setSelectedId (2, juce::sendNotificationSync); },
          [&] { EXPECT_EQ (bind.keyMode.load(), TuneBindState::kHoldMode); } },
        { "Tune Bind: Learn arms learning",
          [&] { panel.tuneBindLearnButton.onClick(); },
          [&] { EXPECT_TRUE (bind.learnArmed.load()); } },
        { "Tune Bind: Always on drops the learned key and disarms",
          [&]
          {
              // No MIDI arrives here, so the learned key is stored by hand. Learning is still
              // armed from the case before, which gives the disarm check its meaning.
              bind.learnedKey.store (61);
              panel.tuneBindCombo.setSelectedId (1, juce::sendNotificationSync);
          },
          [&]
          {
              EXPECT_FALSE (bind.learnArmed.load());
              EXPECT_EQ (bind.learnedKey.load(), -1);
              EXPECT_FALSE (panel.tuneBindLearnButton.isEnabled());
          } },
        { "Route switch: on, and selected with its pad shown",
          [&]
          {
              // The pads belong to the ROUTES tab, so it has to be current before their visibility
              // says anything. routeToggles is indexed by route, unlike routeRateCombos below,
              // which goes by row.
              panel.selectTab (voicelayout::kRoutes);
              panel.routeToggles[5].setToggleState (true, juce::sendNotificationSync);
          },
          [&]
          {
              EXPECT_TRUE (engine.routes[5].on.load());
              EXPECT_EQ (panel.selectedRoute, 5);
              EXPECT_TRUE (panel.routePads[5].isVisible());
              // Route 2 has a row as well, but the pad of the selected route is the one on show.
              EXPECT_FALSE (panel.routePads[2].isVisible());
          } },
        { "LOCK: both copies of the template lock",
          [&] { panel.lockKnob.setValue (35.0, juce::sendNotificationSync); },
          [&]
          {
              // The knob counts in percent, so 35 becomes 0.35. The recorder's analysis settings
              // and its tracker each hold a copy, and a change that reached one alone would make
              // them disagree.
              EXPECT_FLOAT_EQ (recorder.analysisSettings.templateBlend, 0.35f);
              EXPECT_FLOAT_EQ (recorder.tracker.templateBlend.load(), 0.35f);
          } },
        { "Per-route record rate: the row's route, kept by the processor",
          [&] { panel.routeRateCombos[1].setSelectedId (4, juce::sendNotificationSync); },
          [&]
          {
              // Row 1 leads to route 5 through routeSlots, and id 4 stands for 8 ms. Route 2, in
              // the other row, keeps 0.
              EXPECT_EQ (state.routeSpacingMs[5], 8);
              EXPECT_EQ (state.routeSpacingMs[2], 0);
              // The processor holds the same spacings as text, so it must be rewritten with every
              // change to the array.
              EXPECT_EQ (editor.processor.voiceRouteSpacing, VoiceRouteSlots::joinSpacings (state.routeSpacingMs));
          } },
        { "Per-route record rate: a position without a row changes nothing",
          [&] { panel.routeRateCombos[4].setSelectedId (5, juce::sendNotificationSync); },
          [&]
          {
              EXPECT_EQ (state.routeSpacingMs[5], 8);
              // Ten zeros out of eleven values: route 5 keeps its 8 and no other route was
              // touched.
              EXPECT_EQ (std::count (state.routeSpacingMs.begin(), state.routeSpacingMs.end(), 0), 10);
          } },
        { "All-routes record rate: the print spacing, every route back to same",
          [&] { panel.allRoutesRateCombo.setSelectedId (3, juce::sendNotificationSync); },
          [&]
          {
              // Here 8 ms is id 3, while in a row it is id 4, because the rows have "same" as id
              // 1.
              EXPECT_EQ (state.exprSpacingMs, 8);
              EXPECT_EQ (std::count (state.routeSpacingMs.begin(), state.routeSpacingMs.end(), 0), 11);
              EXPECT_EQ (editor.processor.voiceRouteSpacing, VoiceRouteSlots::joinSpacings (state.routeSpacingMs));
              // This combo stood at id 4 after the earlier case, so the callback has to bring the
              // shown choice back along with the stored 0.
              EXPECT_EQ (panel.routeRateCombos[1].getSelectedId(), 1);
              EXPECT_EQ (panel.printDetailCombo.getSelectedId(), 3);
          } },
        { "Record Notes: off is the overdub, on ends it",
          [&] { panel.recordToggles[0].setToggleState (false, juce::sendNotificationSync); },
          [&]
          {
              EXPECT_FALSE (state.recNotes);
              EXPECT_TRUE (state.overdub);
              // The way back is tested too: recNotes and overdub must swap again, so neither flag
              // may be left behind.
              panel.recordToggles[0].setToggleState (true, juce::sendNotificationSync);
              EXPECT_TRUE (state.recNotes);
              EXPECT_FALSE (state.overdub);
          } },
        { "Live trace: off clears the trail already on the roll",
          [&]
          {
              panel.liveTraceToggle.setToggleState (true, juce::sendNotificationSync);
              editor.roll.appendVoiceTrailPoint (1.0, 60.0f, 60.2f, 0.5f, 1, 0.5f, 0.5f, 0.5f);
              // Guards against a trail that was empty from the start, which would let the check
              // pass for nothing. Inside a lambda ASSERT leaves just the lambda, so the check
              // still runs.
              ASSERT_FALSE (editor.roll.voice.voiceTrail.empty());
              panel.liveTraceToggle.setToggleState (false, juce::sendNotificationSync);
          },
          [&]
          {
              EXPECT_FALSE (state.voiceTrace);
              EXPECT_TRUE (editor.roll.voice.voiceTrail.empty());
          } },
        { "Polish printed notes: the settings' switch",
          [&] { panel.polishToggle.setToggleState (! polishBefore, juce::sendNotificationSync); },
          [&] { EXPECT_EQ (Settings::get().isVoicePolishPass(), ! polishBefore); } },
        { "Record takes on Play: the flag, with the microphone on",
          [&] { panel.recordOnPlayToggle.setToggleState (true, juce::sendNotificationSync); },
          [&]
          {
              EXPECT_TRUE (state.recordTakesOnPlay);
              EXPECT_TRUE (editor.micOn);
          } },
        { "Trash, failing: the take stays, the banner says why",
          [&]
          {
              // Stands in for a finished recording; the next two cases work with the same path.
              editor.lastTakeFile.exchange (takePath);
              trashWorks = false;
              panel.trashButton.onClick();
          },
          [&]
          {
              // The one entry proves that deletion was tried, and the path must survive because
              // the file is still there.
              EXPECT_EQ (trashed, juce::StringArray (takePath));
              EXPECT_EQ (editor.lastTakeFile.get(), takePath);
              EXPECT_EQ (banner(), "Could not delete " + take.getFile().getFileName() + " | The file may be open in another program.");
          } },
        { "Trash: the take goes and the row forgets it",
          [&]
          {
              // The failed attempt left lastTakeFile set, so a second click tries the same take
              // again.
              trashWorks = true;
              panel.trashButton.onClick();
          },
          [&]
          {
              // Counts the failed attempt and this one. The case after it expects 2 again: without
              // a take the hook is not even called.
              EXPECT_EQ (trashed.size(), 2);
              EXPECT_TRUE (editor.lastTakeFile.get().isEmpty());
              EXPECT_TRUE (panel.takeRow.getShownTakeFile().isEmpty());
              EXPECT_EQ (banner(), "Moved to Recycle Bin: " + take.getFile().getFileName()
                                       + " | Recoverable from the Bin if you need it back.");
          } },
        { "Trash without a take does nothing",
          [&] { panel.trashButton.onClick(); },
          [&] { EXPECT_EQ (trashed.size(), 2); } },
    };

    for (const auto& c : cases)
    {
        // Adds the label to each failure inside the pass, since the checks share one loop.
        SCOPED_TRACE (c.control);
        c.move();
        c.check();
    }

    // The body size: typed, committed by Return or by leaving the field, kept within 0.25..4.
    struct Typed
    {
        const char* text;
        float stored;
        const char* shown;
    };

    // "0" and "0.1" rise to 0.25, "9" falls to 4, and "1.5" is kept and shown with two decimals.
    // Text that is no number, "big", ends at the lower limit like "0".
    for (const auto& t : { Typed { "0", 0.25f, "0.25" }, Typed { "9", 4.0f, "4.00" }, Typed { "1.5", 1.5f, "1.50" },
                           Typed { "0.1", 0.25f, "0.25" }, Typed { "big", 0.25f, "0.25" } })
    {
        SCOPED_TRACE (t.text);
        // Set silently, so the value is committed by the handler called next and not by the text
        // change.
        panel.formantScaleEditor.setText (t.text, juce::dontSendNotification);
        panel.formantScaleEditor.onReturnKey();
        EXPECT_FLOAT_EQ (engine.formantScale.load(), t.stored);
        EXPECT_EQ (panel.formantScaleEditor.getText(), juce::String (t.shown));

        // 2.0 is none of the expected results, so the value Return has just stored cannot pass for
        // the work of onFocusLost.
        engine.formantScale.store (2.0f);
        panel.formantScaleEditor.setText (t.text, juce::dontSendNotification);
        panel.formantScaleEditor.onFocusLost();
        EXPECT_FLOAT_EQ (engine.formantScale.load(), t.stored);
    }

    // Gives tests that run later in the same process the setting they would have had without this
    // one.
    Settings::get().setVoicePolishPass (polishBefore);
}
