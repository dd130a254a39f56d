// The toolbar's actions: what each widget's callbacks change in the processor, the roll and the
// editor, the hover hints the status bar shows over ten of them, and the tick's toolbar states.
// The widgets only paint what they were given and report the mouse.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "editor/StandaloneAudioSettings.h"
#include "processor/NorvalentoAudioProcessor.h"

#include <atomic>
#include <cmath>

namespace
{
/** Writes the negation of the flag by one atomic exchange and returns the new value: the audio
    thread never sees a value that was not the old one or its negation. */
bool toggleFlag (std::atomic<bool>& flag) noexcept
{
    bool expected = flag.load();

    while (! flag.compare_exchange_weak (expected, ! expected))
    {
    }

    return ! expected;
}

constexpr float kPulseStep = 0.25f;
} // namespace

//==================================================================================================
NorvalentoAudioProcessorEditor::HL::HL (NorvalentoAudioProcessorEditor& owner, juce::Component& w, const juce::String& text)
    : editor (owner), widget (w), hint (text)
{
    widget.addMouseListener (this, false);
}

NorvalentoAudioProcessorEditor::HL::~HL()
{
    widget.removeMouseListener (this);
}

void NorvalentoAudioProcessorEditor::HL::mouseEnter (const juce::MouseEvent&)
{
    editor.hoverHint = hint;
}

void NorvalentoAudioProcessorEditor::HL::mouseExit (const juce::MouseEvent&)
{
    editor.hoverHint.clear();
}

void NorvalentoAudioProcessorEditor::attachHoverHints()
{
    const std::pair<juce::Component*, const char*> hints[] = {
        { &recordButton, "Record - capture MIDI input as you play" },
        { &followButton, "Follow playback - click: on/off. Right-click a note > Follow Note to set a camera path" },
        { &revealButton, "Reveal mode - highlights active notes during playback" },
        { &fileButton, "File menu - load, save, import, undo/redo" },
        { &undoButton, "Undo last action (Ctrl+Z)" },
        { &redoButton, "Redo last undone action (Ctrl+Shift+Z)" },
        { &synthTab, "Switch between Piano Roll and Synth view - right-click to unload" },
        { &playButton, "Play/Pause - toggle local playback from the playhead marker" },
        { &soundButton, "Mute/unmute audio output" },
        { &metronomeButton, "Metronome - toggle click track during playback. Right-click: volume" },
    };

    for (const auto& [widget, text] : hints)
        hoverHintListeners.add (new HL (*this, *widget, text));
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::wireToolbarActions()
{
    undoButton.onClick = [this] { undoOrRedo (false); };
    redoButton.onClick = [this] { undoOrRedo (true); };
    followButton.onClick = [this] { toggleFollow(); };
    revealButton.onClick = [this] { toggleReveal(); };
    recordButton.onClick = [this] { toggleRecordArmed(); };
    micButton.onClick = [this] { setMicEnabled (! micButton.active, true); };
    micButton.onRightClick = [this] { showVoiceSettings(); };
    playButton.onClick = [this] { roll.requestPlay(); };
    soundButton.onClick = [this] { toggleOutputMuted(); };
    metronomeButton.onClick = [this] { toggleMetronome(); };
    metronomeButton.onRightClick = [this] { showMetronomePopup(); };

    bpmDisplay.onBpmChange = [this] (double bpm)
    {
        processor.tempoBpm.exchange (bpm);
        resized(); // the display's width follows its number
    };
    bpmDisplay.onStretchMidi = [this] { openStretchMidiPanel(); };
    bpmDisplay.onLockedClick = [this] { roll.showStatusMessage ("Tempo follows your DAW - change it there", 4000); };

    roll.callbacks.onPlayRequest = [this] (double startBeat) { togglePlayFromRoll (startBeat); };

    attachHoverHints();
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::toggleFollow()
{
    auto& tools = roll.tools;
    const bool wasOn = followButton.mode != 0;

    // A click only switches following off, or on to the play head; the note modes are set in the roll.
    if (tools.followMode != 0)
    {
        tools.followMode = 0;
        tools.followNoteId = -1;
    }
    else
    {
        tools.followMode = 1;
    }

    followButton.mode = tools.followMode >= 1 && tools.followMode <= 3 ? tools.followMode : 0;
    followButton.repaint();

    // A narrow window shows the pair only while it is on.
    if ((followButton.mode != 0) != wasOn)
        resized();
}

void NorvalentoAudioProcessorEditor::toggleReveal()
{
    roll.tools.revealMode = ! roll.tools.revealMode;
    revealButton.lit = roll.tools.revealMode;
    revealButton.repaint();
    roll.repaintRoll();
    resized();
}

void NorvalentoAudioProcessorEditor::toggleRecordArmed()
{
    recordButton.armed = toggleFlag (processor.midiTakeRecorder.recordMidiNotes);
    recordButton.repaint();

    // Notes played on the computer keyboard reach the roll at once.
    roll.grabKeyboardFocus();
}

void NorvalentoAudioProcessorEditor::toggleOutputMuted()
{
    soundButton.soundOn = ! toggleFlag (processor.outputMuted);
    soundButton.repaint();
    roll.repaintRoll();
}

void NorvalentoAudioProcessorEditor::toggleMetronome()
{
    metronomeButton.on = toggleFlag (processor.metronome.metronomeOn);
    metronomeButton.repaint();
}

void NorvalentoAudioProcessorEditor::undoOrRedo (bool redo)
{
    roll.stepHistory (redo);
}

void NorvalentoAudioProcessorEditor::togglePlayFromRoll (double startBeat)
{
    auto& transport = processor.transport;
    const bool wasPlaying = transport.transportPlaying.load();

    // Without a device no block is processed: a start would show a play head that never moves.
    if (! wasPlaying && hasNoAudioDevice && hasNoAudioDevice())
    {
        roll.showBanner (kNoAudioDeviceTitle, kNoAudioDeviceHint);
        return;
    }

    // A take records up to the song end: the range is frozen there while it plays.
    if (! wasPlaying && (processor.midiTakeRecorder.recordMidiNotes.load() || recordArmed))
        roll.timeline.playRangeEndBeat = roll.getSongEndBeat();

    processor.togglePlayback (startBeat);

    if (wasPlaying)
        roll.timeline.playRangeEndBeat = 0.0;
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::stepToolbarState()
{
    auto& store = processor.noteStore;
    const auto update = [] (juce::Component& widget, auto& field, auto value)
    {
        if (field != value)
        {
            field = value;
            widget.repaint();
        }
    };

    update (undoButton, undoButton.enabled, store.canUndo());
    update (redoButton, redoButton.enabled, store.canRedo());

    const bool armed = processor.midiTakeRecorder.recordMidiNotes.load();
    update (recordButton, recordButton.armed, armed);
    update (recordButton, recordButton.recordingNow, armed && isSketchPlaying());

    if (recordButton.recordingNow)
    {
        recordButton.pulsePhase += kPulseStep;

        if (recordButton.pulsePhase > juce::MathConstants<float>::twoPi)
            recordButton.pulsePhase -= juce::MathConstants<float>::twoPi;

        recordButton.repaint();
    }

    update (soundButton, soundButton.soundOn, ! processor.outputMuted.load());
    update (soundButton, soundButton.sounding,
            SoundButton::nextSounding (soundButton.sounding, processor.monitoring.outputPeak.load()));
}
