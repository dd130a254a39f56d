/*
 * Exercises the SimplifyDialog through its keys, its pointer methods and real mouse events, and
 * finally through dismissSimplifyDialog. The panel decides nothing for its owner: it reports
 * amounts, Apply and Cancel by callbacks, which RecordingPanel writes into one list so that their
 * order can be checked too. Positions come from getLayout, whose parts depend on the panel's size
 * and the UI scale, so both are set before it is read.
 */
#include "transforms/DismissTransformDialog.h"
#include "transforms/SimplifyDialog.h"

#include "editor/toolbar/ToolbarMouse.h"
#include "support/ComponentSnapshot.h"
#include "support/MessageQueue.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** A panel at 100 % that records every callback: amounts as they are, -1 for Apply, -2 for Cancel. */
struct RecordingPanel
{
    // Comes before the panel so that the panel is built, and later destroyed, while this scale
    // holds.
    nvtest::ScopedUiScale scale { 100 };
    SimplifyDialog panel;
    std::vector<int> calls;

    RecordingPanel()
    {
        panel.setSize (340, 196);
        // The slider's range here is 2 to 40, and 10 is the amount an option toggle reports.
        panel.maximum = 40;
        panel.target = 10;
        // The callbacks are attached after the amounts are set, so the list starts empty.
        panel.onTargetChanged = [this] (int amount) { calls.push_back (amount); };
        panel.onApply = [this] { calls.push_back (-1); };
        panel.onCancel = [this] { calls.push_back (-2); };
    }
};
} // namespace

