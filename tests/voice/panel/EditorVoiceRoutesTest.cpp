#include "editor/EditorTestRig.h"

#include "voice/VoiceEngine.h"

// The editor's voice routes as a take or a file print reaches them: the extractors and the lane
// print shape each route by the curve the panel last published and read the processor's tempo,
// a lane print is one undo step of its own unless the caller's print already pushed one, and the
// panel's preview note is silenced once through the message thread's lane.

namespace
{
using nvtest::EditorTestRig;

/** Frames of a steady voice at the given linear level, 2 beats long at 120 bpm. */
std::vector<VoiceFrameIn> steadyFrames (float level)
{
    std::vector<VoiceFrameIn> frames;
    for (int i = 0; i < 375; ++i)
    {
        VoiceFrameIn f;
        f.time = 4.0 + i * (128.0 / 48000.0 * 2.0);
        f.pitch = 60.0f;
        f.confidence = 0.9f;
        f.level = f.peakLevel = level;
        frames.push_back (f);
    }
    return frames;
}

/** Publishes a flat curve at value for the route, as the panel's curve pad would. */
void publishFlat (VoiceEngine& engine, int route, float value)
{
    const float flat[] = { value, value };
    ASSERT_TRUE (engine.responseCurves[(size_t) route].publish (flat, 2));
}
} // namespace

TEST (EditorVoiceRoutes, ExtractorsTakeThePublishedCurve)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& engine = rig.processor.voiceEngine;
    const auto frame = steadyFrames (0.5f).front();

    EXPECT_FALSE (editor.getVoiceRouteExtractorForCC (10)) << "no route is on for pan";
    EXPECT_FALSE (editor.makeVoiceRouteExtractor (11));

    engine.loudTarget = -1;
    engine.pressureEnabled = true;
    publishFlat (engine, VoiceEngine::loudRoute, 0.25f);
    const auto pressure = editor.getVoiceRouteExtractorForCC (-1);
    ASSERT_TRUE (pressure);
    EXPECT_FLOAT_EQ (pressure (frame), 0.25f);
    EXPECT_FLOAT_EQ (editor.makeVoiceRouteExtractor (VoiceEngine::loudRoute) (frame), 0.25f);
}

TEST (EditorVoiceRoutes, ALanePrintIsOneUndoStepUnlessTheCallerPushedIt)
{
    for (const bool undoPushed : { false, true })
    {
        SCOPED_TRACE (undoPushed);
        EditorTestRig rig;
        auto& editor = rig.open();
        auto& engine = rig.processor.voiceEngine;
        auto& store = rig.processor.noteStore;
        store.clearUndoHistory();
        engine.pressureEnabled = true;
        engine.loudTarget = 1;
        publishFlat (engine, VoiceEngine::loudRoute, 0.25f);

        editor.printVoiceRoutesToCCLanes (steadyFrames (0.5f), undoPushed);

        const auto lanes = store.copyCcLanes();
        ASSERT_EQ (lanes.size(), 1u);
        EXPECT_EQ (lanes[0].name, "Voice LOUD (global CC1)");
        EXPECT_EQ (lanes[0].channel, 0);
        ASSERT_FALSE (lanes[0].points.empty());
        for (const auto& p : lanes[0].points)
            EXPECT_FLOAT_EQ ((float) p.value, 0.25f);
        EXPECT_EQ (editor.roll.ccLaneCache.size(), 1u) << "the roll shows the lane";

        EXPECT_EQ (store.canUndo(), ! undoPushed);
        if (! undoPushed)
        {
            store.undo();
            EXPECT_TRUE (store.copyCcLanes().empty());
        }
    }
}

TEST (EditorVoiceRoutes, ThePreviewNoteIsSilencedOnce)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& engine = rig.processor.voiceEngine;
    auto& ring = rig.processor.interfaceLiveMidiRing;
    ring.discardAll();

    editor.stopVoicePreviewNote();
    EXPECT_EQ (ring.getNumWaiting(), 0) << "no preview note, nothing to end";

    engine.previewNote = 64;
    editor.stopVoicePreviewNote();
    editor.stopVoicePreviewNote();
    EXPECT_EQ (engine.previewNote.load(), -1);

    juce::MidiMessage sent[4];
    ASSERT_EQ (ring.peek (sent, 4), 3) << "note-off, centred bend and pressure 0, once";
    EXPECT_TRUE (sent[0].isNoteOff());
    EXPECT_EQ (sent[0].getNoteNumber(), 64);
}
