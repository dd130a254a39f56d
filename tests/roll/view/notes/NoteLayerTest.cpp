#include "roll/view/notes/NoteLayerTestSupport.h"
#include "roll/view/notes/RepeatedDrawings.h"
#include "roll/view/notes/RollNotePainting.h"

// The note layer painted into transparent images: stacking, pitch points, Clean UI and hidden
// points, the Quantize preview's outlines, notes being recorded, reveal mode, and the bounds on
// what it samples and reads.
namespace
{
constexpr juce::uint32 kRed = 0xFFDC2626;
using nvtest::kBlue;
using nvtest::openVisible;
constexpr juce::uint32 kGreen = 0xFF16A34A;

bool same (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

/** Plays a note-on into the processor's MIDI recorder at a beat while it records, and refreshes
    the live picture of the take as of another beat. */
void recordNoteOn (NorvalentoAudioProcessor& processor, int noteNumber, double beat, double nowBeat)
{
    juce::MidiBuffer midi, out;
    midi.addEvent (juce::MidiMessage::noteOn (1, noteNumber, (juce::uint8) 100), 0);

    MidiTakeRecorder::Block block;
    block.hostMidi = &midi;
    block.outMidi = &out;
    block.startBeat = beat;
    block.blockBeats = 0.5;
    block.numSamples = 100;
    block.effectivePlaying = true;

    processor.midiTakeRecorder.recordMidiNotes = true;
    processor.midiTakeRecorder.processBlock (block);
    processor.recordingDisplay.update (processor.midiTakeRecorder, 0, nowBeat);
}
} // namespace

TEST (NoteLayer, SelectedNotesLieOnTopAndEachGroupStacksByStartThenPitch)
{
    {
        // A selected note that starts before an overlapping unselected note is still above it.
        nvtest::NoteLayerRig rig;
        const int early = rig.add (nvtest::solidNote (65, 2.0, 4.0, kRed));
        rig.add (nvtest::solidNote (65, 3.0, 4.0, kBlue));
        const int x = (int) rig.xOf (5.0), y = (int) rig.yOf (65.0);

        EXPECT_EQ (rig.paintLayer().getPixelAt (x, y), juce::Colour (kBlue));   // the later one on top

        rig.roll.selection.selectedNoteIds = { early };
        const auto S = RollNotePainting::selectedNoteColour (rig.cached (early), {});
        EXPECT_TRUE (nvtest::pixelIs (rig.paintLayer(), x, y, S, 2));
    }

    {
        // Same start: the lower note number below, whatever the cache order; same start and pitch:
        // cache order. Micro-pitches let the rows overlap.
        nvtest::NoteLayerRig rig;
        auto higher = nvtest::solidNote (61, 2.0, 4.0, kRed);
        higher.microPitch = -0.75;
        auto lower = nvtest::solidNote (60, 2.0, 4.0, kBlue);
        rig.add (higher);
        rig.add (lower);
        EXPECT_EQ (rig.paintLayer().getPixelAt ((int) rig.xOf (4.0), (int) rig.yOf (60.125)), juce::Colour (kRed));
    }

    {
        nvtest::NoteLayerRig rig;
        rig.add (nvtest::solidNote (60, 2.0, 4.0, kRed));
        rig.add (nvtest::solidNote (60, 2.0, 4.0, kGreen));
        EXPECT_EQ (rig.paintLayer().getPixelAt ((int) rig.xOf (4.0), (int) rig.yOf (60.0)), juce::Colour (kGreen));
    }
}

TEST (NoteLayer, APileOfAlikeNotesLooksAsIfEveryOneWereDrawnThoughOnlyAFewHundredAre)
{
    // The faintest parts take the most repeats to settle: a ghost at a fifth of its opacity blends
    // its shadows a few 255ths at a time.
    auto faint = nvtest::solidNote (64, 2.0, 3.0, kBlue);
    faint.ghosted = true;
    faint.opacity = 0.2f;
    auto themed = nvtest::solidNote (64, 2.0, 3.0);
    themed.hasCustomColours = false;
    const auto curved = nvtest::bentNote (64, 2.0, 3.0, { { 0.0, 0.0 }, { 0.5, 1.5 }, { 1.0, -1.0 } });

    constexpr int kPile = 1000;
    constexpr int kDrawn = RepeatedDrawings::kDrawingsThatCanChangeIt;

    const struct
    {
        const char* name;
        Note note;
        int selectedEvery;    // 0: none
        int itemsDrawn;
    } piles[] = {
        { "faint ghost", faint, 0, kDrawn },
        { "theme gradient with its label", themed, 0, kDrawn },
        { "all selected, with their halos", themed, 1, kDrawn },
        { "every other one selected", themed, 2, 2 * kDrawn },
        { "curve", curved, 0, kDrawn },
    };

    for (const auto& pile : piles)
    {
        SCOPED_TRACE (pile.name);
        nvtest::NoteLayerRig rig;
        // Only the bodies: a curve's base line and points are other passes.
        rig.roll.view.pitchPointsHidden = true;
        rig.roll.tools.cleanUi = ! pile.note.pitchPoints.empty();
        rig.processor.noteStore.replaceAllNotes (std::vector<Note> (kPile, pile.note));
        rig.roll.syncNoteCache();

        for (size_t i = 0; pile.selectedEvery > 0 && i < rig.roll.noteCache.size(); i += (size_t) pile.selectedEvery)
            rig.roll.selection.selectedNoteIds.insert (rig.roll.noteCache[i].id);

        // Every note, the unselected ones below the selected ones, against the notes the layer
        // keeps of the pile, drawn the same way.
        const auto paint = [&rig] (auto&& notesOfGroup) {
            auto image = rig.blank();
            juce::Graphics g (image);

            for (const bool selected : { false, true })
                for (const auto* note : notesOfGroup (selected))
                    rig.roll.paintNote (g, *note, selected);

            return image;
        };

        const auto everyOne = paint ([&rig] (bool selected) {
            std::vector<const Note*> group;

            for (const auto& note : rig.roll.noteCache)
                if (rig.roll.isNoteSelected (note.id) == selected)
                    group.push_back (&note);

            return group;
        });

        rig.paintLayer();
        const auto& np = rig.roll.notePaint;
        EXPECT_EQ ((int) (np.unselectedNotes.size() + np.selectedNotes.size()), pile.itemsDrawn);
        EXPECT_EQ (rig.roll.notePaint.layerCache.lastUpdate().itemsDrawn, pile.itemsDrawn);

        const auto kept = paint ([&np] (bool selected) { return selected ? np.selectedNotes : np.unselectedNotes; });
        EXPECT_TRUE (same (kept, everyOne, kept.getBounds()));
    }
}

TEST (NoteLayer, ADenseCurveShowsEveryFourthPointPlusTheSelectedAndTheHoveredSegmentsEnds)
{
    nvtest::NoteLayerRig rig;
    auto& roll = rig.roll;

    // 3,200 points 12 px apart along a flat curve.
    auto note = nvtest::solidNote (60, 0.0, 64.0, kBlue);
    for (int i = 0; i < 3200; ++i)
        note.pitchPoints.emplace_back (i / 3199.0, 0.0);

    const int id = rig.add (note);
    roll.view.zoomX = 3199.0f * 12.0f / 64.0f * (64.0f / 1354.0f);
    roll.selection.selectedPoints.insert (id, 1);
    roll.selection.selectedPoints.insert (id, 2);
    roll.selection.hoverSegmentNoteId = id;
    roll.selection.hoverSegmentIndex = 9;

    const auto shown = rig.paintLayer();
    roll.view.pitchPointsHidden = true;
    const auto hidden = rig.paintLayer();

    const float x0 = rig.xOf (0.0), spacing = (rig.xOf (64.0) - x0) / 3199.0f;
    ASSERT_NEAR (spacing, 12.0f, 0.01f);
    const int y = (int) rig.yOf (60.0);

    for (int i = 1; i < 24; ++i)
    {
        // The ring's (or dot's) right side, 4 px from its centre.
        const juce::Rectangle<int> ring ((int) (x0 + spacing * i) + 3, y - 6, 3, 12);
        const bool drawn = i % 4 == 0 || i == 1 || i == 2 || i == 9 || i == 10;
        EXPECT_EQ (! same (shown, hidden, ring), drawn) << "point " << i;
    }

    // The selected points and the hovered segment's ends are amber dots (at 0.6 over the blue
    // curve, since the note itself is not selected); the others are rings around the curve.
    const auto amberTinted = [&] (int i) {
        const auto c = shown.getPixelAt ((int) (x0 + spacing * i), y);
        return c.getRed() > c.getBlue() + 30;
    };

    EXPECT_TRUE (amberTinted (1));
    EXPECT_TRUE (amberTinted (10));
    EXPECT_FALSE (amberTinted (4));
}

TEST (NoteLayer, CleanUiHidesTheBaseLinesAndShiftPOnlyThePoints)
{
    nvtest::NoteLayerRig rig;
    auto& roll = rig.roll;

    // A selected, chopped curve with a handle, rising a whole row so its base line stands apart.
    auto note = nvtest::bentNote (60, 2.0, 8.0, { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 1.0 } });
    note.pitchPoints[1].handleOutX = 0.1;
    note.pitchPoints[1].handleOutY = 2.0;
    note.hasChop = true;
    note.chop.slicePositions = { 0.0, 0.5, 1.0 };
    note.chop.gap = 0.2;
    const int id = rig.add (note);
    roll.selection.focusNoteId = id;
    roll.selection.selectedPoints.insert (id, 1);

