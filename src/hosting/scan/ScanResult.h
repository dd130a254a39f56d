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

/** What a plug-in class says it is, from its description; unknown when it was not described. */
enum class PluginKind : int
{
    unknown = 0,
    instrument = 1,  // listed by the synth browser only
    effect = 2       // listed by the effect picker only
};

/** One plug-in a scan found: one class of a bundle when the bundle was described, else the
    bundle as a whole. */
struct ScanResult
{
    juce::String name;
    juce::String path;  // the ".vst3" or ".component" bundle, a file or a folder
    int tier = static_cast<int> (CompatTier::Unknown);
    juce::String notes;  // setup hint shown with the plug-in; empty when there is none
    int format = 0;      // 0 VST3, 1 AU
    juce::String pluginClass;  // the class within the bundle (PluginDescriber::classIdOf); empty: the bundle
    int kind = static_cast<int> (PluginKind::unknown);

    static constexpr int formatVst3 = 0;
    static constexpr int formatAu = 1;

    bool isEffect() const noexcept { return kind == static_cast<int> (PluginKind::effect); }
    bool isInstrument() const noexcept { return kind == static_cast<int> (PluginKind::instrument); }

    bool operator== (const ScanResult& other) const
    {
        return name == other.name && path == other.path && tier == other.tier && notes == other.notes
            && format == other.format && pluginClass == other.pluginClass && kind == other.kind;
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
