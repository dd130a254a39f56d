/*
 * Sends single notes through TakeDrainChain::clean and checks the changed note, the returned
 * result and the breadcrumbs, which tell which steps ran. The chain edits the note in place, so
 * tests that compare with the raw take copy it first. A note without recorded expression passes
 * through unchanged; the expressive note gets simplified, and polished or copied as the settings
 * ask.
 */
#include "voice/takes/TakeDrainChain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** A recorded note with a wobbling bend: expression the chain works on. */
Note expressiveNote()
{
    Note note;
    note.noteNumber = 62;
    note.lengthBeats = 2.0;
    note.recordedExpression = true;

    // 65 points over times 0 to 1, the pts=65 in a later breadcrumb. The phase grows by 0.8 a step
    // to 51.2, about eight full swings.
    for (int i = 0; i <= 64; ++i)
    {
        CurvePoint p;
        p.time = i / 64.0;
        p.value = 0.4 * std::sin (i * 0.8);
        note.pitchPoints.push_back (p);
    }

    return note;
}

struct Run
{
    TakeDrainResult result;
    juce::StringArray crumbs;
};

Run clean (Note& note, const TakeDrainSettings& settings)
{
    Run run;
    // The callback refers to the local run, so it is valid only during this call.
    run.result = TakeDrainChain::clean (note, settings, [&run] (const juce::String& t) { run.crumbs.add (t); });
    return run;
}
} // namespace

TEST (TakeDrainChain, ANoteWithoutRecordedExpressionIsStoredAsItCame)
{
    Note note;
    note.noteNumber = 64;
    note.startBeat = 1.5;
    note.lengthBeats = 0.75;
    note.velocity = 90;
    const auto before = note;

    TakeDrainSettings settings;
    // Asks for a copy of the original on purpose: the result must still hold none, because the
    // missing expression mark decides first.
    settings.keepTakeOriginal = true;
    const auto run = clean (note, settings);

    EXPECT_EQ (note.noteNumber, before.noteNumber);
    EXPECT_DOUBLE_EQ (note.startBeat, before.startBeat);
    EXPECT_DOUBLE_EQ (note.lengthBeats, before.lengthBeats);
    EXPECT_EQ (note.velocity, before.velocity);
    EXPECT_TRUE (note.pitchPoints.empty());
    EXPECT_EQ (run.result.lfosCaptured, 0);
    EXPECT_FALSE (run.result.polished);
    EXPECT_FALSE (run.result.original.has_value());
    EXPECT_FALSE (run.crumbs.contains ("  -> LFODetect::run"));
}

TEST (TakeDrainChain, PolishRunsOnlyAtFullStrengthInTheMusicalMode)
{
    // The cases pin the limit: 0.999 already polishes, 0.998 does not, and mode 1 does not even at
    // full strength.
    struct Case { int mode; float strength; bool polished; };

    for (const auto c : { Case { 0, 0.998f, false }, Case { 0, 0.999f, true }, Case { 0, 1.0f, true },
                          Case { 1, 1.0f, false } })
    {
        // A fresh note for each case, since clean() clears recordedExpression and a reused note
        // would pass through untouched.
        auto note = expressiveNote();
        TakeDrainSettings settings;
        settings.simplifyMode = c.mode;
        settings.simplifyStrength = c.strength;
        const auto run = clean (note, settings);

        EXPECT_EQ (run.result.polished, c.polished) << c.mode << " " << c.strength;
        EXPECT_EQ (run.crumbs.contains ("  -> TakePolish"), c.polished);
        EXPECT_FALSE (note.recordedExpression);  // the simplify step clears the mark
    }
}

TEST (TakeDrainChain, KeepOriginalGivesAGhostedRedCopyOfTheRawTake)
{
    auto note = expressiveNote();
    const auto raw = note;
    TakeDrainSettings settings;
    settings.keepTakeOriginal = true;
    const auto run = clean (note, settings);

    // Stops the test here if there is no copy, as the next line dereferences it.
    ASSERT_TRUE (run.result.original.has_value());
    const auto& original = *run.result.original;
    EXPECT_TRUE (original.ghosted);
    EXPECT_FALSE (original.recordedExpression);
    EXPECT_TRUE (original.pitchLfos.empty());
    EXPECT_TRUE (original.hasCustomColours);
    EXPECT_EQ (original.colourA, 0xffef4444u);
    EXPECT_EQ (original.colourB, 0xffb91c1cu);
    EXPECT_TRUE (original.hasPointColour);
    EXPECT_EQ (original.pointColour, 0xffef4444u);
    EXPECT_FLOAT_EQ (original.lineWidth, 0.12f);
    // The same number of points as before the call shows that the copy was taken ahead of any
    // thinning.
    EXPECT_EQ (original.pitchPoints.size(), raw.pitchPoints.size());

    // Compares only the start of the first breadcrumb, so text after the length is free to change.
    EXPECT_TRUE (run.crumbs[0].startsWith ("drain: note pts=65 pressure=0 slide=0 len=2.00"));
}

TEST (TakeDrainChain, LfoCaptureUsesTheDrainsParametersAndCanBeSwitchedOff)
{
    const LfoDetectParams expected { 0.12, 3, 0.3, 3.0, 3, 0.08, 0.55 };
    EXPECT_EQ (TakeDrainChain::kLfoParams.minSwing, expected.minSwing);
    EXPECT_EQ (TakeDrainChain::kLfoParams.minCycles, expected.minCycles);
    EXPECT_EQ (TakeDrainChain::kLfoParams.fitDepthRatio, expected.fitDepthRatio);

    auto note = expressiveNote();
    TakeDrainSettings settings;
    settings.captureLfos = false;
    const auto run = clean (note, settings);
    // An empty LFO list could also mean that the detector ran and found nothing; the missing
    // breadcrumb shows that it did not run.
    EXPECT_FALSE (run.crumbs.contains ("  -> LFODetect::run"));
    EXPECT_TRUE (note.pitchLfos.empty());
}
