#pragma once

#include "hosting/scan/ScanResult.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

/** One tier's plug-ins in the synth browser: a row per scan result with the name, an "AU" badge
    for Audio Units, a round "?" guide button coloured by how the setup notes rate the plug-in and,
    on the product's own synth, a "WORK IN PROGRESS" badge. A click on a row asks to load the
    plug-in, a click on (or just beside) the "?" asks for its MPE guide; both act on the release.

    Row geometry follows the UI scale: rows are rowHeight x scale high, 2 px apart, from y = 2.
    Message thread. */
class SynthListBox : public juce::Component,
                     public juce::SettableTooltipClient
{
public:
    SynthListBox() = default;

    std::function<void (const juce::String& path, const juce::String& pluginClass)> onRowClick;
    std::function<void (const ScanResult& row, const juce::String& text)> onGuideClick;

    juce::Array<ScanResult> rows;
    juce::Colour accentColour { 0xFF22C55E };
    float rowHeight = 28.0f;
    float nameFontSize = 13.0f;
    /** Kept per tier for the notes line the rows do not draw. */
    float notesFontSize = 10.0f;
    int hoverRow = -1;
    /** The guide button of each row painted last, by row index. */
    std::map<int, juce::Rectangle<float>> guideAreas;

    /** The row under y, or -1 between the top margin and the first row, and below the last. */
    int rowAt (float y) const;

    /** Pixels from one row's top to the next's: rowHeight x scale + 2. */
    float rowPitch() const;

    /** The effective UI scale as a factor 1..2. */
    static float scale();

    /** The guide button's colour for a plug-in's setup notes: blue for effects, red for what will
        not play MPE (or may crash), green for what plays it at once, amber for any other note and
        grey for none. */
    static juce::Colour guideColourFor (const juce::String& notes);

    /** What the guide shows: the notes, or for a plug-in without any, a hint to read its manual. */
    static juce::String guideTextFor (const ScanResult& row);

    /** How far beside the "?" a click still counts for it: the button is small to hit. */
    static constexpr float kGuideHitSlop = 4.0f;

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthListBox)
};
