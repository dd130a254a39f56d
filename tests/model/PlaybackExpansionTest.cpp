/*
 * Checks how chopped notes are split into the separate notes that playback and export use, and how
 * each piece gets its time, velocity, curves and id. The chop cases start from choppedNote(),
 * change some settings and expand it, so the expected numbers follow from a note on beats 4 to 6
 * chopped over 4.5 to 5.5. The calls that write into a given vector appear where that vector
 * matters: surplus slots, input used as output, and reuse without allocation.
 */
#include "model/CurveEval.h"
#include "model/PlaybackExpansion.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace
{
/** Note 7 at beat 4, length 2, chopped over 0.25..0.75 into two slices, no gap. */
Note choppedNote()
{
    Note n;
    n.id = 7;
    n.startBeat = 4.0;
    n.lengthBeats = 2.0;
    n.noteNumber = 64;
    n.microPitch = 0.25;
    n.velocity = 100;
    n.releaseVelocity = 30;
    n.ghosted = true;
    n.slideEdited = true;
    n.linkGroup = 4;
    n.hasChop = true;
    n.chop.mode = 0;
    n.chop.rangeStart = 0.25;
    n.chop.rangeEnd = 0.75;
    // Positions are fractions of the chopped range, not of the note: 0.5 lies at 0.25 + 0.5 x 0.5
    // = 0.5 of the note, beat 5.0. Three positions bound two slices.
    n.chop.slicePositions = { 0.0, 0.5, 1.0 };
    n.chop.gap = 0.0;
    n.ensurePressureDefault();
    n.pressurePoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) };
    return n;
}

int pieceId (int source, int piece) { return PlaybackPieceIds::pieceId (source, piece); }

std::vector<int> idsOf (const std::vector<Note>& notes)
{
    std::vector<int> ids;

    for (const auto& n : notes)
        ids.push_back (n.id);

    return ids;
}

bool allDistinct (std::vector<int> ids)
{
    std::sort (ids.begin(), ids.end());
    return std::adjacent_find (ids.begin(), ids.end()) == ids.end();
}
} // namespace

TEST (PlaybackExpansion, NotesWithoutChopsPassThroughIdentically)
{
    std::vector<Note> sketch (3);

    for (int i = 0; i < 3; ++i)
    {
        // Ids fall while start beats rise, so a result sorted by id would fail the order check
        // below.
        sketch[(size_t) i].id = 3 - i;
        sketch[(size_t) i].startBeat = i;
        sketch[(size_t) i].pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, (double) i) };
        sketch[(size_t) i].chop.slicePositions = { 0.0, 1.0 };  // ignored while hasChop is clear
    }

    std::vector<Note> out (5);  // surplus slots from an earlier expansion are removed
    expandNotesForPlayback (sketch, out);

    ASSERT_EQ (out.size(), 3u);
    EXPECT_EQ (idsOf (out), (std::vector<int> { 3, 2, 1 }));

    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_DOUBLE_EQ (out[i].startBeat, sketch[i].startBeat);
        EXPECT_EQ (out[i].pitchPoints.size(), 2u);
        EXPECT_DOUBLE_EQ (out[i].pitchPoints[1].value, (double) i);
    }

    EXPECT_EQ (idsOf (expandNotesForExport (sketch)), idsOf (out));
}

TEST (PlaybackExpansion, ChoppedNoteBecomesHeadSlicesAndTail)
{
    const auto source = choppedNote();
    const auto out = expandNotesForExport ({ source });

    struct Expected { int id; double start, length; };
    // The range starts at 4 + 0.25 x 2 = 4.5 and ends at 4 + 0.75 x 2 = 5.5. Its two halves are
    // the slices, and the rest of the note leaves half a beat on each side.
    const Expected expected[] {
        { pieceId (7, PlaybackPieceIds::kHead), 4.0, 0.5 },
        { pieceId (7, PlaybackPieceIds::slice (0)), 4.5, 0.5 },
        { pieceId (7, PlaybackPieceIds::slice (1)), 5.0, 0.5 },
        { pieceId (7, PlaybackPieceIds::kTail), 5.5, 0.5 },
    };

    ASSERT_EQ (out.size(), 4u);

    for (size_t i = 0; i < 4; ++i)
    {
        const auto& p = out[i];
        EXPECT_EQ (p.id, expected[i].id) << i;
        EXPECT_DOUBLE_EQ (p.startBeat, expected[i].start) << i;
        EXPECT_DOUBLE_EQ (p.lengthBeats, expected[i].length) << i;

        // Only what the engine plays is carried over.
        EXPECT_EQ (p.noteNumber, 64);
        EXPECT_DOUBLE_EQ (p.microPitch, 0.25);
        EXPECT_EQ (p.velocity, 100);
        EXPECT_EQ (p.releaseVelocity, 30);
        EXPECT_TRUE (p.ghosted);
        EXPECT_TRUE (p.slideEdited);
        EXPECT_FALSE (p.hasChop);
        EXPECT_EQ (p.linkGroup, 0);
        EXPECT_TRUE (p.pitchPoints.empty()) << "no pitch curve, no LFOs: no pitch points";
        EXPECT_TRUE (p.slidePoints.empty());
    }

    // Expression curves are cut out of the source: the second slice covers 0.5..0.75 of the note.
    EXPECT_EQ (out[2].pressurePoints.size(), extractCurveSpan (source.pressurePoints, 0.5, 0.75).size());
    EXPECT_DOUBLE_EQ (out[2].pressurePoints.front().value, 0.5);
    EXPECT_DOUBLE_EQ (out[2].pressurePoints.back().value, 0.75);
}

