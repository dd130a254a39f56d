#pragma once

#include "model/Note.h"
#include "voice/LFODetect.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

/** What the take drain reads of the recording preferences for one note. */
struct TakeDrainSettings
{
    bool keepTakeOriginal = false;
    bool captureLfos = true;
    bool highSampleCapture = false;
    /** 0 Musical, 1 Geometric, 2 Raw. */
    int simplifyMode = 0;
    float simplifyStrength = 1.0f;
    float simplifyStrengthExpr = 0.75f;
    bool preserveFineTuning = false;
    /** The roll's pitch step in semitones (12 / the tuning's divisions). */
    double pitchStepSemitones = 1.0;
};

/** One recorded note after the clean-up, and the untouched copy to show beside it. */
struct TakeDrainResult
{
    int lfosCaptured = 0;
    bool polished = false;
    /** Set only with keepTakeOriginal for a note with recorded expression: already ghosted and
        coloured as the original of a take. */
    std::optional<Note> original;
};

/** The clean-up every recorded MIDI note goes through before it joins the sketch: a note with
    recorded expression has its vibrato captured as LFOs (when asked) and, in the Musical mode at
    full strength, its pitch curve polished; every note is simplified. Each step is told to the
    breadcrumb. */
struct TakeDrainChain
{
    /** Vibrato of a hand on a wheel or a key: shallow swings count. */
    static constexpr LfoDetectParams kLfoParams { 0.12, 3, 0.3, 3.0, 3, 0.08, 0.55 };
    /** The quarter-beat grid the take's points snap to. */
    static constexpr double kGridBeats = 0.25;
    /** Polish only at this strength or more: below it the user asked to keep more of the take. */
    static constexpr float kPolishStrength = 0.999f;
    static constexpr double kFineTuningSnapFraction = 0.02;

    // The ghosted original's look.
    static constexpr juce::uint32 kOriginalColourA = 0xffef4444;
    static constexpr juce::uint32 kOriginalColourB = 0xffb91c1c;
    static constexpr float kOriginalLineWidth = 0.12f;

    static TakeDrainResult clean (Note& note, const TakeDrainSettings& settings,
                                  const std::function<void (const juce::String&)>& breadcrumb);
};
