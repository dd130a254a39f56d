// The Recording settings sheet: its texts, the parts it shows for each capture and reduction, its
// place when dragged, the height it settles to, and the sheet as drawn at three scales.

#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/ScopedCardSettings.h"
#include "roll/panels/settings/RecordingPanelLayout.h"
#include "roll/panels/settings/RecordingSheetTexts.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ScopedUiScale.h"
#include "ui/foundation/Settings.h"

using namespace nvtest;

namespace
{
// The same size the RecordingSheet fixture gives its roll, for layout tests that need no roll at
// all.
const juce::Rectangle<float> kRoll (0.0f, 0.0f, 1400.0f, 900.0f);

class RecordingSheet : public RollEditingFixture
{
public:
    RecordingSheet()
    {
        // The size comes first, so the sheet opens on a roll that already has its final bounds.
        roll.setSize (1400, 900);
        roll.showRecordingSettings();
    }

    void click (juce::Rectangle<float> area) { mouse.click (area.getCentreX(), area.getCentreY()); }

    ScopedCardSettings keep;
};
} // namespace

TEST (RecordingSheetTexts, SayWhatTheSheetShows)
{
    EXPECT_EQ (RecordingSheetTexts::offset (15), "+15 ms");
    // Only a positive offset gets a written sign; zero stands bare.
    EXPECT_EQ (RecordingSheetTexts::offset (0), "0 ms");
    EXPECT_EQ (RecordingSheetTexts::offset (-5), "-5 ms");

    EXPECT_EQ (RecordingSheetTexts::pitchDetail (1.0f), "100% - keeps pitch detail above ~8 cents");
    EXPECT_EQ (RecordingSheetTexts::pitchDetail (0.5f), "50% - keeps pitch detail above ~3 cents");
    EXPECT_EQ (RecordingSheetTexts::pitchDetail (0.0f), "0% - keeps pitch detail above ~1 cents");
    EXPECT_EQ (RecordingSheetTexts::autoRange (48), "Auto (48)");

    // Direct inputs move between the lines: standalone names them in the first, while in a DAW the
    // first line is about the host and they go to the second. In these cases the warning is on
    // exactly when nothing is being received.
    const struct
    {
        bool standalone, ignoresHost;
        juce::StringArray inputs;
        bool receiving;
        const char *line1, *line2;
        bool warning;
    } cases[] = {
        { false, true, {}, false, "DAW MIDI: ignored", "Waiting for MIDI", true },
        { false, false, {}, true, "DAW MIDI: on (keys / piano roll pass through)", "Receiving MIDI", false },
        { false, false, { "Keys", "Pads" }, true, "DAW MIDI: on (keys / piano roll pass through)", "Also direct: Keys, Pads", false },
        { true, false, {}, false, "No MIDI inputs enabled", "Waiting for MIDI", true },
        { true, false, { "Keys" }, true, "Inputs: Keys", "Receiving MIDI", false },
    };

    for (const auto& c : cases)
    {
        const auto status = RecordingSheetTexts::midiStatus (c.standalone, c.ignoresHost, c.inputs, c.receiving);
        EXPECT_EQ (status.line1, c.line1);
        EXPECT_EQ (status.line2, c.line2);
        EXPECT_EQ (status.warning, c.warning) << c.line1;
    }
}

TEST (RecordingPanelLayout, ShowsOnlyWhatTheCaptureAndTheReductionUse)
{
    // The last argument pairs the high-sample capture with the reduction mode. The empty offset
    // means not dragged, and a height of 0 means not yet measured.
    const auto musical = RecordingPanelLayout::make (kRoll, 1.0f, {}, 0.0f, { false, 0 });
    EXPECT_EQ (musical.panel.getWidth(), 736.0f);
    EXPECT_FALSE (musical.simplifyModes[0].isEmpty());
    EXPECT_FALSE (musical.pitchSimplify.track.isEmpty());
    EXPECT_TRUE (musical.bypassLine1.isEmpty());

    // Mode 2 is "Off": its sliders go, but the mode buttons stay so that another mode can be
    // chosen again.
    const auto off = RecordingPanelLayout::make (kRoll, 1.0f, {}, 0.0f, { false, 2 });
    EXPECT_FALSE (off.simplifyModes[2].isEmpty());
    EXPECT_TRUE (off.pitchSimplify.track.isEmpty());
    EXPECT_TRUE (RecordingPanelLayout::sliderHitArea (off.exprSimplify).isEmpty());

    // The reduction mode is 0 as in the first layout, so the differences come from the capture
    // alone. The mode buttons give way to the bypass lines, and the place where one stood must no
    // longer count as a control.
    const auto high = RecordingPanelLayout::make (kRoll, 1.0f, {}, 0.0f, { true, 0 });
    EXPECT_TRUE (high.simplifyModes[0].isEmpty());
    EXPECT_TRUE (high.pitchSimplify.track.isEmpty());
    EXPECT_FALSE (high.bypassLine2.isEmpty());
    EXPECT_FALSE (high.isControlAt (musical.simplifyModes[1].getCentre()));

    // Dragged half off the roll, the sheet comes back to 4 px from its edge.
    const auto dragged = RecordingPanelLayout::make (kRoll, 1.0f, { 700.0f, -600.0f }, 640.0f, { false, 0 });
    // A sheet 736 wide and moved 700 to the right would end at 1436 or beyond on a roll of 1400,
    // so its right edge is held at 1396. The top is held at 4 in the same way.
    EXPECT_EQ (dragged.panel.getRight(), kRoll.getRight() - 4.0f);
    EXPECT_EQ (dragged.panel.getY(), 4.0f);

    // Everything scales with the sheet.
    const auto twice = RecordingPanelLayout::make ({ 0.0f, 0.0f, 2000.0f, 2000.0f }, 2.0f, {}, 0.0f, { false, 0 });
    EXPECT_EQ (twice.panel.getWidth(), 1472.0f);
    EXPECT_NEAR (twice.done.getWidth(), 192.0f, 1e-3f);
}

