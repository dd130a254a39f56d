// The tick's watchdogs and set-up duties: the voice routes a restored document brings, the
// analyser's trigger features, the audio feedback loop, the first run's MIDI inputs, the
// once-a-second trace duties, and the recorder's runaway, start and trace watches.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "editor/tick/FirstRunMidiInputs.h"
#include "editor/StandaloneAudioSettings.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/TraceLog.h"
#include "voice/takes/DrainBreadcrumbs.h"
#include "voice/takes/FeedbackLoopCheck.h"
#include "voice/panel/VoiceRouteSlots.h"

namespace
{
constexpr juce::uint32 kOneSecondMs = 1000;
constexpr int kRunawayNotesPerSecond = 60;
constexpr int kRunawayNoticeMs = 6000;
constexpr int kRecordingStartedNoticeMs = 5000;

/** The recorder's watches look at process-wide counters, so their memory is process-wide too: a
    second editor does not report the first one's notes again. */
struct RecorderWatchMemory
{
    // 0 means no baseline has been taken yet.
    juce::uint32 runawayCheckMs = 0;
    int runawayNoteCount = 0;
    int seenTakeStarts = 0;
    std::array<int, 4> seenTraceCounters {};
};

RecorderWatchMemory& recorderWatchMemory()
{
    static RecorderWatchMemory memory;
    return memory;
}

juce::String noteNameWithOctave (int note)
{
    // Sharps, and middle C (60) as C4.
    static constexpr const char* names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Note 61 gives index 1 and octave 61 / 12 - 1 = 4, so C#4. The note must not be negative, or
    // the index would fall outside the table.
    return juce::String (names[note % 12]) + juce::String (note / 12 - 1);
}
} // namespace

//==================================================================================================
void NorvalentoAudioProcessorEditor::applyRestoredVoiceRoutes()
{
    // An empty string means the document brought no routes, and the panel keeps the ones it has.
    if (processor.voiceRouteSlots.isNotEmpty())
        voicePanel.routeSlots = VoiceRouteSlots::parse (processor.voiceRouteSlots);

    if (processor.voiceRouteSpacing.isNotEmpty())
    {
        juce::StringArray tokens;
        // "10, 20" sets the first two routes to 10 and 20; the trim takes off the space. A token
        // that is not a number reads as 0, and tokens beyond kNumRoutes are ignored.
        tokens.addTokens (processor.voiceRouteSpacing, ",", {});

        // Missing tokens leave their routes' spacings as they were.
        for (int i = 0; i < tokens.size() && i < VoiceRouteSlots::kNumRoutes; ++i)
            voicePanel.routeSpacingMs[(size_t) i] = tokens[i].trim().getIntValue();
    }

    rebuildVoiceSettings();
    repaint();
}

void NorvalentoAudioProcessorEditor::stepTriggerFeatures()
{
    // The analyser works out the percussive features only while something listens for them.
    const auto& engine = processor.voiceEngine;
    const bool wanted = engine.triggersActive.load() || engine.triggerTeaching.load();
    auto& flag = processor.recorder.tracker.analyseRecentHalf;

    // Relaxed order is enough, as the flag is a plain switch that hands over no other data. It is
    // stored on a change alone, so an ordinary tick just reads it.
    if (flag.load (std::memory_order_relaxed) != wanted)
        flag.store (wanted, std::memory_order_relaxed);
}

void NorvalentoAudioProcessorEditor::stepFeedbackCheck()
{
    // Counted in ticks, not time: 30 ticks are about 990 ms at the 33 ms rate, but 480 ms at the
    // 16 ms rate used while playing.
    if (++tickState.feedbackTickCount < EditorTickState::kFeedbackCheckTicks)
        return;

    tickState.feedbackTickCount = 0;

    // The cooldown counts checks and runs down before the early return below. After a cooldown of
    // 3, the third check from the banner could show it again.
    if (tickState.feedbackCooldown > 0)
        --tickState.feedbackCooldown;

    const auto& monitoring = processor.monitoring;
    // Acquire keeps the ring reads below from being moved ahead of this load.
    const int counter = monitoring.scopeWriteIndex.load (std::memory_order_acquire);

    // Until this many entries have been written, part of the history would be the ring's initial
    // content rather than audio.
    if (counter < FeedbackLoopCheck::kHistory)
        return;

    FeedbackLoopCheck::History in {}, out {};
    constexpr int ringSize = MonitoringFeeds::kScopeRingSize;

    for (int k = 0; k < FeedbackLoopCheck::kHistory; ++k)
    {
        // The newest entry comes first, one behind the write counter. With a ring of 8 and a
        // counter of 10, k = 0, 1, 2 read slots 1, 0 and 7. Input and output use the same slot, so
        // both histories stay aligned.
        const auto slot = (size_t) ((ringSize + (counter - k - 1) % ringSize) % ringSize);
        in[(size_t) k] = monitoring.scopeInRing[slot].load (std::memory_order_relaxed);
        out[(size_t) k] = monitoring.scopeOutRing[slot].load (std::memory_order_relaxed);
    }

    const auto r = FeedbackLoopCheck::score (in, out);

    // A missing score counts as no loop. A high score during the cooldown is dropped, not kept for
    // later.
    if (r.has_value() && *r > FeedbackLoopCheck::kThreshold && tickState.feedbackCooldown == 0)
    {
        tickState.feedbackCooldown = FeedbackLoopCheck::kCooldownChecks;
        roll.showBanner ("Audio feedback loop detected",
                         "The audio reaching Norvalento is its OWN output. Norvalento FX is probably on the master "
                         "bus - move it to the mic track only.");
    }
}

