#pragma once

#include "model/Note.h"

#include <vector>

class PianoRollEditor;

/** The notes the scan panel's melody extraction found, into the sketch as one undo step: each
    added, cleaned like a voice take (without looking for LFOs) and selected, with a banner. An
    empty list (the extraction was cancelled or found nothing) or a roll that is gone (null)
    changes nothing. Message thread. */
void addExtractedScanNotes (PianoRollEditor* roll, std::vector<Note> notes);
