/*
 * Exercises a QuantizeDialog through synthetic mouse and key events. The static layout gives each
 * hit area in design units; the fixture multiplies such a point by the panel scale to get the
 * pixel to press, so one layout serves every scale. A press on a pill or a drag on a knob edits
 * the dialog's settings and reports a copy through onChange, which the fixture records, while
 * Apply and the two ways to cancel only raise counters. Presses outside the controls move the
 * whole panel, limited by the parent's size.
 */
#include "transforms/QuantizeDialog.h"

#include "editor/toolbar/ToolbarMouse.h"
#include "roll/commands/TransformDialogPlacement.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ScopedUiScale.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

// The Quantize panel draws in design units under the UI scale: its presses, drags, keys and tips
// answer where it draws them, at every scale.

namespace nvtest
{
namespace
{
// The scale is declared first because the constructor asks for the panel scale while placing the
// dialog, and the parent is declared before the dialog so that it outlives it.
struct QuantizePanel
{
    explicit QuantizePanel (int scalePercent) : scale (scalePercent)
    {
        parent.setBounds (0, 0, 1600, 1000);
        parent.addAndMakeVisible (dialog);
        dialog.setBounds (placeTransformDialog (TransformDialogKind::quantize, parent.getWidth(), parent.getHeight(),
                                                QuantizeDialog::getPanelScale()));
        dialog.onChange = [this] (const QuantizeSettings& s) { changes.push_back (s); };
        dialog.onApply = [this] { ++applies; };
        dialog.onCancel = [this] { ++cancels; };
    }

    /** A design point in the dialog's pixels. */
    juce::Point<float> at (juce::Point<float> design) const { return design * QuantizeDialog::getPanelScale(); }
    // Takes the centre in design units before scaling, so rounding cannot push the point out of a
    // small pill.
    juce::Point<float> at (juce::Rectangle<float> area) const { return at (area.getCentre()); }

    void press (juce::Point<float> pixel) { ToolbarMouse::press (dialog, pixel); }
    void drag (juce::Point<float> pixel) { dialog.mouseDrag (ToolbarMouse::event (dialog, pixel, ToolbarMouse::left())); }
    void release (juce::Point<float> pixel) { ToolbarMouse::release (dialog, pixel); }

