/*
 * Checks how taught pads become the entries the engine matches bursts against, and how a finished
 * bank is published. padWithTakes() makes pads whose takes differ by known amounts, and build()
 * turns them into entries without an engine, so weights, thresholds and ranges can be compared
 * with values worked out by hand. The last test goes through rebuild() on a real VoiceEngine and
 * watches the version counter, the slot count and the active switch. Pads keep their index from
 * the list to the slots, even inactive ones.
 */
#include "voice/calibration/TriggerBank.h"

#include "voice/VoiceEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
constexpr double kHopAt48k = 128.0 * 1000.0 / 48000.0; // 2.667 ms

/** A pad with n takes: take j's band shape is base plus j × spread in band j % 16, its level,
    level at the decision and brightness as given. */
TriggerPad padWithTakes (int n, float brightness = 0.45f, float fall = 3.0f, float spread = 0.05f)
{
    TriggerPad pad;
    pad.takeCount = n;
    pad.tmplN = n;

    for (int j = 0; j < n; ++j)
    {
        for (int k = 0; k < TriggerPad::kShapeBands; ++k)
            pad.bank[(size_t) j][(size_t) k] = 0.5f;

        // Take j gets spread × (j + 1) on top of 0.5 in its own band, so with the default spread
        // takes 0, 1 and 2 stand out by 0.05, 0.10 and 0.15 in bands 0, 1 and 2. With spread 0 the
        // shapes are identical. The weight test computes its variances from these numbers.
        pad.bank[(size_t) j][(size_t) (j % 16)] += spread * (float) (j + 1);
        pad.takeDb[(size_t) j] = -12.0f - (float) j;
        pad.takeDbE[(size_t) j] = pad.takeDb[(size_t) j] - fall;
        pad.takeBr[(size_t) j] = brightness + 0.01f * (float) j;
    }

    return pad;
}

// Held on the heap and filled in place, because the entries contain atomics and so can't be copied
// or moved. References into entries are good only while the returned pointer lives.
struct Built
{
    std::array<TriggerSlot, triggerbank::kMaxEntries> entries;
    int count = 0;
};

std::unique_ptr<Built> build (const std::vector<TriggerPad>& pads, double periodMs = kHopAt48k)
{
    auto built = std::make_unique<Built>();
    built->count = triggerbank::buildEntries (pads, periodMs, built->entries);
    return built;
}
} // namespace

TEST (TriggerBank, GuardFramesRoundToTheFramePeriodAndNeverFallBelowOne)
{
    struct Case
    {
        float guardMs;
        double periodMs;
        int frames;
    };

    // At 2.667 ms a frame, 30 ms is 11.25 frames and rounds to 11, 45 ms is 16.875 and rounds to
    // 17, and 1 ms is 0.375, which would round to 0 and is lifted to 1. Huge guards stop at
    // 1000000 frames, and a NaN guard ends at the minimum of 1.
    for (const auto& c : { Case { 30.0f, kHopAt48k, 11 }, Case { 45.0f, kHopAt48k, 17 }, Case { 1.0f, kHopAt48k, 1 },
                           Case { 30.0f, 0.2, 30 }, /* a period under 1 ms counts as 1 ms */
                           Case { 1.0e12f, kHopAt48k, 1000000 }, Case { std::nanf (""), kHopAt48k, 1 } })
        EXPECT_EQ (triggerbank::guardFramesFor (c.guardMs, c.periodMs), c.frames) << c.guardMs << " ms at " << c.periodMs;
}

