/*
 * Drives the roll's mouse handlers with a real press, drag and release, then reads back the
 * samples, the notes in the store and the MIDI that the audition sent. A brush stroke collects
 * samples from the pointer and becomes one note on release. A Perform take samples the playhead
 * while the transport runs, and only auditions while it is stopped. With a scan loaded and TRACE
 * on, a brush press starts a trace over the spectrogram instead of a stroke. Draining the preview
 * empties it, so a test drains before the step whose messages it wants to see alone.
 */
#include "roll/editing/RollEditingFixture.h"
#include "support/TempUserFolder.h"
#include "ui/foundation/Settings.h"

#include <cmath>

using namespace nvtest;

namespace
{
const auto shiftKey = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
const auto ctrlKey = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);

// Saves the two brush settings that these tests touch and puts them back afterwards. Settings is
// one shared object, so a value left changed by a slider test would leak into the next test.
class BrushAndPerform : public RollEditingFixture
{
public:
    BrushAndPerform()
    {
        // Both values must be read before snap start is switched off, or the destructor would
        // restore the test's own value.
        simplifyBefore = Settings::get().brushSimplify;
        snapBefore = Settings::get().isBrushSnapStart();
        // With snap start off, a stroke begins at the pointer's beat, which the start and length
        // checks below count on.
        Settings::get().brushSnapStart = false;
    }

    ~BrushAndPerform() override
    {
        Settings::get().brushSimplify = simplifyBefore;
        Settings::get().brushSnapStart = snapBefore;
    }

    // A member outlives the destructor's body, so this folder still exists while the settings are
    // being put back.
    TempUserFolder home;
    // Placeholder only: the constructor overwrites it, and snapBefore, with the live settings.
    float simplifyBefore = 0.3f;
    bool snapBefore = false;
};
} // namespace

TEST_F (BrushAndPerform, SimplifySliderEndsStoreTheFloorAndOne)
{
    roll.tools.currentTool = RollToolState::brushTool;
    // The rectangles are set by hand, so the positions below are exact: the slider's track runs
    // from x 310 to x 410 inside the panel.
    roll.brush.brushPanelRect = { 300.0f, 200.0f, 200.0f, 100.0f };
    roll.brush.brushSimplifyRect = { 310.0f, 250.0f, 100.0f, 10.0f };

    // The left end of the track gives 0.05 and not 0: the slider's range starts at its floor.
    mouse.press (310.0f, 255.0f);
    EXPECT_FLOAT_EQ (Settings::get().brushSimplify, 0.05f);
    EXPECT_TRUE (roll.brush.brushSimplifySlider);

    mouse.drag (410.0f, 255.0f);
    EXPECT_FLOAT_EQ (Settings::get().brushSimplify, 1.0f);
    mouse.release (410.0f, 255.0f);
    EXPECT_FALSE (roll.brush.brushSimplifySlider);
    EXPECT_TRUE (notes().empty()) << "a panel press paints nothing";
}