    ScopedUiScale scale;
    juce::Component parent;
    QuantizeDialog dialog;
    std::vector<QuantizeSettings> changes;
    int applies = 0, cancels = 0;
};
} // namespace

TEST (QuantizeDialog, ItsSizeAndEveryHitAreaFollowTheScale)
{
    for (const int percent : { 100, 150 })
    {
        QuantizePanel panel (percent);
        const float s = percent / 100.0f;
        EXPECT_EQ (panel.dialog.getWidth(), juce::roundToInt (568 * s));
        EXPECT_EQ (panel.dialog.getHeight(), juce::roundToInt (300 * s));

        // Fetched inside the loop, yet in design units at both scales; only at() turns it into
        // pixels.
        const auto layout = QuantizeDialog::getLayout();
        // The press alone fires the action, with no release to follow, which is why the counters
        // are read straight after it.
        panel.press (panel.at (layout.apply));
        EXPECT_EQ (panel.applies, 1) << percent;
        panel.press (panel.at (layout.close));
        panel.press (panel.at (layout.cancel));
        // The close mark and the Cancel button share one callback, hence two cancels.
        EXPECT_EQ (panel.cancels, 2) << percent;

        // Pill 0 is the automatic choice, so the fixed grids start at index 1 and double from
        // there: 1, 2, 4, 8. Index 4 therefore stores 8 and turns the automatic end grid off.
        panel.press (panel.at (layout.endPills[4]));
        ASSERT_EQ (panel.changes.size(), 1u);
        EXPECT_FALSE (panel.changes.back().autoEndGrid);
        EXPECT_EQ (panel.changes.back().endGrid, 8);
        panel.press (panel.at (layout.tupletPills[1]));
        EXPECT_EQ (panel.changes.back().tuplet, 1);
        panel.press (panel.at (layout.anchorPills[1]));
        EXPECT_TRUE (panel.changes.back().anchorMiddle);
        panel.press (panel.at (layout.anchorPills[2]));
        EXPECT_TRUE (panel.changes.back().anchorEnd);
        EXPECT_FALSE (panel.changes.back().anchorMiddle) << "one anchor at a time";
        // The first anchor pill has no flag of its own: it is the state in which both the middle
        // and the end flags are off.
        panel.press (panel.at (layout.anchorPills[0]));
        EXPECT_FALSE (panel.changes.back().anchorEnd || panel.changes.back().anchorMiddle);
        // One report for each of the five pill presses; Apply, close and Cancel report no
        // settings.
        EXPECT_EQ (panel.changes.size(), 5u);
    }

    // The scale is passed in here and no longer held by a fixture: 568 * 1.5 = 852 and 300 * 1.5 =
    // 450.
    EXPECT_EQ (placeTransformDialog (TransformDialogKind::quantize, 1600, 1000, 1.5f).getWidth(), 852);
    EXPECT_EQ (placeTransformDialog (TransformDialogKind::quantize, 1600, 1000, 1.5f).getHeight(), 450);
}

TEST (QuantizeDialog, TheStripsKeepTheirRuleOfWidths)
{
    QuantizePanel panel (100);
    const auto layout = QuantizeDialog::getLayout();
    const float gridPill = layout.startPills[0].getWidth();

    for (const auto& pill : layout.startPills)
        EXPECT_EQ (pill.getWidth(), gridPill) << "every pill as wide as the widest label";

    EXPECT_EQ (gridPill, std::ceil (gridPill)) << "rounded up";
    // The three tuplet pills sit against the right margin of 16 unless the five grid pills need
    // the room, in which case they are pushed right. With grid pills 60 wide and tuplet pills 40
    // wide, the margin gives 432 and the grid strip gives 106 + 300 + 76 = 482, so 482 is used.
    EXPECT_EQ (layout.tupletPills[0].getX(),
               std::max (568.0f - 16.0f - 3.0f * layout.tupletPills[0].getWidth(), 106.0f + 5.0f * gridPill + 76.0f));
    // The label takes 60 of the 76 units between the strips, which leaves at least 16 between it
    // and the grid pills.
    EXPECT_EQ (layout.tupletLabelX, layout.tupletPills[0].getX() - 60.0f);
}

TEST (QuantizeDialog, KnobsDragByTheirRangeAndStopAtItsEnds)
{
    for (const int percent : { 100, 150 })
    {
        QuantizePanel panel (percent);
        const float s = percent / 100.0f;
        const auto knob = panel.at (QuantizeDialog::getLayout().startKnob);

        panel.press (knob);
        // Up raises the value. 200 design units are worth 1.6 of the range, more than enough to
        // hit the top from any starting strength.
        panel.drag (knob.translated (0.0f, -200.0f * s));
        EXPECT_FLOAT_EQ (panel.dialog.settings.startStrength, 1.0f) << "stops at 100 %";
        panel.release (knob);

        // From 0 to 1 in 125 pixels at scale 1, and as many design units at any scale.
        panel.dialog.settings.endStrength = 0.0f;
        // Six units outside the knob's corner still grabs it, because the hit area is larger than
        // the drawn knob.
        const auto grownEdge = panel.at (QuantizeDialog::getLayout().endKnob.getTopLeft().translated (-6.0f, -6.0f));
        panel.press (grownEdge);
        // Half of the 125 unit travel gives 0.5. Multiplying by s keeps the distance the same in
        // design units, so 93.75 pixels do the same at 150 percent.
        panel.drag (grownEdge.translated (0.0f, -62.5f * s));
        EXPECT_NEAR (panel.dialog.settings.endStrength, 0.5f, 1e-5f);
        panel.drag (grownEdge.translated (0.0f, -125.0f * s));
        EXPECT_NEAR (panel.dialog.settings.endStrength, 1.0f, 1e-5f);
        // Far below the starting point the value must stop at 0 and not go negative.
        panel.drag (grownEdge.translated (0.0f, 300.0f));
        EXPECT_EQ (panel.dialog.settings.endStrength, 0.0f);
        EXPECT_EQ (panel.changes.back().endStrength, 0.0f) << "every step previews";
    }
}

TEST (QuantizeDialog, AutoRingsThePickedGridUntilAFixedGridIsChosen)
{
    QuantizePanel panel (100);
    panel.dialog.pickedStartGrid = 2;
    // The result counts only the fixed grids, leaving out the automatic pill at index 0, so 1 here
    // refers to startPills[2]. The picked grid 3 has no power of two to match and still gets an
    // index of its own, 3.
    EXPECT_EQ (QuantizeDialog::ringedPillOf (2), 1) << "\"1/8\"";
    EXPECT_EQ (QuantizeDialog::ringedPillOf (1), 0);
    EXPECT_EQ (QuantizeDialog::ringedPillOf (4), 2);
    EXPECT_EQ (QuantizeDialog::ringedPillOf (3), 3);

    const auto layout = QuantizeDialog::getLayout();
    const auto accent = ThemeStore::get().getAccent();
    // Renders the dialog anew on each call, so a pixel read after a press shows the new state. The
    // panel is at scale 1, where design units and pixels coincide.
    const auto pixelAt = [&panel] (juce::Point<float> p)
    {
        const auto image = panel.dialog.createComponentSnapshot (panel.dialog.getLocalBounds());
        return image.getPixelAt ((int) p.x, (int) p.y);
    };
    const auto near = [] (juce::Colour a, juce::Colour b)
    {
        // The three channel differences are added and must stay below 40, which leaves room for
        // antialiasing along the ring's edge.
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue()) < 40;
    };

