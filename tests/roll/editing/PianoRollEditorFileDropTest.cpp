/*
 * These tests drive the roll through its file drag and drop callbacks and check the state it keeps
 * for the drag, along with its notices, background picture, scan dialog and note store. File reads
 * end on other threads and post their results back, so a check that depends on file content comes
 * after finishFileDropReads. Checks made without that wait pin down what must happen before the
 * callback returns. Paths under /tmp stand for files that need not exist, since those cases turn
 * on the name alone.
 */
#include "voice/AudioScan.h"
#include "roll/view/overlays/RollOverlayFixtures.h"

#include "io/HostileNotesFiles.h"
#include "io/PictureDecoding.h"
#include "io/StandardMidiFileReader.h"
#include "roll/editing/FileDropReads.h"
#include "support/TempFolder.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
/** A Standard MIDI file of twelve eighth notes rising from D5 (62), the first at beat 2, at the
    default 120 bpm. */
juce::File writeTwelveNotes (const juce::File& file)
{
    juce::MidiMessageSequence track;

    for (int i = 0; i < 12; ++i)
    {
        // Ticks at 960 per beat: note 0 starts at beat 2 (tick 1920) and note 11 at beat 7.5 (tick
        // 7200). Each lasts 480 ticks, so it ends just where the next begins.
        const double on = (2.0 + 0.5 * i) * 960.0;
        track.addEvent (juce::MidiMessage::noteOn (1, 62 + i, (juce::uint8) 100), on);
        track.addEvent (juce::MidiMessage::noteOff (1, 62 + i), on + 480.0);
    }

    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (960);
    midi.addTrack (track);

    juce::FileOutputStream out (file);
    // A FileOutputStream on an existing file starts at its end, so without the rewind and truncate
    // a second write would append to the old data.
    out.setPosition (0);
    out.truncate();
    midi.writeTo (out);
    return file;
}

/** Lets the roll's file reads end on their own threads, then runs what they posted. */
void finishFileDropReads (nvtest::OverlayRig& rig)
{
    // The wait has to come first: running the queue earlier would miss results that a read had yet
    // to post.
    nvtest::waitForFileDropReads (rig.roll);
    rig.base.rig.runPosted();
}
} // namespace

