/*
 * Builds synthetic takes of voice frames, prints them as notes into an empty store and checks
 * where the notes begin and end, their pitch, velocity and curves, and the undo history. Take
 * stamps the frame times, and Print holds the store, settings and parameters of one run and
 * returns the notes sorted by start. Settings and parameters must be changed before run is called.
 * Expected positions are frame counts times the length of a frame, so the limits under test can be
 * read as whole frames.
 */
#include "voice/FramesToNotes.h"

#include "model/Note.h"
#include "model/NoteStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
// 48 kHz, hop 128, 120 bpm: a frame is 2.67 ms, 0.00533 beats.
constexpr double kFrameBeats = 128.0 / 48000.0 * 2.0;

// Level and peak level are equal unless a test sets them apart. The fixed openness of 0.4 comes
// back later as the value of the slide curve.
VoiceFrameIn sung (float pitch, float level = 0.3f)
{
    VoiceFrameIn f;
    f.pitch = pitch;
    f.confidence = 0.9f;
    f.level = level;
    f.peakLevel = level;
    f.openness = 0.4f;
    return f;
}

// Confidence stays at 0.9 here, so what marks these frames as silence is their zero pitch and
// level.
VoiceFrameIn silent() { return sung (0.0f, 0.0f); }

/** A take built run by run, each frame one hop after the last. */
struct Take
{
    std::vector<VoiceFrameIn> frames;

    // The time comes from the frame's index in the whole take and replaces whatever the given
    // frame held. A test that needs odd times must edit frames afterwards.
    Take& add (int count, const VoiceFrameIn& frame)
    {
        for (int i = 0; i < count; ++i)
        {
            auto f = frame;
            f.time = (double) frames.size() * kFrameBeats;
            frames.push_back (f);
        }
        return *this;
    }

    // frameAt gets an index that restarts at 0 for each run, not the index in the take. A count of
    // 0 adds nothing.
    Take& add (int count, const std::function<VoiceFrameIn (int)>& frameAt)
    {
        for (int i = 0; i < count; ++i)
            add (1, frameAt (i));
        return *this;
    }
};

struct Print
{
    NoteStore store;
    VoiceCaptureSettings settings;
    FramesToNotesParams params;
    std::vector<int> ids;

    std::vector<Note> run (const std::vector<VoiceFrameIn>& frames)
    {
        // The ids are those the print returned, kept apart because a split can leave more notes in
        // the store than ids.
        ids = printFramesAsNotes (store, settings, frames, params);
        auto notes = store.copyNotes();
        std::sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.startBeat < b.startBeat; });
        return notes;
    }
};

// Place of a frame as a fraction of a note that runs from frame first to frame last. The last
// frame sounds for a whole frame too, hence the extra kFrameBeats: frame 42 of 0 to 79 lies at 42
// / 80 = 0.525.
double pointTime (const Take& take, int frame, int first, int last)
{
    const double length = kFrameBeats + take.frames[(size_t) last].time - take.frames[(size_t) first].time;
    return (take.frames[(size_t) frame].time - take.frames[(size_t) first].time) / length;
}
} // namespace

TEST (FramesToNotes, InputThatCannotMakeANoteLeavesTheStoreAndItsUndoAlone)
{
    struct Case
    {
        const char* name;
        std::function<void (Take&)> build;
    };

    // One bad frame refuses the whole take instead of cutting the note there: frames 0 to 39
    // before the NaN would be enough for a note of their own, as 30 are. The pitch limits 20 and
    // 120 are themselves outside the accepted range, and 29 frames are one short.
    const Case cases[] = {
        { "three frames", [] (Take& t) { t.add (3, sung (60.0f)); } },
        { "times that never rise", [] (Take& t) { t.add (60, sung (60.0f)); for (auto& f : t.frames) f.time = 1.0; } },
        { "pitch exactly 20", [] (Take& t) { t.add (90, sung (20.0f)); } },
        { "pitch exactly 120", [] (Take& t) { t.add (90, sung (120.0f)); } },
        { "below the start gate", [] (Take& t) { t.add (90, sung (60.0f, 0.1f)); } },
        { "shorter than the 30-frame minimum", [] (Take& t) { t.add (29, sung (60.0f)).add (61, silent()); } },
        { "a NaN pitch", [] (Take& t) { t.add (90, sung (60.0f)); t.frames[40].pitch = std::numeric_limits<float>::quiet_NaN(); } },
        { "a NaN level", [] (Take& t) { t.add (90, sung (60.0f)); t.frames[40].level = std::numeric_limits<float>::quiet_NaN(); } },
        { "time going back", [] (Take& t) { t.add (90, sung (60.0f)); t.frames[40].time = t.frames[10].time; } },
        { "an infinite time", [] (Take& t) { t.add (90, sung (60.0f)); t.frames[89].time = std::numeric_limits<double>::infinity(); } },
    };

    for (const auto& c : cases)
    {
        Take take;
        c.build (take);
        Print print;
        EXPECT_TRUE (print.run (take.frames).empty()) << c.name;
        EXPECT_TRUE (print.ids.empty()) << c.name;
        // A print that makes nothing must leave no undo entry, or the next undo would appear to do
        // nothing.
        EXPECT_FALSE (print.store.canUndo()) << c.name;
    }
}

