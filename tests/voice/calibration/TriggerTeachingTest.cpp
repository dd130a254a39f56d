#include "voice/calibration/TriggerTeaching.h"

#include <gtest/gtest.h>

#include <cmath>

// Teaching a pad from records fed directly: which hits become takes, which are held back, when
// two held-back hits teach a variant, the redo of one take, the completion at twelve with its
// messages and guard, and how a take's audio is trimmed.

namespace triggerteachingtest
{
using namespace triggerteaching;
using Kind = TakeOutcome::Kind;
using Row = std::array<float, kFeatures>;

/** A unit row whose cosine with band a's unit row is similarity. */
Row rowAt (int a, int b, float similarity)
{
    Row row {};
    row[(size_t) a] = similarity;
    row[(size_t) b] = std::sqrt (std::max (0.0f, 1.0f - similarity * similarity));
    return row;
}

Row unit (int band)
{
    return rowAt (band, band == 0 ? 1 : 0, 1.0f);
}

TeachRecord record (const Row& features, float brightness = 0.5f, float peak = 0.5f, float decision = 0.4f)
{
    return { features, peak, decision, brightness };
}

/** Feeds records to a pad as the panel does, keeping the panel's teaching state. */
struct Teacher
{
    TakeOutcome feed (const TeachRecord& r) { return consumeTake (pad, r, replaceTakeIndex, held, heldValid); }

    /** n takes of the same sound, each a little louder than the last. */
    void teach (int n, const Row& features = unit (0))
    {
        for (int i = 0; i < n; ++i)
            feed (record (features, 0.5f, 0.05f * (float) (i + 1)));
    }

    TriggerPad pad;
    int replaceTakeIndex = -1;
    HeldBackTake held;
    bool heldValid = false;
};

juce::String lastBanner (const TakeOutcome& o)
{
    return o.banners.empty() ? juce::String() : o.banners.back().title + " | " + o.banners.back().text;
}
} // namespace triggerteachingtest

using namespace triggerteachingtest;

TEST (TriggerTeaching, TheFirstTwoTakesAreNeverHeldBackTheThirdIsJudged)
{
    Teacher t;
    t.pad.name = "Kick";

    // Nothing alike, yet the first two hits are the pad's first takes.
    EXPECT_EQ (t.feed (record (unit (0))).kind, Kind::added);
    EXPECT_EQ (t.feed (record (unit (5))).kind, Kind::added);
    EXPECT_EQ (t.pad.takeCount, 2);

    const auto third = t.feed (record (unit (9), 0.2f));
    EXPECT_EQ (third.kind, Kind::heldBack);
    EXPECT_EQ (t.pad.takeCount, 2);
    EXPECT_TRUE (t.heldValid);
    EXPECT_FALSE (third.rebuildBank);
    EXPECT_EQ (third.audioTake, -1);
    EXPECT_EQ (lastBanner (third), "Take held back | Matched the earlier takes at 0.00, needed 0.35. If it IS a variant, "
                                   "do it again now - two in a row teaches it.");
}

TEST (TriggerTeaching, BrightHitsAreJudgedMoreLeniently)
{
    struct Case
    {
        float brightness, minSim, variantBar;
    };

    for (const auto c : { Case { 0.2f, 0.35f, 0.5f }, Case { 0.35f, 0.35f, 0.5f }, Case { 0.5f, 0.265f, 0.425f },
                          Case { 0.65f, 0.18f, 0.35f }, Case { 0.9f, 0.18f, 0.35f } })
    {
        EXPECT_NEAR (minSimilarityFor (c.brightness), c.minSim, 1.0e-6) << c.brightness;
        EXPECT_NEAR (variantBarFor (c.brightness), c.variantBar, 1.0e-6) << c.brightness;
    }

    // A hit 0.2 alike its pad's takes: kept when bright, held back when dull.
    for (const auto& [brightness, kept] : { std::pair { 0.65f, true }, std::pair { 0.35f, false } })
    {
        Teacher t;
        t.teach (3);
        EXPECT_EQ (t.feed (record (rowAt (0, 7, 0.2f), brightness)).kind, kept ? Kind::added : Kind::heldBack) << brightness;
    }

    // Two bright held-back hits 0.36 alike teach a variant; two dull ones do not.
    for (const auto& [brightness, variant] : { std::pair { 0.65f, true }, std::pair { 0.35f, false } })
    {
        Teacher t;
        t.teach (3);
        t.feed (record (unit (5), brightness));
        const auto second = t.feed (record (rowAt (5, 6, 0.36f), brightness));
        EXPECT_EQ (second.variantLearned, variant) << brightness;
    }
}

