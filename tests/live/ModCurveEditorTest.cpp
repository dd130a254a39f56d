/*
 * Drives a real editor component without opening a window: a test loads a route, acts through the
 * range fields, a preset button or hand-built mouse events, and reads the result back through
 * getters. The fixture's edits counter, fed by onCurveEdited, tells an edit from a mere load: it
 * must stand still while a route loads and rise by one per edit. Settings is shared by the whole
 * process, so the fixture fixes the scale before it sizes the editor and puts uiScale back
 * afterwards.
 */
#include "live/ModCurveEditor.h"

#include "support/ComponentSnapshot.h"
#include "ui/foundation/Settings.h"

#include <gtest/gtest.h>

#include <limits>

// The curve editor of one mod route: grid rows by range, the value scale, the presets, the range
// fields with their reading of typed text, the readout of the live marker and the drag bar.

namespace
{
class ModCurveEditorTest : public ::testing::Test
{
public:
    ModCurveEditorTest()
    {
        Settings::get().uiScale = 100;
        Settings::get().uiScalePlugin = -1;
        editor.onCurveEdited = [this] { ++edits; };
        editor.setSize (370, 410);
    }

    ~ModCurveEditorTest() override { Settings::get().uiScale = savedScale; }

    // With no curve given the route's list is empty, and the editor then holds a two-point curve,
    // which the drag test counts on.
    void load (int target, double outMin, double outMax, CurvePointList curve = {})
    {
        TriggerModRoute route;
        route.target = target;
        route.outMin = outMin;
        route.outMax = outMax;
        route.curve = std::move (curve);
        editor.setRoute (route, target);
    }

    // Member initialisers run before the constructor body, so this reads the scale before the body
    // sets it to 100.
    const int savedScale = Settings::get().uiScale.load();
    ModCurveEditor editor;
    int edits = 0;
};
} // namespace

TEST_F (ModCurveEditorTest, GridRowsFollowAPitchRangeInSemitones)
{
    struct Case
    {
        const char* what;
        int target;
        const char* outMin;
        const char* outMax;
        int rows;
    };

    // A pitch range gets one row per semitone, held to 2..48, and its direction doesn't matter:
    // 5..-3 spans 8. The last two pitch cases need the limit applied before any conversion to int:
    // 1e12 is too large for an int, and 1e308 - (-1e308) is infinite even as a double.
    const Case cases[] = {
        { "pitch -12..12", TriggerModRoute::kTgtPitch, "-12", "12", 24 },
        { "pitch 0..100 is held at 48", TriggerModRoute::kTgtPitch, "0", "100", 48 },
        { "pitch 0..1 has at least 2", TriggerModRoute::kTgtPitch, "0", "1", 2 },
        { "pitch 5..-3, inverted", TriggerModRoute::kTgtPitch, "5", "-3", 8 },
        { "pitch up to 1e12 does not overflow", TriggerModRoute::kTgtPitch, "0", "1e12", 48 },
        { "pitch across the whole double range", TriggerModRoute::kTgtPitch, "-1e308", "1e308", 48 },
        { "pressure keeps 8", TriggerModRoute::kTgtPressure, "0", "127", 8 },
    };

    for (const auto& c : cases)
    {
        load (c.target, 0.0, 1.0);
        // The synchronous notification runs the field's listeners inside setText, so the row count
        // is already current when it is checked.
        editor.getMinField().setText (c.outMin, juce::sendNotificationSync);
        editor.getMaxField().setText (c.outMax, juce::sendNotificationSync);
        EXPECT_EQ (editor.getCanvas().yDivisions, c.rows) << c.what;
    }

    // The typed ranges above counted as edits; start again from zero to prove that loading adds
    // none.
    edits = 0;
    load (TriggerModRoute::kTgtPitch, -12.0, 12.0);
    EXPECT_EQ (editor.getCanvas().yDivisions, 24);
    EXPECT_EQ (editor.getMinField().getText(), "-12");
    EXPECT_EQ (editor.getMaxField().getText(), "12");
    // The canvas stays at 0..1 even for a route of -12..12: curve points are normalised and the
    // range applies only to the output.
    EXPECT_EQ (editor.getCanvas().minValue, 0.0);
    EXPECT_EQ (editor.getCanvas().maxValue, 1.0);
    EXPECT_EQ (editor.getCanvas().xDivisions, 8);
    EXPECT_FALSE (editor.getCanvas().endpointsLinked);
    EXPECT_EQ (edits, 0) << "loading a route announces nothing";
    nvtest::saveComponentSnapshot (editor, "mod-curve-editor-pitch");

    load (TriggerModRoute::kTgtController, 0.0, 127.0, { CurvePoint (0.0, 0.0), CurvePoint (0.4, 0.8), CurvePoint (1.0, 1.0) });
    editor.inputLabel = "CC 1";
    editor.getLiveInput = [] { return 0.4; };
    nvtest::saveComponentSnapshot (editor, "mod-curve-editor-cc");
}

TEST_F (ModCurveEditorTest, RangeFieldsReadOnlyFiniteNumbers)
{
    load (TriggerModRoute::kTgtPitch, -12.0, 12.0);

    struct Case
    {
        const char* text;
        double value;
    };

    // Text without a finite number gives 0 and doesn't keep the previous value; 1e999 belongs here
    // because it overflows a double. Surrounding spaces and a trailing unit are accepted, so
    // "-3st" reads as -3.
    const Case cases[] = { { "abc", 0.0 }, { "inf", 0.0 }, { "-inf", 0.0 }, { "nan", 0.0 }, { "1e999", 0.0 },
                           { " 7.5 ", 7.5 }, { "1e12", 1.0e12 }, { "-3st", -3.0 } };

    for (const auto& c : cases)
    {
        editor.getMinField().setText (c.text, juce::sendNotificationSync);
        EXPECT_EQ (editor.getOutMin(), c.value) << c.text;
    }

    // Unreadable text counts too, since it sets the minimum to 0: eight cases, eight edits.
    EXPECT_EQ (edits, (int) std::size (cases)) << "every range edit reaches the route";
    EXPECT_EQ (ModCurveEditor::formatRangeValue (-12.0), "-12");
    EXPECT_EQ (ModCurveEditor::formatRangeValue (7.5), "7.5");
}

