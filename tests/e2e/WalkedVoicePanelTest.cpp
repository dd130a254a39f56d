#include "app/ChooserNameBox.h"
#include "e2e/FirstRunPlaces.h"
#include "e2e/WalkedControls.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "support/FakeAudioDevice.h"
#include "ui/foundation/FileChoosers.h"
#include "ui/foundation/VoiceStyle.h"
#include "voice/panel/VoiceSettingsComponent.h"
#include "voice/panel/callbacks/PanelCallbackRules.h"
#include "voice/panel/paint/PanelReadouts.h"
#include "voice/panel/paint/SpectrumMaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <utility>

// Where the voice window's controls lie for the voice panel's walks (controls-voice-panel.tsv at
// 100 %, controls-voice-panel-200.tsv at 200 %), in the window's own pixels (the window is the
// panel: no window manager draws a frame), and the height the window must take after each of the
// walk's steps. The panel is built as the app builds it on the walk's display and taken through
// the walk's tabs in the walk's order, the user's shrink on ROUTES included, so each height is the
// one the real window must follow to. At 200 % the editor's own places the walk needs to start
// (the first-run question, the mixer a fresh app shows, the microphone) come with them, and the
// CAL places of the voice walk's window, which runs on a JACK device.

namespace
{
/** The walk's display: Xvfb's one screen, all of it the user area without a window manager. */
const juce::Rectangle<int> walkDisplay { 0, 0, 1920, 1080 };

/** How much the walk shrinks the window on ROUTES, as a hand drags its lower border. */
constexpr int kRoutesShrink = 80;

/** The walk's tabs in its order, from CAL, where the panel opens. */
constexpr int walkOrder[] = { voicelayout::kInput, voicelayout::kTrack, voicelayout::kTune, voicelayout::kRoutes,
                              voicelayout::kTrig,  voicelayout::kOut,   voicelayout::kCal,  voicelayout::kInput };

/** Boxes with names made while they are collected. */
struct Boxes
{
    void add (const std::string& name, juce::Rectangle<int> box)
    {
        names.push_back (name);
        boxes.emplace_back (names.back().c_str(), box);
    }

    bool has (const std::string& name) const { return std::find (names.begin(), names.end(), name) != names.end(); }

