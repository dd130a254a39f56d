// A long random sequence of edits by id must leave every note consistent: curves sorted and inside
// the note, values inside their limits, and every LFO and chop anchor naming a point of its curve
// (the very point it named before, unless the edit re-finds anchors by time), with the span sitting
// on its anchor points.

#include "model/CurveLfoRender.h"
#include "model/NoteStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
// Points are told apart by a tag kept in handleInY, which no edit in the sequence touches; tags
// are far above any handle a rendered wave produces.
constexpr double kFirstTag = 1000.0;
// Anchor times and point times are stored separately, so they are compared with a small allowance
// for rounding.
constexpr double kTimeTolerance = 1e-6;

bool isTagged (const CurvePoint& p) { return p.handleInY >= kFirstTag; }

class Random
{
public:
    // The same seed gives the same run, so a step number from a failure message can be reached
    // again.
    explicit Random (std::uint32_t seed) : engine (seed) {}

    // The engine's output is fixed by the standard; the mapping to ranges is ours, so the
    // sequence is the same with every library.
    double uniform (double lo, double hi) { return lo + (hi - lo) * (engine() / 4294967296.0); }
    // Gives 0 to count - 1. A count of 0 or less gives 0 without drawing from the engine, so
    // callers that use the result as an index must first make sure the list is not empty.
    int pick (int count) { return count <= 0 ? 0 : (int) (engine() % (std::uint32_t) count); }
    bool chance (double p) { return uniform (0.0, 1.0) < p; }

private:
    std::mt19937 engine;
};

CurvePointList waveShape()
{
    return { CurvePoint (0.0, 0.0), CurvePoint (0.25, 1.0), CurvePoint (0.5, 0.0), CurvePoint (0.75, -1.0), CurvePoint (1.0, 0.0) };
}

// Being a template, it serves both const and mutable notes and returns a reference to the curve
// itself, not a copy. A type that is neither pressure nor slide selects the pan curve.
template <typename NoteType>
auto& exprCurveOf (NoteType& n, int type)
{
    return type == ExprLfo::kPressure ? n.pressurePoints : type == ExprLfo::kSlide ? n.slidePoints : n.panPoints;
}

// An index outside the curve, including the -1 of an unpinned end, gives 0. Real tags start at
// 1000, so 0 can stand for no point.
double tagAt (const CurvePointList& points, int index)
{
    return index >= 0 && (size_t) index < points.size() ? points[(size_t) index].handleInY : 0.0;
}

int indexOfTag (const CurvePointList& points, double tag)
{
    // Exact comparison is right here because tags are copied along with their points and never
    // recalculated.
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].handleInY == tag)
            return (int) i;

    return -1;
}

/** What each anchor named before an edit: LFOs are told apart by a unique cycles (pitch) or depth
    (expression) value, which the sequence never changes. */
struct AnchorRecord
{
    // 0 means that this end was not pinned to a point.
    double startTag = 0.0;
    double endTag = 0.0;
};

struct NoteRecord
{
    // Keyed by cycles and depth respectively, so an LFO can be found again after an edit has
    // shifted its place in the list.
    std::map<double, AnchorRecord> pitchLfos;
    std::map<double, AnchorRecord> exprLfos;
    bool hasChop = false;
    AnchorRecord chop;
};

// Edits three notes in one store at random and checks them after each step. A step first tags new
// points and records which tag each anchor names, then applies one edit, and finally compares the
// store with the general rules and with that record. The notes are neither added to nor removed
// after the start, so ids stays valid throughout.
class EditSequence
{
public:
    EditSequence() : random (20240611u) {}

