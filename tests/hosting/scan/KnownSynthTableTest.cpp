/*
 * Checks how a scanned plug-in bundle gets its tier and notes. Classification asks the online list
 * first, then the built-in table by name, then the bundle's moduleinfo.json, then the effect
 * cache, and otherwise leaves the plug-in unknown. The cases go through rate(), which runs one
 * bundle through that chain and returns the two values of interest. Others test the table's
 * contents, the parsing of the online list and the size-limited reading of text.
 */
#include "hosting/scan/KnownSynthTable.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
struct Rating
{
    int tier;
    juce::String notes;
};

// The table is built once and shared by all calls, while the online list and effect cache vary
// from call to call. The result starts with stale notes, so a classification that forgot to set
// them would show up in the comparison with an empty text.
Rating rate (const juce::String& name, const juce::String& path, const OnlineCompatMap& online,
             const ScanCacheFiles::FxCache& fx = {})
{
    static const auto table = []
    {
        KnownSynthMap t;
        buildKnownSynthTable (t);
        return t;
    }();
    std::atomic<bool> stop { false };
    ScanResult result { name, path, 3, "stale", 0 };
    classifyBundle (result, online, table, fx, stop);
    return { result.tier, result.notes };
}

// The categories are inserted as they are, so the caller writes the quotes and commas of the JSON
// list itself.
void writeModuleInfo (const juce::File& file, const juce::String& categories)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("{\n  \"Name\": \"Thing\",\n  \"Classes\": [ { \"Sub Categories\": [ " + categories + " ] } ]\n}\n");
}

// The tiers also serve as indices into the counts per tier, so they must stay within 0 to 3.
constexpr int mpe = 0, basic = 1, notSynth = 2, unknown = 3;
} // namespace

TEST (KnownSynthTable, HoldsTheRowsByTierWithOneDisplayName)
{
    KnownSynthMap table;
    buildKnownSynthTable (table);

    // The four counts below add up to this: 79 + 100 + 33 + 8 = 220. A new row changes the total
    // and the count of its tier.
    ASSERT_EQ (220u, table.size());
    int perTier[4] {};
    std::set<std::pair<int, juce::String>> pairs;

    for (const auto& [key, row] : table)
    {
        ++perTier[row.tier];
        // The notes are UTF-8 and some contain characters beyond ASCII, so they are converted
        // explicitly. Many rows share the same note, which is why there are far fewer pairs than
        // rows.
        pairs.emplace (row.tier, juce::String (juce::CharPointer_UTF8 (row.notes)));
        // Keys must already be in normalised form, because they are compared with normalised
        // plug-in names.
        EXPECT_EQ (normalisedPluginName (key), key);
        EXPECT_EQ (key == "synplant", row.displayName != nullptr) << key;
    }

    EXPECT_EQ (79, perTier[mpe]);
    EXPECT_EQ (100, perTier[basic]);
    EXPECT_EQ (33, perTier[notSynth]);
    EXPECT_EQ (8, perTier[unknown]);
    EXPECT_EQ (68u, pairs.size());
    EXPECT_STREQ ("Synplant 2", table.at ("synplant").displayName);
    // 0x26a0 is the Unicode warning sign.
    EXPECT_TRUE (juce::String (juce::CharPointer_UTF8 (table.at ("omnisphere 2").notes)).startsWith (juce::String::charToString (0x26a0)));
}

// A name may match exactly or be the beginning of a longer key. "Diva" has no exact online entry
// but begins "diva special", and that is enough to stop before the table's own "diva" row.
TEST (KnownSynthTable, RatesByOnlineListThenTableByNameMatch)
{
    OnlineCompatMap online;
    online["kontakt 7 player"] = { mpe, "online says" };
    online["diva special"] = { notSynth, "online prefix" };

    const struct { const char* name; bool withOnline; int tier; const char* notes; } cases[] = {
        { "Serum 2", false, mpe, "MPE ready out of the box" },
        { " Kontakt 7 Player ", false, basic, "No native MPE  --  requires multi-channel routing, library must support per-channel pitch bend" },
        { "a", false, basic, "No MPE support -- basic MIDI only" },  // the first key it begins: "absynth"
        { "Kontakt 7 Player", true, mpe, "online says" },
        { "Diva", true, notSynth, "online prefix" },                  // an online prefix beats the exact row
        { "Diva", false, mpe, "MPE button on main page, Pitch Bend Up/Down > MPE, right-click > Lock" },
        { "Nexus", false, unknown, "" },
    };

    for (const auto& c : cases)
    {
        // The path does not exist, so no module info can influence the result and "Nexus" ends up
        // unknown.
        const auto r = rate (c.name, "/nowhere/" + juce::String (c.name) + ".vst3", c.withOnline ? online : OnlineCompatMap {});
        EXPECT_EQ (c.tier, r.tier) << c.name;
        EXPECT_EQ (juce::String (c.notes), r.notes) << c.name;
    }
}

