#include "editor/EditorTestRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "voice/panel/VoiceSettingsComponent.h"
#include "voice/takes/NoteMuteRule.h"

// The live voice's note mute: the MONITOR row and the standalone's playback in one rule, as a
// table, and on a standalone editor whose tick and panel both reach the engine.

namespace NoteMuteRuleTest
{
TEST (NoteMuteRule, MonitorRowAndStandalonePlaybackTogether)
{
    struct Case
    {
        const char* name;
        NoteMuteRule::Inputs in;
        bool muted;
    } cases[] {
        // monNotes, input, listening | standalone, playing, preview, take
        { "plug-in, monitored", { true, true, false, false, false, true, false }, false },
        { "plug-in, Notes off", { false, true, false, false, false, true, false }, true },
        { "plug-in, no voice input", { true, false, false, false, false, true, false }, true },
        { "plug-in, key detection listens", { true, true, true, false, false, true, false }, true },
        { "plug-in ignores the playback flags", { true, true, false, false, true, false, false }, false },
        { "standalone stopped follows the row", { true, true, false, true, false, false, false }, false },
        { "standalone stopped, Notes off", { false, true, false, true, false, true, false }, true },
        { "standalone playing with the preview", { true, true, false, true, true, true, false }, false },
        { "standalone playing with the preview, Notes off", { false, true, false, true, true, true, false }, true },
        { "standalone playing without the preview", { true, true, false, true, true, false, false }, true },
        { "a take keeps the preview", { true, true, false, true, true, false, true }, false },
        { "a take with Notes off", { false, true, false, true, true, false, true }, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (NoteMuteRule::notesMuted (c.in), c.muted) << c.name;
}

TEST (NoteMuteRule, MonitorNotesSwitchHoldsAgainstTheStandaloneTick)
{
    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();
    ASSERT_TRUE (editor.isStandalone());
    auto& processor = editor.processor;
    auto& engine = processor.voiceEngine;

    VoiceSettingsComponent panel (editor, 1.0f, std::nullopt);
    panel.postAsync = [] (std::function<void()>) {};
    panel.uiScaleSource = [] { return 1.0f; };
    panel.stopTimer();

    editor.voiceInputEnabled = true;
    editor.voicePanel.previewPlayback = true;
    auto& notes = panel.monitorToggles[0];

    // Switched off: muted at once, and every tick of the editor keeps it so, stopped or playing.
    notes.setToggleState (false, juce::sendNotificationSync);
    EXPECT_TRUE (engine.muteNotes.load());

    for (const bool playing : { false, true, false })
    {
        processor.transportPlaying = playing;
        rig.tick();
        EXPECT_TRUE (engine.muteNotes.load()) << "playing " << playing;
        panel.timerCallback();
        rig.tick();
        EXPECT_TRUE (engine.muteNotes.load()) << "playing " << playing << ", after the panel's tick";
    }

    // On again: heard while stopped and while playing back with the preview...
    notes.setToggleState (true, juce::sendNotificationSync);
    EXPECT_FALSE (engine.muteNotes.load());
    processor.transportPlaying = true;
    rig.tick();
    panel.timerCallback();
    EXPECT_FALSE (engine.muteNotes.load());

    // ...and the playback's own mute still holds without the preview, from the tick and the panel.
    editor.voicePanel.previewPlayback = false;
    rig.tick();
    EXPECT_TRUE (engine.muteNotes.load());
    panel.timerCallback();
    EXPECT_TRUE (engine.muteNotes.load());

    processor.transportPlaying = false;
    rig.tick();
    EXPECT_FALSE (engine.muteNotes.load());
}
} // namespace NoteMuteRuleTest
