// The user's own chords, the Stamp tool's "Custom" family, kept in "custom_chords.json" in the
// per-user folder.

#include "roll/view/PianoRollEditor.h"

#include "platform/RegularFile.h"
#include "roll/panels/stamps/CustomChordFile.h"
#include "ui/foundation/Settings.h"

namespace
{
juce::File customChordsFile()
{
    return getAppDataFolder().getChildFile ("custom_chords.json");
}
} // namespace

void PianoRollEditor::loadCustomChords()
{
    const auto file = customChordsFile();

    if (! file.existsAsFile())
        return;

    std::vector<CustomChord> chords;

    if (const auto read = CustomChordFile::read (file, chords); read.failed())
    {
        // The list stays as it is, and the next save would write over the user's file: a copy
        // of it is kept first, so the chords in it can still be mended by hand.
        // Only a regular file is copied: reading a pipe put there would never end.
        const auto backup = file.getSiblingFile (file.getFileName() + ".bak");

        if (RegularFile::isRegular (file) && file.copyFileTo (backup))
            showBanner ("Custom chords could not be read", read.getErrorMessage() + " A copy is kept as: " + backup.getFullPathName());
        else
            showBanner ("Custom chords could not be read", read.getErrorMessage() + " " + file.getFullPathName());

        return;
    }

    customChords = std::move (chords);
    rebuildCustomChordTable();
}

bool PianoRollEditor::saveCustomChords()
{
    const auto file = customChordsFile();

    if (CustomChordFile::write (file, customChords))
        return true;

    // The chords stay as edited; the next save writes them again.
    showBanner ("Failed to save custom chords to:", file.getFullPathName());
    return false;
}

void PianoRollEditor::rebuildCustomChordTable()
{
    customChordShapes.clear();
    customChordShapes.reserve (customChords.size());

    for (const auto& chord : customChords)
        customChordShapes.push_back ({ chord.name, chord.intervals });
}

void PianoRollEditor::deleteCustomChord (int index)
{
    if (index < 0 || index >= static_cast<int> (customChords.size()))
        return;

    customChords.erase (customChords.begin() + index);
    rebuildCustomChordTable();
    saveCustomChords();

    if (stamp.stampFamily == ChordShape::kCustomFamilyIndex)
        stamp.stampChordIndex = juce::jlimit (0, std::max (0, static_cast<int> (customChordShapes.size()) - 1), stamp.stampChordIndex);
}
