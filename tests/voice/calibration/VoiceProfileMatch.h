/*
 * Compares two voice profiles field by field for tests, first the plain levels and flags, then the
 * vowels and the shapes inside them. It reports through gtest and returns nothing, and a mismatch
 * does not stop it, so one run shows all the fields that differ.
 */
#pragma once

#include "voice/calibration/VoiceProfile.h"

#include <gtest/gtest.h>

#include <string>

namespace nvtest
{
/** Every field of two profiles equal, floats exactly. */
inline void expectSameProfile (const VoiceProfile& a, const VoiceProfile& b)
{
    // Exact equality suits values that survived a write and a read unchanged. A NaN would fail
    // even against itself.
    EXPECT_EQ (a.name, b.name);
    EXPECT_EQ (a.noiseFloorDb, b.noiseFloorDb);
    EXPECT_EQ (a.quietPeakDb, b.quietPeakDb);
    EXPECT_EQ (a.loudPeakDb, b.loudPeakDb);
    EXPECT_EQ (a.haveLevels, b.haveLevels);
    EXPECT_EQ (a.gateOnDb, b.gateOnDb);
    EXPECT_EQ (a.gateOffDb, b.gateOffDb);
    EXPECT_EQ (a.loudFloorDb, b.loudFloorDb);
    EXPECT_EQ (a.inputGainDb, b.inputGainDb);
    EXPECT_EQ (a.haveChain, b.haveChain);
    EXPECT_EQ (a.pitchLoNote, b.pitchLoNote);
    EXPECT_EQ (a.pitchHiNote, b.pitchHiNote);

    // The bound comes from a alone and also indexes b, so both need the same number of vowels.
    for (size_t i = 0; i < a.vowels.size(); ++i)
    {
        SCOPED_TRACE ("vowel " + std::to_string (i));
        const auto& x = a.vowels[i];
        const auto& y = b.vowels[i];
        EXPECT_EQ (x.f1, y.f1);
        EXPECT_EQ (x.f2, y.f2);
        EXPECT_EQ (x.f1Spread, y.f1Spread);
        EXPECT_EQ (x.f2Spread, y.f2Spread);
        EXPECT_EQ (x.brightness, y.brightness);
        EXPECT_EQ (x.reso, y.reso);
        EXPECT_EQ (x.f0, y.f0);
        EXPECT_EQ (x.reps, y.reps);

        for (size_t reg = 0; reg < x.shapes.size(); ++reg)
        {
            EXPECT_EQ (x.shapes[reg].f0, y.shapes[reg].f0) << "register " << reg;
            EXPECT_EQ (x.shapes[reg].reps, y.shapes[reg].reps) << "register " << reg;
            EXPECT_EQ (x.shapes[reg].v, y.shapes[reg].v) << "register " << reg;
        }
    }
}
} // namespace nvtest
