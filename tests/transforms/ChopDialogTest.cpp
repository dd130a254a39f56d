/*
 * Drives a ChopDialog through clicks, typed text and direct field writes, then checks its state,
 * its child components and rendered pixels. A small harness builds the dialog inside a parent,
 * with rhythm files copied in beforehand, and records what the dialog sends through its preview
 * and open-folder callbacks. The tests therefore follow one path: an input changes the slice
 * count, rate, mode or selected rhythm, and the preview callback then delivers the new slice
 * boundaries. The preview counter is shared by all steps of a test, so the order of steps matters
 * and one test resets it midway.
 */
#include "transforms/ChopDialog.h"

#include "editor/toolbar/ToolbarMouse.h"
#include "roll/commands/TransformDialogPlacement.h"
#include "support/ComponentSnapshot.h"
#include "transforms/ChopRhythms.h"
#include "ui/foundation/ScopedUiScale.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

// The Chop dialog on its own: note values and their slice counts, the timing readout, typed
// counts and rates, Follow Curve, the two modes' layouts and pictures, and the rhythm list with the
// user's patterns, Scan and Open.

namespace nvtest
{
namespace
{
juce::File rhythmFixture (const char* name)
{
    return juce::File (NV_TEST_FIXTURES_DIR).getChildFile ("rhythms").getChildFile (name);
}

/** A dialog in a roll-sized parent at a UI scale, with the given user rhythm files in place
    before it reads its list. */
struct ChopPanel
{
    // The order matters here: the scale member takes effect before the dialog exists, and the
    // files must be in the folder before the dialog is constructed, because it reads its rhythm
    // list then. Files copied later would need a press on the scan button to show up.
    explicit ChopPanel (int scalePercent = 100, std::initializer_list<const char*> userFiles = {}) : scale (scalePercent)
    {
        const auto folder = getRhythmsFolder();
        folder.createDirectory();
        for (const char* name : userFiles)
            rhythmFixture (name).copyFileTo (folder.getChildFile (name));

        dialog = std::make_unique<ChopDialog>();
        parent.setBounds (0, 0, 1600, 1200);
        parent.addAndMakeVisible (*dialog);
        dialog->setBounds (placeTransformDialog (TransformDialogKind::chop, parent.getWidth(), parent.getHeight(),
                                                 scalePercent / 100.0f));
        // Hooked up after construction and placement, so previews counts what the test's own
        // actions cause. The vector holds slice boundaries, one more than the number of slices in
        // the "Slices" mode, and is empty when nothing is to be cut.
        dialog->onPreview = [this] (const std::vector<double>& b)
        {
            ++previews;
            lastPreview = b;
        };
        // Records the requested folder, so a test can compare it with the expected path.
        dialog->openFolder = [this] (const juce::File& f) { opened.push_back (f); };
    }

    // Takes an area in the dialog's own coordinates and goes through the dialog's mouse handling,
    // whereas clickButton calls the button directly with a point in that button's coordinates.
    void click (juce::Rectangle<int> area) { ToolbarMouse::click (*dialog, area.getCentre().toFloat()); }
    void clickButton (GlowButton& b) { b.pointerReleased (b.getLocalBounds().getCentre().toFloat()); }

