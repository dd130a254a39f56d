#pragma once

#include "model/Note.h"

/** Thins a freshly recorded take's pitch, pressure, slide and pan points once, as the recording
    settings choose: the mode (TakeSimplifyMode), the pitch strength and the expression strength
    (0..1; stronger thins more). With high-sample capture every tolerance is at its smallest. The
    grid (beats) places the on-beat points of the Musical mode. When LFOs were captured the pitch
    points they cover stay as they are and only those between them are thinned.

    Only a note carrying the recorded-take mark is touched: the mark is cleared and, unless the
    mode is Off, its points are thinned, the anchors of its LFOs found again by time, and points
    that are not finite numbers removed. Nothing else of the note changes. */
void RecordSimplify (Note& note, bool highSampleCapture, int mode, double gridBeats, double pitchStrength,
                     double expressionStrength, bool lfosCaptured);