    std::deque<std::string> names;
    std::vector<nvtest::NamedBox> boxes;
};

/** The panel's places and heights at one UI scale, each name beginning with prefix. */
void sayWhereThePanelIs (NorvalentoAudioProcessorEditor& editor, float uiScale, const std::string& prefix, Boxes& out)
{
    std::vector<std::function<void()>> posted;
    VoiceSettingsComponent panel (editor, uiScale, walkDisplay);
    panel.postAsync = [&posted] (std::function<void()> call) { posted.push_back (std::move (call)); };
    panel.uiScaleSource = [uiScale] { return uiScale; };
    const auto settle = [&]
    {
        // A height request lays the panel out again, which may ask once more.
        for (int round = 0; round < 3 && ! posted.empty(); ++round)
        {
            auto calls = std::move (posted);
            posted.clear();

            for (auto& call : calls)
                call();
        }
    };

    // The height the constructor asked for went nowhere (the calls were not kept yet): asked
    // again, as the app's posted call does.
    panel.height = {};
    panel.resized();
    settle();

    // The window follows the panel's height requests, also below its own resize limits: those
    // only bound the user's drags.
    const auto heightBox = [&panel] { return juce::Rectangle<int> (0, 0, panel.getWidth(), panel.getHeight()); };

    for (int tab = 0; tab < VoiceSettingsComponent::kNumTabs; ++tab)
        out.add (prefix + "tab_" + VoiceSettingsComponent::tabName (tab), panel.tabButtons[(size_t) tab].getBounds());

    // The panel opens on CAL.
    out.add (prefix + "h_CAL", heightBox());

    // What a sung tone lights on every tab: the Audio card's level bar and the Pitch card's
    // reading (its value text, right of the title and left of the ROLL button, whose own text is
    // bright).
    out.add (prefix + "level_bar", panelreadouts::splitAudioBody (panel.frame.audioBody, panel.scale).levelBar);
    out.add (prefix + "pitch_value",
             panelreadouts::cardHeaderTextAreas (panel.frame.pitchCard, panel.scale,
                                                 VoiceStyle::juraSemiBold (9.0f).getStringWidthFloat ("Pitch"))
                 .value.withRight (panel.frame.rollButton.getX() - 1));

    // What a steady sung A (440 Hz) shows in the cards' other views: FREQ's band at 440 Hz lit
    // halfway up its well while the band at 5 kHz stays dark there; WHEEL's needle, green in tune,
    // pointing at A (a quarter turn anticlockwise from C at the top) near the wheel's rim.
    {
        const auto well = panelreadouts::splitAudioBody (panel.frame.audioBody, panel.scale).well.reduced (2).toFloat();
        const float bandWidth = well.getWidth() / (float) SpectrumMaths::kNumBands;
        const auto bandBox = [&] (double frequency)
        {
            const float x = SpectrumMaths::frequencyToX (frequency, well.getX(), well.getWidth());
            const float middle = well.getX() + (std::floor ((x - well.getX()) / bandWidth) + 0.5f) * bandWidth;
            return juce::Rectangle<float> (middle - 1.0f, well.getY() + 0.55f * well.getHeight(), 3.0f, 0.25f * well.getHeight())
                .toNearestInt();
        };
        out.add (prefix + "band_440", bandBox (440.0));
        out.add (prefix + "band_5k", bandBox (5000.0));

        const auto wheel = panel.frame.pitchBody.reduced (2).toFloat();
        const float outer = juce::jmin (wheel.getWidth(), wheel.getHeight()) / 2.0f - 2.0f;
        const auto rim = juce::Point<float> (wheel.getCentreX() - outer + 2.0f, wheel.getCentreY());
        out.add (prefix + "wheel_a", juce::Rectangle<float> (4.0f, 5.0f).withCentre (rim).toNearestInt());
    }

    for (const int tab : walkOrder)
    {
        panel.selectTab (tab);
        settle();

        // CAL and INPUT come twice: the second visit's height is named "_again".
        const auto name = prefix + "h_" + VoiceSettingsComponent::tabName (tab);
        out.add (out.has (name) ? name + "_again" : name, heightBox());

        if (tab == voicelayout::kRoutes)
        {
            panel.setSize (panel.getWidth(), panel.getHeight() - kRoutesShrink);
            settle();
            out.add (prefix + "h_ROUTES_shrunk", heightBox());
        }
    }

    // On INPUT: GAIN (Auto-Gain is cleared on every open, so it answers), dragged up from its
    // middle; the input curve's middle point, dragged up a quarter of the pad.
    const auto gain = panel.gainKnob.getBounds();
    out.add (prefix + "gain", gain);
    out.add (prefix + "gain_up", gain.translated (0, -panel.scaled (60)));

    const auto& points = panel.inputPad.getPoints();
    ASSERT_FALSE (points.empty());
    const auto& middle = points[points.size() / 2];
    const auto point = panel.inputPad.getBounds().getPosition().toFloat() + panel.inputPad.toPixel (middle.x, middle.y);
    const auto pointBox = juce::Rectangle<float> (3.0f, 3.0f).withCentre (point).getSmallestIntegerContainer();
    out.add (prefix + "pad_mid", pointBox);
    out.add (prefix + "pad_up", pointBox.translated (0, -panel.inputPad.getHeight() / 4));

    // Still on INPUT: the input curve's presets, the preset strip's SAVE and the cards' views.
    out.add (prefix + "curve_preset", panel.curvePresetCombo.getBounds());
    out.add (prefix + "save_preset", panel.savePresetButton.getBounds());
    out.add (prefix + "freq", panel.freqButton.getBounds());
    out.add (prefix + "wheel", panel.wheelButton.getBounds());

    // Back on CAL: the profile list, SAVE AS and (the standalone on the microphone) the round trip;
    // the MONITOR pill, which switches the voice's live preview.
    panel.selectTab (voicelayout::kCal);
    settle();
    out.add (prefix + "h_CAL_last", heightBox());
    out.add (prefix + "profile_combo", panel.profileCombo.getBounds());
    out.add (prefix + "save_as", panel.saveAsButton.getBounds());
    out.add (prefix + "roundtrip", panel.roundTripButton.getBounds());
    out.add (prefix + "monitor", panel.frame.monitorPill);

    // TUNE's correction presets.
    panel.selectTab (voicelayout::kTune);
    settle();
    out.add (prefix + "correction_preset", panel.correctionPresetCombo.getBounds());

    // An audio file as the input: FILE, the right half of the source switch, then (in file mode)
    // the empty file strip that asks for a file, and PRINT.
    out.add (prefix + "source_file", panel.frame.sourceSwitch.withTrimmedLeft (panel.frame.sourceSwitch.getWidth() / 2));
    panel.setInputSource (true);
    settle();
    out.add (prefix + "file_strip", panel.frame.fileStrip);
    out.add (prefix + "print", panel.printButton.getBounds());
    panel.setInputSource (false);

    // OUT's "Notes" box.
    panel.selectTab (voicelayout::kOut);
    settle();
    out.add (prefix + "out_notes", panel.pitchModeCombo.getBounds());

    // TRIG: "Triggers active", the second and third tiles (the "+" tile while there are one and
    // two pads), and with three pads the type box and DELETE (a second row of tiles moves them).
    panel.selectTab (voicelayout::kTrig);
    settle();
    out.add (prefix + "trig_active", panel.triggersActiveToggle.getBounds());
    panel.triggersActiveToggle.setToggleState (true, juce::sendNotificationSync);
    settle();
    out.add (prefix + "trig_tile_1", panel.trigPage.triggerTiles[1]);
    out.add (prefix + "trig_tile_2", panel.trigPage.triggerTiles[2]);
    panel.addTriggerPad();
    panel.addTriggerPad();
    settle();
    out.add (prefix + "pad_type", panel.padTypeCombo.getBounds());
    out.add (prefix + "delete_trigger", panel.deleteTriggerButton.getBounds());

    // SAVE KIT once the second pad is gone, the tiles one row again.
    panel.selectedPadIndex = 1;
    panel.deleteTriggerPad();
    settle();
    out.add (prefix + "save_kit", panel.saveKitButton.getBounds());
}

/** The panel walk's last rows, after OUT's preset was saved: saving built the window a new panel,
    which opened on CAL and chooses its heights afresh, the user's shrink forgotten. On ROUTES
    "+ ADD ROUTE" adds GROWL, whose row's destination box the walk then works. */
void sayWhereTheGrowlRouteGoes (NorvalentoAudioProcessorEditor& editor, Boxes& out)
{
    std::vector<std::function<void()>> posted;
    VoiceSettingsComponent panel (editor, 1.0f, walkDisplay);
    panel.postAsync = [&posted] (std::function<void()> call) { posted.push_back (std::move (call)); };
    panel.uiScaleSource = [] { return 1.0f; };
    const auto settle = [&]
    {
        for (int round = 0; round < 3 && ! posted.empty(); ++round)
            for (auto& call : std::exchange (posted, {}))
                call();
    };

    panel.height = {};
    panel.resized();
    settle();
    panel.selectTab (voicelayout::kRoutes);
    settle();
    out.add ("vp_h_ROUTES_rebuilt", juce::Rectangle<int> (0, 0, panel.getWidth(), panel.getHeight()));
    out.add ("vp_add_route", panel.addRouteButton.getBounds());

    // The walk reaches GROWL with seven Downs: a fresh app lists no route rows.
    constexpr int growl = 6;
    const auto free = panelcallbacks::routesWithoutRow (editor.voicePanel.routeSlots);
    const auto at = std::find (free.begin(), free.end(), growl);
    ASSERT_NE (at, free.end());
    EXPECT_EQ (at - free.begin() + 1, 7) << "controls-voice-panel.tsv's menu:7 on + ADD ROUTE";

    panel.addRouteRow (growl + 1);
    settle();
    const auto& target = panel.routeTargetCombos[(size_t) growl];
    EXPECT_TRUE (target.isVisible()) << "the new row shows without scrolling";
    out.add ("vp_growl_target", target.getBounds());
}

/** The voice walk's window (controls-voice.tsv) runs on a JACK device, so its CAL page has no
    device line and all below it sits higher than in the panel walks, which have no device: its
    CAL places ("vpj_") come from a panel that sees a JACK device. */
void sayWhereTheJackWalksCalPageIs (NorvalentoAudioProcessorEditor& editor, Boxes& out)
{
    const auto jack = nvtest::openFakeDevice ("Fake Device", 48000.0, "JACK");
    editor.voiceInputSeams.deviceManager = [&jack] { return jack.get(); };

    {
        std::vector<std::function<void()>> posted;
        VoiceSettingsComponent panel (editor, 1.0f, walkDisplay);
        panel.postAsync = [&posted] (std::function<void()> call) { posted.push_back (std::move (call)); };
        panel.uiScaleSource = [] { return 1.0f; };
        panel.height = {};
        panel.resized();

        for (int round = 0; round < 3 && ! posted.empty(); ++round)
            for (auto& call : std::exchange (posted, {}))
                call();

        EXPECT_EQ (panel.checkInputDevice().text, juce::String()) << "the window the walk sees has no device line";
        out.add ("vpj_roundtrip", panel.roundTripButton.getBounds());

        const auto layOut = [&]
        {
            panel.resized();

            for (int round = 0; round < 3 && ! posted.empty(); ++round)
                for (auto& call : std::exchange (posted, {}))
                    call();
        };

        // The clip warning at INPUT's top, with its FIX button beside it: a full-scale input
        // leaves 6 dB to take off the GAIN knob at 0 dB.
        panel.selectTab (voicelayout::kInput);
        panel.clipAdviceTicks = 90;
        panel.clipFixDb = 6.0f;
        layOut();
        out.add ("vpj_clip_advice", panel.fixLabel.getBounds());
        panel.clipAdviceTicks = 0;
        panel.clipFixDb = 0.0f;

        // The guided calibration a fresh profile starts on VOLUME, as the walk takes it: each
        // take's circle while its take is the open one (the takes before it done and folded up);
        // then PITCH's lowest note: its readout while it records, and its result in its folded
        // row once the take has stopped itself and the highest note's take is open.
        panel.selectTab (voicelayout::kCal);
        EXPECT_TRUE (panel.guidedMode) << "a fresh profile starts the guided walk";
        const auto openTake = [&] (int step, int take)
        {
            panel.guidedStep = step;
            panel.guidedCurrentTake[(size_t) step] = take;
            layOut();
        };
        const char* const volumeTakes[] = { "room", "quiet", "loud" };

        for (int take = 0; take < 3; ++take)
        {
            openTake (0, take);
            out.add (std::string ("vpj_take_") + volumeTakes[take], panel.calPage.recordButtons[(size_t) take]);
        }

        const auto lowest = (size_t) voicelayout::firstTakeOfStep (1);
        openTake (1, 0);
        out.add ("vpj_take_low", panel.calPage.recordButtons[lowest]);
        out.add ("vpj_take_low_readout", panel.calPage.takeReadouts[lowest]);
        openTake (1, 1);
        out.add ("vpj_take_low_result", panel.calPage.takeRows[lowest].withTrimmedLeft (panel.calPage.takeRows[lowest].getWidth() - 120));
    }

    editor.voiceInputSeams.deviceManager = nullptr;
}
} // namespace