    const auto all = rig.paintLayer();
    const int baseY = (int) rig.yOf (60.0);
    const juce::Rectangle<int> baseLine ((int) rig.xOf (7.0), baseY, (int) (rig.xOf (9.0) - rig.xOf (7.0)), 1);
    EXPECT_GT (nvtest::paintedPixels (all, baseLine), 10);

    roll.tools.cleanUi = true;
    EXPECT_EQ (nvtest::paintedPixels (rig.paintLayer(), baseLine), 0);
    roll.tools.cleanUi = false;

    // Shift+P: what changes lies only around the three points; bodies, the handle, the end
    // handle and the chop range stay.
    roll.view.pitchPointsHidden = true;
    const auto noPoints = rig.paintLayer();
    std::vector<juce::Point<float>> points;

    for (const auto& p : rig.cached (id).pitchPoints)
        points.emplace_back (rig.xOf (2.0 + 8.0 * p.time), rig.yOf (60.0) - 30.0f * (float) p.value);

    int changed = 0;

    for (int y = 0; y < all.getHeight(); ++y)
    {
        for (int x = 0; x < all.getWidth(); ++x)
        {
            if (all.getPixelAt (x, y) == noPoints.getPixelAt (x, y))
                continue;

            ++changed;
            const auto near = std::any_of (points.begin(), points.end(), [x, y] (juce::Point<float> p) {
                return p.getDistanceFrom ({ (float) x, (float) y }) < 10.0f;
            });
            ASSERT_TRUE (near) << x << ", " << y;
        }
    }

