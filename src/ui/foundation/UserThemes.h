#pragma once

#include "ui/foundation/ThemeSkin.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

/** One named user theme: a skin's colours plus where its file lives and when it was saved. */
struct UserThemeEntry : public ThemeSkin
{
    juce::String filePath;
    /** Milliseconds since 1970-01-01 UTC at the moment of saving, as decimal digits. */
    juce::String createdDate;
};

/** The user's named themes, kept as ".nvktheme" files in the "Themes" folder of the per-user
    folder, and the process-wide list of them that the theme panel shows.

    The list is in the order the folder listing gives the files, followed by themes saved since.
    Message thread only.
*/
class UserThemes
{
public:
    static constexpr const char* fileExtension = ".nvktheme";
    static constexpr const char* defaultThemeName = "My Theme";

    /** Empties the list, creates the Themes folder when missing and lists its theme files. */
    void reload();

    /** Appends every readable theme file directly inside the folder (not in subfolders). */
    void scanFolder (const juce::File& folder);

    /** Saves the current skin of the ThemeStore under a name as a new theme file with a unique,
        sanitised file name, and lists it. A name that is empty after trimming becomes
        "My Theme". The theme is listed only when its file was written; otherwise the list is
        unchanged and the result says what failed. */
    juce::Result saveTheme (const juce::String& name);

    /** Deletes the entry's file when one exists and removes the entry (even when the file
        could not be deleted). An index outside the list does nothing. */
    void deleteTheme (int index);

    /** Copies the entry's colours and name into the ThemeStore's Custom skin (its grid
        opacity stays) and makes Custom the current skin. An index outside the list does
        nothing. */
    void applyTheme (int index);

    int size() const noexcept                                     { return static_cast<int> (entries.size()); }
    bool isEmpty() const noexcept                                 { return entries.empty(); }
    const UserThemeEntry& operator[] (int index) const noexcept   { return entries[static_cast<size_t> (index)]; }
    const std::vector<UserThemeEntry>& getEntries() const noexcept { return entries; }

    /** The file-name stem for a theme name: the ten characters not allowed in file names
        become "_", anything but ASCII letters, digits, "_" and "-" is dropped, and "theme"
        stands in for a stem left empty. */
    static juce::String makeFileStem (const juce::String& themeName);

private:
    std::vector<UserThemeEntry> entries;
};

//==============================================================================
/** The process-wide list, created empty on first use. */
UserThemes& getUserThemeList();

/** The "Themes" folder inside the per-user folder. Not created here. */
juce::File getThemesFolder();

/** Reads one theme file. An entry with an empty name means the file is not a theme: it could
    not be read, is not JSON, or names itself "". A JSON value other than an object gives a
    theme named after the file with every colour at its fallback. */
UserThemeEntry readUserThemeFile (const juce::File& file);

/** A colour member of a theme file: a string's hexadecimal digits (other characters skipped,
    low 32 bits kept) or an integer truncated to 32 bits; anything else, or no member, gives the
    fallback. */
juce::Colour readThemeColour (const juce::var& json, const juce::Identifier& key, juce::Colour fallback);

/** Writes the entry as one JSON line to its filePath, through a hidden temporary file moved
    over the target. Returns false when the file could not be written. */
bool writeUserThemeFile (const UserThemeEntry& entry);
