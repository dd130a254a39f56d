#pragma once

#include "roll/panels/stamps/PatternStamp.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

/** The pattern stamps of the user's stamps folder, then those of its "Factory" subfolder (read
    only), then the stamps saved since the last reload; with every tag they use. Stamps are
    addressed by their index; an index outside the list names none.

    Created empty on first use, filled by reload(). Message thread only. */
class StampLibrary
{
public:
    static StampLibrary& getInstance();

    /** Forgets every stamp and tag, then reads the user folder (created when missing) and the
        factory folder when there is one. */
    void reload();
    /** reload with the folders read on a thread of its own: a folder of large files takes
        seconds. The stamps and tags are replaced on the message thread, through post, after which
        onDone runs. A reload started meanwhile replaces this one, whose result is dropped. */
    void reloadInBackground (std::function<void (std::function<void()>)> post, std::function<void()> onDone);
    /** Waits for a background reload's thread (tests; it still posts its result). */
    void waitForReload();

    /** The stamps reload reads: every ".nvkstamp" file with notes of the user folder, then of
        its factory folder, each in listing order. A file reached twice
        (through a link, or a factory folder that leads back to the user folder or above it) is
        read once. Any thread; stops early when cancel (may be null) is raised. */
    static std::vector<PatternStamp> readFolders (const juce::File& userFolder, const std::atomic<bool>* cancel = nullptr);

    int size() const noexcept { return static_cast<int> (stamps.size()); }
    const std::vector<PatternStamp>& getStamps() const noexcept { return stamps; }
    PatternStamp* getStamp (int index) noexcept;
    /** The index of the stamp read from or saved to the file; -1 when none is. */
    int indexOfFile (const juce::File& file) const;

    /** The per-user stamps folder; not created here. */
    juce::File getUserFolder() const;
    /** Points the library at another folder (tests); an empty file restores the usual one. */
    void setUserFolder (const juce::File& folder);

    /** Every tag in use, lower-cased, each once, sorted by character code. */
    const juce::StringArray& getAllTags() const noexcept { return allTags; }
    void rebuildTags();

    /** Writes the stamp to a new file in the user folder, named after it, and appends a copy.
        The stamp keeps its new file, date and bounds. False when the file could not be written:
        the copy is kept until the next reload all the same. */
    bool saveStamp (PatternStamp& stamp);

    /** Indices, ascending, of the stamps whose name or one of whose tags contains the search
        text (any case), and that carry the tag filter as a whole tag (any case). Empty texts
        match everything. */
    std::vector<int> findMatching (const juce::String& search, const juce::String& tagFilter) const;

    /** A non-empty name replaces the stamp's; its file keeps its file name and is rewritten.
        False only when that rewrite failed. */
    bool renameStamp (int index, const juce::String& newName);
    /** The comma-separated text, each piece trimmed and lower-cased, empty ones dropped, becomes
        the stamp's tags; its file is rewritten. False only when that rewrite failed. */
    bool setStampTags (int index, const juce::String& tagText);
    /** Deletes the stamp's file (never a factory one) and drops it; later stamps move up. */
    void removeStamp (int index);

private:
    StampLibrary() = default;
    ~StampLibrary();

    void install (std::vector<PatternStamp> read);

    std::thread reloadThread;
    std::shared_ptr<std::atomic<bool>> reloadCancel;
    int reloadGeneration = 0;

    juce::File userFolder;
    std::vector<PatternStamp> stamps;
    juce::StringArray allTags;
};

/** The file name a stamp's name gives before its extension: the characters no file name may hold
    become "_", then only ASCII letters, digits, "_" and "-" are kept; "stamp" when nothing is
    left. */
juce::String makeStampFileBaseName (const juce::String& name);
