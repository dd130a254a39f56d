#pragma once

#include "hosting/scan/ScanCacheFiles.h"

#include <atomic>

/** One row of the built-in table of known plug-ins. */
struct KnownSynth
{
    int tier = static_cast<int> (CompatTier::Unknown);
    const char* notes = "";                // setup hint; may be empty
    const char* displayName = nullptr;     // the name a find directly in a scan folder is listed under
};

using KnownSynthMap = std::map<juce::String, KnownSynth, CodePointLess>;

/** The 220 rows: keys are names and aliases in lower case. */
void buildKnownSynthTable (KnownSynthMap& table);

/** The exact key, else the first key in ascending order that begins with the name or that the
    name begins with; end() when none does. */
template <typename Map>
typename Map::const_iterator matchPluginName (const juce::String& normalisedName, const Map& map)
{
    if (const auto exact = map.find (normalisedName); exact != map.end())
        return exact;

    for (auto it = map.begin(); it != map.end(); ++it)
        if (it->first.startsWith (normalisedName) || normalisedName.startsWith (it->first))
            return it;

    return map.end();
}

/** The most of a bundle's "moduleinfo.json" that is read: the real ones are a few KiB. */
inline constexpr int kMaxModuleInfoBytes = 64 * 1024;

/** The most of the online list's reply that is read. */
inline constexpr int kMaxOnlineListBytes = 1024 * 1024;

/** Reads at most maxBytes of the stream, in chunks, giving up (empty) when stop is set. */
juce::String readBoundedText (juce::InputStream& stream, int maxBytes, const std::atomic<bool>& stop);

/** Rates a deep-scan find: the online list, then the table, then the bundle's "moduleinfo.json",
    then "fx_cache.txt", else Unknown with no notes. */
void classifyBundle (ScanResult& result, const OnlineCompatMap& online, const KnownSynthMap& table,
                     const ScanCacheFiles::FxCache& fxCache, const std::atomic<bool>& stop);

/** The notes of a plug-in rated as an effect by its own files. */
inline constexpr const char* kEffectNotes = "Effect plugin";

/** Rates one described class of a bundle: an effect is NotSynth ("Effect plugin", or the note
    of a NotSynth rating by name); an instrument or other class takes the online list's or the
    table's rating of its name, else Unknown with no notes. */
void classifyClass (ScanResult& result, const OnlineCompatMap& online, const KnownSynthMap& table);

/** "verified", "compatible", "not_synth" (case counts); any other word is Unknown. */
int tierOfOnlineWord (const juce::String& word);

/** The online list's entries by normalised name: a plain search for "name", "tier" and "notes"
    keys written with no blanks before their values. */
OnlineCompatMap parseOnlineCompatibilityList (const juce::String& text);