void NorvalentoAudioProcessorEditor::stepFirstRunMidiInputs()
{
    if (tickState.firstRunMidiDone || ! isStandalone())
        return;

    // Set before the work, so this is tried once per editor whatever the result; a controller
    // plugged in later is not picked up here.
    tickState.firstRunMidiDone = true;

    // The standalone window's device set-up; without one (a test's window) the ports themselves.
    FirstRunMidiInputs::Inputs inputs;
    auto* devices = [] () -> juce::AudioDeviceManager* {
        const auto holder = findStandalonePluginHolder();
        return holder.has_value() ? holder->deviceManager : nullptr;
    }();

    // The lambdas in both branches capture a pointer or reference to the device side. They are
    // called inside run, before this function returns, and are not kept.
    if (devices != nullptr)
    {
        inputs.available = [] {
            juce::StringArray names;

            for (const auto& device : juce::MidiInput::getAvailableDevices())
                names.add (device.name);

            return names;
        };
        inputs.enable = [devices] (const juce::String& name) {
            for (const auto& device : juce::MidiInput::getAvailableDevices())
                if (device.name == name)
                {
                    devices->setMidiInputDeviceEnabled (device.identifier, true);
                    // Switching on returns no result, so the state is asked for afterwards; a port
                    // that could not be opened reads as off and is left out of the outcome.
                    return devices->isMidiInputDeviceEnabled (device.identifier);
                }

            return false;
        };
    }
    else
    {
        auto& ports = midiPorts();
        inputs.available = [&ports] {
            juce::StringArray names;

            for (const auto& device : ports.getInputDevices())
                names.add (device.name);

            return names;
        };
        inputs.enable = [&ports] (const juce::String& name) {
            // Opening a port needs a callback, and this one discards its messages. The result is
            // just compared with nullptr, so this branch reports whether the port could be opened.
            struct Silent final : MidiPorts::InputCallback
            {
                void handleIncomingMidiMessage (const juce::String&, const juce::MidiMessage&) override {}
            } silent;

            for (const auto& device : ports.getInputDevices())
                if (device.name == name)
                    return ports.openInput (device, silent) != nullptr;

            return false;
        };
    }

    auto& settings = Settings::get();
    const auto outcome = FirstRunMidiInputs::run (processor.getWantedMidiInputs(), settings.midiInputsChosen, inputs);

    if (! outcome.has_value())
        return;

    // Saved even when no input came on or none was found: the next start then takes the earlier
    // choice as made and does not repeat the first run.
    settings.midiInputsChosen = true;
    settings.save();

    // An empty list is not handed over, so a failed first run leaves the wanted inputs as they
    // were.
    if (! outcome->enabled.isEmpty())
        processor.setWantedMidiInputs (outcome->enabled);

    if (outcome->title.isNotEmpty())
        roll.showBanner (outcome->title, outcome->subtitle);
}

void NorvalentoAudioProcessorEditor::stepVoicePreviewNote()
{
    // A loaded file's preview that stopped leaves no voice note hanging.
    const auto& recorder = processor.recorder;

    // A negative previewNote means no note is sounding. All three conditions are needed: outside
    // file mode, or while the file still plays, the note is left alone.
    if (recorder.fileInputMode.load() && ! recorder.filePlaying.load() && processor.voiceEngine.previewNote.load() >= 0)
        stopVoicePreviewNote();
}

