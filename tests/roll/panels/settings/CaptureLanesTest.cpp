// The capture lanes panel under the REC ARMED chip: the rows it lists for each output mode and
// arm state, the controllers it offers, and the panel as the roll draws it and answers its presses.

#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/ScopedCardSettings.h"
#include "roll/panels/settings/CaptureLanes.h"
#include "support/ComponentSnapshot.h"

#include <algorithm>

using namespace nvtest;

namespace
{
// Sets only the id, the controller and the name. With no name given the lane's name stays empty,
// and the panel must find a label itself: lane 7 on controller 1 is listed as "CC 1".
CcLane laneFor (int id, int controller, juce::String name = {})
{
    CcLane lane;
    lane.id = id;
    lane.ccNumber = controller;
    lane.name = std::move (name);
    return lane;
}

// Flattens each row to one string, so that a whole list compares in one expectation: the label, "
// | " and the caption if there is one, " >" when indented, " (x)" when not clickable. The armed
// flag and the kind are not in the string and need expectations of their own.
std::vector<juce::String> labelsOf (const std::vector<CaptureLanes::Row>& rows)
{
    std::vector<juce::String> labels;

    for (const auto& r : rows)
        labels.push_back (r.label + (r.caption.isEmpty() ? "" : " | " + r.caption) + (r.indented ? " >" : "")
                          + (r.clickable ? "" : " (x)"));

    return labels;
}
} // namespace

TEST (CaptureLanes, ListWhatATakeCanCaptureForTheModeAndTheArms)
{
    using L = std::vector<juce::String>;
    // Keyed by lane id, not by controller: 7 is the lane that sits on CC 1 below.
    const std::map<int, bool> armed { { 7, true } };

    // The second argument is the output mode: true lists four indented expression rows under
    // Notes, false leaves them out and changes the caption.
    EXPECT_EQ (labelsOf (CaptureLanes::rows ({}, true, {}, {})),
               (L { "Notes | MPE", "Pitch bend >", "Pressure >", "Slide (CC74) >", "Pan (CC10) >", "CC LANES (x)", "No CC lanes yet (x)" }));
    EXPECT_EQ (labelsOf (CaptureLanes::rows ({}, false, {}, {})),
               (L { "Notes | Pitch wheel", "CC LANES (x)", "No CC lanes yet (x)" }));

    // The leading false switches the notes off. The indented rows then go, although the mode is
    // still MPE and three of the four inner arms are set.
    const CaptureLanes::Arms noNotes { false, { true, true, true, false } };
    // The third lane's number lies below kParameterBase, which makes it a parameter and no MIDI
    // controller; it is listed, but not clickable.
    const std::vector<CcLane> lanes { laneFor (7, 1), laneFor (8, 64, "Hold"), laneFor (9, CcLane::kParameterBase - 2) };
    const auto rows = CaptureLanes::rows (noNotes, true, lanes, armed);
    EXPECT_EQ (labelsOf (rows), (L { "Notes | overdub - no notes", "CC LANES (x)", "CC 1", "Hold",
                                     "Parameter | not recordable - map it to a CC (x)" }));
    // Rows 0 and 1 are Notes and the heading, so the lanes start at index 2, in the order given.
    EXPECT_TRUE (rows[2].armed);
    EXPECT_FALSE (rows[3].armed) << "absent from the map: not armed";
    EXPECT_EQ (rows[4].kind, CaptureLanes::unrecordable);

    // Six controllers to add with no lanes; the lanes on 1 and 64 leave four.
    EXPECT_EQ (CaptureLanes::suggestions ({}).size(), 6u);
    // An offer is dropped when a lane already has its controller number. The parameter lane
    // matches none of them, so 6 - 2 = 4 remain.
    const auto left = CaptureLanes::suggestions (lanes);
    ASSERT_EQ (left.size(), 4u);
    EXPECT_EQ (left[0].name, "Pitch Bend");
    EXPECT_EQ (left[3].name, "Breath");
}

