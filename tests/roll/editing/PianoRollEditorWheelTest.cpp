#include "roll/editing/RollEditingFixture.h"
#include "ui/foundation/Settings.h"

// Moving around the roll: the wheel pans, zooms about the pointer, steps the Stamp chord and
// scrolls the panels under it; pinches zoom; the arrow keys' steps and the drag's edge scrolling
// move by fixed amounts; the scroll range never loses the end of the sketch.

namespace nvtest
{
namespace
{
/** Puts back the settings the view's movements read. */
class ScopedViewSettings
{
public:
    ScopedViewSettings()
        : speed (settings().trackpadScrollSpeed),
          autoExpand (settings().autoExpandTimeline),
          beforeBarOne (settings().viewBeforeBarOne)
    {
        settings().trackpadScrollSpeed = 4.0f;
        settings().autoExpandTimeline = false;
        settings().viewBeforeBarOne = false;
    }

    ~ScopedViewSettings()
    {
        settings().trackpadScrollSpeed = speed;
        settings().autoExpandTimeline = autoExpand;
        settings().viewBeforeBarOne = beforeBarOne;
    }

    ScopedViewSettings (const ScopedViewSettings&) = delete;
    ScopedViewSettings& operator= (const ScopedViewSettings&) = delete;

    static Settings& settings() { return Settings::get(); }

private:
    float speed;
    bool autoExpand, beforeBarOne;
};

constexpr float kMiddleX = 446.0f;   // beat 4 at scroll 0; the grid's middle
constexpr float kMiddleY = 350.0f;   // row 60
} // namespace

/** The fixture's view shows 8 of 64 beats at 100 px each and 25 rows of 20 px. */
class PianoRollEditorWheel : public RollEditingFixture
{
public:
    ScopedViewSettings scopedSettings;
};

//==================================================================================================
TEST_F (PianoRollEditorWheel, PanMovesByAShareOfTheVisibleBeatsAndRows)
{
    struct Case
    {
        const char* what;
        float deltaX, deltaY;
        bool smooth;
        float scrollX, scrollY;
    };

    // From beat 10 and scroll row 55; 8 beats and 25 rows are visible.
    const Case cases[] = {
        { "trackpad sideways: (0.1 x 15 + 1) x 0.1 x 4 = 1 unit, 6 %", 0.1f, 0.0f, true, 10.0f - 0.48f, 55.0f },
        { "notched sideways: 0.1 unit, 0.6 %", 0.1f, 0.0f, false, 10.0f - 0.048f, 55.0f },
        { "notched up: a tenth of the rows", 0.0f, 1.0f, false, 10.0f, 52.5f },
        { "notched down", 0.0f, -1.0f, false, 10.0f, 57.5f },
        { "diagonal: 0.12 of the rows", 0.5f, 1.0f, false, 10.0f - 0.24f, 52.0f },
        { "below the dead zone", 0.0005f, -0.0009f, false, 10.0f, 55.0f },
    };

    for (const auto& c : cases)
    {
        roll.view.scrollX = 10.0f;
        roll.view.scrollY = 55.0f;
        mouse.wheel (kMiddleX, kMiddleY, c.deltaX, c.deltaY, {}, c.smooth);
        EXPECT_NEAR (roll.view.scrollX, c.scrollX, 1e-4) << c.what;
        EXPECT_NEAR (roll.view.scrollY, c.scrollY, 1e-4) << c.what;
    }

    // Rows never leave more than a quarter of a screen empty above pitch 127.
    roll.view.scrollY = 1.0f;
    mouse.wheel (kMiddleX, kMiddleY, 0.0f, 10.0f);
    EXPECT_FLOAT_EQ (roll.view.scrollY, -6.25f);
}

TEST_F (PianoRollEditorWheel, PanningPastTheEndMovesAQuarterOfTheStep)
{
    // The last scroll that shows the timeline's end is 64 - 8 = 56; a notched step right is 0.48.
    roll.view.scrollX = 56.0f;
    mouse.wheel (kMiddleX, kMiddleY, -1.0f, 0.0f);
    EXPECT_NEAR (roll.view.scrollX, 56.12f, 1e-4);
    mouse.wheel (kMiddleX, kMiddleY, -1.0f, 0.0f);
    EXPECT_NEAR (roll.view.scrollX, 56.24f, 1e-4);

    // Back left it moves the whole step.
    mouse.wheel (kMiddleX, kMiddleY, 1.0f, 0.0f);
    EXPECT_NEAR (roll.view.scrollX, 55.76f, 1e-4);

    // Shift+wheel scrolls time by 8 % of the visible beats, with the same resistance.
    roll.view.scrollX = 10.0f;
    mouse.wheel (kMiddleX, kMiddleY, 0.0f, 1.0f, RollMouseDriver::shift());
    EXPECT_NEAR (roll.view.scrollX, 9.36f, 1e-4);
    roll.view.scrollX = 56.0f;
    mouse.wheel (kMiddleX, kMiddleY, 0.0f, -1.0f, RollMouseDriver::shift());
    EXPECT_NEAR (roll.view.scrollX, 56.16f, 1e-4);
    roll.view.scrollX = 0.2f;
    mouse.wheel (kMiddleX, kMiddleY, 0.0f, 1.0f, RollMouseDriver::shift());
    EXPECT_FLOAT_EQ (roll.view.scrollX, 0.0f);
}

TEST_F (PianoRollEditorWheel, TheShortcutsSheetTakesOnlyTheVerticalWheel)
{
    roll.panels.shortcutsPanelOpen = true;
    roll.shortcuts.shortcutsMaxScroll = 100.0f;
    roll.shortcuts.shortcutsScroll = 50.0f;
    roll.view.scrollX = 10.0f;

    mouse.wheel (kMiddleX, kMiddleY, 0.0f, 0.25f);
    EXPECT_FLOAT_EQ (roll.shortcuts.shortcutsScroll, 30.0f);
    mouse.wheel (kMiddleX, kMiddleY, 0.0f, -5.0f);
    EXPECT_FLOAT_EQ (roll.shortcuts.shortcutsScroll, 100.0f);
    mouse.wheel (kMiddleX, kMiddleY, 0.0f, 5.0f);
    EXPECT_FLOAT_EQ (roll.shortcuts.shortcutsScroll, 0.0f);
    EXPECT_FLOAT_EQ (roll.view.scrollX, 10.0f);
    EXPECT_FLOAT_EQ (roll.view.scrollY, 55.0f);

    // A sideways wheel still pans the roll behind the sheet.
    mouse.wheel (kMiddleX, kMiddleY, 1.0f, 0.0f);
    EXPECT_NEAR (roll.view.scrollX, 9.52f, 1e-4);
    EXPECT_FLOAT_EQ (roll.shortcuts.shortcutsScroll, 0.0f);
}

//==================================================================================================
TEST_F (PianoRollEditorWheel, CtrlZoomsTimeAboutThePointer)
{
    roll.view.scrollX = 10.0f;
    const double beatUnderPointer = roll.xToBeat (kMiddleX);

    mouse.wheel (kMiddleX, kMiddleY, 0.0f, -0.1f, RollMouseDriver::ctrl());
    EXPECT_FLOAT_EQ (roll.view.zoomX, 8.0f * 0.97f);
    EXPECT_NEAR (roll.xToBeat (kMiddleX), beatUnderPointer, 1e-4);

    // A sideways wheel zooms the other way round: to the right zooms in.
    const float zoomBefore = roll.view.zoomX;
    mouse.wheel (kMiddleX, kMiddleY, -0.1f, 0.0f, RollMouseDriver::ctrl());
    EXPECT_FLOAT_EQ (roll.view.zoomX, zoomBefore * 1.03f);
    EXPECT_NEAR (roll.xToBeat (kMiddleX), beatUnderPointer, 1e-4);

    // Zooming in stops at max(timeline beats, 128), zooming out at 1.
    roll.view.zoomX = 120.0f;
    mouse.wheel (kMiddleX, kMiddleY, 0.0f, 1.0f, RollMouseDriver::ctrl());
    EXPECT_FLOAT_EQ (roll.view.zoomX, 128.0f);
    roll.view.visibleBeats = 200;
    roll.view.zoomX = 190.0f;
    mouse.wheel (kMiddleX, kMiddleY, 0.0f, 1.0f, RollMouseDriver::ctrl());
    EXPECT_FLOAT_EQ (roll.view.zoomX, 200.0f);
    roll.view.zoomX = 1.1f;
    mouse.wheel (kMiddleX, kMiddleY, 0.0f, -1.0f, RollMouseDriver::ctrl());
    EXPECT_FLOAT_EQ (roll.view.zoomX, 1.0f);
}

TEST_F (PianoRollEditorWheel, AltAndPinchZoomPitchKeepingTheRowUnderThePointer)
{
    const float ys[] = { 150.0f, kMiddleY, 530.0f };

    for (const float y : ys)
    {
        roll.view.zoomY = 5.12f;
        roll.view.scrollY = 55.0f;
        const int rowUnderPointer = roll.yToPitch (y);

        mouse.wheel (kMiddleX, y, 0.0f, 0.5f, RollMouseDriver::alt());
        EXPECT_FLOAT_EQ (roll.view.zoomY, 5.12f * 1.15f);
        EXPECT_EQ (roll.yToPitch (y), rowUnderPointer) << y;

        for (int i = 0; i < 10; ++i)
            mouse.wheel (kMiddleX, y, 0.0f, 1.0f, RollMouseDriver::alt());

        EXPECT_FLOAT_EQ (roll.view.zoomY, 8.0f);
        EXPECT_EQ (roll.yToPitch (y), rowUnderPointer) << y;

        for (int i = 0; i < 10; ++i)
            mouse.pinch (kMiddleX, y, 0.5f);

        EXPECT_FLOAT_EQ (roll.view.zoomY, 0.5f);
    }

    // Time stays put under Alt.
    EXPECT_FLOAT_EQ (roll.view.scrollX, 0.0f);

    // Wherever the pointer is on the grid, rounding never hands it the neighbouring row.
    for (int y = 101; y < 560; ++y)
    {
        roll.view.zoomY = 4.4f;
        roll.view.scrollY = 55.0f;
        const int rowUnderPointer = roll.yToPitch ((float) y);
        mouse.wheel (kMiddleX, (float) y, 0.0f, 2.0f, RollMouseDriver::alt());
        ASSERT_EQ (roll.yToPitch ((float) y), rowUnderPointer) << y;
    }
}

TEST_F (PianoRollEditorWheel, APinchZoomsBothWaysAboutThePointer)
{
    roll.view.scrollX = 10.0f;
    const double beatUnderPointer = roll.xToBeat (kMiddleX);
    const int rowUnderPointer = roll.yToPitch (kMiddleY);

    mouse.pinch (kMiddleX, kMiddleY, 2.0f);
    EXPECT_FLOAT_EQ (roll.view.zoomX, 16.0f);
    EXPECT_NEAR (roll.xToBeat (kMiddleX), beatUnderPointer, 1e-4);
    EXPECT_FLOAT_EQ (roll.view.zoomY, 8.0f);
    EXPECT_EQ (roll.yToPitch (kMiddleY), rowUnderPointer);

    mouse.pinch (kMiddleX, kMiddleY, 1000.0f);
    EXPECT_FLOAT_EQ (roll.view.zoomX, 128.0f);

    // A broken factor leaves the view alone.
    for (const float broken : { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        mouse.pinch (kMiddleX, kMiddleY, broken);
        EXPECT_FLOAT_EQ (roll.view.zoomX, 128.0f);
        EXPECT_FLOAT_EQ (roll.view.zoomY, 8.0f);
    }
}

//==================================================================================================
TEST_F (PianoRollEditorWheel, TheStampWheelStepsChordFamilyAndInversion)
{
    roll.tools.currentTool = RollToolState::stampTool;
    roll.stamp.stampFamily = 2;   // "Triads": Major, Minor, Dim, ...
    roll.stamp.stampChordIndex = 0;

    // Small events add up: the chord changes once, after the fourth of five.
    for (int i = 1; i <= 5; ++i)
    {
        mouse.wheel (kMiddleX, kMiddleY, 0.0f, 0.04f);
        EXPECT_EQ (roll.stamp.stampChordIndex, i < 4 ? 0 : 1) << "event " << i;
    }

    // Wheel down steps back; the chords wrap within the family.
    mouse.wheel (kMiddleX, kMiddleY, 0.0f, -0.2f);
    mouse.wheel (kMiddleX, kMiddleY, 0.0f, -0.2f);
    EXPECT_EQ (roll.stamp.stampChordIndex, 5);
    EXPECT_EQ (roll.getCurrentStampChord().name, juce::String ("Sus4"));

    // Shift turns the chord over, never past its intervals.
    roll.stamp.stampChordIndex = 0;
    for (int expected : { 1, 2, 2 })
    {
        mouse.wheel (kMiddleX, kMiddleY, 0.0f, 0.2f, RollMouseDriver::shift());
        EXPECT_EQ (roll.stamp.stampInversion, expected);
    }

    // Ctrl moves through the families; the chord index is kept within the new family, and so is
    // the inversion within the new chord.
    mouse.wheel (kMiddleX, kMiddleY, 0.0f, -0.2f, RollMouseDriver::ctrl());
    EXPECT_EQ (roll.stamp.stampFamily, 1);   // "Intervals": Power, Octave
    EXPECT_EQ (roll.stamp.stampChordIndex, 0);
    EXPECT_EQ (roll.stamp.stampInversion, 1);

    roll.stamp.stampFamily = 5;
    roll.stamp.stampChordIndex = 3;
    mouse.wheel (kMiddleX, kMiddleY, 0.0f, 0.2f, RollMouseDriver::ctrl());
    EXPECT_EQ (roll.stamp.stampFamily, 6);   // "Custom", empty: shown, the chord stays
    EXPECT_EQ (roll.stamp.stampChordIndex, 3);
    mouse.wheel (kMiddleX, kMiddleY, 0.0f, 0.2f, RollMouseDriver::ctrl());
    EXPECT_EQ (roll.stamp.stampFamily, 0);   // wrapped round to "Single"
    EXPECT_EQ (roll.stamp.stampChordIndex, 0);
    EXPECT_EQ (roll.stamp.stampInversion, 0);

    // The user's chords make up the "Custom" family.
    roll.customChords.push_back ({ "Wide", "Custom", true, { 0, 7, 16 } });
    roll.rebuildCustomChordTable();
    mouse.wheel (kMiddleX, kMiddleY, 0.0f, -0.2f, RollMouseDriver::ctrl());
    EXPECT_EQ (roll.stamp.stampFamily, 6);
    EXPECT_EQ (roll.getCurrentStampChord().name, juce::String ("Wide"));

    // None of it moved the view.
    EXPECT_FLOAT_EQ (roll.view.scrollY, 55.0f);
    EXPECT_FLOAT_EQ (roll.view.zoomX, 8.0f);
}

TEST_F (PianoRollEditorWheel, TheStampToolZoomsPitchWithAltAndPansSideways)
{
    roll.tools.currentTool = RollToolState::stampTool;

    mouse.wheel (kMiddleX, kMiddleY, 0.0f, 1.0f, RollMouseDriver::alt());
    EXPECT_FLOAT_EQ (roll.view.zoomY, 5.12f * 1.3f);
    EXPECT_EQ (roll.stamp.stampChordIndex, 0);
    EXPECT_FLOAT_EQ (roll.stamp.stampWheelAccumulator, 0.0f);

    roll.view.scrollX = 10.0f;
    mouse.wheel (kMiddleX, kMiddleY, 1.0f, 0.0f);
    EXPECT_NEAR (roll.view.scrollX, 9.52f, 1e-4);
    EXPECT_EQ (roll.stamp.stampChordIndex, 0);
}

TEST_F (PianoRollEditorWheel, ASoundingStampAuditionSoundsTheNewChordAtThePointer)
{
    roll.tools.currentTool = RollToolState::stampTool;
    roll.stamp.stampFamily = 2;
    roll.stamp.stampChordIndex = 0;
    roll.stamp.stampBass = true;
    roll.stamp.stampAuditionOn = true;
    roll.stamp.stampAuditionRoot = 60;
    roll.stamp.stampPreviewNotes = { 72, 76, 79 };
    roll.stamp.stampPreviewChannels = { 2, 3 };   // the last one's channel went missing
    roll.stamp.stampBassSounding.note = 60;
    roll.stamp.stampBassSounding.channel = 5;

    mouse.wheel (kMiddleX, yAt (62), 0.0f, 0.2f);   // Major -> Minor, at row 62

    std::vector<std::string> onsAndOffs;

    for (const auto& text : preview.drain())
        if (text.rfind ("on ", 0) == 0 || text.rfind ("off ", 0) == 0)
            onsAndOffs.push_back (text);

    const std::vector<std::string> expected { "off 2 72", "off 3 76", "off 16 79", "off 5 60",
                                              "on 2 74 100", "on 3 77 100", "on 4 81 100", "on 5 62 100" };
    EXPECT_EQ (onsAndOffs, expected);
    EXPECT_EQ (roll.stamp.stampAuditionRoot, 62);
    EXPECT_EQ (roll.stamp.stampPreviewNotes, (std::vector<int> { 74, 77, 81 }));
    EXPECT_EQ (roll.stamp.stampPreviewChannels, (std::vector<int> { 2, 3, 4 }));
    EXPECT_EQ (roll.stamp.stampBassSounding.note, 62);
    EXPECT_EQ (roll.stamp.stampBassSounding.channel, 5);

    // Nothing sounds: the wheel only steps the chord.
    roll.stamp.stampAuditionOn = false;
    mouse.wheel (kMiddleX, yAt (62), 0.0f, 0.2f);
    EXPECT_TRUE (preview.drain().empty());
}

//==================================================================================================
TEST_F (PianoRollEditorWheel, APanelUnderThePointerTakesTheVerticalWheel)
{
    // The Note Design card is 420 x 480 in the middle of the roll: x 213..633, y 60..540.
    roll.panels.noteDesignPanelOpen = true;
    roll.panels.noteDesignScroll = 30.0f;

    mouse.wheel (kMiddleX, kMiddleY, 0.0f, -0.25f);
    EXPECT_FLOAT_EQ (roll.panels.noteDesignScroll, 45.0f);
    mouse.wheel (kMiddleX, kMiddleY, 0.0f, 2.0f);
    EXPECT_FLOAT_EQ (roll.panels.noteDesignScroll, 0.0f);
    EXPECT_FLOAT_EQ (roll.view.scrollY, 55.0f);

    // Beside the card the roll pans.
    mouse.wheel (100.0f, kMiddleY, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ (roll.view.scrollY, 52.5f);
    EXPECT_FLOAT_EQ (roll.panels.noteDesignScroll, 0.0f);
    roll.panels.noteDesignPanelOpen = false;

    // The User Preferences list stays within the limit its painter sets.
    roll.panels.preferencesPanelOpen = true;
    roll.panels.prefsMaxScroll = 40.0f;
    mouse.wheel (kMiddleX, kMiddleY, 0.0f, -1.0f);
    EXPECT_FLOAT_EQ (roll.panels.prefsScroll, 40.0f);
    roll.panels.preferencesPanelOpen = false;

    // The Stamp pattern list scrolls with the pointer over its panel, 60 px a unit.
    roll.tools.currentTool = RollToolState::stampTool;
    roll.stamp.stampPatternsTab = true;
    roll.stamp.stampPanelRect = { 600.0f, 200.0f, 200.0f, 300.0f };
    mouse.wheel (700.0f, 300.0f, 0.0f, -0.5f);
    EXPECT_FLOAT_EQ (roll.stamp.stampBrowserScroll, 30.0f);
    EXPECT_EQ (roll.stamp.stampChordIndex, 0);
}

TEST_F (PianoRollEditorWheel, ARecordingPerformTakeTurnsTheWheelIntoItsExpression)
{
    roll.tools.currentTool = RollToolState::performTool;
    roll.perform.performRecording = true;
    roll.perform.performExprMode = 1;
    roll.perform.performExprValue = 0.5;

    mouse.wheel (kMiddleX, kMiddleY, 0.0f, 1.0f);
    EXPECT_DOUBLE_EQ (roll.perform.performExprValue, 0.65);
    mouse.wheel (kMiddleX, kMiddleY, 0.0f, 5.0f);
    EXPECT_DOUBLE_EQ (roll.perform.performExprValue, 1.0);
    mouse.wheel (kMiddleX, kMiddleY, 0.0f, -10.0f);
    EXPECT_DOUBLE_EQ (roll.perform.performExprValue, 0.0);
    EXPECT_FLOAT_EQ (roll.view.scrollY, 55.0f);

    // Without a wheel target the take lets the wheel pan.
    roll.perform.performExprMode = 0;
    mouse.wheel (kMiddleX, kMiddleY, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ (roll.view.scrollY, 52.5f);
    EXPECT_DOUBLE_EQ (roll.perform.performExprValue, 0.0);
}

//==================================================================================================
TEST_F (PianoRollEditorWheel, TheScrollLengthNeverLosesTheEndOfTheSketch)
{
    // A note ending at beat 100: its end plus 8 bars is 132 beats.
    const int id = addNote (60, 90.0, 10.0);
    EXPECT_FLOAT_EQ (roll.getScrollLengthBeats(), 132.0f);

    // Deleting it does not shorten the range while the timeline may not shrink...
    store().removeNote (id);
    roll.syncNoteCache();
    EXPECT_FLOAT_EQ (roll.getScrollLengthBeats(), 132.0f);

    // ... and does when the timeline follows the content.
    ScopedViewSettings::settings().autoExpandTimeline = true;
    EXPECT_FLOAT_EQ (roll.getScrollLengthBeats(), 64.0f);

    // With bars of a sixteenth the 8 bars are 2 beats; the range still reaches 4 beats past the
    // last note that sounds.
    roll.timeline.timeSigNumerator = 1;
    roll.timeline.timeSigDenominator = 16;
    addNote (60, 90.0, 10.0);
    EXPECT_FLOAT_EQ (roll.getScrollLengthBeats(), 104.0f);
}

TEST_F (PianoRollEditorWheel, ArrowStepsMoveATenthOfTheRowsOrTheBeatsAsked)
{
    roll.scrollPitchBy (1);
    EXPECT_FLOAT_EQ (roll.view.scrollY, 57.5f);
    roll.scrollPitchBy (-1);
    EXPECT_FLOAT_EQ (roll.view.scrollY, 55.0f);

    roll.scrollBeatsBy (4.0);
    EXPECT_FLOAT_EQ (roll.view.scrollX, 4.0f);
    roll.scrollBeatsBy (1000.0);
    EXPECT_FLOAT_EQ (roll.view.scrollX, 56.0f);   // the scroll length (64) less the 8 shown
    roll.scrollBeatsBy (-1000.0);
    EXPECT_FLOAT_EQ (roll.view.scrollX, 0.0f);

    // While the view follows the playing transport the steps do nothing...
    roll.tools.followMode = 1;
    roll.timeline.isPlaying = true;
    roll.scrollPitchBy (1);
    roll.scrollBeatsBy (4.0);
    EXPECT_FLOAT_EQ (roll.view.scrollY, 55.0f);
    EXPECT_FLOAT_EQ (roll.view.scrollX, 0.0f);

    // ... and move again once it stops.
    roll.timeline.isPlaying = false;
    roll.scrollPitchBy (1);
    EXPECT_FLOAT_EQ (roll.view.scrollY, 57.5f);
}

TEST_F (PianoRollEditorWheel, ADragHeldAtTheGridsEdgeScrollsTheView)
{
    // A note drawn at beat 24 of a view scrolled to beat 20 is dragged to the grid's left edge.
    roll.view.scrollX = 20.0f;
    mouse.press (kMiddleX, kMiddleY);
    mouse.drag (46.0f, kMiddleY);
    EXPECT_NEAR (roll.view.scrollX, 19.65f, 1e-4);
    mouse.drag (46.0f, kMiddleY);
    EXPECT_NEAR (roll.view.scrollX, 19.3f, 1e-4);

    // 30 px inside the 60 px zone: a quarter of the speed.
    mouse.drag (76.0f, kMiddleY);
    EXPECT_NEAR (roll.view.scrollX, 19.3f - 0.0875f, 1e-4);
    mouse.release (76.0f, kMiddleY);
}

TEST_F (PianoRollEditorWheel, EachWheelAndPinchRepaintsTheWholeRollOnce)
{
    std::vector<juce::Rectangle<int>> repainted;
    roll.onRepaintRequest = [&repainted] (juce::Rectangle<int> area) { repainted.push_back (area); };

    mouse.wheel (kMiddleX, kMiddleY, 0.3f, 1.0f);
    mouse.wheel (kMiddleX, kMiddleY, 0.0f, 1.0f, RollMouseDriver::ctrl());
    mouse.pinch (kMiddleX, kMiddleY, 1.5f);
    mouse.wheel (kMiddleX, kMiddleY, 0.0f, 0.0005f);   // too small to count

    const std::vector<juce::Rectangle<int>> expected (3, roll.getLocalBounds());
    EXPECT_EQ (repainted, expected);
}

TEST_F (PianoRollEditorWheel, LeavingTheRollClearsThePerformHover)
{
    std::vector<juce::Rectangle<int>> repainted;
    roll.onRepaintRequest = [&repainted] (juce::Rectangle<int> area) { repainted.push_back (area); };
    roll.tools.currentTool = RollToolState::performTool;
    roll.perform.performHoverRow = 60;
    roll.perform.performHoverPos = { 300, 340 };

    roll.mouseExit (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 900.0f, 340.0f }, {},
                                      1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, juce::Time(), {}, juce::Time(),
                                      1, false));

    // Row 60's band (top y 340) and the readout beside the pointer, nothing more.
    const std::vector<juce::Rectangle<int>> expected { { 46, 338, 800, 25 }, { 308, 320, 220, 42 } };
    EXPECT_EQ (repainted, expected);
    EXPECT_EQ (roll.perform.performHoverRow, RollPerformState::kNoHover);
    EXPECT_EQ (roll.perform.performHoverPos.x, RollPerformState::kNoHover);

    repainted.clear();
    roll.mouseExit (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 900.0f, 340.0f }, {},
                                      1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, juce::Time(), {}, juce::Time(),
                                      1, false));
    EXPECT_TRUE (repainted.empty());
}
} // namespace nvtest
