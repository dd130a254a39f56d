/*
 * Drives the Groove panel with synthetic mouse and key events at 100 and 200 percent scale and
 * checks what it reports and paints. GroovePanel puts the dialog into a parent component and
 * records each callback, so a test presses a place taken from getLayout and then reads the
 * counters, the lists or the dialog's public state. Layout places are in design units and must be
 * scaled before they are pressed, while tooltipAt and hitAt take them unscaled.
 */
#include "transforms/lfo_groove_tuning/GrooveDialog.h"

#include "editor/toolbar/ToolbarMouse.h"
#include "roll/commands/TransformDialogPlacement.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ScopedUiScale.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

// The Groove panel draws in design units under the UI scale: knobs, pills, buttons, keys and
// tips answer where it draws them, and it only reports through its callbacks.

namespace nvtest
{
namespace
{
// Holds one dialog under a given UI scale together with a record of everything it reports.
// Settings changes and pill choices are kept in order, so a test can check both how many there
// were and which came last.
struct GroovePanel
{
    explicit GroovePanel (int scalePercent) : scale (scalePercent)
    {
        parent.setBounds (0, 0, 1600, 1000);
        // Bake is inert without notes, so the fixture starts with some; the test of the greyed
        // button turns this off itself.
        dialog.hasNotes = true;
        parent.addAndMakeVisible (dialog);
        // The bounds come from the placement function and the panel scale, so the size checks
        // cover both together.
        dialog.setBounds (placeTransformDialog (TransformDialogKind::groove, parent.getWidth(), parent.getHeight(),
                                                GrooveDialog::getPanelScale()));
        dialog.onChange = [this] (const GrooveSettings& s) { changes.push_back (s); };
        dialog.onApply = [this] { ++applies; };
        dialog.onBake = [this] { ++bakes; };
        dialog.onCancel = [this] { ++cancels; };
        dialog.onApplyToChanged = [this] (bool toSelection) { modes.push_back (toSelection); };
    }

    /** A design point in the dialog's pixels. */
    juce::Point<float> at (juce::Point<float> design) const { return design * GrooveDialog::getPanelScale(); }
    // Aims at the middle of a control, which keeps most tests independent of its exact size.
    juce::Point<float> at (juce::Rectangle<float> area) const { return at (area.getCentre()); }

    void press (juce::Point<float> pixel) { ToolbarMouse::press (dialog, pixel); }
    // Press, drag and release are separate so that a test can look at the dialog in the middle of
    // a gesture.
    void drag (juce::Point<float> pixel) { dialog.mouseDrag (ToolbarMouse::event (dialog, pixel, ToolbarMouse::left())); }
    void release (juce::Point<float> pixel) { ToolbarMouse::release (dialog, pixel); }
    void doubleClick (juce::Point<float> pixel)
    {
        // Sends just the double-click event with a click count of 2, without a press before it.
        // The one change a test then counts comes from the double-click alone.
        dialog.mouseDoubleClick (ToolbarMouse::event (dialog, pixel, ToolbarMouse::left(), 2));
    }

    /** Presses the knob's centre, drags by dy pixels (up is negative) and lets go. */
    void dragKnob (size_t knob, float dy)
    {
        const auto from = at (GrooveDialog::getLayout().knobs[knob]);
        press (from);
        drag (from.translated (0.0f, dy));
        // Lets go where the drag ended, so the release brings no further movement.
        release (from.translated (0.0f, dy));
    }