    EXPECT_GT (changed, 0);
}

TEST (NoteLayer, TheQuantizePreviewOutlinesOnlyTheNotesItMoved)
{
    nvtest::NoteLayerRig rig;
    auto& roll = rig.roll;
    const int moved = rig.add (nvtest::solidNote (60, 4.0, 4.0));
    const int kept = rig.add (nvtest::solidNote (64, 4.0, 4.0));
    openVisible (roll.dialogs.quantizeDialog);

    auto before = rig.cached (moved);
    before.startBeat = 2.0;
    const auto without = rig.paintLayer();

    // The moved note's old place, left of where it is now: its top edge is outlined.
    roll.selection.preQuantizeNotes = { before };
    const auto rowTop = rig.yOf (60.0) - 15.0f;
    const juce::Rectangle<int> oldTop ((int) rig.xOf (2.5), (int) rowTop, (int) (rig.xOf (3.5) - rig.xOf (2.5)), 3);
    EXPECT_GT (nvtest::paintedPixels (rig.paintLayer(), oldTop), 10);

    // A note the preview left where it was gets no outline.
    roll.selection.preQuantizeNotes = { rig.cached (kept) };
    EXPECT_TRUE (same (without, rig.paintLayer(), without.getBounds()));

    // Nor without the dialog.
    roll.selection.preQuantizeNotes = { before };
    roll.dialogs.quantizeDialog.reset();
    EXPECT_EQ (nvtest::paintedPixels (rig.paintLayer(), oldTop), 0);
}

