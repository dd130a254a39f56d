#include "e2e/WalkedControls.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "editor/toolbar/ToolbarMouse.h"
#include "processor/FakeMidiPorts.h"
#include "processor/FakeMillisecondClock.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/PianoRollEditor.h"
#include "support/ProcessorDriver.h"
#include "transforms/JoinSettingsDialog.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"
#include "ui/foundation/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using nvtest::NamedBox;

// The key walk (controls-keys.tsv and controls-keys2.tsv) draws a few notes with Pencil clicks
// before its editing keys act on them: where those clicks land, as the roll of a fresh standalone
// window lays out its beats and pitches; the double-click that gives the fourth a pitch point and
// that note's cell; the place of the LFO dialog (the key gives its note the two end points it
// works over, which stay when the dialog is cancelled); and the way out of the one panel Escape
// does not close.

namespace
{
/** The notes the key walk draws, one beat each: pitch and start beat. Its .notes file lists them. */
struct WalkedKeyNote
{
    const char* name;
    int pitch;
    double beat;
};

constexpr std::array<WalkedKeyNote, 4> kWalkedKeyNotes { { { "keys_note_1", 60, 1.0 },
                                                           { "keys_note_2", 62, 2.0 },
                                                           { "keys_note_3", 64, 3.0 },
                                                           { "keys_note_4", 65, 4.0 } } };
} // namespace

TEST (WalkedControls, SayWhereKeysAre)
{
    if (! nvtest::walkAsksForPlaces())
        GTEST_SKIP() << "run by walk_controls_e2e.sh";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();
    auto& roll = editor.roll;
    editor.createComponentSnapshot (editor.getLocalBounds());

    const auto rollOrigin = editor.getLocalArea (&roll, roll.getLocalBounds()).getPosition();
    const auto grid = roll.getGridArea();
    std::vector<NamedBox> boxes;

    // A click just inside a cell's left edge: the Pencil places a one-beat note starting there.
    for (const auto& note : kWalkedKeyNotes)
    {
        const auto centre = juce::Point<float> (roll.beatToX (note.beat + 0.1),
                                                (roll.pitchToY (note.pitch) + roll.pitchToY (note.pitch - 1)) / 2.0f);
        ASSERT_TRUE (grid.contains (centre)) << note.name << " lies outside the grid a fresh window shows";
        boxes.emplace_back (note.name, juce::Rectangle<int> (4, 4).withCentre (centre.roundToInt()) + rollOrigin);
    }

    // A double-click in the fourth note's middle gives it a pitch point between its two ends (the
    // point snaps to the grid; a note of one beat has room for one).
    const auto& bent = kWalkedKeyNotes.back();
    const auto bendAt = juce::Point<float> (roll.beatToX (bent.beat + 0.45),
                                            (roll.pitchToY (bent.pitch) + roll.pitchToY (bent.pitch - 1)) / 2.0f);
    boxes.emplace_back ("keys_bend", juce::Rectangle<int> (4, 4).withCentre (bendAt.roundToInt()) + rollOrigin);

    // That note's cell: what joining its points changes, without the handle that follows the
    // focused note past its end.
    const auto bentCell = juce::Rectangle<float>::leftTopRightBottom (roll.beatToX (bent.beat), roll.pitchToY (bent.pitch),
                                                                      roll.beatToX (bent.beat + 1.0), roll.pitchToY (bent.pitch - 1));
    boxes.emplace_back ("keys_bent_note", bentCell.getSmallestIntegerContainer() + rollOrigin);

    // The L key's dialog, opened on a note of the walk's.
    Note first;
    first.noteNumber = kWalkedKeyNotes.front().pitch;
    first.startBeat = kWalkedKeyNotes.front().beat;
    first.lengthBeats = 1.0;
    roll.selection.selectedNoteIds.insert (roll.noteStore->addNoteWithData (first));
    roll.syncNoteCache();
    roll.keyPressed (juce::KeyPress ('l', {}, 'l'));
    auto* lfo = roll.getOpenLfoDialog();
    ASSERT_NE (lfo, nullptr);
    boxes.emplace_back ("keys_lfo_dialog", editor.getLocalArea (lfo, lfo->getLocalBounds()));

    // Join Settings has no cancel: its "Done" button is the way out.
    roll.openJoinSettingsDialog();
    auto* join = dynamic_cast<JoinSettingsDialog*> (roll.dialogs.joinSettingsDialog.get());
    ASSERT_NE (join, nullptr);
    boxes.emplace_back ("keys_join_done", editor.getLocalArea (&join->doneButton, join->doneButton.getLocalBounds()));

    nvtest::printControls (boxes);
}

