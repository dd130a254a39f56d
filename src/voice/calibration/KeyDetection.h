#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** Naming the key of a sung phrase: while the voice panel listens, every tick on which the live
    voice holds a settled note counts its pitch class, so each class weighs as long as it was held;
    the counts are then compared with the Krumhansl-Kessler major and minor key profiles at each of
    the twelve tonics. Plain numbers, no GUI: the panel keeps the counts and shows the results. */
namespace keydetection
{
/** The modes as the TUNE tab's scale box numbers them. */
constexpr int kMajor = 2, kMinor = 3;
constexpr int kNumClasses = 12, kNumCandidates = 2 * kNumClasses, kMaxResults = 3;
/** Fewer sung notes than this say nothing trustworthy about a key. */
constexpr int kFewestNotes = 4;
/** A held note counts from its third tick: the first two are often the scoop into it. */
constexpr int kSettleTicks = 2;
/** Below this no sung pitch was tracked (the engine reports -1 for none). */
constexpr float kLowestPitch = 12.0f;
/** Phrases tend to start, and above all end, on the tonic. */
constexpr double kFirstClassBonus = 0.06, kLastClassBonus = 0.09;
/** The panel repaints its key area every this many counted ticks while it listens. */
constexpr int kRepaintEveryTicks = 8;

using Histogram = std::array<double, kNumClasses>;

/** What one tick adds: the pitch class it counts (-1 when it counts nothing) and whether it is the
    first counted tick of a new held note. */
struct TickVote
{
    int pitchClass = -1;
    bool newNote = false;
};

/** One tick of listening: heldNote is the note the live engine holds (-1 none), rawPitch its
    latest uncorrected pitch. lastHeldNote and stableTicks carry the held-note watch from tick to
    tick (-1 and 0 when listening starts). */
TickVote voteForTick (int heldNote, float rawPitch, int& lastHeldNote, int& stableTicks) noexcept;

/** The counts of one listening run, as the panel keeps them. */
struct KeyTally
{
    Histogram histogram {};
    int notesHeard = 0, ticksCounted = 0, firstPitchClass = -1, lastPitchClass = -1;
};

/** Adds a vote to the tally; true when the tally reached a multiple of kRepaintEveryTicks. */
bool addVote (KeyTally& tally, TickVote vote) noexcept;

struct KeyCandidate
{
    int root = -1, mode = 0;
    double score = 0.0;
};

/** The correlation of mode's profile at tonic with the histogram's shares, plus the bonuses for
    the first and last sung class. */
double keyScore (const Histogram& histogram, int tonic, int mode, int firstPitchClass, int lastPitchClass) noexcept;

/** All 24 keys, best first; equal scores keep majors before minors and lower tonics first. */
std::array<KeyCandidate, kNumCandidates> rankKeys (const Histogram& histogram, int firstPitchClass,
                                                   int lastPitchClass) noexcept;

struct KeyRanking
{
    std::array<KeyCandidate, kMaxResults> top {};
    int count = 0;
};

/** The three most likely keys; none when nothing was counted. */
KeyRanking detectKeyFromNotes (const Histogram& histogram, int firstPitchClass, int lastPitchClass) noexcept;

/** "C", "C#" .. "B" for 0..11 (sharps only), empty otherwise. */
const char* rootName (int root) noexcept;
/** "A minor" for root 9 in mode 3, "C major" for root 0 in mode 2; empty for a negative root. */
juce::String formatKey (int root, int mode);
} // namespace keydetection
