/*
 * Checks how LearnWatch tells a knob the user moves from one that moves by itself. The tests
 * change the values in Knobs by hand and pass the callable to the polling functions, together with
 * a baseline snapshot and a jitter mask. Warm-up comes first and fills the mask; the find
 * functions then read it to decide how large a move must be, and bestGuess picks the largest
 * remaining difference. An index of -1 stands for no move.
 */
#include "hosting/LearnWatch.h"

#include <gtest/gtest.h>

namespace
{
/** Parameter values a test moves by hand. */
struct Knobs
{
    std::vector<float> values;
    float operator() (int i) const { return values[(size_t) i]; }
};

struct SynthWatch
{
    explicit SynthWatch (const Knobs& knobs)
        : snapshot (knobs.values), moved (knobs.values.size(), 0), jitter (knobs.values.size(), false)
    {
    }

    std::vector<float> snapshot;
    // Carries what the previous poll saw into the next one, so the same object has to be passed
    // through the whole warm-up.
    std::vector<std::uint8_t> moved;
    std::vector<bool> jitter;
};

TEST (LearnWatch, SynthWarmUpMarksOnlyWhatMovesInTwoSuccessivePolls)
{
    // 0 drifts every poll, 1 moves once, 2 moves on alternate polls, 3 creeps below the noise floor.
    Knobs knobs { { 0.5f, 0.5f, 0.5f, 0.5f } };
    SynthWatch watch (knobs);

    for (int poll = 0; poll < LearnWatch::kWarmUpPolls; ++poll)
    {
        knobs.values[0] += 0.01f;
        // Knob 1 jumps to 0.9 at poll 3 and stays there, so poll 4 sees no difference and the run
        // of two is never reached.
        knobs.values[1] = poll == 3 ? 0.9f : knobs.values[1];
        knobs.values[2] += poll % 2 == 0 ? 0.01f : 0.0f;
        knobs.values[3] += 0.0004f;
        LearnWatch::warmUpSynth (4, knobs, watch.snapshot, watch.moved, watch.jitter);
    }

    EXPECT_EQ (watch.jitter, (std::vector<bool> { true, false, false, false }));
    // Exact equality shows that the baseline also takes over steps too small to mark, so knob 3's
    // creep of 0.0004 per poll cannot add up to a move.
    EXPECT_EQ (watch.snapshot, knobs.values);
}

TEST (LearnWatch, EffectWarmUpMarksASingleMove)
{
    Knobs knobs { { 0.5f, 0.5f, 0.5f } };
    std::vector<float> snapshot = knobs.values;
    std::vector<bool> jitter (3, false);
    knobs.values[1] = 0.51f;
    knobs.values[2] = 0.5004f;
    LearnWatch::warmUpEffect (3, knobs, snapshot, jitter);
    EXPECT_EQ (jitter, (std::vector<bool> { false, true, false }));
    EXPECT_EQ (snapshot, knobs.values);
}

TEST (LearnWatch, MovesAreFoundAboveTheirThresholdsLowestIndexFirst)
{
    struct Case
    {
        const char* what;
        std::vector<float> after;
        std::vector<bool> jitter;
        int synth;
        int effect;
    };

    // All knobs start at 0.5.
    const Case cases[] = {
        { "nothing moved", { 0.5f, 0.5f, 0.5f }, { false, false, false }, -1, -1 },
        { "a still knob below the threshold", { 0.5f, 0.515f, 0.5f }, { false, false, false }, -1, -1 },
        { "a still knob past it", { 0.5f, 0.521f, 0.5f }, { false, false, false }, 1, 1 },
        { "two moved: the lower index", { 0.5f, 0.6f, 0.7f }, { false, false, false }, 1, 1 },
        { "a drifting knob by a small step", { 0.53f, 0.5f, 0.5f }, { true, false, false }, -1, -1 },
        { "a drifting knob by a jump", { 0.71f, 0.5f, 0.5f }, { true, false, false }, 0, -1 },
        { "a jump of a drifting knob behind a still one moved", { 0.71f, 0.5f, 0.6f }, { true, false, false }, 0, 2 },
    };

    for (const auto& c : cases)
    {
        Knobs knobs { c.after };
        // The snapshots are separate and fresh for each case because findSynthMove shifts the
        // baseline of a drifting knob.
        std::vector<float> synthSnapshot (3, 0.5f), effectSnapshot (3, 0.5f);
        EXPECT_EQ (LearnWatch::findSynthMove (3, knobs, synthSnapshot, c.jitter), c.synth) << c.what;
        EXPECT_EQ (LearnWatch::findEffectMove (3, knobs, effectSnapshot, c.jitter), c.effect) << c.what;
    }
}

TEST (LearnWatch, ADriftingKnobsBaselineFollowsItSoOnlyAJumpCounts)
{
    Knobs knobs { { 0.0f } };
    std::vector<float> snapshot { 0.0f };
    const std::vector<bool> jitter { true };

    // Far past the jump threshold in total, in small steps.
    for (int poll = 0; poll < 50; ++poll)
    {
        knobs.values[0] += 0.01f;
        ASSERT_EQ (LearnWatch::findSynthMove (1, knobs, snapshot, jitter), -1) << poll;
    }

    // The baseline stands at the last small step, so this poll sees 0.21 and not the distance
    // travelled from 0.
    knobs.values[0] += 0.21f;
    EXPECT_EQ (LearnWatch::findSynthMove (1, knobs, snapshot, jitter), 0);
}

TEST (LearnWatch, BestGuessIsTheLargestMoveAboveATenthOfAPercent)
{
    struct Case
    {
        const char* what;
        std::vector<float> after;
        std::vector<bool> jitter;
        int guess;
    };

    // Indices without a mask entry count as still, so an empty mask excludes nothing. In the tie,
    // 0.75 and 0.25 both lie exactly 0.25 from the baseline, and the first one found is kept.
    const Case cases[] = {
        { "a move of 0.0008", { 0.5008f, 0.5f, 0.5f }, {}, -1 },
        { "a move of 0.005", { 0.5f, 0.505f, 0.5f }, {}, 1 },
        { "the larger of two", { 0.505f, 0.51f, 0.5f }, {}, 1 },
        { "a tie: the lower index", { 0.5f, 0.75f, 0.25f }, {}, 1 },
        { "a self-moving knob is no guess", { 0.6f, 0.505f, 0.5f }, { true, false, false }, 1 },
        { "beyond the mask's size counts", { 0.5f, 0.5f, 0.51f }, { true }, 2 },
    };

    for (const auto& c : cases)
    {
        Knobs knobs { c.after };
        EXPECT_EQ (LearnWatch::bestGuess (3, knobs, std::vector<float> (3, 0.5f), c.jitter), c.guess) << c.what;
    }

    EXPECT_EQ (LearnWatch::bestGuess (0, Knobs {}, {}, {}), -1);
}
} // namespace