//==================================================================================================
// The keys that only sound, which the walk cannot see or hear on a machine without a sound card:
// what the processor sends for them, to the host and to the hardware MIDI port, with the editor's
// roll pressing the keys as the window would. And the Sound button, which silences the output.

namespace
{
/** An editor over a processor whose MIDI-out port is a fake the test drains by hand. */
struct SoundingKeysRig
{
    SoundingKeysRig()
    {
        ports.outputNames = { "Walk Out" };
        EXPECT_TRUE (processor.openMidiOutput ("Walk Out"));
        Settings::get().keyboardLayout = 0;
        editor = std::make_unique<NorvalentoAudioProcessorEditor> (processor, services.services());
    }

    ~SoundingKeysRig() { editor.reset(); }

    PianoRollEditor& roll() { return editor->roll; }

    bool press (int keyCode, juce::ModifierKeys modifiers = {}, juce::juce_wchar text = 0)
    {
        return roll().keyPressed (juce::KeyPress (keyCode, modifiers, text));
    }

    /** One block: what it handed the host and what the MIDI port received, as text. */
    std::pair<std::vector<std::string>, std::vector<std::string>> runBlock()
    {
        driver.clearOutput();
        ports.clearSent();
        driver.run (1);
        processor.midiBridge.drainRing();

        std::vector<std::string> host, port;

        for (const auto& timed : driver.output())
            host.push_back (soundingKeyText (timed.message));

        for (const auto& message : ports.sentMessages())
            port.push_back (soundingKeyText (message));

        return { host, port };
    }

    /** The note messages only: "on CH NOTE VEL", "off CH NOTE" and "all off CH". */
    static std::string soundingKeyText (const juce::MidiMessage& m)
    {
        if (m.isNoteOn())
            return "on " + std::to_string (m.getChannel()) + " " + std::to_string (m.getNoteNumber()) + " "
                 + std::to_string (m.getVelocity());

        if (m.isNoteOff())
            return "off " + std::to_string (m.getChannel()) + " " + std::to_string (m.getNoteNumber());

        if (m.isAllNotesOff())
            return "all off " + std::to_string (m.getChannel());

        return {};
    }

    /** The texts of one kind: notes ("on" and "off") or all-notes-off. */
    static std::vector<std::string> notesOnly (std::vector<std::string> texts, bool allOffs = false)
    {
        texts.erase (std::remove_if (texts.begin(), texts.end(),
                                     [allOffs] (const std::string& t) { return t.empty() || (t.rfind ("all off", 0) == 0) != allOffs; }),
                     texts.end());
        return texts;
    }

    int addSelectedNote (int pitch, double beat)
    {
        Note note;
        note.noteNumber = pitch;
        note.startBeat = beat;
        note.lengthBeats = 1.0;
        const int id = processor.noteStore.addNoteWithData (note);
        roll().syncNoteCache();
        roll().selection.selectedNoteIds.insert (id);
        return id;
    }

    nvtest::EditorTestRig services { 100, nvtest::EditorTestRig::Wrapper::standalone };
    nvtest::FakeMidiPorts ports;
    nvtest::FakeMillisecondClock clock;
    NorvalentoAudioProcessor processor { ports, clock, MidiBridgeOut::Drive::caller };
    std::unique_ptr<NorvalentoAudioProcessorEditor> editor;
    nvtest::ProcessorDriver driver { processor, nvtest::kRate, nvtest::kBlock };
};

using Texts = std::vector<std::string>;
} // namespace