TEST_F (BrushAndPerform, StrokeSamplesOnlyRealMovesAndHoldsTheNoteWithShift)
{
    roll.tools.currentTool = RollToolState::brushTool;
    // Twice the zoom: a pixel is less than 0.01 beat and less than 0.05 semitone.
    roll.view.zoomX = 16.0f;
    roll.view.zoomY = 10.24f;
    roll.view.scrollY = 60.0f;
    // Half a row is added to reach a fixed spot within the row of pitch 60, and everything below
    // is measured in pixels from there.
    const float x = roll.beatToX (1.0), y = roll.pitchToY (60) + roll.getRowHeight() / 2.0f;
    // These two preconditions give the one-pixel drag below its meaning: it has to stay under 0.01
    // beat and under 0.05 semitone. If the zoom ever changes, the test stops here instead of
    // failing later for an unclear reason.
    ASSERT_LT (roll.xToBeat (x + 1.0f) - roll.xToBeat (x), 0.01);
    ASSERT_LT (roll.pixelsToPitchDelta (-1.0f), 0.05);

    mouse.press (x, y);
    ASSERT_TRUE (roll.brush.brushStroke);
    // Kind 14 marks a brush stroke in progress; the release puts the kind back to 0.
    EXPECT_EQ (roll.gestures.editGestureKind, 14);
    // The order matters: bend centre (8192 of 0 to 16383), controllers 10 and 74 at 64 and the
    // pressure all go out before the note-on, so the note starts with its expression already set.
    EXPECT_EQ (preview.drain(), (std::vector<std::string> { "wheel 16 8192", "cc 16 10 64", "cc 16 74 64",
                                                           "pressure 16 127", "on 16 60 80" }));

    mouse.drag (x + 1.0f, y + 1.0f);
    // The one sample is the press's own. The drag by a single pixel each way is too small to add
    // another.
    EXPECT_EQ (roll.brush.brushSamples.size(), 1u);
    // Three pixels to the right pass the beat threshold, although the pitch is back where the
    // press was.
    mouse.drag (x + 3.0f, y);
    EXPECT_EQ (roll.brush.brushSamples.size(), 2u);

    // Shift keeps the stroke on the whole note of its last sample, however far the pointer goes.
    mouse.drag (x + 20.0f, roll.pitchToY (64) + 15.0f, shiftKey);
    EXPECT_DOUBLE_EQ (roll.brush.brushSamples.back().pitch, 60.0);
    mouse.drag (x + 40.0f, roll.pitchToY (66), shiftKey);
    EXPECT_DOUBLE_EQ (roll.brush.brushSamples.back().pitch, 60.0);
}

TEST_F (BrushAndPerform, ReleaseEndsTheAuditionAndBuildsOneNote)
{
    roll.tools.currentTool = RollToolState::brushTool;
    // Three evenly spaced samples at 62, 63 and 64 have a mean of 63, so the finished note is 63
    // with a curve that runs from -1 to +1.
    mouse.press (xAt (1.0), yAt (62.0));
    mouse.drag (xAt (1.5), yAt (63.0));
    mouse.drag (xAt (2.0), yAt (64.0));
    // Throws away what the press and the drags sent, so that the next drain holds the release's
    // messages alone.
    preview.drain();

    mouse.release (xAt (2.0), yAt (64.0));

    // 8F is a note-off on channel 16 and 3E is 62: the note that the press started is the one to
    // end, although the pointer has reached 64. EF 00 40 then returns the channel's bend to its
    // centre, since a bend left over would detune the next note there.
    EXPECT_EQ (preview.drainBytes(), (std::vector<std::string> { "8F 3E 00", "EF 00 40" }));
    const auto made = notes();
    ASSERT_EQ (made.size(), 1u);
    EXPECT_EQ (made[0].noteNumber, 63) << "the mean pitch of the stroke";
    EXPECT_NEAR (made[0].startBeat, 1.0, 1e-9);
    EXPECT_NEAR (made[0].lengthBeats, 1.0, 1e-9);
    ASSERT_GE (made[0].pitchPoints.size(), 2u);
    EXPECT_NEAR (made[0].pitchPoints.front().value, -1.0, 1e-9);
    EXPECT_NEAR (made[0].pitchPoints.back().value, 1.0, 1e-9);
    EXPECT_FALSE (roll.brush.brushStroke);
    EXPECT_EQ (roll.gestures.editGestureKind, 0);
    EXPECT_EQ (roll.selection.focusNoteId, made[0].id);
}

TEST_F (BrushAndPerform, OnlyAStrokeThatBecomesANoteTakesAnUndoStep)
{
    roll.tools.currentTool = RollToolState::brushTool;
    // Remove and undo leave the note in place and one entry on the redo list. A new undo step
    // would clear that list, which makes canRedo a probe for steps that should not have been
    // taken.
    const int kept = addNote (50, 0.0, 1.0);
    store().pushUndo();
    store().removeNote (kept);
    store().undo();
    ASSERT_TRUE (store().canRedo());

    // A click that paints nothing keeps the redo list.
    mouse.press (xAt (3.0), yAt (62.0));
    mouse.release (xAt (3.0), yAt (62.0));
    EXPECT_EQ (notes().size(), 1u);
    EXPECT_TRUE (store().canRedo());

    mouse.press (xAt (3.0), yAt (62.0));
    mouse.drag (xAt (4.0), yAt (62.0));
    mouse.release (xAt (4.0), yAt (62.0));
    ASSERT_EQ (notes().size(), 2u);

    // The count falls from 2 to 1 and not to 0, so the step covers the stroke and nothing that was
    // there before it.
    store().undo();
    EXPECT_EQ (notes().size(), 1u) << "one step takes the stroke's note back";
}