TEST (TriggerTeaching, TwoMismatchesInARowTeachAVariantUnlessThereIsNoRoomForBoth)
{
    Teacher t;
    t.pad.name = "Snare";
    t.teach (3);
    t.feed (record (unit (5), 0.3f, 0.25f, 0.2f));
    const auto second = t.feed (record (unit (5)));

    EXPECT_TRUE (second.variantLearned);
    EXPECT_EQ (second.kind, Kind::added);
    EXPECT_EQ (t.pad.takeCount, 5);
    EXPECT_FALSE (t.heldValid);
    // The held take is take 4 (no audio of its own), the hit itself take 5.
    EXPECT_EQ (t.pad.bank[3], unit (5));
    EXPECT_NEAR (t.pad.takeDb[3], 20.0f * std::log10 (0.25f), 1.0e-4);
    EXPECT_NEAR (t.pad.takeBr[3], 0.3f, 1.0e-6);
    EXPECT_FALSE (t.pad.takeAudioValid[3]);
    EXPECT_EQ (second.audioTake, 4);
    ASSERT_EQ (second.banners.size(), 1u);
    EXPECT_EQ (second.banners[0].title, "New variant learned");
    EXPECT_EQ (second.banners[0].text, "Two matching takes taught this pad a second sound.");
    EXPECT_TRUE (second.logLine.startsWith ("Snare take 5  ")) << second.logLine;

    // With 11 takes a mismatch is always held back, however alike the two are.
    Teacher full;
    full.teach (11);
    full.feed (record (unit (5)));
    EXPECT_EQ (full.feed (record (unit (5))).kind, Kind::heldBack);
    EXPECT_EQ (full.pad.takeCount, 11);
}

TEST (TriggerTeaching, ARedoReplacesJustThatTakeEvenOnAFullPad)
{
    Teacher t;
    t.teach (12);
    const auto tmpl = t.pad.tmpl;
    const int tmplN = t.pad.tmplN;
    const float simLo = t.pad.simLo;

    t.replaceTakeIndex = 2;
    const auto redo = t.feed (record (unit (4), 0.8f, 0.9f, 0.7f));

    EXPECT_EQ (redo.kind, Kind::replaced);
    EXPECT_EQ (redo.audioTake, 2);
    EXPECT_TRUE (redo.disarm);
    EXPECT_TRUE (redo.rebuildBank);
    EXPECT_TRUE (redo.logLine.isEmpty());
    EXPECT_EQ (lastBanner (redo), "Take 3 redone | Replaced just that take. The bank re-learned.");
    EXPECT_EQ (t.replaceTakeIndex, -1);
    EXPECT_EQ (t.pad.takeCount, 12);
    EXPECT_EQ (t.pad.bank[2], unit (4));
    EXPECT_NEAR (t.pad.takeBr[2], 0.8f, 1.0e-6);
    EXPECT_EQ (t.pad.tmpl, tmpl);
    EXPECT_EQ (t.pad.tmplN, tmplN);
    EXPECT_EQ (t.pad.simLo, simLo);

    // Without a pending redo a full pad takes nothing and only says it is taught again.
    const auto again = t.feed (record (unit (0)));
    EXPECT_EQ (again.kind, Kind::fullPad);
    EXPECT_TRUE (again.completed);
    EXPECT_EQ (again.audioTake, -1);
    EXPECT_EQ (t.pad.takeCount, 12);

    // A redo of a take the pad does not have yet waits: the hit is added as a new take.
    Teacher pending;
    pending.teach (2);
    pending.replaceTakeIndex = 4;
    EXPECT_EQ (pending.feed (record (unit (0))).kind, Kind::added);
    EXPECT_EQ (pending.replaceTakeIndex, 4);
}

TEST (TriggerTeaching, TheTwelfthTakeCompletesThePadWithItsHeadsUp)
{
    struct Case
    {
        float loudnessSpreadDb;
        bool headsUp;
    };

    for (const auto c : { Case { 7.9f, true }, Case { 8.0f, false }, Case { 20.0f, false } })
    {
        Teacher t;
        t.pad.name = "Kick";
        t.pad.type = TriggerPad::kick;

        for (int i = 0; i < 12; ++i)
        {
            // Peaks spread evenly over the case's range, from -30 dB up.
            const float db = -30.0f + c.loudnessSpreadDb * (float) i / 11.0f;
            const auto o = t.feed (record (unit (0), 0.5f, std::pow (10.0f, db / 20.0f)));
            EXPECT_EQ (o.completed, i == 11);
            EXPECT_EQ (o.disarm, i == 11);

            if (i == 11)
            {
                ASSERT_FALSE (o.banners.empty());
                EXPECT_EQ (o.banners.back().title, "Taught - triggers are LIVE");
                const auto text = o.banners.back().text;
                EXPECT_TRUE (text.startsWith ("12 takes learned. Sounds like a Kick. Play it!")) << text;
                EXPECT_EQ (text.contains ("Heads-up: every take was about the same loudness - soft and loud hits may "
                                          "miss. Re-teach with a soft/normal/hard sweep if they do."),
                           c.headsUp)
                    << c.loudnessSpreadDb;
            }
        }
    }

    Teacher noises;
    noises.pad.type = TriggerPad::reject;
    noises.teach (11);
    // A Reject pad takes every noise, however unlike the others.
    const auto last = noises.feed (record (unit (9)));
    EXPECT_EQ (last.kind, Kind::added);
    EXPECT_EQ (lastBanner (last), "Noises taught | 12 noises learned - when one is heard live, the system stays SILENT.");
}

