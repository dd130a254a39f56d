/*
 * Checks how modulation routes turn raw input values into offsets, overrides and controller
 * outputs. The first two tests use a route on its own, applying it to an accumulator or reading
 * its defaults. The other two put input values in a TriggerPlayback and routes in a
 * ModRouteSnapshot, call applyModRoutes, and read the results from the engine. The last argument
 * of that call says whether trigger mode is on. One engine serves several calls, so each call has
 * to replace the results of the one before.
 */
#include "processor/ModMatrix.h"

#include <gtest/gtest.h>

// The raw value is first scaled to 0..1, dividing by 16383 for source 1 and by 127 for the other
// sources used here. With a range of 0..2 and an anchor of 0.5 the anchor output is 1, so offset
// mode would give 2 - 1 = 1 at the top, while override gives 2.
TEST (ModMatrix, RouteMathsFromSourcesCurvesAndAnchors)
{
    struct Case
    {
        const char* what;
        int src, tgt, raw;
        bool ovr, curve;
        double anchor, outMin, outMax;
        float expectedPitch;
    };

    // Pitch target, offset mode: out - anchorOut with out = OutMin + (OutMax - OutMin) * y.
    const Case cases[] = {
        { "14-bit bend at top, defaults",      1, 1, 16383, false, false, 0.5, -12.0, 12.0, 12.0f },
        { "14-bit bend centre is near zero",   1, 1, 8192,  false, false, 0.5, -12.0, 12.0, (float) (24.0 * 8192 / 16383 - 12.0) },
        { "14-bit bend at 0, defaults",        1, 1, 0,     false, false, 0.5, -12.0, 12.0, -12.0f },
        { "7-bit controller at 0",             5, 1, 0,     false, false, 0.5, -12.0, 12.0, -12.0f },
        { "7-bit at top, anchor 0",            2, 1, 127,   false, false, 0.0, 0.0, 2.0, 2.0f },
        { "override gives the output itself", 2, 1, 127,   true,  false, 0.5, 0.0, 2.0, 2.0f },
        { "inverting curve",                   6, 1, 127,   false, true,  0.5, -12.0, 12.0, -12.0f },
    };

    for (const auto& c : cases)
    {
        TriggerModRoute r;
        r.source = c.src;
        r.target = c.tgt;
        r.overrideMode = c.ovr;
        r.anchor = c.anchor;
        r.outMin = c.outMin;
        r.outMax = c.outMax;

        // Without a curve the expected values follow a straight line. The falling curve turns
        // input 1 into 0, so the output is -12, and leaves the midpoint at 0.5, so the anchor
        // output is still 0.
        if (c.curve)
            r.curve = { CurvePoint (0.0, 1.0), CurvePoint (1.0, 0.0) };

        NoteMidiEngine::ModAccumulator mod;
        r.apply (c.raw, mod);
        EXPECT_NEAR (mod.pitchOffset, c.expectedPitch, 1e-4) << c.what;
    }
}

TEST (ModMatrix, DefaultsAndDefaultCurve)
{
    TriggerModRoute r;
    EXPECT_TRUE (r.enabled);
    EXPECT_EQ (r.sourceController, 1);
    EXPECT_EQ (r.targetController, 1);
    EXPECT_DOUBLE_EQ (r.anchor, 0.5);
    EXPECT_EQ (r.boundCue, -1);
    EXPECT_DOUBLE_EQ (r.outMin, -12.0);
    EXPECT_DOUBLE_EQ (r.outMax, 12.0);

    r.addDefaultCurveIfEmpty();
    ASSERT_EQ (r.curve.size(), 2u);
    EXPECT_DOUBLE_EQ (r.curve[1].value, 1.0);
}

TEST (ModMatrix, PressureSlideVelocityTargetsAndControllerOutputs)
{
    TransportState transport;
    NoteMidiEngine engine;
    TriggerPlayback playback (transport, engine);
    playback.triggerActive = true;
    playback.modPressure = 127;
    playback.modCcValues[1] = 127;

    ModRouteSnapshot routes;
    TriggerModRoute pressure;
    pressure.source = 2; pressure.target = 2; pressure.overrideMode = true; pressure.outMin = 0; pressure.outMax = 100;
    TriggerModRoute cc;
    cc.source = 5; cc.sourceController = 1; cc.target = 4; cc.targetController = 11; cc.outMin = 0; cc.outMax = 127;
    routes.routes = { pressure, cc };

    ModMatrix::applyModRoutes (routes, playback, engine, true);
    EXPECT_TRUE (engine.globalMods.pressureOverride);
    EXPECT_FLOAT_EQ (engine.globalMods.pressureValue, 100.0f);
    ASSERT_EQ (engine.ccOutputCount, 1);
    EXPECT_EQ (engine.ccOutputs[0].controller, 11);
    EXPECT_EQ (engine.ccOutputs[0].value, 127);
    // The anchor output is 127 * 0.5 = 63.5, which is cut to 63 and not rounded up.
    EXPECT_EQ (engine.ccOutputs[0].anchorValue, 63);

    // A typed range far beyond MIDI is held to 0..127 before it becomes an integer.
    routes.routes[1].outMax = 1.0e12;
    routes.routes[1].outMin = -1.0e12;
    ModMatrix::applyModRoutes (routes, playback, engine, true);
    EXPECT_EQ (engine.ccOutputs[0].value, 127);
    // The anchor of 0.5 falls midway between the two huge limits, which is 0.
    EXPECT_EQ (engine.ccOutputs[0].anchorValue, 0);

    // An override pressure route at input 0 forces pressure 0.
    playback.modPressure = 0;
    routes.routes[0].outMax = 127.0;
    ModMatrix::applyModRoutes (routes, playback, engine, true);
    // The flag has to stay set, because a pressure value of 0 alone would look the same as no
    // override.
    EXPECT_TRUE (engine.globalMods.pressureOverride);
    EXPECT_FLOAT_EQ (engine.globalMods.pressureValue, 0.0f);

    ModMatrix::applyModRoutes (routes, playback, engine, false);   // outside trigger mode: neutral
    EXPECT_FALSE (engine.globalMods.pressureOverride);
    EXPECT_EQ (engine.ccOutputCount, 0);
}

TEST (ModMatrix, FollowTriggerUsesEachVoicesOwnPressure)
{
    TransportState transport;
    NoteMidiEngine engine;
    TriggerPlayback playback (transport, engine);
    playback.triggerActive = true;
    playback.triggerPolyMode = 1;

    for (int i = 0; i < 3; ++i)
    {
        playback.triggerVoices[(size_t) i].active = true;
        playback.triggerVoices[(size_t) i].pressure = 40 * i;
    }

    ModRouteSnapshot routes;
    TriggerModRoute r;
    // An output range of 0..127 gives back the input unchanged, so the voices' pressures of 0, 40
    // and 80 must turn up in the slots with the same index.
    r.source = 2; r.target = 2; r.overrideMode = true; r.binding = 2; r.outMin = 0; r.outMax = 127;
    routes.routes = { r };

    ModMatrix::applyModRoutes (routes, playback, engine, true);
    EXPECT_TRUE (engine.perSlotModsEnabled);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ (engine.slotMods[(size_t) i].pressureValue, (float) (40 * i));
}