TEST_F (BrushAndPerform, APressOnAPitchPointGoesToThePencil)
{
    roll.tools.currentTool = RollToolState::brushTool;
    addNote (60, 1.0, 2.0, { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });

    // Beat 2 is halfway through the note, exactly on its middle point. Grabbing that point takes
    // priority over painting, even with the brush selected.
    mouse.press (xAt (2.0), yAt (60.0));
    EXPECT_FALSE (roll.brush.brushStroke);
    EXPECT_TRUE (roll.gestures.pointDragActive);
}

TEST_F (BrushAndPerform, TheTopOfRow127SoundsNote127)
{
    roll.view.scrollY = 0.0f;   // row 127 at the top of the grid

    // Both tools turn a pointer pitch into a note number, so both have to keep it within MIDI's
    // range.
    for (const int tool : { (int) RollToolState::brushTool, (int) RollToolState::performTool })
    {
        roll.tools.currentTool = tool;
        const float top = static_cast<float> (roll.view.gridTop);
        // At 127.5 and above, rounding to the nearest note would give 128, which MIDI does not
        // have.
        ASSERT_GE (roll.pitchUnderPointer (top), 127.5);

        mouse.press (xAt (1.0), top);
        // Without this flag the loop would pass even if no note-on had been sent at all.
        bool sawOn = false;
        for (const auto& m : preview.drain())
            if (m.rfind ("on ", 0) == 0)
            {
                // Only the first nine characters are compared, because the velocity differs: the
                // brush plays at 80 and Perform at 100.
                EXPECT_EQ (m.substr (0, 9), "on 16 127");
                sawOn = true;
            }
        EXPECT_TRUE (sawOn);
        // Ends this tool's note and empties the preview, so the next tool starts with no gesture
        // and no messages of this one.
        mouse.release (xAt (1.0), top);
        preview.drain();
    }
}

//==================================================================================================
TEST_F (BrushAndPerform, PerformRecordsWhilePlayingAndOnlyAuditionsWhileStopped)
{
    roll.tools.currentTool = RollToolState::performTool;
    roll.timeline.isPlaying = true;
    roll.timeline.playheadBeat = 2.0;

    // The pointer is at beat 1 but the playhead at beat 2, and the sample takes the playhead's
    // beat: in Perform the pointer gives only the pitch.
    mouse.press (xAt (1.0), yAt (60.0));
    EXPECT_TRUE (roll.perform.performRecording);
    ASSERT_EQ (roll.perform.performSamples.size(), 1u);
    EXPECT_DOUBLE_EQ (roll.perform.performSamples[0].beat, 2.0);
    EXPECT_EQ (preview.drain(), (std::vector<std::string> { "on 16 60 100" }));
    // Drops the take by hand instead of releasing, since a release would go on to build a note
    // from it. That keeps the check for no notes at the end about the stopped press alone. A note
    // number of -1 stands for no sounding note.
    roll.perform.performRecording = false;
    roll.perform.performSamples.clear();
    roll.perform.performNoteNumber = -1;

    roll.timeline.isPlaying = false;
    mouse.press (xAt (1.0), yAt (64.0));
    EXPECT_FALSE (roll.perform.performRecording);
    // Armed without recording is the state of an audition: the note sounds until the release and
    // nothing is kept.
    EXPECT_TRUE (roll.perform.performArmed);
    EXPECT_EQ (preview.drain(), (std::vector<std::string> { "on 16 64 100" }));

    mouse.release (xAt (1.0), yAt (64.0));
    EXPECT_EQ (preview.drain().front(), "off 16 64");
    EXPECT_TRUE (notes().empty());
}

