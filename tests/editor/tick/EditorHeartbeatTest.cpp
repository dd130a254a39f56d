/*
 * Steps the editor's periodic tick by hand and checks the work it does: moving recorded notes and
 * controller events into the note store, watching for trouble and keeping menus and timer up to
 * date. Input is placed where the audio side would leave it, in rings, counters and flags of the
 * processor, and shows in the editor only after a tick. The first tick only sets the window up, so
 * many tests spend one before they measure. Some watches, the settings and the theme are shared by
 * the whole process, so those tests wait out or restore earlier state.
 */
#include "editor/EditorTestRig.h"

#include "support/ProcessorDriver.h"

#include "ui/foundation/ThemeStore.h"
#include "voice/takes/FeedbackLoopCheck.h"

#include <cmath>

namespace
{
using nvtest::EditorTestRig;

// Notes go into the processor's recording queue and not into the store, so they appear there only
// when a tick fetches them. Starts are a quarter of a beat apart, each note ending where the next
// begins, and pitches cycle from 48 to 71.
void queueRecordedNotes (NorvalentoAudioProcessor& processor, int count)
{
    for (int i = 0; i < count; ++i)
    {
        Note note;
        note.noteNumber = 48 + i % 24;
        note.startBeat = i * 0.25;
        note.lengthBeats = 0.25;
        processor.pushRecordedNote (note);
    }
}

/** The banner shown since the last call, or "" (the banner's title is cleared after reading). */
juce::String takeBanner (NorvalentoAudioProcessorEditor& editor)
{
    const auto title = editor.roll.notices.bannerLine1;
    // Without this a later call could not tell a repeated banner from the old one still standing.
    editor.roll.notices.bannerLine1 = {};
    return title;
}

/** Output and voice-bus input of the scope rings: the input is the output 300 entries earlier,
    the audio coming back through the microphone. */
void fillLoopedRings (MonitoringFeeds& monitoring, int entries)
{
    // The fixed seed gives the same noise in every run. Noise matches itself at one delay only,
    // whereas a steady tone would match at many.
    juce::Random random (3);
    constexpr int ring = MonitoringFeeds::kScopeRingSize;
    std::vector<float> out ((size_t) entries);

    for (auto& v : out)
        v = random.nextFloat() * 0.2f - 0.1f;

    for (int i = 0; i < entries; ++i)
    {
        // The slot wraps at the ring size, while the write index stored at the end is the running
        // total. The first 300 inputs are silent because no output came before them.
        monitoring.scopeOutRing[(size_t) (i % ring)].store (out[(size_t) i]);
        monitoring.scopeInRing[(size_t) (i % ring)].store (i >= 300 ? 0.8f * out[(size_t) (i - 300)] : 0.0f);
    }

    monitoring.scopeWriteIndex.store (entries);
}
} // namespace

//==================================================================================================
// The take drain

TEST (EditorHeartbeat, RecordedNotesDrainFortyEightATickInOneUndoStepEach)
{
    EditorTestRig rig;
    auto& store = rig.processor.noteStore;
    rig.open();
    queueRecordedNotes (rig.processor, 100);

    // The editor's first tick only sets the window up.
    rig.tick();
    EXPECT_EQ (store.getNoteCount(), 0);

    // The 100 notes arrive as 48, 48 and 4; the fourth tick finds the queue empty.
    for (const int expected : { 48, 96, 100, 100 })
    {
        rig.tick();
        EXPECT_EQ (store.getNoteCount(), expected);
    }

    // One undo takes back one tick's notes. The empty fourth tick left no step of its own, or the
    // first undo would still show 100.
    for (const int expected : { 96, 48, 0 })
    {
        ASSERT_TRUE (store.canUndo());
        store.undo();
        EXPECT_EQ (store.getNoteCount(), expected);
    }
}

TEST (EditorHeartbeat, ControllerEventsWithinAMillisecondThinByHalfAStep)
{
    struct Case { double change; size_t points; };

    // Half a step of a 7-bit controller is 0.5 / 127, about 0.0039. A change of 0.002 is below
    // that and is dropped, while 0.01 is above it and is kept.
    for (const auto c : { Case { 0.002, 1 }, Case { 0.01, 2 } })
    {
        EditorTestRig rig;
        rig.processor.tempoBpm = 120.0;
        rig.processor.noteStore.addCcLane (74, "Slide");
        auto& editor = rig.open();
        rig.tick();

        // 0.5 ms at 120 BPM is 0.001 beat.
        auto& ring = rig.processor.midiTakeRecorder.recordedEventRing;
        ring.push ({ 74, 1, 1.0, 0.5 });
        ring.push ({ 74, 1, 1.001, 0.5 + c.change });
        rig.tick();

        EXPECT_EQ (rig.processor.noteStore.copyCcLanes()[0].points.size(), c.points) << c.change;
        EXPECT_EQ (editor.roll.notices.statusMessage, "[diag] CC take started");
    }
}

