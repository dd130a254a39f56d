/*
 * Turns scan lists into cache text and back, and applies the sorting and duplicate rules to a
 * list. Two formats share the same helpers: the quick cache opens with a header and a signature
 * and keeps its text fields in Base64, while the deep scan's file holds plain rows split at bars.
 * Writing builds one text from the list and then replaces the file; reading splits the text into
 * lines and fields and skips rows that are too short. An unreadable file counts as an empty one,
 * so the readers answer false, an empty list or no kind.
 */
#include "hosting/scan/ScanCacheFiles.h"

#include "hosting/CrlfTextFile.h"
#include "platform/RegularFile.h"
#include "ui/foundation/Settings.h"

#include <sys/stat.h>

#include <algorithm>

namespace ScanCacheFiles
{
namespace
{
/** A cache lists the plug-ins of one machine, a line each: a larger file is no cache of ours. */
constexpr juce::int64 kMaxCacheFileBytes = 8 * 1024 * 1024;

/** The cache's text; empty when it is no regular file (a device there would never end, a pipe
    never begin), is too large or cannot be read. */
juce::String readCacheText (const juce::File& file)
{
    juce::String text;
    RegularFile::loadText (file, text, kMaxCacheFileBytes);
    return text;
}

// Base64 contains neither a bar nor a line end, so a name, a path or the signature with its line
// feeds fits one field or line.
juce::String toBase64 (const juce::String& text)
{
    return juce::Base64::toBase64 (text);
}

/** Not valid Base64 (or not UTF-8) gives the empty text. */
juce::String fromBase64 (const juce::String& field)
{
    if (field.isEmpty())
        return {};

    juce::MemoryOutputStream bytes;

    if (! juce::Base64::convertFromBase64 (bytes, field))
        return {};

    // Base64 can decode to any bytes, so they are checked before a string is built from them.
    if (! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (bytes.getData()), (int) bytes.getDataSize()))
        return {};

    return bytes.toUTF8();
}

juce::String absolutePath (const juce::String& path)
{
    // An empty path stays empty: resolved below, it would become the working directory, which
    // exists, and readQuickScanCache would keep the entry.
    if (path.isEmpty())
        return {};

    if (juce::File::isAbsolutePath (path))
        return juce::File (path).getFullPathName();

    return juce::File::getCurrentWorkingDirectory().getChildFile (path).getFullPathName();
}

// The readers test for "AU" alone, so any other format is written, and read back, as VST3.
juce::String formatField (int format)
{
    return format == ScanResult::formatAu ? "AU" : "VST3";
}

void writeCacheText (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    replaceFileWithCrlfText (file, text);  // a failure keeps the old file; the next scan rewrites it
}
} // namespace

juce::File getQuickScanCachePath()   { return getAppDataFolder().getChildFile ("quick_scan.cache"); }
juce::File getScanResultsCachePath() { return getAppDataFolder().getChildFile ("scan_results.cache"); }
juce::File getFxCachePath()          { return getAppDataFolder().getChildFile ("fx_cache.txt"); }

