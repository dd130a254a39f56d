#pragma once

#include "model/Note.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

class NoteStore;

/** The loop settings an MPE JSON file carries beside the notes. They are written for other
    software; reading a file never applies them. */
struct MpeJsonLoop
{
    double loopEndBeat = -1.0;
    bool loopEndManual = false;
    double loopCount = 0.0;
};

/** How writeMpeJson went. io/ shows nothing: when failed(), the caller shows an asynchronous
    warning box with warningTitle and warningText and its single default button. */
struct MpeJsonWriteResult
{
    static constexpr const char* kWarningTitle = "Export MPE Sketch";
    static constexpr const char* kWriteFailedText =
        "Norvalento could not write the selected file. Check the folder permissions and free space.";

    /** The file written (or tried): the chosen one with the extension ".mpe". Empty when no file
        was chosen, which ends the command silently. */
    juce::File file;
    bool written = false;
    juce::String warningTitle;
    juce::String warningText;

    bool failed() const noexcept { return warningText.isNotEmpty(); }
};

/** Writes every note of the store (ghosted ones too, in store order, chops not expanded) and the
    loop settings as one JSON object on one line. A chosen name whose extension is not ".mpe" (in
    any case) gets it, replacing the one it has. The text goes to a temporary file that replaces
    the target only when it was written whole, so a failed write leaves the previous file as it
    was. The caller remembers the chosen folder, as for every file chooser. */
MpeJsonWriteResult writeMpeJson (const juce::File& chosen, const NoteStore& store, const MpeJsonLoop& loop);

/** writeMpeJson of notes copied from the store, for a thread of its own: a raised cancel flag (may
    be null) before the text is written leaves the target as it was and gives no warning. */
MpeJsonWriteResult writeMpeJsonNotes (const juce::File& chosen, const std::vector<Note>& notes, const MpeJsonLoop& loop,
                                      const std::atomic<bool>* cancel = nullptr);

/** The notes of an MPE JSON or Standard MIDI file: a file whose extension is ".mpe" (in any case)
    is read as JSON, any other through importMidiFile. Values are returned as the file has them,
    unclamped and unsorted (a note number of 200 or a negative start included); the import
    commands limit them. A file that cannot be read, or holds no "notes" array of note objects,
    gives an empty list. */
std::vector<Note> readMpeJson (const juce::File& file);

/** The notes of a file read for Import or Merge, and why nothing could be read. */
struct NotesFileRead
{
    static constexpr const char* kNotJsonText = "It is not an MPE file: its text is not JSON.";
    static constexpr const char* kNoNotesListText = "It is not an MPE file: it holds no list of notes.";

    std::vector<Note> notes;
    /** The reason the file could not be read, as the user reads it; empty when it was read (it
        may still hold no notes). */
    juce::String failure;
};

/** readMpeJson with the reason for a file it cannot read: a MIDI file's from importMidiFile, an
    MPE file's when it cannot be opened, is not JSON or holds no "notes" array. When cancel, if
    given, is raised, the read stops (within a megabyte of the file, a few thousand events or
    notes, or once the JSON text is parsed) and gives what it has, which the caller drops. */
NotesFileRead readNotesFile (const juce::File& file, const std::atomic<bool>* cancel = nullptr);

/** The notes of an MPE JSON text, read as readMpeJson reads a ".mpe" file; when failure is given,
    the reason a text gave no notes list goes there (as readNotesFile gives it). */
std::vector<Note> readMpeJsonText (const juce::String& text, juce::String* failure = nullptr);

/** The notes of a file made fit for the sketch, in file order, before Import or Merge adds them:
    note numbers 0..127, velocities 1..127, release velocities 0..127, starts at 0 or later and
    lengths of at least NoteStore::kMinNoteLength, every note ending by NoteTimeBounds::kMaxBeat. A note holding a number that is not finite (in
    its times, pitch or any curve point) is left out: nothing could place or play it. */
std::vector<Note> limitImportedNotes (std::vector<Note> notes);

/** Appends the expression points kept under the key ("pressurePoints", "slidePoints" or
    "panPoints") of a note object: each object element in array order, its handles and broken
    flag only when present. Elements that are not objects, and a key that is missing or not an
    array, add nothing. */
void readMpeExpressionPoints (const juce::var& noteObject, const juce::Identifier& key, CurvePointList& points);
