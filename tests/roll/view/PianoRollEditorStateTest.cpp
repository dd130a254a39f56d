/*
 * Pins down the state a piano roll keeps for itself: its copies of the store's notes and lanes,
 * its view and panel flags, its selection bounds and its meter. Each test builds its own rig,
 * either one with its own store and no processor, or one around a real processor's store where the
 * test then sets roll.processor by hand. Edits go into the store, a sync call brings them into the
 * roll's caches, and the checks read the caches or the view fields. Theme and settings are
 * process-wide singletons shared between tests, so a test that changes them has to put them back.
 */
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/RollTestRig.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

TEST (PianoRollEditorState, ConstructionGivesDefaultsPresetsAndARunningTick)
{
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;

    EXPECT_EQ (roll.noteStore, &rig.ownStore);
    EXPECT_EQ (roll.processor, nullptr);
    // No store version equals -1, so the first sync copies even when the store has never been
    // edited.
    EXPECT_EQ (roll.noteCacheVersion, -1);
    EXPECT_TRUE (roll.noteCache.empty());
    EXPECT_TRUE (roll.isTickRunning());
    EXPECT_TRUE (roll.isOpaque());
    EXPECT_TRUE (roll.getWantsKeyboardFocus());

    EXPECT_EQ (roll.design.gradientPresets.size(), 8u);
    EXPECT_EQ (roll.cursors.cursorColour, ThemeStore::get().getNoteColour().getARGB());
    EXPECT_EQ (roll.tools.quickStartShown, Settings::get().isShowQuickStartOnOpen());
    EXPECT_EQ (roll.timeline.timeSigNumerator, 4);
    EXPECT_TRUE (roll.timeline.loopMarkerGhosted);
    EXPECT_EQ (roll.tools.joinLen, 0.5);
    EXPECT_EQ (roll.view.laneStripHeight, 40);
    EXPECT_EQ (roll.selection.focusNoteId, -1);
    EXPECT_EQ (roll.timeline.triggerNote, -1);
}

TEST (PianoRollEditorState, DarkSkinsDrawFainterGridLinesAndTheUsersChoiceWins)
{
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;
    auto& themes = ThemeStore::get();
    auto& settings = Settings::get();
    // Skin, opacities and tones live in singletons that outlive the rig, so they are saved here
    // and put back at the end; otherwise later tests would draw with this test's values.
    const int skinBefore = themes.getSkinIndex();
    const auto opacitiesBefore = settings.themeGridOpacity;
    const auto tonesBefore = settings.themeGridTone;

    themes.setSkinIndex (0);
    ASSERT_EQ (themes.getCurrentSkin().name, "Midnight");
    // Changing the skin or the settings maps does not by itself show in the checks; each change is
    // followed by this call, which works out the roll's opacity and the theme's tone again.
    roll.applyThemeGridSettings();
    EXPECT_FLOAT_EQ (roll.view.gridOpacity, 0.14f);

    settings.themeGridOpacity["Midnight"] = 0.4f;
    // 3.0 lies outside the tone range on purpose, so that the value read back shows the limit: 3.0
    // becomes 1.0.
    settings.themeGridTone["Midnight"] = 3.0f;
    roll.applyThemeGridSettings();
    EXPECT_FLOAT_EQ (roll.view.gridOpacity, 0.4f);
    EXPECT_FLOAT_EQ (themes.getGridTone(), 1.0f) << "the tone is kept within -1..1";

    settings.themeGridOpacity = opacitiesBefore;
    settings.themeGridTone = tonesBefore;
    themes.setSkinIndex (skinBefore);
    roll.applyThemeGridSettings();
}

