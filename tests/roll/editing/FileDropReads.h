#pragma once

#include "roll/editing/DroppedNotesRead.h"
#include "roll/view/PianoRollEditor.h"

namespace nvtest
{
/** Waits until the roll's reads of dropped files have gone as far as they go on their own threads:
    the overlay picture decoded (its end posted), the dragged notes file read (its preview posted),
    each dropped one placed and prepared (its notes posted). Running what they posted is the
    caller's part. */
inline void waitForFileDropReads (PianoRollEditor& roll)
{
    roll.waitForOverlayPicture();

    if (roll.droppedNotesRead != nullptr)
        roll.droppedNotesRead->waitUntilRead();

    for (auto& read : roll.droppedNotesPlacing)
        read->waitUntilDone();
}
} // namespace nvtest
