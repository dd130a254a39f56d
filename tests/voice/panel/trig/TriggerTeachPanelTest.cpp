#include "voice/panel/VoicePanelRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "support/ComponentSnapshot.h"
#include "voice/calibration/TriggerDiagnosticsLog.h"
#include "voice/panel/VoiceSettingsWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

// Teaching and hearing triggers on a real panel, driven through its tick: capture arming and what
// it claims, takes taught from the engine's records with their audio and log, the held-back take
// that must not cross to another pad, a redo and an audition from a take cell, the GUARD measured
// from two hits, the hit flash and pulse, and the last hit's readout, hint and log. Sheets of the
// TRIG page go to test-output/teach-sheets for a person to look at.

namespace triggerteachpaneltest
{
using Row = std::array<float, TriggerPad::kFeatures>;

Row unit (int band)
{
    Row row {};
    row[(size_t) band] = 1.0f;
    return row;
}

/** A panel on TRIG with triggers active, ticked by the test, its logs in a folder of its own. */
struct TeachRig
{
    TeachRig()
    {
        // The rig's editor keeps the user's folders in a temporary home: the logs land there.
        triggerlog::logFolder().createDirectory();
        rig.editor.voiceInputEnabled = false;
        rig.buildTicked();
        panel().setSize (VoiceSettingsComponent::kWidth, VoiceSettingsComponent::kHeight);
        panel().triggersActiveToggle.setToggleState (true, juce::sendNotificationSync);
        panel().selectTab (voicelayout::kTrig);
        rig.tick();
    }

    VoiceSettingsComponent& panel() { return *rig.panel; }
    VoiceEngine& engine() { return rig.editor.processor.voiceEngine; }

    /** One hit the engine captured while teaching. */
    void hit (const Row& features, float peak = 0.5f, float brightness = 0.5f)
    {
        VoiceEngine::TeachingCapture c;
        c.features = features;
        c.capturePeak = peak;
        c.summaryPeak = 0.8f * peak;
        c.meanBrightness = brightness;
        engine().lastTeachingCapture.publish (c);
        rig.tick();
    }

    /** A decided burst as the engine publishes it. */
    void decide (int code, int slot, float score = 0.55f, float brightness = 0.42f)
    {
        VoiceEngine::TriggerDecision d;
        d.code = code;
        d.slot = slot;
        d.bestSimilarity = score;
        d.matchThreshold = 0.7f;
        d.slotLevelDb = -30.0f;
        d.burstLevelDb = -12.0f;
        d.maxConfidence = 0.3f;
        d.meanBrightness = brightness;
        d.brightLo = 0.5f;
        d.brightHi = 0.6f;
        engine().lastDecision.publish (d);
        rig.tick();
    }

    juce::Image sheet (const juce::String& name)
    {
        panel().resized();
        juce::Image image (juce::Image::ARGB, panel().getWidth(), panel().getHeight(), true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (VoiceSettingsWindow::kBackground));
            panel().paintEntireComponent (g, true);
        }

        nvtest::testOutputFolder().getChildFile ("teach-sheets").createDirectory();
        return nvtest::saveImageSnapshot (image, "teach-sheets/" + name);
    }

    nvtest::VoicePanelRig rig;
};
} // namespace triggerteachpaneltest

using namespace triggerteachpaneltest;