juce::int64 folderWriteTimeMs (const juce::File& folder)
{
    struct stat info {};

    if (::stat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return 0;

    // The cast comes before the multiplication, so that is done in 64 bits; 5 s and 1,999,999 ns
    // give 5001.
    return static_cast<juce::int64> (info.st_mtim.tv_sec) * 1000 + static_cast<juce::int64> (info.st_mtim.tv_nsec) / 1000000;
}

juce::String buildQuickScanSignature (const juce::Array<juce::File>& folders)
{
    juce::String signature ("quick-v2");

    // A missing folder adds a time of 0, so creating it later changes the signature; so does
    // another order of the same folders.
    for (const auto& folder : folders)
        signature << "\n" << folder.getFullPathName().toLowerCase() << "@" << juce::String (folderWriteTimeMs (folder));

    return signature;
}

void sortAndDedupe (juce::Array<ScanResult>& list)
{
    if (list.size() >= 2)
        std::sort (list.begin(), list.end(), [] (const ScanResult& a, const ScanResult& b)
                   { return a.name.compareIgnoreCase (b.name) < 0; });

    juce::Array<ScanResult> kept;
    // Sorting does not bring all duplicates side by side: the keys are trimmed but the sorted
    // names are not, so a name with a leading space can stand far from its twin. The value is an
    // index into kept, which stays right because kept only grows.
    std::map<juce::String, int, CodePointLess> placeOf;

    for (const auto& entry : list)
    {
        const auto key = normalisedPluginName (entry.name);
        const auto found = placeOf.find (key);

        if (found == placeOf.end())
        {
            placeOf.emplace (key, kept.size());
            kept.add (entry);
            continue;
        }

        auto& held = kept.getReference (found->second);
        // Format outweighs tier: an AU of tier 0 gives way to a VST3 of tier 2, and no AU replaces
        // a held VST3. Within one format tier 0 replaces tier 1, while equal tiers leave the held
        // entry.
        const bool vst3OverAu = held.format == ScanResult::formatAu && entry.format == ScanResult::formatVst3;
        const bool betterTier = held.format == entry.format && entry.tier < held.tier;

        if (vst3OverAu || betterTier)
            held = entry;
    }

    list.swapWith (kept);
}

juce::StringArray splitLines (const juce::String& text)
{
    // The last line end closes the last line; it opens no empty one after it.
    auto lines = juce::StringArray::fromLines (text);

    if (! lines.isEmpty() && lines[lines.size() - 1].isEmpty())
        lines.remove (lines.size() - 1);

    return lines;
}

juce::StringArray splitFields (const juce::String& line)
{
    // The empty set of quote characters makes quotation marks ordinary text, so a bar between two
    // of them still splits.
    return juce::StringArray::fromTokens (line, "|", "");
}

juce::String quickScanCacheText (const juce::String& signature, const juce::Array<ScanResult>& list)
{
    juce::String text;
    text << kQuickCacheHeader << "\n" << toBase64 (signature) << "\n";

    for (const auto& entry : list)
        text << entry.tier << "|" << toBase64 (entry.name) << "|" << toBase64 (entry.path) << "|"
             << (entry.notes.isEmpty() ? juce::String() : toBase64 (entry.notes)) << "|" << formatField (entry.format) << "\n";

    return text;
}

void writeQuickScanCache (const juce::File& file, const juce::String& signature, const juce::Array<ScanResult>& list)
{
    writeCacheText (file, quickScanCacheText (signature, list));
}

bool readQuickScanCache (const juce::File& file, const juce::String& signature, juce::Array<ScanResult>& out, bool strict)
{
    const auto lines = splitLines (readCacheText (file));

    if (lines.size() < 2 || lines[0] != kQuickCacheHeader)
        return false;

    // The signatures are compared in encoded form, so a scan folder whose write time has moved
    // fails a strict read before any entry is parsed.
    if (strict && lines[1] != toBase64 (signature))
        return false;

    juce::Array<ScanResult> kept;

    for (int i = 2; i < lines.size(); ++i)
    {
        const auto fields = splitFields (lines[i]);

        if (fields.size() < 5)
            continue;

        ScanResult entry;
        entry.tier = fields[0].getIntValue();
        entry.name = fromBase64 (fields[1]);
        entry.path = absolutePath (fromBase64 (fields[2]));
        entry.notes = fromBase64 (fields[3]);
        entry.format = fields[4] == "AU" ? ScanResult::formatAu : ScanResult::formatVst3;

        // A path whose Base64 was broken came back empty and is dropped here, along with those
        // whose bundle is gone.
        if (entry.path.isNotEmpty() && juce::File (entry.path).exists())
            kept.add (entry);
    }

    if (kept.isEmpty())
        return false;

    out.swapWith (kept);
    return true;
}

namespace
{
constexpr const char* kInstrumentField = "instrument";
constexpr const char* kEffectField = "effect";

const char* kindField (int kind)
{
    return kind == static_cast<int> (PluginKind::instrument) ? kInstrumentField
         : kind == static_cast<int> (PluginKind::effect)     ? kEffectField
                                                              : "";
}

// The inverse of kindField: an empty or unfamiliar word reads as unknown.
int kindOfField (const juce::String& field)
{
    return field == kInstrumentField ? static_cast<int> (PluginKind::instrument)
         : field == kEffectField     ? static_cast<int> (PluginKind::effect)
                                     : static_cast<int> (PluginKind::unknown);
}
} // namespace

juce::String scanResultsCacheText (const juce::Array<ScanResult>& list)
{
    juce::String text;

    for (const auto& entry : list)
    {
        // Empty notes still hold their place, as in "2|Echo|/p/Echo.vst3||VST3"; a described
        // effect goes on with its class and "effect".
        text << entry.tier << "|" << entry.name << "|" << entry.path << "|" << entry.notes << "|" << formatField (entry.format);

        // A described class also names itself and its kind; a bundle row keeps the five fields.
        if (entry.pluginClass.isNotEmpty() || entry.kind != static_cast<int> (PluginKind::unknown))
            text << "|" << entry.pluginClass << "|" << kindField (entry.kind);

        text << "\n";
    }

    return text;
}

void writeScanResultsCache (const juce::File& file, const juce::Array<ScanResult>& list)
{
    writeCacheText (file, scanResultsCacheText (list));
}

juce::Array<ScanResult> readScanResultsCacheEntries (const juce::File& file)
{
    juce::Array<ScanResult> entries;

    for (const auto& line : splitLines (readCacheText (file)))
    {
        if (line.isEmpty())
            continue;

        const auto fields = splitFields (line);

        // Tier, name and path are the minimum; each later field that is absent falls back, to no
        // notes, VST3, no class and unknown kind.
        if (fields.size() < 3)
            continue;

        ScanResult entry;
        entry.tier = fields[0].getIntValue();
        entry.name = fields[1];
        entry.path = absolutePath (fields[2]);
        entry.notes = fields.size() >= 4 ? fields[3] : juce::String();
        entry.format = fields.size() >= 5 && fields[4] == "AU" ? ScanResult::formatAu : ScanResult::formatVst3;
        entry.pluginClass = fields.size() >= 6 ? fields[5] : juce::String();
        entry.kind = fields.size() >= 7 ? kindOfField (fields[6]) : static_cast<int> (PluginKind::unknown);
        entries.add (entry);
    }

    return entries;
}

FxCache::FxCache (const juce::File& file)
{
    lines = splitLines (readCacheText (file));
}

FxCache::Kind FxCache::lookup (const juce::String& bundlePath) const
{
    if (lines.isEmpty())
        return Kind::none;

    // The bar closes the path, so "/p/pad.vst3" does not match a line for "/p/pad.vst32".
    const auto prefix = bundlePath.toLowerCase() + "|";

    for (const auto& line : lines)
    {
        if (! line.startsWith (prefix))
            continue;

        // A matching line of another kind does not end the search; a later line for the same path
        // can still decide.
        const auto kind = line.fromFirstOccurrenceOf ("|", false, false).trim();

        if (kind == "fx")
            return Kind::fx;

        if (kind == "instrument")
            return Kind::instrument;
    }

    return Kind::none;
}
} // namespace ScanCacheFiles
