/*
 * Presses, drags and hovers over a ScaleHighlightDialog and checks its public state together with
 * the number of onChange and onClose calls. A press goes to an area read from getAreas, and the
 * helper repaints afterwards so that the next lookup is current. Tests that set a field directly
 * have to call layOut themselves before they read the areas. The scale names and pitch tests come
 * from RollScale, which the dialog's root and mode numbers index.
 */
#include "transforms/ScaleHighlightDialog.h"

#include "editor/toolbar/ToolbarMouse.h"
#include "roll/view/RollScale.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

// The Scale Highlight panel lays its controls out while it paints; its presses answer there, in
// their order, and every change reaches onChange.

namespace nvtest
{
namespace
{
struct ScalePanel
{
    explicit ScalePanel (int scalePercent = 100) : scale (scalePercent)
    {
        const float s = scalePercent / 100.0f;
        parent.setBounds (0, 0, 1400, 1000);
        parent.addAndMakeVisible (dialog);
        dialog.setBounds (100, 100, juce::roundToInt (360 * s), juce::roundToInt (404 * s));
        dialog.onChange = [this] { ++changes; };
        dialog.onClose = [this] { ++closes; };
        // Without this first paint the areas would not be there for the test's first press.
        layOut();
    }

    /** The areas exist once the panel has painted. */
    juce::Image layOut()
    {
        // Painting into an image needs no window on screen, and the same image serves as the
        // snapshot.
        juce::Image image (juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);
        juce::Graphics g (image);
        dialog.paint (g);
        return image;
    }

    void press (juce::Point<float> at)
    {
        ToolbarMouse::press (dialog, at);
        ToolbarMouse::release (dialog, at);
        // A press can switch the highlight and with it what is shown, so the areas are laid out
        // again at once.
        layOut();
    }

    void press (juce::Rectangle<float> area) { press (area.getCentre()); }

    /** Right of a row's switch edge, on the pill. */
    juce::Point<float> switchOf (juce::Rectangle<float> row) const
    {
        return { dialog.getAreas().switchX + 20.0f, row.getCentreY() };
    }

