/*
 * Checks the rules behind choosing a synth, mostly as plain functions from input to result. The
 * menu tests fill a SynthMenuInput, build the item list from it and read back either the item
 * texts or the finished popup menu. The others cover the name taken from a plugin path, the search
 * for an MPE note and the style given to it, the window size that fits a loaded editor, and the
 * easing of a fade. No state passes between the tests; each builds its own input.
 */
#include "editor/SynthChoiceRules.h"

#include "PopupMenuItems.h"

#include <gtest/gtest.h>

namespace
{
// The check mark is given as UTF-8 bytes and needs CharPointer_UTF8, since a juce::String built
// from a plain char literal expects ASCII.
const juce::String choiceCheck (juce::CharPointer_UTF8 ("\xe2\x9c\x93 "));

// Gives the menu as its ids in order, with a bar for each separator, so one string comparison
// covers order and grouping.
juce::String choiceMenuLayout (const SynthMenuInput& in)
{
    return nvtest::layoutOf (makeSynthMenu (buildSynthMenuItems (in)));
}

juce::String choiceItemText (const SynthMenuInput& in, int id)
{
    // The kind is tested along with the id so that a separator or header can't be taken for an
    // item. The first match wins, and "<missing>" lets a test assert that an item is absent.
    for (const auto& item : buildSynthMenuItems (in))
        if (item.kind == SynthMenuItem::Kind::item && item.id == id)
            return item.text;
    return "<missing>";
}

ScanResult choiceResult (const juce::String& name, const juce::String& notes)
{
    ScanResult r;
    r.name = name;
    r.notes = notes;
    return r;
}
} // namespace

TEST (SynthChoiceMenu, WithoutResultsOffersBuiltInsBrowseAndScan)
{
    SynthMenuInput in;
    EXPECT_EQ (choiceMenuLayout (in), "50 51 | 1 | 3");

    const auto entries = nvtest::entriesOf (makeSynthMenu (buildSynthMenuItems (in)));
    // Four items and two separators. The assert stops the test here on a different count, before
    // the fixed indices below are used.
    ASSERT_EQ (entries.size(), 6u);
    EXPECT_EQ (entries[0].id, 50);
    EXPECT_EQ (entries[0].text, "Norvalento Synth (early beta)");
    EXPECT_EQ (entries[1].id, 51);
    EXPECT_TRUE (entries[2].separator);
    EXPECT_EQ (entries[3].id, 1);
    EXPECT_EQ (entries[3].text, "Browse for VST3...");
    EXPECT_EQ (entries[5].id, 3);
    EXPECT_EQ (entries[5].text, "Scan for all VSTs...");

    for (const auto& e : entries)
    {
        // The menu's own tick stays off: the choice in force is shown by a check mark in the
        // item's text, as the next test checks.
        EXPECT_FALSE (e.ticked);
        EXPECT_TRUE (e.enabled);
        EXPECT_FALSE (e.header);
    }

    // A finished deep scan changes only the wording; the id stays 3.
    in.hasDeepScanResults = true;
    EXPECT_EQ (choiceItemText (in, 3), "Re-scan for all VSTs...");
}

TEST (SynthChoiceMenu, CheckMarksFollowTheInstrument)
{
    struct Case { bool builtIn, sampler, hosted; bool synthMarked, samplerMarked; };
    const Case cases[] = {
        { true, false, false, true, false },
        { true, true, false, false, true },
        // The sampler is marked whatever the other flags say.
        { false, true, true, false, true },
        // A hosted synth plays: the built-in synth is not marked even with its flag set.
        { true, false, true, false, false },
        { false, false, false, false, false },
    };

    for (const auto& c : cases)
    {
        SynthMenuInput in;
        in.useBuiltInSynth = c.builtIn;
        in.useSamplerMode = c.sampler;
        in.hostedLoaded = c.hosted;
        // The name is set in every case, also with nothing hosted, to show that hostedLoaded alone
        // decides whether the unload item appears.
        in.hostedName = "FixSynth";
        EXPECT_EQ (choiceItemText (in, 50).startsWith (choiceCheck), c.synthMarked) << c.builtIn << c.sampler << c.hosted;
        EXPECT_EQ (choiceItemText (in, 51).startsWith (choiceCheck), c.samplerMarked) << c.builtIn << c.sampler << c.hosted;
        EXPECT_EQ (choiceItemText (in, 2), c.hosted ? "Unload: FixSynth" : "<missing>");
    }
}

