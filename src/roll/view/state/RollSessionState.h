#pragma once

#include "model/Note.h"
#include "roll/commands/SessionReverts.h"
#include "transforms/lfo_groove_tuning/GrooveSettings.h"

#include <set>
#include <vector>

/** What the roll keeps while a transform dialog is open (the dialog holds only its controls):
    what each session's previews rebuild from and what its cancel puts back. */
struct RollSessionState
{
    /** The arpeggiator's sources, taken out of the store when it opened, and its preview notes. */
    struct Arpeggiator
    {
        std::vector<Note> savedNotes;
        std::set<int> sourceIds;
        std::vector<int> previewIds;
    };

    /** The note the unison voices are made from (-1 none) and its preview notes. */
    struct Unison
    {
        int targetNoteId = -1;
        std::vector<int> previewIds;
    };

    /** Notes the chop dialog edits in place, and the ids its opening and closing clear. */
    struct Chop
    {
        std::vector<Note> savedNotes;
        std::set<int> noteIds;
    };

    Arpeggiator arpeggiator;
    Unison unison;
    Chop chop;
    /** The notes as they were when the quantize dialog opened; written back by id. */
    std::vector<Note> quantizeSavedNotes;
    /** The notes and the live groove as they were when the groove dialog opened. */
    std::vector<Note> grooveSavedNotes;
    GrooveSettings grooveSavedSettings;

    SessionReverts reverts;
};
