/*
 * Pins the arithmetic behind the INPUT tab's controls, then repeats it through a live panel. The
 * first test calls the rule functions directly and compares their numbers and texts. The second
 * sets a knob, toggle or pad marker with a synchronous notification, lets the panel's callback
 * move any linked control and write the engine's or recorder's stored value, and reads both back.
 * Its steps share one panel and each starts from what the earlier ones left, so moving or removing
 * one changes the numbers later steps expect.
 */
#include "editor/EditorTestRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "voice/panel/CurvePadCallbacks.h"
#include "voice/panel/VoiceSettingsComponent.h"
#include "voice/panel/callbacks/PanelCallbackRules.h"
#include "voice/panel/input/InputControlRules.h"

#include <cmath>
#include <functional>

// The INPUT tab's rules as numbers and texts in one table, then the same rules as the panel's
// controls apply them: HIGH CUT, the gate link and handles, the loudness range, Auto-Gain and FIX.

namespace inputcontrolstest
{
using nvtest::EditorTestRig;

// One scripted change and the check that follows it. Both are std::function so that lambdas with
// different captures fit in one list.
struct Step
{
    const char* what;
    std::function<void()> move;
    std::function<void()> check;
};

// Runs the steps in list order, each move before its own check. An ASSERT that fails inside a move
// leaves only that lambda, so the step's check and all later steps still run.
void runSteps (std::initializer_list<Step> steps)
{
    for (const auto& s : steps)
    {
        // Adds the step's text to failures reported inside the move or the check; the trace ends
        // with the loop pass, so it does not leak into the next step.
        SCOPED_TRACE (s.what);
        s.move();
        s.check();
    }
}
} // namespace inputcontrolstest

using namespace inputcontrolstest;

TEST (InputControlsRules, OneTable)
{
    using namespace panelcallbacks;
    using namespace inputcontrolrules;

    struct Case
    {
        const char* what;
        double got, expected;
    };

    // The knob being moved comes first, the other one second. The two must stay at least 6 dB
    // apart, and the moved knob pushes the other: -10 + 6 = -4, so FULL rises from -20 to -4.
    const auto quietPushesFull = quietMoved (-10.0, -20.0);
    // The boundary case: -8 + 6 is exactly -2, so the gap is already wide enough and FULL stays.
    const auto quietWithinRange = quietMoved (-8.0, -2.0);
    // -3 + 6 would be 3, above the 0 dB ceiling. FULL stops at 0 and the moved knob itself gives
    // way, back to 0 - 6 = -6.
    const auto quietAtCeiling = quietMoved (-3.0, -20.0);
    const auto fullPushesQuiet = fullMoved (-30.0, -30.0);
    // The mirror case at the floor: -70 - 6 = -76 is under -72, so QUIET stops at -72 and FULL is
    // lifted to -72 + 6 = -66.
    const auto fullAtFloor = fullMoved (-70.0, -68.0);

    // Storing and starting are separate rules: 950 is stored unchanged, while a stored 950 starts
    // the knob at 20000 just as 0 and NaN do. The gate handle rows follow (x - 1) * 60, so 0.9
    // gives -6 dB.
    const Case cases[] = {
        { "HIGH CUT 19500 stores 0 (off)", highCutStoredHz (19500.0), 0.0 },
        { "HIGH CUT 20000 stores 0 (off)", highCutStoredHz (20000.0), 0.0 },
        { "HIGH CUT 19450 stores itself", highCutStoredHz (19450.0), 19450.0 },
        { "HIGH CUT 950 stores itself", highCutStoredHz (950.0), 950.0 },
        { "stored low-pass 0 starts HIGH CUT at 20000", highCutStartHz (0.0f), 20000.0 },
        { "stored low-pass 950 starts HIGH CUT at 20000", highCutStartHz (950.0f), 20000.0 },
        { "stored low-pass 1000 starts HIGH CUT there", highCutStartHz (1000.0f), 1000.0 },
        { "stored low-pass NaN starts HIGH CUT at 20000", highCutStartHz (std::nanf ("")), 20000.0 },
        { "gate handle x 0: -60 dB", CurvePadCallbacks::padUnitToDb (0.0f), -60.0 },
        { "gate handle x 0.5: -30 dB", CurvePadCallbacks::padUnitToDb (0.5f), -30.0 },
        { "gate handle x 0.9: -6 dB", CurvePadCallbacks::padUnitToDb (0.9f), -6.0 },
        { "gate handle x 1: 0 dB", CurvePadCallbacks::padUnitToDb (1.0f), 0.0 },
        { "QUIET -10 with FULL -20: FULL -4", quietPushesFull.full, -4.0 },
        { "QUIET -10 with FULL -20: QUIET -10", quietPushesFull.quiet, -10.0 },
        { "QUIET -8 with FULL -2: FULL stays -2", quietWithinRange.full, -2.0 },
        { "QUIET -8 with FULL -2: QUIET -8", quietWithinRange.quiet, -8.0 },
        { "QUIET -3: FULL stops at 0", quietAtCeiling.full, 0.0 },
        { "QUIET -3: QUIET kept 6 under it", quietAtCeiling.quiet, -6.0 },
        { "FULL -30 with QUIET -30: QUIET -36", fullPushesQuiet.quiet, -36.0 },
        { "FULL -30 with QUIET -30: FULL -30", fullPushesQuiet.full, -30.0 },
        { "FULL -70: QUIET stops at -72", fullAtFloor.quiet, -72.0 },
        { "FULL -70: FULL kept 6 over it", fullAtFloor.full, -66.0 },
        { "FIX 6 dB from GAIN 10", gainAfterFix (10.0, 6.0), 4.0 },
        { "FIX without a reduction leaves GAIN", gainAfterFix (10.0, 0.0), 10.0 },
        { "FIX with no number leaves GAIN", gainAfterFix (10.0, std::nan ("")), 10.0 },
    };

    // The tolerance absorbs float rounding, since 0.9f is not exactly 0.9. A NaN result would fail
    // here, because no comparison with NaN holds.
    for (const auto& c : cases)
        EXPECT_NEAR (c.got, c.expected, 1.0e-4) << c.what;

    // From 1000 Hz up the text is in thousands with one decimal, below it plain hertz, and from
    // 19500 on it reads Off like the value that is then stored.
    for (const auto& [hz, text] : { std::pair { 19500.0, "Off" }, std::pair { 20000.0, "Off" }, std::pair { 12500.0, "12.5k" },
                                    std::pair { 1000.0, "1.0k" }, std::pair { 950.0, "950" }, std::pair { 800.0, "800" } })
        EXPECT_EQ (highCutText (hz), juce::String (text)) << hz;
}

