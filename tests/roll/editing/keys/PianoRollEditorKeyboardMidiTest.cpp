/*
 * Plays the roll from simulated computer keys and reads the MIDI it sends as lines of text. A
 * press stores the note and channel under its key code, and the release, found by polling the fake
 * keyboard, uses those stored values, so a later change of layout cannot leave a note hanging.
 * Output goes to the preview queue, or to the trigger input in playback mode 1, and with recording
 * armed a release also yields a note. Draining empties the queue, so a drain before an action
 * means the next one shows that action alone.
 */
#include "roll/editing/keys/RollKeysFixture.h"
#include "support/ProcessorDriver.h"
#include "live/TriggerCue.h"

// The computer keyboard as an instrument, at the default octave 3 on QWERTY: Z is 36, S 37, ...
// Keys are held (physically down) from their press until the test lets them go.

namespace nvtest
{
namespace
{
using Texts = std::vector<std::string>;
} // namespace

class PianoRollEditorKeyboardMidi : public RollKeysFixture
{
public:
    // The layout lives in settings that all tests share, so it is set here and put back by the
    // destructor.
    PianoRollEditorKeyboardMidi()
    {
        Settings::get().keyboardLayout = 0;
        roll.tools.computerKeyboardMidiOn = true;
    }

    ~PianoRollEditorKeyboardMidi() override { Settings::get().keyboardLayout = 0; }

