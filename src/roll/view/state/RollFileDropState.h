#pragma once

#include "model/Note.h"

#include <vector>

/** A file dragged over the roll, as the drag callbacks leave it for the drop overlay. */
struct RollFileDropState
{
    /** A file drag is over the roll. */
    bool dragHoverActive = false;
    /** dropPreviewNotes holds the notes of the dragged MIDI or MPE file. */
    bool dropPreviewValid = false;
    /** The file's notes, shifted so the earliest starts at beat 0; note numbers as in the file. */
    std::vector<Note> dropPreviewNotes;
    /** Beat at which the preview starts; 0 or more. */
    double dropPreviewStartBeat = 0.0;
    /** Octaves the preview is moved by, in semitones (a multiple of 12). */
    int dropPreviewPitchShift = 0;
    /** The lowest note number of the preview (at most 127): the note the octave shift keys on. */
    int dropPreviewAnchorPitch = 127;
    /** The last position of the drag in the roll. */
    int dropMouseX = 0;
    int dropMouseY = 0;

    /** Where a preview note lands: its note number moved by the shift, kept on the keyboard so a
        note pushed past either end is drawn on the edge row instead of vanishing. */
    static int landingPitch (const Note& note, int pitchShift) noexcept
    {
        const long long pitch = static_cast<long long> (note.noteNumber) + pitchShift;
        return static_cast<int> (pitch < 0 ? 0 : (pitch > 127 ? 127 : pitch));
    }
};