TEST (TriggerTeaching, AnAutoPadStillOnTheFreshGuardTakesItsKindsGuard)
{
    struct Case
    {
        int type;
        float guardBefore, guardAfter;
    };

    // Band 0 loud against band 15: a low, boomy hit that reads as a Kick.
    for (const auto c : { Case { TriggerPad::autoType, 30.0f, 45.0f }, Case { TriggerPad::autoType, 35.0f, 35.0f },
                          Case { TriggerPad::snare, 30.0f, 30.0f } })
    {
        Teacher t;
        t.pad.type = c.type;
        t.pad.guardMs = c.guardBefore;
        t.teach (12, unit (0));
        EXPECT_EQ (t.pad.guardMs, c.guardAfter) << c.type << " " << c.guardBefore;
    }
}

TEST (TriggerTeaching, AddedTakesKeepTheRunningShapeAndTheSimilarityFloor)
{
    Teacher t;
    t.pad.name = "Hat";
    t.feed (record (unit (0)));
    t.feed (record (rowAt (0, 1, 0.6f)));

    EXPECT_EQ (t.pad.tmplN, 2);
    EXPECT_NEAR (t.pad.tmpl[0], 0.8f, 1.0e-6);
    EXPECT_NEAR (t.pad.tmpl[1], 0.4f, 1.0e-6);
    EXPECT_NEAR (t.pad.simLo, 0.6f, 1.0e-6);

    // A take matching at less than 0.35 (bright, so it is kept) leaves the floor alone.
    t.feed (record (rowAt (0, 2, 0.3f), 0.9f));
    EXPECT_NEAR (t.pad.simLo, 0.6f, 1.0e-6);
    EXPECT_EQ (t.pad.takeCount, 3);

    TriggerPad pad;
    pad.name = "Kick";
    pad.takeDb[1] = -12.7f;
    pad.takeBr[1] = 0.456f;
    pad.bank[1][0] = 1.0f;
    pad.bank[1][15] = 0.2f;
    EXPECT_EQ (teachLogLine (pad, 1), "Kick take 2  -12 dB  br 0.46  bal 0.20");
}

TEST (TriggerTeaching, TrimmingKeepsTheHitWithItsLeadAndTail)
{
    struct Case
    {
        const char* name;
        int burstStart, burstLength;
        float level;
        int keptStart, keptLength;
    };

    constexpr int c = kTakeAudioSamples;

    for (const auto k : { Case { "silence keeps its last 480", 0, 0, 0.0f, c - 480, 480 },
                          Case { "a hit in the middle", 10000, 100, 0.5f, 9520, 480 + 100 + 2400 },
                          Case { "a hit at the start", 300, 50, 0.5f, 0, 300 + 50 + 2400 },
                          Case { "a hit near the end", c - 100, 100, 0.5f, c - 580, 580 },
                          Case { "under the floor counts as silence", 10000, 100, 0.0009f, c - 480, 480 } })
    {
        juce::AudioBuffer<float> take (1, c);
        take.clear();

        for (int i = 0; i < k.burstLength; ++i)
            take.setSample (0, k.burstStart + i, i % 2 == 0 ? k.level : -k.level);

        juce::AudioBuffer<float> original (take);
        trimTakeAudio (take);
        ASSERT_EQ (take.getNumChannels(), 1) << k.name;
        ASSERT_EQ (take.getNumSamples(), k.keptLength) << k.name;

        for (int i = 0; i < k.keptLength; i += 37)
            ASSERT_EQ (take.getSample (0, i), original.getSample (0, k.keptStart + i)) << k.name;
    }

    // Nothing to cut: the buffer stays as it is, a second channel included; an empty one too.
    juce::AudioBuffer<float> loud (2, 3000);
    loud.clear();
    loud.setSample (0, 10, 0.9f);
    loud.setSample (0, 700, 0.9f);
    trimTakeAudio (loud);
    EXPECT_EQ (loud.getNumChannels(), 2);
    EXPECT_EQ (loud.getNumSamples(), 3000);

    juce::AudioBuffer<float> empty;
    trimTakeAudio (empty);
    EXPECT_EQ (empty.getNumSamples(), 0);
}
