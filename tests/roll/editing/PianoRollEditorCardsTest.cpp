/*
 * Opens each card over the roll, clicks its controls and checks what they changed in the roll, the
 * shared settings or the processor. The click positions come from the same layout functions that
 * describe the cards, so a control that moves takes its test along. Most cards are opened by
 * setting their flag; those with text fields or a layout of their own go through the roll's open
 * or show method, which prepares them. A held slider or title bar keeps its drag until the
 * release, and repaintCount shows whether a press had any effect.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/ScopedCardSettings.h"
#include "roll/panels/RollCardLayouts.h"
#include "roll/panels/settings/MpeDefaultsLayout.h"
#include "roll/panels/settings/PlaybackSettingsLayout.h"
#include "roll/panels/settings/RecordingPanelLayout.h"
#include "roll/panels/settings/SetPitchLayout.h"
#include "roll/panels/settings/TuningSnapLayout.h"
#include "roll/view/RollSubsystems.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ScopedUiScale.h"

// The small cards over the roll: each takes the presses that reach it while open and closes on a
// press outside (the help overlay lets those through); and what their controls set.

namespace nvtest
{
namespace
{
juce::Point<float> centreOf (juce::Rectangle<float> r) { return r.getCentre(); }

/** Two tunings, so that the Tuning Snap card has a list. */
class TwoTunings : public RollSubsystems
{
public:
    // Only the names are filled in, which is enough to tell which tuning was picked. The order
    // counts, as the card's rows and activeTuningIndex both follow it.
    std::vector<Tuning> listTunings() override
    {
        Tuning a, b;
        a.name = "First";
        b.name = "Second";
        return { a, b };
    }
};
} // namespace

class PianoRollEditorCards : public RollEditingFixture
{
public:
    // The members are already constructed when this body runs, so the roll is given the address of
    // a live object.
    PianoRollEditorCards()
    {
        roll.subsystems = &tunings;
    }

    // Read afresh on each call because some tests resize the roll, and a layout made for the old
    // size would put the clicks in the wrong place.
    juce::Rectangle<float> rollArea() const { return roll.getLocalBounds().toFloat(); }

    void clickAt (juce::Point<float> p, juce::ModifierKeys keys = {}) { mouse.click (p.x, p.y, keys); }

    ScopedCardSettings keep;
    TwoTunings tunings;
};

//==================================================================================================
TEST_F (PianoRollEditorCards, APressOutsideACardClosesItAndGoesNoFurther)
{
    // A roll wide enough that the Recording sheet leaves the grid's left side free.
    roll.setSize (1400, 900);
    // An empty spot of the grid where the Pencil would draw a note. The help overlay's part below
    // proves that it does, so the empty store in the loop really means that the card kept the
    // press to itself.
    const auto outside = juce::Point<float> (xAt (0.5), yAt (60));

    // Pointers to the flags let one loop cover the cards. Each flag is false again before the next
    // one is set, so just one card is open at a time.
    for (auto* flag : { &roll.panels.setPitchPanelOpen, &roll.panels.playbackPanelOpen, &roll.panels.tuningSnapPanelOpen,
                        &roll.panels.mpeDefaultsPanelOpen, &roll.panels.recordingPanelOpen,
                        &roll.panels.preferencesPanelOpen, &roll.panels.cameraPanelOpen })
    {
        *flag = true;
        clickAt (outside);
        EXPECT_FALSE (*flag);
        EXPECT_TRUE (notes().empty()) << "the Pencil never saw the press";
    }

    // The help overlay lets it through: the note is drawn and help stays.
    roll.panels.helpOverlayOpen = true;
    clickAt (outside);
    EXPECT_TRUE (roll.panels.helpOverlayOpen);
    EXPECT_EQ (notes().size(), 1u);
}

