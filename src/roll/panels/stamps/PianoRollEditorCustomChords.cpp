// The user's own chords, the Stamp tool's Custom family, read from "custom_chords.json" in the
// preferences folder (saveCustomChords writes it).

#include "roll/view/PianoRollEditor.h"

#include "model/ChordShape.h"
#include "ui/foundation/Settings.h"

namespace
{
CustomChord readCustomChord (const juce::var& element)
{
    CustomChord chord;
    chord.name = "Custom";
    chord.family = ChordShape::kCustomFamilyIndex;

    if (auto* object = element.getDynamicObject())
    {
        if (object->hasProperty ("name"))
            chord.name = object->getProperty ("name").toString();

        // Written as a number here, as the family's name elsewhere: either way it is the Custom family.
        if (const auto& family = object->getProperty ("family"); family.isInt() || family.isInt64() || family.isDouble())
            chord.family = static_cast<int> (family);

        if (object->hasProperty ("allowInversions"))
            chord.allowInversions = static_cast<bool> (object->getProperty ("allowInversions"));

        if (const auto* intervals = object->getProperty ("intervals").getArray())
            for (const auto& interval : *intervals)
                chord.intervals.push_back (static_cast<int> (interval));
    }

    // A chord always sounds its root.
    if (chord.intervals.empty())
        chord.intervals.push_back (0);

    return chord;
}
} // namespace

void PianoRollEditor::loadCustomChords()
{
    const auto file = getAppDataFolder().getChildFile ("custom_chords.json");

    if (! file.existsAsFile())
        return;

    juce::var parsed;
    const auto result = juce::JSON::parse (file.loadFileAsString(), parsed);

    if (result.failed() || ! parsed.isArray())
    {
        // The next chord the user makes would write over the file: it is moved aside first, so
        // the chords in it can still be mended by hand. The list stays as it was.
        const auto kept = file.getSiblingFile ("custom_chords.unreadable.json").getNonexistentSibling (false);

        if (file.moveFileTo (kept))
            showStatusMessage ("Custom chords could not be read: the file is kept as " + kept.getFileName(), 8000);
        else
            showStatusMessage ("Custom chords could not be read from " + file.getFullPathName(), 8000);

        return;
    }

    customChords.clear();

    for (const auto& element : *parsed.getArray())
        customChords.push_back (readCustomChord (element));
}
