#pragma once

#include "voice/calibration/GuidedMeasure.h"
#include "voice/calibration/VowelCapture.h"
#include "voice/panel/VoiceSettingsComponent.h"

/** The guided setup's measuring state kept by the panel: the two PITCH takes (histograms, picks,
    captured range, countdown) and the vowel pass (ten captures, the hold being measured, score and
    verdict). The walk reads it to paint its bars and to judge a step's progress. */
struct VoiceSettingsComponent::GuidedMeasureState
{
    guidedmeasure::PitchTakes pitch;
    vowelcapture::VowelPass vowels;

    /** The step cards' summaries as last built and the numbers they were built from: the page
        repaints at 30 Hz, and a text is made again only when what it says moved. */
    struct StepSummary
    {
        std::array<float, 4> key {};
        bool valid = false;
        juce::String text;
    };
    std::array<StepSummary, 3> stepSummaries;

    /** The device line as `checkInputDevice` last made it, and what it was made from. */
    guidedmeasure::InputCheckInputs deviceCheckInputs;
    guidedmeasure::InputCheck deviceCheck;
    bool deviceChecked = false;
};
