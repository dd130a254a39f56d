/*
 * Calls the panel's pad actions directly and follows each one into the engine's trigger slots and
 * the monitoring feeds' sample slots. Pads, trigger slots and sample slots share one index, so
 * adding, deleting or loading a kit has to keep all three in step. rebuildTriggerBank carries
 * notes and takes to the engine, while loadTriggerSample fills a pad's sample slot. For kits, the
 * tests replace the file chooser and the confirm box with callbacks that keep the answer function,
 * and then play the user's part by calling it.
 */
#include "voice/panel/VoicePanelRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "support/SampleFileFixtures.h"
#include "support/TempFolder.h"
#include "support/TempUserFolder.h"
#include "voice/calibration/TriggerKit.h"

#include <gtest/gtest.h>

namespace
{
/** A panel whose take audio and samples are held at 48 kHz, with its "Triggers active" on. */
struct TrigRig : nvtest::VoicePanelRig
{
    // The members home and temp are constructed before this body runs, so both are in place when
    // build() makes the panel. The switch is set without a notification: its handler does not run,
    // and the tests start from the panel as built.
    TrigRig()
    {
        build();
        panel->triggerSampleRateSource = [] { return 48000.0; };
        panel->triggersActiveToggle.setToggleState (true, juce::dontSendNotification);
    }

    VoiceEngine& engine() { return editor.processor.voiceEngine; }
    MonitoringFeeds& feeds() { return editor.processor.monitoring; }

    /** Pad i taught three takes peaking in band `band`, firing note. */
    void teach (int i, int band, int note)
    {
        // Writes into the pad only. The engine sees these takes after the next rebuildTriggerBank,
        // which a caller has to bring about.
        auto& pad = panel->triggerPads[(size_t) i];
        pad.midiNote = note;
        pad.takeCount = 3;
        pad.tmplN = 3;
        for (int j = 0; j < 3; ++j)
        {
            // Each take is flat at 0.1 apart from one peak, which is 1.0, 1.05 and 1.1 over the
            // three takes, so the takes are alike but not identical.
            pad.bank[(size_t) j].fill (0.1f);
            pad.bank[(size_t) j][(size_t) band] = 1.0f + 0.05f * (float) j;
            pad.takeBr[(size_t) j] = 0.5f;
        }
    }

    /** A mono WAV at 48 kHz holding value throughout. */
    juce::String sampleOf (float value)
    {
        // The value is part of the name, so samples with different values get files of their own.
        const auto file = temp.file ("s" + juce::String (value) + ".wav");
        // 480 samples at 48 kHz last 10 ms. The rate matches the panel's, so the length stays 480
        // once loaded.
        nvtest::writeWavFile (file, nvtest::monoSignal (480, [value] (int) { return value; }), 48000.0);
        return file.getFullPathName();
    }

    // Reads the buffer only when the slot has a length, so an empty slot gives 0. The samples are
    // constant, which makes any one position, here 10, enough to tell them apart.
    float slotValue (int slot) { return feeds().padSampleLengths[(size_t) slot].load() > 0 ? feeds().padSamples[(size_t) slot].getSample (0, 10) : 0.0f; }

    nvtest::TempUserFolder home;
    nvtest::TempFolder temp;
};
} // namespace

TEST (TriggerPadActions, AddDeleteAndTheirLimits)
{
    TrigRig rig;
    auto& panel = *rig.panel;
    ASSERT_EQ (panel.triggerPads.size(), 1u);

    panel.deleteTriggerPad();
    EXPECT_EQ (panel.triggerPads.size(), 1u) << "the last pad cannot be deleted";

    const auto versionBefore = rig.engine().bankVersion.load();
    panel.addTriggerPad();
    ASSERT_EQ (panel.triggerPads.size(), 2u);
    const auto& added = panel.triggerPads[1];
    EXPECT_EQ (added.name, "Trigger 2");
    EXPECT_EQ (added.midiNote, 38);
    EXPECT_EQ (added.guardMs, 30.0f);
    EXPECT_EQ (added.takeCount, 0);
    EXPECT_EQ (panel.selectedPadIndex, 1);
    EXPECT_EQ (rig.engine().bankVersion.load(), versionBefore + 2) << "the bank follows the new pad";
    EXPECT_EQ (rig.engine().triggerSlotCount.load(), 2);

    // Two pads are there already, so six of these ten adds succeed and the other four must change
    // nothing.
    for (int i = 0; i < 10; ++i)
        panel.addTriggerPad();
    EXPECT_EQ (panel.triggerPads.size(), 8u);
    EXPECT_EQ (panel.triggerPads[7].name, "Trigger 8");

    panel.selectedPadIndex = 7;
    panel.deleteTriggerPad();
    EXPECT_EQ (panel.triggerPads.size(), 7u);
    EXPECT_EQ (panel.selectedPadIndex, 6) << "deleting the last pad selects the new last";

    // selectedTriggerPad limits a stray index to the pads there are: with seven pads, -3 gives the
    // first and 40 gives index 6.
    panel.selectedPadIndex = -3;
    EXPECT_EQ (panel.selectedTriggerPad(), &panel.triggerPads[0]);
    panel.selectedPadIndex = 40;
    EXPECT_EQ (panel.selectedTriggerPad(), &panel.triggerPads[6]);
}