TEST (SynthChoiceMenu, DetectedSynthsKeepListOrderAndDuplicates)
{
    SynthMenuInput in;
    // Ids count up from 100 in list order, so id - 100 is the index into resultNames. The two
    // "Pad" entries get 100 and 101 and stay distinct although their texts are equal.
    in.resultNames = { "Pad", "Pad", "Keys" };
    in.hostedLoaded = true;
    in.hostedName = "Keys";

    const auto entries = nvtest::entriesOf (makeSynthMenu (buildSynthMenuItems (in)));
    juce::StringArray shown;

    // Headers are put in brackets and separators become bars, so the expected string shows kind,
    // id and text together.
    for (const auto& e : entries)
        shown.add (e.separator ? "|" : e.header ? "[" + e.text + "]" : juce::String (e.id) + ":" + e.text);

    EXPECT_EQ (shown.joinIntoString (" "),
               "50:Norvalento Synth (early beta) 51:Norvalento Sampler (early beta) | 1:Browse for VST3... | "
               "[Detected Synths] 100:Pad 101:Pad 102:Keys | 3:Scan for all VSTs... | 2:Unload: Keys");
}

TEST (SynthChoiceName, FileNameWithoutExtension)
{
    struct Case { const char* path; const char* name; };
    // Only a dot after the last separator, of either slash kind, can begin an extension, so the
    // dot in "My.Plugins" is left alone. A dot that opens the file name is part of the name.
    const Case cases[] = {
        { "/home/me/.vst3/Lead.vst3", "Lead" },
        { "/usr/lib/My.Plugins/Synth", "Synth" },
        { "C:\\My.Plugins\\Synth", "Synth" },
        { "Lead.vst3", "Lead" },
        { "Plain", "Plain" },
        { "/a/.hidden", ".hidden" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (synthNameFromPath (c.path), c.name) << c.path;
}

TEST (SynthChoiceNote, ExactNameThenLongestContainedNameThenGenericText)
{
    // "Nova Lead X" contains both "nova" (4 letters) and "nova lead" (9 characters), ignoring
    // case. The longer one supplies the note, though it stands later in the list.
    const juce::Array<ScanResult> results { choiceResult ("Nova Lead X", ""), choiceResult ("nova", "short notes"),
                                            choiceResult ("nova lead", "MPE ready"), choiceResult ("", "never") };

    // The exact entry's empty notes do not stop the search.
    EXPECT_EQ (mpeNoteForSynth ("Nova Lead X", results), "MPE ready");
    // Containment runs one way: the entry's name must lie within the synth's name, so "nova lead"
    // is no match for "Nova".
    EXPECT_EQ (mpeNoteForSynth ("Nova", results), "short notes");

    // "nova" is also contained in "Nova Bass" and comes first, but the exact name wins over list
    // order.
    const juce::Array<ScanResult> exact { choiceResult ("nova", "family"), choiceResult ("Nova Bass", "exact") };
    EXPECT_EQ (mpeNoteForSynth ("Nova Bass", exact), "exact");

    // Equal lengths: the earlier entry wins.
    const juce::Array<ScanResult> tie { choiceResult ("Pad A", "first"), choiceResult ("Pad B", "second") };
    EXPECT_EQ (mpeNoteForSynth ("Pad A Pad B", tie), "first");

    // With no results to search, the text is built around the synth's name, and that wording has a
    // style of its own, 3.
    const auto generic = mpeNoteForSynth ("FixSynth", {});
    EXPECT_EQ (generic, "FixSynth may or may not be MPE compatible.\nPlease refer to FixSynth's documentation for MPE setup instructions.");
    EXPECT_EQ (mpeNoteStyle (generic), 3);
}

TEST (SynthChoiceNote, StyleTakesTheFirstMatchingRule)
{
    struct Case { const char* note; int style; };
    // The first note holds both "MPE ready" and "not supported" and gets 2, so the refusals have
    // to be tested before the favourable phrases. A note that matches neither group falls to 1.
    const Case cases[] = {
        { "MPE ready, but not supported in the Lite edition", 2 },
        { "No MPE", 2 },
        { "Basic MIDI only", 2 },
        { "Works out of the box", 0 },
        { "Ships MPE presets", 0 },
        { "Enable MPE in the settings", 1 },
        { "", 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (mpeNoteStyle (c.note), c.style) << c.note;
}

TEST (SynthChoiceFit, WindowGrowsAroundTheLoadedEditor)
{
    // The fitted size is the logical view plus 22 across and 129 down: 1500 + 22 and 1000 + 129.
    // The maximum is the union of displays plus 64 each way: 2560 + 64 and 1440 + 64.
    LoadedEditorFitInput big;
    big.hostedViewSize = { 3000, 2000 };
    big.windowSize = { 1200, 800 };
    big.displayScale = 2.0;
    big.displayUserArea = { 0, 0, 2560, 1400 };
    big.displaysUnion = { 0, 0, 2560, 1440 };

    // Taken as 1500 x 1000 logical pixels.
    auto fit = fitWindowToLoadedEditor (big);
    EXPECT_EQ (fit.size, juce::Point<int> (1522, 1129));
    EXPECT_EQ (fit.maxSize, juce::Point<int> (2624, 1504));

    // The view still asks for 1522 x 1129, but the smaller user area now caps both sides.
    big.displayUserArea = { 0, 0, 1400, 1000 };
    fit = fitWindowToLoadedEditor (big);
    EXPECT_EQ (fit.size, juce::Point<int> (1400, 1000));

    // The view would need only 422 x 429, so the window keeps its size: fitting grows it and does
    // not shrink it. No display areas are given, and the maximum is then 2000 x 1200.
    LoadedEditorFitInput small;
    small.hostedViewSize = { 400, 300 };
    small.windowSize = { 1200, 800 };
    fit = fitWindowToLoadedEditor (small);
    EXPECT_EQ (fit.size, juce::Point<int> (1200, 800));
    EXPECT_EQ (fit.maxSize, juce::Point<int> (2000, 1200));

    // Unscaled display: no division even for a large view.
    LoadedEditorFitInput plain;
    plain.hostedViewSize = { 1600, 950 };
    plain.windowSize = { 900, 700 };
    fit = fitWindowToLoadedEditor (plain);
    // 1600 + 22 and 950 + 129. The maximum height rises to 1279, 200 above the fitted height,
    // while the width stays at 2000.
    EXPECT_EQ (fit.size, juce::Point<int> (1622, 1079));
    EXPECT_EQ (fit.maxSize, juce::Point<int> (2000, 1279));
}

TEST (SynthChoiceFade, EasesInOverNineTicks)
{
    // A cubic ease-out: 1 - (1 - 0.3)^3 = 1 - 0.343 = 0.657. The card is shifted by the remaining
    // 0.343 of 18 units times the scale, so it comes to rest just as alpha reaches 1.
    EXPECT_NEAR (QuickStartFade::alpha (0.3f), 0.657f, 1e-4f);
    EXPECT_NEAR (QuickStartFade::cardOffset (0.3f, 1.0f), 18.0f * 0.343f, 1e-3f);
    EXPECT_NEAR (QuickStartFade::cardOffset (0.3f, 2.0f), 36.0f * 0.343f, 1e-3f);
    EXPECT_FLOAT_EQ (QuickStartFade::alpha (1.0f), 1.0f);
    EXPECT_FLOAT_EQ (QuickStartFade::cardOffset (1.0f, 2.0f), 0.0f);

    // Eight steps must stay below 1 and the ninth must land on it; one more call leaves it there,
    // so extra ticks do no harm.
    float p = QuickStartFade::start;
    for (int tick = 1; tick <= 8; ++tick)
    {
        p = QuickStartFade::advance (p);
        EXPECT_LT (p, 1.0f) << tick;
    }
    p = QuickStartFade::advance (p);
    EXPECT_FLOAT_EQ (p, 1.0f);
    EXPECT_FLOAT_EQ (QuickStartFade::advance (p), 1.0f);
}