TEST (TriggerTeachPanel, ArmingClaimsVoiceInputOnlyWhenItWasOffAndGivesItBack)
{
    TeachRig r;
    auto& panel = r.panel();

    panel.captureButton.onClick();
    ASSERT_TRUE (panel.captureArmed);
    EXPECT_TRUE (r.rig.editor.voiceInputEnabled);
    EXPECT_TRUE (panel.captureSwitchedVoiceOn);
    EXPECT_TRUE (r.engine().triggerTeaching.load());
    EXPECT_EQ (panel.captureButton.getButtonText(), juce::String::fromUTF8 ("\xe2\x96\xa0"));
    EXPECT_EQ (panel.captureButton.findColour (juce::TextButton::buttonColourId), juce::Colour (0xffef4444));
    EXPECT_EQ (panel.captureButton.getTooltip(), "Stop capturing");

    panel.toggleTriggerCapture();
    EXPECT_FALSE (panel.captureArmed);
    EXPECT_FALSE (r.rig.editor.voiceInputEnabled);
    EXPECT_FALSE (r.engine().triggerTeaching.load());
    EXPECT_EQ (panel.captureButton.getButtonText(), juce::String::fromUTF8 ("\xe2\x97\x8f"));
    EXPECT_EQ (panel.captureButton.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff0f0f14));
    EXPECT_EQ (panel.captureButton.getTooltip(),
               "Arm, then play the selected trigger's sound - every hit lands as its own take");

    // Voice input the user had on stays on after capturing.
    r.rig.editor.setVoiceInputEnabled (true);
    panel.toggleTriggerCapture();
    panel.toggleTriggerCapture();
    EXPECT_TRUE (r.rig.editor.voiceInputEnabled);

    // "Triggers active" off while capturing: disarmed at once, voice input left as it is.
    r.rig.editor.setVoiceInputEnabled (false);
    panel.toggleTriggerCapture();
    panel.triggersActiveToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (panel.captureArmed);
    EXPECT_FALSE (r.engine().triggerTeaching.load());
    EXPECT_FALSE (r.engine().triggersActive.load());
    EXPECT_TRUE (r.rig.editor.voiceInputEnabled);

    // The panel going gives back what capturing claimed, and stops the engine's teaching.
    panel.triggersActiveToggle.setToggleState (true, juce::sendNotificationSync);
    panel.toggleTriggerCapture();
    ASSERT_TRUE (r.engine().triggerTeaching.load());
    r.rig.panel.reset();
    EXPECT_FALSE (r.rig.editor.voiceInputEnabled);
    EXPECT_FALSE (r.engine().triggerTeaching.load());
}

TEST (TriggerTeachPanel, TwelveHitsTeachThePadWithItsAudioAndLog)
{
    TeachRig r;
    auto& panel = r.panel();
    auto& pad = panel.triggerPads.front();
    pad.name = "Kick";

    // A record from before arming is not a take.
    r.hit (unit (0));
    panel.toggleTriggerCapture();
    r.rig.tick();
    EXPECT_EQ (pad.takeCount, 0);

    for (int i = 0; i < 12; ++i)
    {
        r.hit (unit (0), 0.1f + 0.07f * (float) i);
        ASSERT_EQ (pad.takeCount, i + 1);
        EXPECT_TRUE (pad.takeAudioValid[(size_t) i]);
        EXPECT_EQ (pad.takeAudio[(size_t) i].getNumChannels(), 1);
        // Silent input keeps its last 480 samples.
        EXPECT_EQ (pad.takeAudio[(size_t) i].getNumSamples(), 480);
    }

    EXPECT_EQ (r.rig.banner().upToFirstOccurrenceOf (" | ", false, false), "Taught - triggers are LIVE");
    EXPECT_TRUE (r.rig.banner().contains ("12 takes learned. Sounds like a Kick. Play it!")) << r.rig.banner();
    EXPECT_FALSE (panel.captureArmed);
    EXPECT_FALSE (r.rig.editor.voiceInputEnabled);
    EXPECT_EQ (pad.guardMs, 45.0f);

    juce::StringArray lines;
    lines.addLines (triggerlog::teachLogFile().loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 12);
    EXPECT_TRUE (lines[0].matchesWildcard ("??:??:??  Kick take 1  -20 dB  br 0.50  bal 0.25", false)) << lines[0];
    EXPECT_TRUE (lines[11].contains ("Kick take 12  ")) << lines[11];
    EXPECT_TRUE (triggerlog::teachLogFile().loadFileAsString().endsWith ("\r\n"));
}

TEST (TriggerTeachPanel, AHeldBackTakeNeverBecomesAVariantOfAnotherPad)
{
    TeachRig r;
    auto& panel = r.panel();
    panel.addTriggerPad();
    ASSERT_EQ (panel.triggerPads.size(), 2u);
    panel.selectedPadIndex = 0;
    panel.toggleTriggerCapture();

    for (int i = 0; i < 3; ++i)
        r.hit (unit (0));

    panel.selectedPadIndex = 1;
    r.rig.tick();

    for (int i = 0; i < 3; ++i)
        r.hit (unit (1));

    // One mismatch held back on the second pad, then the first pad selected.
    r.hit (unit (9));
    ASSERT_TRUE (panel.heldBackValid);
    EXPECT_TRUE (r.rig.banner().startsWith ("Take held back")) << r.rig.banner();

    panel.selectedPadIndex = 0;
    r.rig.tick();
    EXPECT_FALSE (panel.heldBackValid);

    // The same sound on the first pad is held back again, not paired with the other pad's.
    r.hit (unit (9));
    EXPECT_EQ (panel.triggerPads[0].takeCount, 3);
    EXPECT_TRUE (r.rig.banner().startsWith ("Take held back")) << r.rig.banner();

    // On its own pad, twice in a row teaches it.
    r.hit (unit (9));
    EXPECT_EQ (panel.triggerPads[0].takeCount, 5);
    EXPECT_EQ (panel.triggerPads[1].takeCount, 3);
}