TEST_F (BrushAndPerform, APressOutsideTheRecPanelClosesItAndRecords)
{
    roll.tools.currentTool = RollToolState::performTool;
    roll.timeline.isPlaying = true;
    roll.perform.recPanelOpen = true;
    roll.perform.recPanelRect = { 500.0f, 150.0f, 200.0f, 150.0f };

    // Beat 1 lies well to the left of the panel's edge at x 500. The same press both closes the
    // panel and starts the take, so the player loses no click.
    mouse.press (xAt (1.0), yAt (60.0));
    EXPECT_FALSE (roll.perform.recPanelOpen);
    EXPECT_TRUE (roll.perform.performRecording);
}

TEST_F (BrushAndPerform, RecPanelSlidersAnswerOnTheirMargin)
{
    roll.tools.currentTool = RollToolState::performTool;
    roll.perform.recPanelOpen = true;
    roll.perform.recPanelRect = { 500.0f, 150.0f, 200.0f, 150.0f };
    // Two sliders lie 40 pixels apart, so the widened hit area of one must not catch a press meant
    // for the other.
    roll.perform.recStrengthRect = { 520.0f, 200.0f, 100.0f, 8.0f };
    roll.perform.recStrengthExprRect = { 520.0f, 240.0f, 100.0f, 8.0f };

    // The press is left of the track, so its value is clamped to 0 instead of going negative.
    mouse.press (518.0f, 236.0f);   // 2 px left of and 4 px above the expression slider
    EXPECT_EQ (roll.perform.recActiveSlider, 1);
    EXPECT_FLOAT_EQ (Settings::get().getRecordSimplifyStrengthExpr(), 0.0f);
    // (570 - 520) / 100 gives 0.5. The pointer is still 4 pixels above the track, which does not
    // matter once the slider is held.
    mouse.drag (570.0f, 236.0f);
    EXPECT_FLOAT_EQ (Settings::get().getRecordSimplifyStrengthExpr(), 0.5f);
    mouse.release (570.0f, 236.0f);
    // -1 means that no slider is held; 0 would not do, because it is a slider's index.
    EXPECT_EQ (roll.perform.recActiveSlider, -1);
    EXPECT_FALSE (roll.perform.performRecording);
}

TEST_F (BrushAndPerform, ScaleLockWithCtrlRecordsTheUnsnappedPitch)
{
    roll.tools.currentTool = RollToolState::performTool;
    roll.timeline.isPlaying = true;
    // Highlight and lock are both switched on, and root 0 with mode 0 is C major.
    roll.scale.scaleHighlight = true;
    roll.scale.scaleLock = true;
    roll.scale.scaleRoot = 0;
    roll.scale.scaleMode = 0;

    mouse.press (xAt (1.0), yAt (61.0));
    const double locked = roll.perform.performSamples.front().pitch;
    EXPECT_NE (locked, 61.0) << "C sharp is no note of C major";
    // Resets the whole Perform state without a release, so the next press begins a new take and
    // front() is its own first sample.
    roll.perform = {};

    mouse.press (xAt (1.0), yAt (61.0), ctrlKey);
    EXPECT_DOUBLE_EQ (roll.perform.performSamples.front().pitch, 61.0);
}

//==================================================================================================
// The Perform take and the scan trace, built on release.

