#pragma once

#include "roll/view/overlays/GamepadCursor.h"

/** Game-controller editing over the roll: its cursor, edit mode and box selection. */
struct RollGamepadState
{
    bool gamepadActive = false;
    GamepadCursor gamepadCursor;
    /** 0 none, 1 length, 2 move. */
    int gamepadEditMode = 0;
    bool gamepadBoxSelecting = false;
    double gamepadBoxAnchorBeat = 0.0;
    double gamepadBoxAnchorPitch = 0.0;
};
