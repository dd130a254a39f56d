#pragma once

#include "live/TriggerCue.h"
#include "roll/view/RollGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

class TriggerCueWorkingList;

/** The trigger cues over the timeline as plain decisions: the one cue palette (shared by the lane,
    the trigger voices' play heads and the navigator), which cues are drawn and how, and where.
    PianoRollEditor::paintTriggerLane draws what these return. */
namespace RollTriggerLane
{
/** The palette colour of a cue's colour index. Any index works: it wraps into 0..7 (negative ones
    too, which the triggers window never sets but a hand-edited document may hold). */
juce::Colour cueColour (int colourIndex) noexcept;

/** Each channel moved 1/1.3 of the way towards white, alpha kept. */
juce::Colour lightened (juce::Colour c) noexcept;
/** Each channel scaled by 1/1.3, alpha kept. */
juce::Colour darkened (juce::Colour c) noexcept;

/** The cues to draw and how: the open triggers window's working list in TRIGGER mode, with its
    selection, at full strength (window mode); otherwise the processor's enabled cues, dimmed. */
struct Cues
{
    /** Null: nothing of the cues is drawn. */
    const std::vector<TriggerCue>* list = nullptr;
    bool windowMode = false;
    /** Window mode only; -1 none. */
    int selectedIndex = -1;

    bool hasSelection() const noexcept
    {
        return windowMode && list != nullptr && selectedIndex >= 0
            && selectedIndex < static_cast<int> (list->size());
    }
};

/** window: the open triggers window or null; processorCues: null without a processor. */
Cues chooseCues (int playbackMode, const TriggerCueWorkingList* window,
                 const std::vector<TriggerCue>* processorCues) noexcept;

/** The cue's own name, else "Trigger " and its number counted from 1. */
juce::String cueName (const TriggerCue& cue, int index);

struct Inputs
{
    RollGeometry geometry;
    float uiScale = 1.0f;
    /** Where a cue without an end stops. */
    double sketchEndBeat = 16.0;
};

/** One cue's diamond marker at its start, with its number above it. */
struct Marker
{
    int index = 0;
    float x = 0.0f;
    /** Half-diagonal of the diamond: 7 for the selected cue, else 5. */
    float halfSize = 5.0f;
    juce::Colour colour;
    /** 0.35 in dimmed mode, else 1. */
    float strength = 1.0f;
    /** The faint dashed line down the grid (every cue but the selected one). */
    bool dashedLine = true;
    float dashAlpha = 0.15f;
};

/** The markers to draw, in list order: the cues on screen that are enabled, or all of them in
    window mode (disabled ones in slate). */
std::vector<Marker> markers (const Cues& cues, const Inputs& in);

/** The selected cue's highlighted range in window mode, clipped to the grid's columns. */
struct SelectedRange
{
    float x0 = 0.0f, x1 = 0.0f;
    juce::Colour colour;
    /** The loop-back line, when the cue loops back to a beat after its start that is on screen. */
    std::optional<float> loopBackX;
    juce::String name;
};

std::optional<SelectedRange> selectedRange (const Cues& cues, const Inputs& in);
} // namespace RollTriggerLane