TEST (SimplifyDialog, ReturnAppliesAndEscapeCancelsOnlyWithoutModifiers)
{
    // used is what keyPressed returns: true claims the key, false lets JUCE offer it to other
    // components.
    struct Case { juce::KeyPress key; bool used; std::vector<int> calls; };
    const Case cases[] = {
        { juce::KeyPress (juce::KeyPress::returnKey), true, { -1 } },
        { juce::KeyPress (juce::KeyPress::escapeKey), true, { -2 } },
        { juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0), false, {} },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), false, {} },
        { juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::altModifier, 0), false, {} },
        { juce::KeyPress ('a'), false, {} },
    };

    for (const auto& c : cases)
    {
        // A fresh panel for each key, so that the list holds the calls of that key alone.
        RecordingPanel p;
        EXPECT_EQ (p.panel.keyPressed (c.key), c.used) << c.key.getTextDescription();
        EXPECT_EQ (p.calls, c.calls) << c.key.getTextDescription();
    }

    // A callback that is not set is not called, and the key is still the panel's.
    SimplifyDialog bare;
    EXPECT_TRUE (bare.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (bare.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST (SimplifyDialog, ClicksCancelApplyAndToggleOptionsWithTheUnchangedAmount)
{
    RecordingPanel p;
    const auto layout = p.panel.getLayout();

    // The close box and Cancel share onCancel, hence two -2 in a row. The panel does not close by
    // itself, so it can still take the Apply press.
    p.panel.pointerPressed (layout.closeBox.getCentre());
    p.panel.pointerPressed (layout.cancel.getCentre());
    p.panel.pointerPressed (layout.apply.getCentre());
    EXPECT_EQ (p.calls, (std::vector<int> { -2, -2, -1 }));

    p.calls.clear();
    // An option is reported through onTargetChanged with the amount as it stands, here 10. The
    // owner therefore hears of options and amounts by the same callback and reads the option's
    // state from the panel.
    p.panel.pointerPressed (layout.removeBeziersBox.getCentre());
    EXPECT_TRUE (p.panel.removeBeziers);
    p.panel.pointerPressed (layout.roundToSemitoneBox.getCentre());
    EXPECT_TRUE (p.panel.roundToSemitone);
    p.panel.pointerPressed (layout.removeBeziersBox.getCentre());
    EXPECT_FALSE (p.panel.removeBeziers);
    EXPECT_EQ (p.calls, (std::vector<int> { 10, 10, 10 }));

    // The parts do not overlap and all lie inside the panel.
    const juce::Rectangle<float> parts[] = { layout.closeBox, layout.slider, layout.removeBeziersBox,
                                             layout.roundToSemitoneBox, layout.apply, layout.cancel };

    // Starting at i + 1 compares each pair once, 15 pairs for six parts. Rectangles that merely
    // share an edge do not count as intersecting.
    for (size_t i = 0; i < std::size (parts); ++i)
    {
        EXPECT_TRUE (p.panel.getLocalBounds().toFloat().contains (parts[i])) << i;

        for (size_t j = i + 1; j < std::size (parts); ++j)
            EXPECT_FALSE (parts[i].intersects (parts[j])) << i << " and " << j;
    }
}

TEST (SimplifyDialog, SliderRunsFromTwoToTheMaximumAndCallsOnlyWhenTheAmountChanges)
{
    RecordingPanel p;
    const auto slider = p.panel.getLayout().slider;
    const float y = slider.getCentreY();

    // A press on the track moves the amount at once, from 10 to 2, and starts the drag that the
    // next calls continue.
    p.panel.pointerPressed ({ slider.getX(), y });
    EXPECT_EQ (p.panel.target, 2);
    p.panel.pointerDragged ({ slider.getX() - 50.0f, y });   // beyond the left end: clamped, no change
    p.panel.pointerDragged ({ slider.getRight() + 50.0f, y });
    EXPECT_EQ (p.panel.target, 40);
    // 38 steps over 300 pixels make about 7.9 pixels a step, so one pixel from the end still
    // rounds to 40 and calls nothing.
    p.panel.pointerDragged ({ slider.getRight() - 1.0f, y });   // within one step of the end
    p.panel.pointerReleased();
    p.panel.pointerDragged ({ slider.getX(), y });               // released: no longer dragging

    // Five pointer moves or presses on the track, but two calls: the clamped, the rounded and the
    // released ones left the amount alone.
    EXPECT_EQ (p.calls, (std::vector<int> { 2, 40 }));
    EXPECT_EQ (p.panel.target, 40);

    // The smallest maximum leaves a range of a single value, and even the right end of the track
    // gives 2.
    p.panel.maximum = 2;
    EXPECT_EQ (p.panel.targetForX (slider.getRight()), 2);
}

TEST (SimplifyDialog, TheTrackMapsOntoTwoToTheMaximumByRoundingAndClamps)
{
    RecordingPanel p;
    const auto slider = p.panel.getLayout().slider;   // 20 .. 320 at 340 wide
    // t is the fraction of the track from its left end; 0.3 of 300 pixels gives x = 20 + 90 = 110.
    const auto xAt = [&] (float t) { return slider.getX() + t * slider.getWidth(); };

    struct Case { int maximum; float x; int value; };
    // The value is 2 plus the rounded t x (maximum - 2). For a maximum of 64 the middle gives 31 +
    // 2 = 33; for 3 there is one step, which 0.4 rounds down and 0.6 rounds up.
    const Case cases[] {
        { 40, xAt (0.3f), 13 },          // 38 x 0.3 = 11.4 -> 11, + 2
        { 40, xAt (0.7f), 29 },          // 26.6 -> 27, + 2
        { 64, xAt (0.5f), 33 },
        { 64, xAt (1.0f) + 80.0f, 64 },
        { 64, xAt (0.0f) - 80.0f, 2 },
        { 3, xAt (0.4f), 2 },
        { 3, xAt (0.6f), 3 },
        { 2, xAt (0.0f), 2 },
        { 2, xAt (1.0f), 2 },            // a maximum of 2 always gives 2
    };

    for (const auto& c : cases)
    {
        p.panel.maximum = c.maximum;
        EXPECT_EQ (p.panel.targetForX (c.x), c.value) << c.maximum << " at " << c.x;
    }
}

TEST (SimplifyDialog, CursorsShowWhatAPressDoes)
{
    RecordingPanel p;
    const auto layout = p.panel.getLayout();
    using C = juce::MouseCursor;

    struct Case { const char* name; juce::Point<float> at; C::StandardCursorType cursor; };
    // The close box lies within the header band, so it must be tested before the band or it would
    // show the dragging hand. At this scale the band is 42 pixels high, which puts the count
    // line's point at y = 46 just below it.
    const Case cases[] {
        { "close box", layout.closeBox.getCentre(), C::PointingHandCursor },
        { "header band", { 60.0f, 6.0f }, C::DraggingHandCursor },
        { "slider", layout.slider.getCentre(), C::PointingHandCursor },
        { "Remove Beziers", layout.removeBeziersBox.getCentre(), C::PointingHandCursor },
        { "Round to Semitone", layout.roundToSemitoneBox.getCentre(), C::PointingHandCursor },
        { "Apply", layout.apply.getCentre(), C::PointingHandCursor },
        { "Cancel", layout.cancel.getCentre(), C::PointingHandCursor },
        { "count line", { 60.0f, 46.0f }, C::NormalCursor },
        { "beside the buttons", { 30.0f, layout.apply.getCentreY() }, C::NormalCursor },
    };

    for (const auto& c : cases)
        EXPECT_EQ (p.panel.cursorAt (c.at), c.cursor) << c.name;
}

TEST (SimplifyDialog, TheHeaderMovesThePanelWhollyInsideTheRollAndTheCloseBoxStillCancels)
{
    RecordingPanel p;
    juce::Component roll;
    roll.setSize (1000, 600);
    roll.addAndMakeVisible (p.panel);
    // Leaves room on each side for the first drag, so that it is not clamped: 330 - 40 = 290 and
    // 334 - 30 = 304.
    p.panel.setBounds (330, 334, 340, 196);

    const juce::Point<float> header (100.0f, 10.0f);
    nvtest::ToolbarMouse::press (p.panel, header);
    p.panel.mouseDrag (nvtest::ToolbarMouse::event (p.panel, header + juce::Point<float> (-40.0f, -30.0f), nvtest::ToolbarMouse::left()));
    nvtest::ToolbarMouse::release (p.panel, header);
    EXPECT_EQ (p.panel.getPosition(), juce::Point<int> (290, 304));
    EXPECT_TRUE (p.calls.empty()) << "a header press moves, it chooses nothing";

    // Both drags start from where the last one left the panel. The first pins it to the bottom
    // right at (660, 396), the second to the top left at (0, 0).
    for (const auto far : { juce::Point<float> (3000.0f, 3000.0f), juce::Point<float> (-3000.0f, -3000.0f) })
    {
        nvtest::ToolbarMouse::press (p.panel, header);
        p.panel.mouseDrag (nvtest::ToolbarMouse::event (p.panel, header + far, nvtest::ToolbarMouse::left()));
        nvtest::ToolbarMouse::release (p.panel, header);

        // The whole panel stays inside the roll, at its edge.
        EXPECT_TRUE (roll.getLocalBounds().contains (p.panel.getBounds())) << far.x;
        EXPECT_EQ (p.panel.getPosition(), far.x > 0.0f ? juce::Point<int> (1000 - 340, 600 - 196) : juce::Point<int>())
            << far.x;
    }

    // The close box lies in the header band and still closes.
    nvtest::ToolbarMouse::click (p.panel, p.panel.getLayout().closeBox.getCentre());
    // One call in the whole test: the three header drags before it have chosen nothing.
    EXPECT_EQ (p.calls, (std::vector<int> { -2 }));
}

TEST (SimplifyDialog, CountLineAndLook)
{
    RecordingPanel p;
    p.panel.curveCount = 1;
    p.panel.pointCount = 40;
    // A single curve changes two words, "on" for "across" and "note" for "notes".
    EXPECT_EQ (p.panel.getCountText(), "40 points on 1 note");
    p.panel.curveCount = 3;
    p.panel.pointCount = 90;
    EXPECT_EQ (p.panel.getCountText(), "90 points across 3 notes");

    p.panel.roundToSemitone = true;
    const auto image = nvtest::saveComponentSnapshot (p.panel, "SimplifyDialog_100");
    const auto apply = p.panel.getLayout().apply.getCentre().toInt();
    const auto cancel = p.panel.getLayout().cancel.getCentre().translated (0.0f, -10.0f).toInt();
    // The colour test is loose: Apply must be strong in green and Cancel in red, above 150 of 255,
    // so a slightly different shade still passes.
    EXPECT_GT (image.getPixelAt (apply.x, apply.y).getGreen(), 150);
    EXPECT_GT (image.getPixelAt (cancel.x, cancel.y).getRed(), 150);
}

TEST (SimplifyDialog, AtTwiceTheScaleEveryPartDoublesAndStaysInside)
{
    nvtest::ScopedUiScale scale { 200 };
    SimplifyDialog panel;
    // Twice the 340 x 196 used at 100 %; the panel does not get its size from the scale by itself
    // here.
    panel.setSize (680, 392);
    panel.maximum = 64;
    panel.target = 48;
    panel.curveCount = 3;
    panel.pointCount = 120;
    panel.removeBeziers = true;

    const auto layout = panel.getLayout();
    // At 100 % the box starts 38 pixels from the right edge, 14 down, and is 24 wide.
    EXPECT_EQ (layout.closeBox, juce::Rectangle<float> (680.0f - 76.0f, 28.0f, 48.0f, 48.0f));
    EXPECT_EQ (layout.header.getHeight(), 84.0f);
    EXPECT_EQ (layout.apply.getWidth(), 180.0f);
    // The amounts do not scale: the ends of the doubled track still mean 2 and the maximum.
    EXPECT_EQ (panel.targetForX (layout.slider.getX()), 2);
    EXPECT_EQ (panel.targetForX (layout.slider.getRight()), 64);

    const auto image = nvtest::saveComponentSnapshot (panel, "SimplifyDialog_200");
    const auto apply = layout.apply.getCentre().translated (0.0f, -18.0f).toInt();
    EXPECT_GT (image.getPixelAt (apply.x, apply.y).getGreen(), 150);

    // The knob sits at (48 - 2) / 62 of the track.
    const auto knob = juce::Point<float> (layout.slider.getX() + layout.slider.getWidth() * 46.0f / 62.0f,
                                          layout.slider.getCentreY()).toInt();
    // 46 / 62 is about 0.74 of the track, and the knob is nearly white there.
    EXPECT_GT (image.getPixelAt (knob.x, knob.y).getBrightness(), 0.9f);
}

TEST (SimplifyDialog, DismissedFromItsOwnCallbackLeavesTheRollAtOnceAndIsDeletedLater)
{
    juce::Component roll;
    roll.setSize (800, 600);
    std::unique_ptr<SimplifyDialog> slot = std::make_unique<SimplifyDialog>();
    roll.addAndMakeVisible (*slot);
    // A SafePointer turns null when its component is deleted, so it shows the moment of deletion
    // even after the slot has been emptied.
    juce::Component::SafePointer<SimplifyDialog> watch (slot.get());

    bool closedInside = false;
    // This runs inside the panel's own keyPressed. Deleting the panel here would destroy both the
    // object whose method is still running and the callback being executed.
    slot->onApply = [&]
    {
        dismissSimplifyDialog (slot);
        // Three things hold before the callback returns: the slot is empty, so the owner can open
        // a new dialog; the roll has lost its child; and the panel still exists.
        closedInside = slot == nullptr && roll.getNumChildComponents() == 0 && watch != nullptr;
    };

    // Called through watch, because the slot is empty by the time the key handler returns.
    EXPECT_TRUE (watch->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (closedInside);
    EXPECT_NE (watch, nullptr);   // still alive: its key handler has only just returned

    // The deletion was posted as a message, so it takes a pump of the queue to carry it out.
    nvtest::dispatchPendingMessages();
    EXPECT_EQ (watch, nullptr);

    // An empty slot does nothing.
    dismissSimplifyDialog (slot);
    EXPECT_EQ (slot, nullptr);
}