TEST (TriggerTeachPanel, ATakeCellClickRedoesJustThatTake)
{
    TeachRig r;
    auto& panel = r.panel();
    auto& pad = panel.triggerPads.front();
    panel.toggleTriggerCapture();

    for (int i = 0; i < 4; ++i)
        r.hit (unit (0));

    panel.toggleTriggerCapture();
    r.sheet ("trig-takes");
    const auto cell = panel.takeCellBounds[2];
    ASSERT_FALSE (cell.isEmpty()) << "the page paints the take strip";

    const auto at = cell.getCentre().toFloat();
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), at,
                                  juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &panel, &panel, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1,
                                  false);
    panel.mouseDown (click);

    EXPECT_EQ (panel.replaceTakeIndex, 2);
    EXPECT_TRUE (panel.captureArmed);
    EXPECT_EQ (r.rig.banner(), "Redo take 3 | Play the sound once - it replaces just that take.");

    r.hit (unit (3));
    EXPECT_EQ (pad.takeCount, 4);
    EXPECT_EQ (pad.bank[2], unit (3));
    EXPECT_EQ (r.rig.banner(), "Take 3 redone | Replaced just that take. The bank re-learned.");
    EXPECT_FALSE (panel.captureArmed);
    EXPECT_EQ (panel.replaceTakeIndex, -1);

    // A cell beyond the pad's takes is no take to redo.
    const auto empty = panel.takeCellBounds[6].getCentre().toFloat();
    panel.mouseDown (click.withNewPosition (empty));
    EXPECT_EQ (panel.replaceTakeIndex, -1);
    EXPECT_FALSE (panel.captureArmed);
}

TEST (TriggerTeachPanel, ATakeCellsRightClickAuditionsItsAudioInTheSpareSlot)
{
    TeachRig r;
    auto& panel = r.panel();
    auto& pad = panel.triggerPads.front();
    auto& monitoring = r.rig.editor.processor.monitoring;
    constexpr auto slot = (size_t) MonitoringFeeds::kAuditionSlot;
    panel.toggleTriggerCapture();

    for (int i = 0; i < 4; ++i)
        r.hit (unit (0));

    panel.toggleTriggerCapture();
    r.sheet ("trig-takes");
    ASSERT_FALSE (panel.takeCellBounds[1].isEmpty()) << "the page paints the take strip";

    // Take 2 gets audio of its own, so the slot shows which take it was given.
    auto& audio = pad.takeAudio[1];
    audio.setSize (1, 300);

    for (int n = 0; n < 300; ++n)
        audio.setSample (0, n, (float) n / 300.0f);

    monitoring.padAuditionRequest.store (-1);
    const auto rightClickOn = [&panel] (int cell)
    {
        const auto at = panel.takeCellBounds[(size_t) cell].getCentre().toFloat();
        panel.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                           juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 1.0f, 0.0f,
                                           0.0f, 0.0f, 0.0f, &panel, &panel, juce::Time::getCurrentTime(), at,
                                           juce::Time::getCurrentTime(), 1, false));
    };

    rightClickOn (1);
    EXPECT_EQ (monitoring.padAuditionRequest.load(), MonitoringFeeds::kAuditionSlot);
    EXPECT_EQ (monitoring.padSampleLengths[slot].load(), 300);
    ASSERT_EQ (monitoring.padSamples[slot].getNumSamples(), 300);
    EXPECT_EQ (monitoring.padSamples[slot].getSample (0, 150), 0.5f);
    // Hearing a take is not redoing it.
    EXPECT_EQ (panel.replaceTakeIndex, -1);
    EXPECT_FALSE (panel.captureArmed);

    // A take without audio, and a cell past the pad's takes, play nothing and leave the slot.
    pad.takeAudioValid[2] = false;
    monitoring.padAuditionRequest.store (-1);

    for (const int cell : { 2, 6 })
    {
        rightClickOn (cell);
        EXPECT_EQ (monitoring.padAuditionRequest.load(), -1) << cell;
        EXPECT_EQ (monitoring.padSampleLengths[slot].load(), 300) << cell;
        EXPECT_FALSE (panel.captureArmed) << cell;
    }
}

