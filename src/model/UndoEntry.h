#pragma once

#include "model/CcLane.h"
#include "model/Note.h"

#include <vector>

/** One undo or redo step: the whole sketch (notes and lanes) and the groove mirror, so that a
    groove change undoes together with the notes it moved. */
struct UndoEntry
{
    std::vector<Note> notes;
    std::vector<CcLane> lanes;
    float grooveSwing = 0.0f;
    float grooveTighten = 0.0f;
    int grooveStepsPerBeat = 4;
    bool grooveActive = false;
};
