/*
 * Drives a RampDialog inside a plain parent component, by mouse presses on the areas it exposes,
 * by its child controls and by direct calls, and collects the curves it passes to onPreview. The
 * first preview is posted rather than sent at once, so the tests that count previews after a press
 * pump the message queue first and compare with the count they had before. Curve times are
 * fractions of a note, while the ramp's own time is in beats and is shown in seconds through the
 * tempo.
 */
#include "transforms/RampDialog.h"

#include "editor/toolbar/ToolbarMouse.h"
#include "roll/commands/TransformDialogPlacement.h"
#include "support/ComponentSnapshot.h"
#include "support/MessageQueue.h"
#include "transforms/SeededUnitRandom.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

// The Ramp dialog on its own: its first preview, the ramp it builds, its controls, its layout.

namespace nvtest
{
namespace
{
struct RampPanel
{
    explicit RampPanel (int scalePercent = 100) : scale (scalePercent)
    {
        parent.setBounds (0, 0, 1600, 1200);
        parent.addAndMakeVisible (dialog);
        // The bounds are set before onPreview is attached, so nothing the dialog might send during
        // layout would be recorded.
        dialog.setBounds (placeTransformDialog (TransformDialogKind::ramp, parent.getWidth(), parent.getHeight(),
                                                scalePercent / 100.0f));
        // The lambda captures this, so a RampPanel must stay where it was built; a copy would
        // still write into the first one's list.
        dialog.onPreview = [this] (CurvePointList points) { previews.push_back (std::move (points)); };
    }

    void click (juce::Rectangle<int> area) { ToolbarMouse::click (dialog, area.getCentre().toFloat()); }

