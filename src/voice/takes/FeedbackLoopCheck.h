#pragma once

#include <array>
#include <optional>

/** Tells whether the audio reaching the plug-in's voice input is its own output played back: the
    newest input entries are correlated with the output at lags of up to 900 entries (one entry
    per 16 samples: about 0.3 s at 48 kHz). Works on plain copies of the rings, newest first. */
struct FeedbackLoopCheck
{
    /** Entries the longest lag reaches back to; the check needs more history than this. */
    static constexpr int kHistory = 1933;
    static constexpr int kWindow = 1024;
    static constexpr int kMaxLag = 900;
    static constexpr int kLagStep = 3;
    static constexpr double kMinEnergy = 1.0e-4;
    /** A correlation above this is a loop. */
    static constexpr double kThreshold = 0.72;
    /** Checks the banner waits before it may show again (about 20 s at one check a second). */
    static constexpr int kCooldownChecks = 20;

    using History = std::array<float, kHistory>;

    /** The largest normalised correlation r over the lags, or nothing when the input or the
        output is silent over the newest kWindow entries. */
    static std::optional<double> score (const History& newestFirstIn, const History& newestFirstOut) noexcept;
};