TEST (PianoRollEditorFileDrop, TheRollWelcomesNotesAudioAndPictures)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;

    struct Case
    {
        juce::StringArray files;
        bool welcome;
    };

    // The extension counts in either letter case and only in the last part of the path, whether
    // the separator is / or \. One welcome file is enough to accept a mixed list.
    const Case cases[] = {
        { { "/tmp/a.mid" }, true },
        { { "/tmp/A.MIDI" }, true },
        { { "/tmp/sketch.mpe" }, true },
        { { "/tmp/take.flac" }, true },
        { { "/tmp/take.AIF" }, true },
        { { "/tmp/cover.jpeg" }, true },
        { { "/tmp/loop.gif" }, true },
        { { "/tmp/notes.txt" }, false },
        { { "/tmp/folder.mid/readme" }, false },
        { { "C:\\music.wav\\readme" }, false },
        { { "/tmp/noextension" }, false },
        { { "/tmp/notes.txt", "/tmp/b.wav" }, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (roll.isInterestedInFileDrag (c.files), c.welcome) << c.files.joinIntoString (", ");
}

TEST (PianoRollEditorFileDrop, AMidiFilesNotesFollowTheMouseByBeatAndOctave)
{
    // Declared before the rig, so it is destroyed after it and outlives the roll that reads from
    // it.
    nvtest::TempFolder temp;
    const auto file = writeTwelveNotes (temp.file ("rise.mid"));
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    // A reference, so the checks below see the state as each callback changes it.
    const auto& drop = roll.fileDrop;

    // Over beat 8, on the row of pitch 50: an octave below the file's lowest note (62).
    const int x = juce::roundToInt (nvtest::beatX (8.0));
    const int y = juce::roundToInt (nvtest::rowCentre (50.0));
    // The text file comes first to show that the preview skips it and uses the MIDI file behind
    // it.
    roll.fileDragEnter ({ "/tmp/notes.txt", file.getFullPathName() }, x, y);
    finishFileDropReads (rig);

    EXPECT_TRUE (drop.dragHoverActive);
    ASSERT_TRUE (drop.dropPreviewValid);
    // Fatal on failure, because front() and back() on an empty vector are undefined.
    ASSERT_EQ (drop.dropPreviewNotes.size(), 12u);
    EXPECT_DOUBLE_EQ (drop.dropPreviewNotes.front().startBeat, 0.0) << "the earliest starts at 0";
    // The last note starts at beat 7.5 in the file, less the 2 beats before the first note.
    EXPECT_DOUBLE_EQ (drop.dropPreviewNotes.back().startBeat, 5.5);
    EXPECT_EQ (drop.dropPreviewAnchorPitch, 62);
    // The tolerance covers rounding the mouse position to a whole pixel.
    EXPECT_NEAR (drop.dropPreviewStartBeat, 8.0, 0.02);
    EXPECT_EQ (drop.dropPreviewPitchShift, -12);
    EXPECT_EQ (drop.dropMouseX, x);
    EXPECT_EQ (drop.dropMouseY, y);
    EXPECT_FALSE (rig.base.rig.repaints.empty());

    // Moving up to the top row (72) lands the notes an octave above their own; left of the grid,
    // at beat 0.
    roll.fileDragMove ({ file.getFullPathName() }, 20, juce::roundToInt (nvtest::rowCentre (72.0)));
    // Row 72 is only 10 above the lowest note, 62, yet the shift is 12: it goes in whole octaves.
    // There is no wait here, so the move itself must update the preview.
    EXPECT_EQ (drop.dropPreviewPitchShift, 12);
    EXPECT_DOUBLE_EQ (drop.dropPreviewStartBeat, 0.0);
    EXPECT_EQ (drop.dropMouseX, 20);

    // Leaving the roll forgets the drag.
    roll.fileDragExit ({ file.getFullPathName() });
    EXPECT_FALSE (drop.dragHoverActive);
    EXPECT_FALSE (drop.dropPreviewValid);
    EXPECT_TRUE (drop.dropPreviewNotes.empty());
    EXPECT_EQ (drop.dropPreviewPitchShift, 0);

    // A drop ends the drag too, and adds the notes where the preview showed them.
    roll.fileDragEnter ({ file.getFullPathName() }, x, y);
    finishFileDropReads (rig);
    roll.filesDropped ({ file.getFullPathName() }, x, y);
    finishFileDropReads (rig);
    EXPECT_FALSE (drop.dragHoverActive);
    EXPECT_TRUE (drop.dropPreviewNotes.empty());
    const auto added = rig.base.ownStore.copyNotes();
    ASSERT_EQ (added.size(), 12u);
    // The file's first note, 62, with the preview's shift of -12.
    EXPECT_EQ (added.front().noteNumber, 50);
    EXPECT_NEAR (added.front().startBeat, 8.0, 0.02);
}

TEST (PianoRollEditorFileDrop, OtherFilesAndUnreadableOnesShowTheHint)
{
    nvtest::TempFolder temp;
    const auto broken = temp.file ("broken.mid");
    broken.replaceWithText ("this is not a MIDI file");
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;

    // The first path is wrapped in juce::String because a braced list in a range-for needs
    // elements of a single type.
    for (const auto& path : { juce::String ("/tmp/take.wav"), broken.getFullPathName(),
                              temp.file ("missing.mid").getFullPathName() })
    {
        roll.fileDragEnter ({ path }, 300, 300);
        finishFileDropReads (rig);
        EXPECT_TRUE (roll.fileDrop.dragHoverActive) << path;
        EXPECT_FALSE (roll.fileDrop.dropPreviewValid) << path;
        EXPECT_EQ (roll.fileDrop.dropMouseX, 300);
        // Ends this drag so that the next path starts from a cleared state.
        roll.fileDragExit ({ path });
    }
}

TEST (PianoRollEditorFileDrop, ADroppedDamagedMidiFileSaysWhyAndAddsNothing)
{
    nvtest::TempFolder temp;
    const auto broken = temp.file ("broken.mid");
    broken.replaceWithText ("this is not a MIDI file");
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;

    // No drag comes first, so the drop alone has to read the file and report the failure.
    roll.filesDropped ({ broken.getFullPathName() }, 300, 300);
    finishFileDropReads (rig);
    EXPECT_EQ (roll.notices.bannerLine1, "Could not read broken.mid");
    EXPECT_EQ (roll.notices.bannerLine2, juce::String (StandardMidiFileReader::kNotMidiText));
    EXPECT_TRUE (rig.base.ownStore.copyNotes().empty());
}

TEST (PianoRollEditorFileDrop, AHostileDroppedFileSaysWhyAndLeavesTheSketch)
{
    nvtest::TempFolder temp;
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    rig.add (Note());
    const auto before = rig.base.ownStore.copyNotes();

    for (const auto& row : nvtest::hostileNotesFiles (temp))
    {
        SCOPED_TRACE (row.name);
        const juce::StringArray files { row.file.getFullPathName() };

        // The drag reads the file on its own thread: a pipe or a device blocks nothing.
        roll.fileDragEnter (files, 300, 300);
        finishFileDropReads (rig);
        EXPECT_FALSE (roll.fileDrop.dropPreviewValid);

        roll.filesDropped (files, 300, 300);
        finishFileDropReads (rig);
        EXPECT_EQ (roll.notices.bannerLine1, "Could not read " + row.file.getFileName());
        EXPECT_EQ (roll.notices.bannerLine2, row.reason);
        EXPECT_EQ (rig.base.ownStore.copyNotes().size(), before.size());
        // A refused file must not leave an undo step behind. This also relies on rig.add having
        // recorded none.
        EXPECT_FALSE (rig.base.ownStore.canUndo());
    }
}

TEST (PianoRollEditorFileDrop, AnAudioFileOpensTheScanDialogOnlyWithAScanner)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;

    roll.filesDropped ({ "/tmp/take.WAV" }, 300, 300);
    EXPECT_FALSE (roll.panels.scanAudioPanelOpen) << "without a scanner there is nothing to scan into";

    AudioScan scan;
    roll.audioScan = &scan;
    // The picture is listed first, yet the audio file is the one acted on.
    roll.filesDropped ({ "/tmp/picture.png", "/tmp/take.WAV" }, 300, 300);
    EXPECT_TRUE (roll.panels.scanAudioPanelOpen);
    EXPECT_EQ (roll.cards.scanAudioPath, "/tmp/take.WAV");
    roll.closeScanAudioDialog (false);
    // The scan is a local declared after the rig and so is destroyed before it; clearing the
    // pointer keeps the roll from holding a dangling one.
    roll.audioScan = nullptr;
}