TEST (NoteLayer, NotesBeingRecordedShowWhileArmedOnceTheyAreLongEnough)
{
    const struct
    {
        const char* name;
        double now;
        bool armedAtPaint;
        bool shown;
    } cases[] = {
        { "armed, a beat long", 3.0, true, true },
        { "armed, 0.005 beat long", 2.005, true, false },
        { "not armed", 3.0, false, false },
    };

    for (const auto& c : cases)
    {
        nvtest::NoteLayerRig rig;
        recordNoteOn (rig.processor, 64, 2.0, c.now);
        rig.processor.midiTakeRecorder.recordMidiNotes = c.armedAtPaint;

        const auto image = rig.paintLayer();
        const juce::Rectangle<int> inside ((int) rig.xOf (2.2), (int) rig.yOf (64.0) - 5, 5, 10);
        EXPECT_EQ (nvtest::paintedPixels (image, inside) > 0, c.shown) << c.name;
    }
}

TEST (NoteLayer, ATrailCountPastItsSizeReadsOnlyTheTrail)
{
    nvtest::NoteLayerRig rig;
    recordNoteOn (rig.processor, 64, 2.0, 3.0);

    // The audio thread may be writing a count while the roll reads it; here one is simply wrong.
    auto& slot = const_cast<RecordingDisplayEntry&> (rig.processor.recordingDisplay.getEntries()[0]);
    ASSERT_TRUE (slot.active);
    slot.pitchCount = 1000;
    slot.pressureCount = -7;

    for (int i = 0; i < RecordingDisplayEntry::kMaxPoints; ++i)
        slot.pitchPoints[(size_t) i] = { (float) i / 127.0f, 0.5f };

    rig.paintLayer();
    EXPECT_EQ (rig.roll.notePaint.samples.recordingTrails, 128);
}

TEST (NoteLayer, RevealModeDrawsOnlyLeftOfThePlayheadWhilePlaying)
{
    const struct
    {
        const char* name;
        float scrollX;
        double playhead;
        bool playing;
        double drawnAt, hiddenAt;   // hiddenAt < 0: nothing hidden
    } cases[] = {
        { "playing", 0.0f, 4.0, true, 3.0, 5.0 },
        { "standing still", 0.0f, 4.0, false, 5.0, -1.0 },
        { "playhead left of the grid", 10.0f, 4.0, true, 15.0, -1.0 },
    };

    for (const auto& c : cases)
    {
        nvtest::NoteLayerRig rig;
        auto& roll = rig.roll;
        rig.add (nvtest::solidNote (60, 1.0, 30.0));
        roll.tools.revealMode = true;
        roll.timeline.isPlaying = c.playing;
        roll.timeline.playheadBeat = c.playhead;
        roll.view.scrollX = c.scrollX;

        const auto image = rig.paintLayer();
        const int y = (int) rig.yOf (60.0);
        EXPECT_FALSE (nvtest::isTransparent (image, (int) rig.xOf (c.drawnAt), y)) << c.name;

        if (c.hiddenAt >= 0.0)
        {
            EXPECT_TRUE (nvtest::isTransparent (image, (int) rig.xOf (c.hiddenAt), y)) << c.name;
        }
    }
}

