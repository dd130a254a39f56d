// The editor's side of voice input: the microphone button, live voice analysis switched on,
// refreshed and off in the standalone application and in a plug-in, the "Voice / Input Settings"
// window, and the route slots and capture spacings the panel keeps.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "editor/StandaloneAudioSettings.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/LiveVoiceFrames.h"
#include "voice/panel/LiveVoiceKeepAlive.h"
#include "voice/panel/VoiceRouteSlots.h"
#include "voice/panel/VoiceSettingsComponent.h"

namespace
{
constexpr const char* kNoInputsTitle = "No audio inputs available on this device";
constexpr const char* kNoInputsHint = "Pick an input device in Audio/MIDI Settings";
constexpr const char* kNoSenderTitle = "Add Norvalento Audio Send to your mic's track";
constexpr const char* kNoSenderHint = "Voice input reaches the plugin through Norvalento Audio Send - set both to the same Voice bus.";
constexpr double kRateWithoutDevice = 44100.0;
} // namespace

//==================================================================================================
// The window

void NorvalentoAudioProcessorEditor::showVoiceSettings()
{
    if (voiceWindow != nullptr)
    {
        voiceWindow->toFront (true);
        return;
    }

    const auto main = services.displays != nullptr ? services.displays->getMainDisplay() : std::nullopt;
    const auto userArea = main.has_value() ? std::optional<juce::Rectangle<int>> (main->userArea) : std::nullopt;
    auto window = std::make_unique<VoiceSettingsWindow> (
        std::make_unique<VoiceSettingsComponent> (*this, Settings::get().getUiScale(), userArea));

    // Deleted after the close button's message, and only if it is still the window shown: a
    // window opened again in between stays.
    window->onCloseRequested = [this, closing = juce::Component::SafePointer<juce::Component> (window.get())]
    {
        scheduleGuarded (0, [closing] (NorvalentoAudioProcessorEditor& editor)
        {
            if (closing != nullptr && editor.voiceWindow.get() == closing.getComponent())
                editor.voiceWindow.reset();
        });
    };

    window->showOver (*this);
    voiceWindow = std::move (window);
}

void NorvalentoAudioProcessorEditor::rebuildVoiceSettings()
{
    if (voiceWindow == nullptr)
        return;

    const auto main = services.displays != nullptr ? services.displays->getMainDisplay() : std::nullopt;
    const auto userArea = main.has_value() ? std::optional<juce::Rectangle<int>> (main->userArea) : std::nullopt;
    voiceWindow->replaceContent (std::make_unique<VoiceSettingsComponent> (*this, Settings::get().getUiScale(), userArea));
}

//==================================================================================================
// Switching

void NorvalentoAudioProcessorEditor::refreshMicButton()
{
    micButton.active = voiceInputEnabled;
    micButton.armed = recordArmed;
    micButton.repaint();
}

void NorvalentoAudioProcessorEditor::setVoiceInputEnabled (bool on)
{
    voiceInputEnabled = on;
    refreshMicButton();

    auto& recorder = processor.recorder;
    auto& engine = processor.voiceEngine;
    const auto sink = [&target = processor] (const juce::MidiMessage& message) { target.pushLiveMidi (message); };
    const auto laneFromHere = [&target = processor] (const juce::MidiMessage& message) {
        target.pushInterfaceLiveMidi (message);
    };

    // Every path removes the frame callback before it touches the engine: once the empty one is
    // in, no frame runs the engine, so the held note can end from here and the sink can change.
    if (isStandalone())
    {
        // A WAV take owns the device until it finishes.
        if (recorder.isTakeRecording())
            return;

        recorder.stop();
        recorder.setFrameCallback ({});
        engine.flushHeldNote (kFlushSamplesBack, laneFromHere);

        if (! on)
            return;

        auto* manager = voiceInputSeams.deviceManager ? voiceInputSeams.deviceManager() : nullptr;

        if (manager == nullptr)
            return;

        auto* device = manager->getCurrentAudioDevice();
        const double rate = device != nullptr ? device->getCurrentSampleRate() : kRateWithoutDevice;

        recorder.analysisHop = kLiveVoiceHop;
        engine.setMidiSink (rate, kLiveVoiceHop, processor.engine.getPitchBendRange(), sink);
        recorder.setFrameCallback (liveVoiceFrameCallback (engine, processor.voiceCalibrator, recorder));

        // One more try once inputs could be switched on; a second failure stays quiet.
        if (! recorder.startOnDevice (*manager, true) && voiceInputSeams.hasAudioInputAvailable
            && voiceInputSeams.hasAudioInputAvailable())
            recorder.startOnDevice (*manager, true);

        return;
    }

    // In a plug-in the host keeps feeding the recorder whatever happens here.
    recorder.setFrameCallback ({});
    engine.flushHeldNote (kFlushSamplesBack, laneFromHere);

    if (! on)
        return;

    const double hostRate = recorder.getSampleRate();
    const double rate = hostRate > 0.0 ? hostRate : processor.getSampleRate();
    recorder.analysisHop = kLiveVoiceHop;
    recorder.restartHostInput (rate);
    engine.setMidiSink (rate, kLiveVoiceHop, processor.engine.getPitchBendRange(), sink);
    recorder.setFrameCallback (liveVoiceFrameCallback (engine, processor.voiceCalibrator, recorder));
}

