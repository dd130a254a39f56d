// User Preferences: the card sized to its content within the roll, the body that scrolls with only
// what it shows answering, and what each control sets and when it is saved.

#include "editor/OnlineServices.h"
#include "editor/OnlineTestSupport.h"
#include "processor/BuildVersion.h"
#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/ScopedCardSettings.h"
#include "roll/panels/settings/PreferencesLayout.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ScopedUiScale.h"

using namespace nvtest;

namespace
{
const PreferencesLayout::Fonts kFonts { 22.0f, 15.0f, 12.0f, 11.0f, 120.0f };

class UserPreferences : public RollEditingFixture
{
public:
    UserPreferences()
    {
        roll.browser = &browser;
        roll.usagePingStarter = [this] {
            online.settings.usageTelemetryEnabled = Settings::get().usageTelemetryEnabled.load();
            startSessionPing (*services);
        };
        roll.panels.preferencesPanelOpen = true;
    }

    PreferencesLayout layout() const { return roll.getPreferencesLayout(); }

    void click (juce::Rectangle<float> r)
    {
        ASSERT_FALSE (r.isEmpty());
        mouse.click (r.getCentreX(), r.getCentreY());
    }

    ScopedCardSettings keep;
    OnlineFixture online;
    std::unique_ptr<OnlineServices> services = online.makeServices();
    RecordingBrowser browser;
};
} // namespace

TEST (PreferencesLayout, FitsItsContentInTheRollAndScrollsTheRest)
{
    const juce::Rectangle<float> tall (0.0f, 0.0f, 1200.0f, 1400.0f), short_ (0.0f, 0.0f, 600.0f, 400.0f);

    for (const float s : { 1.0f, 2.0f })
    {
        const auto whole = PreferencesLayout::make (tall.withSize (1200.0f * s, 1400.0f * s), s, kFonts, 0.0f, false);
        EXPECT_FLOAT_EQ (whole.card.getWidth(), 400.0f * s);
        EXPECT_FLOAT_EQ (whole.maxScroll, 0.0f);
        EXPECT_TRUE (whole.track.isEmpty()) << "no scroll bar while everything fits";
        EXPECT_FLOAT_EQ (whole.body.getHeight(), whole.contentHeight);
    }

    // In a short roll the card takes the roll less 32 px and the body scrolls; the scroll is held
    // to the content's end.
    const auto top = PreferencesLayout::make (short_, 1.0f, kFonts, 0.0f, false);
    EXPECT_FLOAT_EQ (top.card.getHeight(), 368.0f);
    ASSERT_GT (top.maxScroll, 0.0f);
    EXPECT_FALSE (top.thumb.isEmpty());
    const auto end = PreferencesLayout::make (short_, 1.0f, kFonts, 1.0e6f, false);
    EXPECT_FLOAT_EQ (end.scroll, end.maxScroll);
    EXPECT_FLOAT_EQ (end.thumb.getBottom(), end.body.getBottom());
    EXPECT_FLOAT_EQ (end.rightClickRows[0].getY(), top.rightClickRows[0].getY() - end.maxScroll);

    // The plug-in has no Fullscreen row: the rows below it move up by its height.
    const auto standalone = PreferencesLayout::make (tall, 1.0f, kFonts, 0.0f, true);
    const auto plugin = PreferencesLayout::make (tall, 1.0f, kFonts, 0.0f, false);
    EXPECT_TRUE (plugin.fullscreen.row.isEmpty());
    EXPECT_FALSE (standalone.fullscreen.row.isEmpty());
    EXPECT_FLOAT_EQ ((standalone.renderer.row.getY() - standalone.body.getY()) - (plugin.renderer.row.getY() - plugin.body.getY()),
                     standalone.fullscreen.row.getHeight() + 9.0f) << "its height and the gap after it";

    // The speed slider maps its track to 1..5.
    EXPECT_FLOAT_EQ (plugin.speedAt (plugin.speedTrack.getX() - 20.0f), 1.0f);
    EXPECT_FLOAT_EQ (plugin.speedAt (plugin.speedTrack.getRight()), 5.0f);
    EXPECT_FLOAT_EQ (plugin.speedAt (plugin.speedTrack.getCentreX()), 3.0f);
}