TEST (CaptureLanes, HangsUnderTheChipBetweenTheKeysAndTheRollsEdge)
{
    // The chip ends at x = 1000 and y = 80: the panel shares its right edge and starts 6 px lower.
    // Seven rows of 20 px and six buttons, two to a row and so three rows of 20 px, make 200 of
    // the 276 px of height.
    const auto l = CaptureLanes::layout ({ 900.0f, 60.0f, 100.0f, 20.0f }, 1400.0f, 46.0f, 7, 6, 1.0f);
    EXPECT_EQ (l.panel.getRight(), 1000.0f);
    EXPECT_EQ (l.panel.getY(), 86.0f);
    EXPECT_EQ (l.panel.getHeight(), 7 * 20.0f + 34.0f + 3 * 20.0f + 15.0f + 27.0f);
    ASSERT_EQ (l.buttons.size(), 6u);
    EXPECT_EQ (l.buttons[1].getY(), l.buttons[0].getY()) << "two to a row";

    // Right-aligned to this chip the panel would end at 160 and begin left of the limit, so it is
    // pushed right to 46 + 4 = 50.
    const auto nearKeys = CaptureLanes::layout ({ 60.0f, 60.0f, 100.0f, 20.0f }, 1400.0f, 46.0f, 3, 0, 1.0f);
    EXPECT_EQ (nearKeys.panel.getX(), 50.0f);
    EXPECT_TRUE (nearKeys.buttons.empty());
}

namespace
{
class CapturePanel : public RollEditingFixture
{
public:
    // Both flags are needed: the panel is drawn only while it is open and the recorder is armed
    // for notes.
    CapturePanel()
    {
        roll.setSize (1200, 700);
        processor.midiTakeRecorder.recordMidiNotes = true;
        roll.panels.capturePanelOpen = true;
    }

    // Searches the items left by the last paint, so take a snapshot first and again after a
    // change. Gives nullptr when no such item was drawn. The pointer leads into the roll's own
    // vector, so don't hold it across a paint that refills it.
    const RollCapturePanelState::Item* item (int kind, int value) const
    {
        const auto& items = roll.capturePanel.captureItems;
        const auto found = std::find_if (items.begin(), items.end(), [=] (const auto& i) { return i.kind == kind && i.value == value; });
        return found != items.end() ? &*found : nullptr;
    }

    ScopedCardSettings keep;
};
} // namespace

TEST_F (CapturePanel, AModWheelLaneIsAddedArmedAndShownAndTheChipsRightButtonOpensTheSheet)
{
    // The paint also lays the panel out: its rectangle and items are read from here on.
    saveComponentSnapshot (roll, "capture-lanes-panel");
    ASSERT_FALSE (roll.capturePanel.capturePanelRect.isEmpty()) << "drawn under the chip";
    // For a suggestion the value is the controller number; for a lane it is the lane's id.
    const auto* modWheel = item (CaptureLanes::suggestion, 1);
    ASSERT_NE (modWheel, nullptr);

    mouse.click (modWheel->area.getCentreX(), modWheel->area.getCentreY());
    ASSERT_EQ (roll.ccLaneCache.size(), 1u);
    // A copy, so that the id stays usable whatever later happens to the cache.
    const auto lane = roll.ccLaneCache.front();
    EXPECT_EQ (lane.ccNumber, 1);
    EXPECT_EQ (lane.name, "Modulation Wheel");
    EXPECT_TRUE (roll.tools.armedLanes[lane.id]);
    EXPECT_TRUE (roll.view.expressionPanelOpen);
    EXPECT_EQ (roll.view.expressionLaneIndex, lane.id);

    // The items still describe the panel before the click until the roll is painted again.
    roll.createComponentSnapshot (roll.getLocalBounds());
    EXPECT_EQ (item (CaptureLanes::suggestion, 1), nullptr) << "the Mod Wheel offer is gone";
    EXPECT_NE (item (CaptureLanes::lane, lane.id), nullptr);

    // Disarmed, the panel is not drawn and takes nothing; armed again, it is back and open.
    processor.midiTakeRecorder.recordMidiNotes = false;
    // Only the effect of painting is wanted, so the image is dropped. capturePanelOpen is not
    // touched here, which is why arming alone brings the panel back.
    roll.createComponentSnapshot (roll.getLocalBounds());
    EXPECT_TRUE (roll.capturePanel.captureItems.empty());
    processor.midiTakeRecorder.recordMidiNotes = true;
    roll.createComponentSnapshot (roll.getLocalBounds());
    EXPECT_FALSE (roll.capturePanel.captureItems.empty());

    // The right button opens the recording sheet beside the capture panel and does not replace it:
    // both flags end up true.
    const auto chip = roll.tick.recArmedBadgeBounds;
    mouse.press (chip.getCentreX(), chip.getCentreY(), {}, 1, juce::ModifierKeys::rightButtonModifier);
    mouse.release (chip.getCentreX(), chip.getCentreY());
    EXPECT_TRUE (roll.panels.recordingPanelOpen);
    EXPECT_TRUE (roll.panels.capturePanelOpen);
}