TEST (TriggerBank, AutoClassificationFollowsItsRulesInOrder)
{
    auto withTilt = [] (TriggerPad pad, float tilt)
    {
        for (int j = 0; j < pad.takeCount; ++j)
        {
            pad.bank[(size_t) j].fill (0.0f);
            // With the other bands at zero, band 0 alone sets the balance between low and high. It
            // gets 0.8 for a tilt of 0.2 and goes negative, to -0.8, to make the high bands the
            // stronger side.
            pad.bank[(size_t) j][0] = 4.0f * tilt;
        }
        return pad;
    };

    struct Case
    {
        const char* name;
        TriggerPad pad;
        int type;
    };

    // Some rows fit more than one rule, so they pin the order: the second pad is brighter than the
    // "very bright" one, yet its low bands make it a Kick first. The single take is dark enough
    // for a Kick but is too little evidence. Snare and Click differ only in the fall after the
    // decision, 6 dB against 2 dB.
    const Case cases[] = {
        { "one take stays unclassified", padWithTakes (1, 0.1f), TriggerPad::autoType },
        { "low bands above the high ones: Kick", withTilt (padWithTakes (3, 0.9f), 0.2f), TriggerPad::kick },
        { "high bands and bright: Hi-hat", withTilt (padWithTakes (3, 0.6f), -0.2f), TriggerPad::hiHat },
        { "dark: Kick", withTilt (padWithTakes (3, 0.3f), 0.0f), TriggerPad::kick },
        { "very bright: Hi-hat", withTilt (padWithTakes (3, 0.6f), 0.0f), TriggerPad::hiHat },
        { "a level that falls after the decision: Snare", withTilt (padWithTakes (3, 0.45f, 6.0f), 0.0f), TriggerPad::snare },
        { "none of the rules: Click", withTilt (padWithTakes (3, 0.45f, 2.0f), 0.0f), TriggerPad::click },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.pad.classify(), c.type) << c.name;
        EXPECT_EQ (c.pad.effectiveType(), c.type) << c.name;
    }

    // A type chosen for the pad wins over what its takes would suggest. Type numbers outside the
    // named ones read as Auto.
    auto reject = padWithTakes (3, 0.3f);
    reject.type = TriggerPad::reject;
    EXPECT_EQ (reject.effectiveType(), TriggerPad::reject);
    EXPECT_EQ (getTriggerTypeName (5), "Reject");
    EXPECT_EQ (getTriggerTypeName (6), "Auto");
    EXPECT_EQ (getTriggerTypeName (-1), "Auto");
    EXPECT_EQ (defaultGuardMsForType (TriggerPad::kick), 45.0f);
    EXPECT_EQ (defaultGuardMsForType (TriggerPad::snare), 40.0f);
    EXPECT_EQ (defaultGuardMsForType (TriggerPad::reject), 30.0f);
}

TEST (TriggerBank, EntriesCarryThePadsTakesRangesAndTypeSettings)
{
    std::vector<TriggerPad> pads { padWithTakes (0), padWithTakes (1), padWithTakes (2, 0.45f, 4.0f) };
    pads[0].tmplN = 0; // inactive: keeps its index
    pads[0].tmpl[3] = 0.25f;
    pads[2].type = TriggerPad::hiHat;
    pads[2].midiNote = 42;
    pads[2].cutSelf = true;
    pads[2].velocityFromHit = false;
    const auto built = build (pads);

    ASSERT_EQ (built->count, 3);
    const auto& none = built->entries[0];
    EXPECT_FALSE (none.active);
    EXPECT_EQ (none.templateCount.load(), 0);
    EXPECT_EQ (none.fallbackShape[3].load(), 0.25f) << "a pad without takes is matched by its mean shape";

    // One take: the fresh ranges.
    const auto& one = built->entries[1];
    EXPECT_TRUE (one.active);
    EXPECT_EQ (one.templateCount.load(), 1);
    EXPECT_EQ (one.levelDb.load(), -30.0f);
    EXPECT_EQ (one.loudDb.load(), -6.0f);
    EXPECT_EQ (one.velOffsetDb.load(), 6.0f);
    EXPECT_EQ (one.brightLo.load(), 0.0f);
    EXPECT_EQ (one.brightHi.load(), 1.0f);
    EXPECT_EQ (one.tiltLo.load(), -2.0f);
    EXPECT_EQ (one.tiltHi.load(), 2.0f);
    EXPECT_EQ (one.vetoConfidence.load(), 0.8f) << "one take stays unclassified: the settings of Auto";
    EXPECT_EQ (one.levelRange.load(), 20.0f);
    EXPECT_EQ (one.minFrames.load(), 2);

    // Two takes: the threshold stays 0.7 with unit weights; the ranges come from the takes.
    const auto& two = built->entries[2];
    EXPECT_EQ (two.matchThreshold.load(), 0.7f);
    for (int d = 0; d < triggerbank::kDims; ++d)
        EXPECT_EQ (two.weights[(size_t) d].load(), 1.0f) << d;
    // Takes 0 and 1 lie at -12 and -13 dB, so the quietest gives the level and the loudest the
    // loud end. The velocity offset is the 4 dB both takes fall by the decision.
    EXPECT_EQ (two.levelDb.load(), -13.0f);
    EXPECT_EQ (two.loudDb.load(), -12.0f);
    EXPECT_FLOAT_EQ (two.velOffsetDb.load(), 4.0f);
    EXPECT_FLOAT_EQ (two.brightLo.load(), 0.45f);
    EXPECT_FLOAT_EQ (two.brightHi.load(), 0.46f);
    // Brightness is the 33rd dimension, after the 32 shape bands, and is scaled by 0.25 before
    // matching. The expected variances and similarities below depend on that scale.
    EXPECT_FLOAT_EQ (two.templates[1][32].load(), 0.46f * 0.25f);
    EXPECT_EQ (two.vetoConfidence.load(), 0.78f);
    EXPECT_EQ (two.holdRatio.load(), 0.3f);
    EXPECT_EQ (two.minFrames.load(), 1);
    EXPECT_EQ (two.note.load(), 42);
    EXPECT_TRUE (two.cutSelf.load());
    EXPECT_FALSE (two.velocityFromHit.load());
    EXPECT_EQ (two.refireGuardFrames.load(), 11);
}

