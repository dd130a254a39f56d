#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

/** The game controller's mapping decisions as plain functions, for the roll and its tests. */
namespace RollGamepadMapping
{
/** Deflection a stick must pass to count as moved. */
constexpr float kStickMotion = 0.01f;
/** The left trigger opens the box above this. */
constexpr float kTriggerOn = 0.3f;
/** Polls A must be held for a grab (about 190 ms). */
constexpr int kGrabPolls = 12;
/** Notes made by the controller are at least this long. */
constexpr double kShortestNoteBeats = 0.125;

/** The cursor's step at a zoom: finer the more pixels a beat takes. */
double stepForPixelsPerBeat (double pixelsPerBeat) noexcept;

/** The tool after stepping through Pencil .. Stamp (0..5), wrapping; from Perform or Camera back
    gives Stamp and on gives Point. */
int cycledTool (int currentTool, int step) noexcept;

/** The quick menu of n selected notes: (id, label), id 0 a separator. */
std::vector<std::pair<int, juce::String>> quickMenuItems (int n);
} // namespace RollGamepadMapping