    // The ring: the accent along the pill's edge, not over its middle.
    const auto eighth = layout.startPills[2];
    EXPECT_TRUE (near (pixelAt ({ eighth.getCentreX(), eighth.getY() + 1.5f }), accent));
    // Four units in from the left is past the outline but clear of the label, so it tells a ringed
    // pill from a filled one.
    EXPECT_FALSE (near (pixelAt ({ eighth.getX() + 4.0f, eighth.getCentreY() }), accent));
    saveComponentSnapshot (panel.dialog, "QuantizeDialog-ringed-s1");

    panel.press (panel.at (layout.startPills[3]));
    EXPECT_FALSE (panel.dialog.settings.autoStartGrid);
    EXPECT_EQ (panel.dialog.settings.startGrid, 4);
    const auto sixteenth = layout.startPills[3];
    EXPECT_TRUE (near (pixelAt ({ sixteenth.getX() + 4.0f, sixteenth.getCentreY() }), accent)) << "\"1/16\" filled";
    EXPECT_FALSE (near (pixelAt ({ eighth.getCentreX(), eighth.getY() + 1.5f }), accent)) << "the ring is gone";

    panel.press (panel.at (layout.startPills[0]));
    EXPECT_TRUE (panel.dialog.settings.autoStartGrid);
}

TEST (QuantizeDialog, KeysTipsAndThePanelDrag)
{
    QuantizePanel panel (150);
    const auto layout = QuantizeDialog::getLayout();

    EXPECT_TRUE (panel.dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (panel.cancels, 1);
    EXPECT_TRUE (panel.dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (panel.applies, 1);
    // A modified Return or an ordinary letter is left unhandled, so it can travel on to the
    // parent.
    EXPECT_FALSE (panel.dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (panel.dialog.keyPressed (juce::KeyPress ('x')));
    EXPECT_EQ (panel.applies, 1);

    struct Tip { juce::Point<float> at; const char* text; };
    // These points stay in design units although the panel runs at 150 percent, because tooltipAt
    // takes design units where mouse events take pixels. The knob's tip is tried 7 units outside
    // its corner, within the same enlarged area that a press uses.
    const Tip tips[] = {
        { layout.startPills[3].getCentre(), "Pull note starts to 1/16 gridlines" },
        { layout.endPills[1].getCentre(), "Pull note ends to 1/4 gridlines" },
        { layout.close.getCentre(), "Close and restore everything (Esc)" },
        { layout.apply.getCentre(), "Commit as one undo step (Enter)" },
        { layout.tupletPills[0].getCentre(), "Straight subdivisions only" },
        { layout.startKnob.getTopLeft().translated (-7.0f, -7.0f),
          "Moves the whole note toward the grid by its start. A note that scoops into its pitch anchors on the "
          "arrival. 100% lands exactly on the line." },
        { { 300.0f, 250.0f }, "" },
    };

    for (const auto& tip : tips)
        EXPECT_EQ (panel.dialog.tooltipAt (tip.at), juce::String (tip.text)) << tip.text;

    EXPECT_TRUE (panel.dialog.tooltipAt (layout.endPills[0].getCentre()).startsWith ("One division inferred for all ends"));

    // An empty spot drags the panel; far off it keeps 40 pixels showing at the top, 60 at the side.
    const juce::Point<float> empty { 300.0f * 1.5f, 250.0f * 1.5f };
    panel.press (empty);
    panel.drag (empty + juce::Point<float> (5000.0f, 5000.0f));
    // The panel is 852 x 450 here, so in the 1600 x 1000 parent its corner stops at (1540, 960).
    EXPECT_EQ (panel.dialog.getX(), panel.parent.getWidth() - 60);
    EXPECT_EQ (panel.dialog.getY(), panel.parent.getHeight() - 40);
    panel.release (empty);

    const auto start = panel.dialog.getPosition().toFloat();
    panel.press (empty);
    // Event points are relative to the dialog, which now sits near the lower right corner;
    // subtracting its position as well keeps the target far beyond the opposite corner.
    panel.drag (empty - juce::Point<float> (9000.0f, 9000.0f) - start);
    // With 60 and 40 pixels left showing, the panel's corner is at (60 - 852, 40 - 450) = (-792,
    // -410).
    EXPECT_EQ (panel.dialog.getRight(), 60);
    EXPECT_EQ (panel.dialog.getBottom(), 40);
    EXPECT_TRUE (panel.changes.empty()) << "dragging the panel changes no setting";

    panel.dialog.setTopLeftPosition (0, 0);
    saveComponentSnapshot (panel.dialog, "QuantizeDialog-ringed-s1.5");
}
} // namespace nvtest
