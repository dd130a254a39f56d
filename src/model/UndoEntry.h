#pragma once

#include "model/CcLaneSnapshot.h"
#include "model/NoteSnapshot.h"

#include <functional>

/** One undo or redo step: the whole sketch (notes and lanes) and the groove mirror, so that a
    groove change undoes together with the notes it moved. The notes and lanes are shared records,
    so a step costs a pointer per note and lane, not a copy of the sketch. */
struct UndoEntry
{
    NoteList notes;
    CcLaneList lanes;
    float grooveSwing = 0.0f;
    float grooveTighten = 0.0f;
    int grooveStepsPerBeat = 4;
    bool grooveActive = false;

    /** What the step's edit changed outside the store and must undo with it (the trigger cues and
        loop end a stretch scales), or empty. The store calls it after releasing its lock, with
        true when the step is undone and false when it is redone; an undone step hands it on to
        its redo step and back. */
    std::function<void (bool undone)> outsideStore;
};
