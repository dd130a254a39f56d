#include "editor/EditorTestRig.h"

#include "support/FakeAudioDevice.h"
#include "support/ScopedIgnoreXErrors.h"
#include "support/TempFolder.h"
#include "voice/panel/VoiceSettingsComponent.h"

// The microphone, live voice input and the "Voice / Input Settings" window, driven through the
// editor as the toolbar drives them. Without a display the window is a component nothing shows;
// under a display without a window manager the window's harmless X errors are ignored.

namespace
{
using nvtest::EditorTestRig;

/** The seams of the standalone device and the voice bus, answering as the test says and counting
    the audio settings dialogs they were asked to open. */
struct VoiceInputAnswers
{
    juce::AudioDeviceManager* manager = nullptr;
    bool inputs = true;
    bool sender = true;
    int audioDialogs = 0;

    void install (NorvalentoAudioProcessorEditor& editor)
    {
        editor.voiceInputSeams.deviceManager = [this] { return manager; };
        editor.voiceInputSeams.hasAudioInputAvailable = [this] { return inputs; };
        editor.voiceInputSeams.showAudioSettingsDialog = [this] { ++audioDialogs; };
        editor.voiceInputSeams.voiceBusHasSender = [this] { return sender; };
    }
};

juce::String bannerTitle (const NorvalentoAudioProcessorEditor& editor)
{
    return editor.roll.notices.bannerLine1;
}
} // namespace

TEST (VoiceWindow, OpensOnceAsTheVoiceInputWindowAndClosesAfterItsMessage)
{
    const nvtest::ScopedIgnoreXErrors xErrors;
    EditorTestRig rig;
    auto& editor = rig.open();
    VoiceInputAnswers answers;
    answers.install (editor);

    editor.setMicEnabled (true, true);
    auto* window = editor.voiceWindow.get();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), juce::String ("Voice / Input Settings"));
    EXPECT_EQ (window->getBackgroundColour(), juce::Colour (0xff050508));
    EXPECT_TRUE (window->isAlwaysOnTop());
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (window->isUsingNativeTitleBar());
    EXPECT_EQ (window->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasMinimiseButton, 0);
    ASSERT_NE (window->getConstrainer(), nullptr);
    EXPECT_EQ (window->getConstrainer()->getMinimumWidth(), 440);
    EXPECT_EQ (window->getConstrainer()->getMaximumWidth(), 1000);
    EXPECT_EQ (window->getConstrainer()->getMinimumHeight(), 520);
    EXPECT_EQ (window->getConstrainer()->getMaximumHeight(), 1600);
    EXPECT_NE (dynamic_cast<VoiceSettingsComponent*> (window->getContentComponent()), nullptr);

    // A second open, from the mic's right click, brings the same window forward.
    editor.micButton.onRightClick();
    EXPECT_EQ (editor.voiceWindow.get(), window);

    // The close button asks; the window goes after the current message, the microphone stays on.
    window->closeButtonPressed();
    EXPECT_EQ (editor.voiceWindow.get(), window);
    rig.runScheduled (0);
    EXPECT_EQ (editor.voiceWindow, nullptr);
    EXPECT_TRUE (editor.micOn);
    EXPECT_TRUE (editor.micButton.active);

    // A close whose message arrives after the window was opened again leaves the new window.
    editor.showVoiceSettings();
    auto* reopened = editor.voiceWindow.get();
    reopened->closeButtonPressed();
    editor.voiceWindow.reset();
    editor.showVoiceSettings();
    auto* third = editor.voiceWindow.get();
    rig.runScheduled (0);
    EXPECT_EQ (editor.voiceWindow.get(), third);

    // A close whose message arrives after the editor has gone does nothing.
    third->closeButtonPressed();
    rig.close();
    rig.runScheduled (0);
}

TEST (VoiceWindow, MicOffStopsVoiceInputAndClosesTheWindow)
{
    const nvtest::ScopedIgnoreXErrors xErrors;
    EditorTestRig rig;
    auto& editor = rig.open();
    VoiceInputAnswers answers;
    answers.install (editor);

    rig.processor.prepareToPlay (48000.0, 256);
    editor.setMicEnabled (true, true);
    EXPECT_TRUE (editor.voiceInputEnabled);
    EXPECT_TRUE (rig.processor.recorder.isHostInputMode());
    EXPECT_EQ (rig.processor.recorder.analysisHop.load(), NorvalentoAudioProcessorEditor::kLiveVoiceHop);

    editor.setMicEnabled (false, false);
    EXPECT_FALSE (editor.micOn || editor.liveTraceOn || editor.voiceInputEnabled);
    EXPECT_FALSE (editor.micButton.active);
    EXPECT_EQ (editor.voiceWindow, nullptr);

    // The button's click switches by its lit state and opens the window with it.
    editor.micButton.onClick();
    EXPECT_TRUE (editor.micButton.active);
    EXPECT_NE (editor.voiceWindow, nullptr);
    editor.micButton.onClick();
    EXPECT_EQ (editor.voiceWindow, nullptr);
}