TEST_F (BrushAndPerform, ATakeShorterThanAFiftiethBeatMakesNothing)
{
    roll.tools.currentTool = RollToolState::performTool;
    roll.timeline.isPlaying = true;
    roll.timeline.playheadBeat = 1.0;

    mouse.press (xAt (1.0), yAt (60.0));
    // The playhead moves only 0.04 beat between press and release. No note comes of it, but the
    // audition still has to end with its note-off and the samples have to be cleared.
    roll.timeline.playheadBeat = 1.04;
    mouse.release (xAt (1.0), yAt (60.0));

    EXPECT_TRUE (notes().empty());
    EXPECT_FALSE (roll.perform.performRecording);
    EXPECT_TRUE (roll.perform.performSamples.empty());
    EXPECT_EQ (preview.drain().back(), "off 16 60");

    // A take whose only sample is the release's own makes nothing, even before a finite song end.
    addNote (40, 0.0, 8.0);
    roll.timeline.loopMarkerGhosted = false;
    // Set by hand because a press would record a first sample of its own, and then the release's
    // sample would not be the only one.
    roll.perform.performRecording = true;
    roll.perform.performSamples.clear();
    roll.timeline.playheadBeat = 3.0;
    mouse.release (xAt (1.0), yAt (60.0));
    EXPECT_EQ (notes().size(), 1u) << "only the song's own note";
    EXPECT_FALSE (roll.perform.performRecording);
    EXPECT_TRUE (roll.perform.performSamples.empty());
}

TEST_F (BrushAndPerform, ATakeAcrossTheLoopEndStopsAtTheSongEndWithItsExpression)
{
    addNote (40, 0.0, 8.0);   // the song ends with this note's bar
    roll.timeline.loopMarkerGhosted = false;
    const double songEnd = roll.getSongEndBeat();
    ASSERT_DOUBLE_EQ (songEnd, 8.0);

    roll.tools.currentTool = RollToolState::performTool;
    roll.timeline.isPlaying = true;
    roll.perform.performExprMode = 1;   // the wheel drives pressure
    roll.perform.performExprValue = 0.25;
    // The take starts at beat 6.5 and the song ends at 8, so the finished note can be at most 1.5
    // beats long.
    roll.timeline.playheadBeat = songEnd - 1.5;

    mouse.press (xAt (1.0), yAt (62.0));
    // Stands in for a pointer move at beat 7.5; the fields are beat, pitch and expression. It
    // gives the take a second sample before the wrap.
    roll.perform.performSamples.push_back ({ songEnd - 0.5, 62.0, 0.75 });
    // A playhead behind the take's start shows that the loop has wrapped. The note then ends at
    // the song end, 8, and not at 0.25, which would give it a negative length.
    roll.timeline.playheadBeat = 0.25;   // wrapped round to the loop's start
    mouse.release (xAt (1.0), yAt (62.0));

    const auto made = notes();
    ASSERT_EQ (made.size(), 2u);
    const auto& take = made.back();
    EXPECT_NEAR (take.startBeat, songEnd - 1.5, 1e-9);
    EXPECT_NEAR (take.getEndBeat(), songEnd, 1e-9);
    EXPECT_EQ (take.noteNumber, 62);
    ASSERT_FALSE (take.pressurePoints.empty());
    // The first pressure point is the wheel's value at the press, 0.25, and not the later 0.75.
    EXPECT_DOUBLE_EQ (take.pressurePoints.front().value, 0.25);
    EXPECT_EQ (roll.selection.focusNoteId, take.id);
    EXPECT_EQ (roll.selection.selectedNoteIds, (std::set<int> { take.id }));
}

