#pragma once

#include <juce_core/juce_core.h>

#include <map>

/** How well a plug-in plays MPE; a lower value is the better rating wherever two entries compete. */
enum class CompatTier : int
{
    MpeReady = 0,   // plays MPE, perhaps after the setup step its notes describe
    BasicMidi = 1,  // ordinary MIDI only
    NotSynth = 2,   // an effect, a MIDI generator or a hardware editor
    Unknown = 3
};

/** One plug-in a scan found. */
struct ScanResult
{
    juce::String name;
    juce::String path;  // the ".vst3" or ".component" bundle, a file or a folder
    int tier = static_cast<int> (CompatTier::Unknown);
    juce::String notes;  // setup hint shown with the plug-in; empty when there is none
    int format = 0;      // 0 VST3, 1 AU

    static constexpr int formatVst3 = 0;
    static constexpr int formatAu = 1;

    bool operator== (const ScanResult& other) const
    {
        return name == other.name && path == other.path && tier == other.tier && notes == other.notes
            && format == other.format;
    }
};

/** A rating given by the maker's online list. */
struct OnlineCompatEntry
{
    int tier = static_cast<int> (CompatTier::Unknown);
    juce::String notes;
};

/** Keys are normalised names (lower case, trimmed); ordered by plain code points. */
struct CodePointLess
{
    bool operator() (const juce::String& a, const juce::String& b) const noexcept
    {
        return a.compare (b) < 0;
    }
};

using OnlineCompatMap = std::map<juce::String, OnlineCompatEntry, CodePointLess>;

/** The name every table, the online list and duplicate removal key on. */
inline juce::String normalisedPluginName (const juce::String& name)
{
    return name.toLowerCase().trim();
}