TEST (FramesToNotes, ThirtyFramesMakeANoteBehindOneUndoEntry)
{
    Take take;
    // The first run is exactly the shortest that makes a note, and 60 silent frames are more than
    // the 45 a note can bridge, so the second run is a note of its own.
    take.add (30, sung (60.0f)).add (60, silent()).add (40, sung (64.0f));

    Print print;
    const auto notes = print.run (take.frames);

    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (print.ids.size(), 2u);
    EXPECT_EQ (notes[0].noteNumber, 60);
    EXPECT_EQ (notes[1].noteNumber, 64);
    EXPECT_NEAR (notes[0].lengthBeats, 30 * kFrameBeats, 1.0e-9);

    // A single undo takes both notes away, and nothing is left to undo after it.
    print.store.undo();
    EXPECT_EQ (print.store.getNoteCount(), 0);
    EXPECT_FALSE (print.store.canUndo());
}

TEST (FramesToNotes, AGapOfFortyFiveFramesKeepsTheNoteAndFortySixCloseItAtTheLastVoicedFrame)
{
    for (const int gap : { 45, 46 })
    {
        Take take;
        take.add (60, sung (60.0f)).add (gap, silent()).add (60, sung (60.0f));

        Print print;
        const auto notes = print.run (take.frames);

        if (gap == 45)
        {
            ASSERT_EQ (notes.size(), 1u);
            // A bridged gap counts towards the length: 60 + 45 + 60 = 165 frames.
            EXPECT_NEAR (notes[0].lengthBeats, (120 + gap) * kFrameBeats, 1.0e-9);
        }
        else
        {
            ASSERT_EQ (notes.size(), 2u);
            // Once the gap is too long, none of the silence stays in the note, though the gap is
            // recognised only later.
            EXPECT_NEAR (notes[0].lengthBeats, 60 * kFrameBeats, 1.0e-9);
            EXPECT_NEAR (notes[1].startBeat, (60 + gap) * kFrameBeats, 1.0e-9);
        }
    }
}

TEST (FramesToNotes, ADipAndARiseStrikeTheNoteAgainAndAShortFirstPartIsDropped)
{
    struct Case
    {
        int before;
        size_t notes;
    };

    // With 40 frames before the dip the first part is 41 frames long and stays. With 20 it is 21
    // frames, under the minimum of 30, and only the second note remains.
    for (const auto c : { Case { 40, 2u }, Case { 20, 1u } })
    {
        Take take;
        take.add (c.before, sung (60.0f, 0.5f)).add (5, sung (60.0f, 0.1f)).add (50, sung (62.0f, 0.5f)).add (60, silent());

        Print print;
        const auto notes = print.run (take.frames);

        ASSERT_EQ (notes.size(), c.notes) << c.before;
        // The first part ends at the dip's lowest frame, its first one; the new note starts at the rise.
        if (c.notes == 2u)
        {
            EXPECT_NEAR (notes[0].lengthBeats, (c.before + 1) * kFrameBeats, 1.0e-9);
        }

        // The newer note is the last in both cases, starting at frame 45 or 25.
        EXPECT_NEAR (notes.back().startBeat, (c.before + 5) * kFrameBeats, 1.0e-9);
        EXPECT_EQ (notes.back().noteNumber, 62);
    }
}

TEST (FramesToNotes, AnOctaveLeapIsTakenOnItsThirdStrongFrameAndTwoStraysAreHeld)
{
    {
        Take take;
        // The frames at 72 begin at index 40, so the third of them is frame 42.
        take.add (40, sung (60.0f)).add (40, sung (72.0f));

        Print print;
        const auto notes = print.run (take.frames);

        ASSERT_EQ (notes.size(), 1u);
        EXPECT_EQ (notes[0].noteNumber, 72);

        const auto& points = notes[0].pitchPoints;
        ASSERT_GE (points.size(), 3u);
        // Pitch points are semitones from the note's number, here 72, so the start at 60 reads
        // -12. The first point above -6, halfway up, marks the leap.
        const auto reached = std::find_if (points.begin(), points.end(), [] (const CurvePoint& p) { return p.value > -6.0; });
        ASSERT_NE (reached, points.end());
        EXPECT_NEAR (reached->time, pointTime (take, 42, 0, 79), 1.0e-9);
        EXPECT_NEAR (points.front().value, -12.0, 1.0e-6);
    }
    {
        Take take;
        // Two frames are one short of the three that would confirm the leap, so the curve must
        // stay flat right through them.
        take.add (40, sung (60.0f)).add (2, sung (72.0f)).add (40, sung (60.0f));

        Print print;
        const auto notes = print.run (take.frames);

        ASSERT_EQ (notes.size(), 1u);
        EXPECT_EQ (notes[0].noteNumber, 60);
        // Without a point the loop below would pass while checking nothing.
        ASSERT_FALSE (notes[0].pitchPoints.empty());
        for (const auto& p : notes[0].pitchPoints)
            EXPECT_NEAR (p.value, 0.0, 1.0e-6);
    }
}