TEST (WalkedKeys, ComputerKeyboardNotesReachTheHostAndTheMidiPort)
{
    SoundingKeysRig rig;
    rig.roll().tools.computerKeyboardMidiOn = true;

    // Z is the lowest key of the map at octave 3; the octave key moves the next note up.
    ASSERT_TRUE (rig.press ('Z', {}, 'z'));
    auto [host, port] = rig.runBlock();
    EXPECT_EQ (SoundingKeysRig::notesOnly (host), (Texts { "on 2 36 100" }));
    EXPECT_EQ (SoundingKeysRig::notesOnly (port), (Texts { "on 2 36 100" }));

    // The octave key lets the held key go first.
    ASSERT_TRUE (rig.press ('=', {}, '='));
    ASSERT_TRUE (rig.press ('Z', {}, 'z'));
    std::tie (host, port) = rig.runBlock();
    EXPECT_EQ (SoundingKeysRig::notesOnly (host), (Texts { "off 2 36", "on 3 48 100" }));
    EXPECT_EQ (SoundingKeysRig::notesOnly (port), SoundingKeysRig::notesOnly (host));

    // The window losing the keyboard releases what is held.
    rig.roll().focusLost (juce::Component::focusChangedDirectly);
    std::tie (host, port) = rig.runBlock();
    EXPECT_EQ (SoundingKeysRig::notesOnly (port), (Texts { "off 3 48" }));
}

TEST (WalkedKeys, TransposedNotesAndTheStampChordAreHeardUntilTheirStops)
{
    SoundingKeysRig rig;
    rig.addSelectedNote (60, 1.0);
    rig.addSelectedNote (64, 1.0);

    // Shift+Up: the moved chord sounds a moment, each note on its own channel.
    ASSERT_TRUE (rig.press (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier));
    auto [host, port] = rig.runBlock();
    EXPECT_EQ (SoundingKeysRig::notesOnly (port), (Texts { "on 2 61 80", "on 3 65 80" }));
    EXPECT_EQ (SoundingKeysRig::notesOnly (host), SoundingKeysRig::notesOnly (port));
    rig.services.runScheduled();
    std::tie (host, port) = rig.runBlock();
    EXPECT_EQ (SoundingKeysRig::notesOnly (port), (Texts { "off 2 61", "off 3 65" }));

    // The Stamp tool's Shift+Space sounds the chord it would place; Escape silences it.
    rig.roll().tools.currentTool = RollToolState::stampTool;
    ASSERT_TRUE (rig.press (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, ' '));
    std::tie (host, port) = rig.runBlock();
    const auto struck = SoundingKeysRig::notesOnly (port);
    ASSERT_GE (struck.size(), 3u) << "a chord";
    EXPECT_EQ (struck.front().rfind ("on 15 ", 0), 0u) << struck.front();

    // Escape stops every note: all notes off on each channel the chord used.
    ASSERT_TRUE (rig.press (juce::KeyPress::escapeKey));
    std::tie (host, port) = rig.runBlock();
    const auto stopped = SoundingKeysRig::notesOnly (port, true);

    for (const auto& on : struck)
    {
        const auto channel = juce::StringArray::fromTokens (on, false)[1];
        EXPECT_NE (std::find (stopped.begin(), stopped.end(), "all off " + channel.toStdString()), stopped.end()) << on;
    }
}

TEST (WalkedKeys, TheSoundButtonSilencesTheRenderedOutput)
{
    SoundingKeysRig rig;
    rig.processor.useBuiltInSynth = true;
    rig.addSelectedNote (60, 0.0);
    rig.driver.playHead.playing = true;

    const auto loudness = [&rig]
    {
        rig.runBlock();
        return rig.driver.lastAudio().getMagnitude (0, rig.driver.lastAudio().getNumSamples());
    };

    rig.runBlock();
    EXPECT_GT (loudness(), 0.0f) << "the note sounds";

    const auto clickSound = [&rig]
    { nvtest::ToolbarMouse::click (rig.editor->soundButton, nvtest::ToolbarMouse::centre (rig.editor->soundButton), nvtest::ToolbarMouse::left()); };

    clickSound();
    EXPECT_TRUE (rig.processor.outputMuted.load());
    EXPECT_EQ (loudness(), 0.0f);

    clickSound();
    EXPECT_GT (loudness(), 0.0f);
}
