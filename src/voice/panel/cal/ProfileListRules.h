#pragma once

#include <juce_core/juce_core.h>

/** The CAL tab's profile box as values: which entry the current profile is, which library name an
    entry stands for, and the name SAVE AS offers. */
namespace profilelistrules
{
/** Ids of the typical voices are 1..5; the library's names start here. */
constexpr int kFirstLibraryId = 100;

inline constexpr const char* kTypicalHeading = "Typical voices";
inline constexpr const char* kLibraryHeading = "Calibrated";
inline constexpr const char* kNothingChosenText = "Calibration...";

/** The library index an entry id stands for, or -1 for a typical voice, none, or an id past the list. */
int libraryIndex (int id, int numSaved) noexcept;

/** The entry to select for the profile named name: the last library name equal to it (exactly),
    else the typical voice of that name, else 0 (nothing). */
int selectedId (const juce::StringArray& saved, const juce::String& name);

/** What SAVE AS offers: the profile's trimmed name, or "Voice " and the local date and time
    ("%Y-%m-%d %H%M") for a profile without one. */
juce::String offeredSaveName (const juce::String& profileName, juce::Time now);
} // namespace profilelistrules