TEST (FramesToNotes, AWeakFrameRaisesThePitchByAtMostAHundredthOfAWholeTone)
{
    // After a loud start, quiet frames a semitone up creep towards it at 0.05 a frame.
    Take take;
    // At 0.05 a frame the semitone takes 20 frames: frame 40 is at 60.05 and frame 59 reaches 61.
    // The silence at the end closes the note at frame 79, the last one that pointTime is given.
    take.add (40, sung (60.0f, 0.5f)).add (40, sung (61.0f, 0.2f)).add (40, silent());

    Print print;
    const auto notes = print.run (take.frames);

    ASSERT_EQ (notes.size(), 1u);
    const auto& points = notes[0].pitchPoints;
    const auto top = std::max_element (points.begin(), points.end(),
                                       [] (const CurvePoint& a, const CurvePoint& b) { return a.value < b.value; });
    ASSERT_NE (top, points.end());
    EXPECT_NEAR (top->value - points.front().value, 1.0, 1.0e-4);
    const auto reached = std::find_if (points.begin(), points.end(),
                                       [&] (const CurvePoint& p) { return p.value > top->value - 1.0e-4; });
    // One frame is allowed on either side of frame 59, as rounding in the small steps can shift
    // the arrival.
    EXPECT_GE (reached->time, pointTime (take, 58, 0, 79));
    EXPECT_LE (reached->time, pointTime (take, 60, 0, 79));
}

TEST (FramesToNotes, VelocityComesFromTheFirstSixFramesOrFromAnAttackAlone)
{
    {
        // Six frames at -20 dB and the rest quiet: a seventh quiet frame in the window would give 78.
        Take take;
        // The peak level stays at 0.3 so that the note starts at all; a take with both levels at
        // 0.1 makes none. Only the level then varies the velocity.
        const auto frame = [] (float level) { auto f = sung (60.0f, level); f.peakLevel = 0.3f; return f; };
        take.add (6, frame (0.1f)).add (40, frame (0.001f));

        Print print;
        const auto notes = print.run (take.frames);
        ASSERT_EQ (notes.size(), 1u);
        // 14 / 26 × 102 is 54.9, and with 25 added 79.9, cut to 79.
        EXPECT_EQ (notes[0].velocity, 79); // trunc ((-20 + 34) / 26 × 102 + 25)
    }
    {
        Take take;
        auto before = silent();
        before.onset = 1.0f;
        // A level of 0.00001 is -100 dB, far under the -34 dB where the level scale begins, so
        // full velocity can only come from the onset. That onset sits on the silent frame just
        // before the note.
        take.add (1, before).add (40, [] (int) { auto f = sung (60.0f, 0.00001f); f.peakLevel = 0.3f; return f; });

        Print print;
        const auto notes = print.run (take.frames);
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_EQ (notes[0].velocity, 127);
    }
}

TEST (FramesToNotes, PitchCurvesHoldAtMostSixtyFourPointsAndNoneWhenFlatNotesAreAsked)
{
    Take take;
    // The pitch swings 0.8 semitone either way about every 21 frames, which over 600 frames gives
    // far more bends than 64 points can hold.
    take.add (600, [] (int i) { return sung (60.0f + 0.8f * (float) std::sin (i * 0.3)); });

    Print print;
    auto notes = print.run (take.frames);
    ASSERT_EQ (notes.size(), 1u);
    ASSERT_EQ (notes[0].pitchPoints.size(), 64u);
    // The cap may drop points inside the curve but not its ends, which stay at the note's start
    // and end.
    EXPECT_DOUBLE_EQ (notes[0].pitchPoints.front().time, 0.0);
    EXPECT_DOUBLE_EQ (notes[0].pitchPoints.back().time, 1.0);

    Print flat;
    flat.params.flatNotes = true;
    notes = flat.run (take.frames);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_TRUE (notes[0].pitchPoints.empty());
}