TEST_F (UserPreferences, OnlyWhatTheBodyShowsAnswers)
{
    auto& settings = Settings::get();
    roll.setSize (700, 360);
    const auto top = layout();
    ASSERT_GT (top.maxScroll, 0.0f) << "the roll is too short for the whole card";

    // Scrolled so that "Quick Delete" lies just above the body, on the card's header: inert.
    roll.panels.prefsScroll = top.rightClickRows[1].getCentreY() - top.body.getY() + 10.0f;
    ASSERT_LE (roll.panels.prefsScroll, top.maxScroll);
    const auto scrolled = layout();
    ASSERT_FALSE (scrolled.body.contains (scrolled.rightClickRows[1].getCentre()));
    ASSERT_TRUE (scrolled.card.contains (scrolled.rightClickRows[1].getCentre()));
    settings.rightClickMode = 0;
    click (scrolled.rightClickRows[1]);
    EXPECT_EQ (settings.rightClickMode, 0);
    EXPECT_TRUE (roll.panels.preferencesPanelOpen);

    // The wheel scrolls it back, the thumb to the end; in view it answers.
    mouse.wheel (scrolled.body.getCentreX(), scrolled.body.getCentreY(), 0.0f, 100.0f);
    EXPECT_FLOAT_EQ (roll.panels.prefsScroll, 0.0f);
    const auto bar = layout();
    mouse.press (bar.thumb.getCentreX(), bar.thumb.getY() + 2.0f);
    mouse.drag (bar.thumb.getCentreX(), bar.track.getBottom() + 50.0f);
    EXPECT_FLOAT_EQ (roll.panels.prefsScroll, bar.maxScroll);
    mouse.release (bar.thumb.getCentreX(), bar.track.getBottom() + 50.0f);

    roll.panels.prefsScroll = 0.0f;
    click (layout().rightClickRows[1]);
    EXPECT_EQ (settings.rightClickMode, 1);

    // A press beside the card closes it and forgets the scroll.
    roll.panels.prefsScroll = 10.0f;
    mouse.click (4.0f, 4.0f);
    EXPECT_FALSE (roll.panels.preferencesPanelOpen);
    EXPECT_FLOAT_EQ (roll.panels.prefsScroll, 0.0f);
}