    // Keyed by the key's code, which is upper case for letters. A key that is not held makes at()
    // throw, which fails the test.
    int channelOf (int keyCode) const { return roll.keyNotes.heldKeyChannels.at (keyCode); }
};

TEST_F (PianoRollEditorKeyboardMidi, KeysRotateOverTheMemberChannelsAndRepeatsAddNothing)
{
    // The wheel is centred before the note starts, so a bend left on that channel cannot colour
    // it.
    EXPECT_TRUE (hold ('z'));
    EXPECT_EQ (preview.drain(), (Texts { "wheel 2 8192", "on 2 36 100" }));
    EXPECT_EQ (roll.selection.computerKeyboardHeldPitches, std::set<int> { 36 });

    // Here type() sends the press again while Z is still held down, which is how a repeat reaches
    // the roll.
    EXPECT_TRUE (type ('z')) << "auto-repeat: taken";
    EXPECT_TRUE (type ('Z', RollMouseDriver::shift())) << "with Shift it is still the same key";
    EXPECT_TRUE (preview.drain().empty());

    // Fourteen more keys: channels 3 .. 15, then 2 again.
    const juce::String keys ("sxdcvgbhnjm,l.");
    // S takes channel 3 and L, the thirteenth key, takes 15. The full stop is the fourteenth and
    // wraps round to 2, because channel 1 is left out of the rotation.
    for (int i = 0; i < keys.length(); ++i)
        hold ((char) keys[i]);

    EXPECT_EQ (channelOf ('S'), 3);
    EXPECT_EQ (channelOf ('L'), 15);
    EXPECT_EQ (channelOf ('.'), 2);

    // With Ctrl a note key is a command key: the chain goes on past the keyboard.
    preview.drain();
    // Q plays a note when pressed alone, so refusing it here is the work of the modifier.
    EXPECT_FALSE (type ('q', RollMouseDriver::ctrl()));
    EXPECT_TRUE (preview.drain().empty());
    EXPECT_EQ (roll.keyNotes.heldKeyNotes.count ('Q'), 0u);

    // An unmapped lower-case letter or digit is taken and silent; anything else goes on.
    EXPECT_TRUE (type ('a'));
    EXPECT_TRUE (type ('1'));
    // The same key with Shift comes as a capital and is no longer held back from the shortcuts.
    EXPECT_FALSE (type ('A', RollMouseDriver::shift()));
    EXPECT_TRUE (preview.drain().empty());

    // QWERTZ: Y is the lowest key.
    Settings::get().keyboardLayout = 2;
    EXPECT_EQ (roll.computerKeyToNote ('Y'), 36);
}

TEST_F (PianoRollEditorKeyboardMidi, EachLayoutAndOctavePlaysItsNotes)
{
    // Z lies at 12 times the octave and P is 28 above it, so octave 3 gives 36 and 64, and octave
    // 8 takes P to 124, still inside the MIDI range.
    struct Case
    {
        int layout;
        int octave;
        char typed;
        int note;
    };

    // X11 reports the typed character, so the letters arrive in lower case.
    const Case cases[] { { 0, 3, 'z', 36 }, { 0, 3, 'p', 64 }, { 0, 8, 'p', 124 }, { 2, 3, 'y', 36 },
                         { 1, 3, 'w', 36 }, { 1, 3, '!', 52 }, { 1, 3, ':', 50 } };

    for (const auto& c : cases)
    {
        Settings::get().keyboardLayout = c.layout;
        roll.tools.keyboardOctave = c.octave;
        EXPECT_TRUE (hold (c.typed));
        const auto heard = preview.drain();
        // A wheel message and a note-on. Later lines index the second one, so the count must hold
        // first.
        ASSERT_EQ (heard.size(), 2u);
        EXPECT_EQ (heard[1].substr (0, 3), "on ");
        // The channel is left out of the comparison because it moves on from case to case. The
        // leading space keeps a longer number that ends in the same digits from matching.
        EXPECT_NE (heard[1].find (" " + std::to_string (c.note) + " 100"), std::string::npos)
            << "layout " << c.layout << " octave " << c.octave << " key " << c.typed << ": " << heard[1];
        // The release is looked up by key code, so a lower-case letter is turned into its capital:
        // 'z' becomes 'Z'. Signs such as '!' and ':' stay as they are.
        letGo (c.typed >= 'a' && c.typed <= 'z' ? c.typed - ('a' - 'A') : c.typed);
        // Throws away the release messages, or the next case would count them with its own.
        preview.drain();
    }
}

TEST_F (PianoRollEditorKeyboardMidi, UnmappedLettersFireNoShortcutButCtrlLetsThemThrough)
{
    // A selected note gives Chop something to work on, so silence from K means that the keyboard
    // held the key back.
    const int id = addNote (60, 0.0, 1.0);
    roll.selection.selectedNoteIds = { id };

    // K (Chop) and F (follow) play nothing under QWERTY and are taken.
    EXPECT_TRUE (type ('k'));
    EXPECT_TRUE (type ('f'));
    EXPECT_EQ (roll.dialogs.chopDialog, nullptr);
    EXPECT_EQ (roll.tools.followMode, 0);
    EXPECT_TRUE (preview.drain().empty());

    // The same letter as above, which left the follow mode at 0 when it was pressed alone.
    type ('f', RollMouseDriver::ctrl());
    EXPECT_EQ (roll.tools.followMode, 1) << "with Ctrl the key reaches the shortcuts";
}

TEST_F (PianoRollEditorKeyboardMidi, AnOctaveFromTheSketchFarOutOfRangeNeverWrapsIntoANote)
{
    // The sketch's octave is read unchecked; 2147483647 x 12 must not wrap round into 0..127.
    for (const int octave : { 2147483647, 12, -2147483647 - 1 })
    {
        // Wrapped to 32 bits, the product would be -12 for the largest octave and 0 for the
        // smallest, so some keys would come out as real notes. Octave 12 gives 144, which is out
        // of range without any wrapping.
        roll.tools.keyboardOctave = octave;
        EXPECT_TRUE (type ('z')) << "a letter is still taken";
        // The return value is left open, as the promise to take unmapped keys covers letters and
        // digits.
        type (',');
        EXPECT_TRUE (type ('-'));
        EXPECT_TRUE (type ('='));
        EXPECT_EQ (roll.tools.keyboardOctave, octave) << "the keys step only inside 0..8";
        EXPECT_TRUE (preview.drain().empty());
        EXPECT_TRUE (roll.keyNotes.heldKeyNotes.empty());
    }
}

TEST_F (PianoRollEditorKeyboardMidi, ALayoutSwitchKeepsHeldKeysSounding)
{
    hold ('z');
    preview.drain();
    Settings::get().keyboardLayout = 1;
    // letGo() returns whether the poll found a held key that went up, so false means nothing
    // ended.
    EXPECT_FALSE (letGo ('Q')) << "held keys are polled by their codes";
    EXPECT_TRUE (preview.drain().empty()) << "Z is still down: it keeps sounding";
    EXPECT_TRUE (letGo ('Z'));
    // Note and channel are those from the press, though the layout has changed since then.
    EXPECT_EQ (preview.drain(), (Texts { "off 2 36", "wheel 2 8192" }));
}

TEST_F (PianoRollEditorKeyboardMidi, ReleasesAreFoundByThePollAndRecordWhileArmed)
{
    // Armed before the presses, because a key's start beat is noted when it goes down.
    processor.midiTakeRecorder.recordMidiNotes = true;
    roll.timeline.playheadBeat = 8.0;

    hold ('z');
    hold ('x');
    preview.drain();

    // Another key going up leaves a key still held sounding.
    roll.timeline.playheadBeat = 8.01;
    EXPECT_TRUE (letGo ('Z'));
    EXPECT_EQ (preview.drain(), (Texts { "off 2 36", "wheel 2 8192" }));
    EXPECT_FALSE (letGo ('Q')) << "no held key went up";

    Note recorded;
    // Hands over one finished note through its argument and returns false when there is none.
    ASSERT_TRUE (processor.serviceAudioEvents (recorded)) << "held 0.01 beat: the shortest note";
    EXPECT_EQ (recorded.noteNumber, 36);
    EXPECT_DOUBLE_EQ (recorded.startBeat, 8.0);
    // 0.01 beat is below the shortest length of 1/32, which is 0.03125, so the note is lengthened
    // to that.
    EXPECT_DOUBLE_EQ (recorded.lengthBeats, 1.0 / 32.0);
    EXPECT_EQ (recorded.velocity, 100);

    // The start was at beat 8, so 72 makes a length of 64 beats, and the take gets no note from
    // it.
    roll.timeline.playheadBeat = 72.0;
    EXPECT_TRUE (letGo ('X'));
    EXPECT_FALSE (processor.serviceAudioEvents (recorded)) << "held for 64 beats: not a note";

    // Pressed without record armed, a key keeps no start from an earlier press.
    processor.midiTakeRecorder.recordMidiNotes = false;
    hold ('z');
    letGo ('Z');
    EXPECT_FALSE (processor.serviceAudioEvents (recorded));
}

TEST_F (PianoRollEditorKeyboardMidi, TriggerModeSendsOnlyNotesToTheTriggerInput)
{
    roll.timeline.playbackMode = 1;

    hold ('z');
    letGo ('Z');
    // No wheel messages appear here, unlike in the preview queue.
    EXPECT_EQ (drainTriggerInput(), (Texts { "on 2 36 100", "off 2 36" }));
    EXPECT_TRUE (preview.drain().empty());

    // A key without a channel entry is released on channel 1.
    roll.keyNotes.heldKeyNotes['X'] = 37;
    // The entry was written by hand without a channel, so the release falls back to 1 and still
    // sends its note-off.
    letGo ('X');
    EXPECT_EQ (drainTriggerInput(), (Texts { "off 1 37" }));
}

TEST_F (PianoRollEditorKeyboardMidi, InTriggerModeAKeyStartsItsCueAndEveryWayOfLettingGoStopsIt)
{
    // A cue on Z's note (36) plays the sketch's first bar while the key is held.
    Note sketchNote;
    // One long note, so that the cue has something to play for its whole four beats.
    sketchNote.noteNumber = 64;
    sketchNote.startBeat = 0.0;
    sketchNote.lengthBeats = 4.0;
    processor.noteStore.addNoteWithData (sketchNote);
    TriggerCue cue;
    cue.note = 36;
    cue.beat = 0.0;
    cue.endBeat = 4.0;
    processor.triggerCues.push_back (cue);
    // The list was changed directly, and this call passes the change on before the first key is
    // pressed.
    processor.commitTriggerChanges();
    // The processor and the roll each keep their own playback mode, and the test needs both in
    // trigger mode.
    processor.playbackMode = 1;
    roll.timeline.playbackMode = 1;

    ProcessorDriver driver (processor);
    const auto playing = [this] { return processor.transport.transportPlaying.load(); };

    using LetGo = std::function<void()>;
    // The last two ways change the octave or the switch, so they put it back for the next round.
    const std::pair<const char*, LetGo> waysToLetGo[] {
        { "the key's release", [this] { letGo ('Z'); } },
        { "an octave key", [this] { type ('='); roll.tools.keyboardOctave = 3; } },
        { "keyboard MIDI switched off", [this] { roll.setKeyboardMidiEnabled (false); roll.tools.computerKeyboardMidiOn = true; } },
    };

    for (const auto& [name, letGoOfZ] : waysToLetGo)
    {
        hold ('z');
        // The key only sends a message to the trigger input. The processor has to run before the
        // transport flag can show its effect.
        driver.run (2);
        EXPECT_TRUE (playing()) << name;

        letGoOfZ();
        // An octave key or the switch ends the note while Z is still down on the fake keyboard.
        // Lifting it here makes the next hold a fresh press.
        physicalKeys.down.erase ('Z');
        driver.run (2);
        EXPECT_FALSE (playing()) << name;
    }
}

TEST_F (PianoRollEditorKeyboardMidi, OctaveKeysStopAtTheEndsAndReleaseHeldKeysFirst)
{
    roll.tools.keyboardOctave = 8;
    EXPECT_TRUE (type ('+'));
    EXPECT_TRUE (type ('='));
    EXPECT_EQ (roll.tools.keyboardOctave, 8) << "taken, nothing changes";

    // At octave 8 Z is 96 and S is 97, on channels 2 and 3 in the order they were pressed.
    hold ('z');
    hold ('s');
    preview.drain();

    // The held notes end before the octave changes to 7, and they end at their old pitches.
    EXPECT_TRUE (type ('-'));
    EXPECT_EQ (preview.drain(), (Texts { "off 3 97", "wheel 3 8192", "off 2 96", "wheel 2 8192" }))
        << "in key-code order: S before Z, each channel's wheel centred";
    EXPECT_EQ (roll.tools.keyboardOctave, 7);
    EXPECT_TRUE (roll.keyNotes.heldKeyNotes.empty());
    EXPECT_TRUE (roll.selection.computerKeyboardHeldPitches.empty());

    // The lower end works like the upper one: the key is taken at 0, and one step up from there
    // still works.
    roll.tools.keyboardOctave = 0;
    EXPECT_TRUE (type ('-'));
    EXPECT_EQ (roll.tools.keyboardOctave, 0);
    EXPECT_TRUE (type ('='));
    EXPECT_EQ (roll.tools.keyboardOctave, 1);
}

TEST_F (PianoRollEditorKeyboardMidi, FocusLossSilencesWhatTheRollSounds)
{
    hold ('z');
    // Set by hand as a note sounding from the roll's own keys. It is released on channel 16, apart
    // from the channels the computer keyboard uses.
    roll.keyNotes.keyPreviewNote = 50;
    preview.drain();

    // While the transport plays the member channels are left alone.
    processor.transport.transportPlaying = true;
    roll.focusLost (juce::Component::focusChangedDirectly);
    EXPECT_EQ (preview.drain(), (Texts { "off 16 50", "off 2 36", "wheel 2 8192" }));
    EXPECT_TRUE (roll.keyNotes.heldKeyNotes.empty());
    EXPECT_EQ (roll.keyNotes.keyPreviewNote, -1);

    // Stopped: every member channel gets All Notes Off and a centred wheel.
    processor.transport.transportPlaying = false;
    roll.stamp.stampPreviewNotes = { 60 };
    // One note with no channel beside it, so the release has to manage without a matching entry.
    roll.stamp.stampPreviewChannels = {};
    roll.stamp.stampArpRunning = true;
    roll.focusLost (juce::Component::focusChangedDirectly);
    const auto heard = preview.drain();
    // Two messages for the Stamp note, then two for each of the 14 channels from 2 to 15, which
    // makes 30. The computer keys add none, as the first focus loss already let them go.
    ASSERT_EQ (heard.size(), 2u + 14u * 2u);
    EXPECT_EQ (heard[0], "off 16 60") << "a Stamp note without its channel entry is on 16";
    // Controller 123 is All Notes Off in the MIDI standard, sent with value 0.
    EXPECT_EQ (heard[2], "cc 2 123 0");
    EXPECT_EQ (heard.back(), "wheel 15 8192");
    EXPECT_TRUE (roll.stamp.stampPreviewNotes.empty());
    EXPECT_FALSE (roll.stamp.stampArpRunning);
}

TEST_F (PianoRollEditorKeyboardMidi, ModifiersLetGoOfThePointGuide)
{
    roll.tools.currentTool = RollToolState::pointTool;
    roll.gestures.guideLinesShown = true;
    // The guide stays while Ctrl is down and goes when no modifier is left, even if the pointer
    // never moves.
    roll.modifierKeysChanged (RollMouseDriver::ctrl());
    EXPECT_TRUE (roll.gestures.guideLinesShown);
    roll.modifierKeysChanged ({});
    EXPECT_FALSE (roll.gestures.guideLinesShown);
}
} // namespace nvtest