    // Declared first so that it is set up before the dialog and destroyed after it. The dialog
    // likewise goes before its parent.
    ScopedUiScale scale;
    juce::Component parent;
    std::unique_ptr<ChopDialog> dialog;
    int previews = 0;
    std::vector<double> lastPreview;
    std::vector<juce::File> opened;
};

int sliderCount (const ChopDialog& d)
{
    return (int) d.slicesSlider.getValue();
}
} // namespace

TEST (ChopDialog, NoteValuesGiveTheirSliceCountsWhenTheSliderCanHoldThem)
{
    // The count is the note length divided by the note value, rounded down. A triplet eighth is
    // 0.5 * 2/3 beats, so 4 beats hold 12; a dotted eighth is 0.75 beats, so 4 beats hold 5. The
    // value is disabled when the count falls outside 2 to 256, as with 1 quarter in one beat or
    // 512 thirty-seconds in 64 beats.
    struct Case
    {
        double noteBeats;
        int modifier, noteValue, count;
        bool enabled;
    };

    const Case cases[] {
        { 4.0, 0, 1, 8, true },     // "1/8"
        { 4.0, 1, 1, 12, true },    // "Trip" then "1/8"
        { 4.0, 2, 1, 5, true },     // "Dot": 4 / 0.75 = 5.33
        { 1.0, 0, 0, 1, false },    // "1/4" of one beat
        { 64.0, 0, 3, 512, false }, // "1/32" of 64 beats
        { 64.0, 0, 2, 256, true },
        { 3.0, 2, 1, 4, true },     // 3 / 0.75
        { 0.5, 0, 3, 4, true },
    };

    for (const auto& c : cases)
    {
        // A fresh panel per case, since the slider position, the modifier and the preview counter
        // would otherwise carry over.
        ChopPanel panel;
        auto& d = *panel.dialog;
        d.noteLengthBeats = c.noteBeats;
        panel.click (d.modifierAreas[(size_t) c.modifier]);
        EXPECT_EQ (d.noteValueModifier, c.modifier);
        EXPECT_EQ (panel.previews, 0) << "a modifier alone changes no count";

        // The count is reported unclamped even for a disabled value, so 512 comes back as 512 and
        // enabling is a separate question.
        EXPECT_EQ (d.sliceCountForNoteValue (c.noteValue), c.count) << c.noteBeats << " " << c.noteValue;
        EXPECT_EQ (d.isNoteValueEnabled (c.noteValue), c.enabled);

        panel.click (d.noteValueAreas[(size_t) c.noteValue]);
        // A disabled segment ignores the click and leaves the starting count of 4.
        EXPECT_EQ (sliderCount (d), c.enabled ? c.count : 4);
        // A click that lands on the count already set sends no preview: 3 beats in dotted eighths
        // give 4, which is where the slider starts.
        EXPECT_EQ (panel.previews, c.enabled && c.count != 4 ? 1 : 0);
        EXPECT_EQ (d.slicesValue.getText(), juce::String (sliderCount (d)));

        if (c.enabled)
        {
            EXPECT_EQ (d.selectedNoteValue(), c.noteValue);
        }
    }
}

TEST (ChopDialog, TheReadoutAndTheTypedValues)
{
    ChopPanel panel;
    auto& d = *panel.dialog;
    // 4 beats in 4 slices make 1 beat each, and a beat at 120 BPM lasts 60000 / 120 = 500 ms.
    EXPECT_EQ (d.timingReadout(), "4.00 beats  |  4 slices  |  1.000 beats each  |  500.0 ms at 120.0 BPM");
    d.noteLengthBeats = 3.0;
    d.bpm = 90.0;
    d.slicesSlider.setValue (7, juce::dontSendNotification);
    // 3 / 7 = 0.429 beats, and a beat at 90 BPM lasts 666.7 ms, which gives 285.7 ms. The
    // milliseconds come from the unrounded share.
    EXPECT_EQ (d.timingReadout(), "3.00 beats  |  7 slices  |  0.429 beats each  |  285.7 ms at 90.0 BPM");
    // Back to 4 without a notification, so the preview counter is still 0 when the typed values
    // are tried.
    d.slicesSlider.setValue (4, juce::dontSendNotification);

    // A count outside 2..256 is left as typed, the slider untouched; 12 is taken.
    d.slicesValue.setText ("300", juce::sendNotificationSync);
    EXPECT_EQ (sliderCount (d), 4);
    EXPECT_EQ (d.slicesValue.getText(), "300");
    EXPECT_EQ (panel.previews, 0);
    d.slicesValue.setText ("12", juce::sendNotificationSync);
    EXPECT_EQ (sliderCount (d), 12);
    EXPECT_EQ (d.slicesValue.getText(), "12");
    EXPECT_EQ (panel.previews, 1);
    // 12 slices have 13 boundaries, both ends included.
    EXPECT_EQ (panel.lastPreview.size(), 13u);

    // The rate: trailing x, X and blanks trimmed; out of range shown again as it was.
    struct RateCase
    {
        const char* typed;
        double rate;
        const char* shown;
    };

    // The rows depend on their order: a refused entry must leave the rate of the row before it, so
    // 2.5 stays through "9", "0.05" and "abc". The limits themselves, 8 and 0.1, are accepted.
    // Unlike the slice count, a refused rate is replaced in the field by the current one.
    for (const auto& c : { RateCase { "2.5X ", 2.5, "2.5x" }, RateCase { "9", 2.5, "2.5x" }, RateCase { "0.05", 2.5, "2.5x" },
                           RateCase { "abc", 2.5, "2.5x" }, RateCase { " 8x", 8.0, "8.0x" }, RateCase { "0.1", 0.1, "0.1x" } })
    {
        d.rateValue.setText (c.typed, juce::sendNotificationSync);
        EXPECT_DOUBLE_EQ (d.rate, c.rate) << c.typed;
        EXPECT_DOUBLE_EQ (d.rateSlider.getValue(), c.rate) << c.typed;
        EXPECT_EQ (d.rateValue.getText(), c.shown) << c.typed;
    }
}

TEST (ChopDialog, FollowCurveIsLitWhileOn)
{
    ChopPanel panel;
    auto& d = *panel.dialog;
    EXPECT_TRUE (d.followCurve);
    EXPECT_TRUE (d.followCurveButton.isLit());

    panel.clickButton (d.followCurveButton);
    EXPECT_FALSE (d.followCurve);
    EXPECT_FALSE (d.followCurveButton.isLit());
    // Switching the option changes the result, so it sends a preview just as a new count does.
    EXPECT_EQ (panel.previews, 1);

    panel.clickButton (d.followCurveButton);
    EXPECT_TRUE (d.followCurve);
    EXPECT_TRUE (d.followCurveButton.isLit());
}

TEST (ChopDialog, EachModeShowsItsControlsAtItsHeight)
{
    // Sizes and margins are checked as 100 % values times the scale, which catches a length that
    // was left unscaled.
    for (const int percent : { 100, 200 })
    {
        ChopPanel panel (percent, { "Bossa.mid" });
        auto& d = *panel.dialog;
        const float s = percent / 100.0f;
        const juce::String suffix = "-s" + juce::String (percent / 100);

        EXPECT_EQ (d.getWidth(), (int) (520 * s));
        EXPECT_EQ (d.getHeight(), (int) (420 * s)) << percent;
        EXPECT_TRUE (d.slicesSlider.isVisible());
        EXPECT_FALSE (d.rhythmViewport.isVisible());
        EXPECT_FALSE (d.scanButton.isVisible());
        EXPECT_FALSE (d.rateSlider.isVisible());
        EXPECT_EQ (d.cancelButton.getRight(), d.getWidth() - (int) (12 * s));
        EXPECT_EQ (d.cancelButton.getBottom(), d.getHeight() - (int) (12 * s));
        EXPECT_TRUE (d.speedCanvas.isVisible());
        EXPECT_FALSE (d.gapCanvas.isVisible());

        // With 4 beats the "1/8" segment stands for 8 slices, so it is enabled and the click can
        // light it.
        d.noteLengthBeats = 4.0;
        panel.click (d.noteValueAreas[1]);
        const auto slices = saveComponentSnapshot (d, "chop-dialog-slices" + suffix);
        // The lit "1/8" segment is filled with the accent; "1/4" is not.
        const auto lit = slices.getPixelAt (d.noteValueAreas[1].getCentreX(), d.noteValueAreas[1].getY() + 3);
        const auto unlit = slices.getPixelAt (d.noteValueAreas[0].getCentreX(), d.noteValueAreas[0].getY() + 3);
        EXPECT_GT (lit.getBrightness(), unlit.getBrightness() + 0.2f);

        panel.click (d.tabAreas[1]);
        EXPECT_EQ (d.curveTab, 1);
        EXPECT_TRUE (d.gapCanvas.isVisible());
        EXPECT_FALSE (d.speedCanvas.isVisible());

        // The "1/8" click above already sent a preview; the reset lets the mode switch be counted
        // alone.
        panel.previews = 0;
        panel.click (d.modeAreas[1]);
        EXPECT_EQ (d.mode, 1);
        // The rhythm mode is 36 units taller than the slices mode, and the bottom row of buttons
        // has to move down with the edge.
        EXPECT_EQ (d.getHeight(), (int) (456 * s)) << percent;
        EXPECT_FALSE (d.slicesSlider.isVisible());
        EXPECT_TRUE (d.rhythmViewport.isVisible());
        EXPECT_TRUE (d.scanButton.isVisible());
        EXPECT_TRUE (d.openButton.isVisible());
        EXPECT_TRUE (d.rateSlider.isVisible());
        EXPECT_EQ (d.cancelButton.getBottom(), d.getHeight() - (int) (12 * s));
        EXPECT_EQ (panel.previews, 1);
        EXPECT_FALSE (panel.lastPreview.empty()) << "the first pattern is laid at once";

        // Pick the user's rhythm, scrolled into view.
        const int user = d.builtInRhythmCount;
        ASSERT_EQ ((int) d.rhythms.size(), user + 1);
        d.rhythmList.mouseDown (mouseAt (d.rhythmList, { 40.0f, (float) d.rhythmList.rowTop (user) + 15.0f }));
        EXPECT_EQ (d.selectedRhythm, user);
        // A position past the end is limited by the viewport, so this scrolls to the bottom, where
        // the user's row is.
        d.rhythmViewport.setViewPosition (0, d.rhythmList.getHeight());
        const auto rhythm = saveComponentSnapshot (d, "chop-dialog-rhythm-user" + suffix);

        // The selected row's band is tinted; the strip shows Bossa's two hits.
        const auto listTop = d.rhythmViewport.getY() - d.rhythmViewport.getViewPositionY();
        const int rowY = listTop + d.rhythmList.rowTop (user);
        const auto strip = d.rhythmViewport.getX() + 130;
        const int stripWidth = d.rhythmList.getWidth() - 138;
        // The strip spans the pattern's 4 beats, and Bossa's hits cover beats 0 to 0.5 and 1.5 to
        // 2. A sixteenth of the width is beat 0.25, inside the first hit; a quarter is beat 1,
        // between the two.
        const auto hit = rhythm.getPixelAt (strip + stripWidth / 16, rowY + 15);
        const auto between = rhythm.getPixelAt (strip + stripWidth / 4, rowY + 15);
        EXPECT_GT (hit.getBrightness(), between.getBrightness() + 0.2f) << "a hit bar over the dark strip";
    }
}

TEST (ChopDialog, TheUserHeaderComesOnlyWithUserPatternsAndPicksNothing)
{
    {
        ChopPanel plain;
        auto& list = plain.dialog->rhythmList;
        EXPECT_FALSE (list.showsUserHeader());
        // Without a header the rows are simply stacked 30 high, so y = 245 falls in row 8.
        EXPECT_EQ (list.getHeight(), 30 * (int) plain.dialog->rhythms.size());
        EXPECT_EQ (list.rowAt (30 * 8 + 5), 8);
    }

    ChopPanel panel (100, { "Bossa.mid", "Restrike.mid", "NoHits.mid" });
    auto& d = *panel.dialog;
    auto& list = d.rhythmList;
    const int builtIn = d.builtInRhythmCount;
    ASSERT_EQ (builtIn, 9);
    // Three files were copied but the list grows by two, from 9 to 11, because NoHits.mid yields
    // no hits and is left out.
    ASSERT_EQ (d.rhythmNames.size(), 11);
    EXPECT_EQ (d.rhythmNames[9], "Bossa");
    EXPECT_EQ (d.rhythmNames[10], "Restrike");
    EXPECT_TRUE (list.showsUserHeader());
    EXPECT_EQ (list.getHeight(), 30 * 11 + 20);
    EXPECT_EQ (list.getWidth(), d.rhythmViewport.getWidth() - 12);

    // The 9 built-in rows take y 0 to 269, the header 270 to 289, and the two user rows 290 to
    // 349. The pairs sit on both sides of these edges; -1 means no row, for the header as well as
    // for anything below the last row.
    const struct
    {
        int y, row;
    } rows[] { { 0, 0 }, { 269, 8 }, { 270, -1 }, { 289, -1 }, { 290, 9 }, { 319, 9 }, { 320, 10 }, { 350, -1 } };
    for (const auto& r : rows)
        EXPECT_EQ (list.rowAt (r.y), r.row) << r.y;

    // A press in the header band selects nothing and leaves the mode.
    list.mouseDown (mouseAt (list, { 20.0f, 280.0f }));
    EXPECT_EQ (d.mode, 0);
    EXPECT_EQ (d.selectedRhythm, 0);
    EXPECT_EQ (panel.previews, 0);

    // Pressing a pattern while in the "Slices" mode also switches to the rhythm mode, and the two
    // changes together send a single preview.
    list.mouseDown (mouseAt (list, { 20.0f, 325.0f }));
    EXPECT_EQ (d.mode, 1);
    EXPECT_EQ (d.selectedRhythm, 10);
    EXPECT_EQ (panel.previews, 1);
    EXPECT_EQ (d.computeSliceRanges().size(), 2u) << "Restrike's two hits";

    // "Scan" after the files went: the index lies beyond the list, so no ranges and no slices.
    getRhythmsFolder().getChildFile ("Restrike.mid").deleteFile();
    panel.clickButton (d.scanButton);
    EXPECT_EQ (d.rhythms.size(), 10u);
    // Scanning does not clamp the selection. With 10 patterns the valid indices are 0 to 9, so
    // code that uses selectedRhythm has to check it against the list before indexing.
    EXPECT_EQ (d.selectedRhythm, 10);
    EXPECT_TRUE (d.computeSliceRanges().empty());
    EXPECT_TRUE (panel.lastPreview.empty()) << "the notes play unchopped";

    getRhythmsFolder().getChildFile ("Bossa.mid").deleteFile();
    panel.clickButton (d.scanButton);
    EXPECT_FALSE (list.showsUserHeader());
    EXPECT_EQ (list.getHeight(), 30 * 9);
}

TEST (ChopDialog, OpenMakesTheRhythmFolderAndShowsIt)
{
    ChopPanel panel;
    const auto folder = getRhythmsFolder();
    // The panel's constructor has just made this folder, so it is removed to show that the button
    // creates it again before asking for it to be opened.
    ASSERT_TRUE (folder.deleteRecursively());

    panel.clickButton (panel.dialog->openButton);
    ASSERT_EQ (panel.opened.size(), 1u);
    EXPECT_EQ (panel.opened[0], folder);
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (panel.previews, 0);
}
} // namespace nvtest
