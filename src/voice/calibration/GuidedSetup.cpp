/*
 * Supplies the wording, progress figures and button states of a three-step guided setup, as plain
 * functions that keep no state. Constant tables give each step its texts and take count, and the
 * text lookups clamp their indices. The caller gathers ProgressFacts; stepProgress turns them into
 * fractions, and the step-choosing functions read the resulting Progress, indexed by step.
 * takeButtonLook and vowelRedoCandidate decide what can be recorded or redone right now.
 */
#include "voice/calibration/GuidedSetup.h"

#include "voice/calibration/GuidedMeasure.h"

#include <cmath>

namespace guidedsetup
{
namespace guidedsetuptables
{
// Rows are found by step number, so their order must follow it. Each take count must match its
// text table as well: takeText clamps to the count, so a larger one would read past the array.
const std::array<GuidedSetupStep, kNumSteps> kSteps { {
    { "VOLUME", "Your room, your quietest real note and your loudest. Sets both gates and the Loudness Range.", 3 },
    { "PITCH", "Two short recordings: your lowest note, then your highest. Sets the range the tracker trusts.", 2 },
    { "VOWELS", "One pass through all five vowels, low then high. Sets your own F1/F2 span so the vowel map is yours rather than a population average.", 1 },
} };

struct TakeText
{
    const char* caption;
    const char* instruction;
};

const std::array<TakeText, 3> kVolumeTakes { {
    { "Record your room", "Silence, a few seconds." },
    { "Your quietest real note", "The quietest sound you still want turned into notes - sing, hum or play it. Anything softer gets ignored." },
    { "Your loudest note", "As loud as you'd actually record - no louder. This becomes the top of Loudness Range." },
} };

const std::array<TakeText, 2> kPitchTakes { {
    { "Your LOWEST note", "Five seconds. Sing as low as you can and keep pushing lower - the bar shows how low you are getting and marks your best. Only the note you HOLD counts." },
    { "Your HIGHEST note", "Five seconds. Sing as high as you can cleanly. Same again: push, and the bar marks your best." },
} };

const TakeText kVowelTake { "Ten short holds - click a circle to start",
                            "Hold each vowel ~2 s - it fills and the next arms itself. Breathe between takes. REDO redoes this one; click a circle to jump." };

const TakeText& takeText (int step, int take) noexcept
{
    const int s = juce::jlimit (0, kNumSteps - 1, step);
    const int t = juce::jlimit (0, kSteps[(size_t) s].takeCount - 1, take);

    if (s == kVolume)
        return kVolumeTakes[(size_t) t];

    if (s == kPitch)
        return kPitchTakes[(size_t) t];

    return kVowelTake;
}

} // namespace guidedsetuptables

const GuidedSetupStep& getGuidedSetupStep (int step) noexcept
{
    return guidedsetuptables::kSteps[(size_t) juce::jlimit (0, kNumSteps - 1, step)];
}

int takeCountOf (int step) noexcept
{
    // Zero for an unknown step, where getGuidedSetupStep would fall back to the nearest one;
    // takeButtonLook uses it to leave early.
    return juce::isPositiveAndBelow (step, kNumSteps) ? getGuidedSetupStep (step).takeCount : 0;
}

const char* getGuidedTakeCaption (int step, int take) noexcept
{
    return guidedsetuptables::takeText (step, take).caption;
}

const char* getGuidedTakeInstruction (int step, int take) noexcept
{
    return guidedsetuptables::takeText (step, take).instruction;
}

float stepProgress (int step, const ProgressFacts& f) noexcept
{
    switch (step)
    {
        case kVolume:
            return juce::jmax (f.profileHasLevels ? 1.0f : 0.0f, (float) juce::jlimit (0, 3, f.levelTakesDone) / 3.0f);

        case kPitch:
        {
            const float fromProfile = f.profilePitchHi > f.profilePitchLo + 1.0f ? 1.0f : 0.0f;
            float fromTakes = 0.0f;

            // Two picks without a valid range make 0.8, so the step stays open until a range is
            // captured or the profile has one.
            if (f.capturedLo < f.capturedHi)
                fromTakes = 1.0f;
            else
                for (const int picked : f.pickedNotes)
                    fromTakes += picked >= 0 ? 0.4f : 0.0f;

            return juce::jmax (fromProfile, fromTakes);
        }

        case kVowels:
            // Takes the larger count, not the sum, so points found in both are not added twice;
            // full counts divide to exactly 1, which completeSteps needs.
            return juce::jmax ((float) juce::jlimit (0, kVowelCaptures, f.calibratedVowelPoints) / (float) kVowelCaptures,
                               (float) juce::jlimit (0, kVowelCaptures, f.vowelCapturesDone) / (float) kVowelCaptures);

        default:
            return 0.0f;
    }
}

Progress allProgress (const ProgressFacts& facts) noexcept
{
    return { stepProgress (kVolume, facts), stepProgress (kPitch, facts), stepProgress (kVowels, facts) };
}

int completeSteps (const Progress& progress) noexcept
{
    int done = 0;

    for (const float p : progress)
        done += p >= 1.0f ? 1 : 0;

    return done;
}

int firstIncompleteStep (const Progress& progress) noexcept
{
    for (int s = 0; s < kNumSteps; ++s)
        if (progress[(size_t) s] < 1.0f)
            return s;

    return -1;
}

int nextIncompleteStepAfter (int step, const Progress& progress) noexcept
{
    const int s = juce::jlimit (0, kNumSteps - 1, step);

    // From step 1 the order is 2, 0, 1: the given step comes last and is returned only when the
    // others are done. The offsets are written out for three steps, so a fourth would need one
    // more.
    for (const int candidate : { (s + 1) % kNumSteps, (s + 2) % kNumSteps, s })
        if (progress[(size_t) candidate] < 1.0f)
            return candidate;

    return -1;
}

juce::String headerText (int complete)
{
    return "GUIDED SETUP   (" + juce::String (complete) + "/" + juce::String (kNumSteps) + " done)";
}

juce::String pitchCountdownText (int ticksLeft, float liveExtreme)
{
    // Adding one tick less than a second rounds up, so the last tick still reads 1s and 0s shows
    // only once none are left.
    const auto seconds = juce::String ((juce::jmax (0, ticksLeft) + kTicksPerSecond - 1) / kTicksPerSecond) + "s   ";

    if (! (liveExtreme > 0.0f) || ! std::isfinite (liveExtreme))
        return seconds + "--";

    return seconds + juce::String (guidedmeasure::noteFrequency (juce::roundToInt (liveExtreme))) + " Hz";
}

juce::String liveLevelText (float level)
{
    return juce::String (guidedmeasure::levelToDb (std::isfinite (level) ? level : 0.0f), 1) + " dB";
}

TakeButtonLook takeButtonLook (int pair, int step, int expandedTake, bool calShown, int recordingStep, int recordingTake,
                               bool pairDone) noexcept
{
    TakeButtonLook look;
    const int n = takeCountOf (step);

    if (n < 1 || pair >= n)
        return look;

    const int current = juce::jlimit (0, n - 1, expandedTake);
    const bool nothingRecords = recordingStep < 0;
    look.visible = calShown && pair == current;
    look.recording = recordingStep == step && recordingTake == pair;
    // While a take records, its own circle stays enabled so it can be stopped; the others are
    // locked.
    look.circleEnabled = nothingRecords || look.recording;
    look.circleBackground = look.recording ? 0xffef4444 : 0xff0f0f14;

    // A take of no value has nothing to throw away; a take recording now is stopped by its
    // circle, not redone.
    look.redoUsable = nothingRecords && pairDone;
    look.redoVisible = look.visible && look.redoUsable;
    look.redoAlpha = look.redoUsable ? 0.16f : 0.05f;
    look.redoText = look.redoUsable ? 0xfff87171 : 0xff6b3a3a;
    return look;
}

// Picks the capture a redo applies to. More than three voiced ticks mean the current hold has
// really begun: with capture 5 running and 4 last completed, 2 voiced ticks redo 4 and 4 voiced
// ticks redo 5. With nothing completed and no pass running, -1 says there is nothing to redo.
int vowelRedoCandidate (bool passRunning, int currentCapture, int voicedTicks, int lastCompleted) noexcept
{
    if (passRunning && voicedTicks > 3)
        return currentCapture;

    if (lastCompleted >= 0)
        return lastCompleted;

    return passRunning ? currentCapture : -1;
}
} // namespace guidedsetup
