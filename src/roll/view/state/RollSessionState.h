#pragma once

#include "model/Note.h"
#include "model/NoteIdSet.h"
#include "roll/commands/LastTuning.h"
#include "roll/commands/RampRule.h"
#include "roll/commands/SessionReverts.h"
#include "transforms/QuantizeSettings.h"
#include "transforms/lfo_groove_tuning/GrooveSettings.h"

#include <cstdint>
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
        NoteIdSet sourceIds;
        std::vector<int> previewIds;
        /** The store's version after the session's own last change (opening or preview). */
        std::uint64_t storeVersion = 0;
    };

    /** The note the unison voices are made from (-1 none) and its preview notes. */
    struct Unison
    {
        int targetNoteId = -1;
        std::vector<int> previewIds;
        /** The source note as it was taken out, and the store's version after the session's own
            last change. */
        std::vector<Note> savedNotes;
        std::uint64_t storeVersion = 0;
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
    /** The settings of the last quantize applied from the dialog; the Q key repeats them. */
    QuantizeSettings lastQuantizeSettings;
    bool hasLastQuantizeSettings = false;
    LastTuning lastTuning;
    /** The dialogs nothing paints yet stay closed in the app, so that nothing unseen takes input;
        their sessions still run where this is set (the tests drive them by the dialogs' state). */
    bool openUnpaintedDialogs = false;
    /** The selected notes' pitch points and spans when the Ramp dialog opened, in the order of
        the roll's copy; every preview rebuilds from them. */
    std::vector<RampOriginal> rampOriginals;
    /** The same notes whole: every preview, cancel and apply starts by writing them back, so that
        nothing of an earlier preview (a curve moved by a span change) is left behind. */
    std::vector<Note> rampSavedNotes;

    /** The selected notes whole when the Strum dialog opened, in the order of the roll's copy. */
    std::vector<Note> strumOriginals;

    /** A groove edit: what the Groove dialog's previews rebuild from and its cancel puts back. The
        dialog itself lives in the roll's groove slot. */
    struct GrooveEditState
    {
        /** Every note of the store as it was when the edit began. */
        std::vector<Note> savedNotes;
        /** The saved notes with the saved live groove taken out. */
        std::vector<Note> degrooved;
        /** False: the whole track, the groove live while editing; true: only the target notes. */
        bool applyToSelection = false;
        NoteIdSet targetIds;
        /** The live groove when the edit began. */
        GrooveSettings savedGroove;
        bool active = false;
    };

    GrooveEditState groove;

    SessionReverts reverts;
};