TEST (EditorHeartbeat, AControllerTakeWithRecordingOffClosesAfterItsIdleTicksAndIsReduced)
{
    EditorTestRig rig;
    auto& store = rig.processor.noteStore;
    store.addCcLane (74, "Slide");
    auto& editor = rig.open();
    rig.tick();

    auto& ring = rig.processor.midiTakeRecorder.recordedEventRing;
    // A straight ramp from 0 to 1 over 99 steps of 0.05 beat. The events are far enough apart to
    // escape the thinning, so all 100 are stored at first, yet a straight line needs far fewer
    // points once the take is reduced.
    for (int i = 0; i < 100; ++i)
        ring.push ({ 74, 1, i * 0.05, i / 99.0 });

    rig.tick();
    ASSERT_TRUE (editor.tickState.ccTake.active);
    EXPECT_EQ (store.copyCcLanes()[0].points.size(), 100u);

    // The take stays open for exactly this many ticks without events and is closed by the one
    // after them.
    for (int tick = 0; tick < NorvalentoAudioProcessorEditor::kCcTakeIdleTicks; ++tick)
        rig.tick();

    EXPECT_TRUE (editor.tickState.ccTake.active);
    rig.tick();
    EXPECT_FALSE (editor.tickState.ccTake.active);
    EXPECT_LT (store.copyCcLanes()[0].points.size(), 100u);
    EXPECT_TRUE (editor.roll.notices.statusMessage.startsWith ("CC take reduced: 100 -> "));
}

TEST (EditorHeartbeat, ADisarmedLaneLeavesTheCaptureListAtTheNextTick)
{
    EditorTestRig rig;
    auto& store = rig.processor.noteStore;
    const int slide = store.addCcLane (74, "Slide");
    const int mod = store.addCcLane (1, "Mod");
    auto& editor = rig.open();
    auto& recorder = rig.processor.midiTakeRecorder;
    rig.tick();

    // Arming changes only the editor's map, keyed by lane id. The recorder's own list is brought
    // into line by the tick.
    editor.roll.tools.armedLanes[slide] = true;
    editor.roll.tools.armedLanes[mod] = true;
    rig.tick();
    ASSERT_EQ (recorder.ccWatchList.size(), 2u);

    // Disarming keeps the arm map's size: the list must still follow.
    editor.roll.tools.armedLanes[slide] = false;
    rig.tick();
    ASSERT_EQ (recorder.ccWatchList.size(), 1u);
    EXPECT_EQ (recorder.ccWatchList[0].code, 1);
    EXPECT_EQ (recorder.ccWatchList[0].laneId, mod);
}

TEST (EditorHeartbeat, RestoredVoiceRoutesKeepValidSlotsOnceInOrder)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    rig.processor.voiceRouteSlots = "3,3,11,-1,2";
    rig.processor.voiceRouteSpacing = "30,15,8";
    // The tick reads the two strings only because this flag is set, and clears it afterwards so
    // that they are applied once.
    rig.processor.voiceRoutesLoaded = true;
    editor.voicePanel.routeSpacingMs.fill (4);
    rig.tick();

    // The second 3 is a duplicate, 11 and -1 are no valid slots, and the rest keep their saved
    // order and are not sorted.
    EXPECT_EQ (editor.voicePanel.routeSlots, (std::vector<int> { 3, 2 }));
    // Spacings are stored by slot number, not by position in the route list. The text gives values
    // for slots 0 to 2, so slot 3 keeps the 4 filled in above.
    EXPECT_EQ (editor.voicePanel.routeSpacingMs[0], 30);
    EXPECT_EQ (editor.voicePanel.routeSpacingMs[2], 8);
    EXPECT_EQ (editor.voicePanel.routeSpacingMs[3], 4);
    EXPECT_FALSE (rig.processor.voiceRoutesLoaded.load());
}

//==================================================================================================
// Watches