TEST (PlaybackExpansion, GapsAndVelocitiesShapeTheSlices)
{
    {
        auto n = choppedNote();
        n.chop.gap = 0.1;
        const auto out = expandNotesForExport ({ n });
        ASSERT_EQ (out.size(), 4u);
        // The gap is a share of the slice taken off its end: 0.5 x (1 - 0.1) = 0.45 beats. The
        // next slice still starts at 5.0, so the gap does not shift the rhythm.
        EXPECT_DOUBLE_EQ (out[1].lengthBeats, 0.45);
        EXPECT_DOUBLE_EQ (out[2].startBeat, 5.0);
        EXPECT_DOUBLE_EQ (out[2].lengthBeats, 0.45);
    }
    {
        auto n = choppedNote();
        n.chop.rangeStart = 0.0;
        n.chop.rangeEnd = 1.0;
        n.chop.gap = 0.5;
        // The curve scales the gap by its value at the slice's centre. The first slice spans 0 to
        // 0.5, centre 0.25, so its gap is 0.5 x 0.25 = 0.125 of its one beat.
        n.chop.gapPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) };
        const auto out = expandNotesForExport ({ n });
        ASSERT_EQ (out.size(), 2u) << "a full range makes no head or tail";
        EXPECT_DOUBLE_EQ (out[0].lengthBeats, 1.0 * (1.0 - 0.125)) << "the slice centred at 0.25 loses 12.5 %";
    }

    // One slice covers the whole note, so the first curve counts with its halfway value, 0.75,
    // giving 75 of 100. The second gives 0.4, which is raised to 1; a MIDI note-on with velocity 0
    // would count as a note-off. An empty curve leaves the velocity alone.
    const struct { CurvePointList points; int expected; } velocities[] {
        { { CurvePoint (0.0, 0.5), CurvePoint (1.0, 1.0) }, 75 },
        { { CurvePoint (0.0, 0.004) }, 1 },                     // would round to 0
        { { CurvePoint (0.0, 2.0) }, 100 },                     // factor clamped to 1
        { {}, 100 },
    };

    for (const auto& v : velocities)
    {
        auto n = choppedNote();
        n.chop.rangeStart = 0.0;
        n.chop.rangeEnd = 1.0;
        n.chop.slicePositions = { 0.0, 1.0 };
        n.chop.velocityPoints = v.points;
        const auto out = expandNotesForExport ({ n });
        ASSERT_EQ (out.size(), 1u);
        EXPECT_EQ (out[0].velocity, v.expected);
    }
}

TEST (PlaybackExpansion, SliceChoiceAndRangeEdges)
{
    {
        auto n = choppedNote();
        n.chop.slicePositions = { 0.5 };
        const auto out = expandNotesForExport ({ n });
        ASSERT_EQ (out.size(), 1u) << "fewer than two positions: the note plays whole";
        EXPECT_EQ (out[0].id, 7);
        EXPECT_TRUE (out[0].hasChop);
    }
    {
        auto n = choppedNote();
        // Each edge part is 0.0005 x 2 = 0.001 beats, short enough to be dropped, yet the slices
        // are still numbered from 0.
        n.chop.rangeStart = 0.0005;
        n.chop.rangeEnd = 0.9995;
        const auto out = expandNotesForExport ({ n });
        ASSERT_EQ (out.size(), 2u) << "no head, no tail";
        EXPECT_EQ (out[0].id, pieceId (7, PlaybackPieceIds::slice (0)));
    }
    {
        // Rhythm ranges replace the positions; a range too short to sound is skipped but counted.
        auto n = choppedNote();
        n.chop.mode = 1;
        n.chop.rangeStart = 0.0;
        n.chop.rangeEnd = 1.0;
        // The middle range lasts 0.0001 x 2 = 0.0002 beats and yields no note, but it uses up
        // index 1. The last one therefore stays slice 2, from 4 + 0.5 x 2 = 5.0 for one beat.
        n.chop.rhythmRanges = { { 0.0, 0.25 }, { 0.3, 0.3001 }, { 0.5, 1.0 } };
        const auto out = expandNotesForExport ({ n });
        ASSERT_EQ (out.size(), 2u);
        EXPECT_EQ (out[1].id, pieceId (7, PlaybackPieceIds::slice (2)));
        EXPECT_DOUBLE_EQ (out[1].startBeat, 5.0);
        EXPECT_DOUBLE_EQ (out[1].lengthBeats, 1.0);
    }
}