TEST (FramesToNotes, ExpressionCurvesFollowTheRoutesAndPanStaysUntouchedWithoutOne)
{
    Take take;
    take.add (100, sung (60.0f)).add (40, silent());

    Print print;
    auto notes = print.run (take.frames);
    ASSERT_EQ (notes.size(), 1u);
    // Pressure and slide have sources of their own when no route is set, the level and the
    // openness; pan has none.
    EXPECT_TRUE (notes[0].pressureEdited);
    EXPECT_TRUE (notes[0].slideEdited);
    EXPECT_FALSE (notes[0].panEdited);
    // 100 frames are 0.53 beats: ceil (16 × 0.53) = 9 points asked, so every 11th frame (10 points),
    // and the closing copy.
    ASSERT_EQ (notes[0].slidePoints.size(), 11u);
    // Frame 99 is the last one sampled and lies at 0.99, so the closing copy is needed to carry
    // the curve to the note's end.
    EXPECT_DOUBLE_EQ (notes[0].slidePoints.back().time, 1.0);
    EXPECT_NEAR (notes[0].slidePoints.front().value, 0.4, 1.0e-6);
    // -10.5 dB of level is (d + 34) / 26 of pressure.
    EXPECT_NEAR (notes[0].pressurePoints.front().value, (20.0 * std::log10 (0.3) + 34.0) / 26.0, 1.0e-5);

    Print routed;
    routed.params.pan = [] (const VoiceFrameIn&) { return 0.8f; };
    // A route may return more than the range allows: 2.0 has to arrive as 1.0.
    routed.params.pressure = [] (const VoiceFrameIn&) { return 2.0f; };
    notes = routed.run (take.frames);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_TRUE (notes[0].panEdited);
    EXPECT_NEAR (notes[0].panPoints.front().value, 0.8, 1.0e-6);
    EXPECT_DOUBLE_EQ (notes[0].pressurePoints.front().value, 1.0);
}

TEST (FramesToNotes, SplittingNeedsAMoveOfSixtyCentsToAnotherStep)
{
    struct Case
    {
        float second;
        std::vector<int> numbers;
        /** Frames of a glide from 60 to the second pitch before it is held. */
        int glide = 0;
    };

    // A glide passes 61 for fewer frames than the shortest note a print makes: no note of its own.
    for (const auto& c : { Case { 60.5f, { 60 } }, Case { 62.0f, { 60, 62 } }, Case { 62.0f, { 60, 62 }, 20 } })
    {
        SCOPED_TRACE (c.glide);
        Take take;
        // The glide leaves out both held pitches. Over 20 frames to 62 it climbs 2 / 21 of a
        // semitone a frame, so only ten frames round to 61, well under the minimum of 30.
        take.add (90, sung (60.0f))
            .add (c.glide, [&c] (int i) { return sung (60.0f + (c.second - 60.0f) * (float) (i + 1) / (float) (c.glide + 1)); })
            .add (30, sung (c.second))
            .add (50, silent());

        Print print;
        print.settings.renote.split = true;
        const auto notes = print.run (take.frames);

        ASSERT_EQ (notes.size(), c.numbers.size()) << c.second;
        // One id comes back even where the split leaves two notes in the store.
        EXPECT_EQ (print.ids.size(), 1u);

        for (size_t i = 0; i < notes.size(); ++i)
        {
            EXPECT_EQ (notes[i].noteNumber, c.numbers[i]);
            // With splitting on, no pitch curve is written, not even for the move to 60.5 that
            // stays one note.
            EXPECT_TRUE (notes[i].pitchPoints.empty());
        }

        // After a glide the border no longer falls on frame 90, so exact positions are checked
        // only for the direct step.
        if (notes.size() == 2u && c.glide == 0)
        {
            // Legato: the first reaches one frame into the second.
            EXPECT_NEAR (notes[1].startBeat, 90 * kFrameBeats, 1.0e-9);
            EXPECT_NEAR (notes[0].lengthBeats, 91 * kFrameBeats, 1.0e-9);
            EXPECT_NEAR (notes[1].lengthBeats, 30 * kFrameBeats, 1.0e-9);
            EXPECT_EQ (notes[1].velocity, notes[0].velocity);
        }
    }
}

TEST (FramesToNotes, FramesAHairApartDoNotOverflowTheGapCount)
{
    // A mapped loop jump can leave two frames 1e-300 beats apart: the gap in frames is capped.
    Take take;
    take.add (60, sung (60.0f)).add (50, silent()).add (60, sung (62.0f));
    // Time still rises, so the take is not refused. But a silence of 50 frames is 0.27 beat, and
    // divided by a step of 1e-300 that is a count no integer can hold.
    take.frames[1].time = 1.0e-300;

    Print print;
    const auto notes = print.run (take.frames);
    // Two sung runs can make two notes at most, whether or not the silence between them closes the
    // first.
    EXPECT_LE (notes.size(), 2u);
}