    // Declared first, so that the UI scale is in force before the dialog is built and lasts until
    // after it is destroyed.
    ScopedUiScale scale;
    juce::Component parent;
    RampDialog dialog;
    std::vector<CurvePointList> previews;
};

void expectPoints (const CurvePointList& points, std::vector<std::pair<double, double>> expected)
{
    // ASSERT leaves this helper alone, not the calling test. It keeps the loop from reading past
    // the shorter list.
    ASSERT_EQ (points.size(), expected.size());

    for (size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_NEAR (points[i].time, expected[i].first, 1e-9) << i;
        EXPECT_NEAR (points[i].value, expected[i].second, 1e-9) << i;
    }
}
} // namespace

TEST (RampDialog, TheFirstPreviewArrivesAfterOnePumpWithTheDepthsGrid)
{
    RampPanel panel;
    // Building and placing the dialog has sent nothing yet; the pump below delivers exactly one
    // preview.
    EXPECT_TRUE (panel.previews.empty());

    dispatchPendingMessages();

    ASSERT_EQ (panel.previews.size(), 1u);
    EXPECT_EQ (panel.dialog.depthValue.getText(), "7.0");
    // Two divisions per semitone of depth: 7.0 gives 14.
    EXPECT_EQ (panel.dialog.canvas.yDivisions, 14);
    // The default time is 0.25 beat, which takes 125 ms at 120 BPM.
    EXPECT_EQ (panel.dialog.timeReadout.getText(), "125ms");
}

TEST (RampDialog, TheRampSpansItsTimeAtTheStartOrMirroredAtTheEnd)
{
    RampPanel panel;
    dispatchPendingMessages();

    // The arguments are the note's length in beats and the value the ramp arrives at. A 0.25-beat
    // ramp fills 0.25 / 1.0 of the first note and 0.25 / 2.0 = 0.125 of the second. It begins 3.5
    // below its target, half of the depth 7.0, so a target of 1.0 begins at -2.5.
    expectPoints (panel.dialog.buildRampCurve (1.0, 0.0), { { 0.0, -3.5 }, { 0.25, 0.0 } });
    expectPoints (panel.dialog.buildRampCurve (2.0, 1.0), { { 0.0, -2.5 }, { 0.125, 1.0 } });
    // A ramp longer than its note covers all of it.
    expectPoints (panel.dialog.buildRampCurve (0.1, 0.0), { { 0.0, -3.5 }, { 1.0, 0.0 } });

    panel.click (panel.dialog.endArea);
    EXPECT_TRUE (panel.dialog.atEnd);
    expectPoints (panel.dialog.canvas.getPoints(), { { 0.0, 0.0 }, { 1.0, -1.0 } });
    expectPoints (panel.dialog.buildRampCurve (1.0, 0.0), { { 0.75, 0.0 }, { 1.0, -3.5 } });
    EXPECT_EQ (panel.previews.back().size(), 2u);

    // At the end every shape loads mirrored, and the icons show it.
    panel.dialog.shapeButtons[1].onClick();
    // Another shape is loaded just before, so that shape 0 really has to load again; otherwise the
    // canvas would already hold the expected points.
    panel.dialog.shapeButtons[0].onClick();
    expectPoints (panel.dialog.canvas.getPoints(), { { 0.0, 0.0 }, { 1.0, -1.0 } });
    EXPECT_TRUE (panel.dialog.shapeButtons[0].selected);
    EXPECT_FALSE (panel.dialog.shapeButtons[1].selected);
    // An icon mirrors x in place and keeps its point order: the first point goes from (0, -1) to
    // (1, -1). The canvas points, in contrast, stay sorted by time.
    EXPECT_EQ (panel.dialog.shapeButtons[0].getIconPoints().front(), (juce::Point<float> (1.0f, -1.0f)));
    EXPECT_EQ (panel.dialog.shapeButtons[3].getIconPoints()[1], (juce::Point<float> (0.75f, -0.9f)));

    // A press on the half already chosen changes nothing.
    const auto previews = panel.previews.size();
    panel.click (panel.dialog.endArea);
    EXPECT_TRUE (panel.dialog.atEnd);
    EXPECT_EQ (panel.previews.size(), previews);

    panel.click (panel.dialog.startArea);
    EXPECT_FALSE (panel.dialog.atEnd);
    expectPoints (panel.dialog.canvas.getPoints(), { { 0.0, -1.0 }, { 1.0, 0.0 } });
    EXPECT_EQ (panel.dialog.shapeButtons[0].getIconPoints().front(), (juce::Point<float> (0.0f, -1.0f)));
}

TEST (RampDialog, TypedDepthsSnapToTheHalfGridOrChangeNothing)
{
    RampPanel panel;
    dispatchPendingMessages();

    // The rows share one panel and depend on their order: a refused text must leave the 7.5 set by
    // the first row. 60 is refused, not clamped to 48, and 0.5 is refused although it lies on the
    // half grid, because the depth starts at 1.
    const struct { const char* typed; double depth; const char* shown; } cases[] = {
        { "7.3", 7.5, "7.5" }, { "60", 7.5, "7.5" }, { "abc", 7.5, "7.5" }, { "0.5", 7.5, "7.5" }, { "48", 48.0, "48.0" },
        { "1", 1.0, "1.0" },
    };

    for (const auto& c : cases)
    {
        // The synchronous notification runs the dialog's handler inside setText, so the depth can
        // be read on the next line.
        panel.dialog.depthValue.setText (c.typed, juce::sendNotificationSync);
        EXPECT_EQ (panel.dialog.getDepth(), c.depth) << c.typed;
        EXPECT_EQ (panel.dialog.depthValue.getText(), c.shown) << c.typed;
    }

    EXPECT_EQ (panel.dialog.canvas.yDivisions, 2) << "depth 1: the grid's floor";
    // Two divisions per semitone would give 60 here; the grid stops at 24.
    panel.dialog.depthSlider.setValue (30.0, juce::sendNotificationSync);
    EXPECT_EQ (panel.dialog.canvas.yDivisions, 24) << "and its ceiling";
}

TEST (RampDialog, FreeShowsTheSliderAndGrowsThePanelAPresetShrinksIt)
{
    for (const int percent : { 100, 200 })
    {
        RampPanel panel (percent);
        dispatchPendingMessages();
        // At 60 BPM a beat lasts one second, so beats and the readout show the same number: 4.0
        // beats read 4.0s and 0.5 beat reads 500ms.
        panel.dialog.bpm = 60.0;
        const int closedHeight = panel.dialog.getHeight();
        EXPECT_EQ (panel.dialog.litTimeSegment(), 3) << "1/4";

        panel.click (panel.dialog.timeSegments[0]);
        EXPECT_TRUE (panel.dialog.freeTime);
        EXPECT_TRUE (panel.dialog.timeSlider.isVisible());
        // The slider's row adds 32 pixels at 100 % and 64 at 200 %.
        EXPECT_EQ (panel.dialog.getHeight(), closedHeight + 32 * percent / 100);
        EXPECT_EQ (panel.dialog.litTimeSegment(), 0);

        panel.dialog.timeSlider.setValue (4.0, juce::sendNotificationSync);
        EXPECT_EQ (panel.dialog.timeBeats, 4.0);
        EXPECT_EQ (panel.dialog.timeReadout.getText(), "4.0s");

        // Segment 0 is Free, the others carry fixed times. Choosing one replaces the 4.0 beats
        // from the slider and takes the extra row away again.
        panel.click (panel.dialog.timeSegments[4]);
        EXPECT_FALSE (panel.dialog.freeTime);
        EXPECT_FALSE (panel.dialog.timeSlider.isVisible());
        EXPECT_EQ (panel.dialog.timeBeats, 0.5);
        EXPECT_EQ (panel.dialog.litTimeSegment(), 4);
        EXPECT_EQ (panel.dialog.getHeight(), closedHeight);
        EXPECT_EQ (panel.dialog.timeReadout.getText(), "500ms");
    }
}

TEST (RampDialog, TogglesPreviewAndNewSeedDrawsOnlyWhileRandDepthIsOn)
{
    RampPanel panel;
    dispatchPendingMessages();
    std::int32_t next = 100;
    // A counter stands in for the random source, so that a draw can be recognised by its value.
    panel.dialog.drawSeed = [&next] { return ++next; };
    const auto seed = panel.dialog.seed;

    panel.click (panel.dialog.newSeedArea);
    EXPECT_EQ (panel.dialog.seed, seed) << "New Seed sleeps while Rand. Depth is off";

    const auto before = panel.previews.size();
    panel.click (panel.dialog.extendAreas.on);
    panel.click (panel.dialog.extendAreas.on);
    panel.click (panel.dialog.randomAreas.on);
    EXPECT_TRUE (panel.dialog.extendMidi);
    EXPECT_TRUE (panel.dialog.randomDepth);
    EXPECT_EQ (panel.previews.size(), before + 3) << "every toggle press previews, a repeated one too";

    panel.click (panel.dialog.newSeedArea);
    // 101 is the counter's first value, so the press made while Rand. Depth was off drew nothing.
    EXPECT_EQ (panel.dialog.seed, 101);
    panel.click (panel.dialog.newSeedArea);
    EXPECT_EQ (panel.dialog.seed, 102);

    panel.click (panel.dialog.extendAreas.off);
    panel.click (panel.dialog.randomAreas.off);
    EXPECT_FALSE (panel.dialog.extendMidi);
    EXPECT_FALSE (panel.dialog.randomDepth);
}

TEST (RampDialog, TheHeaderMovesThePanelAndNeverToggles)
{
    RampPanel panel;
    dispatchPendingMessages();
    const auto start = panel.dialog.getPosition();
    const auto previews = panel.previews.size();

    // Straight above the End half, inside the header band.
    const juce::Point<float> header ((float) panel.dialog.endArea.getCentreX(), panel.dialog.dragZoneHeight - 1.0f);
    // The press lands on the last pixel row of the header band, in the same column as the End
    // half, so that a mix-up of the two areas would show in atEnd.
    ToolbarMouse::press (panel.dialog, header);
    EXPECT_TRUE (panel.dialog.headerDrag.isDragging());
    panel.dialog.mouseDrag (ToolbarMouse::event (panel.dialog, header + juce::Point<float> (-40.0f, -30.0f), ToolbarMouse::left()));
    ToolbarMouse::release (panel.dialog, header);
    EXPECT_EQ (panel.dialog.getPosition(), start + juce::Point<int> (-40, -30));
    EXPECT_FALSE (panel.dialog.atEnd);
    EXPECT_EQ (panel.previews.size(), previews);

    // The counterpart: a press on the End half itself starts no header drag and does choose End.
    ToolbarMouse::press (panel.dialog, panel.dialog.endArea.getCentre().toFloat());
    EXPECT_FALSE (panel.dialog.headerDrag.isDragging());
    ToolbarMouse::release (panel.dialog, panel.dialog.endArea.getCentre().toFloat());
    EXPECT_TRUE (panel.dialog.atEnd);
}

TEST (RampDialog, ApplyAndCancelCallTheirCallbacksOnly)
{
    RampPanel panel;
    int applied = 0, cancelled = 0;
    // No callback is set yet, so this release must pass without effect; the count below stays at
    // 1.
    panel.dialog.applyButton.pointerReleased ({ 2.0f, 2.0f });
    panel.dialog.onApply = [&applied] { ++applied; };
    panel.dialog.onCancel = [&cancelled] { ++cancelled; };
    panel.dialog.applyButton.pointerReleased ({ 2.0f, 2.0f });
    panel.dialog.cancelButton.pointerReleased ({ 2.0f, 2.0f });
    EXPECT_EQ (applied, 1);
    EXPECT_EQ (cancelled, 1);
    // The messages are not pumped here, so even the first preview is still waiting. An empty list
    // means that neither button sent one directly.
    EXPECT_TRUE (panel.previews.empty());
}

TEST (RampDialog, RandDepthFactorsFollowThePositionAndTheSeed)
{
    // The factor depends on the index and the seed alone. These are fixed results for seed 42,
    // given to six decimals, hence the tolerance of half a unit in the last one.
    const double expected[] = { 0.792813, 0.678950, 0.799359, 0.630625 };

    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_NEAR (seededUnitRandom (i, 42), expected[i], 5e-7) << i;
}

TEST (RampDialog, ItLooksRightAtEveryScale)
{
    for (const int percent : { 100, 200 })
    {
        RampPanel panel (percent);
        dispatchPendingMessages();
        // Free and Rand. Depth are both switched on, so the snapshot shows the time slider and New
        // Seed, and the margins are measured on the grown panel.
        panel.click (panel.dialog.timeSegments[0]);
        panel.click (panel.dialog.randomAreas.on);

        const float s = percent / 100.0f;
        EXPECT_EQ (panel.dialog.canvas.getX(), (int) (12 * s));
        EXPECT_EQ (panel.dialog.cancelButton.getRight(), panel.dialog.getWidth() - (int) (6 * s));
        EXPECT_EQ (panel.dialog.getHeight(), panel.dialog.cancelButton.getBottom() + (int) (10 * s));

        const auto image = saveComponentSnapshot (panel.dialog, "RampDialog-free-randdepth-s" + juce::String (percent / 100));
        const auto seedCentre = panel.dialog.newSeedArea.getCentre();
        // The pixel in the middle of New Seed must differ from one 6 pixels below it, which would
        // be background too if nothing were drawn.
        EXPECT_NE (image.getPixelAt (seedCentre.x, seedCentre.y), image.getPixelAt (seedCentre.x, panel.dialog.newSeedArea.getBottom() + 6))
            << "New Seed is drawn while Rand. Depth is on";
    }
}
} // namespace nvtest
