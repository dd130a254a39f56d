// Files dropped on the roll: the preview lands at the snapped beat and a whole-octave shift, the
// drop adds the notes there as one undo step, and a picture beats every other file.

#include "io/GifTestFiles.h"
#include "io/MidiFileBytes.h"
#include "roll/editing/RollEditingFixture.h"
#include "roll/view/RollNoteIndex.h"
#include "support/TempFolder.h"

namespace nvtest
{
// Writes real files into a temporary folder and drops their paths on the roll. Reading and placing
// do not finish inside the drag and drop calls, so a test calls finishFileDropReads before it
// looks at the preview, the notes or the picture.
class PianoRollEditorFileDropPlacement : public RollEditingFixture
{
public:
    juce::String write (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto file = temp.file (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file.getFullPathName();
    }

    juce::String write (const juce::String& name, const std::string& text)
    {
        return write (name, juce::MemoryBlock (text.data(), text.size()));
    }

    /** An MPE file of two notes, E4 (64) at beat 2 and G4 (67) at beat 3. */
    juce::String twoNotes()
    {
        return write ("two.mpe", std::string (R"({"notes":[{"noteNumber":64,"startBeat":2,"lengthBeats":1},)"
                                              R"({"noteNumber":67,"startBeat":3,"lengthBeats":0.5,"velocity":80}]})"));
    }

    TempFolder temp;
};

TEST_F (PianoRollEditorFileDropPlacement, ThePreviewTakesTheSnappedBeatAndWholeOctaves)
{
    roll.timeline.timeSnapEnabled = true;
    // The text file is never written and cannot be read as notes. One usable file in the list is
    // enough for the roll to accept the drag.
    const juce::StringArray files { temp.file ("notes.txt").getFullPathName(), twoNotes() };
    EXPECT_TRUE (roll.isInterestedInFileDrag (files));
    EXPECT_FALSE (roll.isInterestedInFileDrag ({ "/a/readme.txt" }));

    // Beat 4.3 snaps to the quarter-beat grid at 4.25; the row of pitch 50 moves E4 down an octave.
    roll.fileDragEnter (files, (int) xAt (4.3), (int) yAt (50));
    const auto& drop = roll.fileDrop;
    EXPECT_FALSE (drop.dropPreviewValid) << "the file is read on its own thread";
    finishFileDropReads();
    ASSERT_TRUE (drop.dropPreviewValid);
    ASSERT_EQ (drop.dropPreviewNotes.size(), 2u);
    // Preview beats count from the file's first note, so beat 2 becomes 0 and the second note lies
    // at 1.
    EXPECT_DOUBLE_EQ (drop.dropPreviewNotes[0].startBeat, 0.0);
    EXPECT_DOUBLE_EQ (drop.dropPreviewStartBeat, 4.25);
    EXPECT_EQ (drop.dropPreviewAnchorPitch, 64);
    // Row 50 is 14 semitones below the first note's 64, and the nearest whole octave is 12 down.
    EXPECT_EQ (drop.dropPreviewPitchShift, -12);

    roll.fileDragMove (files, (int) xAt (8.1), (int) yAt (77));
    EXPECT_DOUBLE_EQ (drop.dropPreviewStartBeat, 8.0);
    // 77 - 64 = 13 semitones, which goes to one octave up.
    EXPECT_EQ (drop.dropPreviewPitchShift, 12);

    // Left of bar one the drop starts at 0.
    roll.fileDragMove (files, 10, (int) yAt (64));
    EXPECT_DOUBLE_EQ (drop.dropPreviewStartBeat, 0.0);
    EXPECT_EQ (drop.dropPreviewPitchShift, 0);

    roll.fileDragMove (files, (int) xAt (8.1), (int) yAt (77));
    // Dropped well away from the last preview. Placing by this point would give beat 1 and about
    // three octaves down, so the notes checked below can only have come from the preview.
    roll.filesDropped (files, (int) xAt (1.0), (int) yAt (30));
    EXPECT_FALSE (drop.dragHoverActive);
    EXPECT_FALSE (drop.dropPreviewValid);
    // The read has passed from the drag to the list of drops waiting to be placed; the hover state
    // is already cleared while that one is still pending.
    EXPECT_EQ (roll.droppedNotesRead, nullptr);
    ASSERT_EQ (roll.droppedNotesPlacing.size(), 1u) << "the drop's notes come from the read the drag began";
    finishFileDropReads();
    EXPECT_TRUE (roll.droppedNotesPlacing.empty());

    // Where the preview showed them, not at the drop point.
    const auto added = notes();
    ASSERT_EQ (added.size(), 2u);
    // The preview's shift and beat are added to the file's notes: 64 + 12 = 76 at 8 + 0, and 67 +
    // 12 = 79 at 8 + 1.
    EXPECT_EQ (added[0].noteNumber, 76);
    EXPECT_DOUBLE_EQ (added[0].startBeat, 8.0);
    EXPECT_EQ (added[1].noteNumber, 79);
    EXPECT_DOUBLE_EQ (added[1].startBeat, 9.0);
    EXPECT_EQ (added[1].velocity, 80);
    EXPECT_EQ (roll.selection.selectedNoteIds.size(), 2u);

    // One undo entry for the whole drop.
    store().undo();
    EXPECT_TRUE (notes().empty());
}

TEST_F (PianoRollEditorFileDropPlacement, TheFileIsReadOnceAndItsNotesGoInAsOnePublication)
{
    // An earlier note at beat 0, which comes first in the list below, so the dropped ones are at 1
    // and 2.
    addNote (40, 0.0, 1.0);
    const auto path = twoNotes();
    roll.fileDragEnter ({ path }, (int) xAt (4.0), (int) yAt (64));
    finishFileDropReads();
    ASSERT_TRUE (roll.fileDrop.dropPreviewValid);

    // Gone from the disk after the drag read it: the drop adds what the drag read.
    ASSERT_TRUE (juce::File (path).deleteFile());
    const auto version = store().getVersion();
    roll.filesDropped ({ path }, (int) xAt (4.0), (int) yAt (64));
    EXPECT_EQ (store().getVersion(), version) << "nothing changes until the prepared notes are swapped in";
    finishFileDropReads();

    EXPECT_EQ (store().getVersion(), version + 1) << "one publication, however many notes";
    const auto added = notes();
    ASSERT_EQ (added.size(), 3u);
    EXPECT_EQ (added[1].noteNumber, 64);
    EXPECT_DOUBLE_EQ (added[1].startBeat, 4.0);
    // The roll's cache already holds the new notes, with no sync called here.
    EXPECT_EQ (roll.noteCache.size(), 3u);
    // The selection is exactly the dropped notes; the one that was there before is not part of it.
    EXPECT_EQ (roll.selection.selectedNoteIds, (std::set<int> { added[1].id, added[2].id }));
}

TEST_F (PianoRollEditorFileDropPlacement, AnIndexBuiltElsewhereIsTakenOnlyForTheNotesTheStoreHolds)
{
    addNote (40, 0.0, 1.0);
    Note added;
    added.noteNumber = 60;
    // The prepared list is the complete one, the note already stored plus the two new ones, and
    // the store itself does not change until the commit.
    auto prepared = store().prepareNotes ({ added, added }, false);
    auto index = std::make_unique<RollNoteIndex>();
    index->update (prepared.notes);
    // Ownership goes to the roll below, so the address is kept to tell whether this very index was
    // taken or another one was built.
    const auto* const built = index.get();
    // Copied out first, because committing moves the prepared notes away.
    const auto list = prepared.notes;
    ASSERT_TRUE (store().commitPrepared (std::move (prepared), true));

    roll.adoptNoteCache (list, std::move (index));
    EXPECT_EQ (roll.noteIndex.get(), built);
    EXPECT_EQ (roll.noteCache.size(), 3u);

    // The store moved on: the roll brings its own copy up to the store instead.
    auto stale = std::make_unique<RollNoteIndex>();
    stale->update (list);
    const auto* const staleAddress = stale.get();
    // Makes the three-note list out of date. An index over it would miss this fourth note, so the
    // roll must refuse it.
    store().createNote (50, 2.0, 1.0);
    roll.adoptNoteCache (list, std::move (stale));
    EXPECT_NE (roll.noteIndex.get(), staleAddress);
    EXPECT_EQ (roll.noteCache.size(), 4u);
    EXPECT_EQ (roll.getNoteIndex().size(), 4u);
}

TEST_F (PianoRollEditorFileDropPlacement, WithoutAPreviewTheNotesLandAtTheSnappedDropBeat)
{
    roll.timeline.timeSnapEnabled = true;
    // No drag came before, so the drop has to start the read itself and work out the place from
    // its own position: beat 6.1 snaps to 6, and row 50 is nearest to one octave below 64.
    roll.filesDropped ({ twoNotes() }, (int) xAt (6.1), (int) yAt (50));
    finishFileDropReads();

    const auto added = notes();
    ASSERT_EQ (added.size(), 2u);
    EXPECT_DOUBLE_EQ (added[0].startBeat, 6.0);
    EXPECT_EQ (added[0].noteNumber, 52) << "whole octaves only";
    EXPECT_DOUBLE_EQ (added[1].startBeat, 7.0);
}

TEST_F (PianoRollEditorFileDropPlacement, ExpressiveMidiReportsWhatItRead)
{
    // Two notes on their own channels, the first bent: an MPE file read at +/-48.
    MidiTrackBytes track;
    // The bend goes to channel 2 alone, between the note-ons and the note-offs, which is why the
    // banner counts one note with expression. Its upper byte 0x50 is a quarter of the way from the
    // centre 0x40 to the top, so 12 semitones at a range of 48.
    track.at (0, { 0x91, 60, 100 }).at (0, { 0x92, 64, 100 }).at (240, { 0xE1, 0x00, 0x50 });
    track.at (480, { 0x81, 60, 0 }).at (480, { 0x82, 64, 0 });
    const auto path = write ("expressive.mid", midiFileBytes (480, { track }));

    roll.filesDropped ({ path }, (int) xAt (2.0), (int) yAt (60));
    finishFileDropReads();
    EXPECT_EQ (notes().size(), 2u);
    EXPECT_EQ (roll.notices.bannerLine1, "2 notes imported, 1 with MPE expression");
    EXPECT_EQ (roll.notices.bannerLine2, "Pitch bend read at +/-48 st");
}

TEST_F (PianoRollEditorFileDropPlacement, APictureBeatsMidiAndAnAnimatedGifKeepsItsFrames)
{
    MidiTrackBytes track;
    track.at (0, { 0x90, 60, 100 }).at (480, { 0x80, 60, 0 });
    const auto midi = write ("a.mid", midiFileBytes (480, { track }));

    GifTestFile file;
    file.width = 3;
    file.height = 2;
    // GIF delays are in hundredths of a second, so 5 becomes 50 ms. The second frame gives 0 and
    // is shown for 100 ms instead, since a frame without any duration could not be stepped by
    // time.
    file.images.push_back ({ 0, 0, 3, 2, { 1, 1, 1, 1, 1, 1 }, false, 5 });
    file.images.push_back ({ 1, 1, 1, 1, { 0 }, false, 0 });
    const auto bytes = encodeGif (file);
    const auto gif = write ("moving.GIF", juce::MemoryBlock (bytes.data(), bytes.size()));
    // Stands before the GIF in the drop, so a picture that cannot be decoded must be passed over
    // and not end the search.
    const auto broken = write ("broken.png", std::string ("not a picture"));

    roll.view.scrollX = 3.0f;
    // Set before the drop, because the first frame's start time is taken from this clock.
    clocks.counterMs = 5000;
    roll.filesDropped ({ midi, broken, gif }, (int) xAt (1.0), (int) yAt (60));
    finishFileDropReads();

    EXPECT_TRUE (notes().empty()) << "the picture wins";
    const auto& image = roll.image;
    ASSERT_TRUE (image.hasBackgroundImage);
    EXPECT_EQ (image.backgroundImage.getWidth(), 3);
    ASSERT_EQ (image.backgroundImageFrames.size(), 2u);
    EXPECT_EQ (image.backgroundImageFrames[0].durationMs, 50);
    EXPECT_EQ (image.backgroundImageFrames[1].durationMs, 100);
    // The beat is that of the scroll position, not the drop's beat 1, while the pitch is the row
    // the files were dropped on.
    EXPECT_FLOAT_EQ (image.imageBeat, 3.0f);
    EXPECT_FLOAT_EQ (image.imagePitch, 60.0f);
    EXPECT_FLOAT_EQ (image.imageOpacity, 0.5f);
    EXPECT_EQ (image.backgroundFrameLastMs, 5000u);

    // The roll's tick steps the animation by the injected clock.
    clocks.counterMs = 5060;
    roll.advanceAnimationFrame();
    EXPECT_EQ (image.backgroundFrameIndex, 1);
}
} // namespace nvtest
