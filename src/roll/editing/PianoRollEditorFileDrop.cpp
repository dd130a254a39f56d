// Files dragged over the roll. While a drag is over it the roll marks it with the mouse position,
// and a MIDI or MPE file's notes are read once, on entry, to be previewed where they would land:
// at the beat under the mouse and moved by whole octaves towards the row under it. Audio files and
// pictures are welcomed with the drop hint. Dropping an audio file opens the Scan Audio dialog for
// it; other drops only end the drag.

#include "roll/view/PianoRollEditor.h"

#include "io/MpeJsonFile.h"
#include "roll/panels/RollCardLayouts.h"

#include <algorithm>
#include <cmath>

namespace
{
/** A path's extension, lower-cased: from its last dot, when that dot is in the file name. */
juce::String extensionOf (const juce::String& path)
{
    const int dot = path.lastIndexOfChar ('.');
    const int separator = std::max (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    return dot > separator ? path.substring (dot).toLowerCase() : juce::String();
}

bool hasNotes (const juce::String& path)
{
    const auto extension = extensionOf (path);
    return extension == ".mid" || extension == ".midi" || extension == ".mpe";
}

bool isAudio (const juce::String& path)
{
    static const juce::StringArray audio { ".wav", ".mp3", ".ogg", ".flac", ".aiff", ".aif" };
    return audio.contains (extensionOf (path));
}

bool isWelcome (const juce::String& path)
{
    static const juce::StringArray pictures { ".png", ".jpg", ".jpeg", ".bmp", ".gif" };
    return hasNotes (path) || isAudio (path) || pictures.contains (extensionOf (path));
}

/** The file's notes, the earliest starting at beat 0. Notes a damaged file gives without a
    usable start or length are left out of the preview. */
std::vector<Note> readPreviewNotes (const juce::String& path)
{
    auto notes = readMpeJson (juce::File (path));

    notes.erase (std::remove_if (notes.begin(), notes.end(), [] (const Note& n)
                 { return ! std::isfinite (n.startBeat) || ! std::isfinite (n.lengthBeats) || n.lengthBeats <= 0.0; }),
                 notes.end());

    if (notes.empty())
        return notes;

    const double earliest = std::min_element (notes.begin(), notes.end(), [] (const Note& a, const Note& b)
                                              { return a.startBeat < b.startBeat; })->startBeat;

    for (auto& note : notes)
        note.startBeat -= earliest;

    return notes;
}
} // namespace

bool PianoRollEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return std::any_of (files.begin(), files.end(), isWelcome);
}

void PianoRollEditor::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    auto& drop = fileDrop;
    drop.dragHoverActive = true;
    drop.dropPreviewValid = false;
    drop.dropPreviewNotes.clear();

    if (const auto* path = std::find_if (files.begin(), files.end(), hasNotes); path != files.end())
        drop.dropPreviewNotes = readPreviewNotes (*path);

    if (! drop.dropPreviewNotes.empty())
    {
        drop.dropPreviewValid = true;
        const auto lowest = std::min_element (drop.dropPreviewNotes.begin(), drop.dropPreviewNotes.end(),
                                              [] (const Note& a, const Note& b) { return a.noteNumber < b.noteNumber; });
        drop.dropPreviewAnchorPitch = std::min (127, lowest->noteNumber);
    }

    fileDragMove (files, x, y);
}

void PianoRollEditor::fileDragMove (const juce::StringArray&, int x, int y)
{
    auto& drop = fileDrop;
    drop.dropMouseX = x;
    drop.dropMouseY = y;

    if (drop.dropPreviewValid)
    {
        drop.dropPreviewStartBeat = std::max (0.0, xToBeat (static_cast<float> (x)));

        // Whole octaves only, so the file's notes keep their keys.
        const int pitch = juce::jlimit (0, 127, yToPitch (static_cast<float> (y)));
        drop.dropPreviewPitchShift = (pitch / 12 - drop.dropPreviewAnchorPitch / 12) * 12;
    }

    repaintRoll();
}

void PianoRollEditor::fileDragExit (const juce::StringArray&)
{
    auto& drop = fileDrop;
    drop.dragHoverActive = false;
    drop.dropPreviewValid = false;
    drop.dropPreviewNotes.clear();
    drop.dropPreviewPitchShift = 0;
    repaintRoll();
}

void PianoRollEditor::filesDropped (const juce::StringArray& files, int, int)
{
    fileDragExit (files);

    // An audio file is scanned into notes once the dialog has its tempo and channel.
    if (const auto* path = std::find_if (files.begin(), files.end(), isAudio);
        path != files.end() && RollCardLayouts::isDrawn (RollCardLayouts::Card::scanAudio))
    {
        cards.scanAudioPath = *path;
        panels.scanAudioPanelOpen = true;
        repaintRoll();
    }
}
