#include "voice/panel/VoicePanelRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/Settings.h"
#include "voice/panel/VoiceSettingsComponent.h"
#include "voice/panel/VoiceSettingsWindow.h"

// The OUT tab on a real editor: what it opens with (also after a preset with values no control
// can show), the "Print detail" box, the polish switch in the settings file, and sheets of the
// tab in MPE and in plain mode for a person to look at (test-output/out-sheets).

namespace voiceoutcontrolstest
{
struct Rig : nvtest::VoicePanelRig
{
    VoiceSettingsComponent& buildKeepingPosts()
    {
        build();
        panel->postAsync = [this] (std::function<void()> call) { posted.push_back (std::move (call)); };
        return *panel;
    }

    void runPosted()
    {
        auto calls = std::move (posted);
        posted.clear();

        for (auto& c : calls)
            c();
    }

    /** Loads a preset of one Engine and one UI element through the editor's own reader. */
    void loadPreset (const juce::String& engine, const juce::String& ui)
    {
        const auto file = folder.getChildFile ("out.mvp");
        ASSERT_TRUE (file.replaceWithText ("<NVVoicePreset version=\"1\"><Engine " + engine + "/><UI " + ui
                                           + "/></NVVoicePreset>"));
        ASSERT_TRUE (editor.loadVoicePreset (file, true));
    }

    juce::Image sheet (const juce::String& name)
    {
        juce::Image image (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (VoiceSettingsWindow::kBackground));
            panel->paintEntireComponent (g, true);
        }

        nvtest::testOutputFolder().getChildFile ("out-sheets").createDirectory();
        return nvtest::saveImageSnapshot (image, "out-sheets/" + name);
    }

    ~Rig() { folder.deleteRecursively(); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("voice-out", {}, false);
    std::vector<std::function<void()>> posted;
};
} // namespace voiceoutcontrolstest

using namespace voiceoutcontrolstest;

TEST (VoiceOutControls, OpeningPlaysWhatTheNotesBoxShowsAndAppliesTheMonitorRow)
{
    Rig r;
    auto& engine = r.editor.processor.voiceEngine;
    r.folder.createDirectory();

    // A preset asking for flat notes while the engine bends: plain notes from the first frame.
    r.loadPreset ("bendPolicy=\"0\" renoteStepBeats=\"0.3\"", "flatNotes=\"1\" monNotes=\"0\"");
    ASSERT_EQ (engine.bendPolicy.load(), 0);
    ASSERT_TRUE (r.editor.voicePanel.flatNotes);
    engine.muteNotes.store (false);
    auto& panel = r.build();

    EXPECT_EQ (engine.bendPolicy.load(), 1);
    EXPECT_EQ (panel.pitchModeCombo.getText(), juce::String ("Plain notes - no bends"));
    EXPECT_TRUE (panel.flatNotesToggle.getToggleState());
    EXPECT_FALSE (panel.flatNotesToggle.isVisible());
    EXPECT_TRUE (panel.timingCombo.isEnabled() && panel.switchAtSlider.isEnabled());

    // 0.3 beats is no item: the box says Free and the engine keeps its grid.
    EXPECT_EQ (panel.timingCombo.getText(), juce::String ("Free - switch anytime"));
    EXPECT_DOUBLE_EQ (engine.renoteStepBeats.load(), 0.3);

    // Monitor "Notes" off silences the voice's notes before the first tick.
    EXPECT_TRUE (engine.muteNotes.load());
    EXPECT_FALSE (panel.monitorToggles[0].getToggleState());

    // The Record row's five toggles all point.
    for (juce::Component* c : { (juce::Component*) &panel.recordToggles[0], (juce::Component*) &panel.recordToggles[2],
                                (juce::Component*) &panel.liveTraceToggle, (juce::Component*) &panel.polishToggle })
        EXPECT_TRUE (c->getMouseCursor() == juce::MouseCursor::PointingHandCursor);

    EXPECT_EQ (panel.timingCombo.getNumItems(), 25);
    EXPECT_EQ (panel.timingCombo.getItemText (16), juce::String ("1/32"));
    EXPECT_EQ (panel.timingCombo.getItemId (16), 17);
}