    // Must come before the dialog, which is built and destroyed under this scale.
    ScopedUiScale scale;
    juce::Component parent;
    ScaleHighlightDialog dialog;
    int changes = 0, closes = 0;
};
} // namespace

TEST (ScaleHighlightDialog, DAndDorianLightTheWhiteKeysFromD)
{
    ScalePanel panel;
    // The highlight has to be on first: the root and scale buttons do not answer while it is off.
    panel.press (panel.switchOf (panel.dialog.getAreas().scaleRow));
    ASSERT_TRUE (panel.dialog.scaleHighlight);

    panel.press (panel.dialog.getAreas().roots[2]);
    panel.press (panel.dialog.getAreas().scales[2]);
    EXPECT_EQ (panel.dialog.scaleRoot, 2);
    EXPECT_EQ (panel.dialog.scaleMode, 2);
    EXPECT_EQ (RollScale::getScaleShortLabel (2), "Dor");
    EXPECT_EQ (RollScale::getPitchClassName (2), "D");
    // One change each for the switch, the root and the scale.
    EXPECT_EQ (panel.changes, 3);

    juce::StringArray lit;
    // One octave from pitch 62, which is D because 62 % 12 = 2. Dorian's steps 0 2 3 5 7 9 10 from
    // there hit the white keys.
    for (int pitch = 62; pitch < 74; ++pitch)
        if (RollScale::isPitchInScale (pitch, panel.dialog.scaleRoot, panel.dialog.scaleMode))
            lit.add (RollScale::getPitchClassName (pitch % 12));

    EXPECT_EQ (lit.joinIntoString (" "), "D E F G A B C");
}

TEST (ScaleHighlightDialog, TheShortLabelsFollowTheOneTable)
{
    const char* const labels[] = { "Maj", "Min", "Dor", "Phr", "Lyd", "Mix", "Loc", "HMi", "MMi", "PMj", "PMn", "Blu" };

    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (RollScale::getScaleShortLabel (i), labels[i]) << RollScale::getScaleName (i);

    // One past the last entry gives an empty label rather than a read beyond the table.
    EXPECT_EQ (RollScale::getScaleShortLabel (12), "");
}

TEST (ScaleHighlightDialog, WithTheHighlightOffTheHiddenPlacesDoNothing)
{
    ScalePanel panel;
    auto& d = panel.dialog;
    // Set directly, without onChange, to values that differ from what the presses below would
    // choose. Any press that got through would therefore show up.
    d.scaleRoot = 4;
    d.scaleMode = 7;
    d.scaleLock = true;
    // A copy, since each press repaints the panel.
    const auto areas = d.getAreas();

    panel.press (areas.roots[0]);
    panel.press (areas.scales[0]);
    panel.press (panel.switchOf (areas.predictorRow));
    panel.press (panel.switchOf (areas.lockRow));
    panel.press (panel.switchOf (areas.rowNamesRow));
    panel.press (areas.brightnessTrack.getTopLeft().translated (2.0f, 2.0f));
    EXPECT_EQ (panel.changes, 0);
    EXPECT_FALSE (d.isDraggingBrightness());

    // Switching on brings back the root, mode and lock set above; being off has reset none of
    // them.
    panel.press (panel.switchOf (areas.scaleRow));
    EXPECT_TRUE (d.scaleHighlight);
    EXPECT_EQ (d.scaleRoot, 4);
    EXPECT_EQ (d.scaleMode, 7);
    EXPECT_TRUE (d.scaleLock);
    EXPECT_FALSE (d.scalePredictor);
    EXPECT_FALSE (d.scaleRowNames);
    EXPECT_FLOAT_EQ (d.brightness, 1.0f);
}

TEST (ScaleHighlightDialog, ARowFlipsRightOfItsSwitchEdgeOnly)
{
    ScalePanel panel;
    auto& d = panel.dialog;
    d.scaleHighlight = true;
    panel.layOut();
    const auto areas = d.getAreas();

    // The main switch's row is included: had its label flipped it, the other rows would go to
    // sleep and the presses after this loop would fail.
    for (const auto& row : { areas.scaleRow, areas.predictorRow, areas.lockRow, areas.rowNamesRow })
        panel.press (juce::Point<float> (row.getX() + 4.0f, row.getCentreY()));

    EXPECT_EQ (panel.changes, 0) << "a label click flips nothing";

    panel.press (panel.switchOf (areas.predictorRow));
    panel.press (panel.switchOf (areas.lockRow));
    panel.press (panel.switchOf (areas.rowNamesRow));
    EXPECT_TRUE (d.scalePredictor && d.scaleLock && d.scaleRowNames);
    EXPECT_TRUE (d.scaleHighlight);
    EXPECT_EQ (panel.changes, 3);
}

TEST (ScaleHighlightDialog, BrightnessFollowsTheTrackAndStopsAtItsEnds)
{
    for (const int percent : { 100, 200 })
    {
        ScalePanel panel (percent);
        auto& d = panel.dialog;
        d.scaleHighlight = true;
        panel.layOut();
        const auto track = d.getAreas().brightnessTrack;

        // Pressed without the helper, because that would release at once and end the drag.
        ToolbarMouse::press (d, track.getCentre());
        EXPECT_TRUE (d.isDraggingBrightness());
        // The track runs evenly from 0.5 to 3.0, so its middle is 0.5 + 2.5 / 2 = 1.75.
        EXPECT_NEAR (d.brightness, 1.75f, 1e-4f) << percent;

        // 80 pixels past the end and 40 below the track: the height plays no part once the drag
        // has begun, and the value stops at 3.0.
        d.mouseDrag (ToolbarMouse::event (d, { track.getRight() + 80.0f, track.getCentreY() + 40.0f }, ToolbarMouse::left()));
        EXPECT_FLOAT_EQ (d.brightness, 3.0f) << percent;
        EXPECT_EQ (d.brightnessText(), "3.0x");
        EXPECT_EQ (d.getBounds().getPosition(), juce::Point<int> (100, 100)) << "a brightness drag moves no panel";

        d.mouseDrag (ToolbarMouse::event (d, { track.getX() - 80.0f, track.getCentreY() }, ToolbarMouse::left()));
        EXPECT_FLOAT_EQ (d.brightness, 0.5f) << percent;
        EXPECT_EQ (d.brightnessText(), "0.5x");
        ToolbarMouse::release (d, {});
        EXPECT_FALSE (d.isDraggingBrightness());
        // The press and the two drags each changed the value; the release adds no call.
        EXPECT_EQ (panel.changes, 3);

        saveImageSnapshot (panel.layOut(), "scale_highlight_on_s" + juce::String (percent / 100));
        d.scaleHighlight = false;
        saveImageSnapshot (panel.layOut(), "scale_highlight_off_s" + juce::String (percent / 100));
    }
}

TEST (ScaleHighlightDialog, CloseAndDoneCloseTheHeaderDragsAndHoverLights)
{
    ScalePanel panel;
    auto& d = panel.dialog;
    panel.press (d.getAreas().close);
    panel.press (d.getAreas().done);
    // onClose merely counts here, so the panel stays and can take the second press.
    EXPECT_EQ (panel.closes, 2);
    EXPECT_EQ (panel.changes, 0);

    // The header moves the panel and keeps it inside its parent's reach.
    ToolbarMouse::press (d, { 120.0f, 20.0f });
    EXPECT_TRUE (d.isDragging());
    ToolbarMouse::release (d, { 120.0f, 20.0f });
    EXPECT_FALSE (d.isDragging());

    d.scaleHighlight = true;
    // The highlight was set directly, so a paint is needed before the scale buttons can be
    // hovered.
    panel.layOut();
    d.mouseMove (ToolbarMouse::event (d, d.getAreas().scales[5].getCentre(), {}));
    EXPECT_EQ (d.getHoveredScale(), 5);
    EXPECT_EQ (d.getHoveredRoot(), -1);
    d.mouseExit (ToolbarMouse::event (d, {}, {}));
    // -1 stands for no button; leaving the panel must clear the hover, as no further move would do
    // it.
    EXPECT_EQ (d.getHoveredScale(), -1);
}
} // namespace nvtest