TEST_F (PianoRollEditorCards, PlaybackSettingsApplyTheirFields)
{
    // What is typed into the two fields, and the values that the timeline should hold after Apply.
    struct Case
    {
        const char* startBar;
        const char* loops;
        double expectedBar;
        double expectedLoops;
    };

    // A valid start bar is taken, and spaces round a number are ignored. A start bar of 0.5 or of
    // plain text is refused and the old bar 2 stays, whereas an empty loop count is not refused
    // but means 0.
    for (const auto& c : { Case { "3.5", " 4 ", 3.5, 4.0 }, Case { "0.5", "", 2.0, 0.0 }, Case { "abc", "0", 2.0, 0.0 } })
    {
        // Set again for each case. Bar 2 shows that a refused entry left the old value alone, and
        // 7 is a count that no case expects, so a field that was never applied would be noticed.
        roll.timeline.loopStartBar = 2.0;
        roll.timeline.loopCount = 7.0;
        roll.openPlaybackSettings();
        // The text fields exist only while the card is open: opening creates them and closing sets
        // them back to null, so no pointer to one may be kept across Apply.
        ASSERT_NE (roll.cards.playbackStartBarEditor, nullptr);
        roll.cards.playbackStartBarEditor->setText (c.startBar);
        roll.cards.playbackLoopCountEditor->setText (c.loops);

        clickAt (centreOf (PlaybackSettingsLayout::make (rollArea()).apply));
        EXPECT_FALSE (roll.panels.playbackPanelOpen);
        EXPECT_EQ (roll.cards.playbackStartBarEditor, nullptr);
        EXPECT_DOUBLE_EQ (roll.timeline.loopStartBar, c.expectedBar) << c.startBar;
        EXPECT_DOUBLE_EQ (roll.timeline.loopCount, c.expectedLoops) << c.loops;
    }

    // Cancel applies nothing.
    roll.openPlaybackSettings();
    roll.cards.playbackStartBarEditor->setText ("9");
    clickAt (centreOf (PlaybackSettingsLayout::make (rollArea()).cancel));
    // 2 is the bar that the last case above left behind, and the typed 9 never reached it.
    EXPECT_DOUBLE_EQ (roll.timeline.loopStartBar, 2.0);
}

TEST_F (PianoRollEditorCards, SetPitchSwitchesModesAndAppliesOrCloses)
{
    const int id = addNote (60, 0, 1, { { 0.0, 0.0 }, { 1.0, 0.0 } });
    // The first list names the points to change as pairs of note id and point index, here the
    // note's first point.
    roll.openSetPitchPanel ({ { id, 0 } }, {});
    const auto card = SetPitchLayout::make (rollArea(), Settings::get().getUiScale());

    clickAt (centreOf (card.frequencyMode));
    EXPECT_EQ (roll.cards.setPitchInputMode, 1);
    clickAt (centreOf (card.noteMode));
    EXPECT_EQ (roll.cards.setPitchInputMode, 0);

    // 6 pixels in and 40 down from the card's corner there is no control, but the point still
    // belongs to the card, so the press must neither close it nor reach the grid.
    const auto empty = card.card.getTopLeft() + juce::Point<float> (6.0f, 40.0f);
    // Taken just before the press, so that a repaint caused by opening the card or switching modes
    // is not counted.
    const int before = repaintCount;
    mouse.press (empty.x, empty.y);
    EXPECT_EQ (repaintCount, before) << "an empty part of the card does nothing";
    mouse.release (empty.x, empty.y);
    EXPECT_TRUE (roll.panels.setPitchPanelOpen);

    roll.cards.setPitchNoteEditor->setText ("D5");
    clickAt (centreOf (card.apply));
    // Note 60 is C5 in the roll's naming, so D5 is 62 and the point is stored as an offset of 2
    // semitones from the note.
    EXPECT_DOUBLE_EQ (store().findNote (id)->pitchPoints[0].value, 2.0);
    EXPECT_FALSE (roll.panels.setPitchPanelOpen);
}

TEST_F (PianoRollEditorCards, TuningSnapKeepsItsTuningWhenSwitchedOff)
{
    roll.panels.tuningSnapPanelOpen = true;
    const auto card = TuningSnapLayout::make (rollArea(), tunings.listTunings(), roll.scale.pitchDivisions, 0.0f);

    // A click on a row does two things: it selects that tuning and switches the snap on. Row 1 is
    // the second tuning in the list.
    clickAt (centreOf (card.rows[1].visible));
    EXPECT_TRUE (roll.scale.tuningSnapEnabled);
    EXPECT_EQ (roll.scale.activeTuningIndex, 1);
    EXPECT_EQ (roll.scale.activeTuning.name, "Second");

    // Switching off clears only the enabled flag. The index and the tuning itself stay, so
    // switching on again needs no new choice.
    clickAt (centreOf (card.enableRow));
    EXPECT_FALSE (roll.scale.tuningSnapEnabled);
    EXPECT_EQ (roll.scale.activeTuningIndex, 1);
    EXPECT_EQ (roll.scale.activeTuning.name, "Second");

    clickAt (centreOf (card.scaleKeyRoot));
    EXPECT_EQ (Settings::get().jiRootSource, 1);

    clickAt (centreOf (card.close));
    EXPECT_FALSE (roll.panels.tuningSnapPanelOpen);
}