TEST_F (RecordingSheet, InBypassOrOffTheSliderAreasAreInertAndTheSettingsSave)
{
    auto& settings = Settings::get();
    settings.mpeHighSampleRecording = false;
    settings.recordSimplifyMode = 0;
    // Kept from the state in which everything is shown. Its rectangles tell later presses where
    // the controls were after the current layout has dropped them.
    const auto musical = roll.getRecordingPanelLayout();

    // "High sample": saved, mirrored for the recorder, and the sliders go.
    click (musical.capture[1]);
    EXPECT_TRUE (settings.mpeHighSampleRecording);
    EXPECT_TRUE (processor.midiTakeRecorder.captureHighSample.load());
    // Written directly and off the middle, so that a press on the centre of the track would show
    // if the slider still took it.
    settings.recordSimplifyStrength = 0.4f;
    click (musical.pitchSimplify.track);
    click (musical.simplifyModes[1]);
    EXPECT_EQ (settings.recordSimplifyStrength, 0.4f);
    EXPECT_EQ (settings.getRecordSimplifyMode(), 0);
    EXPECT_TRUE (roll.panels.recordingPanelOpen) << "the presses were the sheet's";

    // Back to Standard and "Off": the sliders' rows answer nothing either.
    click (roll.getRecordingPanelLayout().capture[0]);
    click (roll.getRecordingPanelLayout().simplifyModes[2]);
    EXPECT_EQ (settings.getRecordSimplifyMode(), 2);
    click (musical.exprSimplify.track);
    // -1 means that no slider is being dragged.
    EXPECT_EQ (roll.recordingPanel.simplifySliderDrag, -1);

    // A bend range is the recorder's for this session, not a preference.
    click (roll.getRecordingPanelLayout().bendRanges[2]);
    EXPECT_EQ (processor.midiTakeRecorder.recordBendRange, 48);
}

TEST_F (RecordingSheet, SettlesToItsContentAfterOnePaintAndIsDrawnAtThreeScales)
{
    auto& settings = Settings::get();
    settings.mpeHighSampleRecording = false;
    settings.recordSimplifyMode = 0;
    settings.recordOffsetMs = 15;

    for (const int percent : { 100, 150, 200 })
    {
        ScopedUiScale scale (percent);
        roll.setSize (1400 * percent / 100, 900 * percent / 100);
        // Forgets the height measured at the scale before, so each scale starts again from the
        // first guess.
        roll.recordingPanel.recordingPanelHeight = 0.0f;

        const int before = repaintCount;
        saveComponentSnapshot (roll, "recording-sheet-first-" + juce::String (percent));
        const float settled = roll.recordingPanel.recordingPanelHeight;
        // The limits grow with the scale: at 150 % the settled height must lie between 300 and
        // 1140.
        EXPECT_GT (settled, 200.0f * percent / 100.0f);
        EXPECT_LT (settled, 760.0f * percent / 100.0f) << "the content is shorter than the first guess";
        EXPECT_GT (repaintCount, before) << "a changed height asks for the next paint";

        // The first paint stores the measured height and asks for another. The second finds the
        // same height and must ask for nothing, or the sheet would go on repainting itself.
        const int settledRepaints = repaintCount;
        const auto image = saveComponentSnapshot (roll, "recording-sheet-" + juce::String (percent));
        EXPECT_EQ (roll.recordingPanel.recordingPanelHeight, settled);
        EXPECT_EQ (repaintCount, settledRepaints) << "settled: no further paint";

        // "Done" sits inside the settled sheet, drawn in the accent.
        const auto l = roll.getRecordingPanelLayout();
        // An assertion that ends the test, since the pixel read below means nothing if the button
        // lies outside the sheet.
        ASSERT_TRUE (l.panel.contains (l.done));
        const auto done = image.getPixelAt ((int) l.done.getX() + 20, (int) l.done.getCentreY() - 8);
        EXPECT_GT (done.getSaturation(), 0.3f) << percent;
    }
}