TEST (PianoRollEditorState, OverlaysCountPanelsAndVisibleDialogsButNotLinkVeilOrConfirm)
{
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;

    EXPECT_FALSE (roll.isAnyOverlayOpen());

    // A dialog counts through its pointer and its visibility together, so a plain component is
    // enough to stand for one, and the pointer alone is not.
    roll.dialogs.arpDialog = std::make_unique<juce::Component>();
    roll.dialogs.arpDialog->setVisible (false);
    EXPECT_FALSE (roll.isAnyOverlayOpen()) << "a hidden dialog";
    roll.dialogs.arpDialog->setVisible (true);
    EXPECT_TRUE (roll.isAnyOverlayOpen());
    roll.dialogs.arpDialog.reset();

    roll.panels.linkPanelOpen = true;
    roll.panels.promptOverlayOpen = true;
    roll.dialogs.confirmDialog = std::make_unique<juce::Component>();
    roll.dialogs.confirmDialog->setVisible (true);
    EXPECT_FALSE (roll.isAnyOverlayOpen()) << "Link panel, veil and confirm card";

    // Each flag is raised and lowered in turn, so every one must open the overlay state on its
    // own. The link panel, veil and confirm card are still up from above, but they were just shown
    // to count for nothing.
    for (bool RollPanelState::*flag : { &RollPanelState::helpOverlayOpen, &RollPanelState::exportPanelOpen,
                                        &RollPanelState::performPanelOpen, &RollPanelState::mpeDefaultsPanelOpen })
    {
        roll.panels.*flag = true;
        EXPECT_TRUE (roll.isAnyOverlayOpen());
        roll.panels.*flag = false;
    }
}

TEST (PianoRollEditorState, NoteCacheCopiesOnFirstSyncAndOnlyOnChangesAfter)
{
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;
    auto& store = rig.ownStore;

    roll.syncNoteCache();
    EXPECT_EQ (roll.noteCacheVersion, static_cast<std::int64_t> (store.getVersion())) << "an empty store is copied";

    // A copy is told by the cache being replaced: a local change survives a sync that copies nothing.
    roll.noteCache.push_back (Note {});
    roll.syncNoteCache();
    EXPECT_EQ (roll.noteCache.size(), 1u) << "a repeat copies nothing";

    // Creating a note moves the store's version, so the next sync replaces the whole cache. The
    // blank note pushed in above goes with it, which is why the size is 1 and not 2.
    const int id = store.createNote (64, 2.0, 1.0);
    roll.syncNoteCache();
    ASSERT_EQ (roll.noteCache.size(), 1u);
    EXPECT_EQ (roll.noteCache[0].id, id);
    EXPECT_EQ (roll.noteCache[0].noteNumber, 64);
}

TEST (PianoRollEditorState, ALaneOnlyEditArrivesThroughTheLaneSyncAlone)
{
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;
    auto& store = rig.ownStore;

    roll.syncNoteCache();
    roll.syncCcLanes();
    ASSERT_TRUE (roll.ccLaneCache.empty());

    // Lanes are tracked apart from notes: adding one leaves the note version alone, so a note sync
    // sees nothing to do and only the lane sync picks it up.
    const int lane = store.addCcLane (74, "Slide");
    roll.syncNoteCache();
    EXPECT_TRUE (roll.ccLaneCache.empty()) << "the note version did not move";

    roll.syncCcLanes();
    ASSERT_EQ (roll.ccLaneCache.size(), 1u);
    EXPECT_EQ (roll.ccLaneCache[0].id, lane);

    // The note is there to move the note version. Without it the sync below would skip its copy
    // and the cached lane would keep its old label.
    store.createNote (60, 0.0, 1.0);
    store.setCcLaneString (lane, "edited");
    roll.syncNoteCache();
    EXPECT_EQ (roll.ccLaneCache[0].label, "edited") << "a note edit brings the lanes along";
}