TEST (TriggerBank, ThresholdsFollowTheLeastTypicalTakeWithinTheirLimits)
{
    // Three takes, two identical: those two match each other fully, the third sets the bar.
    const auto alike = []
    {
        // Zero spread and one brightness for all takes make the templates equal. The levels still
        // differ by 1 dB from take to take, but they are not part of the template.
        auto pad = padWithTakes (3, 0.45f, 2.0f, 0.0f);
        pad.takeBr.fill (0.45f);
        return pad;
    };
    auto pad = alike();
    pad.bank[2][5] = 0.9f;
    pad.type = TriggerPad::kick;
    auto built = build ({ pad });
    const auto& e = built->entries[0];

    std::array<float, 33> w {};
    std::array<std::array<float, 33>, 3> rows {};
    for (int d = 0; d < 33; ++d)
        w[(size_t) d] = e.weights[(size_t) d].load();
    for (int j = 0; j < 3; ++j)
        for (int d = 0; d < 33; ++d)
            rows[(size_t) j][(size_t) d] = e.templates[(size_t) j][(size_t) d].load();

    // A take is judged by its closest other take, not by the average. Takes 0 and 1 have each
    // other at 1.0, so the odd third take is the least typical, and its best similarity less
    // Kick's margin of 0.12 becomes the threshold.
    const double third = std::max (triggerbank::weightedCosine (rows[2].data(), rows[0].data(), w.data()),
                                   triggerbank::weightedCosine (rows[2].data(), rows[1].data(), w.data()));
    EXPECT_NEAR (triggerbank::weightedCosine (rows[0].data(), rows[1].data(), w.data()), 1.0, 1e-9);
    EXPECT_FLOAT_EQ (e.matchThreshold.load(), juce::jlimit (0.52f, 0.92f, (float) (third - 0.12)));

    // Identical takes (Auto reads them as Click) ask for 1.0 less Click's margin of 0.09; far-apart
    // takes never set it below 0.52.
    EXPECT_FLOAT_EQ (build ({ alike() })->entries[0].matchThreshold.load(), 0.91f);
    auto scattered = alike();
    for (int j = 0; j < 3; ++j)
    {
        scattered.bank[(size_t) j].fill (0.0f);
        // The takes put their energy in bands 0, 5 and 10, so their shapes share nothing and only
        // the equal brightness still links them.
        scattered.bank[(size_t) j][(size_t) (5 * j)] = 1.0f;
    }
    EXPECT_EQ (build ({ scattered })->entries[0].matchThreshold.load(), 0.52f);
}

