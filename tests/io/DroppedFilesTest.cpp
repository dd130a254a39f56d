// Dropped files as untrusted bytes: which paths count, how a MIDI file's notes pair up for the
// preview, and how far the values a file brings are limited before they reach the sketch.

#include "io/DroppedFiles.h"
#include "io/PictureDecoding.h"

#include "io/MidiFileBytes.h"
#include "model/NoteStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using nvtest::MidiTrackBytes;
using Kind = DroppedFiles::Kind;

TEST (DroppedFiles, FourteenExtensionsInAnyCase)
{
    const struct
    {
        const char* path;
        Kind kind;
    } cases[] {
        { "/a/b.mid", Kind::notes },    { "/a/b.MIDI", Kind::notes },   { "C:\\x\\take.Mpe", Kind::notes },
        { "/a/b.wav", Kind::audio },    { "/a/b.MP3", Kind::audio },    { "/a/b.ogg", Kind::audio },
        { "/a/b.Flac", Kind::audio },   { "/a/b.aiff", Kind::audio },   { "/a/b.AIF", Kind::audio },
        { "/a/b.png", Kind::picture },  { "/a/b.JPG", Kind::picture },  { "/a/b.jpeg", Kind::picture },
        { "/a/b.bmp", Kind::picture },  { "/a/b.GIF", Kind::picture },  { "/a/b.txt", Kind::other },
        { "/a.mid/readme", Kind::other }, { "/a/b.mid.txt", Kind::other },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DroppedFiles::kindOf (c.path), c.kind) << c.path;
}

juce::MemoryBlock fileOf (const std::vector<MidiTrackBytes>& tracks)
{
    return nvtest::midiFileBytes (480, tracks);
}

std::vector<Note> previewOf (const juce::MemoryBlock& bytes, const char* extension = ".mid")
{
    return DroppedFiles::parsePreviewNotes (bytes.getData(), bytes.getSize(), extension);
}

DroppedFiles::Notes dropOf (const juce::MemoryBlock& bytes, const char* extension = ".mid")
{
    return DroppedFiles::parseDroppedNotes (bytes.getData(), bytes.getSize(), extension);
}

TEST (DroppedFiles, ThePreviewShowsTheNotesTheDropAdds)
{
    // Two C4s on one channel: on at 0, on at 1, off at 2, off at 3 (beats). The second strike ends
    // the first note, the first note-off the second, and the last ends nothing. A preview paired
    // its own way once showed a 3-beat note the drop never added.
    MidiTrackBytes track;
    track.at (0, { 0x90, 60, 90 }).at (480, { 0x90, 60, 70 }).at (960, { 0x80, 60, 0 }).at (1440, { 0x90, 60, 0 });
    track.at (1440, { 0x90, 64, 50 }); // never ended: neither added nor previewed

    const auto bytes = fileOf ({ track });
    const auto dropped = dropOf (bytes).notes;
    const auto preview = previewOf (bytes);
    ASSERT_EQ (dropped.size(), 2u);
    ASSERT_EQ (preview.size(), 2u);

    const struct { double start, length; int velocity; } expected[] = { { 0.0, 1.0, 90 }, { 1.0, 1.0, 70 } };

    for (size_t i = 0; i < 2; ++i)
    {
        for (const auto* note : { &dropped[i], &preview[i] })
        {
            EXPECT_EQ (note->noteNumber, 60);
            EXPECT_DOUBLE_EQ (note->startBeat, expected[i].start);
            EXPECT_DOUBLE_EQ (note->lengthBeats, expected[i].length);
            EXPECT_EQ (note->velocity, expected[i].velocity);
        }
    }
}

TEST (DroppedFiles, ATempoOnlyInTheSecondTrackLeaves120Bpm)
{
    // 60 bpm in track 2: the quarter note lasts a second, which at 120 bpm reads as two beats.
    MidiTrackBytes notes;
    notes.at (0, { 0x90, 60, 100 }).at (480, { 0x80, 60, 0 });
    MidiTrackBytes tempo;
    tempo.tempo (0, 1000000);

    const auto bytes = fileOf ({ notes, tempo });
    const auto preview = previewOf (bytes);
    ASSERT_EQ (preview.size(), 1u);
    EXPECT_DOUBLE_EQ (preview[0].lengthBeats, 2.0);

    const auto dropped = dropOf (bytes);
    ASSERT_EQ (dropped.notes.size(), 1u);
    EXPECT_DOUBLE_EQ (dropped.notes[0].lengthBeats, 2.0);
}

