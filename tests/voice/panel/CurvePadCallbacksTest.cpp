/*
 * Checks that a pad edit reaches the engine's route table or the recorder's dynamics table, and
 * that live levels come back in pad units. Tests that need a panel fill its stored lists first,
 * because install() binds the pads and publishes what the lists hold; they then drive the pads and
 * read the engine, the recorder or the logged knob moves. The last test needs no panel: it runs
 * the retrying sink with a writer and scheduler it controls, so it decides when a write is refused
 * and when the retry runs.
 */
#include "voice/panel/CurvePadCallbacks.h"

#include "voice/InputRecorder.h"
#include "voice/InputRecorderTestRig.h"
#include "voice/VoiceEngine.h"
#include "voice/panel/CurvePad.h"
#include "voice/panel/CurvePublishing.h"

#include <gtest/gtest.h>

#include <cmath>

// The twelve pads wired as the panel wires them, against a real recorder and engine.

using namespace CurvePadCallbacks;

namespace
{
// Members are destroyed in reverse order, so the pads, whose callbacks read the recorder and the
// engine, go before both.
struct PanelPads
{
    InputRecorder recorder;
    VoiceEngine engine;
    std::array<CurvePad, kNumPads> pads;
    std::array<VoicePanelState::PadCurve, kNumPads> lists {};
    std::vector<std::pair<int, float>> knobMoves;

    // The knob callback keeps this rig's address, so the rig must not be copied or moved once
    // installed.
    void install()
    {
        std::array<CurvePad*, kNumPads> pointers {};
        for (size_t i = 0; i < pads.size(); ++i)
            pointers[i] = &pads[i];

        installAll (pointers, lists, recorder, engine, [this] (int which, float db) { knobMoves.emplace_back (which, db); });
    }
};

/** The gain the recorder's dynamics table gives a steady level, read back from what it captures. */
float capturedGain (InputRecorder& recorder, float level)
{
    // The level must not be zero, as it divides the result. Reading the last of 2048 samples
    // leaves the rest of the block for the gain to settle.
    nvtest::feedHost (recorder, std::vector<float> (2048, level));
    return nvtest::latestCaptured (recorder, 1)[0] / level;
}
} // namespace

TEST (CurvePadCallbacks, PadsMapToTheirRoutesAndOnlyTheFirstEightHoldAnOutput)
{
    // Indexed by pad number, so the order matters. Entry 0 is -1 because that pad has no engine
    // route.
    const int expected[] = { -1, VoiceEngine::loudRoute, VoiceEngine::openRoute, VoiceEngine::noiseRoute, VoiceEngine::tongueRoute,
                             VoiceEngine::jawRoute, VoiceEngine::pitchRoute, VoiceEngine::growlRoute, VoiceEngine::resoRoute,
                             VoiceEngine::bendRoute, VoiceEngine::clipRoute, VoiceEngine::punchRoute };

    PanelPads panel;
    panel.install();
    // Input and output differ so that a pad reading the wrong one fails below.
    panel.engine.routeIn[(size_t) VoiceEngine::tongueRoute] = 0.3f;
    panel.engine.routeOut[(size_t) VoiceEngine::tongueRoute] = 0.7f;

    for (int pad = 0; pad < kNumPads; ++pad)
    {
        SCOPED_TRACE (pad);
        EXPECT_EQ (routeForPad (pad), expected[pad]);
        const auto& p = panel.pads[(size_t) pad];
        EXPECT_TRUE ((bool) p.onCurveChanged && (bool) p.liveInput);
        // Pads outside this range must leave both hold callbacks empty, not just return false from
        // them.
        const bool holds = pad >= padLoud && pad <= padReso;
        EXPECT_EQ ((bool) p.isHolding, holds);
        EXPECT_EQ ((bool) p.heldOutput, holds);
        EXPECT_EQ ((bool) p.markerLevel, pad == padDyn);
        EXPECT_EQ (p.showAxisLabels, pad == padDyn);
    }

    auto& tongue = panel.pads[(size_t) padTongue];
    EXPECT_FLOAT_EQ (tongue.liveInput(), 0.3f);
    EXPECT_FLOAT_EQ (tongue.heldOutput(), 0.7f);
    EXPECT_TRUE (tongue.isHolding());  // no note sounding
}