TEST (TriggerBank, WeightsAreSharedOnlyBetweenPadsWithThreeTakesOrMore)
{
    // Returns the weight found in band 0 beside the one expected: 1 / (variance + epsilon).
    // Epsilon is a tenth of the mean variance over the 33 dimensions plus 0.000001, which keeps
    // the weight finite where the takes don't vary at all.
    const auto spreadOnly = [] (const TriggerSlot& e, const std::array<float, 33>& var)
    {
        double sum = 0.0;
        for (auto v : var)
            sum += v;
        const double epsilon = 0.1 * sum / 33.0 + 0.000001;
        return std::pair<double, double> { e.weights[0].load(), 1.0 / (var[0] + epsilon) };
    };

    // One rich pad: its own spread only. Takes 0..2 differ in bands 0..2 by 0.05, 0.10, 0.15.
    const auto lone = build ({ padWithTakes (3), padWithTakes (2) });
    std::array<float, 33> var {};
    {
        // The variance divides by the three takes, not by two. Band 0 comes to about 0.000556,
        // band 1 to 0.00222 and band 2 to 0.005, so epsilon is about 0.0000246 and the expected
        // weight of band 0 about 1724.
        const double values[3] = { 0.55, 0.5, 0.5 };
        const double mean = (values[0] + values[1] + values[2]) / 3.0;
        double v = 0.0;
        for (double x : values)
            v += (x - mean) * (x - mean);
        var[0] = (float) (v / 3.0);
        const double b1[3] = { 0.5, 0.6, 0.5 }, b2[3] = { 0.5, 0.5, 0.65 };
        for (int band = 1; band <= 2; ++band)
        {
            const double* x = band == 1 ? b1 : b2;
            const double m = (x[0] + x[1] + x[2]) / 3.0;
            double s = 0.0;
            for (int i = 0; i < 3; ++i)
                s += (x[i] - m) * (x[i] - m);
            var[(size_t) band] = (float) (s / 3.0);
        }
        const double brightness[3] = { 0.45 * 0.25, 0.46 * 0.25, 0.47 * 0.25 };
        const double m = (brightness[0] + brightness[1] + brightness[2]) / 3.0;
        double s = 0.0;
        for (double x : brightness)
            s += (x - m) * (x - m);
        var[32] = (float) (s / 3.0);
    }
    const auto [weight, expected] = spreadOnly (lone->entries[0], var);
    EXPECT_NEAR (weight, expected, expected * 1e-4);
    // Two takes are too few to estimate a spread, so this pad keeps unit weights even beside a
    // rich one.
    EXPECT_EQ (lone->entries[1].weights[0].load(), 1.0f);

    // Two rich pads apart in band 20 (a band no take varies in): the shared weight of that band
    // reaches its cap of 3, over a tiny own spread.
    auto a = padWithTakes (3), b = padWithTakes (3);
    for (int j = 0; j < 3; ++j)
        b.bank[(size_t) j][20] = 1.5f;
    const auto pair = build ({ a, b });
    // This holds a weight, despite its name. Both pads vary within themselves just as the lone pad
    // does, so epsilon is the same, and the ratio to the lone pad's weight shows only the factor
    // gained from the two pads lying apart. It is checked against 2.9 to leave room below the cap
    // of 3.
    const float epsilonA = pair->entries[0].weights[20].load();
    EXPECT_GT (epsilonA, 2.9f * lone->entries[0].weights[20].load());
}

TEST (TriggerBank, PublishingBumpsTheVersionTwiceAndSwitchesTriggersOnlyForActivePads)
{
    VoiceEngine engine;
    const auto before = engine.bankVersion.load();

    triggerbank::rebuild (engine, {}, kHopAt48k, true);
    // One step before the writes and one after: the counter is odd while the bank is being
    // rewritten and even once it is whole, which is how a reader tells that its copy is complete.
    // Even an empty bank is published this way.
    EXPECT_EQ (engine.bankVersion.load(), before + 2);
    EXPECT_EQ (engine.triggerSlotCount.load(), 0);
    EXPECT_FALSE (engine.triggersActive.load()) << "no pads: inactive whatever the switch says";

    std::vector<TriggerPad> pads { padWithTakes (0), padWithTakes (2) };
    pads[0].tmplN = 0;
    pads[1].midiNote = 44;
    triggerbank::rebuild (engine, pads, kHopAt48k, true);
    EXPECT_EQ (engine.bankVersion.load(), before + 4);
    EXPECT_EQ (engine.triggerSlotCount.load(), 2);
    EXPECT_EQ (engine.triggerSlots[1].note.load(), 44) << "the inactive pad keeps its index";
    EXPECT_TRUE (engine.triggersActive.load());

    triggerbank::rebuild (engine, pads, kHopAt48k, false);
    EXPECT_FALSE (engine.triggersActive.load());

    // The takes are still there, with takeCount at 2, but tmplN decides whether a pad is active.
    // With no active pad left, the switch being on is not enough.
    pads[1].tmplN = 0;
    triggerbank::rebuild (engine, pads, kHopAt48k, true);
    EXPECT_FALSE (engine.triggersActive.load()) << "only inactive pads";
}