TEST (DroppedFiles, ANoteUnderAHundredthOfABeatArrivesAQuarterLong)
{
    MidiTrackBytes track;
    track.at (480, { 0x90, 62, 100 }).at (482, { 0x80, 62, 0 });
    const auto bytes = fileOf ({ track });

    const auto preview = previewOf (bytes);
    ASSERT_EQ (preview.size(), 1u);
    EXPECT_DOUBLE_EQ (preview[0].lengthBeats, 0.25);
    EXPECT_DOUBLE_EQ (preview[0].startBeat, 0.0) << "the preview starts at beat 0";

    const auto dropped = dropOf (bytes);
    ASSERT_EQ (dropped.notes.size(), 1u);
    EXPECT_DOUBLE_EQ (dropped.notes[0].lengthBeats, 0.25);
}

TEST (DroppedFiles, ANoteMessageWithAnEightBitKeyIsLeftOut)
{
    // A corrupt file can put a byte with the top bit set where a key belongs (key "129" on
    // channel 16); the preview once indexed past its table of open keys with it.
    MidiTrackBytes track;
    track.at (0, { 0x9F, 0x81, 100 }).at (0, { 0x90, 60, 90 }).at (480, { 0x8F, 0x81, 0 }).at (480, { 0x80, 60, 0 });
    const auto bytes = fileOf ({ track });

    for (const auto& notes : { previewOf (bytes), dropOf (bytes).notes })
    {
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_EQ (notes[0].noteNumber, 60);
    }
}

juce::MemoryBlock textOf (const char* text)
{
    return juce::MemoryBlock (text, std::strlen (text));
}

TEST (DroppedFiles, AnMpeFilesValuesAreLimitedAsAnImportLimitsThem)
{
    const auto bytes = textOf (R"({"notes":[
        {"noteNumber":200,"startBeat":-4,"lengthBeats":0,"velocity":1000,"releaseVelocity":3,"ghosted":true,
         "pressurePoints":[{"t":0,"v":0.2}],"pitchPoints":[{"time":0.5,"pitchOffset":2}]},
        {"noteNumber":-7,"startBeat":"nan","lengthBeats":1e999},
        {"startBeat":2},
        "not a note"]})");

    for (const bool preview : { false, true })
    {
        const auto notes = preview ? previewOf (bytes, ".mpe") : dropOf (bytes, ".mpe").notes;
        ASSERT_EQ (notes.size(), 3u) << preview;

        EXPECT_EQ (notes[0].noteNumber, 127);
        EXPECT_EQ (notes[0].velocity, 127);
        EXPECT_DOUBLE_EQ (notes[0].startBeat, 0.0);
        EXPECT_DOUBLE_EQ (notes[0].lengthBeats, NoteStore::kMinNoteLength);
        ASSERT_EQ (notes[0].pitchPoints.size(), 1u);
        EXPECT_DOUBLE_EQ (notes[0].pitchPoints[0].value, 2.0);
        // A drop reads keys, spans, velocities and pitch curves only.
        EXPECT_EQ (notes[0].releaseVelocity, Note().releaseVelocity);
        EXPECT_FALSE (notes[0].ghosted);
        EXPECT_TRUE (notes[0].pressurePoints.empty());

        EXPECT_EQ (notes[1].noteNumber, 0);
        EXPECT_TRUE (std::isfinite (notes[1].startBeat));
        EXPECT_TRUE (std::isfinite (notes[1].lengthBeats));
        // Missing keys read as 0; the velocity keeps 100.
        EXPECT_EQ (notes[2].noteNumber, 0);
        EXPECT_EQ (notes[2].velocity, 100);
    }

    EXPECT_TRUE (dropOf (textOf (R"({"notes":{}})"), ".mpe").notes.empty());
    EXPECT_TRUE (dropOf (textOf ("[1,2]"), ".mpe").notes.empty());
}