void NorvalentoAudioProcessorEditor::stepOneSecondBlock()
{
    // Real seconds, like the state dump's look: the marker files are the file system's, and an
    // idle tick between two looks stays off it (and allocates nothing).
    const auto now = juce::Time::getMillisecondCounter();

    // 0 lets the first call through at once. The unsigned difference survives the counter's wrap:
    // from 4294967000 to 500 it is 796 ms, still under a second.
    if (tickState.oneSecondLastMs != 0 && now - tickState.oneSecondLastMs < kOneSecondMs)
        return;

    tickState.oneSecondLastMs = now;

    auto& trace = TraceLog::get();
    // Polled before enabled is read, so a switch made by the poll counts in this same pass.
    trace.pollMarkerFiles();
    const bool traceOn = trace.enabled.load();

    // A trace that has just started says which ports were open.
    if (traceOn && ! tickState.traceWasOn)
        if (const auto holder = findStandalonePluginHolder(); holder.has_value() && holder->deviceManager != nullptr)
        {
            auto& devices = *holder->deviceManager;

            for (const auto& device : juce::MidiInput::getAvailableDevices())
                trace.writeString ("MIDI-IN " + juce::String (devices.isMidiInputDeviceEnabled (device.identifier) ? "[ON ] " : "[off] ")
                                   + device.name);

            juce::String output;
            // The device manager gives an identifier, so the name is looked up among the connected
            // outputs. A chosen output that is unplugged is therefore logged as "(none)".
            const auto outputId = devices.getDefaultMidiOutputIdentifier();

            for (const auto& device : juce::MidiOutput::getAvailableDevices())
                if (device.identifier == outputId)
                    output = device.name;

            trace.writeString (output.isNotEmpty() ? "MIDI-OUT " + output : juce::String ("MIDI-OUT (none)"));
        }

    // Updated on each pass, so a trace switched off and on again lists the ports anew.
    tickState.traceWasOn = traceOn;
    trace.flush();
}

void NorvalentoAudioProcessorEditor::stepWantedMidiInputs()
{
    const auto now = services.clocks->getMillisecondCounter();

    // While the recording panel is open, this copies the device manager's switches into the
    // processor about once a second.
    if (! roll.panels.recordingPanelOpen || now - tickState.wantedInputsLastMs <= kOneSecondMs)
        return;

    // Stamped before the holder is looked up, so without one the search is also repeated just once
    // a second.
    tickState.wantedInputsLastMs = now;
    const auto holder = findStandalonePluginHolder();

    if (! holder.has_value() || holder->deviceManager == nullptr)
        return;

    juce::StringArray names;

    for (const auto& device : juce::MidiInput::getAvailableDevices())
        if (holder->deviceManager->isMidiInputDeviceEnabled (device.identifier))
            names.add (device.name);

    // The whole list is replaced, by an empty one too when every input is off. An input that is no
    // longer connected drops out, since the names come from the available devices.
    processor.setWantedMidiInputs (names);
    roll.repaintRoll();
}

void NorvalentoAudioProcessorEditor::stepRecordingWatches()
{
    auto& memory = recorderWatchMemory();
    auto& recorder = processor.midiTakeRecorder;
    const auto now = services.clocks->getMillisecondCounter();

    // Runaway: a stuck controller or a feedback of MIDI makes the recorder emit notes by the dozen.
    const int emitted = recorder.recordedNoteRing.pushedCount.load();

    // The first look takes a baseline and reports nothing; otherwise all notes since the process
    // started would count as one second's growth.
    if (memory.runawayCheckMs == 0)
    {
        memory.runawayCheckMs = now;
        memory.runawayNoteCount = emitted;
    }
    else if (now - memory.runawayCheckMs > kOneSecondMs - 1)
    {
        // The ring's count is cumulative, so the rate is a difference: 1200 then 1275 gives 75,
        // above the limit of 60.
        const int growth = emitted - memory.runawayNoteCount;

        if (growth > kRunawayNotesPerSecond)
            roll.showStatusMessage ("Recorder emitted " + juce::String (growth)
                                        + " notes/s - runaway capture, stop recording",
                                    kRunawayNoticeMs);

        // The baseline moves on with or without a notice, so a runaway that goes on is reported
        // again at the next check.
        memory.runawayCheckMs = now;
        memory.runawayNoteCount = emitted;
    }

    // A take that a held key started says which key, so a surprise start can be understood.
    if (const int starts = recorder.takeStartCount.load(); starts != memory.seenTakeStarts)
    {
        // Starts are compared, not counted off: several between two ticks give one notice, with
        // the last key.
        memory.seenTakeStarts = starts;
        // The key sits in the low byte and the channel in the next one: 316 is 0x13C, so note 60
        // (C4) on channel 1. A negative value means there is no key to name, and the start passes
        // silently.
        const int packed = recorder.lastTakeStartKey.load();

        if (packed >= 0)
            roll.showStatusMessage ("Recording started with " + noteNameWithOctave (packed & 0xFF) + " held (ch "
                                        + juce::String ((packed >> 8) & 0xFF) + ")",
                                    kRecordingStartedNoticeMs);
    }

    // The four are loaded one after another, so a line can mix values from slightly different
    // moments.
    const std::array<int, 4> counters { recorder.noteOnsSeen.load(), recorder.noteOffsSeen.load(),
                                        recorder.takeStartVoiceCount.load(), recorder.plainNotesFinished.load() };

    // recordingBlocks is written in the line but not compared, so its change alone produces no
    // breadcrumb.
    if (counters != memory.seenTraceCounters)
    {
        memory.seenTraceCounters = counters;
        writeDrainBreadcrumb ("trace: noteOn=" + juce::String (counters[0]) + " noteOff=" + juce::String (counters[1])
                              + " opened=" + juce::String (counters[2]) + " closed=" + juce::String (counters[3])
                              + " scanRan=" + juce::String (recorder.recordingBlocks.load()));
    }
}