TEST (PianoRollEditorState, ParameterLaneIsMadeOnceNamedAndShown)
{
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;

    // Parameter indexes count from zero while the fallback name counts from one, so index 4
    // becomes "Param 5". The lane number runs downwards from the base, so different indexes get
    // different numbers.
    roll.addParameterLane (4, {});

    auto lanes = rig.ownStore.copyCcLanes();
    ASSERT_EQ (lanes.size(), 1u);
    EXPECT_EQ (lanes[0].ccNumber, CcLane::kParameterBase - 4);
    EXPECT_EQ (lanes[0].name, "Param 5");
    EXPECT_EQ (lanes[0].label, "Param 5");
    EXPECT_EQ (roll.view.expressionLaneKind, 4);
    EXPECT_EQ (roll.view.expressionLaneIndex, lanes[0].id);
    EXPECT_TRUE (roll.view.expressionPanelOpen);

    // The view is set back to other values so that the second call has to select and open the lane
    // again; stale values from the first call would otherwise pass the checks.
    roll.view.expressionLaneKind = 0;
    roll.view.expressionPanelOpen = false;
    roll.addParameterLane (4, "Cutoff");

    EXPECT_EQ (rig.ownStore.copyCcLanes().size(), 1u) << "a repeat only shows the lane";
    EXPECT_EQ (roll.view.expressionLaneKind, 4);
    EXPECT_EQ (roll.view.expressionLaneIndex, lanes[0].id);
    EXPECT_TRUE (roll.view.expressionPanelOpen);

    roll.addParameterLane (9, "Cutoff");
    EXPECT_EQ (rig.ownStore.copyCcLanes().back().name, "Cutoff");
}

TEST (PianoRollEditorState, AParameterLaneWithoutANameTakesTheMappedLabel)
{
    // Declared before the rig so that it is destroyed after it, since the rig's roll works on this
    // processor's note store.
    NorvalentoAudioProcessor processor;
    nvtest::RollTestRig rig (processor.noteStore);
    auto& roll = rig.roll;
    roll.processor = &processor;
    // One index gets a mapped label and the other has its mapping cleared, so the two lanes below
    // show both sources of a name: index 3 takes "Cutoff", index 8 falls back to "Param 9".
    processor.setParameterMapping (3, 0, "Cutoff", -1);
    processor.clearParameterMapping (8);

    roll.addParameterLane (3, {});
    roll.addParameterLane (8, {});

    const auto lanes = processor.noteStore.copyCcLanes();
    ASSERT_EQ (lanes.size(), 2u);
    EXPECT_EQ (lanes[0].ccNumber, -1003);
    EXPECT_EQ (lanes[0].name, "Cutoff");
    EXPECT_EQ (lanes[1].ccNumber, -1008);
    EXPECT_EQ (lanes[1].name, "Param 9");
    EXPECT_EQ (roll.view.expressionLaneIndex, lanes[1].id);
    EXPECT_TRUE (roll.view.expressionPanelOpen);
}

TEST (PianoRollEditorState, KeyLabelsWidenTheKeyboardReachTheDocumentAndColourTheirNotes)
{
    NorvalentoAudioProcessor processor;
    nvtest::RollTestRig rig (processor.noteStore);
    auto& roll = rig.roll;
    roll.processor = &processor;

    const int onKey = processor.noteStore.createNote (62, 0.0, 1.0);
    const int otherKey = processor.noteStore.createNote (64, 0.0, 1.0);
    roll.syncNoteCache();

    // The arguments are key, label, whether a colour is used, the colour, and whether to clear the
    // key. Only notes on key 62 take the colour, in both of their colour fields, and the roll's
    // cache is refreshed without a separate sync.
    roll.applyCustomNoteSettings (62, "A much longer label than a note name", true, 0xFF3B82F6, false);

    EXPECT_GT (roll.view.keyboardWidth, 46);
    ASSERT_EQ (processor.customNoteSettings.count (62), 1u);
    EXPECT_EQ (processor.customNoteSettings[62].colour, 0xFF3B82F6u);

    const auto coloured = nvtest::storedNote (processor.noteStore, onKey);
    EXPECT_TRUE (coloured.hasCustomColours);
    EXPECT_EQ (coloured.colourA, 0xFF3B82F6u);
    EXPECT_EQ (coloured.colourB, 0xFF3B82F6u);
    EXPECT_FALSE (coloured.designDefault);
    EXPECT_FALSE (nvtest::storedNote (processor.noteStore, otherKey).hasCustomColours);
    EXPECT_TRUE (roll.noteCache[0].hasCustomColours) << "the roll's copy follows";

    processor.noteStore.undo();
    EXPECT_FALSE (nvtest::storedNote (processor.noteStore, onKey).hasCustomColours) << "one undo step takes the colours back";

    // An empty label with the colour switched off leaves nothing to keep, so the entry goes and
    // the keyboard falls back to its plain width of 46.
    roll.applyCustomNoteSettings (62, {}, false, 0, false);
    EXPECT_EQ (processor.customNoteSettings.count (62), 0u) << "neither text nor colour removes the key";
    EXPECT_EQ (roll.view.keyboardWidth, 46);

    roll.applyCustomNoteSettings (62, "x", false, 0, false);
    roll.applyCustomNoteSettings (62, "x", false, 0, true);
    EXPECT_TRUE (roll.scale.keyLabels.empty()) << "clear removes it";
}

