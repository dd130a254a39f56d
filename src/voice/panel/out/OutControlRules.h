#pragma once

#include <juce_core/juce_core.h>

/** The decisions of the voice panel's OUT tab as plain numbers and texts: which item each box
    shows for a stored setting, what the "Notes" box's plain-notes choice writes, and the
    bend policy the panel opens with. The beats of a Timing item and the milliseconds of a
    "Print detail" item are the control callbacks' rules (panelcallbacks::timingBeats,
    timingIdForBeats and printSpacingMs); these sit beside them. */
namespace outcontrolrules
{
/** The Timing box's divisions 1/1 .. 1/128, each with a straight, dotted and triplet item after
    the first item "Free - switch anytime". */
constexpr int kTimingDivisions = 8;
/** The text of Timing item id 1..25 ("Free - switch anytime", "1/4 dotted", "1/32" ...); empty
    for an id outside the box. */
juce::String timingItemText (int id);

/** The "Print detail" item that shows a print spacing: the sparsest item whose spacing is not
    wider than the stored one, so a preset's 10 ms shows "Hard attacks - 125/s" (8 ms). */
int printDetailId (int spacingMs) noexcept;

/** The "Notes" box: 1 "MPE - bends and curves", 2 "Plain notes - no bends". */
constexpr int kMpeItem = 1, kPlainItem = 2;
constexpr int kBendsPolicy = 0, kPlainPolicy = 1;
/** The item a stored bend policy shows: plain notes only for policy 1. */
int notesItemId (int bendPolicy) noexcept;

/** The bend policy the panel opens with. A preset that asked for flat notes but left the engine
    bending would print flat notes from bent ones: it plays plain notes. A policy that is neither
    0 nor 1 bends the preview but switches notes like plain ones; it becomes plain notes when flat
    notes were asked for, else MPE, the item the "Notes" box shows, so the box says what sounds. */
int bendPolicyAtOpen (bool flatNotes, int bendPolicy) noexcept;

/** The Velocity item of a stored velocity source (0 loudness, 1 attack speed, 2 blend); a source
    beyond the list shows its nearest item, which is also how the engine reads it. */
int velocityItemId (int velocitySource) noexcept;

/** What a choice in the "Notes" box writes. */
struct PitchModeChoice
{
    bool plain = false;
    int bendPolicy = kBendsPolicy;
    /** Plain notes that were free need a grid and a threshold: "Timing" goes to "1/32" and
        "Switch at" to 60 cents, both written. */
    bool setPlainDefaults = false;
};
/** The choice of Notes item notesId while Timing shows timingId (0: nothing). */
PitchModeChoice pitchModeChoice (int notesId, int timingId) noexcept;
} // namespace outcontrolrules