TEST (WalkedControls, SayWhereTheVoicePanelIs)
{
    if (! nvtest::walkAsksForPlaces())
        GTEST_SKIP() << "run by walk_controls_e2e.sh";

    Boxes boxes;

    {
        nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
        auto& editor = rig.open();
        sayWhereThePanelIs (editor, 1.0f, "vp_", boxes);
        sayWhereTheGrowlRouteGoes (editor, boxes);
    }

    {
        nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
        sayWhereTheJackWalksCalPageIs (rig.open(), boxes);
    }

    nvtest::EditorTestRig rig (200, nvtest::EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();
    sayWhereThePanelIs (editor, 2.0f, "vp200_", boxes);

    // What a fresh app shows first at 200 %: the output-mode question and the mixer; then the
    // microphone.
    const auto firstRun = nvtest::firstRunPlaces (editor);
    boxes.add ("mode_card_200", firstRun.mpeCard);
    boxes.add ("mode_rule_200", firstRun.titleRule);
    boxes.add ("mixer_close_200", firstRun.mixerClose);
    boxes.add ("mic_200", editor.getLocalArea (&editor.micButton, editor.micButton.getLocalBounds()));

    // The file name boxes of the dialogs the walk names a file in.
    boxes.add ("chooser_name_Save_voice_preset",
               nvtest::chooserNameBox (FileChooserModes::saveFileAskingToReplace, "Save voice preset", true));
    boxes.add ("chooser_name_Save_calibration", nvtest::chooserNameBox (FileChooserModes::saveOnly, "Save calibration", true));
    boxes.add ("chooser_name_Choose_an_audio_file", nvtest::chooserNameBox (FileChooserModes::openFile, "Choose an audio file", true));
    boxes.add ("chooser_name_Save_kit", nvtest::chooserNameBox (FileChooserModes::saveOnly, "Save kit", true));

    nvtest::printControls (boxes.boxes);
}