TEST (TriggerTeachPanel, TheGuardIsSetFromTheUsersTwoFastestHits)
{
    TeachRig r;
    auto& panel = r.panel();
    auto& engine = r.engine();
    std::function<void (int)> answer;
    panel.presentMenu = [&] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)> done)
    {
        juce::PopupMenu::MenuItemIterator items (menu);
        ASSERT_TRUE (items.next());
        EXPECT_EQ (items.getItem().text, "Set from your two fastest hits...");
        answer = std::move (done);
    };

    // The knob's right-click reaches the panel once the tick has hooked it.
    ASSERT_TRUE (panel.guardKnob.isVisible());
    const juce::Point<float> onKnob (10.0f, 10.0f);
    const juce::MouseEvent right (juce::Desktop::getInstance().getMainMouseSource(), onKnob,
                                  juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &panel.guardKnob, &panel.guardKnob, juce::Time::getCurrentTime(), onKnob,
                                  juce::Time::getCurrentTime(), 1, false);
    EXPECT_TRUE (panel.clickGuardKnob (right));
    ASSERT_TRUE (answer != nullptr);

    engine.probeResultMs = 300.0f;
    answer (1);
    EXPECT_TRUE (engine.probeArmed.load());
    EXPECT_EQ (engine.probeResultMs.load(), -1.0f);
    EXPECT_EQ (r.rig.banner(), "GUARD: play it | Hit this pad TWICE, as fast as you would ever play.");

    struct Case
    {
        float measured, guard;
        const char* banner;
    };

    for (const auto c : { Case { 100.0f, 80.0f, "GUARD set from your hands | 100 ms between hits -> 80 ms guard." },
                          Case { 20.0f, 30.0f, "GUARD set from your hands | 20 ms between hits -> 30 ms guard." },
                          Case { 400.0f, 250.0f, "GUARD set from your hands | 400 ms between hits -> 250 ms guard." } })
    {
        engine.probeResultMs = c.measured;
        r.rig.tick();
        EXPECT_EQ (panel.triggerPads.front().guardMs, c.guard);
        EXPECT_EQ (panel.guardKnob.getValue(), c.guard);
        EXPECT_EQ (engine.probeResultMs.load(), -1.0f);
        EXPECT_EQ (r.rig.banner(), c.banner);
    }

    engine.probeResultMs = -2.0f;
    r.rig.tick();
    EXPECT_EQ (r.rig.banner(), "GUARD unchanged | Didn't hear two hits - right-click the knob to retry.");
    EXPECT_EQ (engine.probeResultMs.load(), -1.0f);

    // No pad: the result is spent, quietly.
    panel.triggerPads.clear();
    engine.probeResultMs = 100.0f;
    r.rig.tick();
    EXPECT_EQ (engine.probeResultMs.load(), -1.0f);
    EXPECT_EQ (r.rig.banner(), "GUARD unchanged | Didn't hear two hits - right-click the knob to retry.");
}

TEST (TriggerTeachPanel, AHitFlashesItsPadForFiveTicksAndCaptureBreathes)
{
    TeachRig r;
    auto& panel = r.panel();
    auto& engine = r.engine();

    engine.lastMatchedSlot = 0;
    engine.hitCount.fetch_add (1);
    r.rig.tick();
    EXPECT_EQ (panel.hitFlashPad, 0);
    EXPECT_EQ (panel.hitFlashTicks, 5);
    r.rig.tick (4);
    EXPECT_EQ (panel.hitFlashTicks, 1);
    r.rig.tick();
    EXPECT_EQ (panel.hitFlashTicks, 0);
    EXPECT_EQ (panel.hitFlashPad, 0);

    // The capture highlight advances 0.21 rad a tick and wraps past 2π.
    const float before = panel.capturePulsePhase;
    r.rig.tick();
    EXPECT_NEAR (panel.capturePulsePhase, std::fmod (before + 0.21f, juce::MathConstants<float>::twoPi), 1.0e-4);
    r.rig.tick (40);
    EXPECT_GE (panel.capturePulsePhase, 0.0f);
    EXPECT_LE (panel.capturePulsePhase, juce::MathConstants<float>::twoPi);

    // A hit counted before the panel opened does not flash.
    engine.hitCount.fetch_add (3);
    r.rig.panel.reset();
    r.rig.buildTicked();
    r.rig.tick (2);
    EXPECT_EQ (r.panel().hitFlashTicks, 0);
}

