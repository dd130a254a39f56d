/*
 * Turns plug-in paths into descriptions, failure texts and a chosen class. A path passes the
 * checks for existence and a non-empty library, then the description cache, and only then goes to
 * a scan child, whose result fromChild turns into a status. Single and batch calls share that
 * order and that cache, which fromChild fills, so a file found once is normally answered without a
 * child. The remaining functions are pure helpers on the results: they word a failure, or identify
 * and pick a class.
 */
#include "hosting/PluginDescriber.h"

#include "hosting/SynthHost.h"
#include "hosting/SynthHostFiles.h"
#include "hosting/scan/ScanChildAnswer.h"
#include "platform/ScanChild.h"

#include <thread>

namespace PluginDescriber
{
namespace
{
// Built from its code point, so the source needs no non-ASCII literal, which juce::String would
// not read as UTF-8 from a plain char string.
juce::String bullet()
{
    return juce::String::charToString ((juce::juce_wchar) 0x2022);
}

/** A bundle folder without its Linux library (or an empty file) holds nothing to describe: no
    child is started for it. */
bool hasLibrary (const juce::String& path)
{
    return SynthHostFiles::pluginBinarySize (path) > 0;
}

// Maps one child's result to a status, checking from the outside in: how the process ended,
// whether its answer parses, whether the library loaded, and last what it held. Each early return
// leaves the descriptions empty and the cache untouched, so a failed file is tried again next
// time.
Described fromChild (const ScanChild::Result& result, const juce::String& path)
{
    Described described;

    switch (result.outcome)
    {
        case ScanChild::Outcome::notStarted: described.status = Status::noHelper; return described;
        case ScanChild::Outcome::crashed:    described.status = Status::crashed; return described;
        case ScanChild::Outcome::timedOut:   described.status = Status::timedOut; return described;
        case ScanChild::Outcome::damaged:    described.status = Status::unreadableAnswer; return described;
        case ScanChild::Outcome::finished:   break;
    }

    const auto answer = ScanChildAnswer::parse (result.output);

    if (! answer.readable)
    {
        described.status = Status::unreadableAnswer;
        return described;
    }

    // Tested before the descriptions, so a library that failed to load is not reported as merely
    // holding no plug-in.
    if (answer.libraryError.isNotEmpty())
    {
        described.status = Status::libraryDamaged;
        described.reason = answer.libraryError;
        return described;
    }

    for (auto* description : answer.descriptions)
        described.descriptions.push_back (*description);

    // An empty but readable answer is a result, not a failure. It is not cached either, since the
    // readers take an empty cache entry for a miss.
    described.status = described.descriptions.empty() ? Status::nothingFound : Status::found;

    // Cached at once: the next load or scan of this file skips the child.
    if (described.status == Status::found)
        SynthHost::writeCachedDescriptions (path, described.descriptions);

    return described;
}
} // namespace

// Returns one entry per path, in the order given. The first loop settles what needs no child and
// collects the other indices in pending. A path listed twice is handled twice, even if uncached
// both times.
std::vector<Described> describeAll (const juce::StringArray& paths, int timeoutMs, const std::atomic<bool>* stop)
{
    // Sized once and never resized afterwards: the workers write into its elements by index, and a
    // reallocation would pull them away.
    std::vector<Described> described ((size_t) paths.size());
    std::vector<int> pending;

    for (int i = 0; i < paths.size(); ++i)
    {
        auto& entry = described[(size_t) i];

        // The absolute-path test must come first, because juce::File asserts in debug builds when
        // it is constructed from a relative path.
        if (! juce::File::isAbsolutePath (paths[i]) || ! juce::File (paths[i]).exists())
        {
            entry.status = Status::missing;
            continue;
        }

        // Checked before the cache, so a bundle that has lost its library is not answered from
        // descriptions stored earlier.
        if (! hasLibrary (paths[i]))
        {
            entry.status = Status::nothingFound;
            continue;
        }

        entry.descriptions = SynthHost::readCachedDescriptions (paths[i]);

        if (! entry.descriptions.empty())
        {
            entry.status = Status::found;
            entry.fromCache = true;
            continue;
        }

        pending.push_back (i);
    }

    if (pending.empty())
        return described;

    // Dealt out in turn, so that shares of a sorted folder mix small and large bundles alike.
    const int children = juce::jmin (parallelChildren(), (int) pending.size());
    // With 4 children and 10 pending files the shares hold positions 0 4 8, 1 5 9, 2 6 and 3 7.
    // There are never more shares than files, so no child starts with nothing to do.
    std::vector<std::vector<int>> shares ((size_t) children);

    for (size_t i = 0; i < pending.size(); ++i)
        shares[i % (size_t) children].push_back (pending[i]);

    const auto helper = ScanChild::helperExecutable();
    std::vector<std::thread> workers;

    for (const auto& share : shares)
    {
        // Each worker holds its own copy of its share and borrows the rest by reference, which the
        // joins below keep alive. No lock guards the results, since an index belongs to exactly
        // one share.
        workers.emplace_back ([&, share]
        {
            juce::StringArray sharePaths;

            for (const int index : share)
                sharePaths.add (paths[index]);

            // Local to the worker, so the caller cannot see this child's process id; a batch is
            // ended early through stop.
            std::atomic<int> pidSlot { 0 };
            const auto results = ScanChild::runBatch (helper, sharePaths, timeoutMs, pidSlot, stop);

            // Relies on runBatch giving one result per path, in the same order. fromChild runs on
            // this thread, so cache writes for different files can overlap, and a share's answers
            // are cached only once its whole batch has returned.
            for (size_t i = 0; i < share.size(); ++i)
                described[(size_t) share[i]] = fromChild (results[i], sharePaths[(int) i]);
        });
    }

    // Must finish before the return: the threads still use locals of this function, and destroying
    // an unjoined std::thread terminates the program.
    for (auto& worker : workers)
        worker.join();

    return described;
}

Described describe (const juce::String& path, int timeoutMs, std::atomic<int>& pidSlot)
{
    Described described;

    if (! juce::File::isAbsolutePath (path) || ! juce::File (path).exists())
    {
        described.status = Status::missing;
        return described;
    }

    if (! hasLibrary (path))
    {
        described.status = Status::nothingFound;
        return described;
    }

    described.descriptions = SynthHost::readCachedDescriptions (path);

    if (! described.descriptions.empty())
    {
        described.status = Status::found;
        described.fromCache = true;
        return described;
    }

    // Runs on the calling thread and blocks it until the child's result is in.
    return fromChild (ScanChild::run (ScanChild::helperExecutable(), path, timeoutMs, pidSlot), path);
}

int parallelChildren()
{
    return ScanChild::usableCores();
}

juce::String nothingFoundMessage (const juce::String& path)
{
    return "No plugins found in the selected file.\n\nFile: " + path + "\n\nPossible causes:\n"
         + bullet() + " The file may be corrupted or incomplete\n"
         + bullet() + " It may be an AU/AAX plugin (Norvalento supports VST3 on Linux)\n"
         + bullet() + " Try re-downloading the plugin from the manufacturer\n\n"
                      "If the plugin works in your DAW, try:\n"
                      "  Settings > Add scan path > browse to the folder containing the .vst3";
}

juce::String classMissingMessage (const juce::String& path)
{
    return "The plugin file no longer holds the plugin that was used here.\n\nFile: " + path
         + "\n\nIt may have been updated or replaced by another plugin.";
}

juce::String failureMessage (const Described& described, const juce::String& path, int timeoutMs)
{
    switch (described.status)
    {
        // A found result has no failure text of its own and gets the general one.
        case Status::found:
        case Status::nothingFound:
            return nothingFoundMessage (path);

        case Status::missing:
            return "The plugin file is missing.\n\nFile: " + path
                 + "\n\nIt may have been moved, renamed or uninstalled.";

        case Status::crashed:
            return "The plugin crashed while it was being scanned.\n\nFile: " + path
                 + "\n\nYour session is safe: the scan ran in a separate process. "
                   "The plugin may need an update from its manufacturer.";

        case Status::timedOut:
            // Dividing by 1000.0 keeps the fraction for rounding: 29600 ms reads as 30 seconds,
            // where integer division would say 29. The caller must pass the limit the scan really
            // ran with.
            return "The plugin stopped responding while it was being scanned (no answer within "
                 + juce::String (juce::roundToInt (timeoutMs / 1000.0)) + " seconds).\n\nFile: " + path
                 + "\n\nYour session is safe: the scan was stopped. The plugin may need an update from its manufacturer.";

        case Status::libraryDamaged:
            return "The plugin's library could not be loaded: it may be damaged or incomplete.\n\nFile: " + path
                 + "\n\nReason: " + described.reason + "\n\nTry re-installing the plugin.";

        case Status::unreadableAnswer:
            return "The plugin's scan gave an answer that could not be read.\n\nFile: " + path
                 + "\n\nThe plugin may print too much while it loads, or be damaged.";

        case Status::noHelper:
            return "The plugin could not be scanned: the scanner \"" + juce::String (ScanChild::kHelperName)
                 + "\" is missing beside Norvalento. Re-installing Norvalento restores it.\n\nFile: " + path;
    }

    return nothingFoundMessage (path);
}

juce::String classIdOf (const juce::PluginDescription& description)
{
    // Padded to a fixed eight digits, so 0x1a2b gives "00001a2b". Stored ids are compared as text,
    // so changing the padding would stop them from matching.
    return juce::String::toHexString ((juce::uint32) description.uniqueId).paddedLeft ('0', 8);
}

bool isEffectClass (const juce::PluginDescription& description)
{
    if (description.isInstrument)
        return false;

    // Whole words are compared: "Fx|Delay" matches, while a word that merely begins with Fx does
    // not.
    for (const auto& word : juce::StringArray::fromTokens (description.category, "|", {}))
        if (word.trim().equalsIgnoreCase ("Fx"))
            return true;

    return false;
}

// The result points into descriptions, so it is valid only while that vector lives unchanged; do
// not pass a temporary and keep the pointer.
const juce::PluginDescription* pickClass (const std::vector<juce::PluginDescription>& descriptions,
                                          const juce::String& classId, bool wantInstrument)
{
    if (classId.isNotEmpty())
    {
        for (const auto& description : descriptions)
            if (classIdOf (description).equalsIgnoreCase (classId))
                return &description;

        // No fallback for a named class: null lets the caller tell that it is gone instead of
        // getting a different plug-in.
        return nullptr;
    }

    for (const auto& description : descriptions)
        if (wantInstrument ? description.isInstrument : isEffectClass (description))
            return &description;

    // The fallback may be of the other kind, so a caller that needs an instrument or an effect
    // must check what it got.
    return descriptions.empty() ? nullptr : &descriptions.front();
}
} // namespace PluginDescriber
