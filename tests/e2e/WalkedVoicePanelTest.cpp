#include "e2e/WalkedControls.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "voice/panel/VoiceSettingsComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>

// Where the voice window's controls lie for the voice panel's walk (controls-voice-panel.tsv), in
// the window's own pixels (the window is the panel: no window manager draws a frame), and the
// height the window must take after each of the walk's steps. The panel is built as the app
// builds it on the walk's display and taken through the walk's tabs in the walk's order, the
// user's shrink on ROUTES included, so each height is the one the real window must follow to.

namespace
{
/** The walk's display: Xvfb's one screen, all of it the user area without a window manager. */
const juce::Rectangle<int> walkDisplay { 0, 0, 1920, 1080 };

/** How much the walk shrinks the window on ROUTES, as a hand drags its lower border. */
constexpr int kRoutesShrink = 80;

/** The walk's tabs in its order, from CAL, where the panel opens. */
constexpr int walkOrder[] = { voicelayout::kInput, voicelayout::kTrack, voicelayout::kTune, voicelayout::kRoutes,
                              voicelayout::kTrig,  voicelayout::kOut,   voicelayout::kCal,  voicelayout::kInput };
} // namespace

TEST (WalkedControls, SayWhereTheVoicePanelIs)
{
    if (! nvtest::walkAsksForPlaces())
        GTEST_SKIP() << "run by walk_controls_e2e.sh";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();

    std::vector<std::function<void()>> posted;
    VoiceSettingsComponent panel (editor, 1.0f, walkDisplay);
    panel.postAsync = [&posted] (std::function<void()> call) { posted.push_back (std::move (call)); };
    panel.uiScaleSource = [] { return 1.0f; };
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

    // The window follows the panel's height requests below its own resize limits: those only
    // bound the user's drags.
    const auto windowHeight = [&panel] { return panel.getHeight(); };

    std::deque<std::string> names;
    std::vector<nvtest::NamedBox> boxes;
    const auto add = [&] (const std::string& name, juce::Rectangle<int> box)
    {
        names.push_back (name);
        boxes.emplace_back (names.back().c_str(), box);
    };
    const auto heightBox = [&] { return juce::Rectangle<int> (0, 0, panel.getWidth(), windowHeight()); };

    for (int tab = 0; tab < VoiceSettingsComponent::kNumTabs; ++tab)
        add (std::string ("vp_tab_") + VoiceSettingsComponent::tabName (tab), panel.tabButtons[(size_t) tab].getBounds());

    // The panel opens on CAL.
    add ("vp_h_CAL", heightBox());

    for (const int tab : walkOrder)
    {
        panel.selectTab (tab);
        settle();
        const std::string name = VoiceSettingsComponent::tabName (tab);

        // CAL and INPUT come twice: the second visit's height is named "_again".
        const bool again = std::any_of (names.begin(), names.end(), [&] (const std::string& n) { return n == "vp_h_" + name; });
        add ("vp_h_" + name + (again ? "_again" : ""), heightBox());

        if (tab == voicelayout::kRoutes)
        {
            panel.setSize (panel.getWidth(), windowHeight() - kRoutesShrink);
            settle();
            add ("vp_h_ROUTES_shrunk", heightBox());
        }
    }

    // On INPUT: GAIN (Auto-Gain is cleared on every open, so it answers), dragged up from its
    // middle; the input curve's middle point, dragged up a quarter of the pad.
    const auto gain = panel.gainKnob.getBounds();
    add ("vp_gain", gain);
    add ("vp_gain_up", gain.translated (0, -60));

    const auto& points = panel.inputPad.getPoints();
    ASSERT_FALSE (points.empty());
    const auto& middle = points[points.size() / 2];
    const auto point = panel.inputPad.getBounds().getPosition().toFloat() + panel.inputPad.toPixel (middle.x, middle.y);
    const auto pointBox = juce::Rectangle<float> (3.0f, 3.0f).withCentre (point).getSmallestIntegerContainer();
    add ("vp_pad_mid", pointBox);
    add ("vp_pad_up", pointBox.translated (0, -panel.inputPad.getHeight() / 4));

    nvtest::printControls (boxes);
}
