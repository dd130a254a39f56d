#pragma once

#include "roll/view/PianoRollEditor.h"
#include "support/DenseSketch.h"

namespace nvtest
{
/** Sets the roll's view so that all of denseVisibleSketch is on screen: its 64 beats across the
    grid and its 36 rows (from the lowest pitch up) down it. */
inline void showWholeDenseVisibleSketch (PianoRollEditor& roll)
{
    roll.view.zoomX = static_cast<float> (roll.view.visibleBeats) / static_cast<float> (kDenseVisibleBeats);
    roll.view.scrollX = 0.0f;
    roll.view.zoomY = 128.0f / (kDenseVisibleRows + 2.0f);
    roll.view.scrollY = 127.0f - (kDenseVisibleLowestPitch + kDenseVisibleRows + 0.5f);
}
} // namespace nvtest