TEST (PlaybackExpansion, PitchIsStraightWhereTheCurveIsAndSampledWhereItBends)
{
    auto straight = choppedNote();
    straight.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 4.0) };
    auto out = expandNotesForExport ({ straight });
    ASSERT_EQ (out.size(), 4u);

    for (const auto& p : out)
        EXPECT_EQ (p.pitchPoints.size(), 2u);

    EXPECT_DOUBLE_EQ (out[1].pitchPoints[0].value, 1.0);   // 4 x 0.25
    EXPECT_DOUBLE_EQ (out[1].pitchPoints[1].value, 2.0);   // 4 x 0.5

    auto bent = straight;
    bent.pitchPoints[0].handleOutX = 0.3;
    bent.pitchPoints[0].handleOutY = 3.0;
    out = expandNotesForExport ({ bent });
    ASSERT_EQ (out.size(), 4u);
    EXPECT_EQ (out[1].pitchPoints.size(), 33u) << "a quarter of the note: n = 32";
    // With 32 steps over 0.25 to 0.5, point 16 is the middle, 0.25 + 0.125 = 0.375 of the source
    // note.
    EXPECT_NEAR (out[1].pitchPoints[16].value, bent.pitchOffsetAtNormalised (0.375), 1e-12);
    EXPECT_EQ (out[0].pitchPoints.size(), 33u) << "the head is a quarter of the note too";

    // A slice that does not follow the curve glides straight between the curve's values.
    bent.chop.followCurve = false;
    out = expandNotesForExport ({ bent });
    ASSERT_EQ (out[1].pitchPoints.size(), 2u);
    EXPECT_DOUBLE_EQ (out[1].pitchPoints[1].value, bent.pitchOffsetAtNormalised (0.5));
    EXPECT_EQ (out[0].pitchPoints.size(), 33u);
}

TEST (PlaybackExpansion, PitchLfosAreBakedIntoThePieces)
{
    auto n = choppedNote();
    CurveLfo lfo;
    lfo.startT = 0.4;
    lfo.endT = 0.6;
    // The peak sits at 0.5, exactly where the first slice (0.25 to 0.5) ends, so that slice's last
    // point must read 2.0. The note has no pitch curve of its own, so the value comes from the LFO
    // alone.
    lfo.generatedPoints = { CurvePoint (0.4, 0.0), CurvePoint (0.5, 2.0), CurvePoint (0.6, 0.0) };
    n.pitchLfos.push_back (lfo);

    const auto out = expandNotesForExport ({ n });
    ASSERT_EQ (out.size(), 4u);
    EXPECT_EQ (out[0].pitchPoints.size(), 2u) << "the head lies before the LFO";
    EXPECT_EQ (out[1].pitchPoints.size(), 33u);
    EXPECT_NEAR (out[1].pitchPoints.back().value, 2.0, 1e-12);

    // The swing is already in the pitch points; an LFO left on a piece would add it a second time.
    for (const auto& p : out)
        EXPECT_TRUE (p.pitchLfos.empty());
}

