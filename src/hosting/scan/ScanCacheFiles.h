#pragma once

#include "hosting/scan/ScanResult.h"

#include <atomic>

/** The files that keep scan results from one run of the host to the next, and the list rules
    every published list obeys. Plain functions of their files and lists, so that tests point them
    anywhere; the scanner keeps its caches in the per-user folder. */
namespace ScanCacheFiles
{
inline constexpr const char* kQuickCacheHeader = "NORVALENTO_QUICK_V2";

juce::File getQuickScanCachePath();
juce::File getScanResultsCachePath();
juce::File getFxCachePath();

/** The folder's last-write time in milliseconds since 1970 (sub-second precision kept, truncated
    toward zero); 0 when it cannot be read, as for a missing folder. */
juce::int64 folderWriteTimeMs (const juce::File& folder);

/** "quick-v2", then per folder a line feed, its lower-case full path, "@" and its write time.
    Changes when an entry is added, removed or renamed directly in a scan folder, not deeper. */
juce::String buildQuickScanSignature (const juce::Array<juce::File>& folders);

/** Sorts by name without regard to case, then keeps one entry per normalised name: a VST3 beats
    an AU, and of two in the same format the lower tier wins, staying in the first one's place. */
void sortAndDedupe (juce::Array<ScanResult>& list);

/** The text lines, whatever the line ends (CRLF, LF or CR). */
juce::StringArray splitLines (const juce::String& text);

/** The line's fields at every "|"; empty fields count (an empty line has none). */
juce::StringArray splitFields (const juce::String& line);

/** The quick cache's whole text (LF line ends): header, Base64 signature, one line per entry. */
juce::String quickScanCacheText (const juce::String& signature, const juce::Array<ScanResult>& list);
void writeQuickScanCache (const juce::File& file, const juce::String& signature, const juce::Array<ScanResult>& list);

/** Strict: only a file written for this signature. Loose: any signature. Entries whose bundle no
    longer exists are dropped; true and out replaced only when one was kept. */
bool readQuickScanCache (const juce::File& file, const juce::String& signature, juce::Array<ScanResult>& out, bool strict);

/** The deep scan's file: one plain "tier|name|path|notes|format" line per entry, and for a
    described class "|class|kind" after it (kind "instrument", "effect" or empty). */
juce::String scanResultsCacheText (const juce::Array<ScanResult>& list);
void writeScanResultsCache (const juce::File& file, const juce::Array<ScanResult>& list);

/** The deep scan's file read back, unsorted; lines of fewer than three fields are skipped and
    entries are not tested for existence. */
juce::Array<ScanResult> readScanResultsCacheEntries (const juce::File& file);

/** "fx_cache.txt": lines "lower-case bundle path|kind", read once per scan. */
class FxCache
{
public:
    enum class Kind { none, fx, instrument };

    FxCache() = default;
    explicit FxCache (const juce::File& file);

    /** The first applying line of kind "fx" or "instrument" decides; a line applies when it
        begins with the lower-case path and "|", compared with case. */
    Kind lookup (const juce::String& bundlePath) const;

private:
    juce::StringArray lines;
};
} // namespace ScanCacheFiles
