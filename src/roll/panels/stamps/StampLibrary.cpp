/*
 * Keeps the pattern stamps in memory, read from the user folder and its Factory subfolder, and
 * writes edits back to their files. Both reloads go through readFolders and install, which
 * replaces the list and rebuilds the tags; the background one reads on a thread and installs
 * through the caller's post. reloadGeneration drops a result that a newer reload has overtaken.
 * Renames and tag edits change the list first and then the file. Stamps are addressed by index, so
 * an install or a removal can make an index held elsewhere stale.
 */
#include "roll/panels/stamps/StampLibrary.h"

#include "roll/panels/stamps/PatternStampFile.h"
#include "ui/foundation/Settings.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace
{
const char* const kStampExtension = ".nvkstamp";
const char* const kFactoryFolderName = "Factory";
} // namespace

StampLibrary& StampLibrary::getInstance()
{
    static StampLibrary library;
    return library;
}

juce::File StampLibrary::getUserFolder() const
{
    return userFolder == juce::File() ? getAppDataFolder().getChildFile ("Stamps") : userFolder;
}

// Reads nothing by itself: the listed stamps stay until the next reload. An empty File brings back
// the default folder.
void StampLibrary::setUserFolder (const juce::File& folder)
{
    userFolder = folder;
}

// The pointer leads into the vector, so a save, a removal or an install can invalidate it.
PatternStamp* StampLibrary::getStamp (int index) noexcept
{
    return index >= 0 && index < size() ? &stamps[static_cast<size_t> (index)] : nullptr;
}

int StampLibrary::indexOfFile (const juce::File& file) const
{
    // An empty File would equal that of a stamp that has no file, so it counts as not found.
    if (file == juce::File())
        return -1;

    for (size_t i = 0; i < stamps.size(); ++i)
        if (stamps[i].file == file)
            return static_cast<int> (i);

    return -1;
}

// The flag stops the reader before its next file, and the join must follow, because destroying a
// std::thread that is still joinable ends the program.
StampLibrary::~StampLibrary()
{
    if (reloadCancel != nullptr)
        reloadCancel->store (true);

    waitForReload();
}

void StampLibrary::install (std::vector<PatternStamp> read)
{
    stamps = std::move (read);
    rebuildTags();
}

void StampLibrary::reload()
{
    // A background reload still on its way would bring back an older list.
    ++reloadGeneration;
    const auto folder = getUserFolder();
    folder.createDirectory();
    install (readFolders (folder));
}

// The list is replaced inside the function handed to post, so post has to run it on the thread
// that uses the list. onDone may be empty, and it is not called when the reload is cancelled or
// overtaken.
void StampLibrary::reloadInBackground (std::function<void (std::function<void()>)> post, std::function<void()> onDone)
{
    if (reloadCancel != nullptr)
        reloadCancel->store (true);

    // Assigning over a joinable std::thread ends the program, so the old one is joined first; its
    // raised flag keeps the wait short.
    waitForReload();

    const auto folder = getUserFolder();
    folder.createDirectory();
    // Each run gets its own flag; setting a shared one back to false could revive the run just
    // cancelled.
    reloadCancel = std::make_shared<std::atomic<bool>> (false);
    // Captured by value: if this run holds 3 and a later reload makes the generation 4, its result
    // is dropped.
    const int ticket = ++reloadGeneration;

    reloadThread = std::thread ([this, folder, cancel = reloadCancel, ticket, post = std::move (post), onDone = std::move (onDone)]
    {
        // Held by a shared pointer so that copies of the posted function share one list instead of
        // copying it.
        auto read = std::make_shared<std::vector<PatternStamp>> (readFolders (folder, cancel.get()));

        // A cancelled read may have stopped halfway, so its list must not be installed.
        if (cancel->load())
            return;

        post ([this, read, ticket, onDone]
        {
            // A later reload owns the list now.
            if (ticket != reloadGeneration)
                return;

            install (std::move (*read));

            if (onDone)
                onDone();
        });
    });
}

void StampLibrary::waitForReload()
{
    if (reloadThread.joinable())
        reloadThread.join();
}

namespace
{
/** The path with every link resolved; empty when it cannot be (a loop, a link to nothing). */
std::filesystem::path realPathOf (const juce::File& file)
{
    std::error_code error;
    auto path = std::filesystem::canonical (file.getFullPathName().toStdString(), error);
    return error ? std::filesystem::path() : path;
}

/** True when a lies inside b or is b. */
bool isWithin (const std::filesystem::path& a, const std::filesystem::path& b)
{
    // Compares whole path components: /x/Stamps/Factory lies within /x/Stamps, but /x/Stamps2 does
    // not.
    const auto [end, unused] = std::mismatch (b.begin(), b.end(), a.begin(), a.end());
    return end == b.end();
}

void readFolder (const juce::File& folder, bool isFactory, std::vector<PatternStamp>& out,
                 std::set<std::filesystem::path>& seen, const std::atomic<bool>* cancel)
{
    // The search is not recursive, so the Factory subfolder's files are not read as the user's
    // own.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + kStampExtension))
    {
        if (cancel != nullptr && cancel->load())
            return;

        // One file reached by two names is one stamp.
        if (const auto real = realPathOf (file); real.empty() || ! seen.insert (real).second)
            continue;

        // A stamp without notes is left out of the list.
        if (auto stamp = readPatternStampFile (file, isFactory); ! stamp.notes.empty())
            out.push_back (std::move (stamp));
    }
}
} // namespace