TEST (EditorHeartbeat, AFeedbackLoopWarnsOnceAndAgainOnlyAfterTwentyChecks)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    // The check runs on every thirtieth tick, so this turns a number of checks into ticks.
    const auto runChecks = [&] (int checks) {
        for (int i = 0; i < checks * 30; ++i)
            rig.tick();
    };

    // Not enough history yet.
    fillLoopedRings (rig.processor.monitoring, FeedbackLoopCheck::kHistory - 1);
    runChecks (1);
    EXPECT_EQ (takeBanner (editor), "");

    fillLoopedRings (rig.processor.monitoring, 3000);
    runChecks (1);
    EXPECT_EQ (takeBanner (editor), "Audio feedback loop detected");

    // The rings are not refilled, so the loop is still there at every check; only the pause of 20
    // checks, or 600 ticks, holds the second banner back.
    runChecks (19);
    EXPECT_EQ (takeBanner (editor), "");
    runChecks (1);
    EXPECT_EQ (takeBanner (editor), "Audio feedback loop detected");

    // Silence never warns.
    EditorTestRig quiet;
    auto& quietEditor = quiet.open();
    // Sixty ticks cover two checks of rings that were never filled.
    for (int i = 0; i < 60; ++i)
        quiet.tick();
    EXPECT_EQ (takeBanner (quietEditor), "");
}

TEST (EditorHeartbeat, ARecorderEmittingSixtyOneNotesASecondIsARunaway)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    // Raising the ring's count directly stands for emitted notes without queueing any.
    auto& emitted = rig.processor.midiTakeRecorder.recordedNoteRing.pushedCount;

    // The watch's memory is the process's: a first window of one second starts it afresh.
    rig.tick();
    rig.clocks.advance (1000);
    rig.tick();

    rig.clocks.advance (1000);
    emitted += 61;
    rig.tick();
    EXPECT_EQ (editor.roll.notices.statusMessage, "Recorder emitted 61 notes/s - runaway capture, stop recording");

    editor.roll.notices.statusMessage = {};
    rig.clocks.advance (1000);
    // Sixty in one second is still allowed, so the limit lies between 60 and 61. The message was
    // emptied above so that the old warning cannot be mistaken for a new one.
    emitted += 60;
    rig.tick();
    EXPECT_EQ (editor.roll.notices.statusMessage, "");
}

TEST (EditorHeartbeat, TheFirstStandaloneRunSwitchesOnEveryMidiInputOnce)
{
    auto& settings = Settings::get();
    // The settings outlive this test, so the value is kept here and put back at the end.
    const bool chosenBefore = settings.midiInputsChosen;

    {
        EditorTestRig rig (100, EditorTestRig::Wrapper::standalone);
        settings.midiInputsChosen = false;
        rig.midiPorts.inputNames = { "Keys", "Pads" };
        auto& editor = rig.open();
        rig.tick();

        EXPECT_EQ (takeBanner (editor), "2 MIDI inputs enabled");
        EXPECT_EQ (rig.processor.getWantedMidiInputs(), juce::StringArray ({ "Keys", "Pads" }));
        EXPECT_TRUE (settings.midiInputsChosen);
    }

    {
        EditorTestRig rig (100, EditorTestRig::Wrapper::standalone);
        // The first block set this to true, which would keep the inputs from being switched on
        // again.
        settings.midiInputsChosen = false;
        rig.midiPorts.inputNames = { "Keys", "Pads" };
        // Every port refuses to open, so the banner explains that instead of counting inputs.
        rig.midiPorts.refusedNames = { "Keys", "Pads" };
        auto& editor = rig.open();
        rig.tick();
        EXPECT_EQ (takeBanner (editor), "MIDI ports are in use by another program");
    }

    {
        // A plug-in leaves the host's ports alone.
        EditorTestRig rig;
        settings.midiInputsChosen = false;
        rig.midiPorts.inputNames = { "Keys" };
        auto& editor = rig.open();
        rig.tick();
        EXPECT_EQ (takeBanner (editor), "");
        EXPECT_FALSE (settings.midiInputsChosen);
    }

    settings.midiInputsChosen = chosenBefore;
}

//==================================================================================================
// Display

