/*
 * Puts notes into the store, selects them or some of their points on the roll, runs
 * joinSelectedNotes or joinPoints, and compares the one note that results with a curve worked out
 * by hand. Point times are fractions of their note's length and pitch values are semitones from
 * its note number, so a source's points change both when they move into the joined note. The join
 * length is given in beats and has to be set before the join runs. Selection is checked along with
 * the notes, because both commands replace it with their result.
 */
#include "roll/editing/RollEditingFixture.h"
#include "support/CurvePoints.h"
#include "transforms/SeededUnitRandom.h"

// Joining notes into one gliding note, and Join Points: the weld of two notes' end and start
// points, and the merge of a note's points into their mean.

namespace nvtest
{
namespace
{
// The arguments of one addNote call. The points are relative to this source's own length, not to
// the joined note's, and an empty list gives a note without a pitch curve of its own.
struct Source
{
    int noteNumber;
    double start, length;
    CurvePointList points;
};

// The size check ends this helper before the loop could index past the shorter list, but the
// calling test goes on. Times and values are compared within 1e-9 because rescaling divides them;
// handles are not compared.
void expectCurve (const CurvePointList& actual, const CurvePointList& expected, const std::string& what)
{
    ASSERT_EQ (actual.size(), expected.size()) << what;

    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR (actual[i].time, expected[i].time, 1e-9) << what << ", point " << i;
        EXPECT_NEAR (actual[i].value, expected[i].value, 1e-9) << what << ", point " << i;
    }
}
} // namespace

class PianoRollEditorJoin : public RollEditingFixture
{
public:
    // Returns the ids as a set, which orders them by id and not by position in the list. That is
    // the form the roll's note selection takes.
    std::set<int> addAll (const std::vector<Source>& sources)
    {
        std::set<int> ids;
        for (const auto& s : sources)
            ids.insert (addNote (s.noteNumber, s.start, s.length, s.points));
        return ids;
    }
};