TEST (VoiceWindow, MissingSenderOrInputsSayWhatToDo)
{
    const nvtest::ScopedIgnoreXErrors xErrors;
    {
        SCOPED_TRACE ("a plug-in without a send plug-in on the bus");
        EditorTestRig rig;
        auto& editor = rig.open();
        VoiceInputAnswers answers;
        answers.sender = false;
        answers.install (editor);

        editor.setMicEnabled (true, false);
        EXPECT_EQ (bannerTitle (editor), juce::String ("Add Norvalento Audio Send to your mic's track"));
        EXPECT_EQ (editor.roll.notices.bannerLine2,
                   juce::String ("Voice input reaches the plugin through Norvalento Audio Send - set both to the same Voice bus."));
        // Started all the same, for when a sender comes.
        EXPECT_TRUE (editor.voiceInputEnabled);
        EXPECT_EQ (editor.voiceWindow, nullptr);
    }

    {
        SCOPED_TRACE ("a plug-in whose bus has a sender");
        EditorTestRig rig;
        auto& editor = rig.open();
        VoiceInputAnswers answers;
        answers.install (editor);
        editor.setMicEnabled (true, false);
        EXPECT_TRUE (bannerTitle (editor).isEmpty());
    }

    {
        SCOPED_TRACE ("a standalone device without inputs");
        EditorTestRig rig (100, EditorTestRig::Wrapper::standalone);
        auto& editor = rig.open();
        VoiceInputAnswers answers;
        answers.inputs = false;
        answers.install (editor);

        editor.setMicEnabled (true, true);
        EXPECT_EQ (bannerTitle (editor), juce::String ("No audio inputs available on this device"));
        EXPECT_EQ (editor.roll.notices.bannerLine2, juce::String ("Pick an input device in Audio/MIDI Settings"));
        EXPECT_EQ (answers.audioDialogs, 1);
        EXPECT_TRUE (editor.micOn);
        EXPECT_EQ (editor.voiceWindow, nullptr);
    }
}