std::vector<PatternStamp> StampLibrary::readFolders (const juce::File& userFolder, const std::atomic<bool>* cancel)
{
    std::vector<PatternStamp> read;
    std::set<std::filesystem::path> seen;
    // The user folder is read first, so a file reachable from both folders is listed as the
    // user's.
    readFolder (userFolder, false, read, seen, cancel);

    // A factory folder that leads back to the user folder, or to a folder holding it, would list
    // the user's own stamps again as factory ones.
    const auto factory = userFolder.getChildFile (kFactoryFolderName);
    const auto realFactory = realPathOf (factory);

    if (factory.isDirectory() && ! realFactory.empty() && ! isWithin (realPathOf (userFolder), realFactory))
        readFolder (factory, true, read, seen, cancel);

    return read;
}

void StampLibrary::rebuildTags()
{
    // The set sorts the tags and merges those that differ only in case.
    std::set<juce::String> tags;

    for (const auto& stamp : stamps)
        for (const auto& tag : stamp.tags)
            tags.insert (tag.toLowerCase());

    allTags.clear();
    for (const auto& tag : tags)
        allTags.add (tag);
}

// Replacing comes before filtering, so "My Riff?" becomes "My_Riff_". Other characters, accented
// letters among them, are dropped, and a name with nothing left becomes "stamp".
juce::String makeStampFileBaseName (const juce::String& name)
{
    juce::String base;

    for (auto c : name)
    {
        if (juce::String (" /\\:*?\"<>|").containsChar (c))
            c = '_';

        const bool asciiLetterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');

        if (asciiLetterOrDigit || c == '_' || c == '-')
            base += juce::String::charToString (c);
    }

    return base.isEmpty() ? juce::String ("stamp") : base;
}

// Also fills in the caller's stamp, before the list takes its copy. The stamp is listed even when
// writing fails; only the result tells.
bool StampLibrary::saveStamp (PatternStamp& stamp)
{
    const auto folder = getUserFolder();
    folder.createDirectory();

    // A name already taken gets "_2", "_3", ...: no save ever writes over another stamp.
    const auto base = makeStampFileBaseName (stamp.name);
    auto file = folder.getChildFile (base + kStampExtension);

    for (int n = 2; file.existsAsFile(); ++n)
        file = folder.getChildFile (base + "_" + juce::String (n) + kStampExtension);

    stamp.file = file;
    stamp.isFactory = false;
    stamp.createdDate = makeStampCreatedDate();
    stamp.updateBounds();

    const bool written = writePatternStampFile (stamp);

    stamps.push_back (stamp);
    rebuildTags();
    return written;
}

// Both conditions must hold: the search may be part of the name or of a tag, while the filter must
// equal a whole tag. Case is ignored, and an empty text matches everything.
std::vector<int> StampLibrary::findMatching (const juce::String& search, const juce::String& tagFilter) const
{
    std::vector<int> found;
    const auto text = search.toLowerCase();

    for (size_t i = 0; i < stamps.size(); ++i)
    {
        const auto& stamp = stamps[i];
        bool textMatches = text.isEmpty() || stamp.name.toLowerCase().contains (text);
        bool tagMatches = tagFilter.isEmpty();

        for (const auto& tag : stamp.tags)
        {
            textMatches = textMatches || tag.toLowerCase().contains (text);
            tagMatches = tagMatches || tag.equalsIgnoreCase (tagFilter);
        }

        if (textMatches && tagMatches)
            found.push_back (static_cast<int> (i));
    }

    return found;
}

// Returns false only when a write fails, so an empty name or a bad index gives true. The file
// keeps its old name, and a factory stamp's new name lasts only until the next reload.
bool StampLibrary::renameStamp (int index, const juce::String& newName)
{
    auto* stamp = getStamp (index);

    if (newName.isEmpty() || stamp == nullptr)
        return true;

    stamp->name = newName;
    return stamp->isFactory || writePatternStampFile (*stamp);
}

bool StampLibrary::setStampTags (int index, const juce::String& tagText)
{
    juce::StringArray tags;

    // Blank pieces are dropped: " Bass, ,Lead" gives "bass" and "lead".
    for (const auto& piece : juce::StringArray::fromTokens (tagText, ",", {}))
        if (const auto tag = piece.trim().toLowerCase(); tag.isNotEmpty())
            tags.add (tag);

    auto* stamp = getStamp (index);

    if (stamp == nullptr)
        return true;

    stamp->tags = tags;
    const bool written = stamp->isFactory || writePatternStampFile (*stamp);
    rebuildTags();
    return written;
}

void StampLibrary::removeStamp (int index)
{
    const auto* stamp = getStamp (index);

    if (stamp == nullptr)
        return;

    // A factory stamp only leaves the list; its file stays, and the next reload can bring it back.
    if (! stamp->isFactory && stamp->file.existsAsFile())
        stamp->file.deleteFile();

    // Comes after the file is deleted, because erasing invalidates the stamp pointer.
    stamps.erase (stamps.begin() + index);
    rebuildTags();
}