TEST_F (PianoRollEditorJoin, JumpsBecomeGlidesOverTheJoinLength)
{
    struct Case
    {
        const char* what;
        // The glide length in beats; it becomes the roll's joinLen.
        double length;
        std::vector<Source> sources;
        // The sources in each case span beats 0 to 2, so a beat is halved to get its time here.
        CurvePointList expected;
    };

    // A glide ends where the later note starts. For the fifth up, the jump is at beat 1 and the
    // length is 0.5, so the pitch holds until beat 0.5 (time 0.25) and reaches 7 at beat 1 (time
    // 0.5). In the third case the glide would begin at beat -0.25, before the note, so no holding
    // point is made and 7 is reached at 0.25 / 2 = 0.125. In the overlap, the inner note ends at
    // beat 1, and a second glide from beat 0.75 to 1 leads back to 0.
    const std::vector<Case> cases {
        { "a fifth up", 0.5, { { 60, 0, 1, {} }, { 67, 1, 1, {} } },
          curve ({ { 0, 0 }, { 0.25, 0 }, { 0.5, 7 }, { 1, 7 } }) },
        { "no jump, no glide", 0.5, { { 60, 0, 1, {} }, { 60, 1, 1, {} } },
          curve ({ { 0, 0 }, { 1, 0 } }) },
        { "a start within the length of the first start holds nothing", 0.5, { { 60, 0, 1, {} }, { 67, 0.25, 1.75, {} } },
          curve ({ { 0, 0 }, { 0.125, 7 }, { 1, 7 } }) },
        { "a first point near the start is the arrival", 0.5,
          { { 60, 0, 1, {} }, { 67, 1, 1, curve ({ { 0.02, 0 }, { 1, 0 } }) } },
          curve ({ { 0, 0 }, { 0.25, 0 }, { 0.51, 7 }, { 1, 7 } }) },
        { "an overlap returns to the earlier pitch", 0.25, { { 60, 0, 2, {} }, { 67, 0.5, 0.5, {} } },
          curve ({ { 0, 0 }, { 0.125, 0 }, { 0.25, 7 }, { 0.375, 7 }, { 0.5, 0 }, { 1, 0 } }) },
        { "a carried point keeps its place by the end", 0.5,
          { { 60, 0, 1, {} }, { 67, 1, 1, curve ({ { 0, 0 }, { 0.9988, 0.5 } }) } },
          curve ({ { 0, 0 }, { 0.25, 0 }, { 0.5, 7 }, { 0.9994, 7.5 } }) },
        { "coincident made points keep the later", 0.0, { { 60, 0, 1, {} }, { 67, 1, 1, {} } },
          curve ({ { 0, 0 }, { 0.5, 7 }, { 1, 7 } }) },
        { "the last note's fall is the joined note's end", 0.5,
          { { 60, 0, 1, {} }, { 67, 1, 1, curve ({ { 0, 0 }, { 0.5, 0 }, { 1, -1 } }) } },
          curve ({ { 0, 0 }, { 0.25, 0 }, { 0.5, 7 }, { 0.75, 7 }, { 1, 6 } }) },
    };

    for (const auto& c : cases)
    {
        // Starts each case from an empty store, so the single note expected below can come from
        // this case's join alone.
        store().clearNotes();
        roll.tools.joinLen = c.length;
        roll.selection.selectedNoteIds = addAll (c.sources);
        roll.joinSelectedNotes();

        const auto joined = notes();
        ASSERT_EQ (joined.size(), 1u) << c.what;
        // The joined note takes its number from the first source, and the pitches of later sources
        // turn into offsets from it.
        EXPECT_EQ (joined.front().noteNumber, c.sources.front().noteNumber) << c.what;
        EXPECT_DOUBLE_EQ (joined.front().startBeat, 0.0) << c.what;
        EXPECT_DOUBLE_EQ (joined.front().lengthBeats, 2.0) << c.what;
        expectCurve (joined.front().pitchPoints, c.expected, c.what);
        EXPECT_EQ (roll.selection.selectedNoteIds, std::set<int> { joined.front().id }) << c.what;
        EXPECT_EQ (roll.selection.focusNoteId, joined.front().id) << c.what;
    }

    // The last case's join is the newest entry here. Undoing it returns that case's two sources,
    // which shows that adding them was recorded apart from the join.
    store().undo();
    EXPECT_EQ (notes().size(), 2u) << "one undo brings the sources back";
}

TEST_F (PianoRollEditorJoin, ChoppedEightWaysBakedAndJoinedBackTheCurveIsTheOriginalWithinACent)
{
    // A scoop up, a hold and a fall of a whole tone at the end.
    const auto original = curve ({ { 0, -1 }, { 0.2, 0 }, { 0.7, 0 }, { 1, -2 } });
    const int id = addNote (60, 1.0, 2.0, original);
    auto chopped = storedNote (store(), id);
    // Copied before the chop is set, so it gives the unchopped pitch to measure against.
    const auto reference = chopped;
    chopped.hasChop = true;
    chopped.chop.sliceCount = 8;
    chopped.chop.gap = 0.0;
    chopped.chop.slicePositions.clear();

    // Eight slices need nine borders, from 0 to 1 in steps of 0.125. On a note of 2 beats each
    // slice is 0.25 beats long, and with a gap of 0 the slices touch.
    for (int k = 0; k <= 8; ++k)
        chopped.chop.slicePositions.push_back (k / 8.0);
    store().replaceNote (id, chopped);

    const auto slices = store().applyChop (id);
    ASSERT_EQ (slices.size(), 8u);
    // Twice the length of a slice. Neighbouring slices meet at the same pitch, so there is no jump
    // to glide over and even this length must not bend the curve.
    roll.tools.joinLen = 0.5;
    roll.selection.selectedNoteIds = slices;
    roll.joinSelectedNotes();

    const auto joined = notes();
    ASSERT_EQ (joined.size(), 1u);
    EXPECT_DOUBLE_EQ (joined.front().startBeat, 1.0);
    EXPECT_DOUBLE_EQ (joined.front().lengthBeats, 2.0);

    // Samples the note every 0.01 beats, both ends included. Note number and offset are added
    // before comparing, so the check is on the sounding pitch; the tolerance of 0.01 semitones is
    // one cent.
    for (int i = 0; i <= 200; ++i)
    {
        const double beat = 1.0 + 2.0 * i / 200.0;
        EXPECT_NEAR (joined.front().noteNumber + joined.front().pitchOffsetAt (beat),
                     reference.noteNumber + reference.pitchOffsetAt (beat), 0.01) << "beat " << beat;
    }
}