TEST (TriggerPadActions, NoteTypeAndClear)
{
    TrigRig rig;
    auto& panel = *rig.panel;
    // This reference stays good for the whole test because no pad is added or removed in it.
    auto& pad = panel.triggerPads[0];

    panel.setTriggerPadNote (37);
    EXPECT_EQ (pad.midiNote, 36) << "item ids are note + 1";

    panel.setTriggerPadType (3); // Snare
    EXPECT_EQ (pad.type, TriggerPad::snare);
    EXPECT_EQ (pad.guardMs, 40.0f);
    EXPECT_EQ (panel.guardKnob.getValue(), 40.0);

    // Taken after the change to Snare. The repeat adds nothing and the change to Auto adds one
    // rebuild, hence version + 2 further down.
    const auto version = rig.engine().bankVersion.load();
    panel.setTriggerPadType (3);
    EXPECT_EQ (rig.engine().bankVersion.load(), version) << "the same type again rebuilds nothing";

    panel.setTriggerPadType (1); // Auto
    EXPECT_EQ (pad.type, TriggerPad::autoType);
    EXPECT_EQ (pad.guardMs, 40.0f) << "Auto keeps the guard";
    EXPECT_EQ (rig.engine().bankVersion.load(), version + 2);

    // Gives the pad both what clearing must remove, the takes with their audio, and what it must
    // keep, such as the sample path.
    rig.teach (0, 2, 36);
    pad.samplePath = "/somewhere/kick.wav";
    pad.takeAudio[1].setSize (1, 100);
    pad.takeAudioValid[1] = true;
    pad.simLo = 0.5f;
    // Clearing forgets what was taught but keeps how the pad is set up: its note, guard and sample
    // path stay.
    panel.clearTriggerPad();
    EXPECT_EQ (pad.takeCount, 0);
    EXPECT_EQ (pad.tmplN, 0);
    EXPECT_EQ (pad.simLo, 1.0f);
    EXPECT_EQ (pad.tmpl[2], 0.0f);
    EXPECT_EQ (pad.takeAudio[1].getNumSamples(), 0);
    EXPECT_FALSE (pad.takeAudioValid[1]);
    EXPECT_EQ (pad.midiNote, 36);
    EXPECT_EQ (pad.guardMs, 40.0f);
    EXPECT_EQ (pad.samplePath, "/somewhere/kick.wav");
    // Without takes there is nothing to match, so the pad's slot in the engine goes inactive.
    EXPECT_FALSE (rig.engine().triggerSlots[0].active.load());
}

TEST (TriggerPadActions, AfterDeleteNoPadFiresOrSoundsAsAnother)
{
    TrigRig rig;
    auto& panel = *rig.panel;
    panel.addTriggerPad();
    panel.addTriggerPad();

    const float values[] = { 0.1f, 0.2f, 0.3f };
    for (int i = 0; i < 3; ++i)
    {
        // The pads peak in bands 0, 4 and 8 and fire notes 40, 41 and 42, so each slot can be
        // traced back to its pad.
        rig.teach (i, 4 * i, 40 + i);
        panel.triggerPads[(size_t) i].samplePath = rig.sampleOf (values[i]);
        // Without a path argument, the sample is loaded from the samplePath set just above.
        panel.loadTriggerSample (i);
        ASSERT_TRUE (panel.triggerPads[(size_t) i].sampleLoaded);
    }

    // teach changed only the pads, so the bank is rebuilt to give the engine their state before
    // the delete.
    panel.rebuildTriggerBank();
    // Voice numbers differ from pad numbers on purpose: voice 0 sounds the pad to be deleted,
    // voice 1 the pad that will move, and voice 2 the pad that stays.
    rig.feeds().padVoices[0].pad = 1;
    rig.feeds().padVoices[1].pad = 2;
    rig.feeds().padVoices[2].pad = 0;

    panel.selectedPadIndex = 1;
    panel.deleteTriggerPad();

    auto& engine = rig.engine();
    ASSERT_EQ (engine.triggerSlotCount.load(), 2);
    EXPECT_EQ (engine.triggerSlots[1].note.load(), 42) << "the third pad's note, in the deleted pad's place";
    // Band 8 is the third pad's peak, 4 * 2. The deleted pad's takes have only 0.1 there, so stale
    // templates would fail this.
    EXPECT_GT (engine.triggerSlots[1].templates[0][8].load(), 0.9f) << "and its takes";
    EXPECT_NEAR (rig.slotValue (0), 0.1f, 1e-6);
    EXPECT_NEAR (rig.slotValue (1), 0.3f, 1e-6) << "slot 1 plays the third pad's sample";
    EXPECT_EQ (rig.feeds().padSampleLengths[2].load(), 0) << "no pad is left on slot 2";
    // -1 marks a voice with no pad. Voice 0 would otherwise carry on in the sample that moved into
    // slot 1, and voice 1 would point at slot 2, which has no pad any more.
    EXPECT_EQ (rig.feeds().padVoices[0].pad.load(), -1);
    EXPECT_EQ (rig.feeds().padVoices[1].pad.load(), -1);
    EXPECT_EQ (rig.feeds().padVoices[2].pad.load(), 0) << "the first pad's voice rings on";

    // A pad added where a deleted one stood starts silent.
    panel.addTriggerPad();
    EXPECT_EQ (rig.feeds().padSampleLengths[2].load(), 0);
}