TEST_F (ModCurveEditorTest, PresetsReplaceTheCurve)
{
    struct Case
    {
        const char* what;
        int target;
        double outMin, outMax;
        ModCurveEditor::Preset preset;
        size_t points;
        double valueAtHalf;
    };

    // A staircase of n steps has 2n + 1 points: 6 semitones give 13, and the fixed 8 steps of a
    // pressure route give 17.
    const Case cases[] = {
        { "Steps on pitch -3..3: 6 steps", TriggerModRoute::kTgtPitch, -3.0, 3.0, ModCurveEditor::Preset::steps, 13, 0.5 },
        { "Steps on pressure: 8 steps", TriggerModRoute::kTgtPressure, 0.0, 127.0, ModCurveEditor::Preset::steps, 17, 0.5 },
        { "Linear", TriggerModRoute::kTgtPitch, -12.0, 12.0, ModCurveEditor::Preset::linear, 2, 0.5 },
        { "Invert", TriggerModRoute::kTgtPitch, -12.0, 12.0, ModCurveEditor::Preset::invert, 2, 0.5 },
        { "S-Curve", TriggerModRoute::kTgtPitch, -12.0, 12.0, ModCurveEditor::Preset::sCurve, 2, 0.5 },
    };

    for (const auto& c : cases)
    {
        load (c.target, c.outMin, c.outMax);
        const int before = edits;
        // The preset's enum value doubles as its button index, so the order of the enum and of the
        // buttons must agree.
        editor.pressAt (editor.getPresetButton ((int) c.preset).getCentre());
        EXPECT_EQ (editor.getPoints().size(), c.points) << c.what;
        EXPECT_EQ (edits, before + 1) << c.what;
    }

    // The staircase holds each level up to just before the next step.
    const auto steps = ModCurveEditor::presetPoints (ModCurveEditor::Preset::steps, 2);
    // Two steps give 2 * 2 + 1 = 5 points. The first level, 0, lasts until 0.499, and the next
    // point already has 0.5. This check must stop the test on failure, as the lines below index
    // into the list.
    ASSERT_EQ (steps.size(), 5u);
    EXPECT_DOUBLE_EQ (steps[1].time, 0.499);
    EXPECT_DOUBLE_EQ (steps[1].value, 0.0);
    EXPECT_DOUBLE_EQ (steps[2].value, 0.5);
    EXPECT_EQ (ModCurveEditor::presetPoints (ModCurveEditor::Preset::sCurve, 8)[0].handleOutX, 0.25);
}

TEST_F (ModCurveEditorTest, ReadoutShowsOffsetOrOutput)
{
    load (TriggerModRoute::kTgtPitch, -12.0, 12.0);
    // On the straight default curve the output is -12 + input * 24, so 0.5 gives 0 and 0.25 gives
    // -6. An offset shows its plus sign, an absolute output doesn't.
    EXPECT_EQ (editor.readoutText (0.5), "In: 0.50  Offset: +0.0 st");
    EXPECT_EQ (editor.readoutText (0.25), "In: 0.25  Offset: -6.0 st");

    editor.overrideMode = true;
    EXPECT_EQ (editor.readoutText (1.0), "In: 1.00  Out: 12.0 st");

    // overrideMode outlives the load, so this route also reads "Out"; the "st" unit belongs to
    // pitch alone.
    load (TriggerModRoute::kTgtPressure, 0.0, 127.0);
    EXPECT_EQ (editor.readoutText (2.0), "In: 1.00  Out: 127.0") << "the input is held to 0..1";
}

TEST_F (ModCurveEditorTest, TheDragBarMovesThePanelAndAddsNoPoint)
{
    juce::Component parent;
    parent.setSize (800, 600);
    parent.addAndMakeVisible (editor);
    editor.setTopLeftPosition (100, 100);
    load (TriggerModRoute::kTgtPitch, -12.0, 12.0);
    ASSERT_EQ (editor.getHeaderHeight(), 42);

    // A press in the top 42 px over the canvas's columns: the panel moves with the drag.
    const auto c = editor.getCanvas().getBounds();
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> grab ((float) c.getCentreX(), 30.0f);
    // Positions are relative to the editor. The press position stays at grab in each event, so the
    // drag distance is at - grab.
    const auto event = [&] (juce::Point<float> at) {
        return juce::MouseEvent (source, at, {}, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &editor, &editor, juce::Time::getCurrentTime(), grab, juce::Time::getCurrentTime(), 1, false);
    };

    editor.mouseDown (event (grab));
    EXPECT_TRUE (editor.isDraggingPanel());
    editor.mouseDrag (event (grab + juce::Point<float> (25.0f, 15.0f)));
    // The release repeats the offset of (25, 15) after the panel has moved. Ending at (125, 115)
    // shows that it adds no second move.
    editor.mouseUp (event (grab + juce::Point<float> (25.0f, 15.0f)));
    EXPECT_FALSE (editor.isDraggingPanel());
    EXPECT_EQ (editor.getPosition(), juce::Point<int> (125, 115));
    EXPECT_EQ (editor.getPoints().size(), 2u);
    EXPECT_EQ (edits, 0);
}
