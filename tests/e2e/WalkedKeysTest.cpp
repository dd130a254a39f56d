#include "e2e/WalkedControls.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "roll/view/PianoRollEditor.h"
#include "transforms/JoinSettingsDialog.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using nvtest::NamedBox;

// The key walk (controls-keys.tsv) draws a few notes with Pencil clicks before its editing keys
// act on them: where those clicks land, as the roll of a fresh standalone window lays out its
// beats and pitches; two double-clicks that bend the fourth; the place of the LFO dialog (the
// key gives its note the two end points it works over, which stay when the dialog is cancelled);
// and the way out of the one panel Escape does not close.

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

    // Double-clicks on the fourth note, well apart, give it pitch points between its ends.
    const auto& bent = kWalkedKeyNotes.back();
    const auto bentRow = (roll.pitchToY (bent.pitch) + roll.pitchToY (bent.pitch - 1)) / 2.0f;

    for (const auto& [name, at] : { std::pair { "keys_bend_a", 0.35 }, std::pair { "keys_bend_b", 0.7 } })
        boxes.emplace_back (name, juce::Rectangle<int> (4, 4).withCentre (
                                      juce::Point<float> (roll.beatToX (bent.beat + at), bentRow).roundToInt()) + rollOrigin);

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
