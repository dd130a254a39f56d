#pragma once

#include "roll/view/PianoRollEditor.h"

#include <cmath>

namespace nvtest
{
/** The pixel row nearest the middle of the pixels the roll reads as the pitch's row: a press there
    lands on that row however the rows' edges fall in whole pixels. */
inline float rowMiddle (const PianoRollEditor& roll, int pitch)
{
    float top = roll.pitchToY (pitch);
    float bottom = top;

    while (top > 0.0f && roll.yToPitch (top - 1.0f) == pitch)
        top -= 1.0f;

    while (bottom < (float) roll.getHeight() && roll.yToPitch (bottom + 1.0f) == pitch)
        bottom += 1.0f;

    return std::floor ((top + bottom) / 2.0f);
}
} // namespace nvtest