    void run (int steps)
    {
        for (int i = 0; i < 3; ++i)
            ids.push_back (addStartingNote());

        for (int step = 0; step < steps; ++step)
        {
            // Tagging has to come before recording: a point inserted by the previous edit has no
            // tag of its own yet, and an anchor on it could not be followed. It also keeps the
            // replaceNote calls made for tagging outside the compared edit.
            tagUntaggedPoints();
            const auto before = recordAnchors();
            const std::string name = applyRandomEdit();

            SCOPED_TRACE ("step " + std::to_string (step) + ": " + name);
            checkInvariants();

            // An edit that finds anchors again by time may rightly settle on another point, so
            // only the general rules apply after it.
            if (! refindsAnchors)
                checkAnchorsKeptTheirPoints (before);

            // The ASSERT and EXPECT macros do not end this loop by themselves. Stopping here keeps
            // the report to the first bad step instead of thousands that follow from it.
            if (::testing::Test::HasFailure())
                return;
        }
    }

private:
    NoteStore store;
    Random random;
    std::vector<int> ids;
    double nextTag = kFirstTag;
    // Shared by pitch and expression LFOs and raised by one for each LFO made, so no two get the
    // same key.
    double nextLfoIdentity = 0.0;
    // Set by applyRandomEdit and read by run straight after it; each edit starts by clearing it,
    // so it speaks for the latest edit only.
    bool refindsAnchors = false;

