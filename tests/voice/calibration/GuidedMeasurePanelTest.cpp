/*
 * Drives a built panel by writing take levels, engine pitch extremes or vowel readings straight
 * into its state, calling the panel's own analysis, and reading the outcome back from engine,
 * knobs, profile and banner. Step 0 is volume, 1 pitch and 2 vowels; within volume, take 0 is the
 * room, 1 quiet and 2 loud. Order matters: a pitch take is started before its ticks and analysed
 * before its range is applied, and a vowel pass needs its capture chosen before it begins.
 */
#include "voice/panel/VoicePanelRig.h"

#include "platform/KnownFolders.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/TempUserFolder.h"
#include "voice/panel/guided/GuidedMeasureState.h"

#include <gtest/gtest.h>

#include <cmath>

// The guided setup's measurements on a real panel: the VOLUME takes' gates and gain trim reaching
// the engine, the knobs, the profile and the banner; the PITCH takes from the engine's extremes to
// the trusted range and the log; a single vowel capture redone; the input check.

namespace GuidedMeasurePanelTest
{
struct MeasureRig : nvtest::VoicePanelRig
{
    MeasureRig() { build(); }

    VoiceEngine& engine() { return editor.processor.voiceEngine; }
    VoiceSettingsComponent::GuidedMeasureState& state() { return panel->guidedMeasure(); }

    /** VOLUME take `take` as if n ticks of level had been stored, stopping at dB. */
    void levelTake (int take, float level, int n, float db)
    {
        // The samples and the stored dB figure are set independently, so a caller has to pass a
        // matching pair: 0.1 goes with -20 dB, as 20 * log10 (0.1) = -20.
        auto* levels = panel->guidedTakeLevels (0, take);

        for (int i = 0; i < n; ++i)
            levels[i] = level;

        panel->takeSampleCount[0][(size_t) take] = n;
        panel->takeDone[0][(size_t) take] = true;
        panel->takeLevelDb[0][(size_t) take] = db;
    }