TEST (DroppedFiles, OnlyRegularFilesAreRead)
{
    nvtest::TempFolder temp;
    const auto pipe = temp.file ("take.mid");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    // Opening a pipe for reading would wait for a writer forever.
    EXPECT_TRUE (DroppedFiles::readDroppedNotes (pipe).notes.empty());
    EXPECT_EQ (DroppedFiles::readDroppedNotes (pipe).failure, "It is a device or a pipe, not a file.");
    EXPECT_FALSE (DroppedFiles::loadPicture (temp.file ("missing.png")).isValid());
    EXPECT_TRUE (DroppedFiles::readDroppedNotes (temp.folder()).notes.empty());
}

TEST (DroppedFiles, PicturesWhoseHeaderNamesAHugeSideAreRefused)
{
    // A PNG header claiming 20000 x 10 and a BMP claiming 10 x 16385: refused before decoding.
    std::vector<std::uint8_t> png { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    0, 0, 0x4E, 0x20, 0, 0, 0, 10 };
    EXPECT_EQ (DroppedFiles::headerSize (png.data(), png.size()), juce::Point<int> (16385, 10));
    EXPECT_FALSE (DroppedFiles::decodePicture (png.data(), png.size(), ".png").isValid());

    std::vector<std::uint8_t> bmp (26, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[18] = 10;
    bmp[22] = 0x01;
    bmp[23] = 0x40;
    EXPECT_EQ (DroppedFiles::headerSize (bmp.data(), bmp.size()).y, 16385);
    EXPECT_FALSE (DroppedFiles::decodePicture (bmp.data(), bmp.size(), ".bmp").isValid());

    // A real small PNG decodes.
    juce::Image small (juce::Image::ARGB, 3, 2, true);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (small, out);
    EXPECT_EQ (DroppedFiles::headerSize (out.getData(), out.getDataSize()), juce::Point<int> (3, 2));
    EXPECT_TRUE (DroppedFiles::decodePicture (out.getData(), out.getDataSize(), ".png").isValid());
}

TEST (DroppedFiles, AJpegSizeIsReadPastStrayBytesAsTheDecoderReadsIt)
{
    juce::Image grey (juce::Image::RGB, 16, 16, false);
    grey.clear (grey.getBounds(), juce::Colours::grey);
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat().writeImageToStream (grey, out);
    auto bytes = out.getMemoryBlock();
    auto* p = static_cast<juce::uint8*> (bytes.getData());
    size_t frame = 0;

    for (size_t i = 2; i + 9 < bytes.getSize() && frame == 0; ++i)
        if (p[i] == 0xFF && p[i + 1] == 0xC0)
            frame = i;

    ASSERT_NE (frame, 0u);
    p[frame + 5] = 0x75, p[frame + 6] = 0x30, p[frame + 7] = 0x75, p[frame + 8] = 0x30;  // 30000 x 30000
    bytes.insert ("\x00", 1, frame);

    EXPECT_EQ (DroppedFiles::headerSize (bytes.getData(), bytes.getSize()), juce::Point<int> (30000, 30000));
    const auto decoded = DroppedFiles::decodePicture (bytes.getData(), bytes.getSize(), ".jpg");
    EXPECT_FALSE (decoded.isValid());
    EXPECT_EQ (decoded.failure, PictureDecoding::tooLargeText());
}
} // namespace

TEST (DroppedFiles, APictureWithADamagedSignatureIsRefusedNotHandedOn)
{
    // A PNG whose signature a line-end conversion changed still starts like one: the framework's
    // own loader, which takes any such file for a PNG, crashed on it.
    juce::Image picture (juce::Image::ARGB, 6, 5, true);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (picture, png);

    for (size_t at = 4; at < 8; ++at)
    {
        juce::MemoryBlock damaged (png.getData(), png.getDataSize());
        static_cast<juce::uint8*> (damaged.getData())[at] ^= 0x20;
        const auto decoded = DroppedFiles::decodePicture (damaged.getData(), damaged.getSize(), ".png");
        EXPECT_FALSE (decoded.isValid()) << at;
        EXPECT_EQ (decoded.failure, "It is not a PNG, JPEG, GIF or BMP picture, or it is damaged.") << at;
    }
}