TEST (TriggerPadActions, SamplesLoadOnlyForPadsAndFilesThatExist)
{
    TrigRig rig;
    auto& panel = *rig.panel;
    const auto path = rig.sampleOf (0.4f);

    // Three refusals in a row: an index past the only pad, a path that is not absolute, and an
    // absolute path with no file behind it. None may leave the pad marked as loaded or give the
    // slot a length.
    panel.loadTriggerSample (1, path); // no pad 1
    panel.loadTriggerSample (0, "relative/path.wav");
    panel.loadTriggerSample (0, rig.temp.file ("missing.wav").getFullPathName());
    EXPECT_FALSE (panel.triggerPads[0].sampleLoaded);
    EXPECT_EQ (rig.feeds().padSampleLengths[0].load(), 0);

    panel.loadTriggerSample (0, path);
    EXPECT_TRUE (panel.triggerPads[0].sampleLoaded);
    EXPECT_EQ (rig.feeds().padSampleLengths[0].load(), 480);
    // The file holds 0.4 throughout, so a slice of its overview shows the same level.
    EXPECT_NEAR (panel.triggerPads[0].sampleOverview[20], 0.4f, 1e-4);
}

TEST (TriggerPadActions, KitsSaveAndLoadThroughThePanel)
{
    TrigRig rig;
    auto& panel = *rig.panel;
    std::function<void (const juce::File&)> chooserAnswer;
    juce::String chooserTitle;
    // Keeps the answer instead of calling it, so the test can check the state in between and
    // choose a file later.
    panel.presentKitChooser = [&] (bool, const juce::String& title, const juce::File&, const juce::String&,
                                   std::function<void (const juce::File&)> answer)
    {
        chooserTitle = title;
        chooserAnswer = std::move (answer);
    };
    std::function<void (bool)> confirmAnswer;
    panel.presentKitConfirm = [&] (const juce::String&, const juce::String&, std::function<void (bool)> answer)
    { confirmAnswer = std::move (answer); };

    panel.updateKitLabel();
    EXPECT_EQ (panel.kitLabel.getText(), "Unsaved kit");

    // No kit yet: SAVE KIT asks for a name; "x.txt" is written as "x.nvkit".
    panel.addTriggerPad();
    panel.saveKit();
    EXPECT_EQ (chooserTitle, "Save kit");
    EXPECT_TRUE (triggerkit::kitFolder().isDirectory());
    ASSERT_TRUE (chooserAnswer != nullptr);
    chooserAnswer (rig.temp.file ("x.txt"));
    EXPECT_TRUE (rig.temp.file ("x.nvkit").existsAsFile());
    EXPECT_FALSE (rig.temp.file ("x.txt").exists());
    EXPECT_EQ (panel.currentKitFile, rig.temp.file ("x.nvkit"));
    EXPECT_EQ (panel.kitLabel.getText(), "x");
    EXPECT_EQ (rig.banner(), "Kit saved | x.nvkit");

    // The fix-up would replace another file: asked first, and "no" leaves it.
    rig.temp.file ("y.nvkit").replaceWithText ("keep me");
    // The answer kept from the first SAVE KIT is called again, as though the user had picked
    // another file. y.nvkit exists but was not the name picked, so the panel has to ask before
    // replacing it.
    chooserAnswer (rig.temp.file ("y.txt"));
    ASSERT_TRUE (confirmAnswer != nullptr);
    confirmAnswer (false);
    EXPECT_EQ (rig.temp.file ("y.nvkit").loadFileAsString(), "keep me");
    EXPECT_EQ (panel.currentKitFile, rig.temp.file ("x.nvkit"));
    chooserAnswer (rig.temp.file ("y.txt"));
    confirmAnswer (true);
    EXPECT_EQ (panel.currentKitFile, rig.temp.file ("y.nvkit"));
    // Reading the file back shows that "yes" really replaced the text with a kit of both pads.
    EXPECT_EQ (triggerkit::readKitFile (rig.temp.file ("y.nvkit"), 48000.0).pads.size(), 2u);

    // A write that fails says so and keeps the open kit.
    const auto blocker = rig.temp.file ("file");
    blocker.replaceWithText ("a file, not a folder");
    // The parent of this path is a plain file, so no folder can exist there and the write has to
    // fail.
    panel.saveKitAs (blocker.getChildFile ("z.nvkit"));
    EXPECT_TRUE (rig.banner().startsWith ("Kit not saved")) << rig.banner();
    EXPECT_EQ (panel.currentKitFile, rig.temp.file ("y.nvkit"));

    // SAVE KIT writes the open kit in place, whatever its extension.
    const auto odd = rig.temp.file ("Odd.xml");
    odd.replaceWithText ("old");
    panel.currentKitFile = odd;
    // Emptied so that a chooser opened by the next save would be noticed.
    chooserAnswer = nullptr;
    panel.saveKit();
    EXPECT_TRUE (chooserAnswer == nullptr);
    EXPECT_TRUE (odd.loadFileAsString().contains ("<NVKit>"));

    // A damaged kit: a banner, and the pads stay.
    const auto broken = rig.temp.file ("Broken.nvkit");
    // This is well-formed XML with the root element of a kit, so the refusal has to come from what
    // the pad element holds. It must come before the open pads are replaced.
    broken.replaceWithText ("<?xml version=\"1.0\"?><NVKit><Trig name=\"A\" takeCount=\"1\" aud0=\"8.zz\"/></NVKit>");
    panel.loadKit (broken);
    EXPECT_TRUE (rig.banner().startsWith ("Kit not loaded")) << rig.banner();
    EXPECT_EQ (panel.triggerPads.size(), 2u);
    EXPECT_EQ (panel.currentKitFile, odd);
}