TEST (PianoRollEditorState, ExpressionPanelSlidesOverSeventeenHundredthsWithLateTicksCapped)
{
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;
    auto& clocks = rig.rig.clocks;

    roll.toggleExpressionPanel();
    EXPECT_TRUE (roll.view.expressionPanelOpen);

    // A full slide takes 0.17 s, so 17 ms moves it by 0.017 / 0.17 = 0.1.
    clocks.advance (17);
    roll.stepExpressionPanelAnimation();
    EXPECT_NEAR (roll.view.expressionPanelAnim, 0.1f, 1e-6f);

    // One second would finish the slide outright, but a step counts at most 0.1 s: 0.1 / 0.17 is
    // about 0.588, which brings the panel to about 0.688.
    clocks.advance (1000);
    roll.stepExpressionPanelAnimation();
    EXPECT_NEAR (roll.view.expressionPanelAnim, 0.1f + 0.1f / 0.17f, 1e-6f) << "a late tick moves 0.1 s worth";

    // Another 0.588 would overshoot to about 1.28, so the exact comparison with 1.0 checks that
    // the end is clamped.
    clocks.advance (100);
    roll.stepExpressionPanelAnimation();
    EXPECT_EQ (roll.view.expressionPanelAnim, 1.0f);

    rig.rig.repaints.clear();
    clocks.advance (100);
    roll.stepExpressionPanelAnimation();
    EXPECT_TRUE (rig.rig.repaints.empty()) << "a settled panel repaints nothing";

    // Two toggles before the next tick leave the panel open and still.
    roll.toggleExpressionPanel();
    roll.toggleExpressionPanel();
    // Had the panel still been closing, 33 ms would have moved it by about 0.19.
    clocks.advance (33);
    roll.stepExpressionPanelAnimation();
    EXPECT_TRUE (roll.view.expressionPanelOpen);
    EXPECT_EQ (roll.view.expressionPanelAnim, 1.0f);
}

TEST (PianoRollEditorState, JoinLengthLabels)
{
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;

    const struct
    {
        // Lengths are in beats. 0.1255 is slightly off an eighth on purpose, to show that matching
        // allows a small tolerance, and 0.3 matches no named length, so it is printed with two
        // decimals.
        double length;
        const char* label;
    } cases[] = { { 0.01, "Instant" }, { 0.0625, "1/16th" }, { 0.1255, "1/8th" }, { 0.25, "1/4 beat" },
                  { 0.5, "1/2 beat" }, { 1.0, "1 beat" }, { 2.0, "2 beats" }, { 4.0, "1 bar" }, { 0.3, "0.30b" } };

    for (const auto& c : cases)
    {
        roll.tools.joinLen = c.length;
        EXPECT_EQ (roll.getJoinLengthLabel(), c.label) << c.length;
    }

    // A bar is as many beats as the numerator says. With 3 beats to the bar, a length of 4.0 is no
    // longer "1 bar" and falls through to the plain number.
    roll.timeline.timeSigNumerator = 3;
    roll.tools.joinLen = 4.0;
    EXPECT_EQ (roll.getJoinLengthLabel(), "4.00b");
}

