/*
 * Tests how recorded voice frames become control values and CC lanes. An extractor turns one frame
 * at a time into a value from 0 to 1, holding its last value where a frame has no reading, and a
 * print runs such routes over a whole take and writes the result into a NoteStore. The later tests
 * build a take with takeOf, choose routes on a VoiceEngine, print, then look the lane up in a copy
 * of the store's lanes. They pin point times, counts, values and undo entries, and the last one
 * checks the messages that end a preview note.
 */
#include "voice/VoiceRouteExtractors.h"

#include "model/CcLane.h"
#include "model/NoteStore.h"
#include "voice/VoiceEngine.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The defaults describe a clearly voiced frame at pitch 60, so a test states just the field it is
// about. The time is in beats, not seconds.
VoiceFrameIn frameAt (double time)
{
    VoiceFrameIn f;
    f.time = time;
    f.pitch = 60.0f;
    f.confidence = 0.9f;
    f.level = 0.1f;
    f.peakLevel = 0.1f;
    return f;
}

/** n frames dt beats apart from start, each shaped by shape (frame index, frame). */
std::vector<VoiceFrameIn> takeOf (int n, double dt, double start, const std::function<void (int, VoiceFrameIn&)>& shape)
{
    std::vector<VoiceFrameIn> frames;

    for (int i = 0; i < n; ++i)
    {
        // The time is computed from the index, not summed step by step, so rounding does not pile
        // up over a take of thousands of frames. The shape runs after the defaults are set and can
        // override any of them.
        auto f = frameAt (start + i * dt);
        shape (i, f);
        frames.push_back (f);
    }

    return frames;
}

/** An engine with only the clip route on, aimed at cc. */
void clipOnly (VoiceEngine& engine, int cc)
{
    // The clip route has its own switch and target beside the routes array, so it is turned on
    // separately after the loop has silenced the others.
    for (auto& r : engine.routes)
        r.on = false;

    engine.clipRouteOn = true;
    engine.clipTarget = cc;
}

// The result points into the caller's vector, so the vector has to outlive it; callers keep the
// copied lanes in a local for this reason. It is null when no lane has the number, and the first
// of several wins.
const CcLane* laneFor (const std::vector<CcLane>& lanes, int cc)
{
    for (const auto& lane : lanes)
        if (lane.ccNumber == cc)
            return &lane;

    return nullptr;
}
} // namespace

TEST (VoiceRouteExtractors, EachRouteReadsItsFeatureAndKeepsWhatItHolds)
{
    VoiceEngine engine;

    auto bend = VoiceRoutePrint::makeVoiceRouteExtractor (engine, VoiceEngine::bendRoute, 120.0);
    auto f = frameAt (0.0);
    // Pitch 60 sits on a whole semitone and gives the centre, 0.5. A quarter semitone above it
    // adds 0.25 / 4, giving 0.5625.
    EXPECT_NEAR (bend (f), 0.5f, 1.0e-6f);
    f.pitch = 60.25f;
    EXPECT_NEAR (bend (f), 0.5f + 0.25f / 4.0f, 1.0e-6f);
    f.pitch = 0.0f; // unvoiced: held
    EXPECT_NEAR (bend (f), 0.5f + 0.25f / 4.0f, 1.0e-6f);

    auto punch = VoiceRoutePrint::makeVoiceRouteExtractor (engine, VoiceEngine::punchRoute, 120.0);
    auto hit = frameAt (4.0);
    hit.onset = 0.8f;
    EXPECT_NEAR (punch (hit), 0.8f, 1.0e-6f); // the first frame has nothing to decay from
    auto after = frameAt (4.02);          // 10 ms later
    const float decayed = punch (after);
    // At 120 bpm a beat lasts 500 ms, so 0.02 beats are 10 ms. The peak of 0.8 falls exponentially
    // with a time constant of punchSmooth * 380 + 20 ms.
    EXPECT_NEAR (decayed, 0.8f * std::exp (-10.0f / (engine.punchSmooth.load() * 380.0f + 20.0f)), 1.0e-5f);

    auto pitch = VoiceRoutePrint::makeVoiceRouteExtractor (engine, VoiceEngine::pitchRoute, 120.0);
    f.pitch = 72.0f;
    // (72 - 36) / (84 - 36) = 0.75. The unvoiced frame that follows has pitch 0 and must repeat
    // this value, not drop to the bottom of the range.
    EXPECT_NEAR (pitch (f), 0.75f, 1.0e-6f); // 36..84
    f.pitch = 0.0f;
    EXPECT_NEAR (pitch (f), 0.75f, 1.0e-6f);

    // A copy shares the held values; a fresh extractor starts afresh.
    auto reso = VoiceRoutePrint::makeVoiceRouteExtractor (engine, VoiceEngine::resoRoute, 120.0);
    f.resonance = 0.9f;
    reso (f);
    auto copy = reso;
    // A negative resonance means no reading, so the held 0.9 comes back. The new extractor below
    // has nothing held and answers 0.5 to the same frame.
    f.resonance = -1.0f;
    EXPECT_NEAR (copy (f), 0.9f, 1.0e-6f);
    EXPECT_NEAR (VoiceRoutePrint::makeVoiceRouteExtractor (engine, VoiceEngine::resoRoute, 120.0) (f), 0.5f, 1.0e-6f);

    // The response curve shapes the value; NOISE may be flipped after it.
    auto half = VoiceRoutePrint::identityCurve();
    for (auto& v : half)
        v *= 0.5f;
    // A clip of 0.8 through the halved curve gives 0.4.
    f.clip = 0.8f;
    EXPECT_NEAR (VoiceRoutePrint::makeVoiceRouteExtractor (engine, VoiceEngine::clipRoute, 120.0, half) (f), 0.4f, 1.0e-6f);

    engine.noiseInvert = true;
    // A silent frame reads 0 on the noise route, and the inversion turns that into 1.
    f.level = 0.0f;
    EXPECT_NEAR (VoiceRoutePrint::makeVoiceRouteExtractor (engine, VoiceEngine::noiseRoute, 120.0) (f), 1.0f, 1.0e-6f);

    // An index that names no route yields an extractor that tests false, so callers can check it
    // before calling.
    EXPECT_FALSE (VoiceRoutePrint::makeVoiceRouteExtractor (engine, 11, 120.0));
}