TEST_F (PianoRollEditorCards, TheMpeDefaultSlidersWorkOnlyInManual)
{
    roll.panels.mpeDefaultsPanelOpen = true;
    const auto card = MpeDefaultsLayout::make (rollArea(), Settings::get().getUiScale());
    const auto slide = card.sliders[1];
    // A copy of all the manual values, so a change to any slider would show, not only to the one
    // clicked.
    const auto before = roll.tools.manualExpressionDefaults;

    clickAt ({ slide.getX() + slide.getWidth() * 0.25f, slide.getCentreY() });
    EXPECT_EQ (roll.tools.manualExpressionDefaults, before) << "Auto shows the automatic values";

    // The click on Manual has to come before the press below, which is at the same spot that Auto
    // ignored.
    clickAt (centreOf (card.manualMode));
    EXPECT_EQ (roll.tools.expressionDefaultsMode, 1);

    mouse.press (slide.getX() + slide.getWidth() * 0.25f, slide.getCentreY());
    EXPECT_NEAR (roll.tools.manualExpressionDefaults[1], 0.25, 0.01);
    // The pointer has slipped 40 pixels below the slider, yet the value follows it. The row is
    // remembered at the press in mpeDefaultsDragRow, so only the horizontal position counts from
    // then on.
    mouse.drag (slide.getX() + slide.getWidth() * 0.75f, slide.getCentreY() + 40.0f);
    EXPECT_NEAR (roll.tools.manualExpressionDefaults[1], 0.75, 0.01);
    mouse.release (slide.getX() + slide.getWidth() * 0.75f, slide.getCentreY() + 40.0f);
    EXPECT_EQ (roll.cards.mpeDefaultsDragRow, -1);

    clickAt (centreOf (card.autoMode));
    EXPECT_EQ (roll.tools.expressionDefaultsMode, 0);
}

//==================================================================================================
TEST_F (PianoRollEditorCards, RecordingOffsetStepsWithinItsLimitsAndPitchIsInert)
{
    auto& settings = Settings::get();
    roll.showRecordingSettings();
    const auto card = roll.getRecordingPanelLayout();

    // Starts just inside the limit: the first click arrives at 150 and the second must stay there.
    // The same is then done at the lower end, down to -150.
    settings.recordOffsetMs = 145;
    clickAt (centreOf (card.offsetPlus));
    EXPECT_EQ (settings.getRecordOffsetMs(), 150);
    clickAt (centreOf (card.offsetPlus));
    EXPECT_EQ (settings.getRecordOffsetMs(), 150);
    // The processor holds its own atomic copy of the offset, which has to follow the setting.
    EXPECT_EQ (processor.recordOffsetMs.load(), 150);

    settings.recordOffsetMs = -145;
    clickAt (centreOf (card.offsetMinus));
    clickAt (centreOf (card.offsetMinus));
    EXPECT_EQ (settings.getRecordOffsetMs(), -150);

    auto& recorder = processor.midiTakeRecorder;
    // Pitch is the first of the expression switches and is always recorded, so its press must
    // cause no repaint and leave recordPitch on. Slide, at index 2, does switch off.
    const auto pitch = centreOf (card.expression[0]);
    const int before = repaintCount;
    mouse.press (pitch.x, pitch.y);
    EXPECT_EQ (repaintCount, before) << "\"Pitch\" takes no press";
    mouse.release (pitch.x, pitch.y);
    EXPECT_TRUE (recorder.recordPitch.load());
    clickAt (centreOf (card.expression[2]));
    EXPECT_FALSE (recorder.recordSlide.load());

    clickAt (centreOf (card.bendRanges[3]));
    EXPECT_EQ (recorder.recordBendRange, 96);
    clickAt (centreOf (card.capture[1]));
    EXPECT_TRUE (recorder.captureHighSample.load());
    // The capture choice goes to two places: the recorder, which uses it now, and the settings,
    // which keep it.
    EXPECT_TRUE (settings.mpeHighSampleRecording);
    EXPECT_TRUE (roll.panels.recordingPanelOpen);

    clickAt (centreOf (card.done));
    EXPECT_FALSE (roll.panels.recordingPanelOpen);
}

TEST_F (PianoRollEditorCards, RecordingWithoutAProcessorChangesNoBendRange)
{
    // Set to 0 so that any range written by the click would show. The fixture's processor still
    // exists; only the roll's pointer to it is null.
    processor.midiTakeRecorder.recordBendRange = 0;
    roll.processor = nullptr;
    roll.showRecordingSettings();
    clickAt (centreOf (roll.getRecordingPanelLayout().bendRanges[2]));
    EXPECT_EQ (processor.midiTakeRecorder.recordBendRange, 0);
    // The press still counts as one on the card, so the card stays open even though there was
    // nothing to change.
    EXPECT_TRUE (roll.panels.recordingPanelOpen);
}

