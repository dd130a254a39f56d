/*
 * Works out what the editor shows when an instrument is chosen, from the arguments alone and
 * without keeping state between calls. The menu is built in two steps, first as a plain list and
 * then as a juce::PopupMenu, so its content can be checked without a menu. The MPE advice also has
 * two steps: mpeNoteForSynth() finds a text and mpeNoteStyle() classes it by its words, so a
 * change of wording can change the style.
 */
#include "editor/SynthChoiceRules.h"

#include <algorithm>
#include <cmath>

std::vector<SynthMenuItem> buildSynthMenuItems (const SynthMenuInput& in)
{
    using Kind = SynthMenuItem::Kind;
    std::vector<SynthMenuItem> items;
    // The 10 covers the entries besides the results when all sections are present: four at the
    // top, two before the results, two for the scan and two for unloading.
    items.reserve ((size_t) in.resultNames.size() + 10);

    const juce::String check (juce::CharPointer_UTF8 ("\xe2\x9c\x93 "));
    // The synth is marked only when neither the sampler nor a hosted plug-in is in use, so at most
    // one of the two built-in items has a mark.
    const bool synthChosen = in.useBuiltInSynth && ! in.useSamplerMode && ! in.hostedLoaded;

    items.push_back ({ Kind::item, SynthMenuIds::builtInSynth, (synthChosen ? check : juce::String()) + "Norvalento Synth (early beta)" });
    items.push_back ({ Kind::item, SynthMenuIds::builtInSampler, (in.useSamplerMode ? check : juce::String()) + "Norvalento Sampler (early beta)" });
    items.push_back ({ Kind::separator, 0, {} });
    items.push_back ({ Kind::item, SynthMenuIds::browseFile, "Browse for VST3..." });

    if (! in.resultNames.isEmpty())
    {
        items.push_back ({ Kind::separator, 0, {} });
        items.push_back ({ Kind::header, 0, "Detected Synths" });

        // The id carries the index: the third result has id 102, and taking firstResult off gives
        // 2 again. The fixed ids all lie below 100, so they cannot clash.
        for (int i = 0; i < in.resultNames.size(); ++i)
            items.push_back ({ Kind::item, SynthMenuIds::firstResult + i, in.resultNames[i] });
    }

    items.push_back ({ Kind::separator, 0, {} });
    items.push_back ({ Kind::item, SynthMenuIds::scanAll, in.hasDeepScanResults ? "Re-scan for all VSTs..." : "Scan for all VSTs..." });

    if (in.hostedLoaded)
    {
        items.push_back ({ Kind::separator, 0, {} });
        items.push_back ({ Kind::item, SynthMenuIds::unload, "Unload: " + in.hostedName });
    }

    return items;
}

juce::PopupMenu makeSynthMenu (const std::vector<SynthMenuItem>& items)
{
    juce::PopupMenu menu;

    for (const auto& item : items)
    {
        switch (item.kind)
        {
            case SynthMenuItem::Kind::separator: menu.addSeparator(); break;
            case SynthMenuItem::Kind::header:    menu.addSectionHeader (item.text); break;
            case SynthMenuItem::Kind::item:      menu.addItem (item.id, item.text); break;
        }
    }

    return menu;
}

