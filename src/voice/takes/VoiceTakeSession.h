#pragma once

#include "voice/takes/TakeLogic.h"

#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What the editor keeps between ticks for voice takes: the take's own state, its start and stall
    control, the tune gate's press edges, and the few things tests replace. */
struct VoiceTakeSession
{
    VoiceTakes::TakeState take;
    VoiceTakes::TakeControl control;
    VoiceTakes::TuneGateState tuneGate;

    /** The voice panel's tune-bind choice: where the tune gate comes from (VoiceTakes::
        TuneHoldSource) and whether a press toggles it rather than holds it. */
    int tuneHoldSource = VoiceTakes::tuneAlwaysOn;
    bool tuneHoldToggle = false;
    /** The root the panel chose with a table scale (scaleSel 2 and up), 0..11. */
    int scaleRoot = 0;

    /** The input device's rate when the WAV take started: the calibrator's rate during it. */
    double wavTakeRate = 0.0;
    /** The roll shows the live voice marker, to be cleared once the trace stops. */
    bool pitchIndicatorShown = false;

    /** The folder WAV takes are written to: "Norvalento Recordings" in the user's documents. */
    std::function<juce::File()> takeFolder = [] {
        return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Norvalento Recordings");
    };
    /** The time a take's file is named after. */
    std::function<juce::Time()> now = [] { return juce::Time::getCurrentTime(); };
    /** The mouse buttons and keys the tune gate reads. */
    std::function<juce::ModifierKeys()> modifiers = [] { return juce::ModifierKeys::currentModifiers; };
};