TEST (VoiceOutControls, APresetsValuesBeyondTheControlsShowWhatTheEngineKeeps)
{
    Rig r;
    auto& engine = r.editor.processor.voiceEngine;
    r.folder.createDirectory();
    r.loadPreset ("bendPolicy=\"99\" renoteStepBeats=\"99\" velSource=\"99\" renoteCents=\"500\" exprSpacingMs=\"999\"",
                  "flatNotes=\"0\"");
    auto& panel = r.build();

    // A policy neither bending nor plain becomes the MPE the box shows; both timing rows rest.
    EXPECT_EQ (engine.bendPolicy.load(), 0);
    EXPECT_EQ (panel.pitchModeCombo.getSelectedId(), 1);
    EXPECT_FALSE (panel.timingCombo.isEnabled() || panel.switchAtSlider.isEnabled());

    // A timing of 99 beats is no item: Free is shown, nothing is written back.
    EXPECT_EQ (panel.timingCombo.getSelectedId(), 1);
    EXPECT_DOUBLE_EQ (engine.renoteStepBeats.load(), 99.0);

    // The engine reads a source beyond the list as the blend, and so does the box.
    EXPECT_EQ (panel.velocityCombo.getText(), juce::String ("Blend of both"));
    EXPECT_DOUBLE_EQ (panel.switchAtSlider.getValue(), 95.0);
    EXPECT_EQ (r.editor.voicePanel.exprSpacingMs, 60);
    EXPECT_EQ (panel.printDetailCombo.getText(), juce::String ("Smooth - 33/s"));

    // Moving the box writes the item's own beats.
    panel.pitchModeCombo.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (engine.bendPolicy.load(), 1);
    EXPECT_DOUBLE_EQ (engine.renoteStepBeats.load(), 0.125);
    EXPECT_FLOAT_EQ (engine.renoteCents.load(), 60.0f);
}

TEST (VoiceOutControls, PrintDetailAndPolishWriteTheirSettings)
{
    Rig r;
    r.editor.voicePanel.exprSpacingMs = 10;
    auto& panel = r.build();

    EXPECT_EQ (panel.printDetailCombo.getText(), juce::String ("Hard attacks - 125/s"));
    EXPECT_EQ (r.editor.voicePanel.exprSpacingMs, 10);
    panel.printDetailCombo.setSelectedId (1, juce::sendNotificationSync);
    panel.printDetailCombo.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (r.editor.voicePanel.exprSpacingMs, 8);

    // Polish off reaches the settings file, not only the running preferences.
    const bool before = Settings::get().isVoicePolishPass();
    const auto polishInFile = []
    { return juce::JSON::parse (getSettingsFile().loadFileAsString()).getProperty ("voicePolishPass", {}); };

    panel.polishToggle.setToggleState (true, juce::dontSendNotification);
    panel.polishToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (Settings::get().isVoicePolishPass());
    EXPECT_TRUE (polishInFile().isBool() && ! (bool) polishInFile());

    panel.polishToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE ((bool) polishInFile());
    Settings::get().setVoicePolishPass (before);
}

TEST (VoiceOutControls, SheetsOfTheTabInMpeAndInPlainMode)
{
    Rig r;
    auto& engine = r.editor.processor.voiceEngine;
    engine.bendPolicy.store (0);
    engine.renoteStepBeats.store (0.0);
    r.editor.voicePanel.flatNotes = false;
    auto& panel = r.buildKeepingPosts();
    panel.selectTab (voicelayout::kOut);
    r.runPosted();

    const auto mpe = r.sheet ("Out_Mpe");
    EXPECT_FALSE (panel.switchAtSlider.isEnabled());

    panel.pitchModeCombo.setSelectedId (2, juce::sendNotificationSync);
    r.runPosted();
    const auto plain = r.sheet ("Out_Plain");

    EXPECT_TRUE (panel.switchAtSlider.isEnabled() && panel.switchAtSlider.isVisible());
    EXPECT_EQ (panel.timingCombo.getText(), juce::String ("1/32"));
    EXPECT_FALSE (nvtest::sameImages (mpe, plain));
}