TEST_F (PianoRollEditorCards, TheRecordingCardMovesByItsTitleBar)
{
    roll.showRecordingSettings();
    // Copied before the drag, so the points below stay fixed while the card moves under the
    // pointer.
    const auto title = roll.getRecordingPanelLayout().titleBar;
    mouse.press (title.getX() + 40.0f, title.getCentreY());
    mouse.drag (title.getX() + 70.0f, title.getCentreY() + 20.0f);
    mouse.release (title.getX() + 70.0f, title.getCentreY() + 20.0f);
    // The position is an offset from the card's usual place: the pointer goes from 40 to 70 across
    // and 20 down, which gives (30, 20).
    EXPECT_EQ (roll.recordingPanel.recordingPanelPosition, juce::Point<float> (30.0f, 20.0f));
}

TEST_F (PianoRollEditorCards, CameraSettingsSlidersSaveAtTheReleaseAndTheToggleAtOnce)
{
    auto& settings = Settings::get();
    roll.panels.cameraPanelOpen = true;
    const auto card = RollCardLayouts::cameraSettings (rollArea());
    EXPECT_EQ (card.card.getWidth(), 360.0f);
    EXPECT_EQ (card.card.getHeight(), 340.0f);

    // 8 px left of the track is 0, the hit area's right end 1.
    const auto slider = card.smoothSlider;
    const auto file = getSettingsFile();
    // With the file deleted, its existence alone tells whether something has been saved since.
    file.deleteFile();
    mouse.press (slider.getX(), slider.getCentreY());
    EXPECT_FLOAT_EQ (settings.cameraFollowSmoothing, 0.0f);
    // The track starts 8 pixels into the hit area and is 304 wide, so 8 + 152 is its middle. The
    // press at the hit area's left edge came out as -8 / 304 and was clamped to 0.
    mouse.drag (slider.getX() + 8.0f + 304.0f * 0.5f, slider.getCentreY());
    EXPECT_NEAR (settings.cameraFollowSmoothing, 0.5f, 0.001f);
    mouse.drag (slider.getRight(), slider.getCentreY());
    EXPECT_FLOAT_EQ (settings.cameraFollowSmoothing, 1.0f);
    EXPECT_FALSE (file.existsAsFile()) << "nothing is written while the slider is held";
    mouse.release (slider.getRight(), slider.getCentreY());
    EXPECT_TRUE (file.existsAsFile());

    file.deleteFile();
    const bool follow = settings.isCameraRightClickFollow();
    clickAt (centreOf (card.followToggle));
    EXPECT_NE (settings.isCameraRightClickFollow(), follow);
    EXPECT_TRUE (file.existsAsFile()) << "the toggle saves at once";

    // The text is cut off and not rounded: 49.9 shows as 49%.
    EXPECT_EQ (RollCardLayouts::CameraSettings::percentText (0.499f), "49%");
    EXPECT_EQ (RollCardLayouts::CameraSettings::percentText (1.0f), "100%");

    clickAt (card.card.getTopLeft() + juce::Point<float> (6.0f, 6.0f));
    EXPECT_TRUE (roll.panels.cameraPanelOpen) << "an empty part of the card keeps it open";
    clickAt (centreOf (card.close));
    EXPECT_FALSE (roll.panels.cameraPanelOpen);
}

TEST_F (PianoRollEditorCards, CameraSettingsKeepTheirSizeAtEveryScale)
{
    ScopedUiScale scale (200);
    roll.setSize (900, 700);
    roll.panels.cameraPanelOpen = true;
    Settings::get().cameraFollowSmoothing = 0.5f;
    const auto image = saveComponentSnapshot (roll, "camera-settings-200");
    const auto card = RollCardLayouts::cameraSettings (rollArea());
    EXPECT_EQ (card.card.getWidth(), 360.0f);

    // The knob sits in the middle of the smoothness track, in the accent; the card is its blue grey.
    const auto knob = image.getPixelAt ((int) card.card.getX() + 28 + 152 + 5, (int) card.card.getY() + 140);
    EXPECT_GT (knob.getSaturation(), 0.3f);
    EXPECT_EQ (image.getPixelAt ((int) card.card.getX() + 200, (int) card.card.getY() + 300).getBrightness() < 0.2f, true);
}
} // namespace nvtest
