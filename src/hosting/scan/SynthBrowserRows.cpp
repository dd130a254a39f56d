/*
 * Sorts scan results into the synth browser's tier lists. The MPE tier is first gathered as one
 * pinned entry and two groups, because the groups need sorting, and meets the search text when it
 * is written out. The other tiers are filtered as the results come in and so keep their order.
 */
#include "hosting/scan/SynthBrowserRows.h"

#include <algorithm>

namespace
{
bool isReadyOutOfTheBox (const ScanResult& entry)
{
    // The same three phrases give a row its green guide colour in SynthListBox::guideColourFor.
    // Changing one list without the other would make order and colour disagree.
    const auto notes = entry.notes.toLowerCase();
    return notes.contains ("ready") || notes.contains ("out of the box") || notes.contains ("mpe presets");
}

void sortByName (juce::Array<ScanResult>& group)
{
    // Stable, so names that differ in case alone, such as "Pad" and "PAD", keep the order of the
    // scan.
    std::stable_sort (group.begin(), group.end(),
                      [] (const ScanResult& a, const ScanResult& b) { return a.name.compareIgnoreCase (b.name) < 0; });
}

void addMatching (juce::Array<ScanResult>& out, const ScanResult& entry, const juce::String& search)
{
    // The search must arrive trimmed and in lower case, as build passes it, since the name alone
    // is lowered here.
    if (search.isEmpty() || entry.name.toLowerCase().contains (search))
        out.add (entry);
}
} // namespace

ScanResult SynthBrowserRows::builtInSynthEntry()
{
    ScanResult entry;
    entry.name = "Norvalento Synth";
    entry.tier = static_cast<int> (CompatTier::MpeReady);
    entry.notes = "MPE ready out of the box";
    entry.format = ScanResult::formatVst3;
    return entry;
}

SynthBrowserRows SynthBrowserRows::build (const juce::Array<ScanResult>& results, const juce::String& searchText)
{
    const auto search = searchText.trim().toLowerCase();
    SynthBrowserRows out;

    // Points at builtIn or at an element of results; both outlive its last use below.
    const ScanResult* pinned = nullptr;
    juce::Array<ScanResult> ready, other;
    const auto builtIn = builtInSynthEntry();

    auto place = [&] (const ScanResult& entry)
    {
        if (entry.name.contains ("Norvalento"))
            pinned = &entry;
        else
            (isReadyOutOfTheBox (entry) ? ready : other).add (entry);
    };

    // Placed before the results, so a scanned MPE-ready entry carrying the product's name takes
    // over the pin.
    place (builtIn);

    for (const auto& entry : results)
    {
        if (entry.isEffect())
            continue;  // the effect picker's

        switch (entry.tier)
        {
            case static_cast<int> (CompatTier::MpeReady):  place (entry); break;
            case static_cast<int> (CompatTier::BasicMidi): addMatching (out.basic, entry, search); break;
            case static_cast<int> (CompatTier::NotSynth):  addMatching (out.incompatible, entry, search); break;
            case static_cast<int> (CompatTier::Unknown):   addMatching (out.unknown, entry, search); break;
            default: break;
        }
    }

    sortByName (ready);
    sortByName (other);

    if (pinned != nullptr)
        addMatching (out.mpe, *pinned, search);

    for (const auto* group : { &ready, &other })
        for (const auto& entry : *group)
            addMatching (out.mpe, entry, search);

    return out;
}