    /** One tick of a recording PITCH take that heard lowest..highest. */
    bool pitchTick (int take, float lowest, float highest)
    {
        // Both extremes are written again for each tick, because collecting resets them to 0 and
        // the next collect would otherwise find nothing heard.
        engine().pitchSeenLo = lowest;
        engine().pitchSeenHi = highest;
        return panel->collectPitchTick (take);
    }
};

TEST (GuidedMeasurePanel, TheVolumeTakesSetGainGatesRangeProfileAndKnobs)
{
    MeasureRig r;
    auto& p = *r.panel;
    // With both switches off, the off gate and the expression floor follow their own rules;
    // switched on, they would sit at the on gate's -34 dB.
    r.editor.voicePanel.gateSame = false;
    r.editor.voicePanel.anchorQuiet = false;
    // The trim acts only on an enabled gain. Starting from 0 makes the new knob value equal the
    // trim itself: -6 - (-20) = 14.
    p.gainKnob.setEnabled (true);
    p.gainKnob.setValue (0.0, juce::dontSendNotification);
    // Room at -60 dB (mean and peak), quiet -40, loud -20.
    r.levelTake (0, 0.001f, 40, -60.0f);
    r.levelTake (1, 0.01f, 40, -40.0f);
    r.levelTake (2, 0.1f, 40, -20.0f);
    EXPECT_FLOAT_EQ (p.guidedTakeLevelDb (0, 0), -60.0f);
    EXPECT_EQ (p.describeGuidedTake (0, 0), "room -60.0 dB");
    EXPECT_EQ (p.describeGuidedStep (0), "room -60.0   quiet -40.0   loud -20.0 dB");

    p.setGatesAndRangeFromVoice (0);

    // Loud -20 through +14 dB of gain lands at -6; every level moved with it.
    EXPECT_DOUBLE_EQ (p.gainKnob.getValue(), 14.0);
    EXPECT_FLOAT_EQ (p.takeLevelDb[0][0], -46.0f);
    EXPECT_FLOAT_EQ (p.takeLevelDb[0][1], -26.0f);
    EXPECT_FLOAT_EQ (p.takeLevelDb[0][2], -6.0f);
    // On -26 - 8 = -34; off max(-60 + 3, -46 + 4, -40) = -40 (the room peak is the stored one);
    // floor -26 - 3 = -29.
    EXPECT_NEAR (r.engine().gateOn.load(), std::pow (10.0f, -34.0f / 20.0f), 1e-6f);
    EXPECT_NEAR (r.engine().gateOff.load(), std::pow (10.0f, -40.0f / 20.0f), 1e-6f);
    EXPECT_FLOAT_EQ (r.engine().loudQuietDb.load(), -29.0f);
    EXPECT_FLOAT_EQ (r.engine().loudFullDb.load(), 0.0f);

    const auto& profile = r.editor.voiceProfile;
    EXPECT_TRUE (profile.haveLevels);
    EXPECT_TRUE (profile.haveChain);
    EXPECT_FLOAT_EQ (profile.noiseFloorDb, -46.0f);
    EXPECT_FLOAT_EQ (profile.gateOnDb, -34.0f);
    EXPECT_FLOAT_EQ (profile.gateOffDb, -40.0f);
    EXPECT_FLOAT_EQ (profile.loudFloorDb, -29.0f);
    EXPECT_FLOAT_EQ (profile.inputGainDb, 14.0f);

    // The knobs hold dB while the engine's gates are linear amplitudes, so the -34 here is the
    // same gate as 10^(-34 / 20), about 0.01995, above.
    EXPECT_DOUBLE_EQ (p.noteOnKnob.getValue(), -34.0);
    EXPECT_DOUBLE_EQ (p.noteOffKnob.getValue(), -40.0);
    EXPECT_DOUBLE_EQ (p.quietKnob.getValue(), -29.0);
    EXPECT_DOUBLE_EQ (p.fullKnob.getValue(), 0.0);
    EXPECT_EQ (r.banner(), "Gates set from your voice | Note starts at -34 dB, stops at -40 dB. Expression spans -29 to 0 dB.");
}

TEST (GuidedMeasurePanel, SilentTakesLeaveTheGatesAlone)
{
    MeasureRig r;
    auto& p = *r.panel;
    p.gainKnob.setEnabled (false);
    const float gateOn = r.engine().gateOn.load(), gateOff = r.engine().gateOff.load();
    // Loud is a usable -20 dB, so the refusal comes from the silent takes, and it has to stop the
    // whole write: neither the gates nor the profile may change.
    r.levelTake (0, 0.0f, 40, -90.0f);
    r.levelTake (1, 0.0f, 40, -90.0f);
    r.levelTake (2, 0.1f, 40, -20.0f);

    p.setGatesAndRangeFromVoice (0);
    EXPECT_FLOAT_EQ (r.engine().gateOn.load(), gateOn);
    EXPECT_FLOAT_EQ (r.engine().gateOff.load(), gateOff);
    EXPECT_FALSE (r.editor.voiceProfile.haveLevels);
    EXPECT_TRUE (r.banner().startsWith ("Gates not changed"));

    // A take stopped before its first tick reads "no signal".
    p.takeSampleCount[0][1] = 0;
    // The take is still marked done and its stored level is still -90, so the sample count alone
    // decides here. The -100 keeps "nothing measured" apart from measured silence at -90.
    EXPECT_EQ (p.describeGuidedTake (0, 1), "no signal");
    EXPECT_FLOAT_EQ (p.guidedTakeLevelDb (0, 1), -100.0f);
}

TEST (GuidedMeasurePanel, PitchTakesFromTheEnginesExtremesToTheTrustedRangeAndTheLog)
{
    MeasureRig r;
    auto& p = *r.panel;
    const juce::TemporaryFile logFile ("log");
    p.pitchCalibLogFile = [&] { return logFile.getFile(); };

    // Leftovers from before the take. If the start did not clear them, the first tick could spread
    // counts over notes 40 to 80 that nobody sang in it.
    r.engine().pitchSeenLo = 40.0f;
    r.engine().pitchSeenHi = 80.0f;
    p.startPitchTake (0);
    EXPECT_FLOAT_EQ (r.engine().pitchSeenLo.load(), 0.0f) << "a take starts from nothing heard";
    EXPECT_FLOAT_EQ (r.engine().pitchSeenHi.load(), 0.0f);

    // 49.8 and 50.2 both round to 50, so all thirty ticks pile up on that one note.
    for (int i = 0; i < 30; ++i)
        ASSERT_FALSE (r.pitchTick (0, 49.8f, 50.2f));

    EXPECT_FLOAT_EQ (r.engine().pitchSeenLo.load(), 0.0f) << "taken and reset every tick";
    // A tick whose pair holds a 0 adds nothing.
    const auto before = r.state().pitch.pitchHistogram;
    ASSERT_FALSE (r.pitchTick (0, 0.0f, 50.0f));
    EXPECT_EQ (r.state().pitch.pitchHistogram, before);

    // The take runs out on its 150th tick.
    int ticks = 31;

    // Silent ticks use up the take as well. The counter rises only when a tick returns false, so
    // it stands at 149 when the last one returns true; the limit of 200 ends a take that never
    // runs out.
    while (! r.pitchTick (0, 0.0f, 0.0f))
        ASSERT_LT (++ticks, 200);

    EXPECT_EQ (ticks + 1, 150);
    p.analyzePitchGlide (0);
    EXPECT_EQ (r.state().pitch.pickedNote[0], 50);

    // Starting the high take keeps the low take's pick and histogram; the 13 semitones (63 - 50)
    // and the [LOW] part of the log below depend on that.
    p.startPitchTake (1);

    for (int i = 0; i < 30; ++i)
        r.pitchTick (1, 63.0f, 63.0f);

    p.analyzePitchGlide (1);
    p.takeSampleCount[1][1] = 30;
    EXPECT_EQ (p.describeGuidedTake (1, 1), "D#5   311 Hz");
    EXPECT_EQ (p.describeGuidedStep (1), "147-311 Hz   D4-D#5   13 st");

    p.setGatesAndRangeFromVoice (1);
    EXPECT_FLOAT_EQ (r.engine().pitchRangeLo.load(), 47.0f);
    EXPECT_FLOAT_EQ (r.engine().pitchRangeHi.load(), 68.0f);
    EXPECT_FLOAT_EQ (r.editor.voiceProfile.pitchLoNote, 47.0f);
    EXPECT_FLOAT_EQ (r.editor.voiceProfile.pitchHiNote, 68.0f);
    EXPECT_EQ (r.banner(), "Range set from your voice | Notes outside B3 to G#5 are now treated as octave errors rather than notes.");

    // Each record opens with a line break, which puts the first heading at index 2. The text
    // looked for next belongs to the second record: only that one has both picks, and its 30
    // frames are the high take's alone, not 60 for both.
    const auto log = logFile.getFile().loadFileAsString();
    EXPECT_EQ (log.indexOf ("--- glide"), 2);
    EXPECT_TRUE (log.contains ("frames=30   picked=50.0..63.0\r\n  seq:\r\n  [LOW]\r\n    D4 (147 Hz)  30\r\n  [HIGH]\r\n"
                               "    D#5 (311 Hz)  30\r\n"));
}

TEST (GuidedMeasurePanel, ThePitchLogLivesInTheApplicationDataFolder)
{
    // Declared before the rig, so it exists before the panel is built and is destroyed after it.
    // This test leaves pitchCalibLogFile alone, so the panel's default path is the one checked.
    const nvtest::TempUserFolder user;
    MeasureRig r;
    // No take was started, so there are no counts and the analysis refuses; the record is written
    // all the same.
    r.panel->analyzePitchGlide (0);
    const auto log = KnownFolders::userApplicationData().getChildFile ("Norvalento").getChildFile ("pitch_calib.log");
    ASSERT_TRUE (log.existsAsFile());
    EXPECT_TRUE (log.loadFileAsString().contains ("  REFUSED: no pitch heard - sing during the countdown\r\n"));
    EXPECT_EQ (r.panel->describeGuidedStep (1), "Not measured");
}

TEST (GuidedMeasurePanel, ASingleVowelCaptureRedoneSaysTakeReplacedWithTheScore)
{
    MeasureRig r;
    auto& p = *r.panel;
    p.guidedStep = 2;
    auto& pass = r.state().vowels;
    // Capture k belongs to vowel k / 2 and is its low hold when k is even, its high hold when odd.
    // Captures 2 and 3 are therefore the two OH holds.
    const float f1s[] { 300, 500, 730, 530, 270 }, f2s[] { 870, 910, 1090, 1840, 2290 };

    // Nine captures already measured; OH high (3) is the one redone.
    for (int k = 0; k < 10; ++k)
    {
        if (k == 3)
            continue;

        auto& c = pass.captures[(size_t) k];
        c.f1 = f1s[k / 2];
        c.f2 = f2s[k / 2];
        c.f0 = (k % 2) == 0 ? 220.0f : 440.0f;
        pass.vowelCaptureDone[(size_t) k] = pass.vowelCaptureMeasured[(size_t) k] = true;
    }

    // One missing hold is enough to withhold the score, and -1 stands for "no score yet".
    p.rateVowelCalibration();
    EXPECT_EQ (pass.vowelScore, -1);
    EXPECT_EQ (p.countCalibratedVowelPoints(), 9);
    EXPECT_EQ (p.describeGuidedStep (2), "9 of 10 holds");

    pass.currentVowelCapture = 3;
    p.beginVowelPass();
    p.recordingStep = 2;
    p.recordingTake = 0;
    ASSERT_EQ (pass.vowelMissingAtStart, 1);

    auto& e = r.engine();
    // F1 and F2 repeat the low OH hold's 500 and 910, and note 69 is 440 Hz like the other high
    // holds, so the redone hold adds no spread and the score can reach 100. Jaw 0.5 and tongue 0.3
    // come back in the banner as F1 50% and F2 30%.
    e.jawIn = 0.5f;
    e.tongueIn = 0.3f;
    e.f1Hz = 500.0f;
    e.f2Hz = 910.0f;
    e.displayTrackedPitch = 69.0f;

    // The pass normally ends this loop through its running flag; six ticks is only the upper
    // bound, and the check after it fails if the pass is still running.
    for (int i = 0; i < 6 && pass.vowelPassRunning; ++i)
        p.tickVowelCapture (0.3f);

    EXPECT_FALSE (pass.vowelPassRunning);
    EXPECT_EQ (p.recordingStep, -1);
    EXPECT_EQ (pass.vowelScore, 100);
    EXPECT_EQ (r.banner(), "Take replaced | OH high   F1 50%   F2 30%   score 100/100");
    EXPECT_EQ (p.guidedTakeResult (2, 0), "OH high   F1 50%   F2 30%");
    EXPECT_EQ (r.editor.voiceProfile.vowels[1].reps, 2);
    EXPECT_TRUE (r.editor.voiceProfile.hasVowelTemplates());
    // The measured F1 values span 270 to 730 and F2 870 to 2290. The printed ends lie about 12
    // percent outside, with the fraction dropped: 270 / 1.12 = 241.07 and 730 * 1.12 = 817.6.
    EXPECT_EQ (p.vowelSummaryLine(), "F1: 241 - 817 Hz    F2: 776 - 2564 Hz    score 100/100 - clean separation, steady holds");
}

TEST (GuidedMeasurePanel, TheInputCheckOnAMachineWithoutDevicesSaysSo)
{
    nvtest::EditorTestRig rig { 100, nvtest::EditorTestRig::Wrapper::standalone };
    auto& editor = rig.open();
    // Never initialised, so it has no current device whatever hardware the test machine has.
    juce::AudioDeviceManager noDevices;
    editor.voiceInputSeams.deviceManager = [&] { return &noDevices; };
    VoiceSettingsComponent panel (editor, 1.0f, std::nullopt);
    // Posted work is dropped and the timer stopped, so nothing deferred runs beside the explicit
    // check below.
    panel.postAsync = [] (std::function<void()>) {};
    panel.stopTimer();

    const auto line = panel.checkInputDevice();
    EXPECT_EQ (line.text, "No input device. Choose your mic with the button above before measuring.");
    EXPECT_EQ (line.colour, juce::Colour (0xffef4444));
}

TEST (GuidedMeasurePanel, TheInputCheckInAPlugInWaitsForTheVoiceBus)
{
    MeasureRig r;
    // Bus indices count from 0, so 1 is the bus B named in the text.
    r.editor.processor.voiceBusIndex = 1;
    r.panel->busAlive = false;
    EXPECT_EQ (r.panel->checkInputDevice().text,
               "No audio yet - put Norvalento Audio Send on your mic track and set it to bus B.");
    r.panel->busAlive = true;
    EXPECT_TRUE (r.panel->checkInputDevice().text.isEmpty());
}
} // namespace GuidedMeasurePanelTest