TEST (TriggerTeachPanel, TheLastHitIsReadOutExplainedAndLogged)
{
    TeachRig r;
    auto& panel = r.panel();
    panel.triggerPads.front().name = "Kick";

    r.decide (VoiceEngine::brightnessOutside, 0);
    EXPECT_EQ (panel.lastHitReadout, "wrong tone   score 0.55 / bar 0.70   -12 dB (floor -50)   clar 0.30   br 0.42 bal 0.00   Kick");
    EXPECT_EQ (panel.lastHitHint, "Came DARKER than Kick's takes (tone 0.42 vs 0.50-0.60). Brighten it - or add dark takes.");
    r.sheet ("trig-readout-hint");

    // A slot that names no pad: "?" in the readout, "pad" in the hint.
    r.decide (VoiceEngine::tooQuiet, 5);
    EXPECT_TRUE (panel.lastHitReadout.startsWith ("too quiet")) << panel.lastHitReadout;
    EXPECT_TRUE (panel.lastHitReadout.endsWith ("   ?")) << panel.lastHitReadout;
    EXPECT_EQ (panel.lastHitHint, "Too quiet for pad: hit harder, or CLEAR and teach softer takes.");

    r.decide (VoiceEngine::triggerHit, 0, 0.9f, 0.55f);
    EXPECT_TRUE (panel.lastHitReadout.startsWith ("FIRED")) << panel.lastHitReadout;
    EXPECT_TRUE (panel.lastHitHint.isEmpty());
    r.sheet ("trig-readout-fired");

    juce::StringArray lines;
    lines.addLines (triggerlog::diagLogFile().loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 3);
    EXPECT_TRUE (lines[0].matchesWildcard ("??:??:??  wrong tone   score 0.55 *   | Came DARKER than Kick's takes*", false))
        << lines[0];
    EXPECT_FALSE (lines[2].contains ("|")) << lines[2];

    // The same record is read once; nothing new, nothing logged.
    r.rig.tick (3);
    EXPECT_EQ (triggerlog::diagLogFile().loadFileAsString().length(), lines.joinIntoString ("\r\n").length() + 2);

    // At 2 MiB the log gains no line, while the readout still follows the hits.
    juce::MemoryBlock full ((size_t) triggerlog::kLogLimitBytes, true);
    ASSERT_TRUE (triggerlog::diagLogFile().replaceWithData (full.getData(), full.getSize()));
    r.decide (VoiceEngine::coolingDown, 0);
    EXPECT_TRUE (panel.lastHitReadout.startsWith ("guarded"));
    EXPECT_EQ (triggerlog::diagLogFile().getSize(), triggerlog::kLogLimitBytes);

    // A log folder that cannot be written changes nothing else.
    ASSERT_TRUE (triggerlog::logFolder().deleteRecursively());
    ASSERT_TRUE (triggerlog::logFolder().replaceWithText ("not a folder"));
    r.decide (VoiceEngine::sungVoice, 0);
    EXPECT_TRUE (panel.lastHitReadout.startsWith ("voiced"));
    EXPECT_TRUE (panel.lastHitHint.startsWith ("Read as SINGING"));
}

TEST (TriggerTeachPanel, ATickEndsWhileTheEngineRewritesTheSnapshotWithoutPause)
{
    TeachRig r;
    auto& panel = r.panel();
    std::atomic<bool> stop { false };
    VoiceEngine::TriggerDecision d;
    d.code = VoiceEngine::triggerHit;
    d.slot = 0;

    std::thread writer ([&]
                        {
                            while (! stop.load())
                                r.engine().lastDecision.publish (d);
                        });

    // Each tick tries a few times and goes on: the loop ends however the writer runs.
    for (int i = 0; i < 200; ++i)
        r.rig.tick();

    stop = true;
    writer.join();

    // Once the writer rests, the last publication is read.
    r.rig.tick (3);
    EXPECT_EQ (panel.lastHitVersion, r.engine().lastDecision.publications());
}

TEST (TriggerTeachPanel, SheetsOfTheTeachingPage)
{
    TeachRig r;
    auto& panel = r.panel();
    panel.triggerPads.front().name = "Kick";
    panel.toggleTriggerCapture();

    for (int i = 0; i < 5; ++i)
        r.hit (unit (i % 2 == 0 ? 0 : 1), 0.2f + 0.1f * (float) i);

    r.rig.tick (3);
    const auto teaching = r.sheet ("trig-teaching");
    EXPECT_GT (teaching.getWidth(), 0);
}
