#include "roll/view/PianoRollEditor.h"

#include "live/ComputerKeyboard.h"
#include "platform/PhysicalKeyState.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/overlays/StampAuditionReset.h"
#include "ui/foundation/Settings.h"

#include <algorithm>
#include <vector>

// The computer keyboard as an instrument: two rows of keys play notes, each key on its own member
// channel (2..15 in turn), "+" and "-" move the octave. A key sounds from its first press until
// the roll finds it physically up: auto-repeat presses add nothing, and a release that never
// reached this window (the host took the focus) is caught by asking the windowing system. With
// record armed, a released key becomes a recorded note. Losing the focus silences every note the
// roll sounds of its own, since no release will come for them.

namespace
{
constexpr int kHighestOctave = 8;
constexpr int kFirstKeyChannel = 2;
constexpr int kLastKeyChannel = 15;
constexpr juce::uint8 kKeyVelocity = 100;
/** A key held longer than this while recording is not taken as a note. */
constexpr double kLongestRecordedKeyBeats = 64.0;
constexpr double kShortestRecordedKeyBeats = 1.0 / 32.0;
constexpr int kTriggerDefaultChannel = 1;
constexpr int kPreviewDefaultChannel = 16;
constexpr int kAllNotesOffController = 123;

/** Letters count in either case: Shift does not make another key. */
int heldKeyCode (int keyCode) noexcept
{
    return keyCode >= 'a' && keyCode <= 'z' ? keyCode - ('a' - 'A') : keyCode;
}

bool isOctaveUp (const juce::KeyPress& key)
{
    const auto c = key.getTextCharacter();
    return c == '+' || c == '=' || key.getKeyCode() == juce::KeyPress::numberPadAdd;
}

bool isOctaveDown (const juce::KeyPress& key)
{
    return key.getTextCharacter() == '-' || key.getKeyCode() == juce::KeyPress::numberPadSubtract;
}

bool isLowerCaseLetterOrDigit (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
} // namespace

int PianoRollEditor::computerKeyToNote (int keyCode) const noexcept
{
    return ComputerKeyboard::computerKeyToNote (keyCode, Settings::get().getKeyboardLayout(), tools.keyboardOctave);
}

void PianoRollEditor::sendKeyboardMidi (const juce::MidiMessage& message)
{
    if (processor == nullptr)
        return;

    if (timeline.playbackMode != 1)
    {
        processor->pushPreviewMidi (message);
        return;
    }

    // In TRIGGER the keys start cues: only their notes count there.
    if (message.isNoteOn() || message.isNoteOff())
        processor->pushKeyboardMidi (message);
}

//==================================================================================================
bool PianoRollEditor::keyPlaysComputerKeyboard (const juce::KeyPress& key)
{
    // With Ctrl the key is a command (Ctrl+Z still undoes).
    if (! tools.computerKeyboardMidiOn || processor == nullptr || key.getModifiers().isCtrlDown())
        return false;

    if (isOctaveUp (key) || isOctaveDown (key))
    {
        // The keys step by one from inside the range only: a stored octave far outside it (the
        // sketch's value is not checked) is left for the dialog's buttons, which clamp.
        const bool up = isOctaveUp (key);
        const int octave = tools.keyboardOctave;
        const bool steps = up ? (octave >= 0 && octave < kHighestOctave) : (octave > 0 && octave <= kHighestOctave);

        // The held keys would otherwise end on notes of the other octave.
        if (steps)
        {
            releaseHeldKeys();
            tools.keyboardOctave = octave + (up ? 1 : -1);
        }

        repaintRoll();
        return true;
    }

    const int note = computerKeyToNote (key.getKeyCode());

    if (note < 0 || note > 127)
        return isLowerCaseLetterOrDigit (key.getTextCharacter());

    const int code = heldKeyCode (key.getKeyCode());

    if (keyNotes.heldKeyNotes.count (code) > 0)
        return true;

    auto& counter = keyNotes.keyChannelCounter;
    const int channel = counter;
    counter = counter >= kLastKeyChannel ? kFirstKeyChannel : counter + 1;

    keyNotes.heldKeyNotes[code] = note;
    keyNotes.heldKeyChannels[code] = channel;
    sendKeyboardMidi (juce::MidiMessage::pitchWheel (channel, 8192));
    sendKeyboardMidi (juce::MidiMessage::noteOn (channel, note, kKeyVelocity));

    // A start from an earlier press must not survive into this one.
    if (processor->midiTakeRecorder.recordMidiNotes.load())
        keyNotes.heldKeyStartBeats[code] = timeline.playheadBeat;
    else
        keyNotes.heldKeyStartBeats.erase (code);

    noteHeldKeysChanged();
    return true;
}

bool PianoRollEditor::keyStateChanged (bool isKeyDown)
{
    auto& held = keyNotes.heldKeyNotes;

    if (isKeyDown || ! tools.computerKeyboardMidiOn || processor == nullptr || held.empty())
        return false;

    const int defaultChannel = timeline.playbackMode == 1 ? kTriggerDefaultChannel : kPreviewDefaultChannel;
    auto& keys = getPhysicalKeys();
    std::vector<int> released;

    for (const auto& [code, note] : held)
    {
        if (keys.isKeyDown (code))
            continue;

        const auto channelEntry = keyNotes.heldKeyChannels.find (code);
        const int channel = juce::jlimit (1, 16, channelEntry != keyNotes.heldKeyChannels.end() ? channelEntry->second
                                                                                               : defaultChannel);
        sendKeyboardMidi (juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0));
        sendKeyboardMidi (juce::MidiMessage::pitchWheel (channel, 8192));

        if (const auto start = keyNotes.heldKeyStartBeats.find (code); start != keyNotes.heldKeyStartBeats.end())
        {
            const double length = std::max (kShortestRecordedKeyBeats, timeline.playheadBeat - start->second);

            if (length < kLongestRecordedKeyBeats)
            {
                Note recorded;
                recorded.noteNumber = note;
                recorded.startBeat = start->second;
                recorded.lengthBeats = length;
                recorded.velocity = kKeyVelocity;
                processor->pushRecordedNote (recorded);
            }

            keyNotes.heldKeyStartBeats.erase (start);
        }

        released.push_back (code);
    }