TEST (VoiceRouteExtractors, TheExtractorForATargetIsTheFirstRouteThatIsOnAndAimsAtIt)
{
    VoiceEngine engine;
    auto f = frameAt (0.0);
    f.openness = 0.7f;

    // A new engine already has a route aimed at -1 and one aimed at CC 74 that reads openness.
    // Nothing that is on aims at 10 or -2, so those two give an empty extractor.
    EXPECT_TRUE (VoiceRoutePrint::getVoiceRouteExtractorForCC (engine, -1, 120.0));
    EXPECT_NEAR (VoiceRoutePrint::getVoiceRouteExtractorForCC (engine, 74, 120.0) (f), 0.7f, 1.0e-6f);
    EXPECT_FALSE (VoiceRoutePrint::getVoiceRouteExtractorForCC (engine, 10, 120.0));
    EXPECT_FALSE (VoiceRoutePrint::getVoiceRouteExtractorForCC (engine, -2, 120.0));

    // A route counts once it is both switched on and aimed at the number; the same query for 10
    // failed just above.
    engine.jawRouteOn = true;
    engine.jawTarget = 10;
    EXPECT_TRUE (VoiceRoutePrint::getVoiceRouteExtractorForCC (engine, 10, 120.0));
}

TEST (VoiceRoutePrint, ATakeMakesANamedLaneOnAllChannels)
{
    VoiceEngine engine;
    engine.loudTarget = 1;
    engine.slideFromBrightness = false;
    NoteStore store;

    // The level climbs from 0.001 to 0.399 in equal steps, so the value keeps changing and the
    // lane needs more than the ends of a constant run.
    const auto frames = takeOf (200, 0.01, 2.0, [] (int i, VoiceFrameIn& f) { f.level = f.peakLevel = 0.001f + 0.002f * (float) i; });
    VoiceRoutePrint::Settings settings;
    EXPECT_EQ (VoiceRoutePrint::printVoiceRoutesToCCLanes (engine, store, frames, settings), 1);

    const auto lanes = store.copyCcLanes();
    const auto* lane = laneFor (lanes, 1);
    ASSERT_NE (lane, nullptr);
    EXPECT_EQ (lane->name, "Voice LOUD (global CC1)");
    EXPECT_EQ (lane->channel, 0);
    ASSERT_GE (lane->points.size(), 3u);
    EXPECT_TRUE (lane->arePointsSorted());
    // The last point has to sit on the last frame, at beat 3.99, whatever the point spacing, so
    // that the lane covers the whole take.
    EXPECT_DOUBLE_EQ (lane->points.back().time, frames.back().time);
    EXPECT_DOUBLE_EQ (lane->points.front().time, 2.0);
}

