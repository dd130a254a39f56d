/*
 * Turns held notes into key guesses in two stages. While listening, each tick's result from
 * voteForTick goes to addVote, which collects it in the caller's KeyTally; afterwards
 * detectKeyFromNotes scores all 24 keys through rankKeys and keyScore and keeps the best three.
 * The functions hold no state of their own: the held-note watch and the tally live with the
 * caller, who has to reset both before a new run or the old phrase weighs in.
 */
#include "voice/calibration/KeyDetection.h"

#include <algorithm>
#include <cmath>

namespace keydetection
{
namespace
{
/** Krumhansl-Kessler probe-tone ratings, from the tonic upward. */
constexpr std::array<double, kNumClasses> kMajorProfile { 6.35, 2.23, 3.48, 2.33, 4.38, 4.09,
                                                          2.52, 5.19, 2.39, 3.66, 2.29, 2.88 };
constexpr std::array<double, kNumClasses> kMinorProfile { 6.33, 2.68, 3.52, 5.38, 2.60, 3.53,
                                                          2.54, 4.75, 3.98, 2.69, 3.34, 3.17 };
/** Keeps a flat histogram (or profile) from dividing by zero: its correlation reads 0. */
constexpr double kSmallestSpread = 1e-9;

constexpr std::array<const char*, kNumClasses> kRootNames { "C", "C#", "D", "D#", "E", "F",
                                                            "F#", "G", "G#", "A", "A#", "B" };

double mean (const std::array<double, kNumClasses>& values) noexcept
{
    double sum = 0.0;

    for (auto v : values)
        sum += v;

    return sum / kNumClasses;
}
} // namespace

TickVote voteForTick (int heldNote, float rawPitch, int& lastHeldNote, int& stableTicks) noexcept
{
    // The settling count restarts on every change of held note, a drop to -1 included, so the same
    // note sung again after a gap has to settle again and counts as a new one.
    if (heldNote != lastHeldNote)
    {
        lastHeldNote = heldNote;
        stableTicks = 0;
    }
    else
    {
        ++stableTicks;
    }

    // The pitch test is negated so that a NaN fails it too.
    if (heldNote < 0 || stableTicks < kSettleTicks || ! (rawPitch > kLowestPitch))
        return {};

    TickVote vote;
    // The class comes from the sung pitch, not from heldNote: 61.4 rounds to 61, and 61 % 12 gives
    // 1, C#.
    vote.pitchClass = ((int) std::lround (rawPitch) % kNumClasses + kNumClasses) % kNumClasses;
    vote.newNote = stableTicks == kSettleTicks;
    return vote;
}

bool addVote (KeyTally& tally, TickVote vote) noexcept
{
    if (vote.pitchClass < 0 || vote.pitchClass >= kNumClasses)
        return false;

    tally.histogram[(size_t) vote.pitchClass] += 1.0;

    if (vote.newNote)
        ++tally.notesHeard;

    ++tally.ticksCounted;

    if (tally.firstPitchClass < 0)
        tally.firstPitchClass = vote.pitchClass;

    tally.lastPitchClass = vote.pitchClass;
    return tally.ticksCounted % kRepaintEveryTicks == 0;
}

double keyScore (const Histogram& histogram, int tonic, int mode, int firstPitchClass, int lastPitchClass) noexcept
{
    double total = 0.0;

    for (auto count : histogram)
        total += count;

    std::array<double, kNumClasses> shares {};

    for (size_t i = 0; i < shares.size(); ++i)
        shares[i] = total > 0.0 ? histogram[i] / total : 0.0;

    const auto& profile = mode == kMinor ? kMinorProfile : kMajorProfile;
    const double profileMean = mean (profile), shareMean = mean (shares);
    double products = 0.0, profileSquares = 0.0, shareSquares = 0.0;

    for (int k = 0; k < kNumClasses; ++k)
    {
        const double p = profile[(size_t) k] - profileMean;
        // Rotates the histogram to the tonic: for tonic 9, k = 3 reads class 0, so C is weighed as
        // the third above A.
        const double x = shares[(size_t) ((tonic + k) % kNumClasses)] - shareMean;
        products += p * x;
        profileSquares += p * p;
        shareSquares += x * x;
    }

    double score = products / std::max (std::sqrt (profileSquares) * std::sqrt (shareSquares), kSmallestSpread);

    // The bonuses add to a correlation within -1..1, so they weigh most between close keys; a
    // tonic that both opens and closes the phrase gains 0.15. A class of -1 matches no tonic.
    if (tonic == firstPitchClass)
        score += kFirstClassBonus;

    if (tonic == lastPitchClass)
        score += kLastClassBonus;

    return score;
}

std::array<KeyCandidate, kNumCandidates> rankKeys (const Histogram& histogram, int firstPitchClass,
                                                   int lastPitchClass) noexcept
{
    std::array<KeyCandidate, kNumCandidates> candidates {};
    size_t next = 0;

    for (int mode : { kMajor, kMinor })
        for (int tonic = 0; tonic < kNumClasses; ++tonic)
            candidates[next++] = { tonic, mode, keyScore (histogram, tonic, mode, firstPitchClass, lastPitchClass) };

    std::stable_sort (candidates.begin(), candidates.end(),
                      [] (const KeyCandidate& a, const KeyCandidate& b) { return a.score > b.score; });
    return candidates;
}

KeyRanking detectKeyFromNotes (const Histogram& histogram, int firstPitchClass, int lastPitchClass) noexcept
{
    KeyRanking ranking;
    double total = 0.0;

    for (auto count : histogram)
        total += count;

    // Each vote adds 1.0, so less than one whole vote is an empty run; the negated test also turns
    // away a NaN total, and count stays 0.
    if (! (total >= 1.0))
        return ranking;

    const auto ranked = rankKeys (histogram, firstPitchClass, lastPitchClass);

    for (size_t i = 0; i < ranking.top.size(); ++i)
        ranking.top[i] = ranked[i];

    ranking.count = kMaxResults;
    return ranking;
}

const char* rootName (int root) noexcept
{
    return root >= 0 && root < kNumClasses ? kRootNames[(size_t) root] : "";
}

juce::String formatKey (int root, int mode)
{
    if (root < 0 || root >= kNumClasses)
        return {};

    // A mode other than kMinor is worded as major; only the root is checked.
    return juce::String (rootName (root)) + (mode == kMinor ? " minor" : " major");
}
} // namespace keydetection
