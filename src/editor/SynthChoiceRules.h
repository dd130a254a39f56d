#pragma once

#include "hosting/scan/ScanResult.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The decisions behind choosing an instrument, as plain functions: the synth menu's items, the
// name shown while a plug-in loads, the MPE advice for a loaded synth, the window size around its
// editor and the quick-start card's fade. The editor acts on them; tests call them directly.

//==================================================================================================
// The synth menu

struct SynthMenuItem
{
    enum class Kind { item, separator, header };

    Kind kind = Kind::item;
    int id = 0;
    juce::String text;
};

struct SynthMenuInput
{
    bool useBuiltInSynth = false;
    bool useSamplerMode = false;
    bool hostedLoaded = false;
    juce::String hostedName;
    bool hasDeepScanResults = false;
    /** The detected synths' names, in the scanner's order. */
    juce::StringArray resultNames;
};

namespace SynthMenuIds
{
constexpr int builtInSynth = 50;
constexpr int builtInSampler = 51;
constexpr int browseFile = 1;
constexpr int unload = 2;
constexpr int scanAll = 3;
/** The detected synth at index i has this plus i. */
constexpr int firstResult = 100;
} // namespace SynthMenuIds

/** The menu behind "Browse...", in order. The check mark is part of an item's text: the menu's own
    tick stays off and every item is enabled. */
std::vector<SynthMenuItem> buildSynthMenuItems (const SynthMenuInput& in);
juce::PopupMenu makeSynthMenu (const std::vector<SynthMenuItem>& items);

//==================================================================================================
/** The name a plug-in is shown by while it loads: the file name without its extension, or the
    last part of the path when the only dot is in a folder's name. "/" and "\" both separate. */
juce::String synthNameFromPath (const juce::String& path);

//==================================================================================================
// The MPE advice for a loaded synth

/** The scan notes for the plug-in: an entry of exactly its name first (even with empty notes),
    else the notes of the longest entry name it contains ignoring case, else a generic text. */
juce::String mpeNoteForSynth (const juce::String& pluginName, const juce::Array<ScanResult>& results);

/** The badge style of a note: 2 no MPE, 0 ready, 3 unknown, 1 otherwise. The no-MPE words are
    tested first, so a note naming an edition without MPE warns even when it also says "ready". */
int mpeNoteStyle (const juce::String& note);

//==================================================================================================
// The window around a newly loaded synth's editor

struct LoadedEditorFitInput
{
    juce::Point<int> hostedViewSize;
    juce::Point<int> windowSize;
    /** Scale of the display under the window's centre; 1 when none. */
    double displayScale = 1.0;
    /** That display's user area; empty when none. */
    juce::Rectangle<int> displayUserArea;
    /** All displays together; empty when none. */
    juce::Rectangle<int> displaysUnion;
};

struct LoadedEditorFit
{
    juce::Point<int> size;
    juce::Point<int> maxSize;
};

/** The window grows (never shrinks) to show the editor under the strip and toolbar, at least
    900 x 400 of its own, within the display's user area; its maximum size leaves room beyond the
    displays and the new size. The minimum is always 600 x 400. */
LoadedEditorFit fitWindowToLoadedEditor (const LoadedEditorFitInput& in) noexcept;

//==================================================================================================
// The quick-start card's fade

namespace QuickStartFade
{
constexpr float start = 0.3f;
constexpr float stepPerTick = 0.08f;
/** How far the card sits below its place at the start of the fade, times the UI scale. */
constexpr float slidePixels = 18.0f;

/** The progress after one more editor tick. */
float advance (float progress) noexcept;
/** The eased alpha, 1 - (1 - p)^3. */
float alpha (float progress) noexcept;
/** How far below its final place the card is drawn. */
float cardOffset (float progress, float uiScale) noexcept;
} // namespace QuickStartFade
