/*
 * Drives the LFO dialog's controls without a window and checks what reaches its owner through the
 * callbacks. OpenDialog plays the owner: it counts previews, keeps the latest point list and
 * drains the queue before a test begins. Most tests therefore note the count first and compare the
 * difference after a slider move, button press or load. Values set with a synchronous notification
 * run their handlers before the call returns, while the delayed preview is triggered by calling
 * the timer's callback directly, so no test waits for real time. Fields such as the span and tempo
 * are written directly and show in the readout only after the next update.
 */
#include "support/MessageQueue.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"

#include <gtest/gtest.h>

// The LFO dialog's controls and what they hand to the owner: the first preview, the rate
// readout, typed values, the depth's grid rows, the timer above 150 cycles, the shape, flip and
// curve buttons, the loading of an existing LFO and the exits.

namespace
{
/** A new dialog whose owner counts previews, after the first notifications have arrived. */
struct OpenDialog
{
    // By the end of the constructor the count already stands at 2, one for each slider's first
    // notification. Tests should compare with a saved count and not with zero.
    OpenDialog()
    {
        dialog.onPreview = [this] (CurvePointList points)
        {
            ++previews;
            // Keeps the latest list, so a test can tell an empty preview from one that was never
            // sent.
            last = std::move (points);
        };
        dialog.setSize (lfoDialogWidth (1.0f), lfoDialogHeight (1.0f));
        nvtest::dispatchPendingMessages();
    }

    // Writes the fields without refreshing anything. The rate text changes only when a slider
    // moves or updateRateReadout is called afterwards.
    void spanOf (double t0, double t1, double beats, double bpm = 120.0)
    {
        dialog.t0 = t0;
        dialog.t1 = t1;
        dialog.noteBeats = beats;
        dialog.tempoBpm = bpm;
    }