TEST (EditorHeartbeat, MenusTakeTheSkinsColoursAtTheNextTick)
{
    auto& theme = ThemeStore::get();
    const int skinBefore = theme.getSkinIndex();
    int light = -1, dark = -1;

    // The conditional yields one of the two variables itself, so the index is assigned to light or
    // dark, and the last skin of each kind wins. An index still at -1 means the kind is missing,
    // and the checks below stop the test before the skin is changed.
    for (int i = 0; i < theme.getSkinCount(); ++i)
        (ThemeSkin::isLight (theme.getSkin (i)) ? light : dark) = i;

    ASSERT_GE (light, 0);
    ASSERT_GE (dark, 0);

    EditorTestRig rig;
    auto& editor = rig.open();

    theme.setSkinIndex (light);
    rig.tick();
    // A light skin gives the menus fixed greys, whereas a dark one passes on the theme's own
    // surface and accent colours.
    EXPECT_EQ (editor.getLookAndFeel().findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xfff0f0f0));
    EXPECT_EQ (editor.getLookAndFeel().findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xff333333));

    theme.setSkinIndex (dark);
    rig.tick();
    EXPECT_EQ (editor.getLookAndFeel().findColour (juce::PopupMenu::backgroundColourId), theme.getSurfaceColour());
    EXPECT_EQ (editor.getLookAndFeel().findColour (juce::PopupMenu::highlightedBackgroundColourId), theme.getAccent());

    // The theme store is shared by the process, so the skin found at the start is put back for the
    // tests that follow.
    theme.setSkinIndex (skinBefore);
}

TEST (EditorHeartbeat, TheTickRunsAtSixtyHertzWhilePlayingOnTheRoll)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    rig.tick();
    rig.tick();
    EXPECT_EQ (editor.getTimerInterval(), NorvalentoAudioProcessorEditor::kTickIntervalMs);

    rig.processor.transport.transportPlaying = true;
    rig.tick();
    // 16 ms is about 62 ticks a second. The interval changes within the tick that notices the
    // transport, in both directions.
    EXPECT_EQ (editor.getTimerInterval(), 16);

    rig.processor.transport.transportPlaying = false;
    rig.tick();
    EXPECT_EQ (editor.getTimerInterval(), NorvalentoAudioProcessorEditor::kTickIntervalMs);
}

TEST (EditorHeartbeat, SixteenOverlappingNotesRaiseThePolyphonyBannerOncePerCooldown)
{
    // Pitch-wheel output: sixteen voices on channel 1 (member channels stop at fourteen).
    EditorTestRig rig;
    rig.processor.setMidiOutputMode (1);
    nvtest::ProcessorDriver driver (rig.processor, 48000.0, 512);

    // All notes start at beat 0 and last 64 beats, so they overlap throughout the few blocks that
    // are run.
    for (int i = 0; i < 16; ++i)
        rig.processor.noteStore.createNote (48 + i, 0.0, 64.0);

    auto& editor = rig.open();
    driver.playHead.playing = true;
    driver.run (4);
    // The banner depends on the engine's voices, so the test stops here if the blocks did not
    // start enough of them.
    ASSERT_GE (rig.processor.engine.getActiveVoiceCount(), 15);

    // The cooldown is shared by every editor of the process: wait out any earlier banner first.
    int ticksToBanner = 0;
    // Reading also clears, so other banners are thrown away while waiting. If none comes, the
    // count reaches 182 and the check after the loop fails.
    while (takeBanner (editor) != "Max polyphony reached (15 voices)" && ticksToBanner <= 181)
    {
        rig.tick();
        ++ticksToBanner;
    }

    ASSERT_LE (ticksToBanner, 181);

    // The 179 ticks after the banner have to stay quiet; the tick after this loop is the 180th and
    // shows it again.
    for (int tick = 1; tick < 180; ++tick)
    {
        rig.tick();
        ASSERT_EQ (takeBanner (editor), "") << tick;
    }

    rig.tick();
    EXPECT_EQ (takeBanner (editor), "Max polyphony reached (15 voices)");
}

TEST (EditorHeartbeat, VoicesLeftSoundingWithTheTransportStoppedAreReportedAfterNinetyOneTicks)
{
    EditorTestRig rig;
    nvtest::ProcessorDriver driver (rig.processor, 48000.0, 512);

    for (int i = 0; i < 3; ++i)
        rig.processor.noteStore.createNote (60 + i, 0.0, 64.0);

    auto& editor = rig.open();
    driver.playHead.playing = true;
    driver.run (4);
    ASSERT_GT (rig.processor.engine.getActiveVoiceCount(), 0);

    // The host stopped and no block came after: nothing ends the voices.
    rig.processor.transport.hostPlaying = false;
    int ticks = 0;

    // The limit of 200 keeps a missing banner from looping for ever. A banner raised by a tick is
    // read at the top of the next round, so the count is then the number of the tick that raised
    // it.
    while (ticks < 200 && takeBanner (editor).isEmpty())
    {
        rig.tick();
        ++ticks;
    }

    EXPECT_EQ (ticks, 91);
    EXPECT_EQ (editor.roll.notices.bannerLine2, "Press ESC to kill all notes");
}