TEST_F (PianoRollEditorJoin, RandomLengthsRepeatForTheSameSeedAndEventIndex)
{
    roll.tools.joinRand = true;
    roll.tools.joinRMin = 0.25;
    roll.tools.joinRMax = 2.0;
    roll.tools.joinSeed = 7;

    for (int index : { 0, 3, 11 })
    {
        const double length = roll.joinTransitionLength (index);
        // The draw is scaled from the lower bound: 1.75 is the range 2.0 - 0.25. The indices skip
        // about because a length depends on its index and the seed, not on the draws before it.
        EXPECT_DOUBLE_EQ (length, 0.25 + seededUnitRandom ((std::uint32_t) index, 7) * 1.75);
        EXPECT_GE (length, 0.25);
        EXPECT_LE (length, 2.0);
    }

    roll.tools.joinRand = false;
    roll.tools.joinLen = 0.125;
    // With random lengths off, the index has no influence and joinLen is returned as it is.
    EXPECT_DOUBLE_EQ (roll.joinTransitionLength (5), 0.125);
}

TEST_F (PianoRollEditorJoin, ExpressionsMergeLfosCarryAndTheEndsGiveTheirAttributes)
{
    const auto ids = addAll ({ { 60, 0, 1, curve ({ { 0, 0 }, { 1, 0 } }) }, { 64, 1, 1, {} } });
    // The lowest id is taken as the earlier note and the highest as the later one, which relies on
    // ids rising in the order the notes were added.
    auto first = storedNote (store(), *ids.begin());
    first.velocity = 80;
    first.pressurePoints = curve ({ { 0, 0.2 }, { 1, 0.4 } });
    // This flag makes the join merge the pressure curve. Slide is left unflagged here, so the
    // joined note keeps the default slide.
    first.pressureEdited = true;
    first.hasCustomColours = true;
    first.colourA = 0xFF112233;
    CurveLfo lfo;
    lfo.startT = 0.0;
    lfo.endT = 1.0;
    lfo.generatedPoints = curve ({ { 0, 0 }, { 0.5, 1 }, { 1, 0 } });
    first.pitchLfos = { lfo };
    store().replaceNote (first.id, first);

    auto last = storedNote (store(), *ids.rbegin());
    last.releaseVelocity = 30;
    // Differs from the first note's 80 so that the check below can tell whose velocity was taken:
    // the first source gives the velocity, the last the release velocity.
    last.velocity = 120;
    store().replaceNote (last.id, last);

    roll.selection.selectedNoteIds = ids;
    roll.joinSelectedNotes();

    ASSERT_EQ (notes().size(), 1u);
    const auto joined = notes().front();
    EXPECT_EQ (joined.velocity, 80);
    EXPECT_EQ (joined.releaseVelocity, 30);
    EXPECT_TRUE (joined.hasCustomColours);
    EXPECT_EQ (joined.colourA, 0xFF112233u);
    EXPECT_TRUE (joined.pressureEdited);
    // The first note fills half of the joined one, so its end point moves from time 1 to 0.5. The
    // second note's pressure was not edited, so 0.4 is held to the end.
    expectCurve (joined.pressurePoints, curve ({ { 0, 0.2 }, { 0.5, 0.4 }, { 1, 0.4 } }), "pressure");
    for (const auto& p : joined.slidePoints)
        EXPECT_DOUBLE_EQ (p.value, 0.5) << "no source edited its slide: the new note's default stays";

    ASSERT_EQ (joined.pitchLfos.size(), 1u);
    EXPECT_DOUBLE_EQ (joined.pitchLfos.front().startT, 0.0);
    // The LFO covered the whole first note, which is 1 of the joined note's 2 beats.
    EXPECT_DOUBLE_EQ (joined.pitchLfos.front().endT, 0.5);
    // The carried wave is drawn anew over its span, the first half of the joined note.
    for (const auto& p : joined.pitchLfos.front().generatedPoints)
        EXPECT_LE (p.time, 0.5 + 1e-9);
}