    int addStartingNote()
    {
        Note n;
        n.startBeat = random.uniform (0.0, 8.0);
        n.lengthBeats = random.uniform (0.5, 4.0);
        n.noteNumber = 40 + random.pick (40);
        n.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.3, 2.0), CurvePoint (0.6, -1.0), CurvePoint (1.0, 0.5) };
        return store.addNoteWithData (n);
    }

    // About 3 in 100 edits go to 9999, an id that none of the notes has, to show that edits to an
    // unknown note do no harm to the others.
    int randomId() { return random.chance (0.03) ? 9999 : ids[(size_t) random.pick ((int) ids.size())]; }

    void tagUntaggedPoints()
    {
        // The store's records are immutable: a tagged copy replaces the note.
        for (int id : ids)
        {
            const auto* stored = store.findNote (id);

            if (stored == nullptr)
                continue;

            Note n = *stored;
            bool tagged = false;

            for (auto* points : { &n.pitchPoints, &n.pressurePoints, &n.slidePoints, &n.panPoints })
                for (auto& p : *points)
                    if (! isTagged (p))
                    {
                        p.handleInY = nextTag++;
                        tagged = true;
                    }

            if (tagged)
                store.replaceNote (id, n);
        }
    }

    std::map<int, NoteRecord> recordAnchors()
    {
        std::map<int, NoteRecord> records;

        for (const auto& n : store.copyNotes())
        {
            NoteRecord& r = records[n.id];

            // The cycles value serves as the key and the tags as the content, so the record stays
            // meaningful even when the edit shifts point indices.
            for (const auto& lfo : n.pitchLfos)
                r.pitchLfos[lfo.cycles] = { tagAt (n.pitchPoints, lfo.startAnchor), tagAt (n.pitchPoints, lfo.endAnchor) };

            for (const auto& lfo : n.exprLfos)
                r.exprLfos[lfo.depth] = { tagAt (exprCurveOf (n, lfo.type), lfo.startAnchor), tagAt (exprCurveOf (n, lfo.type), lfo.endAnchor) };

            r.hasChop = n.hasChop;
            r.chop = { tagAt (n.pitchPoints, n.chop.rangeStartAnchor), tagAt (n.pitchPoints, n.chop.rangeEndAnchor) };
        }

        return records;
    }

    // The note needs at least one pitch point, which the caller checks. Both ends may fall on the
    // same point, giving a span of no length. Start and end times are copied from the anchor
    // points, as checkSpanOnAnchors later expects.
    CurveLfo makePitchLfo (const Note& n)
    {
        CurveLfo lfo;
        const int a = random.pick ((int) n.pitchPoints.size());
        const int b = random.pick ((int) n.pitchPoints.size());
        lfo.startAnchor = std::min (a, b);
        lfo.endAnchor = std::max (a, b);
        lfo.startT = n.pitchPoints[(size_t) lfo.startAnchor].time;
        lfo.endT = n.pitchPoints[(size_t) lfo.endAnchor].time;
        lfo.startValue = n.pitchPoints[(size_t) lfo.startAnchor].value;
        lfo.endValue = n.pitchPoints[(size_t) lfo.endAnchor].value;
        // Cycles identify a pitch LFO, so they rise by 0.001 for each one while the depth is free
        // to vary. Even after 4000 LFOs the value would stay below 5.
        lfo.cycles = 1.0 + 1e-3 * nextLfoIdentity;
        nextLfoIdentity += 1.0;
        lfo.depth = random.uniform (0.1, 1.0);
        lfo.shapePoints = waveShape();
        // Rendered last, since the wave depends on the span, cycles, depth and shape set above.
        lfo.generatedPoints = renderCurveLfo (lfo);
        return lfo;
    }

    ExprLfo makeExprLfo (const Note& n, int type)
    {
        const auto& curve = exprCurveOf (n, type);
        ExprLfo lfo;
        lfo.type = type;
        const int a = random.pick ((int) curve.size());
        const int b = random.pick ((int) curve.size());
        lfo.startAnchor = std::min (a, b);
        lfo.endAnchor = std::max (a, b);
        lfo.startT = curve[(size_t) lfo.startAnchor].time;
        lfo.endT = curve[(size_t) lfo.endAnchor].time;
        // Here the depth is the identity and the cycles are fixed. The small step of 0.0001 keeps
        // it under 0.5 through 4000 LFOs.
        lfo.depth = 0.1 + 1e-4 * nextLfoIdentity;
        nextLfoIdentity += 1.0;
        lfo.cycles = 2.0;
        lfo.shapePoints = waveShape();
        CurveLfo asCurve = toCurveLfo (lfo);
        lfo.generatedPoints = renderCurveLfo (asCurve);

        // A wave may swing past the limits of an expression curve, so its points are brought back
        // into 0..1.
        for (auto& p : lfo.generatedPoints)
            p.value = std::clamp (p.value, 0.0, 1.0);

        return lfo;
    }

    // Gives 1 to 6 points in no particular order, with values that may lie outside the limits. The
    // store has to sort and limit them, which checkInvariants then confirms.
    CurvePointList randomCurve (double lo, double hi)
    {
        CurvePointList points;
        const int count = 1 + random.pick (6);

        for (int i = 0; i < count; ++i)
            points.emplace_back (random.uniform (0.0, 1.0), random.uniform (lo, hi));

        return points;
    }

    /** Applies one random edit; returns its name. */
    std::string applyRandomEdit()
    {
        refindsAnchors = false;
        const int id = randomId();
        const Note* found = store.findNote (id);
        // A copy, because an edit replaces the stored record. For an unknown id an empty Note
        // stands in, so the counts below can still be taken.
        const Note current = found != nullptr ? *found : Note();
        const int pitchCount = (int) current.pitchPoints.size();
        // Runs from -1 to pitchCount: with 4 points, -1 and 4 name no point and test how the edits
        // treat a bad index.
        const int pointIndex = random.pick (pitchCount + 1) - (random.chance (0.05) ? 1 : 0);
        const int type = random.pick (3);
        const int exprIndex = random.pick ((int) exprCurveOf (current, type).size() + 1);
        // Goes past both ends of the note on purpose; afterwards each point must still lie within
        // 0..1.
        const double t = random.uniform (-0.2, 1.2);
        const double v = random.uniform (-3.0, 3.0);

        // Draws 0 to 29, so default stands for 29 alone. Edits with two case labels come up twice
        // as often as the others.
        switch (random.pick (30))
        {
            // The drawn pitch runs from -16 to 143 and the beat may be negative, so the limits of
            // 0 to 127 and of beat 0 are put to the test.
            case 0:  store.moveNote (id, random.pick (160) - 16, random.uniform (-2.0, 16.0)); return "moveNote";
            case 1:  store.setLength (id, random.uniform (-0.5, 4.0)); return "setLength";
            case 2:  store.setNoteSpan (id, current.startBeat + random.uniform (-1.0, 1.0), random.uniform (0.0, 4.0)); return "setNoteSpan";
            case 3:  store.setNoteSpan (id, random.uniform (0.0, 8.0), current.lengthBeats); return "setNoteSpan (move)";
            case 4:  refindsAnchors = true; store.setLengthKeepingCurveTimes (id, random.uniform (0.0, 4.0)); return "setLengthKeepingCurveTimes";
            case 5:  store.setMicroPitch (id, random.uniform (-1.0, 1.0)); return "setMicroPitch";
            case 6:  store.transposePitchCurve (id, v); return "transposePitchCurve";
            case 7:  store.rebasePitchOnFirstPoint (id); store.rebasePitchOnCurveStart (id); return "rebase";
            case 8:  store.insertPitchPoint (id, random.uniform (0.0, 1.0), v); return "insertPitchPoint";
            case 9:  store.movePitchPoint (id, pointIndex, t, v); return "movePitchPoint";
            case 10: store.movePitchPointBounded (id, pointIndex, t, v); return "movePitchPointBounded";
            case 11:
            {
                std::vector<NoteStore::PitchPointMove> moves;

                // Builds 1 to 4 moves. The same point may be named more than once, and an index
                // equal to pitchCount names none.
                for (int k = random.pick (4); k >= 0; --k)
                    moves.push_back ({ random.uniform (-3.0, 3.0), random.uniform (-0.2, 1.2), random.pick (pitchCount + 1) });

                store.movePitchPoints (id, moves);
                return "movePitchPoints";
            }
            case 12:
            case 13: store.deletePitchPoint (id, pointIndex); return "deletePitchPoint";
            case 14: store.setPitchPointValue (id, pointIndex, v); return "setPitchPointValue";
            case 15: refindsAnchors = true; store.ensurePitchEndpoints (id); return "ensurePitchEndpoints";
            case 16: refindsAnchors = true; store.setPitchPoints (id, randomCurve (-3.0, 3.0)); return "setPitchPoints";
            case 17: refindsAnchors = true; store.setPressurePoints (id, randomCurve (-0.5, 1.5)); return "setPressurePoints";
            case 18: store.insertSlidePoint (id, random.uniform (0.0, 1.0), random.uniform (-0.5, 1.5)); return "insertSlidePoint";
            case 19: store.insertPanPoint (id, random.uniform (0.0, 1.0), random.uniform (-0.5, 1.5)); return "insertPanPoint";
            case 20:
                (type == 0 ? store.movePressurePoint (id, exprIndex, t, v)
                           : type == 1 ? store.moveSlidePoint (id, exprIndex, t, v) : store.movePanPoint (id, exprIndex, t, v));
                return "move expression point";
            case 21:
                (type == 0 ? store.deletePressurePoint (id, exprIndex)
                           : type == 1 ? store.deleteSlidePoint (id, exprIndex) : store.deletePanPoint (id, exprIndex));
                return "delete expression point";
            case 22:
            case 23:
                if (pitchCount > 0)
                    store.setPitchLfo (id, makePitchLfo (current));
                return "setPitchLfo";
            case 24:
                if (! exprCurveOf (current, type).empty())
                    store.setExprLfo (id, makeExprLfo (current, type));
                return "setExprLfo";
            case 25: refindsAnchors = true; store.bakePitchLfo (id, random.pick ((int) current.pitchLfos.size() + 1)); return "bakePitchLfo";
            case 26:
                if (! current.pitchLfos.empty())
                {
                    const int index = random.pick ((int) current.pitchLfos.size());
                    store.setPitchLfoDepth (id, index, random.uniform (0.1, 1.0));
                    // The note is looked up again because setPitchLfoDepth has replaced the
                    // record; rendering from current would use the old depth.
                    store.setPitchLfoGeneratedPoints (id, index, renderCurveLfo (store.findNote (id)->pitchLfos[(size_t) index]));
                }
                return "re-render pitch LFO";
            case 27:
                store.removePitchLfo (id, random.pick ((int) current.pitchLfos.size() + 1));
                store.removeExprLfo (id, random.pick ((int) current.exprLfos.size() + 1));
                return "remove LFOs";
            case 28:
            {
                if (found == nullptr || pitchCount == 0)
                    return "setChop (nothing)";

                Note chopped = current;
                chopped.hasChop = true;
                // Each end is -1 or a point index, and the lower one becomes the start. With -1
                // and 2 the start is unpinned at 0.1 and the end sits on point 2; with two equal
                // draws only the start can be pinned, and the end goes to 0.9.
                const int a = random.pick (pitchCount + 1) - 1;
                const int b = random.pick (pitchCount + 1) - 1;
                chopped.chop.rangeStartAnchor = std::min (a, b);
                chopped.chop.rangeEndAnchor = a == b ? -1 : std::max (a, b);
                chopped.chop.rangeStart = chopped.chop.rangeStartAnchor >= 0 ? current.pitchPoints[(size_t) chopped.chop.rangeStartAnchor].time : 0.1;
                chopped.chop.rangeEnd = chopped.chop.rangeEndAnchor >= 0 ? current.pitchPoints[(size_t) chopped.chop.rangeEndAnchor].time : 0.9;
                // The edit itself puts the chop on new anchors, so the recorded ones say nothing
                // about where they should be now.
                refindsAnchors = true;
                store.replaceNote (id, chopped);
                return "setChop";
            }
            default:
                refindsAnchors = true;
                store.ensureLinkGroup (id);
                store.ensureLinkGroup (randomId());
                store.propagateToLinkGroup (id);
                return "link group";
        }
    }

    template <typename Lfo>
    void checkSpanOnAnchors (const Lfo& lfo, const CurvePointList& curve, const char* what)
    {
        for (const auto& [anchor, time] : { std::pair { lfo.startAnchor, lfo.startT }, std::pair { lfo.endAnchor, lfo.endT } })
        {
            EXPECT_GE (anchor, -1) << what;
            EXPECT_LT (anchor, (int) curve.size()) << what;

            if (anchor >= 0 && anchor < (int) curve.size())
            {
                EXPECT_NEAR (time, curve[(size_t) anchor].time, kTimeTolerance) << what << ": the span sits on its anchor point";
            }
        }
    }

    void checkInvariants()
    {
        const auto notes = store.copyNotes();
        // Ends this check at once if a note was lost or added, since no edit in the sequence
        // should do either.
        ASSERT_EQ (notes.size(), ids.size());

        for (const auto& n : notes)
        {
            EXPECT_GE (n.noteNumber, 0);
            EXPECT_LE (n.noteNumber, 127);
            EXPECT_LE (std::abs (n.microPitch), 0.5);
            EXPECT_GE (n.lengthBeats, 1.0 / 64);
            EXPECT_GE (n.startBeat, 0.0);

            for (const auto* points : { &n.pitchPoints, &n.pressurePoints, &n.slidePoints, &n.panPoints })
            {
                for (size_t i = 0; i < points->size(); ++i)
                {
                    EXPECT_GE ((*points)[i].time, 0.0);
                    EXPECT_LE ((*points)[i].time, 1.0);

                    // Neighbouring points may share the same time; only a step backwards is an
                    // error.
                    if (i > 0)
                    {
                        EXPECT_LE ((*points)[i - 1].time, (*points)[i].time) << "curves stay sorted";
                    }
                }
            }

            // Only expression values are held to 0..1. Pitch offsets may be negative or larger, so
            // the pitch curve is left out here.
            for (const auto* points : { &n.pressurePoints, &n.slidePoints, &n.panPoints })
            {
                for (const auto& p : *points)
                {
                    EXPECT_GE (p.value, 0.0);
                    EXPECT_LE (p.value, 1.0);
                }
            }

            for (const auto& lfo : n.pitchLfos)
                checkSpanOnAnchors (lfo, n.pitchPoints, "pitch LFO");

            for (const auto& lfo : n.exprLfos)
                checkSpanOnAnchors (lfo, exprCurveOf (n, lfo.type), "expression LFO");

            if (n.hasChop)
            {
                // The chop keeps its range under other field names, so it is copied into a
                // CurveLfo to go through the same check.
                CurveLfo range;
                range.startAnchor = n.chop.rangeStartAnchor;
                range.endAnchor = n.chop.rangeEndAnchor;
                range.startT = n.chop.rangeStart;
                range.endT = n.chop.rangeEnd;
                checkSpanOnAnchors (range, n.pitchPoints, "chop range");
            }
        }

        // the audio thread sees what the store holds once nothing is batched
        EXPECT_EQ (store.acquireSnapshot().getNotes().size(), notes.size());
    }

    /** An anchor whose point is still there names that point; a pitch LFO whose point is gone is
        gone too. */
    void checkAnchorPair (const AnchorRecord& before, int startAnchor, int endAnchor, const CurvePointList& curve,
                          bool diesWithItsPoint, const char* what)
    {
        // Takes each end by itself. If an anchor named index 2 with tag 1002 and point 1 is
        // deleted, the tag is now found at index 1 and the anchor must say 1 as well.
        for (const auto& [tag, anchor] : { std::pair { before.startTag, startAnchor }, std::pair { before.endTag, endAnchor } })
        {
            if (tag == 0.0)
            {
                EXPECT_EQ (anchor, -1) << what << ": an unpinned end stays unpinned";
                continue;
            }

            const int stillThere = indexOfTag (curve, tag);

            if (stillThere >= 0)
            {
                EXPECT_EQ (anchor, stillThere) << what << ": the anchor follows its point";
            }
            else
            {
                // The tag is gone, so the point was deleted. LFOs are expected to vanish with it,
                // while a chop range may live on.
                EXPECT_FALSE (diesWithItsPoint) << what << ": an LFO outlived the point it was pinned to";
            }
        }
    }

    void checkAnchorsKeptTheirPoints (const std::map<int, NoteRecord>& before)
    {
        for (const auto& n : store.copyNotes())
        {
            const auto found = before.find (n.id);

            if (found == before.end())
                continue;

            const NoteRecord& record = found->second;

            // Goes through the LFOs that exist now. One added by this edit has no record and is
            // passed over, and one that was removed does not appear, so only survivors are
            // compared.
            for (const auto& lfo : n.pitchLfos)
                if (const auto old = record.pitchLfos.find (lfo.cycles); old != record.pitchLfos.end())
                    checkAnchorPair (old->second, lfo.startAnchor, lfo.endAnchor, n.pitchPoints, true, "pitch LFO");

            for (const auto& lfo : n.exprLfos)
                if (const auto old = record.exprLfos.find (lfo.depth); old != record.exprLfos.end())
                    checkAnchorPair (old->second, lfo.startAnchor, lfo.endAnchor, exprCurveOf (n, lfo.type), true, "expression LFO");

            // A chop end whose point was deleted moves on to a neighbour, so only ends whose point
            // survived are checked.
            if (n.hasChop && record.hasChop)
                checkAnchorPair (record.chop, n.chop.rangeStartAnchor, n.chop.rangeEndAnchor, n.pitchPoints, false, "chop range");
        }
    }
};
} // namespace

TEST (NoteStoreEditSequence, ThousandsOfRandomEditsKeepEveryNoteConsistent)
{
    EditSequence sequence;
    // With 30 equal draws, 4000 steps give each edit name well over a hundred turns on average, in
    // ever different combinations.
    sequence.run (4000);
}