// The made-up names match no table row, so classification goes on to the files in the bundle.
TEST (KnownSynthTable, ModuleInfoThenFxCacheThenUnknown)
{
    nvtest::TempFolder temp;
    const auto effect = temp.file ("Qqecho.vst3");
    const auto both = temp.file ("Qqboth.vst3");
    const auto rooted = temp.file ("Qqroot.vst3");
    writeModuleInfo (effect.getChildFile ("Contents/Resources/moduleinfo.json"), "\"Fx\", \"Delay\"");
    writeModuleInfo (both.getChildFile ("Contents/Resources/moduleinfo.json"), "\"Fx\", \"Delay\", \"Instrument\"");
    // This bundle has its module info at the root, without the Contents/Resources folder.
    writeModuleInfo (rooted.getChildFile ("moduleinfo.json"), "\"Fx|EQ\", \"eq\"");
    temp.file ("Qqsub.vst3/Contents/Resources/moduleinfo.json").createDirectory();  // a folder: the root file is read
    // An effect word on its own is enough, without "Fx" beside it.
    writeModuleInfo (temp.file ("Qqsub.vst3/moduleinfo.json"), "\"Reverb\"");

    const auto fxFile = temp.file ("fx_cache.txt");
    // Cache lines hold the path in lower case. The lookup below passes the path in its original
    // case and must still find it.
    fxFile.replaceWithText (both.getFullPathName().toLowerCase() + "|fx\n");
    const ScanCacheFiles::FxCache fx (fxFile);

    const auto r1 = rate ("Qqecho", effect.getFullPathName(), {});
    EXPECT_EQ (notSynth, r1.tier);
    EXPECT_EQ (juce::String ("Effect plugin"), r1.notes);
    EXPECT_EQ (unknown, rate ("Qqboth", both.getFullPathName(), {}).tier) << "an instrument word leaves it open";
    EXPECT_EQ (notSynth, rate ("Qqboth", both.getFullPathName(), {}, fx).tier) << "then fx_cache decides";
    EXPECT_EQ (notSynth, rate ("Qqroot", rooted.getFullPathName(), {}).tier);
    EXPECT_EQ (notSynth, rate ("Qqsub", temp.file ("Qqsub.vst3").getFullPathName(), {}).tier);
    // This bundle was never created on disk, so each step comes up empty.
    const auto none = rate ("Qqnone", temp.file ("Qqnone.vst3").getFullPathName(), {});
    EXPECT_EQ (unknown, none.tier);
    EXPECT_EQ (juce::String (""), none.notes);
}

// The parser looks for the exact text of a key and its opening quote, so a space after the colon
// hides an entry.
TEST (KnownSynthTable, OnlineListParsing)
{
    const auto parsed = parseOnlineCompatibilityList (
        R"([{"name":" Zeta ","tier":"verified","notes":"ok"},)"
        R"({"name":"NoNotes","tier":"compatible"},)"
        R"({"name":"Later","tier":"not_synth","notes":"later notes"},)"
        R"({"name":"Cased","tier":"Verified","notes":""},)"
        R"({"name":"zeta","tier":"odd","notes":"second"},)"
        R"({"name": "spaced","tier":"verified"}])");

    // Six entries give four: the second "zeta" replaces the first, and "spaced" is not seen.
    ASSERT_EQ (4u, parsed.size());
    EXPECT_EQ (unknown, parsed.at ("zeta").tier) << "a later entry of the same name wins";
    EXPECT_EQ (juce::String ("second"), parsed.at ("zeta").notes);
    EXPECT_EQ (basic, parsed.at ("nonotes").tier);
    EXPECT_EQ (juce::String ("later notes"), parsed.at ("nonotes").notes) << "takes the next entry's notes";
    EXPECT_EQ (notSynth, parsed.at ("later").tier);
    EXPECT_EQ (unknown, parsed.at ("cased").tier) << "tier words count case";
    EXPECT_EQ (juce::String (""), parsed.at ("cased").notes) << "its own empty notes end the search";
    EXPECT_EQ (0u, parseOnlineCompatibilityList (R"([{"name": "x", "tier": "verified"}])").size());
}

// A read ends at the limit, at the end of the stream or when stop is set, whichever comes first.
TEST (KnownSynthTable, BoundedReadsStopAtTheirLimitAndOnStop)
{
    juce::MemoryBlock fiveMiB (5 * 1024 * 1024);
    // One byte for each character, so the text's length can be compared with a limit in bytes.
    fiveMiB.fillWith ('a');
    std::atomic<bool> stop { false };

    // The stream reads from the block without copying it, so the block has to outlive it.
    juce::MemoryInputStream big (fiveMiB, false);
    EXPECT_EQ (kMaxOnlineListBytes, readBoundedText (big, kMaxOnlineListBytes, stop).length());

    juce::MemoryInputStream small ("short", 5, false);
    EXPECT_EQ (juce::String ("short"), readBoundedText (small, kMaxModuleInfoBytes, stop));

    // Set before the read begins, so nothing is returned although the new stream is full of data.
    stop = true;
    juce::MemoryInputStream stopped (fiveMiB, false);
    EXPECT_EQ (juce::String (""), readBoundedText (stopped, kMaxOnlineListBytes, stop));
}
