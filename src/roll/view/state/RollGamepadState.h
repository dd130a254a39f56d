#pragma once

#include "roll/view/overlays/GamepadCursor.h"

/** Game-controller editing over the roll: its cursor, grab and box selection. */
struct RollGamepadState
{
    /** The controller has been used since it connected. */
    bool gamepadActive = false;
    GamepadCursor gamepadCursor;
    /** Grab mode: 0 none, 1 lengthen the created note, 2 move the grabbed note. */
    int gamepadEditMode = 0;
    /** Polls A has been held since its press; a grab starts on the 12th. */
    int holdCounter = 0;
    /** The note A pressed on (its start and key when grabbed), and the note A created. */
    int grabbedNoteId = -1;
    double grabbedStartBeat = 0.0;
    int grabbedNoteNumber = 0;
    int createdNoteId = -1;
    double createdBeat = 0.0;
    bool gamepadBoxSelecting = false;
    double gamepadBoxAnchorBeat = 0.0;
    double gamepadBoxAnchorPitch = 0.0;
};