TEST (TriggerPadActions, ALoadedKitLeavesNoSlotWithTheOldKitsSample)
{
    TrigRig rig;
    auto& panel = *rig.panel;
    for (int i = 0; i < 3; ++i)
    {
        // A panel starts with one pad, so only the second and third have to be added.
        if (i > 0)
            panel.addTriggerPad();
        panel.triggerPads[(size_t) i].samplePath = rig.sampleOf (0.1f * (float) (i + 1));
        panel.loadTriggerSample (i);
    }

    // The new kit: pad 0 with a sample of its own, pad 1 with none, and a taught pad 1.
    std::vector<TriggerPad> kit (2);
    // 0.7 differs from the old kit's 0.1, 0.2 and 0.3, so a sample left over in any slot can be
    // recognised.
    kit[0].samplePath = rig.sampleOf (0.7f);
    kit[1].name = "Hat";
    kit[1].midiNote = 42;
    // A take count of one is enough for a taught pad, even with its features left at their
    // defaults.
    kit[1].tmplN = 1;
    kit[1].takeCount = 1;
    const auto file = rig.temp.file ("New.nvkit");
    ASSERT_TRUE (triggerkit::writeKitFile (file, kit, 48000.0).wasOk());

    panel.loadKit (file);
    ASSERT_EQ (panel.triggerPads.size(), 2u);
    // Adding pads had moved the selection to index 2, which the two-pad kit no longer has; loading
    // starts again at the first pad.
    EXPECT_EQ (panel.selectedPadIndex, 0);
    EXPECT_EQ (panel.currentKitFile, file);
    EXPECT_EQ (panel.kitLabel.getText(), "New");
    EXPECT_NEAR (rig.slotValue (0), 0.7f, 1e-6);
    EXPECT_EQ (rig.feeds().padSampleLengths[1].load(), 0) << "a pad without a sample plays none";
    EXPECT_EQ (rig.feeds().padSampleLengths[2].load(), 0) << "a slot without a pad plays none";
    EXPECT_EQ (rig.engine().triggerSlotCount.load(), 2);
    EXPECT_EQ (rig.engine().triggerSlots[1].note.load(), 42);
    EXPECT_TRUE (rig.engine().triggersActive.load());
}
