/*
 * Checks a StrumDialog on a parent component and, apart from it, the strum rule on notes in a
 * NoteStore. The dialog tests build a StrumPanel, pump the message queue once so that the slider's
 * deferred first value has arrived, then press areas of the dialog and read its members and the
 * count of onChange calls. The rule tests build no dialog: they borrow its curve points, pass them
 * to strumNotes and compare the start beats left in the store.
 */
#include "transforms/StrumDialog.h"

#include "editor/toolbar/ToolbarMouse.h"
#include "model/NoteStore.h"
#include "roll/commands/StrumRule.h"
#include "roll/commands/TransformDialogPlacement.h"
#include "support/ComponentSnapshot.h"
#include "support/MessageQueue.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

#include <limits>

// The Strum dialog on its own (its first value, presets, direction and end mode, the header), and
// what its settings do to chords through the strum rule.

namespace nvtest
{
namespace
{
// The member order matters: the scale is in force before the dialog is built and ends only after
// it is gone, and the dialog is destroyed before its parent. The change handler captures this, so
// a panel must stay where it was built.
struct StrumPanel
{
    explicit StrumPanel (int scalePercent = 100) : scale (scalePercent)
    {
        parent.setBounds (0, 0, 1600, 1200);
        parent.addAndMakeVisible (dialog);
        dialog.setBounds (placeTransformDialog (TransformDialogKind::strum, parent.getWidth(), parent.getHeight(),
                                                scalePercent / 100.0f));
        // Connected before any test pumps messages, so the deferred first value counts as the
        // first change.
        dialog.onChange = [this] { ++changes; };
    }

    void click (juce::Rectangle<int> area) { ToolbarMouse::click (dialog, area.getCentre().toFloat()); }

    ScopedUiScale scale;
    juce::Component parent;
    StrumDialog dialog;
    int changes = 0;
};

/** The delays the rule gives a chord of the given pitches starting together at a beat. */
std::vector<double> strumDelays (std::vector<int> pitches, double beat, double amount, int direction,
                                 const CurvePointList& curve, std::int32_t seed = 42)
{
    NoteStore store;
    std::vector<int> ids;

    for (const int pitch : pitches)
        ids.push_back (store.createNote (pitch, beat, 1.0));

    strumNotes (store, store.copyNotes(), std::set<int> (ids.begin(), ids.end()), amount, direction, false, curve, seed);

    // The set only says which notes to strum; the ids vector keeps the order of the pitches, so
    // delay i belongs to pitch i.
    std::vector<double> delays;
    for (const int id : ids)
        delays.push_back (store.findNote (id)->startBeat - beat);

    return delays;
}

void expectNear (const std::vector<double>& actual, const std::vector<double>& expected, double tolerance)
{
    // An ASSERT leaves only this helper, not the calling test; here it keeps the loop from reading
    // past the shorter list.
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], tolerance) << i;
}
} // namespace

TEST (StrumDialog, TheFirstValueArrivesByItselfAndLightsNoPreset)
{
    StrumPanel panel;
    EXPECT_EQ (panel.dialog.litPreset(), 2) << "1/8 before the slider's first word";
    // The readout takes half a second per beat: 0.125 beats are 62.5 ms, shown as 63, and the 2.0
    // beats set below are 1.0s.
    EXPECT_EQ (panel.dialog.amountReadout.getText(), "63ms");

    dispatchPendingMessages();

    EXPECT_EQ (panel.changes, 1);
    // The slider's message marks the amount as custom although it is still 0.125, so the lit
    // preset depends on this flag and not on the amount alone.
    EXPECT_TRUE (panel.dialog.amountIsCustom);
    EXPECT_EQ (panel.dialog.litPreset(), -1);
    EXPECT_EQ (panel.dialog.amountBeats, 0.125);

    panel.dialog.amountSlider.setValue (2.0, juce::sendNotificationSync);
    EXPECT_EQ (panel.dialog.amountReadout.getText(), "1.0s");
}

TEST (StrumDialog, PresetsDirectionsAndEndModesChangeAndAnnounce)
{
    StrumPanel panel;
    dispatchPendingMessages();
    std::int32_t next = 500;
    // Replaces the random draw with a counter that adds before it returns: the first Random press
    // gets 501, the second 502.
    panel.dialog.drawSeed = [&next] { return ++next; };

    panel.click (panel.dialog.presetCell (0));
    EXPECT_EQ (panel.dialog.amountBeats, 0.03125);
    EXPECT_EQ (panel.dialog.amountSlider.getValue(), 0.03125);
    EXPECT_EQ (panel.dialog.litPreset(), 0);
    EXPECT_EQ (panel.dialog.amountReadout.getText(), "16ms");

    panel.click (panel.dialog.directionAreas[1]);
    EXPECT_EQ (panel.dialog.direction, 1);
    EXPECT_EQ (panel.dialog.seed, 42) << "only Random draws";

    panel.click (panel.dialog.directionAreas[2]);
    EXPECT_EQ (panel.dialog.seed, 501);
    panel.click (panel.dialog.directionAreas[2]);
    EXPECT_EQ (panel.dialog.seed, 502) << "again: new delays";
    EXPECT_EQ (panel.dialog.direction, 2);

    panel.click (panel.dialog.endModeAreas[1]);
    EXPECT_EQ (panel.dialog.endMode, 1);
    panel.click (panel.dialog.endModeAreas[2]);
    EXPECT_EQ (panel.dialog.endMode, 1) << "the caption is no button";

    panel.dialog.curveButtons[2].onClick();
    EXPECT_EQ (panel.dialog.canvas.getPoints().size(), 4u);
    EXPECT_TRUE (panel.dialog.curveButtons[2].selected);
    EXPECT_FALSE (panel.dialog.curveButtons[0].selected);

    // The total also shows that the press on the caption announced nothing, and that the second
    // Random press counts although the direction stayed 2.
    EXPECT_EQ (panel.changes, 1 + 5 + 1) << "the first value, five presses, the curve";
}

