#pragma once

#include "model/CustomNoteSetting.h"
#include "transforms/lfo_groove_tuning/Tuning.h"

#include <map>

/** Snapping to the scale, the pitch grid and the tuning, and the keyboard's per-key labels. */
struct RollScaleState
{
    bool scaleHighlight = false;
    /** Pitch class 0..11 of the root. */
    int scaleRoot = 0;
    /** Row 0..11 of the scale table (RollScale). */
    int scaleMode = 0;
    /** New and moved pitches snap to the scale (with the highlight on). */
    bool scaleLock = false;
    bool scalePredictor = false;
    /** Keyboard rows named by scale degree ("Name rows 1-7"). */
    bool nameRowsByDegree = false;

    /** Steps per octave of the pitch grid; 12 is ordinary semitones. */
    int pitchDivisions = 12;

    /** Pitches snap to the active tuning: the document's "tuneSnapOn". */
    bool tuningSnapEnabled = false;
    /** The chosen tuning in the built-in list followed by the custom ones: "tuneSnapIdx". */
    int activeTuningIndex = 0;
    /** The frequency of A (MIDI 69) the tuning maths and Set Pitch work from: "tuneSnapHz". */
    double tuneSnapHz = 440.0;
    bool hasActiveTuning = false;
    Tuning activeTuning;
    /** The keyboard shows just-ratio labels while tuning snap is on. */
    bool showTuningRatioLabels = true;

    /** Per MIDI key: its label, whether its notes take a colour, and the colour. The keyboard
        widens to fit the labels; the document keeps a copy. */
    std::map<int, CustomNoteSetting> keyLabels;
};
