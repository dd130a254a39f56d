#include "processor/ModMatrix.h"

#include <gtest/gtest.h>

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
        { "7-bit controller at 0",             5, 1, 0,     false, false, 0.5, -12.0, 12.0, -12.0f },
        { "7-bit at top, anchor 0",            2, 1, 127,   false, false, 0.0, 0.0, 2.0, 2.0f },
        { "override gives the output itself", 2, 1, 127,   true,  false, 0.5, 0.0, 2.0, 2.0f },
        { "inverting curve",                   6, 1, 127,   false, true,  0.5, -12.0, 12.0, -12.0f },
    };

    for (const auto& c : cases)
    {
        TriggerModRoute r;
        r.Src = c.src;
        r.Tgt = c.tgt;
        r.Ovr = c.ovr;
        r.Anchor = c.anchor;
        r.OutMin = c.outMin;
        r.OutMax = c.outMax;

        if (c.curve)
            r.Curve = { CurvePoint (0.0, 1.0), CurvePoint (1.0, 0.0) };

        NoteMidiEngine::ExpressionMod mod;
        TriggerModRoute::apply (r, c.raw, mod);
        EXPECT_NEAR (mod.pitchOffset, c.expectedPitch, 1e-4) << c.what;
    }
}

TEST (ModMatrix, DefaultsAndDefaultCurve)
{
    TriggerModRoute r;
    EXPECT_EQ (r.En, 1);
    EXPECT_EQ (r.CC, 1);
    EXPECT_EQ (r.TgtCC, 1);
    EXPECT_DOUBLE_EQ (r.Anchor, 0.5);
    EXPECT_EQ (r.BndCue, -1);
    EXPECT_DOUBLE_EQ (r.OutMin, -12.0);
    EXPECT_DOUBLE_EQ (r.OutMax, 12.0);

    TriggerModRoute::addDefaultCurveIfEmpty (r);
    ASSERT_EQ (r.Curve.size(), 2u);
    EXPECT_DOUBLE_EQ (r.Curve[1].value, 1.0);
}

TEST (ModMatrix, PressureSlideVelocityTargetsAndForwardedCcs)
{
    TransportState transport;
    NoteMidiEngine engine;
    TriggerPlayback playback (transport, engine);
    playback.triggerActive = true;
    playback.modPressure = 127;
    playback.modCcValues[1] = 127;

    ModRouteSnapshot routes;
    TriggerModRoute pressure;
    pressure.Src = 2; pressure.Tgt = 2; pressure.Ovr = true; pressure.OutMin = 0; pressure.OutMax = 100;
    TriggerModRoute cc;
    cc.Src = 5; cc.CC = 1; cc.Tgt = 4; cc.TgtCC = 11; cc.OutMin = 0; cc.OutMax = 127;
    routes.routes = { pressure, cc };

    ModMatrix::applyModRoutes (routes, playback, engine, true);
    EXPECT_TRUE (engine.globalMods.pressureOverride);
    EXPECT_FLOAT_EQ (engine.globalMods.pressureValue, 100.0f);
    ASSERT_EQ (engine.forwardedCcCount, 1);
    EXPECT_EQ (engine.forwardedCcs[0].controller, 11);
    EXPECT_EQ (engine.forwardedCcs[0].value, 127);
    EXPECT_EQ (engine.forwardedCcs[0].centre, 63);

    ModMatrix::applyModRoutes (routes, playback, engine, false);   // outside trigger mode: neutral
    EXPECT_FALSE (engine.globalMods.pressureOverride);
    EXPECT_EQ (engine.forwardedCcCount, 0);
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
    r.Src = 2; r.Tgt = 2; r.Ovr = true; r.Bind = 2; r.OutMin = 0; r.OutMax = 127;
    routes.routes = { r };

    ModMatrix::applyModRoutes (routes, playback, engine, true);
    EXPECT_TRUE (engine.perSlotModsEnabled);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ (engine.slotMods[(size_t) i].pressureValue, (float) (40 * i));
}