TEST_F (UserPreferences, EachControlSetsItsPreference)
{
    auto& settings = Settings::get();
    roll.setSize (1000, 1000);
    auto l = layout();
    ASSERT_FLOAT_EQ (l.maxScroll, 0.0f);

    // The scale goes to the plug-in's own field in a plug-in, else to the application's.
    for (const bool plugin : { true, false })
    {
        ScopedUiScale scale (100);
        settings.runningAsPlugin = plugin;
        settings.uiScale = 100;
        settings.uiScalePlugin = -1;
        click (layout().scales[2]);
        EXPECT_EQ (plugin ? settings.uiScalePlugin.load() : settings.uiScale.load(), 150) << plugin;
        EXPECT_EQ (plugin ? settings.uiScale.load() : settings.uiScalePlugin.load(), plugin ? 100 : -1) << plugin;
    }

    settings.runningAsPlugin = false;
    l = layout();

    // The speed: 1.0x at the left, 5.0x at the right, in the file only after the release.
    const auto file = getSettingsFile();
    file.deleteFile();
    mouse.press (l.speedHit.getX(), l.speedHit.getCentreY());
    EXPECT_FLOAT_EQ (settings.trackpadScrollSpeed, 1.0f);
    mouse.drag (l.speedHit.getRight() + 30.0f, l.speedHit.getCentreY());
    EXPECT_FLOAT_EQ (settings.trackpadScrollSpeed, 5.0f);
    EXPECT_FALSE (file.existsAsFile()) << "nothing is written while the slider is held";
    mouse.release (l.speedHit.getRight() + 30.0f, l.speedHit.getCentreY());
    EXPECT_TRUE (file.existsAsFile());

    settings.autoExpandTimeline = true;
    roll.view.timelineLengthCache = 300;
    click (l.autoExpand.row);
    EXPECT_FALSE (settings.autoExpandTimeline);
    EXPECT_EQ (roll.view.timelineLengthCache, 64);
    click (l.autoExpand.row);
    EXPECT_TRUE (settings.autoExpandTimeline);
    EXPECT_EQ (roll.view.timelineLengthCache, 64) << "turning it on changes nothing else";

    settings.viewBeforeBarOne = true;
    roll.view.scrollX = -2.0f;
    click (l.viewBeforeBarOne.row);
    EXPECT_FALSE (settings.viewBeforeBarOne);
    EXPECT_GE (roll.view.scrollX, 0.0f);

    const bool ghosts = settings.isHideGhostsDuringPlayback();
    click (l.hideGhosts.row);
    EXPECT_NE (settings.isHideGhostsDuringPlayback(), ghosts);

    click (l.privacyLink);
    EXPECT_EQ (browser.opened, juce::StringArray (PreferencesLayout::kPrivacyPage));

    // On, off and on again: one ping in the process.
    settings.usageTelemetryEnabled = false;
    click (l.usageData.row);
    click (l.usageData.row);
    click (l.usageData.row);
    EXPECT_TRUE (settings.usageTelemetryEnabled.load());
    EXPECT_EQ (services->getNumJobsStarted(), 1);

    // The width source travels in the sketch's state, not in the settings file.
    settings.assignWidthSrc = 0;
    click (l.assignWidth[2]);
    EXPECT_EQ (settings.getAssignWidthSrc(), 2);
    settings.save();
    EXPECT_FALSE (file.loadFileAsString().contains ("assignWidthSrc"));
    EXPECT_EQ (PreferencesLayout::versionText(), "Norvalento v0.9.9.5");
}

TEST_F (UserPreferences, IsDrawnAtTheTopAndTheBottom)
{
    roll.callbacks.onToggleFullscreen = [] {};
    roll.callbacks.isFullscreen = [] { return false; };

    for (const int percent : { 100, 200 })
    {
        ScopedUiScale scale (percent);
        roll.setSize (900 * percent / 100, 500 * percent / 100);
        roll.panels.prefsScroll = 0.0f;
        const auto top = saveComponentSnapshot (roll, "preferences-top-" + juce::String (percent));
        const auto l = layout();
        ASSERT_GT (l.maxScroll, 0.0f);
        EXPECT_FALSE (l.fullscreen.row.isEmpty());

        // The selected scale segment is lit; the card is the dark gradient over the dimmed roll.
        const auto lit = l.scales[percent == 100 ? 0 : 4];
        EXPECT_GT (top.getPixelAt ((int) lit.getX() + 4, (int) lit.getY() + 4).getSaturation(), 0.3f);
        EXPECT_LT (top.getPixelAt ((int) l.card.getX() + 8, (int) l.card.getBottom() - 8).getBrightness(), 0.12f);

        roll.panels.prefsScroll = l.maxScroll;
        const auto bottom = saveComponentSnapshot (roll, "preferences-bottom-" + juce::String (percent));
        const auto end = layout();
        EXPECT_TRUE (end.body.contains (end.version.getTopLeft())) << "the version line shows at the end";
        EXPECT_GT (bottom.getPixelAt ((int) end.thumb.getCentreX(), (int) end.thumb.getCentreY()).getSaturation(), 0.2f);
    }
}