TEST (CurvePadCallbacks, BindingPublishesStoredCurvesToTheirRouteAndFillsEmptyLists)
{
    PanelPads panel;
    panel.lists[(size_t) padJaw] = { { 0.0f, 1.0f, 0.0f }, { 1.0f, 0.0f, 0.0f } };
    panel.install();

    const auto& jaw = panel.engine.responseCurves[(size_t) VoiceEngine::jawRoute].getPublishedCurve();
    EXPECT_FLOAT_EQ (jaw.front(), 1.0f);
    // Sample 16 of 33 sits at 16 / 32 = 0.5, halfway down the line from 1 to 0.
    EXPECT_FLOAT_EQ (jaw[16], 0.5f);
    EXPECT_FLOAT_EQ (jaw.back(), 0.0f);

    // An empty list took the pad's diagonal and nothing was sent: the route stays as it was.
    EXPECT_EQ (panel.lists[(size_t) padLoud].size(), 5u);
    EXPECT_FLOAT_EQ (panel.engine.responseCurves[(size_t) VoiceEngine::loudRoute].getPublishedCurve()[8], 0.25f);

    // Edits go to the route's table.
    panel.pads[(size_t) padPunch].resetPoints ({ 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }, { 0.2f, 0.2f, 0.2f, 0.2f, 0.2f });
    EXPECT_FLOAT_EQ (panel.engine.responseCurves[(size_t) VoiceEngine::punchRoute].getPublishedCurve()[20], 0.2f);
    // 0.9 x 32 = 28.8 falls between two samples; on a flat curve a blend of them is still 0.2.
    EXPECT_FLOAT_EQ (panel.engine.responseCurves[(size_t) VoiceEngine::punchRoute].lookup (0.9f), 0.2f);
}

TEST (CurvePadCallbacks, EachInputPresetBecomesTheRecordersDynamicsTable)
{
    for (int item = 1; item <= CurvePadMaths::kNumPadDynPresets; ++item)
    {
        SCOPED_TRACE (item);
        PanelPads panel;
        panel.install();
        // The test signal is a constant, which a high-pass filter would remove.
        panel.recorder.highPassHz = 0.0f;
        panel.recorder.gainCurveEnabled = true;
        ASSERT_TRUE (panel.recorder.prepareForHostInput (nvtest::kVoiceRate, false));

        applyInputCurvePreset (panel.pads[(size_t) padDyn], item);
        const auto& preset = CurvePadMaths::kPadDynPresets[(size_t) item - 1];
        const auto samples = CurvePadMaths::sampleCurve (CurvePadMaths::curveFromFive (preset.xs, preset.ys));
        ASSERT_EQ (panel.lists[(size_t) padDyn].size(), 5u);
        EXPECT_EQ (panel.lists[(size_t) padDyn][1].x, preset.xs[1]);
        EXPECT_EQ (panel.lists[(size_t) padDyn][3].y, preset.ys[3]);

        // Entry i of the 65-point table sits at input i / 64, between samples i / 2 of the 33.
        for (int i = 8; i <= 64; i += 8)
        {
            // The pad spans 60 dB, from -60 dB at 0 to 0 dB at 1. Entry 32 gives 0.5, so -30 dB, a
            // level of about 0.0316.
            const float unit = (float) i / 64.0f;
            const float level = std::pow (10.0f, (unit * 60.0f - 60.0f) / 20.0f);
            const float table = samples[(size_t) i / 2];
            // Gain is the curve's output level over the input level, capped at 8. At entry 8 the
            // input is -52.5 dB, about 0.00237; a curve value of 0.5 there would ask for 0.0316 /
            // 0.00237, about 13.3, and get 8.
            const float wanted = juce::jmin (std::pow (10.0f, (table * 60.0f - 60.0f) / 20.0f) / level, 8.0f);
            EXPECT_NEAR (capturedGain (panel.recorder, level) / wanted, 1.0f, 0.01f) << "entry " << i;
        }
    }

    PanelPads clamped;
    clamped.install();
    applyInputCurvePreset (clamped.pads[(size_t) padDyn], 42);
    EXPECT_FLOAT_EQ (clamped.lists[(size_t) padDyn][2].y, 0.3f);  // the last preset, "Expander / de-noise"
}