TEST (StrumDialog, TheHeaderMovesThePanelAControlNever)
{
    StrumPanel panel;
    dispatchPendingMessages();
    const auto start = panel.dialog.getPosition();

    const juce::Point<float> header (200.0f, 39.0f);
    ToolbarMouse::press (panel.dialog, header);
    panel.dialog.mouseDrag (ToolbarMouse::event (panel.dialog, header + juce::Point<float> (-30.0f, -20.0f), ToolbarMouse::left()));
    ToolbarMouse::release (panel.dialog, header);
    EXPECT_EQ (panel.dialog.getPosition(), start + juce::Point<int> (-30, -20));
    EXPECT_EQ (panel.changes, 1);

    const auto up = panel.dialog.directionAreas[1].getCentre().toFloat();
    ToolbarMouse::press (panel.dialog, up);
    EXPECT_FALSE (panel.dialog.headerDrag.isDragging());
    ToolbarMouse::release (panel.dialog, up);
}

TEST (StrumDialog, ItsCurvesSpreadAChordAndRandomFollowsTheSeedAndTheStart)
{
    const std::vector<int> cMajor { 60, 64, 67 };
    // The three notes sit at 0, 1/2 and 1 along the curve, and each delay is the curve's value
    // there times the amount: 0.5 x 0.125 = 0.0625 for the middle note. Direction 1 deals the same
    // delays from the top note down.
    expectNear (strumDelays (cMajor, 0.0, 0.125, 0, StrumDialog::curvePoints (0)), { 0.0, 0.0625, 0.125 }, 1e-12);
    expectNear (strumDelays (cMajor, 0.0, 0.125, 1, StrumDialog::curvePoints (0)), { 0.125, 0.0625, 0.0 }, 1e-12);
    expectNear (strumDelays (cMajor, 0.0, 1.0, 0, StrumDialog::curvePoints (1)), { 0.0, 0.25, 1.0 }, 1e-12);
    expectNear (strumDelays (cMajor, 0.0, 1.0, 0, StrumDialog::curvePoints (2)), { 0.0, 0.9, 1.0 }, 1e-12);

    // The expected values are written to six decimals, so the tolerance is half a unit of the last
    // one. The seed is 42 both times; only the start beat makes the delays differ.
    expectNear (strumDelays (cMajor, 0.0, 1.0, 2, {}), { 0.796543, 0.183435, 0.779691 }, 5e-7);
    expectNear (strumDelays (cMajor, 1.0, 1.0, 2, {}), { 0.262556, 0.096794, 0.837396 }, 5e-7);

    // seed + start x 1000 wraps in 32 bits: the largest seed one beat later is the smallest plus 999.
    constexpr auto top = std::numeric_limits<std::int32_t>::max();
    constexpr auto low = std::numeric_limits<std::int32_t>::min();
    expectNear (strumDelays (cMajor, 1.0, 1.0, 2, {}, top), strumDelays (cMajor, 0.0, 1.0, 2, {}, low + 999), 1e-12);
}

TEST (StrumDialog, TwoTriadsHalfABeatApartStrumApart)
{
    NoteStore store;
    std::vector<int> ids;
    for (const double beat : { 0.0, 0.5 })
        for (const int pitch : { 60, 64, 67 })
            ids.push_back (store.createNote (pitch, beat, 1.0));

    strumNotes (store, store.copyNotes(), std::set<int> (ids.begin(), ids.end()), 0.125, 0, true, StrumDialog::curvePoints (0), 42);

    // Each triad spreads from its own start, so the middle note of the second lands on 0.5 +
    // 0.0625 = 0.5625. Taken as one chord, all six notes would share a single spread.
    const double expected[] = { 0.0, 0.0625, 0.125, 0.5, 0.5625, 0.625 };
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_DOUBLE_EQ (store.findNote (ids[i])->startBeat, expected[i]) << i;
}

TEST (StrumDialog, ItsSizeStaysAndItLooksRightAtEveryScale)
{
    for (const int percent : { 100, 200 })
    {
        StrumPanel panel (percent);
        dispatchPendingMessages();
        EXPECT_EQ (panel.dialog.getWidth(), 480 * percent / 100);
        EXPECT_EQ (panel.dialog.getHeight(), 430 * percent / 100);
        EXPECT_LE (panel.dialog.applyButton.getBottom(), panel.dialog.getHeight());
        EXPECT_EQ (panel.dialog.curveButtons[2].getRight(), panel.dialog.getWidth() - 12 * percent / 100);

        panel.click (panel.dialog.presetCell (3));
        panel.click (panel.dialog.directionAreas[1]);
        const auto image = saveComponentSnapshot (panel.dialog, "StrumDialog-s" + juce::String (percent / 100));
        // Both samples sit at the same offset from their cell's centre, so like is compared with
        // like.
        const auto lit = panel.dialog.presetCell (3).getCentre();
        const auto idle = panel.dialog.presetCell (1).getCentre();
        EXPECT_NE (image.getPixelAt (lit.x, lit.y - 6), image.getPixelAt (idle.x, idle.y - 6)) << "the lit preset stands out";
    }
}
} // namespace nvtest
