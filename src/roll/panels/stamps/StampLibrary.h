#pragma once

#include "roll/panels/stamps/PatternStamp.h"

#include <optional>
#include <vector>

/** The pattern library: the user's stamp files (".nvkstamp") in the Stamps folder and the factory
    ones in its "Factory" subfolder, with the tags they use. Message thread only. */
class StampLibrary
{
public:
    static StampLibrary& getInstance();

    /** The folder of the user's stamps. */
    juce::File getUserFolder() const;
    /** Points the library at another folder (tests, a moved preferences folder). */
    void setUserFolder (const juce::File& folder);

    /** Reads the user folder and its Factory subfolder again; unreadable files are skipped. */
    void reload();

    const std::vector<PatternStamp>& getPatterns() const noexcept { return patterns; }
    int size() const noexcept                                     { return (int) patterns.size(); }
    PatternStamp* getPattern (int index) noexcept;

    /** The index of the pattern read from or saved to the file; -1 when none is. */
    int indexOfFile (const juce::File& file) const;

    /** The tags of all patterns, in order of first appearance. */
    const juce::StringArray& getTags() const noexcept             { return tags; }
    void rebuildTagList();

    /** Indices of the patterns whose name contains the search text (any case) and that carry the
        tag ("" any), in library order. */
    std::vector<int> findMatching (const juce::String& search, const juce::String& tag) const;

    /** Writes the pattern as a stamp file in the user folder (name sanitised, a free file name
        chosen) and appends it to the list; false when the file could not be written. */
    bool saveStamp (PatternStamp pattern);

    /** Removes the pattern from the list (later ones move up) and rebuilds the tags. */
    void removePattern (int index);

private:
    StampLibrary() = default;

    juce::File userFolder;
    std::vector<PatternStamp> patterns;
    juce::StringArray tags;
};

/** Rewrites one pattern's stamp file (through a temporary file); false when it has none or the
    write failed. */
bool writePatternStampFile (const PatternStamp& pattern);

/** Reads a stamp file; nothing when it is not one. */
std::optional<PatternStamp> readPatternStampFile (const juce::File& file);