    LFODialog dialog;
    int previews = 0;
    CurvePointList last;
};

TEST (LFODialog, ANewDialogPreviewsFourCyclesTwoSemitonesDeepOnceTheOwnerListens)
{
    LFODialog dialog;
    int previews = 0;
    // Installed before the queue is drained. Had the first notifications been delivered inside the
    // constructor, the owner would have missed them.
    dialog.onPreview = [&previews] (CurvePointList) { ++previews; };
    EXPECT_EQ (previews, 0);

    // Both sliders' handlers run from the message loop, after the owner installed its callbacks.
    nvtest::dispatchPendingMessages();
    EXPECT_EQ (previews, 2);

    EXPECT_DOUBLE_EQ (dialog.cyclesSlider.getValue(), 4.0);
    EXPECT_DOUBLE_EQ (dialog.depthSlider.getValue(), 2.0);
    // A depth of 2 spans 4 semitones from -2 to +2, one row for each.
    EXPECT_EQ (dialog.shapeEditor.yDivisions, 4);
    EXPECT_EQ (dialog.shapeEditor.xDivisions, 8);
    EXPECT_EQ (dialog.shapeEditor.topLabel, "+2 st");
    EXPECT_EQ (dialog.shapeEditor.bottomLabel, "-2 st");
    EXPECT_EQ (dialog.cyclesReadout.getText(), "4.0");
    EXPECT_EQ (dialog.depthReadout.getText(), "2.0");
    EXPECT_TRUE (dialog.shapeEditor.endpointsLinked);
    EXPECT_EQ (dialog.getShapeType(), Sine);

    const auto lfo = dialog.getLfo();
    EXPECT_EQ (lfo.shapePoints.size(), makeDefaultSinePoints().size());
    EXPECT_EQ (lfo.depthPoints.size(), 2u);
    EXPECT_EQ (lfo.speedPoints.size(), 2u);
    EXPECT_EQ (lfo.startAnchor, -1);
    EXPECT_FALSE (lfo.perpendicular);

    // Four cycles over the default 4 beats make 1 cycle a beat. At 120 bpm there are 2 beats a
    // second, hence 2 Hz.
    dialog.updateRateReadout (1.0);
    EXPECT_EQ (dialog.getRateText(), "2.00 Hz  (1.00 cy/beat)");
}

TEST (LFODialog, ADialogItsOwnerTookAwayWritesNoLatePreview)
{
    // Opened and ended before the message loop turned: the first notifications are still on
    // their way and must not lay a preview over what the exit left on the note.
    juce::Component roll;
    // Declared after its parent, so it is destroyed first.
    LFODialog dialog;
    int previews = 0;
    dialog.onPreview = [&previews] (CurvePointList) { ++previews; };
    roll.addAndMakeVisible (dialog);
    // 400 lies above the limit of 150, so the synchronous handler starts the timer and sends no
    // preview. Now two kinds of late work are waiting: the queued first notifications and the
    // timer.
    dialog.cyclesSlider.setValue (400.0, juce::sendNotificationSync);
    EXPECT_TRUE (dialog.isPreviewPending());
    // Being taken out of its parent is what silences the dialog. Dialogs in the other tests never
    // had a parent and still send previews, so a plain test for a missing parent would break
    // those.
    roll.removeChildComponent (&dialog);

    nvtest::dispatchPendingMessages();
    // Called by hand to stand for a timer that fires after the exit. It must clear the pending
    // state without calling the owner.
    dialog.timerCallback();
    EXPECT_EQ (previews, 0);
    EXPECT_FALSE (dialog.isPreviewPending());
}

TEST (LFODialog, RateReadoutFollowsSpanSpeedAndTheEngineCap)
{
    // Cycles per beat are cycles * speed / (span * beats), and hertz are that times bpm / 60. For
    // the second row the span is 0.5 * 2 = 1 beat, so 4 cycles give 4 per beat and 8 Hz at 120
    // bpm. A cap of 0 means no cap, and a rate below the cap, 200 against 250, gets no remark.
    const struct
    {
        double t0, t1, beats, cycles, speed, cap;
        const char* text;
    } cases[] = {
        { 0.0, 1.0, 4.0, 4.0, 1.0, 0.0, "2.00 Hz  (1.00 cy/beat)" },
        { 0.25, 0.75, 2.0, 4.0, 1.0, 0.0, "8.00 Hz  (4.00 cy/beat)" },
        // A span under 0.001 of the note reads as the whole note.
        { 0.5, 0.5005, 4.0, 4.0, 1.0, 0.0, "2.00 Hz  (1.00 cy/beat)" },
        { 0.0, 1.0, 4.0, 4.0, 0.0, 0.0, "0 Hz" },
        { 0.0, 1.0, 4.0, 4.0, 0.5, 0.0, "1.00 Hz  (0.50 cy/beat)" },
        { 0.0, 1.0, 1.0, 1000.0, 1.0, 250.0, "2000.00 Hz  (1000.00 cy/beat)  |  over ~250 Hz engine cap" },
        { 0.0, 1.0, 1.0, 1000.0, 1.0, 0.0, "2000.00 Hz  (1000.00 cy/beat)" },
        { 0.0, 1.0, 1.0, 100.0, 1.0, 250.0, "200.00 Hz  (100.00 cy/beat)" },
    };

    OpenDialog open;

    for (const auto& c : cases)
    {
        open.spanOf (c.t0, c.t1, c.beats);
        open.dialog.engineCapHz = c.cap;
        // Set silently, so the text compared below comes from the explicit update with the case's
        // own speed.
        open.dialog.cyclesSlider.setValue (c.cycles, juce::dontSendNotification);
        open.dialog.updateRateReadout (c.speed);
        EXPECT_EQ (open.dialog.getRateText(), c.text) << c.cycles << " cycles at speed " << c.speed;
    }
}

TEST (LFODialog, TypedCyclesAcceptHertzAndIgnoreWhatIsOutOfRange)
{
    // A number with hz is converted through the span's length: one beat at 120 bpm lasts 0.5 s, so
    // 2 Hz becomes 1 cycle. Case and surrounding blanks do not matter. The last three are too
    // small, not a number and too large, so the slider keeps its 4.
    const struct
    {
        const char* typed;
        double cycles;
    } cases[] = {
        { "2 hz", 1.0 }, { " 2HZ ", 1.0 }, { "12.5", 12.5 }, { "0.05", 4.0 }, { "fast", 4.0 }, { "2000", 4.0 },
    };

    for (const auto& c : cases)
    {
        // A new dialog for each entry, so a refused text is measured against the default 4 and not
        // against the entry before.
        OpenDialog open;
        open.spanOf (0.25, 0.75, 2.0); // one beat at 120 bpm
        open.dialog.cyclesReadout.setText (c.typed, juce::sendNotificationSync);
        EXPECT_DOUBLE_EQ (open.dialog.cyclesSlider.getValue(), c.cycles) << c.typed;
        // The field is rewritten from the slider in either case: "2 hz" turns into "1.0" and
        // "fast" goes back to "4.0".
        EXPECT_EQ (open.dialog.cyclesReadout.getText(), juce::String (c.cycles, 1)) << c.typed;
    }
}

TEST (LFODialog, DepthSetsTheShapeGridUntilTheUserStepsIt)
{
    // The label shows a whole number of semitones, at least 1, so 2.5 reads 3 and 7.5 reads 8. The
    // rows then divide twice that number into steps that grow with the depth: 3 gives 6 / 1 = 6
    // rows, 8 gives 16 / 2 = 8, 20 gives 40 / 4 = 10 and 48 gives 96 / 8 = 12. At 33, 66 / 8 is
    // cut to 8 whole rows.
    const struct
    {
        double depth;
        int rows;
        const char* top;
    } cases[] = {
        { 0.0, 2, "+1 st" }, { 0.4, 2, "+1 st" }, { 1.0, 2, "+1 st" }, { 2.5, 6, "+3 st" }, { 4.0, 8, "+4 st" },
        { 7.5, 8, "+8 st" }, { 16.0, 16, "+16 st" }, { 20.0, 10, "+20 st" }, { 33.0, 8, "+33 st" }, { 48.0, 12, "+48 st" },
    };

    OpenDialog open;
    // Carried from case to case. Each depth differs from the one before, which matters because a
    // slider set to the value it already has sends no notification.
    int before = open.previews;

    for (const auto& c : cases)
    {
        open.dialog.depthSlider.setValue (c.depth, juce::sendNotificationSync);
        EXPECT_EQ (open.dialog.shapeEditor.yDivisions, c.rows) << c.depth;
        EXPECT_EQ (open.dialog.shapeEditor.topLabel, c.top) << c.depth;
        EXPECT_EQ (open.dialog.shapeEditor.bottomLabel, juce::String (c.top).replace ("+", "-")) << c.depth;
        EXPECT_EQ (open.dialog.depthReadout.getText(), juce::String (c.depth, 1));
        EXPECT_GT (open.previews, before);
        before = open.previews;
    }

    // Typed depths: inside 0..48 they move the slider, anything else leaves it.
    open.dialog.depthReadout.setText ("7.5", juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (open.dialog.depthSlider.getValue(), 7.5);
    EXPECT_EQ (open.dialog.shapeEditor.yDivisions, 8);

    // Above the range, below it and not a number. The text must return to the slider's value, or
    // the field would show a depth that is not in use.
    for (const char* refused : { "60", "-1", "deep" })
    {
        open.dialog.depthReadout.setText (refused, juce::sendNotificationSync);
        EXPECT_DOUBLE_EQ (open.dialog.depthSlider.getValue(), 7.5) << refused;
        EXPECT_EQ (open.dialog.depthReadout.getText(), "7.5") << refused;
    }

    // Set directly here; in use, the rows stepper on the shape tab sets it. From then on the depth
    // still changes the labels but leaves the row count alone.
    open.dialog.gridRowsSetByUser = true;
    open.dialog.shapeEditor.yDivisions = 24;
    open.dialog.depthSlider.setValue (2.0, juce::sendNotificationSync);
    EXPECT_EQ (open.dialog.shapeEditor.yDivisions, 24);
    EXPECT_EQ (open.dialog.shapeEditor.topLabel, "+2 st");
}

TEST (LFODialog, AboveOneHundredFiftyCyclesThePreviewWaitsForTheSliderToRest)
{
    OpenDialog open;
    // Each expectation below counts from here, so the steps depend on their order.
    const int before = open.previews;

    open.dialog.cyclesSlider.setValue (100.0, juce::sendNotificationSync);
    EXPECT_EQ (open.previews, before + 1);
    EXPECT_FALSE (open.dialog.isPreviewPending());

    open.dialog.cyclesSlider.setValue (300.0, juce::sendNotificationSync);
    open.dialog.cyclesSlider.setValue (320.0, juce::sendNotificationSync);
    // Two moves above the limit add no preview; the last one is still that of 100 cycles.
    EXPECT_EQ (open.previews, before + 1);
    EXPECT_TRUE (open.dialog.isPreviewPending());
    // The rate follows every move even while the preview waits.
    open.spanOf (0.0, 1.0, 4.0);
    open.dialog.cyclesSlider.setValue (400.0, juce::sendNotificationSync);
    // 400 cycles over 4 beats make 100 a beat and 200 Hz. The new span becomes visible because the
    // slider moved after it was set.
    EXPECT_EQ (open.dialog.getRateText(), "200.00 Hz  (100.00 cy/beat)");

    // 150 ms after the last move the timer renders once and stops.
    open.dialog.timerCallback();
    // Three waiting moves, 300, 320 and 400, collapse into one preview.
    EXPECT_EQ (open.previews, before + 2);
    EXPECT_FALSE (open.dialog.isPreviewPending());
    EXPECT_EQ (open.dialog.cyclesReadout.getText(), "400.0");

    // The end of a drag renders at once.
    open.dialog.cyclesSlider.setValue (500.0, juce::sendNotificationSync);
    ASSERT_TRUE (open.dialog.isPreviewPending());
    // Also cancels the timer; otherwise the same state would be rendered a second time after the
    // delay.
    open.dialog.cyclesSlider.onDragEnd();
    EXPECT_EQ (open.previews, before + 3);
    EXPECT_FALSE (open.dialog.isPreviewPending());
}

TEST (LFODialog, TheCyclesReadoutShowsTheCyclesTheSpeedEnvelopeLeaves)
{
    OpenDialog open;
    // A level speed of 0.5 halves the cycles that are played, 4 * 0.5 = 2. The slider keeps the
    // setting and the readout shows the result, so the two differ here on purpose.
    CurvePoint a (0.0, 0.5), b (1.0, 0.5);
    open.dialog.speedEditor.setPoints ({ a, b });
    EXPECT_EQ (open.dialog.cyclesReadout.getText(), "2.0");
    EXPECT_DOUBLE_EQ (open.dialog.cyclesSlider.getValue(), 4.0);

    // Settings the renderer cannot use still reach the owner, as an empty list.
    open.dialog.depthSlider.setValue (0.0, juce::sendNotificationSync);
    // With a depth of 0 the owner still gets its call, and the empty list replaces the points of
    // the preview before.
    EXPECT_TRUE (open.last.empty());
}

TEST (LFODialog, RandomCountsSeedsFromEightInEachDialog)
{
    // The second round gets a new dialog and must see seed 8 again. A counter shared between
    // dialogs would continue with 10.
    for (int round = 0; round < 2; ++round)
    {
        OpenDialog open;
        open.dialog.pressShapeButton (Random);
        // Comparing the first point's value is enough to tell which seed was used, since the curve
        // is built from the seed alone.
        EXPECT_EQ (open.dialog.shapeEditor.getPoints()[0].value, buildRandomLfoCurve (8u)[0].value);
        open.dialog.pressShapeButton (Random);
        EXPECT_EQ (open.dialog.shapeEditor.getPoints()[0].value, buildRandomLfoCurve (9u)[0].value);
        EXPECT_EQ (open.dialog.getShapeType(), Random);
    }
}

TEST (LFODialog, ShapeButtonsFillTheShapeAndLightThemselves)
{
    OpenDialog open;
    const int before = open.previews;

    // Goes through the button's own release handling; the calls to pressShapeButton further down
    // enter one step later.
    open.dialog.shapeButtons[(size_t) Square].pointerReleased ({ 2.0f, 2.0f });
    EXPECT_EQ (open.dialog.getShapeType(), Square);
    EXPECT_EQ (open.dialog.shapeEditor.getPoints().size(), 6u);
    EXPECT_EQ (open.previews, before + 1);

    open.dialog.pressShapeButton (Triangle);
    ASSERT_EQ (open.dialog.shapeEditor.getPoints().size(), 4u);
    EXPECT_EQ (open.dialog.shapeEditor.getPoints()[1].value, 1.0);
    // One shape is lit at a time, so pressing Triangle has to clear Square.
    EXPECT_TRUE (open.dialog.shapeButtons[(size_t) Triangle].selected);
    EXPECT_FALSE (open.dialog.shapeButtons[(size_t) Square].selected);
}

TEST (LFODialog, FlipVInvertsValuesAndHandlesAndUnlightsTheShapes)
{
    OpenDialog open;
    // Uneven values and handles, so that a flip which misses one field, or mirrors time as well,
    // gives a different result.
    CurvePoint a (0.0, 1.0), b (1.0, -0.5);
    a.handleOutX = 0.1;
    a.handleOutY = 0.3;
    b.handleInX = -0.2;
    b.handleInY = 0.4;
    open.dialog.shapeEditor.setPoints ({ a, b });
    // Selects the second point by pressing on it, to show below that a flip replaces the points
    // and keeps the selection.
    open.dialog.shapeEditor.pointerDown (open.dialog.shapeEditor.pointPosition (b), juce::ModifierKeys::leftButtonModifier);
    open.dialog.shapeEditor.pointerUp();
    const int selected = open.dialog.shapeEditor.getSelectedIndex();
    // Read after the points were set and the selection made, so only the flip's own preview is
    // counted.
    const int before = open.previews;

    open.dialog.flipShapeVertically();
    const auto& p = open.dialog.shapeEditor.getPoints();
    ASSERT_EQ (p.size(), 2u);
    EXPECT_EQ (p[0].value, -1.0);
    // The handle's x offset stays and its y offset changes sign together with the value, which
    // turns the curve over without shifting it in time.
    EXPECT_EQ (p[0].handleOutX, 0.1);
    EXPECT_EQ (p[0].handleOutY, -0.3);
    EXPECT_EQ (p[1].value, 0.5);
    EXPECT_EQ (p[1].handleInY, -0.4);
    EXPECT_EQ (open.dialog.getShapeType(), None);
    EXPECT_EQ (open.dialog.shapeEditor.getSelectedIndex(), selected);
    EXPECT_EQ (open.previews, before + 1);

    open.dialog.pressShapeButton (Saw);
    open.dialog.flipShapeHorizontally();
    EXPECT_EQ (open.dialog.getShapeType(), None);
    // Compared with a small tolerance because the mirrored time is calculated and may carry a
    // rounding error.
    EXPECT_NEAR (open.dialog.shapeEditor.getPoints()[1].time, 0.48, 1e-12);
}

TEST (LFODialog, CurveButtonsFillTheShownEnvelope)
{
    OpenDialog open;
    // The curve buttons fill the envelope of the active tab, so the tab has to be chosen before
    // each press.
    open.dialog.setActiveTab (1);
    open.dialog.pressCurveButton (3);
    EXPECT_EQ (open.dialog.depthEditor.getPoints().size(), 3u);
    EXPECT_EQ (open.dialog.speedEditor.getPoints().size(), 2u);

    open.dialog.setActiveTab (2);
    open.dialog.pressCurveButton (1);
    ASSERT_EQ (open.dialog.speedEditor.getPoints().size(), 2u);
    EXPECT_EQ (open.dialog.speedEditor.getPoints()[0].value, 0.0);
    EXPECT_EQ (open.dialog.speedEditor.getPoints()[1].handleInY, -0.6);
    EXPECT_EQ (open.dialog.depthEditor.getPoints().size(), 3u);
    // Filling an envelope leaves the lit shape alone; a change to the shape itself, such as a
    // flip, clears it.
    EXPECT_EQ (open.dialog.getShapeType(), Sine);

    // A speed point dragged shows the local rate; its selection keeps it.
    open.spanOf (0.0, 1.0, 4.0);
    // Calls the editor's callback with index, time and value. The value 0.5 is the local speed: 4
    // cycles over 4 beats at half speed make 0.5 a beat, which is 1 Hz at 120 bpm.
    open.dialog.speedEditor.onPointDragged (1, 1.0, 0.5);
    EXPECT_EQ (open.dialog.getRateText(), "1.00 Hz  (0.50 cy/beat)");
}

TEST (LFODialog, LoadingAnLfoFillsTheControlsWithoutFiringTheEditors)
{
    OpenDialog open;
    // Puts the dialog in a state the loaded LFO does not share, so that what is replaced and what
    // is kept can be told apart.
    open.dialog.pressShapeButton (Pulse);
    CurvePoint low (0.0, 0.25), high (1.0, 0.75);
    // Three points instead of the default two, so an envelope that was kept can be recognised by
    // its size after the load.
    open.dialog.depthEditor.setPoints ({ low, high, high });

    CurveLfo lfo;
    lfo.startT = 0.2;
    lfo.endT = 0.8;
    lfo.startValue = 1.0;
    lfo.endValue = -1.0;
    lfo.cycles = 6.0;
    lfo.depth = 2.5;
    lfo.tied = false;
    lfo.perpendicular = true;
    // The shape and depth lists are left empty on purpose; the speed list is the one envelope this
    // LFO brings.
    lfo.speedPoints = { low, high };

    const int before = open.previews;
    open.dialog.loadSettings (lfo);
    // Many controls change but the owner hears once. If each control fired its own handler, the
    // note would be redrawn from half-loaded settings.
    EXPECT_EQ (open.previews, before + 1);

    EXPECT_EQ (open.dialog.t0, 0.2);
    // The LFO's end value goes to p1, as its start time goes to t0.
    EXPECT_EQ (open.dialog.p1, -1.0);
    EXPECT_DOUBLE_EQ (open.dialog.cyclesSlider.getValue(), 6.0);
    EXPECT_EQ (open.dialog.depthReadout.getText(), "2.5");
    // The depth of 2.5 passes through the same rule as a slider move: 3 semitones, 6 rows.
    EXPECT_EQ (open.dialog.shapeEditor.yDivisions, 6);
    EXPECT_EQ (open.dialog.shapeEditor.topLabel, "+3 st");
    EXPECT_FALSE (open.dialog.shapeEditor.endpointsLinked);
    EXPECT_TRUE (open.dialog.perpMode);
    // An empty shape shows the sine, an empty depth envelope keeps the one shown.
    EXPECT_EQ (open.dialog.shapeEditor.getPoints().size(), makeDefaultSinePoints().size());
    EXPECT_EQ (open.dialog.depthEditor.getPoints().size(), 3u);
    EXPECT_EQ (open.dialog.speedEditor.getPoints()[0].value, 0.25);
    // The lit button stays as it was.
    EXPECT_EQ (open.dialog.getShapeType(), Pulse);

    // Reads the settings back out of the controls, to show that the flags and the depth survive
    // the way in and out.
    const auto back = open.dialog.getLfo();
    EXPECT_TRUE (back.perpendicular);
    EXPECT_FALSE (back.tied);
    EXPECT_DOUBLE_EQ (back.depth, 2.5);

    // The editors answer again afterwards.
    open.dialog.pressCurveButton (0);
    // Exactly one more, so the callbacks held back during the load are connected again, and once
    // each.
    EXPECT_EQ (open.previews, before + 2);
}

TEST (LFODialog, EachExitOnlyCallsItsCallback)
{
    OpenDialog open;
    juce::String called;
    // Each callback adds its own word, so the final string shows the order and would reveal a
    // second call.
    open.dialog.onApply = [&called] { called << "apply "; };
    open.dialog.onBake = [&called] { called << "bake "; };
    open.dialog.onDelete = [&called] { called << "delete "; };

    for (auto* button : { &open.dialog.applyButton, &open.dialog.bakeButton, &open.dialog.deleteButton, &open.dialog.cancelButton })
    {
        // The release at (10, 10) has to fall inside the button, so each gets a size of its own
        // whatever the layout gave it.
        button->setSize (96, 34);
        button->pointerReleased ({ 10.0f, 10.0f });
    }

    // Cancel has no callback: nothing happens.
    EXPECT_EQ (called, "apply bake delete ");
}
} // namespace