    // Declared before the dialog on purpose: members are built in this order and destroyed in
    // reverse, so the scale is in force for the dialog's whole life.
    ScopedUiScale scale;
    juce::Component parent;
    GrooveDialog dialog;
    std::vector<GrooveSettings> changes;
    std::vector<bool> modes;
    int applies = 0, bakes = 0, cancels = 0;
};

// Adds up the differences of the three colour channels and accepts a sum below 40. Alpha is not
// compared.
bool nearColour (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
               + std::abs (a.getBlue() - b.getBlue()) < 40;
}

// Paints the component afresh on every call, so a field changed just before is already visible.
// The point is in component pixels, and its fractions are cut off.
juce::Colour pixelAt (juce::Component& c, juce::Point<float> p)
{
    return c.createComponentSnapshot (c.getLocalBounds()).getPixelAt ((int) p.x, (int) p.y);
}
} // namespace

TEST (GrooveDialog, ItsSizeAndEveryButtonFollowTheScale)
{
    for (const int percent : { 100, 200 })
    {
        GroovePanel panel (percent);
        EXPECT_EQ (panel.dialog.getWidth(), 520 * percent / 100);
        EXPECT_EQ (panel.dialog.getHeight(), 286 * percent / 100);

        const auto layout = GrooveDialog::getLayout();
        // Close and Cancel share one callback, which is why two cancels are expected against one
        // apply and one bake.
        panel.press (panel.at (layout.primary));
        panel.press (panel.at (layout.bake));
        panel.press (panel.at (layout.close));
        panel.press (panel.at (layout.cancel));
        EXPECT_EQ (panel.applies, 1) << percent;
        EXPECT_EQ (panel.bakes, 1) << percent;
        EXPECT_EQ (panel.cancels, 2) << percent;

        panel.press (panel.at (layout.gridPills[0]));
        // Shows that the four buttons reported no settings change, and stops the test before
        // back() could be called on an empty list.
        ASSERT_EQ (panel.changes.size(), 1u);
        EXPECT_EQ (panel.changes.back().stepsPerBeat, 2) << "\"1/8 pairs\"";
        panel.press (panel.at (layout.gridPills[1]));
        EXPECT_EQ (panel.changes.back().stepsPerBeat, 4) << "\"1/16 pairs\"";

        // At the edge of a knob's grown hit area, 7 design units outside its square.
        const auto edge = panel.at (layout.knobs[1].getTopLeft().translated (-7.0f, -7.0f));
        panel.press (edge);
        // The drag is 10 design units at either scale, so 20 pixels at 200 percent. It has to give
        // 10 * 0.008 = 0.08 both times.
        panel.drag (edge.translated (0.0f, -10.0f * (float) percent / 100.0f));
        EXPECT_NEAR (panel.dialog.settings.tighten, 0.08f, 1e-5f) << "0.008 per design pixel";
        panel.release (edge);
    }
}

TEST (GrooveDialog, KnobsTurnByTheirRateStopAtTheirEndsAndSnapToZero)
{
    for (const int percent : { 100, 200 })
    {
        GroovePanel panel (percent);
        // Converts design distances to pixels. Without it the same drag would turn a knob only
        // half as far at 200 percent.
        const float s = (float) percent / 100.0f;

        // Swing turns by 0.02 per design pixel, so 50 pixels reach 1.0. The offbeat then sits two
        // thirds into its pair, which the readout shows as 66.7.
        panel.dragKnob (0, -50.0f * s);
        EXPECT_NEAR (panel.dialog.settings.swing, 1.0f, 1e-5f) << "50 px up from 0";
        EXPECT_EQ (panel.dialog.knobText (GrooveDialog::Knob::swing), "+100%");
        EXPECT_EQ (panel.dialog.swingReadout(), juce::String::charToString ((juce::juce_wchar) 0x2248) + " MPC 66.7");
        EXPECT_NEAR (panel.changes.back().swing, 1.0f, 1e-5f) << "every step of a drag previews";

        // Continues from 1.0: 500 pixels would add 10, so the knob runs into its upper end.
        panel.dragKnob (0, -500.0f * s);
        EXPECT_FLOAT_EQ (panel.dialog.settings.swing, 1.5f) << "stops at +1.5";
        panel.dragKnob (0, 5000.0f * s);
        EXPECT_FLOAT_EQ (panel.dialog.settings.swing, -1.0f) << "stops at -1.0";

        panel.dialog.settings.swing = 0.02f;
        // 0.02 - 2 * 0.02 = -0.02 is close enough to the centre to snap. The result is compared
        // exactly, because a snapped knob must hold a true 0 to read as straight.
        panel.dragKnob (0, 2.0f * s);
        EXPECT_EQ (panel.dialog.settings.swing, 0.0f) << "-0.02 falls in the detent";
        EXPECT_EQ (panel.dialog.swingReadout(), "straight");

        // Accent and tail: 0.016 per pixel, a detent of 0.03 around 0.
        const struct { size_t knob; GrooveDialog::Knob which; float from, dy, expected; } cases[] = {
            { 2, GrooveDialog::Knob::accent, 0.0f, -10.0f, 0.16f },
            { 2, GrooveDialog::Knob::accent, 0.0f, 1.0f, 0.0f },      // -0.016: in the detent
            { 2, GrooveDialog::Knob::accent, 0.0f, 2.0f, -0.032f },   // just past it
            { 2, GrooveDialog::Knob::accent, 0.5f, -100.0f, 1.0f },
            { 3, GrooveDialog::Knob::tail, 1.0f, 50.0f, 0.2f },
            { 3, GrooveDialog::Knob::tail, 0.0f, 500.0f, -1.0f },
            { 3, GrooveDialog::Knob::tail, 0.04f, 1.0f, 0.0f },       // 0.024: in the detent
        };

        for (const auto& c : cases)
        {
            // Sets the start value directly, so no row depends on the one before. For example,
            // tail from 1.0 with 50 pixels down gives 1 - 50 * 0.016 = 0.2, and accent from 0.5
            // with 100 up would reach 2.1 and stops at 1.
            panel.dialog.setKnobValue (c.which, c.from);
            panel.dragKnob (c.knob, c.dy * s);
            EXPECT_NEAR (panel.dialog.getKnobValue (c.which), c.expected, 1e-5f)
                << "knob " << c.knob << " from " << c.from << " by " << c.dy << " at " << percent;
        }

        // Double-click sets any knob to 0: tail to its centre, not its default of 1.
        panel.dialog.settings.tail = 1.0f;
        // The drags above have already filled the list, so the double-click is measured against
        // its current length.
        const auto changesBefore = panel.changes.size();
        panel.doubleClick (panel.at (GrooveDialog::getLayout().knobs[3]));
        EXPECT_EQ (panel.dialog.settings.tail, 0.0f);
        EXPECT_EQ (panel.changes.size(), changesBefore + 1);
        EXPECT_EQ (panel.dialog.knobText (GrooveDialog::Knob::tail), "0%");
    }
}

TEST (GrooveDialog, TheSelectionPillTurnsKeepLiveIntoApplyAndHidesBake)
{
    GroovePanel panel (100);
    // Both pills need an available selection to act as controls, so it is set before any of them
    // is pressed.
    panel.dialog.selectionAvailable = true;
    panel.dialog.selectionLabel = "Selection - 3 notes";
    const auto layout = GrooveDialog::getLayout();
    EXPECT_EQ (panel.dialog.getPrimaryText(), "Keep live");
    saveComponentSnapshot (panel.dialog, "GrooveDialog-whole-track-s1");

    panel.press (panel.at (layout.applyToPills[1]));
    EXPECT_TRUE (panel.dialog.applyToSelection);
    EXPECT_EQ (panel.modes, std::vector<bool> { true });
    EXPECT_EQ (panel.dialog.getPrimaryText(), "Apply");
    // With a selection chosen the button has no hit area at all. This differs from the greyed Bake
    // of a track without notes, which still answers with a tip.
    EXPECT_EQ (panel.dialog.hitAt (layout.bake.getCentre()), GrooveDialog::Area::none) << "Bake is gone";
    panel.press (panel.at (layout.bake));
    EXPECT_EQ (panel.bakes, 0);
    saveComponentSnapshot (panel.dialog, "GrooveDialog-selection-s1");

    // The chosen pill again changes nothing; "Whole track" brings Bake and Keep live back.
    panel.press (panel.at (layout.applyToPills[1]));
    EXPECT_EQ (panel.modes.size(), 1u);
    panel.press (panel.at (layout.applyToPills[0]));
    EXPECT_EQ (panel.modes, (std::vector<bool> { true, false }));
    EXPECT_EQ (panel.dialog.getPrimaryText(), "Keep live");
    panel.press (panel.at (layout.bake));
    EXPECT_EQ (panel.bakes, 1);

    // Without a selection the APPLY TO row is a hint and its pills are no controls.
    panel.dialog.selectionAvailable = false;
    // The previous presses left the whole track chosen, so a press that wrongly got through would
    // show both as a third report and as a changed flag.
    panel.press (panel.at (layout.applyToPills[1]));
    EXPECT_EQ (panel.modes.size(), 2u);
    EXPECT_FALSE (panel.dialog.applyToSelection);
}

TEST (GrooveDialog, WithoutNotesBakeIsGreyedInertAndSaysWhy)
{
    GroovePanel panel (100);
    const auto layout = GrooveDialog::getLayout();
    // Samples the lit button first, as the fixture starts with notes. Design units serve as pixels
    // here because the scale is 100 percent.
    const auto litBake = pixelAt (panel.dialog, layout.bake.getCentre().translated (-26.0f, 0.0f));

    panel.dialog.hasNotes = false;
    // Reads the very same spot again, so any difference in brightness comes from the changed
    // state.
    const auto greyBake = pixelAt (panel.dialog, layout.bake.getCentre().translated (-26.0f, 0.0f));
    EXPECT_LT (greyBake.getBrightness(), litBake.getBrightness()) << "greyed";

    panel.press (panel.at (layout.bake));
    EXPECT_EQ (panel.bakes, 0);
    EXPECT_TRUE (panel.dialog.tooltipAt (layout.bake.getCentre()).startsWith ("Nothing to bake yet"));
    panel.press (panel.at (layout.primary));
    EXPECT_EQ (panel.applies, 1) << "Keep live still works";
}

TEST (GrooveDialog, KeysTipsPaintingAndThePanelDrag)
{
    GroovePanel panel (200);
    const auto layout = GrooveDialog::getLayout();

    // A true result tells JUCE that the key was used. Plain Escape and Return are taken; Return
    // with Shift and a letter come back false and are left for others to handle.
    EXPECT_TRUE (panel.dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (panel.cancels, 1);
    EXPECT_TRUE (panel.dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (panel.applies, 1);
    EXPECT_FALSE (panel.dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (panel.dialog.keyPressed (juce::KeyPress ('g')));
    EXPECT_EQ (panel.applies, 1);

    // The points stay in design units although the panel runs at 200 percent, because tooltipAt
    // expects them that way.
    struct Tip { juce::Point<float> at; juce::String text; };
    const Tip tips[] = {
        { layout.close.getCentre(), "Close and put everything back (Esc)" },
        { layout.cancel.getCentre(), "Close and put everything back (Esc)" },
        { layout.bake.getCentre(), "Bake: the notes stay exactly where they are and the groove is forgotten, so the grid "
                                   "springs back to straight and the notes carry the feel themselves." },
        { layout.gridPills[1].getCentre(),
          "Swing the 16ths - what MPC, Maschine and FL swing by default, and where modern bounce lives" },
        { layout.knobs[2].getTopLeft().translated (-7.0f, -7.0f),
          "Velocity, the other half of groove: how hard the offbeats are played. Downbeats are never touched."
          "\n\nLowest:  -100% - offbeats duck away and the downbeats dominate"
          "\nHighest:  +100% - offbeats are leant on, the pushed and syncopated feel"
          "\n\nSwing moves the offbeats, accent hits them harder. Together they are what most people actually mean by "
          "groove." },
        { { 300.0f, 20.0f }, "" },
    };

    // The accent knob is asked 7 units outside its square, so tips cover the grown hit area as
    // well. The last entry is an empty spot and must give no text.
    for (const auto& tip : tips)
        EXPECT_EQ (panel.dialog.tooltipAt (tip.at), tip.text) << tip.text;

    EXPECT_TRUE (panel.dialog.tooltipAt (layout.primary.getCentre()).startsWith ("Keep the groove running"));
    EXPECT_TRUE (panel.dialog.tooltipAt (layout.knobs[0].getCentre()).contains ("\nHighest:  +150% - a hard shuffle"));

    // The chosen swing pill is filled with the accent, the other is not.
    panel.dialog.settings.stepsPerBeat = 2;
    panel.dialog.settings.swing = 1.0f;
    // Takes the accent from the current theme instead of a fixed colour, so the check holds under
    // any theme.
    const auto accent = ThemeStore::get().getAccent();
    EXPECT_TRUE (nearColour (pixelAt (panel.dialog, panel.at (layout.gridPills[0].getTopLeft().translated (8.0f, 12.0f))),
                             accent.darker (0.25f)));
    EXPECT_FALSE (nearColour (pixelAt (panel.dialog, panel.at (layout.gridPills[1].getTopLeft().translated (8.0f, 12.0f))),
                              accent.darker (0.25f)));
    saveComponentSnapshot (panel.dialog, "GrooveDialog-whole-track-s2");
    panel.dialog.selectionAvailable = panel.dialog.applyToSelection = true;
    panel.dialog.selectionLabel = "Selection - 3 notes";
    panel.dialog.hasChops = true;
    saveComponentSnapshot (panel.dialog, "GrooveDialog-selection-s2");
    // Puts the whole-track state back before the drag part begins.
    panel.dialog.selectionAvailable = panel.dialog.applyToSelection = false;

    // An empty spot drags the panel; far off it keeps 40 s at the top and bottom, 60 s at the sides.
    const auto empty = panel.at (juce::Point<float> { 300.0f, 20.0f });
    // The press has to land on a spot without a control, or the drag would go to that control and
    // not move the panel.
    panel.press (empty);
    panel.drag (empty + juce::Point<float> (5000.0f, 5000.0f));
    // At 200 percent the margins double to 120 pixels at the sides and 80 at the top and bottom. A
    // drag of 5000 far exceeds the 1600 by 1000 parent, so the panel must come to rest at these
    // limits.
    EXPECT_EQ (panel.dialog.getX(), panel.parent.getWidth() - 120);
    EXPECT_EQ (panel.dialog.getY(), panel.parent.getHeight() - 80);
    panel.drag (empty - juce::Point<float> (5000.0f, 5000.0f));
    // On the opposite side the limit applies to the right and bottom edges: most of the panel may
    // leave the parent, but a strip to grab it by remains.
    EXPECT_EQ (panel.dialog.getRight(), 120);
    EXPECT_EQ (panel.dialog.getBottom(), 80);
    panel.release (empty);
    EXPECT_TRUE (panel.changes.empty()) << "a panel drag changes no setting";
}
} // namespace nvtest