//==================================================================================================
juce::String synthNameFromPath (const juce::String& path)
{
    // A missing separator or dot gives -1, so a bare file name starts at 0. In "/synths.d/Lead"
    // the last separator is at 9 and the last dot at 7, so the dot belongs to a folder and "Lead"
    // is returned whole. A name that begins with its only dot is also kept whole.
    const int b = std::max (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    const int d = path.lastIndexOfChar ('.');

    if (b + 1 < d)
        return path.substring (b + 1, d);

    return path.substring (b + 1);
}

//==================================================================================================
juce::String mpeNoteForSynth (const juce::String& pluginName, const juce::Array<ScanResult>& results)
{
    juce::String note;

    for (const auto& r : results)
    {
        // Case matters here, and the first of several equal names wins. If its notes are empty,
        // the search below still runs.
        if (r.name == pluginName)
        {
            note = r.notes;
            break;
        }
    }

    if (note.isEmpty())
    {
        // A synth shipped in several editions is listed under its family name: the longest listed
        // name inside the plug-in's own is the closest relative.
        int bestLength = 0;

        for (const auto& r : results)
        {
            // For "Lumen Pro X", an entry "Lumen" (5) gives way to "Lumen Pro" (9). On equal
            // lengths the earlier entry stays.
            if (r.name.isNotEmpty() && r.notes.isNotEmpty() && r.name.length() > bestLength
                && pluginName.containsIgnoreCase (r.name))
            {
                bestLength = r.name.length();
                note = r.notes;
            }
        }
    }

    if (note.isEmpty())
        note = pluginName + " may or may not be MPE compatible.\nPlease refer to " + pluginName
             + "'s documentation for MPE setup instructions.";

    return note;
}

int mpeNoteStyle (const juce::String& note)
{
    // The note is lowered once, so the words searched for must be written in lower case. They
    // match as substrings, not as whole words.
    const auto lower = note.toLowerCase();
    const auto containsAny = [&lower] (std::initializer_list<const char*> words)
    {
        return std::any_of (words.begin(), words.end(), [&lower] (const char* w) { return lower.contains (w); });
    };

    if (containsAny ({ "no mpe", "not supported", "basic midi only" }))
        return 2;
    if (containsAny ({ "ready", "out of the box", "mpe presets" }))
        return 0;
    // Catches the generic text of mpeNoteForSynth(), so the two wordings must be changed together.
    if (lower.contains ("may or may not"))
        return 3;
    return 1;
}

//==================================================================================================
LoadedEditorFit fitWindowToLoadedEditor (const LoadedEditorFitInput& in) noexcept
{
    auto view = in.hostedViewSize;

    // A large view on a scaled display is taken to be in physical pixels: at scale 2, 2000 x 1200
    // becomes 1000 x 600. One side over its limit is enough to divide both, while exactly 1400 x
    // 900 is left alone.
    if (in.displayScale > 1.0 && (view.x > 1400 || view.y > 900))
        view = { (int) (view.x / in.displayScale), (int) (view.y / in.displayScale) };

    // Room for the page's frame around the view, and for the toolbar and strip above it.
    int w = std::max (in.windowSize.x, std::max (view.x + 22, 900));
    int h = std::max (in.windowSize.y, std::max (view.y + 129, 400));

    // Applied after the growth, so the display's area overrides both the 900 x 400 floor and the
    // present window size.
    if (! in.displayUserArea.isEmpty())
    {
        w = std::min (w, in.displayUserArea.getWidth());
        h = std::min (h, in.displayUserArea.getHeight());
    }

    const bool haveUnion = in.displaysUnion.getWidth() > 0 && in.displaysUnion.getHeight() > 0;
    const int uw = haveUnion ? in.displaysUnion.getWidth() + 64 : 0;
    const int uh = haveUnion ? in.displaysUnion.getHeight() + 64 : 0;

    // With displays of 1920 x 1080 in all and a new size of 1022 x 729, the candidates are 2000,
    // 1984 and 1222 across and 1200, 1144 and 929 down, giving 2000 x 1200. Without displays the
    // middle ones are 0 and drop out.
    return { { w, h }, { std::max ({ 2000, uw, w + 200 }), std::max ({ 1200, uh, h + 200 }) } };
}

//==================================================================================================
namespace QuickStartFade
{
float advance (float progress) noexcept
{
    // From the start value of 0.3 the end is reached on the ninth tick and held at exactly 1.
    return progress < 1.0f ? std::min (1.0f, progress + stepPerTick) : progress;
}

float alpha (float progress) noexcept
{
    // Clamping keeps the alpha within 0..1 for any progress. At 0.3 the rest is 0.7 and the alpha
    // 0.657, so the card is well visible from the first frame.
    const float rest = 1.0f - juce::jlimit (0.0f, 1.0f, progress);
    return 1.0f - rest * rest * rest;
}

float cardOffset (float progress, float uiScale) noexcept
{
    // Follows the eased alpha, so slide and fade end together. At progress 0.3 and scale 1 the
    // card sits about 6.2 pixels low; the full 18 would apply at progress 0.
    return slidePixels * uiScale * (1.0f - alpha (progress));
}
} // namespace QuickStartFade
