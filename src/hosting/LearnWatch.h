#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

/** The value watch behind Learn, as plain functions over a snapshot: which parameter did the user
    move? A value getter `float (int index)` gives each parameter's current normalised value.

    Plug-ins move some parameters by themselves (an LFO shown on a knob, a meter). A warm-up of a
    few polls finds those and marks them in a jitter mask, so that their drift is not taken for the
    user's hand; a big jump still counts. */
namespace LearnWatch
{
constexpr int kWarmUpPolls = 8;
constexpr float kStillThreshold = 0.0005f;   // a smaller change is noise, not a move
constexpr float kMoveThreshold = 0.02f;      // a still parameter moved this far was touched
constexpr float kJitterJumpThreshold = 0.2f; // a self-moving one must jump this far
constexpr float kGuessThreshold = 0.001f;    // the least move worth a guess at the end

/** One warm-up poll of the synth side: a parameter moving in two successive polls moves by
    itself. The snapshot follows every value. */
template <typename ValueOf>
void warmUpSynth (int n, ValueOf&& valueOf, std::vector<float>& snapshot, std::vector<std::uint8_t>& movedLastPoll,
                  std::vector<bool>& jitterMask)
{
    for (int i = 0; i < n; ++i)
    {
        const float value = valueOf (i);
        const bool moved = std::abs (value - snapshot[(size_t) i]) > kStillThreshold;

        if (moved && movedLastPoll[(size_t) i] != 0)
            jitterMask[(size_t) i] = true;

        movedLastPoll[(size_t) i] = moved ? 1 : 0;
        snapshot[(size_t) i] = value;
    }
}

/** One warm-up poll of an effect: a single move marks the parameter as self-moving. */
template <typename ValueOf>
void warmUpEffect (int n, ValueOf&& valueOf, std::vector<float>& snapshot, std::vector<bool>& jitterMask)
{
    for (int i = 0; i < n; ++i)
    {
        const float value = valueOf (i);

        if (std::abs (value - snapshot[(size_t) i]) > kStillThreshold)
            jitterMask[(size_t) i] = true;

        snapshot[(size_t) i] = value;
    }
}

/** The first parameter of the synth seen moved after the warm-up, or -1. A self-moving one needs
    a jump, and its baseline follows its own drift. */
template <typename ValueOf>
int findSynthMove (int n, ValueOf&& valueOf, std::vector<float>& snapshot, const std::vector<bool>& jitterMask)
{
    for (int i = 0; i < n; ++i)
    {
        const float value = valueOf (i);
        const float distance = std::abs (value - snapshot[(size_t) i]);

        if (jitterMask[(size_t) i])
        {
            if (distance > kJitterJumpThreshold)
                return i;

            snapshot[(size_t) i] = value;
        }
        else if (distance > kMoveThreshold)
        {
            return i;
        }
    }

    return -1;
}

/** The first parameter of an effect seen moved after the warm-up, or -1. A self-moving one is
    never taken; a still one is measured from the end of the warm-up. */
template <typename ValueOf>
int findEffectMove (int n, ValueOf&& valueOf, std::vector<float>& snapshot, const std::vector<bool>& jitterMask)
{
    for (int i = 0; i < n; ++i)
    {
        const float value = valueOf (i);

        if (jitterMask[(size_t) i])
            snapshot[(size_t) i] = value;
        else if (std::abs (value - snapshot[(size_t) i]) > kMoveThreshold)
            return i;
    }

    return -1;
}

/** The parameter that moved most since the snapshot among those not marked self-moving (lowest
    index on a tie), when it moved by more than kGuessThreshold; else -1. */
template <typename ValueOf>
int bestGuess (int n, ValueOf&& valueOf, const std::vector<float>& snapshot, const std::vector<bool>& jitterMask)
{
    int best = -1;
    float largest = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        if ((size_t) i < jitterMask.size() && jitterMask[(size_t) i])
            continue;

        const float distance = std::abs (valueOf (i) - snapshot[(size_t) i]);

        if (best < 0 || distance > largest)
        {
            best = i;
            largest = distance;
        }
    }

    return best >= 0 && largest > kGuessThreshold ? best : -1;
}
} // namespace LearnWatch