TEST (PlaybackExpansion, PieceIdsAreNegativeInSlotSevenAndDistinct)
{
    const int sources[] { 1, 7, 19, 1047, 1048, 5000, 70000, (1 << 19) - 1,
                          (3 + 8 * 2) * (1 << 20) + 5, std::numeric_limits<int>::max() };

    for (int source : sources)
    {
        for (int piece : { PlaybackPieceIds::kHead, PlaybackPieceIds::kTail, PlaybackPieceIds::slice (0),
                           PlaybackPieceIds::slice (300), PlaybackPieceIds::slice (2000) })
        {
            const int id = pieceId (source, piece);
            EXPECT_LT (id, 0) << source << "/" << piece;
            EXPECT_EQ (Note::triggerSlotOfId (id), 7) << source << "/" << piece;
            EXPECT_TRUE (PlaybackPieceIds::isPieceId (id));
            EXPECT_EQ (id, pieceId (source, piece)) << "fixed per source and piece";
        }
    }

    EXPECT_NE (pieceId (1, PlaybackPieceIds::kTail), pieceId (19, PlaybackPieceIds::slice (0)));

    // Every piece of every store note below 2^12, with up to 256 slices, has its own id.
    std::vector<int> ids;

    // Pieces stop just before slice 256, so slices 0 to 255 are covered. All ids go into one list
    // so that clashes between different notes show as well.
    for (int source = 1; source < 4096; ++source)
        for (int piece = 0; piece < PlaybackPieceIds::slice (256); ++piece)
            ids.push_back (pieceId (source, piece));

    EXPECT_TRUE (allDistinct (ids));

    // Copies of one note that trigger cues play in different voices get different pieces.
    EXPECT_NE (pieceId (0 * (1 << 20) + 5, 2), pieceId (1 * (1 << 20) + 5, 2));
}

TEST (PlaybackExpansion, PieceIdsStayPutWhenOtherNotesChange)
{
    auto chopped = choppedNote();
    Note plain;
    plain.id = 3;

    const auto before = expandNotesForExport ({ chopped });
    auto other = choppedNote();
    other.id = 2;
    const auto after = expandNotesForExport ({ plain, other, chopped });

    ASSERT_EQ (after.size(), 9u);
    // The plain note gives one entry and the other chopped note four, so the pieces of the last
    // note start at index 5. Their ids come from source and piece, not from the place in the list.
    EXPECT_EQ (idsOf ({ after.begin() + 5, after.end() }), idsOf (before));
    EXPECT_TRUE (allDistinct (idsOf (after)));
}

TEST (PlaybackExpansion, ClashingPieceIdsAreMadeUnique)
{
    // Source ids 2^19 apart share a key; so do slices beyond the 512 pieces a note has room for.
    auto a = choppedNote();
    a.id = 1;
    auto b = choppedNote();
    // Here 1 and 524289 give the same key, so the four pieces of this note ask for ids already
    // taken by the note before.
    b.id = 1 + (1 << 19);
    auto many = choppedNote();
    many.id = 9;
    many.chop.rangeStart = 0.0;
    many.chop.rangeEnd = 1.0;
    many.chop.slicePositions.clear();

    // 601 positions make 600 slices, each 2 / 600 = 0.0033 beats long. The full range adds no head
    // or tail, which keeps the expected count exact.
    for (int k = 0; k <= 600; ++k)
        many.chop.slicePositions.push_back (k / 600.0);

    const auto out = expandNotesForExport ({ a, b, many });
    ASSERT_EQ (out.size(), 4u + 4u + 600u);
    EXPECT_TRUE (allDistinct (idsOf (out)));

    for (const auto& p : out)
        EXPECT_TRUE (PlaybackPieceIds::isPieceId (p.id)) << p.id;

    EXPECT_EQ (out[0].id, pieceId (1, PlaybackPieceIds::kHead)) << "the earlier piece keeps its id";

    // Deterministic: the same sketch expands to the same ids.
    EXPECT_EQ (idsOf (expandNotesForExport ({ a, b, many })), idsOf (out));
}

TEST (PlaybackExpansion, ExpandingIntoItsOwnInputIsSafe)
{
    std::vector<Note> notes { choppedNote() };
    // One note becomes four, and growing the vector can move its storage, so the source cannot be
    // read through it while the pieces are written.
    expandNotesForPlayback (notes, notes);
    EXPECT_EQ (notes.size(), 4u);
}

TEST (PlaybackExpansion, ReExpandingAnUnchangedSketchAllocatesNothing)
{
    std::vector<Note> sketch (64);

    for (size_t i = 0; i < sketch.size(); ++i)
    {
        auto& n = sketch[i];
        n.id = (int) i + 1;
        n.startBeat = (double) i;
        n.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.5, 2.0), CurvePoint (1.0, 0.0) };
        n.ensurePressureDefault();
        n.ensureSlideDefault();
        n.ensurePanDefault();
    }

    std::vector<Note> out;
    // Run once before counting: this call sizes the vector and its notes' curve lists, whose
    // storage the counted calls must reuse.
    expandNotesForPlaybackInto (sketch, out);

    nvtest::AllocationCounter allocations;
    expandNotesForPlaybackInto (sketch, out);
    expandNotesForPlaybackInto (sketch, out);
    EXPECT_EQ (allocations.count(), 0u);
    // Without this, an expansion that did nothing would also count zero allocations.
    EXPECT_EQ (out.size(), sketch.size());
}