TEST (VoiceRoutePrint, ThePointSpacingFollowsTheRouteOrTheCaptureDensity)
{
    // 1001 frames over 10 beats at 120 bpm; the feature changes at every point written.
    const auto frames = takeOf (1001, 0.01, 0.0, [] (int i, VoiceFrameIn& f) { f.clip = (float) (i % 7) / 7.0f; });

    struct Case
    {
        int spacingMs;
        size_t points;
    };

    // With 100 frames a beat, every 6th of 1001 frames gives 167 points, and the closing point
    // makes 168. Every 25th gives 41 and one more. At 16 a beat the step of 6.25 frames comes down
    // to 6, hence the same count as for 30 ms.
    const Case cases[] = {
        { 30, 168u },     // 16.7 points a beat: every 6th frame, and the closing point
        { 10000, 42u },   // clamped to 4 a beat: every 25th frame
        { 1, 1002u },     // 500 a beat: every frame
        { 0, 168u },      // the capture density, 16 a beat
    };

    for (const auto& c : cases)
    {
        VoiceEngine engine;
        clipOnly (engine, 20);
        NoteStore store;
        VoiceRoutePrint::Settings settings;
        settings.routeSpacingMs[VoiceEngine::clipRoute] = c.spacingMs;

        VoiceRoutePrint::printVoiceRoutesToCCLanes (engine, store, frames, settings);
        const auto lanes = store.copyCcLanes();
        ASSERT_NE (laneFor (lanes, 20), nullptr);
        EXPECT_EQ (laneFor (lanes, 20)->points.size(), c.points) << c.spacingMs;
    }
}

TEST (VoiceRoutePrint, AConstantFeatureKeepsOnlyTheEndsOfItsRun)
{
    VoiceEngine engine;
    clipOnly (engine, 20);
    NoteStore store;

    const auto frames = takeOf (100, 0.01, 0.0, [] (int, VoiceFrameIn& f) { f.clip = 0.6f; });
    VoiceRoutePrint::Settings settings;
    for (auto& v : settings.curves[VoiceEngine::clipRoute])
        v *= 0.5f; // the route's curve halves it
    VoiceRoutePrint::printVoiceRoutesToCCLanes (engine, store, frames, settings);

    const auto lanes = store.copyCcLanes();
    ASSERT_NE (laneFor (lanes, 20), nullptr);
    const auto& points = laneFor (lanes, 20)->points;
    // The size is asserted first because the lines below index up to points[2]. The middle point
    // is checked by value alone: 0.6 through the halved curve is 0.3.
    ASSERT_EQ (points.size(), 3u);
    EXPECT_DOUBLE_EQ (points[0].time, 0.0);
    EXPECT_DOUBLE_EQ (points[2].time, frames.back().time);
    for (const auto& p : points)
        EXPECT_NEAR (p.value, 0.3, 1.0e-6);
}

TEST (VoiceRoutePrint, TheTakeReplacesTheLanesPointsInsideItsRangeAndKeepsEveryPointOutside)
{
    VoiceEngine engine;
    clipOnly (engine, 1);
    NoteStore store;
    const int id = store.addCcLane (1, "Mod wheel");

    // More user points than a take may write, none sorted, some inside the take's range.
    CurvePointList user;
    // These run backwards from beat 10.0 to 1.002, so all 4500 lie before the take, which starts
    // at 12. The point at 25 lies after it, and the one at 15 lies inside and must go.
    for (int i = 0; i < 4500; ++i)
        user.emplace_back (10.0 - i * 0.002, 0.25);
    user.emplace_back (25.0, 0.75);
    user.emplace_back (15.0, 0.9);
    CcLane lane;
    lane.id = id;
    lane.ccNumber = 1;
    lane.name = "Mod wheel";
    lane.points = user;
    store.replaceCcLanes ({ lane });

    // A dense take over beats 12..20, more points than the 4000 it may write.
    const auto frames = takeOf (8001, 0.001, 12.0, [] (int i, VoiceFrameIn& f) { f.clip = (float) (i % 7) / 7.0f; });
    VoiceRoutePrint::Settings settings;
    settings.routeSpacingMs[VoiceEngine::clipRoute] = 1;
    VoiceRoutePrint::printVoiceRoutesToCCLanes (engine, store, frames, settings);

    const auto lanes = store.copyCcLanes();
    // The print has to reuse the lane that already has the CC number, keeping its name, and not
    // add a second one beside it.
    ASSERT_EQ (lanes.size(), 1u);
    const auto& printed = lanes[0];
    EXPECT_EQ (printed.name, "Mod wheel");
    EXPECT_EQ (printed.channel, 0);
    EXPECT_TRUE (printed.arePointsSorted());

    int before = 0, inside = 0, after = 0;
    for (const auto& p : printed.points)
    {
        if (p.time < 12.0) { ++before; EXPECT_DOUBLE_EQ (p.value, 0.25); }
        else if (p.time > 20.0) { ++after; EXPECT_DOUBLE_EQ (p.value, 0.75); }
        else { ++inside; EXPECT_NE (p.value, 0.9); }
    }

    EXPECT_EQ (before, 4500);
    EXPECT_EQ (after, 1);
    // The limit of 4000 points plus the closing one. The limit applies to what the take writes,
    // not to the lane, which ends with 4500 + 4001 + 1 points.
    EXPECT_EQ (inside, 4001);
}

