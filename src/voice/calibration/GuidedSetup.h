#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

/** The guided setup's walk without the panel: the step table and the take texts, how far each
    step is, where the walk goes next, the take circles' looks, a take's level history and the
    pitch take's countdown. Time is the panel's 30 Hz tick: every decision here counts ticks, so
    a test drives the walk with its own ticks. */
namespace guidedsetup
{
constexpr int kNumSteps = 3;
constexpr int kVolume = 0, kPitch = 1, kVowels = 2;
/** Take slots per step: the most any step could hold; the table's steps use 3, 2 and 1. */
constexpr int kTakeSlots = 6;
constexpr int kTicksPerSecond = 30;
constexpr int kVowelCaptures = 10;

struct GuidedSetupStep
{
    const char* name;
    const char* description;
    int takeCount;
};

/** Step 0..2; an index outside is clamped (a negative one gives the first). */
const GuidedSetupStep& getGuidedSetupStep (int step) noexcept;
/** The take count of a step, 0 for an index outside 0..2 (nothing to show). */
int takeCountOf (int step) noexcept;
/** A take's caption and instruction: a negative take gives the step's first, one past the last
    its last. */
const char* getGuidedTakeCaption (int step, int take) noexcept;
const char* getGuidedTakeInstruction (int step, int take) noexcept;

// The calibration row's and the walk's texts.
inline constexpr const char* kStartCaption = "START GUIDED SETUP";
inline constexpr const char* kExitCaption = "EXIT";
inline constexpr const char* kRecordGlyph = "\xe2\x97\x8f"; // a filled circle
inline constexpr const char* kStopGlyph = "\xe2\x96\xa0";   // a filled square
inline constexpr const char* kSetupCompleteTitle = "Setup complete";
inline constexpr const char* kSetupCompleteText = "Everything is applied. SAVE at the bottom keeps it as a profile.";
inline constexpr const char* kClearedTitle = "Calibration cleared";
inline constexpr const char* kClearedText = "Back to a first-run setup. Saved profiles are still in the list.";
inline constexpr const char* kRefusedTitlePrefix = "Take not usable - ";
inline constexpr const char* kRefusedText = "Nothing was changed. Hold your lowest note for about a second, glide up, then hold your highest - the order does not matter, only that both are held.";

/** What a step's progress is made of. */
struct ProgressFacts
{
    // VOLUME
    bool profileHasLevels = false;
    int levelTakesDone = 0;
    // PITCH
    float profilePitchLo = 0.0f, profilePitchHi = 0.0f;
    float capturedLo = 0.0f, capturedHi = 0.0f;
    std::array<int, 2> pickedNotes { -1, -1 };
    // VOWELS
    int calibratedVowelPoints = 0;
    int vowelCapturesDone = 0;
};

/** 0..1; a step counts as complete at 1. Any index but 0..2 gives 0. */
float stepProgress (int step, const ProgressFacts& facts) noexcept;

using Progress = std::array<float, kNumSteps>;
Progress allProgress (const ProgressFacts& facts) noexcept;
int completeSteps (const Progress& progress) noexcept;
/** The first step below 1, or -1 when all are complete. */
int firstIncompleteStep (const Progress& progress) noexcept;
/** After step s completed: the first of (s+1) mod 3, (s+2) mod 3, s below 1, or -1. */
int nextIncompleteStepAfter (int step, const Progress& progress) noexcept;

/** "GUIDED SETUP   (n/3 done)". */
juce::String headerText (int completeSteps);

/** The running pitch take's readout: whole seconds left (rounded up), then the live extreme's
    nearest note in Hz, or "--" without one: "5s   131 Hz". */
juce::String pitchCountdownText (int ticksLeft, float liveExtreme);
/** A running level take's readout: the level in dB (floor -90) with one decimal: "-12.0 dB". */
juce::String liveLevelText (float level);
/** How pair i's take circle and REDO show, for the expanded step. */
struct TakeButtonLook
{
    bool visible = false;
    bool recording = false, circleEnabled = false;
    bool redoUsable = false, redoVisible = false;
    juce::uint32 circleBackground = 0xff0f0f14;
    float redoAlpha = 0.05f;
    juce::uint32 redoText = 0xff6b3a3a;
};

/** calShown: the panel shows CAL; expandedTake: the step's current take (clamped here). */
TakeButtonLook takeButtonLook (int pair, int step, int expandedTake, bool calShown, int recordingStep,
                               int recordingTake, bool pairDone) noexcept;

/** Which vowel capture REDO takes: the current one while a pass runs and it was voiced for more
    than 3 ticks; else the last completed; else the current one while a pass runs; -1 none. */
int vowelRedoCandidate (bool passRunning, int currentCapture, int voicedTicks, int lastCompleted) noexcept;
} // namespace guidedsetup
