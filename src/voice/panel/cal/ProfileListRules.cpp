/*
 * Translates between combo box ids, library indices and profile names, so an index holds only for
 * the list the ids were built from.
 */
#include "voice/panel/cal/ProfileListRules.h"

#include "voice/calibration/VoiceProfileLibrary.h"

namespace profilelistrules
{
int libraryIndex (int id, int numSaved) noexcept
{
    const int index = id - kFirstLibraryId;
    // With 3 names saved, 102 gives 2 and 103 gives -1; checking id itself keeps 5 from returning
    // -95.
    return id >= kFirstLibraryId && index < numSaved ? index : -1;
}

int selectedId (const juce::StringArray& saved, const juce::String& name)
{
    for (int i = saved.size(); --i >= 0;)
        if (saved[i] == name)
            return kFirstLibraryId + i;

    const auto& voices = VoiceProfileLibrary::typicalVoices();

    for (size_t i = 0; i < voices.size(); ++i)
        if (name == voices[i].name)
            return (int) i + 1;

    return 0;
}

juce::String offeredSaveName (const juce::String& profileName, juce::Time now)
{
    const auto name = profileName.trim();
    return name.isNotEmpty() ? name : "Voice " + now.formatted ("%Y-%m-%d %H%M");
}
} // namespace profilelistrules