TEST_F (BrushAndPerform, AThreeSyllableTraceBecomesOneNoteJumpingBetweenThem)
{
    // 40 columns over 4 beats: 61, silence, 62, silence, 63, along the path at 62.
    constexpr int bins = 348;
    std::vector<float> grid (40 * bins, 0.0f);
    // Lights one bin per column from column from up to but not including to. Bins are quarter
    // semitones counted from pitch 21, so 61 is bin (61 - 21) * 4 = 160, 62 is 164 and 63 is 168.
    const auto light = [&grid] (int from, int to, double pitch) {
        for (int c = from; c < to; ++c)
            grid[(size_t) c * bins + (size_t) std::lround ((pitch - 21.0) * 4.0)] = 1.0f;
    };
    // A column is 0.1 beat, so the syllables sound at beats 0 to 1.0, 1.4 to 2.4 and 2.8 to 3.8,
    // with gaps of 0.4 beat between them.
    light (0, 10, 61.0);
    light (14, 24, 62.0);
    light (28, 38, 63.0);
    processor.audioScan.setSpectrogram (grid, std::vector<float> (40, 1.0f), 40, 0.0, 4.0, 120.0);
    roll.audioScan = &processor.audioScan;
    roll.tools.currentTool = RollToolState::brushTool;

    // TRACE off, Ctrl held, or a press beyond the scan's beats: an ordinary stroke.
    const struct { bool trace; juce::ModifierKeys keys; double beat; } strokes[] {
        { false, {}, 0.5 }, { true, juce::ModifierKeys::ctrlModifier, 0.5 }, { true, {}, 4.5 }
    };
    for (const auto& c : strokes)
    {
        roll.floatingPanels.scan.traceEnabled = c.trace;
        mouse.press (xAt (c.beat), yAt (62.0), c.keys);
        EXPECT_FALSE (roll.brush.scanPaint) << c.beat;
        mouse.release (xAt (c.beat), yAt (62.0));
    }
    // Clears whatever the ordinary strokes left, along with their undo steps. The undo count at
    // the end is exact only from an empty history, and the roll's note cache has to follow the
    // store.
    store().clearNotes();
    store().clearUndoHistory();
    roll.syncNoteCache();

    roll.floatingPanels.scan.traceEnabled = true;
    mouse.press (xAt (0.02), yAt (62.0));
    ASSERT_TRUE (roll.brush.scanPaint);
    EXPECT_FALSE (roll.brush.brushStroke);

    for (double beat = 0.5; beat <= 3.95; beat += 0.5)
        mouse.drag (xAt (beat), yAt (62.0));
    // The loop's last drag is at beat 3.5, since 4.0 is past its limit. This one carries the path
    // beyond the end of the third syllable at 3.8.
    mouse.drag (xAt (3.95), yAt (62.0));
    EXPECT_EQ (roll.brush.scanSegments.size(), 3u);
    EXPECT_TRUE (notes().empty()) << "the trace is a preview until the release";

    mouse.release (xAt (3.95), yAt (62.0));
    const auto made = notes();
    ASSERT_EQ (made.size(), 1u);
    // The note takes the first syllable's pitch, 61, and the others become offsets of +1 and +2 on
    // its curve. The path at 62 only guided the search.
    EXPECT_EQ (made[0].noteNumber, 61);
    double lowest = 99.0, highest = -99.0;
    for (const auto& p : made[0].pitchPoints)
    {
        lowest = std::min (lowest, p.value);
        highest = std::max (highest, p.value);
    }
    EXPECT_NEAR (lowest, 0.0, 1e-9);
    EXPECT_NEAR (highest, 2.0, 1e-9);
    EXPECT_FALSE (roll.brush.scanPaint);
    EXPECT_TRUE (roll.brush.scanSegments.empty());
    EXPECT_EQ (roll.selection.selectedNoteIds, (std::set<int> { made[0].id }));

    // The tick goes back to its own pace instead of stopping the link sync and the panel's slide.
    EXPECT_TRUE (roll.isTickRunning());
    EXPECT_EQ (roll.getTickIntervalMs(), PianoRollEditor::kTickIntervalMs);

    // A trace along silence follows the path it was drawn along at strength 0: a doubtful note,
    // tinted as such.
    mouse.press (xAt (1.05), yAt (70.0));
    ASSERT_TRUE (roll.brush.scanPaint);
    mouse.drag (xAt (1.3), yAt (70.0));
    mouse.release (xAt (1.3), yAt (70.0));
    const auto both = notes();
    ASSERT_EQ (both.size(), 2u);
    // Picks the new note by id, so the check does not depend on the order in which notes are
    // returned.
    const auto& silent = both[0].id == made[0].id ? both[1] : both[0];
    EXPECT_EQ (silent.noteNumber, 70);
    EXPECT_TRUE (silent.hasCustomColours);
    EXPECT_EQ (silent.colourA, 0x80F59E0Bu);

    // Each trace is one undo step.
    store().undo();
    EXPECT_EQ (notes().size(), 1u);
    store().undo();
    EXPECT_TRUE (notes().empty());
    // Two traces and two undos leave nothing to undo, which rules out an extra step taken by a
    // press or a drag.
    EXPECT_FALSE (store().canUndo());
}