TEST (CurvePadCallbacks, TheInputPadReadsLevelsAndGatesInDecibelsAndMovesTheGateKnobs)
{
    struct Case
    {
        float linear, unit;
    };

    // 0.1 is -20 dB, and (-20 + 60) / 60 = 2/3. 4.0 is about +12.04 dB and gives 1.2007: levels
    // above full scale are not capped, while those at or below -60 dB read 0.
    for (const auto& c : { Case { 1.0f, 1.0f }, Case { 0.1f, 2.0f / 3.0f }, Case { 0.001f, 0.0f }, Case { 0.0f, 0.0f }, Case { 4.0f, 1.2007f } })
    {
        EXPECT_NEAR (levelToPadUnit (c.linear), c.unit, 1.0e-4f) << c.linear;
        EXPECT_NEAR (gateToPadUnit (c.linear), c.unit, 1.0e-4f) << c.linear;
    }

    EXPECT_EQ (levelToPadUnit (std::nanf ("")), 0.0f);
    EXPECT_EQ (gateToPadUnit (std::nanf ("")), 0.0f);

    PanelPads panel;
    panel.install();
    auto& input = panel.pads[(size_t) padDyn];
    panel.recorder.levelEnvelope = 0.1f;
    EXPECT_NEAR (input.liveInput(), 2.0f / 3.0f, 1.0e-5f);

    panel.engine.gateOn = 0.1f;
    panel.engine.gateOff = 0.0f;
    EXPECT_NEAR (input.markerLevel (0), 2.0f / 3.0f, 1.0e-5f);
    EXPECT_EQ (input.markerLevel (1), 0.0f);

    // 0.5 x 60 - 60 = -30 dB. 1.5 would be +30 dB and is held at 0 dB.
    input.setMarkerLevel (1, 0.5f);
    input.setMarkerLevel (0, 1.5f);
    ASSERT_EQ (panel.knobMoves.size(), 2u);
    EXPECT_EQ (panel.knobMoves[0], std::make_pair (1, -30.0f));
    EXPECT_EQ (panel.knobMoves[1], std::make_pair (0, 0.0f));
}

TEST (CurvePublishing, ARefusedCurveIsRetriedOnceWithTheNewest)
{
    bool accept = false;
    std::vector<std::vector<float>> written;
    std::vector<std::function<void()>> scheduled;

    auto sink = CurvePublishing::withRetry (
        [&] (const float* values, int count)
        {
            if (accept)
                written.emplace_back (values, values + count);
            return accept;
        },
        [&] (std::function<void()> retry) { scheduled.push_back (std::move (retry)); });

    const float first[] = { 0.1f, 0.2f }, second[] = { 0.3f, 0.4f }, one[] = { 0.9f };
    sink (first, 2);
    sink (second, 2);   // refused too, but one retry is already on its way
    sink (one, 1);      // ignored: not a curve
    ASSERT_EQ (scheduled.size(), 1u);
    EXPECT_TRUE (written.empty());

    accept = true;
    scheduled[0]();
    ASSERT_EQ (written.size(), 1u);
    // The retry sends the values of the latest refused call, so the first curve is never written,
    // and the ignored single value has not replaced the second.
    EXPECT_EQ (written[0], (std::vector<float> { 0.3f, 0.4f }));
    EXPECT_EQ (scheduled.size(), 1u);

    // A retry that outlives its sink does nothing.
    accept = false;
    // The earlier retry has run, so a new refusal may schedule another.
    sink (first, 2);
    ASSERT_EQ (scheduled.size(), 2u);
    sink = nullptr;
    accept = true;
    scheduled[1]();
    EXPECT_EQ (written.size(), 1u);
}