TEST_F (PianoRollEditorJoin, JoinPointsWeldsAnEndToAStartOrMergesAMeanPoint)
{
    const int a = addNote (60, 0.0, 1.0, curve ({ { 0, 0 }, { 1, 1 } }));
    const int b = addNote (64, 2.0, 1.0, curve ({ { 0, 0 }, { 1, 0 } }));

    // Two first points are no weld: only the point selection goes.
    roll.selection.selectedPoints.insert (a, 0);
    roll.selection.selectedPoints.insert (b, 0);
    roll.joinPoints();
    EXPECT_EQ (notes().size(), 2u);
    EXPECT_TRUE (roll.selection.selectedPoints.empty());

    // Index 1 is the last point of a and index 0 the first of b, the end and start that a weld
    // needs.
    roll.selection.selectedPoints.insert (a, 1);
    roll.selection.selectedPoints.insert (b, 0);
    roll.joinPoints();

    ASSERT_EQ (notes().size(), 1u);
    const auto welded = notes().front();
    EXPECT_EQ (welded.noteNumber, 60);
    EXPECT_DOUBLE_EQ (welded.startBeat, 0.0);
    EXPECT_DOUBLE_EQ (welded.lengthBeats, 3.0);
    // The welded point is the mean of both in beats and in pitch. The end of a is beat 1 at pitch
    // 61 and the start of b is beat 2 at 64, so they meet at beat 1.5 and pitch 62.5: time 0.5 of
    // 3 beats, value 2.5 above 60. The end of b, pitch 64, becomes 4.
    expectCurve (welded.pitchPoints, curve ({ { 0, 0 }, { 0.5, 2.5 }, { 1, 4 } }), "weld");
    EXPECT_EQ (roll.selection.selectedNoteIds, std::set<int> { welded.id });
    EXPECT_TRUE (roll.selection.selectedPoints.contains (welded.id, 1));
    EXPECT_EQ (roll.selection.selectedPoints.size(), 1);

    // Three points of one note merge at their mean.
    store().clearNotes();
    const int c = addNote (60, 0.0, 1.0, curve ({ { 0, 0 }, { 0.2, 1 }, { 0.4, 2 }, { 0.6, 3 }, { 1, 0 } }));
    roll.selection.selectedPoints.clear();
    for (int index : { 1, 2, 3 })
        roll.selection.selectedPoints.insert (c, index);

    roll.joinPoints();
    // The mean time is (0.2 + 0.4 + 0.6) / 3 = 0.4 and the mean value (1 + 2 + 3) / 3 = 2. The
    // merged point takes index 1, the first of the three, and stays selected.
    expectCurve (storedNote (store(), c).pitchPoints, curve ({ { 0, 0 }, { 0.4, 2 }, { 1, 0 } }), "merge");
    EXPECT_TRUE (roll.selection.selectedPoints.contains (c, 1));
    EXPECT_EQ (roll.selection.selectedPoints.size(), 1);

    store().undo();
    EXPECT_EQ (storedNote (store(), c).pitchPoints.size(), 5u);
}
} // namespace nvtest
