#include "voice/panel/callbacks/PanelCallbackRules.h"
#include "voice/panel/out/OutControlRules.h"

#include <gtest/gtest.h>

// The OUT tab's rules as numbers: the Timing items' texts and beats, which item a stored value
// shows, and what the "Notes" box and the panel's opening write.

using namespace outcontrolrules;

TEST (OutControlRules, TimingItemsNameAndTimeTheirDivisions)
{
    struct Case
    {
        int id;
        const char* text;
        double beats;
    };
    const Case cases[] = {
        { 1, "Free - switch anytime", 0.0 },
        { 2, "1/1", 4.0 },
        { 3, "1/1 dotted", 6.0 },
        { 4, "1/1 triplet", 8.0 / 3.0 },
        { 9, "1/4 dotted", 1.5 },
        { 17, "1/32", 0.125 },
        { 25, "1/128 triplet", 1.0 / 48.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (timingItemText (c.id), juce::String (c.text));
        EXPECT_NEAR (panelcallbacks::timingBeats (c.id), c.beats, 1.0e-12);
    }

    // Outside the box: no text; an id a box could never hold keeps to the last division.
    EXPECT_TRUE (timingItemText (0).isEmpty());
    EXPECT_TRUE (timingItemText (26).isEmpty());
    EXPECT_NEAR (panelcallbacks::timingBeats (99), 4.0 / 128.0 * 1.5, 1.0e-12);

    // Every item's text is its own, and its beats find it again.
    juce::StringArray texts;

    for (int id = 1; id <= panelcallbacks::kTimingItems; ++id)
    {
        texts.addIfNotAlreadyThere (timingItemText (id));
        EXPECT_EQ (panelcallbacks::timingIdForBeats (panelcallbacks::timingBeats (id)), id);
    }

    EXPECT_EQ (texts.size(), panelcallbacks::kTimingItems);

    // A step between items shows Free.
    EXPECT_EQ (panelcallbacks::timingIdForBeats (0.3), panelcallbacks::kFreeTimingId);
    EXPECT_EQ (panelcallbacks::timingIdForBeats (99.0), panelcallbacks::kFreeTimingId);
}

TEST (OutControlRules, StoredValuesShowTheirItems)
{
    // Print detail: below 8 ms the densest, below 15 "Hard attacks", below 30 "Normal".
    const std::pair<int, int> spacings[] = { { 2, 4 }, { 4, 4 }, { 7, 4 }, { 8, 3 }, { 10, 3 }, { 14, 3 },
                                             { 15, 2 }, { 29, 2 }, { 30, 1 }, { 60, 1 } };

    for (const auto& [ms, id] : spacings)
        EXPECT_EQ (printDetailId (ms), id) << ms;

    // Choosing the item shown stores the item's own spacing: 10 ms shown as 125/s stores 8.
    EXPECT_EQ (panelcallbacks::printSpacingMs (printDetailId (10)), 8);

    EXPECT_EQ (notesItemId (0), kMpeItem);
    EXPECT_EQ (notesItemId (1), kPlainItem);
    EXPECT_EQ (notesItemId (99), kMpeItem);

    EXPECT_EQ (velocityItemId (-3), 1);
    EXPECT_EQ (velocityItemId (1), 2);
    EXPECT_EQ (velocityItemId (99), 3);
}

TEST (OutControlRules, OpeningAndTheNotesBoxKeepPolicyAndFlatNotesTogether)
{
    struct Open
    {
        bool flat;
        int policy, opened;
    };
    const Open opens[] = {
        { false, 0, 0 }, { false, 1, 1 }, { true, 0, 1 }, { true, 1, 1 }, { false, 99, 0 }, { true, -4, 1 },
    };

    for (const auto& o : opens)
        EXPECT_EQ (bendPolicyAtOpen (o.flat, o.policy), o.opened) << o.flat << " " << o.policy;

    struct Choice
    {
        int notesId, timingId;
        bool plain;
        int policy;
        bool defaults;
    };
    const Choice choices[] = {
        { kPlainItem, 1, true, 1, true },  // free plain notes get 1/32 at 60 cents
        { kPlainItem, 0, true, 1, true },  // nothing selected counts as free
        { kPlainItem, 9, true, 1, false }, // a grid already chosen stays
        { kMpeItem, 1, false, 0, false },
        { kMpeItem, 17, false, 0, false },
        { 0, 1, false, 0, false },
    };

    for (const auto& c : choices)
    {
        SCOPED_TRACE (juce::String (c.notesId) + " " + juce::String (c.timingId));
        const auto choice = pitchModeChoice (c.notesId, c.timingId);
        EXPECT_EQ (choice.plain, c.plain);
        EXPECT_EQ (choice.bendPolicy, c.policy);
        EXPECT_EQ (choice.setPlainDefaults, c.defaults);
    }
}