TEST (VoiceRoutePrint, SlidePanAndOffRoutesAndOneFrameTakesPrintNothing)
{
    struct Case
    {
        const char* name;
        int target;
        int frames;
    };

    const Case cases[] = { { "pan", 10, 50 }, { "slide", 74, 50 }, { "pressure", -1, 50 }, { "one frame", 20, 1 } };

    for (const auto& c : cases)
    {
        VoiceEngine engine;
        clipOnly (engine, c.target);
        NoteStore store;
        const auto frames = takeOf (c.frames, 0.01, 0.0, [] (int, VoiceFrameIn&) {});

        EXPECT_EQ (VoiceRoutePrint::printVoiceRoutesToCCLanes (engine, store, frames, {}), 0) << c.name;
        EXPECT_TRUE (store.copyCcLanes().empty()) << c.name;
        // A print that writes nothing must leave no undo entry, or the user's next undo would seem
        // to do nothing.
        EXPECT_FALSE (store.canUndo()) << c.name;
    }
}

TEST (VoiceRoutePrint, APrintPushesItsOwnUndoEntryUnlessTheCallerDid)
{
    for (const bool pushedByCaller : { false, true })
    {
        VoiceEngine engine;
        clipOnly (engine, 20);
        NoteStore store;

        // This entry holds the state before the note exists. If the print pushed none of its own
        // and the caller had not either, the single undo below would return here and the note
        // count would be 0.
        store.pushUndo();
        store.createNote (60, 0.0, 1.0); // the user's previous edit

        if (pushedByCaller)
            store.pushUndo();

        VoiceRoutePrint::Settings settings;
        settings.undoPushed = pushedByCaller;
        VoiceRoutePrint::printVoiceRoutesToCCLanes (engine, store, takeOf (50, 0.01, 0.0, [] (int, VoiceFrameIn&) {}), settings);

        store.undo();
        EXPECT_TRUE (store.copyCcLanes().empty());
        EXPECT_EQ (store.getNoteCount(), 1) << "undo took back the user's edit too";
    }
}

TEST (VoiceRoutePrint, StoppingThePreviewNoteSilencesItOnce)
{
    // -1 stands for no sounding note, so the first stop sends nothing.
    std::atomic<int> previewNote { -1 };
    std::vector<juce::MidiMessage> sent;
    const auto lane = [&] (const juce::MidiMessage& m) { sent.push_back (m); };

    VoiceRoutePrint::stopVoicePreviewNote (previewNote, lane);
    EXPECT_TRUE (sent.empty());

    previewNote = 62;
    VoiceRoutePrint::stopVoicePreviewNote (previewNote, lane);
    // The first call put -1 back, so this repeat finds no note and the list stays at three
    // messages.
    VoiceRoutePrint::stopVoicePreviewNote (previewNote, lane);

    // Note-off for 62, pitch bend 0x2000, which is the centre, and channel pressure 0, all on
    // channel 16. Bend and pressure are reset too, so the next note on the channel does not start
    // with what the preview left.
    const std::vector<std::vector<int>> expected = { { 0x8F, 62, 0 }, { 0xEF, 0x00, 0x40 }, { 0xDF, 0x00 } };
    ASSERT_EQ (sent.size(), expected.size());

    for (size_t i = 0; i < sent.size(); ++i)
    {
        const auto* raw = sent[i].getRawData();
        ASSERT_EQ ((size_t) sent[i].getRawDataSize(), expected[i].size());
        for (size_t b = 0; b < expected[i].size(); ++b)
            EXPECT_EQ ((int) raw[b], expected[i][b]) << "message " << i << " byte " << b;
    }

    EXPECT_EQ (previewNote.load(), -1);
}