TEST (PianoRollEditorState, SelectionBoundsSpanTheSelectedNotesCurvesAndPoints)
{
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;
    auto& store = rig.ownStore;

    EXPECT_TRUE (roll.getNoteSelectionBounds().empty);
    EXPECT_EQ (roll.getNoteSelectionBounds().maxPitch, 0.0);

    const int a = store.createNote (60, 2.0, 2.0);
    const int b = store.createNote (50, 8.0, 1.0);
    // A point's position is a fraction of the note's length and its value is semitones from the
    // note's pitch. For this note, at beat 2 with length 2 and pitch 60, the points lie at beats
    // 2, 3 and 4 on pitches 60, 63 and 58.
    store.setPitchPoints (a, { CurvePoint (0.0, 0.0), CurvePoint (0.5, 3.0), CurvePoint (1.0, -2.0) });
    roll.syncNoteCache();

    roll.selection.selectedNoteIds = { a, b };
    const auto notes = roll.getNoteSelectionBounds();
    EXPECT_EQ (notes.minBeat, 2.0);
    EXPECT_EQ (notes.maxBeat, 9.0);
    EXPECT_EQ (notes.minPitch, 50.0);
    // The top comes from the curve's peak, 60 + 3, not from a note's own pitch; the bottom is the
    // second note's 50.
    EXPECT_EQ (notes.maxPitch, 63.0);

    roll.selection.selectedPoints.insert (a, 1);
    roll.selection.selectedPoints.insert (a, 2);
    // Point 7 does not exist on this note and note 999 is not in the store. Both are passed over,
    // so the bounds come from points 1 and 2 alone.
    roll.selection.selectedPoints.insert (a, 7);
    roll.selection.selectedPoints.insert (999, 0);
    const auto points = roll.getPointSelectionBounds();
    EXPECT_EQ (points.minBeat, 3.0);
    EXPECT_EQ (points.maxBeat, 4.0);
    EXPECT_EQ (points.minPitch, 58.0);
    EXPECT_EQ (points.maxPitch, 63.0);
}

TEST (PianoRollEditorState, TimeSignatureChangesOnlyWhileNothingPlays)
{
    NorvalentoAudioProcessor processor;
    nvtest::RollTestRig rig (processor.noteStore);
    auto& roll = rig.roll;

    EXPECT_FALSE (roll.setTimeSignature (7, 8, false)) << "no processor yet";
    roll.processor = &processor;

    // A denominator of 3 and numerators of 0 and 33 are refused even though a processor is now
    // present and nothing plays.
    for (const auto& [n, d] : { std::pair { 5, 3 }, std::pair { 0, 4 }, std::pair { 33, 4 } })
        EXPECT_FALSE (roll.setTimeSignature (n, d, false)) << n << "/" << d;

    EXPECT_TRUE (roll.setTimeSignature (7, 8, false));
    EXPECT_EQ (roll.timeline.timeSigNumerator, 7);
    EXPECT_EQ (processor.getTimeSignature(), (TimeSignature { 7, 8 }));
    EXPECT_FALSE (processor.timeSigFollowHost) << "a user's choice ends following the host";

    // From here a different meter is refused and only a message is left. The last argument says
    // whether the request came from the host, which picks the wording, and the roll stays at 7
    // throughout.
    processor.transport.hostPlaying = true;
    EXPECT_FALSE (roll.setTimeSignature (3, 4, false));
    EXPECT_EQ (roll.notices.statusMessage, "Time signature applies when playback stops.");
    EXPECT_TRUE (roll.setTimeSignature (7, 8, false)) << "the meter in force, even while playing";
    EXPECT_FALSE (roll.setTimeSignature (6, 8, true));
    EXPECT_EQ (roll.notices.statusMessage, "Host changed to 6/8 - applies when playback stops.");
    EXPECT_EQ (roll.timeline.timeSigNumerator, 7);
}