TEST (NoteLayer, SelectedCurvesGetAnEndHandleWhileANoteHasTheFocus)
{
    for (const bool focused : { false, true })
    {
        nvtest::NoteLayerRig rig;
        const int id = rig.add (nvtest::bentNote (60, 2.0, 4.0, { { 0.0, 0.0 }, { 1.0, 0.0 } }));
        rig.roll.selection.selectedNoteIds = { id };
        rig.roll.selection.focusNoteId = focused ? id : -1;

        // Inside the chevron: 12 px after the note's end, 24 px tall at this row height.
        const float u = 24.0f / 32.0f;
        const juce::Rectangle<int> chevron ((int) (rig.xOf (6.0) + 12.0f + 15.0f * u), (int) (rig.yOf (60.0) - 12.0f + 13.0f * u), 4, 4);
        EXPECT_EQ (nvtest::paintedPixels (rig.paintLayer(), chevron) > 0, focused) << focused;
    }
}

TEST (NoteLayer, LongNotesAtFullZoomAreSampledOnlyAcrossTheGrid)
{
    nvtest::NoteLayerRig rig;
    auto& roll = rig.roll;
    rig.processor.setMidiOutputMode (1);

    // 64-beat curves: one chopped, one with an LFO over its whole length, two more overlapping
    // with different bends so the pitch-wheel previews have something to draw.
    auto chopped = nvtest::bentNote (60, 0.0, 64.0, { { 0.0, 0.0 }, { 1.0, 2.0 } });
    chopped.hasChop = true;
    chopped.chop.slicePositions = { 0.0, 0.25, 0.5, 0.75, 1.0 };
    auto wobbly = nvtest::bentNote (56, 0.0, 64.0, { { 0.0, 0.0 }, { 1.0, 0.0 } });
    wobbly.pitchLfos.push_back (nvtest::wobble (wobbly, 0.0, 1.0, 256.0, 0.5));
    rig.add (chopped);
    rig.add (wobbly);
    rig.add (nvtest::bentNote (52, 0.0, 64.0, { { 0.0, 0.0 }, { 1.0, -3.0 } }));
    rig.add (nvtest::bentNote (50, 0.5, 63.0, { { 0.0, 1.0 }, { 1.0, 4.0 } }));

    // The deepest zoom of a 64-beat timeline: half a beat across the grid, a note 173,000 px long.
    roll.view.zoomX = 128.0f;
    roll.view.scrollX = 30.0f;
    const auto grid = rig.geometry().getGridArea();
    // The layer draws ahead of a scroll, up to three blocks of 96 px beyond the grid's sides.
    constexpr double layerBeyondGrid = 3 * 96.0;
    const double span = grid.getWidth() + layerBeyondGrid + 2.0 * RollNotePainting::kSampleMargin;
    ASSERT_GT (rig.geometry().getPixelsPerBeat() * 64.0f, 170000.0f);

    const auto image = rig.paintLayer();
    const auto& samples = roll.notePaint.samples;

    // One step per 2, 4 and 3 px of what the layer draws (plus one each side), not of the whole note.
    EXPECT_GT (samples.lfoMarks, 0);
    EXPECT_LE (samples.lfoMarks, (int) (span / 2.0) + 3);
    EXPECT_GT (samples.chopRanges, 0);
    EXPECT_LE (samples.chopRanges, (int) (span / 4.0) + 3);
    EXPECT_GT (samples.sharedBend, 0);
    EXPECT_LE (samples.sharedBend, 4 * ((int) (span / 3.0) + 3));
    EXPECT_GT (nvtest::paintedPixels (image, grid.toNearestInt()), 1000);
}
