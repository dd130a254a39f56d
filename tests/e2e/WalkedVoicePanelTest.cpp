#include "e2e/FirstRunPlaces.h"
#include "e2e/WalkedControls.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "ui/foundation/VoiceStyle.h"
#include "voice/panel/VoiceSettingsComponent.h"
#include "voice/panel/paint/PanelReadouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>

// Where the voice window's controls lie for the voice panel's walks (controls-voice-panel.tsv at
// 100 %, controls-voice-panel-200.tsv at 200 %), in the window's own pixels (the window is the
// panel: no window manager draws a frame), and the height the window must take after each of the
// walk's steps. The panel is built as the app builds it on the walk's display and taken through
// the walk's tabs in the walk's order, the user's shrink on ROUTES included, so each height is the
// one the real window must follow to. At 200 % the editor's own places the walk needs to start
// (the first-run question, the mixer a fresh app shows, the microphone) come with them.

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
}
} // namespace

TEST (WalkedControls, SayWhereTheVoicePanelIs)
{
    if (! nvtest::walkAsksForPlaces())
        GTEST_SKIP() << "run by walk_controls_e2e.sh";

    Boxes boxes;

    {
        nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
        sayWhereThePanelIs (rig.open(), 1.0f, "vp_", boxes);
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

    nvtest::printControls (boxes.boxes);
}