TEST (PianoRollEditorFileDrop, PicturesAreDecodedAwayFromTheWindowAndARefusedOneSaysWhy)
{
    nvtest::TempFolder temp;
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;

    // A picture wider than the overlay keeps is shown at its own size, decoded smaller.
    const int wide = PictureDecoding::kMaxDecodedSide * 2 + 1;
    // Only 4 pixels high, so the picture exceeds the width limit without taking much memory.
    juce::Image picture (juce::Image::ARGB, wide, 4, true);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (picture, png);
    const auto large = temp.file ("large.png");
    large.replaceWithData (png.getData(), png.getDataSize());

    roll.filesDropped ({ large.getFullPathName() }, 300, 300);
    // This holds however fast the decode is, since its posted result runs only in the
    // finishFileDropReads call below.
    EXPECT_FALSE (roll.image.hasBackgroundImage) << "placed only once the decode has ended";
    finishFileDropReads (rig);
    ASSERT_TRUE (roll.image.hasBackgroundImage);
    EXPECT_EQ (roll.image.backgroundImageSize, juce::Point<int> (wide, 4));
    EXPECT_LE (roll.image.backgroundImage.getWidth(), PictureDecoding::kMaxDecodedSide);

    // A damaged one says why and leaves the picture shown.
    const auto damaged = temp.file ("damaged.png");
    // Twelve bytes hold the 8-byte PNG signature and the first chunk's length, so the data still
    // looks like a PNG but has no image to decode.
    damaged.replaceWithData (png.getData(), 12);
    roll.filesDropped ({ damaged.getFullPathName() }, 300, 300);
    finishFileDropReads (rig);
    EXPECT_EQ (roll.notices.bannerLine1, "Could not read damaged.png");
    EXPECT_TRUE (roll.notices.bannerLine2.startsWith ("The picture is damaged (")) << roll.notices.bannerLine2;
    EXPECT_EQ (roll.image.backgroundImageSize, juce::Point<int> (wide, 4));

    // A pipe named like a picture is refused at once, never opened.
    const auto pipe = temp.file ("pipe.png");
    // Fatal on failure, since without the pipe the drop would be testing a missing file instead.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    roll.filesDropped ({ pipe.getFullPathName() }, 300, 300);
    // Checked without waiting for reads, so the refusal must be shown by the time filesDropped
    // returns. Opening a pipe for reading would normally block until a writer appeared.
    EXPECT_EQ (roll.notices.bannerLine1, "Could not read pipe.png");
    EXPECT_EQ (roll.notices.bannerLine2, "It is a device or a pipe, not a file.");
}