TEST (InputControls, PanelAppliesTheRules)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& engine = editor.processor.voiceEngine;
    auto& recorder = editor.processor.recorder;
    // Everything up to the panel's construction is the state it opens on. Auto-Gain is
    // deliberately left on here, so the first step can tell that opening the panel switched it
    // off.
    editor.voicePanel.gateSame = false;
    editor.voicePanel.anchorQuiet = false;
    recorder.lowPassHz.store (0.0f);
    recorder.autoGainEnabled.store (true);
    engine.loudQuietDb.store (-40.0f);
    engine.loudFullDb.store (-12.0f);

    VoiceSettingsComponent panel (editor, 1.0f, std::nullopt);
    panel.uiScaleSource = [] { return 1.0f; };
    // Work the panel posts for later is discarded, so the steps see only what the callbacks do
    // synchronously.
    panel.postAsync = [] (std::function<void()>) {};
    panel.selectTab (voicelayout::kInput);

    const auto highCutText = [&panel] { return panel.highCutKnob.getTextFromValue (panel.highCutKnob.getValue()); };
    // Puts the clipping advice up by hand instead of feeding clipped audio: a 6 dB recommendation,
    // a running tick count, and a new layout so that the FIX button is visible when a step presses
    // it.
    const auto showFixAdvice = [&panel]
    {
        panel.clipFixDb = 6.0f;
        panel.clipAdviceTicks = 90;
        panel.resized();
    };

    runSteps ({
        { "opening: Auto-Gain off, GAIN free, HIGH CUT at its top reading Off",
          [] {},
          [&]
          {
              EXPECT_FALSE (recorder.autoGainEnabled.load());
              EXPECT_FALSE (panel.autoGainToggle.getToggleState());
              EXPECT_TRUE (panel.gainKnob.isEnabled());
              EXPECT_DOUBLE_EQ (panel.highCutKnob.getValue(), 20000.0);
              EXPECT_EQ (highCutText(), juce::String ("Off"));
          } },
        { "HIGH CUT 12500 stores it and reads 12.5k",
          [&] { panel.highCutKnob.setValue (12500.0, juce::sendNotificationSync); },
          [&]
          {
              EXPECT_FLOAT_EQ (recorder.lowPassHz.load(), 12500.0f);
              EXPECT_EQ (highCutText(), juce::String ("12.5k"));
          } },
        { "HIGH CUT 19500 switches the low-pass off",
          [&] { panel.highCutKnob.setValue (19500.0, juce::sendNotificationSync); },
          [&]
          {
              EXPECT_FLOAT_EQ (recorder.lowPassHz.load(), 0.0f);
              EXPECT_EQ (highCutText(), juce::String ("Off"));
          } },
        { "gate link on: NOTE OFF disabled and equal to NOTE ON",
          [&]
          {
              // The gates are first set 20 dB apart while unlinked, so that linking has a
              // difference to remove: NOTE OFF has to jump from -50 to -30.
              panel.noteOnKnob.setValue (-30.0, juce::sendNotificationSync);
              panel.noteOffKnob.setValue (-50.0, juce::sendNotificationSync);
              panel.gateLinkToggle.setToggleState (true, juce::sendNotificationSync);
          },
          [&]
          {
              EXPECT_TRUE (editor.voicePanel.gateSame);
              EXPECT_FALSE (panel.noteOffKnob.isEnabled());
              EXPECT_DOUBLE_EQ (panel.noteOffKnob.getValue(), -30.0);
              EXPECT_FLOAT_EQ (engine.gateOff.load(), engine.gateOn.load());
          } },
        { "linked, a NOTE ON handle dragged to x 0.75 moves both gates to -15 dB",
          [&] { panel.inputPad.setMarkerLevel (0, 0.75f); },
          [&]
          {
              // Marker 0 is the NOTE ON handle: (0.75 - 1) * 60 = -15 dB, which the link copies to
              // NOTE OFF.
              EXPECT_DOUBLE_EQ (panel.noteOnKnob.getValue(), -15.0);
              EXPECT_DOUBLE_EQ (panel.noteOffKnob.getValue(), -15.0);
              // The engine holds gates as linear amplitude, not decibels: -15 dB is 10^(-15 / 20)
              // = 10^-0.75, about 0.178.
              EXPECT_NEAR (engine.gateOn.load(), std::pow (10.0f, -0.75f), 1.0e-6f);
              EXPECT_FLOAT_EQ (engine.gateOff.load(), engine.gateOn.load());
          } },
        { "unlinked: NOTE OFF stays where it was and NOTE ON moves alone",
          [&]
          {
              // The link has to go off before NOTE ON moves, otherwise NOTE OFF would follow to
              // -24.
              panel.gateLinkToggle.setToggleState (false, juce::sendNotificationSync);
              panel.noteOnKnob.setValue (-24.0, juce::sendNotificationSync);
          },
          [&]
          {
              EXPECT_TRUE (panel.noteOffKnob.isEnabled());
              // NOTE OFF keeps the -15 it was given while linked; the -50 from before the link
              // does not come back.
              EXPECT_DOUBLE_EQ (panel.noteOffKnob.getValue(), -15.0);
              EXPECT_NEAR (engine.gateOff.load(), std::pow (10.0f, -0.75f), 1.0e-6f);
          } },
        { "a NOTE OFF handle at x 0.25 sets NOTE OFF to -45 dB",
          [&] { panel.inputPad.setMarkerLevel (1, 0.25f); },
          [&]
          {
              EXPECT_DOUBLE_EQ (panel.noteOffKnob.getValue(), -45.0);
              // -45 dB is 10^-2.25, about 0.0056. The tolerance is tighter than for -15 dB because
              // the amplitude is much smaller.
              EXPECT_NEAR (engine.gateOff.load(), std::pow (10.0f, -2.25f), 1.0e-7f);
          } },
        { "FULL -20 leaves QUIET at -40; QUIET -10 then pushes FULL to -4",
          [&]
          {
              // QUIET is still at the opening -40, so FULL at -20 is far enough above it and
              // pushes nothing. The next move then needs FULL at -10 + 6 = -4.
              panel.fullKnob.setValue (-20.0, juce::sendNotificationSync);
              panel.quietKnob.setValue (-10.0, juce::sendNotificationSync);
          },
          [&]
          {
              EXPECT_DOUBLE_EQ (panel.fullKnob.getValue(), -4.0);
              EXPECT_DOUBLE_EQ (panel.quietKnob.getValue(), -10.0);
              EXPECT_FLOAT_EQ (engine.loudFullDb.load(), -4.0f);
              EXPECT_FLOAT_EQ (engine.loudQuietDb.load(), -10.0f);
          } },
        { "FULL -2, then QUIET -8 keeps FULL at -2",
          [&]
          {
              // FULL goes first to -2, 8 dB over QUIET's -10, so QUIET does not move. QUIET at -8
              // then leaves exactly the 6 dB allowed.
              panel.fullKnob.setValue (-2.0, juce::sendNotificationSync);
              panel.quietKnob.setValue (-8.0, juce::sendNotificationSync);
          },
          [&]
          {
              EXPECT_DOUBLE_EQ (panel.fullKnob.getValue(), -2.0);
              EXPECT_FLOAT_EQ (engine.loudQuietDb.load(), -8.0f);
          } },
        { "FULL -30 pushes QUIET down to -36",
          [&] { panel.fullKnob.setValue (-30.0, juce::sendNotificationSync); },
          [&]
          {
              EXPECT_DOUBLE_EQ (panel.quietKnob.getValue(), -36.0);
              EXPECT_FLOAT_EQ (engine.loudQuietDb.load(), -36.0f);
              EXPECT_FLOAT_EQ (engine.loudFullDb.load(), -30.0f);
          } },
        { "quiet anchor on: QUIET read-only and at NOTE ON's -24 dB, FULL pushed to -18",
          [&] { panel.anchorQuietToggle.setToggleState (true, juce::sendNotificationSync); },
          [&]
          {
              // The -24 was set on NOTE ON in the unlinking step. FULL stood at -30 from the step
              // before, so the anchor pushes it to -24 + 6 = -18.
              EXPECT_FALSE (panel.quietKnob.isEnabled());
              EXPECT_DOUBLE_EQ (panel.quietKnob.getValue(), -24.0);
              EXPECT_DOUBLE_EQ (panel.fullKnob.getValue(), -18.0);
              // Released inside the check so that the knob's return to use is tested too, and the
              // later steps run without the anchor.
              panel.anchorQuietToggle.setToggleState (false, juce::sendNotificationSync);
              EXPECT_TRUE (panel.quietKnob.isEnabled());
          } },
        { "Auto-Gain on: GAIN disabled, and moving it writes nothing",
          [&]
          {
              // The 3 has to be set while Auto-Gain is off and the knob still writes. The 20 set
              // afterwards must be ignored, which leaves 3 in the recorder.
              panel.gainKnob.setValue (3.0, juce::sendNotificationSync);
              panel.autoGainToggle.setToggleState (true, juce::sendNotificationSync);
              panel.gainKnob.setValue (20.0, juce::sendNotificationSync);
          },
          [&]
          {
              EXPECT_TRUE (recorder.autoGainEnabled.load());
              EXPECT_FALSE (panel.gainKnob.isEnabled());
              EXPECT_FLOAT_EQ (recorder.inputGainDb.load(), 3.0f);
          } },
        { "Auto-Gain on: FIX does nothing at all",
          [&]
          {
              // Without a notification the knob shows 12 while the recorder keeps 3. A FIX that
              // acted would take 6 off and show up in either value.
              panel.gainKnob.setValue (12.0, juce::dontSendNotification);
              showFixAdvice();
              ASSERT_TRUE (panel.fixButton.isVisible());
              panel.fixButton.onClick();
          },
          [&]
          {
              EXPECT_DOUBLE_EQ (panel.gainKnob.getValue(), 12.0);
              EXPECT_FLOAT_EQ (recorder.inputGainDb.load(), 3.0f);
              // The untouched tick count shows that FIX left the advice standing as well as the
              // gain.
              EXPECT_EQ (panel.clipAdviceTicks, 90);
              EXPECT_TRUE (panel.fixButton.isVisible());
          } },
        { "Auto-Gain off: GAIN takes the gain Auto-Gain had applied",
          [&]
          {
              // Stands in for a gain Auto-Gain reached on real input. It must be stored before the
              // toggle goes off, because that is when the panel takes it over.
              recorder.autoGainDb.store (7.5f);
              panel.autoGainToggle.setToggleState (false, juce::sendNotificationSync);
          },
          [&]
          {
              EXPECT_FALSE (recorder.autoGainEnabled.load());
              EXPECT_TRUE (panel.gainKnob.isEnabled());
              // 7.5 differs from both the knob's 12 and the recorder's 3, so a leftover of either
              // would be noticed.
              EXPECT_DOUBLE_EQ (panel.gainKnob.getValue(), 7.5);
              EXPECT_FLOAT_EQ (recorder.inputGainDb.load(), 7.5f);
              EXPECT_FLOAT_EQ (panel.manualGainShadow, 7.5f);
          } },
        { "FIX lowers GAIN by the recommended 6 dB and hides with its warning at once",
          [&]
          {
              showFixAdvice();
              ASSERT_TRUE (panel.fixButton.isVisible() && panel.fixLabel.isVisible());
              panel.fixButton.onClick();
          },
          [&]
          {
              // 7.5 - 6 = 1.5, starting from the gain taken over in the step before.
              EXPECT_NEAR (panel.gainKnob.getValue(), 1.5, 1.0e-9);
              EXPECT_FLOAT_EQ (recorder.inputGainDb.load(), 1.5f);
              // The count drops from 90 straight to 0, so the warning does not linger for its
              // remaining ticks.
              EXPECT_EQ (panel.clipAdviceTicks, 0);
              EXPECT_FALSE (panel.fixButton.isVisible());
              EXPECT_FALSE (panel.fixLabel.isVisible());
          } },
    });
}
