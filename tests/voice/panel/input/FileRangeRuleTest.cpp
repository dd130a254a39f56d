#include "voice/panel/input/FileRangeRule.h"

#include <gtest/gtest.h>

#include <algorithm>

// Which files the voice panel's file feed takes, and the trusted pitch range a file's frames give.

namespace
{
PitchTracker::Frame frame (float pitch, float confidence = 0.9f)
{
    PitchTracker::Frame f;
    f.pitch = pitch;
    f.confidence = confidence;
    return f;
}

/** count confident frames climbing from first by step semitones. */
std::vector<PitchTracker::Frame> climb (int count, float first, float step)
{
    std::vector<PitchTracker::Frame> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back (frame (first + step * (float) i));
    return frames;
}

/** 100 confident frames: half at 50, half at 50 + spread, so the 4th percentile reads 50 and the
    96th 50 + spread. */
std::vector<PitchTracker::Frame> twoNotes (float spread)
{
    std::vector<PitchTracker::Frame> frames;
    for (int i = 0; i < 100; ++i)
        frames.push_back (frame (i < 50 ? 50.0f : 50.0f + spread));
    return frames;
}
} // namespace

TEST (FileRangeRule, AcceptsTheDecodableExtensionsInAnyCase)
{
    const struct { const char* path; bool accepted; } cases[] = {
        { "/a/take.flac", true }, { "/a/TAKE.WAV", true }, { "/a/x.Ogg", true }, { "/a/x.mp3", true },
        { "/a/x.aif", true },     { "/a/x.aiff", true },   { "C:\\songs\\x.wav", true },
        { "/a/notes.txt", false }, { "/a/x.wav.txt", false }, { "/a.wav/readme", false }, { "/a/wav", false },
        { "/a/x.wavx", false },    { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (filerange::isAcceptedAudioFile (c.path), c.accepted) << c.path;

    EXPECT_EQ (filerange::firstAcceptedAudioFile ({ "/a/one.txt", "/a/two.flac", "/a/three.wav" }), "/a/two.flac");
    EXPECT_TRUE (filerange::firstAcceptedAudioFile ({ "/a/one.txt", "/a/two.png" }).isEmpty());
}

TEST (FileRangeRule, NeedsThirtyConfidentFramesInsideTheSingableSpan)
{
    // 30 frames 50, 50.5 .. 64.5, in any order: the 4th percentile is index 1 (50.5), the 96th
    // index 28 (64).
    auto thirty = climb (30, 50.0f, 0.5f);
    std::swap (thirty[1], thirty[28]);
    std::reverse (thirty.begin(), thirty.begin() + 15);
    const auto range = filerange::rangeFromFrames (thirty);
    ASSERT_TRUE (range.has_value());
    EXPECT_FLOAT_EQ (range->low, 47.5f);
    EXPECT_FLOAT_EQ (range->high, 67.0f);

    EXPECT_FALSE (filerange::rangeFromFrames (climb (29, 50.0f, 0.5f)).has_value());

    // Frames at the confidence limit or on the span's edges never count towards the thirty.
    auto padded = climb (29, 50.0f, 0.5f);
    padded.push_back (frame (70.0f, 0.6f));
    padded.push_back (frame (24.0f));
    padded.push_back (frame (108.0f));
    padded.push_back (frame (-1.0f, 0.0f));
    EXPECT_FALSE (filerange::rangeFromFrames (padded).has_value());
    padded.push_back (frame (64.5f, 0.61f));
    EXPECT_TRUE (filerange::rangeFromFrames (padded).has_value());

    EXPECT_FALSE (filerange::rangeFromFrames ({}).has_value());
}

TEST (FileRangeRule, OneHeldNoteGivesNoRange)
{
    // The spread is judged before the 3-semitone margins: with them a steady note would pass.
    std::vector<PitchTracker::Frame> steady (300, frame (69.0f));
    EXPECT_FALSE (filerange::rangeFromFrames (steady).has_value());
    EXPECT_FALSE (filerange::rangeFromFrames (twoNotes (4.9f)).has_value());

    const auto five = filerange::rangeFromFrames (twoNotes (5.0f));
    ASSERT_TRUE (five.has_value());
    EXPECT_FLOAT_EQ (five->low, 47.0f);
    EXPECT_FLOAT_EQ (five->high, 58.0f);
}

TEST (FileRangeRule, NamesTheRangeByTruncatedNotes)
{
    const struct { float note; const char* name; } cases[] = {
        { 60.0f, "C5" }, { 69.9f, "A5" }, { 42.96f, "F#3" }, { 21.5f, "A1" }, { 127.9f, "G10" }, { 128.0f, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (filerange::noteName (c.note), c.name) << c.note;

    EXPECT_EQ (filerange::rangeDetail ({ 42.96f, 71.04f }), "F#3 to B5, with margin. The RANGE knobs on TUNE adjust it.");
}