TEST (VoiceWindow, StandaloneMicrophoneSwitchesVoiceInputOnTheDevice)
{
    const nvtest::ScopedIgnoreXErrors xErrors;
    EditorTestRig rig (100, EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();
    auto manager = nvtest::openFakeDevice();
    VoiceInputAnswers answers;
    answers.manager = manager.get();
    answers.install (editor);
    auto& recorder = rig.processor.recorder;

    // The button's click: voice input runs on the device, the button lit and the window open.
    editor.micButton.onClick();
    EXPECT_TRUE (editor.voiceInputEnabled && editor.micButton.active);
    EXPECT_TRUE (recorder.isRunning() && recorder.isAnalysisRunning());
    EXPECT_EQ (recorder.getDeviceManager(), manager.get());
    EXPECT_NE (editor.voiceWindow, nullptr);

    // Again: a full refresh of the same capture.
    editor.setVoiceInputEnabled (true);
    EXPECT_TRUE (recorder.isRunning());

    // The next click ends it and closes the window.
    editor.micButton.onClick();
    EXPECT_FALSE (recorder.isRunning() || editor.micOn || editor.micButton.active);
    EXPECT_EQ (editor.voiceWindow, nullptr);

    // Without a standalone device nothing starts, and nothing is said.
    answers.manager = nullptr;
    editor.setVoiceInputEnabled (true);
    EXPECT_FALSE (recorder.isRunning());
    EXPECT_TRUE (bannerTitle (editor).isEmpty());

    // The tick's retry is a plug-in's: the standalone's stopped capture stays stopped.
    answers.manager = manager.get();
    rig.tick();
    EXPECT_FALSE (recorder.isRunning());
}

TEST (VoiceWindow, MicOffFinishesTheWavTakeBeforeItsDeviceGoes)
{
    constexpr int kTakeBlocks = 16; // 85 ms at 48 kHz: long enough to be kept
    const nvtest::ScopedIgnoreXErrors xErrors;
    EditorTestRig rig (100, EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();
    auto manager = nvtest::openFakeDevice();
    VoiceInputAnswers answers;
    answers.manager = manager.get();
    answers.install (editor);
    auto& recorder = rig.processor.recorder;

    editor.setMicEnabled (true, true);
    nvtest::TempFolder folder;
    const auto take = folder.file ("take.wav");
    ASSERT_TRUE (recorder.startWavTake (*manager, take, std::nullopt, true));
    const std::vector<float> input (256, 0.25f);

    for (int block = 0; block < kTakeBlocks; ++block)
        nvtest::fakeDeviceOf (*manager).pump (input.data(), (int) input.size());

    // The take owns the device: a refresh changes the flag and the button only.
    editor.setVoiceInputEnabled (true);
    EXPECT_TRUE (recorder.isTakeRecording());
    EXPECT_EQ (recorder.getDeviceManager(), manager.get());

    editor.setMicEnabled (false, false);
    EXPECT_FALSE (recorder.isTakeRecording() || recorder.isRunning());
    EXPECT_EQ (editor.voiceWindow, nullptr);

    // Closed and kept whole: every block the device delivered is in the file.
    juce::WavAudioFormat wav;
    const std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (take.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, kTakeBlocks * 256);
}

TEST (VoiceWindow, PluginTickRestartsVoiceInputTheHostStopped)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    VoiceInputAnswers answers;
    answers.install (editor);
    auto& recorder = rig.processor.recorder;
    rig.processor.prepareToPlay (48000.0, 256);
    rig.tick();   // an editor's first tick only sets its window up

    editor.setMicEnabled (true, false);
    ASSERT_TRUE (recorder.isAnalysisRunning());

    // A host's release stops the analysis; one tick brings it back, live.
    recorder.stopAnalysisThread (InputRecorder::kStopTimeoutMs);
    rig.tick();
    EXPECT_TRUE (recorder.isAnalysisRunning());
    EXPECT_TRUE (recorder.isHostInputMode());

    // Off stays off.
    editor.setMicEnabled (false, false);
    recorder.stopAnalysisThread (InputRecorder::kStopTimeoutMs);
    rig.tick();
    EXPECT_FALSE (recorder.isAnalysisRunning());
}

TEST (VoiceWindow, ArmingTakesSwitchesTheMicrophoneOnWithoutTheWindow)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    VoiceInputAnswers answers;
    answers.install (editor);

    editor.setRecordArmed (true);
    EXPECT_TRUE (editor.recordArmed && editor.micOn);
    EXPECT_TRUE (editor.micButton.armed);
    EXPECT_EQ (editor.voiceWindow, nullptr);

    editor.setRecordArmed (false);
    EXPECT_FALSE (editor.micButton.armed);
    EXPECT_TRUE (editor.micOn);
}

TEST (VoiceWindow, RouteSlotsAndSpacingsReachTheProcessor)
{
    EditorTestRig rig;
    auto& editor = rig.open();

    editor.voicePanel.routeSpacingMs[2] = 8;
    editor.parseVoiceRouteSlots ("3, 3,11,-1,abc,0");
    EXPECT_EQ (editor.voicePanel.routeSlots, (std::vector<int> { 3, 0 }));
    EXPECT_EQ (rig.processor.voiceRouteSlots, juce::String ("3,0"));
    EXPECT_EQ (rig.processor.voiceRouteSpacing, juce::String ("0,0,8,0,0,0,0,0,0,0,0"));

    // Route targets as the engine has them; an index outside 0..9 reads PUNCH's.
    rig.processor.voiceEngine.punchTarget = 33;
    EXPECT_EQ (editor.getVoiceRouteTarget (0), -1);
    EXPECT_EQ (editor.getVoiceRouteTarget (4), rig.processor.voiceEngine.noiseCC.load());
    EXPECT_EQ (editor.getVoiceRouteTarget (10), 33);
    EXPECT_EQ (editor.getVoiceRouteTarget (-3), 33);

    editor.voicePanel.exprSpacingMs = 8;
    editor.updateVoiceCaptureSpacing (0.0);
    EXPECT_EQ (editor.roll.voiceCapture.capturePointsPerBeat, 62);
}

TEST (VoicePanelFrame, SizeFollowsTheScaleAndTheDisplay)
{
    struct Case
    {
        float uiScale;
        std::optional<juce::Rectangle<int>> userArea;
        int width, height;
    };

    const Case cases[] = {
        { 1.0f, std::nullopt, 480, 850 },
        { 1.0f, juce::Rectangle<int> (0, 0, 1920, 700), 480, 660 },
        { 3.0f, std::nullopt, 1200, 2125 },          // the panel's scale stops at 2.5
        { 0.5f, juce::Rectangle<int> (0, 0, 380, 2000), 350, 638 },   // at least 0.75
    };

    for (const auto& c : cases)
    {
        const auto size = VoiceSettingsComponent::panelSize (c.uiScale, c.userArea);
        EXPECT_EQ (size, juce::Point<int> (c.width, c.height)) << c.uiScale;
    }
}