void NorvalentoAudioProcessorEditor::setMicEnabled (bool on, bool showWindow)
{
    if (on)
    {
        micOn = liveTraceOn = true;
        refreshMicButton();

        if (isStandalone())
        {
            // Without inputs the user is shown where to choose them; the microphone stays on, so
            // the next click asks again.
            if (voiceInputSeams.hasAudioInputAvailable == nullptr || ! voiceInputSeams.hasAudioInputAvailable())
            {
                roll.showBanner (kNoInputsTitle, kNoInputsHint);

                if (voiceInputSeams.showAudioSettingsDialog)
                    voiceInputSeams.showAudioSettingsDialog();
            }
            else
            {
                if (showWindow)
                    showVoiceSettings();

                // The microphone is the switch of live voice on the device: it lights once voice
                // input runs, so that its next click ends it.
                setVoiceInputEnabled (true);
            }
        }
        else
        {
            if (showWindow)
                showVoiceSettings();

            // Started all the same: it works as soon as a sender writes to the bus.
            setVoiceInputEnabled (true);

            if (voiceInputSeams.voiceBusHasSender == nullptr || ! voiceInputSeams.voiceBusHasSender())
                roll.showBanner (kNoSenderTitle, kNoSenderHint);
        }
    }
    else
    {
        // The take ends before its device goes: its file is closed and what was sung is placed.
        if (processor.recorder.isTakeRecording())
            finishVoiceTake();

        setVoiceInputEnabled (false);
        micOn = liveTraceOn = false;
        refreshMicButton();
        voiceWindow.reset();
    }

    micButton.repaint();
    repaint (transportClusterRect.getSmallestIntegerContainer());
}

void NorvalentoAudioProcessorEditor::setRecordArmed (bool armed)
{
    recordArmed = armed;

    if (armed && ! micOn)
        setMicEnabled (true, false);

    refreshMicButton();
    repaint (transportClusterRect.getSmallestIntegerContainer());

    // The voice window's RECORD pill paints this flag: a take that ends or fails darkens it too.
    if (voiceWindow != nullptr)
        if (auto* panel = dynamic_cast<VoiceSettingsComponent*> (voiceWindow->getContentComponent()))
            panel->repaint (panel->frame.recordPill.expanded (2));
}

void keepLiveVoiceInputRunning (NorvalentoAudioProcessorEditor& editor)
{
    const auto& recorder = editor.processor.recorder;

    if (! editor.isStandalone() && editor.voiceInputEnabled && ! recorder.isAnalysisRunning()
        && ! recorder.isTakeRecording())
        editor.setVoiceInputEnabled (true);
}

//==================================================================================================
// Route slots and capture spacing

void NorvalentoAudioProcessorEditor::parseVoiceRouteSlots (const juce::String& text)
{
    voicePanel.routeSlots = VoiceRouteSlots::parse (text);
    publishVoiceRouteSettings();
}

juce::String NorvalentoAudioProcessorEditor::joinVoiceRouteSlots() const
{
    return VoiceRouteSlots::join (voicePanel.routeSlots);
}

void NorvalentoAudioProcessorEditor::publishVoiceRouteSettings()
{
    processor.voiceRouteSlots = joinVoiceRouteSlots();
    processor.voiceRouteSpacing = VoiceRouteSlots::joinSpacings (voicePanel.routeSpacingMs);
}

void NorvalentoAudioProcessorEditor::updateVoiceCaptureSpacing (double bpm)
{
    std::array<int, VoiceRouteSlots::kNumRoutes> targets {};

    for (int route = 0; route < VoiceRouteSlots::kNumRoutes; ++route)
        targets[(size_t) route] = getVoiceRouteTarget (route);

    VoiceRouteSlots::applyCaptureSpacing (roll.voiceCapture, bpm, voicePanel.exprSpacingMs, voicePanel.routeSpacingMs,
                                          targets);
}

int NorvalentoAudioProcessorEditor::getVoiceRouteTarget (int route) const
{
    const auto& routes = processor.voiceEngine.routes;
    const int index = route >= 0 && route < VoiceEngine::kNumRoutes - 1 ? route : VoiceEngine::punchRoute;
    return routes[(size_t) index].target.load();
}
