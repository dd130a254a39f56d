#pragma once

#include "model/CcLane.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <map>
#include <vector>

/** The capture lanes panel beside the REC ARMED chip: the list of what a MIDI take can capture, in
    the order it is shown, the controllers it offers to add as new lanes, and where each part lies.
    Pure functions: the painter draws from them and stores the hit list the presses test. */
namespace CaptureLanes
{
/** What a row or button stands for. */
enum Kind
{
    notes = 0,
    expression = 1,
    lane = 2,
    unrecordable = 3,
    suggestion = 4
};

/** The index of the "No CC lanes yet" row and of the "CC LANES" header. */
constexpr int kNoLanes = -1, kLanesHeader = -2;

struct Row
{
    juce::String label, caption;
    bool armed = false, indented = false, clickable = false, header = false;
    Kind kind = notes;
    /** The dimension (0 pitch bend, 1 pressure, 2 slide, 3 pan), the lane id, or kNoLanes / kLanesHeader. */
    int index = 0;
};

struct Suggestion
{
    juce::String name;
    int controller = 0;
};

/** What is armed: the notes, then pitch bend, pressure, slide and pan. */
struct Arms
{
    bool notes = true;
    std::array<bool, 4> dimensions { true, true, true, false };
};

std::vector<Row> rows (const Arms& arms, bool mpeOutput, const std::vector<CcLane>& lanes, const std::map<int, bool>& armedLanes);

/** The common controllers no lane uses yet, in the panel's order. */
std::vector<Suggestion> suggestions (const std::vector<CcLane>& lanes);

/** The name a new lane for the controller gets. */
juce::String laneName (int controller);

struct Layout
{
    juce::Rectangle<float> panel, title, close;
    std::vector<juce::Rectangle<float>> rows;
    juce::Rectangle<float> addCaption;
    std::vector<juce::Rectangle<float>> buttons;
    juce::Rectangle<float> footer;
    float scale = 1.0f;
};

/** The panel under the chip: 250 wide, held between the key column and the roll's right edge. */
Layout layout (juce::Rectangle<float> chip, float rollWidth, float keyboardWidth, size_t rowCount, size_t suggestionCount, float s);
} // namespace CaptureLanes