    for (const int code : released)
    {
        held.erase (code);
        keyNotes.heldKeyChannels.erase (code);
    }

    if (released.empty())
        return false;

    noteHeldKeysChanged();
    return true;
}

void PianoRollEditor::releaseHeldKeys()
{
    const int defaultChannel = timeline.playbackMode == 1 ? kTriggerDefaultChannel : kPreviewDefaultChannel;

    for (const auto& [code, note] : keyNotes.heldKeyNotes)
    {
        const auto channelEntry = keyNotes.heldKeyChannels.find (code);
        const int channel = juce::jlimit (1, 16, channelEntry != keyNotes.heldKeyChannels.end() ? channelEntry->second
                                                                                               : defaultChannel);
        // The wheel goes back to its centre so the channel's next note starts in tune.
        sendKeyboardMidi (juce::MidiMessage::noteOff (channel, note & 0x7F, (juce::uint8) 0));
        sendKeyboardMidi (juce::MidiMessage::pitchWheel (channel, 8192));
    }

    keyNotes.heldKeyNotes.clear();
    keyNotes.heldKeyChannels.clear();
    keyNotes.heldKeyStartBeats.clear();
    noteHeldKeysChanged();
}

void PianoRollEditor::noteHeldKeysChanged()
{
    // The keyboard column lights the held keys.
    auto& pitches = selection.computerKeyboardHeldPitches;
    pitches.clear();

    for (const auto& entry : keyNotes.heldKeyNotes)
        pitches.insert (entry.second);

    repaintRoll();

    if (RollDialogs::isShowing (dialogs.keyboardMidiDialog))
        dialogs.keyboardMidiDialog->repaint();
}

//==================================================================================================
void PianoRollEditor::focusLost (FocusChangeType)
{
    auto& st = stamp;

    // 14 .. 16. The Stamp chord audition, its hold and arpeggio, its bass.
    if (! st.stampPreviewNotes.empty() && processor != nullptr)
    {
        for (size_t i = 0; i < st.stampPreviewNotes.size(); ++i)
        {
            const int channel = juce::jlimit (1, 16, i < st.stampPreviewChannels.size() ? st.stampPreviewChannels[i] : kPreviewDefaultChannel);
            processor->pushPreviewMidi (juce::MidiMessage::noteOff (channel, st.stampPreviewNotes[i] & 0x7F, (juce::uint8) 0));
            processor->pushPreviewEnd (juce::MidiMessage::pitchWheel (channel, 8192));
        }
    }

    if (st.stampBassSounding.note >= 0 && processor != nullptr)
    {
        const int channel = juce::jlimit (1, 16, st.stampBassSounding.channel);
        processor->pushPreviewMidi (juce::MidiMessage::noteOff (channel, st.stampBassSounding.note & 0x7F, (juce::uint8) 0));
        processor->pushPreviewEnd (juce::MidiMessage::pitchWheel (channel, 8192));
    }

    forgetStampAudition (st);
    st.stampFollow = false;

    // 17. While nothing plays, every member channel is cleared in case a note-off went missing.
    // The centred wheels end sounds too: they may use the ring's slots kept for ends.
    if (processor != nullptr && ! processor->transport.hostPlaying.load() && ! processor->transport.transportPlaying.load())
    {
        for (int channel = kFirstKeyChannel; channel <= kLastKeyChannel; ++channel)
        {
            processor->pushPreviewMidi (juce::MidiMessage::controllerEvent (channel, kAllNotesOffController, 0));
            processor->pushPreviewEnd (juce::MidiMessage::pitchWheel (channel, 8192));
        }
    }

    // 18. The keyboard column's key.
    if (keyNotes.keyPreviewNote >= 0 && processor != nullptr)
        processor->pushPreviewMidi (juce::MidiMessage::noteOff (16, keyNotes.keyPreviewNote, (juce::uint8) 0));

    keyNotes.keyPreviewNote = -1;

    // 19. The held computer keys: no release will reach this window for them.
    releaseHeldKeys();
}

void PianoRollEditor::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    if (tools.currentTool == RollToolState::pointTool && gestures.guideLinesShown && ! modifiers.isCtrlDown()
        && ! modifiers.isAltDown())
        gestures.guideLinesShown = false;

    // Ctrl turns the Pencil into a selection box for as long as it is held.
    if (tools.currentTool == RollToolState::pencilTool)
        setMouseCursor (modifiers.isCtrlDown() ? cursors.selectCursor : cursors.pencilCursor);

    repaintRoll();
}
