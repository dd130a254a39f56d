/*
 * Holds the settings of the audio scan as plain data without logic; each member has an
 * initialiser, so a default-constructed block is completely filled.
 */
#pragma once

#include <juce_core/juce_core.h>

/** The block handed whole to the scan-to-notes analysis, in its member order. */
struct RollAudioScanParams
{
    bool scanEnabled = true;
    int scanHopDivisor = 4;
    float scanMinLevel = 0.04f;
    float scanOnsetLevel = 0.06f;
    double scanConfidence = 0.45;
    int scanMinFrames = 8;
    double scanPitchStability = 0.8;
    double scanGapBeats = 0.35;
    double scanLowHz = 60.0;
    double scanHighPercent = 85.0;
    int scanSmoothing = 3;
    double scanMergeCents = 45.0;
    double scanMinNoteMs = 60.0;
    double scanVelocityLow = 80.0;
    double scanVelocityHigh = 90.0;
    double scanSplitCents = 70.0;
    bool scanPolyphonic = false;
    double scanPolyThreshold = 35.0;
    double scanPolyMaxNotes = 5.0;
    double scanPolyMinGap = 8.0;
    bool scanQuantise = true;
    int scanQuantiseMode = 0;
    /* Members are independent: nothing here checks ranges or keeps a low value below its high
       partner. */
    int scanLowestNote = 60;
    int scanHighestNote = 115;
};
