/*
 * Checks the overview map of the whole sketch, both as the strip docked in the header and as a
 * floating panel: its pitch range, curve sampling, view window, hit areas, cue marks and cached
 * picture. The first tests call RollNavigator with plain values; the later ones paint a roll and
 * read back pixels, recorded text and the rectangles left in timeMarks. Painting has a side effect
 * these tests depend on: it stores the hit areas and the picture's version and time, so they are
 * read after a paint. The picture is cached, which is why one test steps a fake clock between
 * paints.
 */
#include "roll/view/GlyphRecorder.h"
#include "roll/view/frame/RollNavigator.h"
#include "roll/view/frame/TimeMarksTestSupport.h"
#include "ui/foundation/VoiceStyle.h"

#include <gtest/gtest.h>

namespace
{
// Leaves the id at its default, because range and curve depend on pitch, time and points alone.
Note noteWithCurve (int pitch, double start, double length, CurvePointList points = {}, bool ghosted = false)
{
    Note note;
    note.noteNumber = pitch;
    note.startBeat = start;
    note.lengthBeats = length;
    note.pitchPoints = std::move (points);
    note.ghosted = ghosted;
    return note;
}

} // namespace

TEST (RollNavigator, ThePitchRangeCoversTheNotesCurvesWithThreeRowsToSpare)
{
    using RollNavigator::pitchRange;
    using Range = RollNavigator::PitchRange;

    // Without notes: the rows in view (72 down to 48 in the default view) and a margin.
    EXPECT_EQ (pitchRange ({}, 55.0f, 5.12f), (Range { 45, 74 }));
    // At scroll 0 the view shows 127 down to 103. Its lower end gets 3 rows of margin, giving 100,
    // and its upper end is cut at 127.
    EXPECT_EQ (pitchRange ({}, 0.0f, 5.12f), (Range { 100, 127 }));
    // At scroll 110 pitch 17 is on top, so the range reaches up to 19; its lower end would be
    // negative and is cut at 0.
    EXPECT_EQ (pitchRange ({}, 110.0f, 5.12f), (Range { 0, 19 }));

    CurveLfo lfo;
    // Around pitch 70 these points reach 62.8 and 70.5. Rounded outwards to 62 and 71 and widened
    // by 3, they give the 59 to 74 expected below.
    lfo.generatedPoints = { CurvePoint (0.2, -7.2), CurvePoint (0.3, 0.5) };
    auto withLfo = noteWithCurve (70, 0.0, 1.0, { CurvePoint (0.0, 0.0) });
    withLfo.pitchLfos.push_back (lfo);

    struct Case
    {
        const char* name;
        std::vector<Note> notes;
        Range range;
    };

    // Curve values are semitones relative to the note. They are rounded outwards before the 3 rows
    // are added: -2.5 on pitch 60 gives 57.5, then 57, then 54; 1.2 gives 61.2, then 62, then 65.
    // The note's own row always counts, so a curve that stays above it does not lift the lower
    // end. A list with nothing but ghosted notes is not empty, and so gives all rows instead of
    // the rows in view.
    const Case cases[] = {
        { "one plain note", { noteWithCurve (60, 0.0, 1.0) }, { 57, 63 } },
        { "a curve below and above", { noteWithCurve (60, 0.0, 1.0, { CurvePoint (0.0, -2.5), CurvePoint (1.0, 1.2) }) }, { 54, 65 } },
        { "a curve only above still counts its own row", { noteWithCurve (60, 0.0, 1.0, { CurvePoint (0.0, 4.0) }) }, { 57, 67 } },
        { "generated LFO points", { withLfo }, { 59, 74 } },
        { "ghosted notes do not count", { noteWithCurve (40, 0.0, 1.0, {}, true), noteWithCurve (80, 0.0, 1.0) }, { 77, 83 } },
        { "every note ghosted", { noteWithCurve (40, 0.0, 1.0, {}, true) }, { 0, 127 } },
        { "kept within the rows", { noteWithCurve (1, 0.0, 1.0), noteWithCurve (126, 0.0, 1.0, { CurvePoint (0.0, 9.0) }) }, { 0, 127 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (pitchRange (c.notes, 55.0f, 5.12f), c.range) << c.name;

    // The panel adds 2 rows on each side and stays within 0 to 127: 50 to 60 becomes 48 to 62,
    // while 1 and 126 are cut at the ends.
    EXPECT_EQ (RollNavigator::widenedForPanel ({ 1, 126 }), (Range { 0, 127 }));
    EXPECT_EQ (RollNavigator::widenedForPanel ({ 50, 60 }), (Range { 48, 62 }));
}

TEST (RollNavigator, DenseCurvesAreSampledByStraightLines)
{
    CurvePointList points;
    // A zigzag with points 0.02 apart: even indices are 0, odd ones 2. The last, index 39, is at
    // 0.1 + 0.78 = 0.88 with the value 2.
    for (int i = 0; i < 40; ++i)
        points.emplace_back (0.1 + i * 0.02, i % 2 == 0 ? 0.0 : 2.0);
    points.emplace_back (0.88, 5.0); // at the same time as the point before: a step

    // The cursor is carried from call to call, so the times asked for below only ever rise. A new
    // pass over the points starts with a new cursor at 0.
    size_t cursor = 0;
    EXPECT_DOUBLE_EQ (RollNavigator::straightLineValue (points, 0.0, cursor), 0.0) << "before the first point";
    // Halfway between 0.10 with value 0 and 0.12 with value 2.
    EXPECT_NEAR (RollNavigator::straightLineValue (points, 0.11, cursor), 1.0, 1e-9);
    // A quarter of the way from 0.12 with value 2 down to 0.14 with value 0, so 2 - 0.5 = 1.5.
    EXPECT_NEAR (RollNavigator::straightLineValue (points, 0.125, cursor), 1.5, 1e-9);
    EXPECT_NEAR (RollNavigator::straightLineValue (points, 0.5, cursor), 0.0, 1e-9);
    // Two points share the time 0.88; past it the later one holds, so the result is 5 and not 2.
    EXPECT_DOUBLE_EQ (RollNavigator::straightLineValue (points, 1.0, cursor), 5.0) << "after the last";
}

TEST (RollNavigator, TheViewWindowFramesTheViewOrIsZeroedOutsideTheRange)
{
    RollNavigator::WindowInputs in;
    // 640 px for 64 beats make 10 px per beat, so a scroll of 8 beats puts the window's left edge
    // at 100 + 80 = 180. Its 320 px stand for 32 visible beats.
    in.area = { 100.0f, 50.0f, 640.0f, 100.0f };
    in.fromBeat = 0.0;
    in.toBeat = 64.0;
    in.range = { 28, 127 }; // 100 rows, 1 px each
    in.scrollX = 8.0f;

    // Docked: the visible beats over the whole height.
    auto window = RollNavigator::viewWindow (in);
    ASSERT_TRUE (window.has_value());
    EXPECT_EQ (*window, juce::Rectangle<float> (180.0f, 50.0f, 320.0f, 100.0f));

    // Floating: the rows in view too (72 down to 48).
    in.floating = true;
    // Row 72 is 127 - 72 = 55 rows below the top of the range, so y is 50 + 55 = 105, and 25 rows
    // take 25 px.
    window = RollNavigator::viewWindow (in);
    EXPECT_EQ (*window, juce::Rectangle<float> (180.0f, 105.0f, 320.0f, 25.0f));

    // A view wholly outside the rows gives (0, 0, 0, 0); past the timeline too.
    in.range = { 100, 127 };
    // An empty rectangle is still a result, unlike the missing one further down: it replaces the
    // stored window, so that no old frame remains in place.
    EXPECT_EQ (*RollNavigator::viewWindow (in), juce::Rectangle<float>());
    in.range = { 28, 127 };
    in.scrollX = 70.0f;
    EXPECT_EQ (*RollNavigator::viewWindow (in), juce::Rectangle<float>());

    // A timeline under 0.01 beat draws nothing and keeps the old rectangle.
    in.toBeat = 0.005;
    EXPECT_FALSE (RollNavigator::viewWindow (in).has_value());

    nvtest::StandaloneRollRig standalone;
    auto& roll = standalone.rig.roll;
    // Values no layout would produce, so that any write to the stored window shows up in the
    // comparison.
    roll.timeMarks.navigatorViewWindow = { 1.0f, 2.0f, 3.0f, 4.0f };
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (image);
    roll.paintNavigatorWindow (g, { 0.0f, 0.0f, 100.0f, 20.0f }, 0.0, 0.005, 40, 60);
    EXPECT_EQ (roll.timeMarks.navigatorViewWindow, juce::Rectangle<float> (1.0f, 2.0f, 3.0f, 4.0f));
}

TEST (RollNavigator, TheStripsPictureFollowsNoteChangesAtMostEveryQuarterSecond)
{
    nvtest::ScopedFrameSettings restore;
    nvtest::StandaloneRollRig standalone;
    auto& rig = standalone.rig;
    auto& roll = rig.roll;
    auto& marks = roll.timeMarks;

    // The first note fixes the range and the timeline, so that later notes at the same pitch
    // change nothing but the version.
    rig.store.createNote (60, 0.0, 2.0);
    roll.syncNoteCache();
    nvtest::paintLayer (roll, &PianoRollEditor::paintNavigatorStrip);
    ASSERT_TRUE (marks.navigatorImage.isValid());
    // The map leaves out the 46 px of the keyboard and two arrow buttons of 18 px each, which
    // leaves 918.
    EXPECT_EQ (marks.navigatorImage.getWidth(), 1000 - 46 - 36);
    EXPECT_EQ (marks.navigatorImageVersion, roll.noteCacheVersion);

    // Notes change within the range: the older picture stays until 250 ms have passed.
    const auto drawnVersion = marks.navigatorImageVersion;
    // Same pitch and well inside the timeline: a note that widened the range would redraw at once
    // and bypass the wait.
    rig.store.createNote (60, 4.0, 2.0);
    roll.syncNoteCache();
    rig.clocks.advance (100);
    nvtest::paintLayer (roll, &PianoRollEditor::paintNavigatorStrip);
    EXPECT_EQ (marks.navigatorImageVersion, drawnVersion);
    // 100 + 149 = 249 ms, one short of the limit; the next millisecond makes 250, which is already
    // enough.
    rig.clocks.advance (149);
    nvtest::paintLayer (roll, &PianoRollEditor::paintNavigatorStrip);
    EXPECT_EQ (marks.navigatorImageVersion, drawnVersion);
    rig.clocks.advance (1);
    nvtest::paintLayer (roll, &PianoRollEditor::paintNavigatorStrip);
    EXPECT_EQ (marks.navigatorImageVersion, roll.noteCacheVersion);
    // The time of drawing is stored with the picture and is what the next wait is measured from.
    EXPECT_EQ (marks.navigatorImageTimeMs, rig.clocks.counterMs);

    // Size, range, timeline length and accent redraw at once.
    const auto noteChange = [&]
    {
        rig.store.createNote (60, 1.0, 0.5); // within the range and the timeline
        roll.syncNoteCache();
    };

    // Each call first brings the picture into a known state: fresh, then outdated by one note and
    // held back by the throttle. Only from there does a redraw prove that the change itself caused
    // it.
    const auto redrawnAtOnce = [&] (const char* what, const std::function<void()>& change)
    {
        // A fresh picture, then a note change that the throttle holds back.
        noteChange();
        // A full 250 ms lets the next paint redraw, whatever the previous case left behind.
        rig.clocks.advance (250);
        nvtest::paintLayer (roll, &PianoRollEditor::paintNavigatorStrip);
        noteChange();
        rig.clocks.advance (10);
        nvtest::paintLayer (roll, &PianoRollEditor::paintNavigatorStrip);
        // Confirms that the throttle is holding. Without this the checks after the change could
        // pass for the wrong reason. A failure leaves the lambda, not the whole test.
        ASSERT_NE (marks.navigatorImageVersion, roll.noteCacheVersion) << what;

        change();
        // Just 20 ms have passed since the fresh picture, far less than 250, so elapsed time
        // cannot explain the redraw.
        rig.clocks.advance (10);
        nvtest::paintLayer (roll, &PianoRollEditor::paintNavigatorStrip);
        EXPECT_EQ (marks.navigatorImageTimeMs, rig.clocks.counterMs) << what;
        EXPECT_EQ (marks.navigatorImageVersion, roll.noteCacheVersion) << what;
    };

    redrawnAtOnce ("size", [&] { roll.setSize (1100, 600); });
    // Pitch 90 lies outside the range so far, and in the next case beat 200 lies past the
    // timeline. Both stay in the store for the cases that follow.
    redrawnAtOnce ("range", [&] { rig.store.createNote (90, 0.0, 1.0); roll.syncNoteCache(); });
    redrawnAtOnce ("timeline length", [&] { rig.store.createNote (60, 200.0, 1.0); roll.syncNoteCache(); });
    // Picks whichever of the two skins is not active, so the accent changes no matter where the
    // test starts.
    redrawnAtOnce ("accent", [&] { ThemeStore::get().setSkinIndex (ThemeStore::get().getSkinIndex() == 0 ? 1 : 0); });
    // The new width from the first case still applies, so 1100 - 82 = 1018.
    EXPECT_EQ (marks.navigatorImage.getWidth(), 1100 - 46 - 36);
}

TEST (RollNavigator, TheTargetMarkTurnsAQuarterTurnPerBeatWhilePlaying)
{
    const float quarter = juce::MathConstants<float>::halfPi;
    EXPECT_FLOAT_EQ (RollNavigator::markAngle (true, 1.0), quarter);
    EXPECT_FLOAT_EQ (RollNavigator::markAngle (true, 2.5), 2.5f * quarter);
    // The angle wraps after four beats, a full turn. 1001 beats leave a remainder of 1 and so a
    // quarter turn, with a wider tolerance for float rounding.
    EXPECT_NEAR (RollNavigator::markAngle (true, 4.0), 0.0f, 1e-6f);
    EXPECT_NEAR (RollNavigator::markAngle (true, 1001.0), quarter, 1e-5f);
    EXPECT_FLOAT_EQ (RollNavigator::markAngle (false, 1.0), 0.0f) << "still while stopped";

    // On screen: a quarter turn looks the same, half a quarter does not.
    nvtest::StandaloneRollRig standalone;
    auto& roll = standalone.rig.roll;
    const auto markAt = [&] (bool playing, double beat)
    {
        roll.timeline.isPlaying = playing;
        roll.timeline.playheadBeat = beat;
        juce::Image image (juce::Image::ARGB, 1000, 600, true);
        {
            // The inner block ends the Graphics before the image is read, so that all drawing has
            // reached the pixels.
            juce::Graphics g (image);
            roll.paintNavigatorStrip (g);
        }
        // The grip area is set by the paint above and must be read after it. The copy gives each
        // crop its own pixels, as a clipped image refers to those of the larger one.
        return image.getClippedImage (roll.timeMarks.navigatorGripArea.toNearestInt()).createCopy();
    };

    const auto still = markAt (false, 0.0);
    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                // The three colour differences are added up and may reach 24 per pixel, since a
                // turned shape is antialiased slightly differently.
                if (std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                        + std::abs (p.getBlue() - q.getBlue()) > 24)
                    return false;
            }
        return true;
    };

    EXPECT_TRUE (same (still, markAt (true, 1.0)));
    // Beat 0.5 would be an eighth of a turn, but while stopped the beat is ignored; the next line
    // plays the same beat and must differ.
    EXPECT_TRUE (same (still, markAt (false, 0.5)));
    EXPECT_FALSE (same (still, markAt (true, 0.5)));
}

TEST (RollNavigator, TheFloatingPanelShowsItsTitleAndDockButtonInsideTheRoll)
{
    using RollNavigator::keepPanelInside;
    // The right side keeps 52 px free, multiplied by the last argument: 1000 - 360 - 52 = 588, and
    // with 2 it is 1000 - 360 - 104 = 536. The bottom keeps none: 600 - 240 = 360.
    EXPECT_EQ (keepPanelInside ({ 900.0f, 500.0f, 360.0f, 240.0f }, 1000.0f, 600.0f, 1.0f),
               juce::Rectangle<float> (588.0f, 360.0f, 360.0f, 240.0f));
    EXPECT_EQ (keepPanelInside ({ 900.0f, 500.0f, 360.0f, 240.0f }, 1000.0f, 600.0f, 2.0f).getX(), 536.0f);
    EXPECT_EQ (keepPanelInside ({ -40.0f, -3.0f, 360.0f, 240.0f }, 1000.0f, 600.0f, 1.0f).getPosition(),
               juce::Point<float> (0.0f, 0.0f));
    EXPECT_EQ (keepPanelInside ({ 100.0f, 100.0f, 360.0f, 240.0f }, 1000.0f, 600.0f, 1.0f).getPosition(),
               juce::Point<float> (100.0f, 100.0f));

    nvtest::StandaloneRollRig standalone;
    auto& roll = standalone.rig.roll;
    roll.view.navigatorFloating = true;
    roll.updateHeaderLayout();
    // Starts mostly outside the roll, so the paint has to move the panel and store the corrected
    // bounds, which the checks below then read.
    roll.timeMarks.navigatorPanelBounds = { 950.0f, 580.0f, 360.0f, 240.0f };

    juce::Image image (juce::Image::ARGB, 1000, 600, true);
    // Records the text drawn along with its font, so that labels can be checked without comparing
    // glyph pixels.
    nvtest::GlyphRecorder recorder (image);
    {
        juce::Graphics g (recorder);
        roll.paintNavigator (g);
    }

    const auto panel = roll.timeMarks.navigatorPanelBounds;
    EXPECT_EQ (panel, juce::Rectangle<float> (588.0f, 360.0f, 360.0f, 240.0f)) << "put back inside the roll";
    EXPECT_TRUE (recorder.drew ("Navigation", VoiceStyle::juraSemiBold (11.0f)));
    EXPECT_TRUE (recorder.drew ("DOCK", VoiceStyle::juraSemiBold (9.0f)));
    EXPECT_EQ (roll.timeMarks.navigatorDockButton, juce::Rectangle<float> (panel.getRight() - 56.0f, panel.getY() + 5.0f, 50.0f, 16.0f));
    // The map is inset by 6 px on either side, 24 px at the top for the title and 2 px at the
    // bottom: 360 - 12 = 348 and 240 - 26 = 214.
    EXPECT_EQ (roll.timeMarks.navigatorMapArea, juce::Rectangle<float> (panel.getX() + 6.0f, panel.getY() + 24.0f, 348.0f, 214.0f));
    EXPECT_TRUE (roll.timeMarks.navigatorZoomInButton.isEmpty());
    EXPECT_TRUE (roll.timeMarks.navigatorZoomOutButton.isEmpty());
    EXPECT_FALSE (roll.timeMarks.navigatorViewWindow.isEmpty()) << "an empty sketch still frames the view";
    EXPECT_TRUE (nvtest::tintIs (image, (int) panel.getX() + 20, (int) panel.getBottom() - 4,
                                 juce::Colour (0xFF0A0F1A).overlaidWith (juce::Colour (0x40000000))))
        << "the map's fill, dimmed below the view";
    // The strip and the rest of the roll are not painted here, so the pixels beside the panel stay
    // transparent.
    EXPECT_EQ (image.getPixelAt ((int) panel.getX() - 2, 400).getAlpha(), 0);
}

TEST (RollNavigator, TheStripsHitAreasAndItsTriggerCues)
{
    nvtest::ProcessorRollRig r;
    auto& roll = r.roll();
    // One enabled cue at beat 16 and one disabled at beat 40, both within the timeline, for the
    // pixel checks below.
    r.processor.triggerCues = { nvtest::makeCue (16.0, 9), nvtest::makeCue (40.0, 2, -1.0, false) };
    roll.timeMarks.navigatorArrowState = 1;

    juce::Image image (juce::Image::ARGB, 1000, 600, true);
    const auto paint = [&]
    {
        // The same image is painted twice and needs clearing, or the first picture would show
        // through the second.
        image.clear (image.getBounds());
        juce::Graphics g (image);
        roll.paintNavigatorStrip (g);
    };

    paint();
    auto& marks = roll.timeMarks;
    // The strip starts where the keyboard ends, at 46, and runs to the roll's right edge: 46 + 954
    // = 1000. The grip takes the 46 px before it, and the arrows 18 px at each end.
    EXPECT_EQ (marks.navigatorStripBounds, juce::Rectangle<float> (46.0f, 52.0f, 954.0f, 22.0f));
    EXPECT_EQ (marks.navigatorGripArea, juce::Rectangle<float> (0.0f, 52.0f, 46.0f, 22.0f));
    EXPECT_EQ (marks.navigatorLeftButton, juce::Rectangle<float> (46.0f, 52.0f, 18.0f, 22.0f));
    EXPECT_EQ (marks.navigatorRightButton, juce::Rectangle<float> (982.0f, 52.0f, 18.0f, 22.0f));

    const auto accent = ThemeStore::get().getAccent();
    const juce::Colour strip (0xFF080D18);
    EXPECT_TRUE (nvtest::tintIs (image, 984, 54, strip.overlaidWith (accent.withAlpha ((juce::uint8) 0x40))))
        << "the lit right arrow";
    EXPECT_TRUE (nvtest::tintIs (image, 48, 54, strip.overlaidWith (juce::Colour (0x18FFFFFF)))) << "the unlit left one";

    // In TRIGGER playback the enabled cues' starts, over the whole timeline.
    const std::vector<TriggerCue> cues { nvtest::makeCue (16.0, 0), nvtest::makeCue (8.0, 1, -1.0, false),
                                         nvtest::makeCue (-1.0, 2), nvtest::makeCue (64.0, 3), nvtest::makeCue (80.0, 4) };
    // Of five cues, the disabled one, the one at -1 and the one at 80 drop out. At 640 / 64 = 10
    // px per beat the others stand at 100 + 160 = 260 and 100 + 640 = 740.
    const auto marksOnMap = RollNavigator::cueMarks (&cues, { 100.0f, 0.0f, 640.0f, 20.0f }, 64);
    ASSERT_EQ (marksOnMap.size(), 2u);
    // A mark points into the caller's list, so the cues must outlive the marks.
    EXPECT_EQ (marksOnMap[0].cue, &cues[0]);
    EXPECT_FLOAT_EQ (marksOnMap[0].x, 260.0f);
    EXPECT_FLOAT_EQ (marksOnMap[1].x, 740.0f) << "the timeline's last beat is on it";
    EXPECT_TRUE (RollNavigator::cueMarks (nullptr, { 0.0f, 0.0f, 10.0f, 10.0f }, 64).empty());

    const int length = roll.getTimelineLengthBeats();
    // The map begins after the keyboard and the left arrow, 46 + 18 = 64, and is 918 px wide.
    const auto cueX = [&] (double beat) { return (int) (64.0f + (float) beat * 918.0f / (float) length); };
    const int y = 62;
    // Taken before trigger playback is switched on, so a mark at this spot shows up as a
    // difference.
    const auto before = image.getPixelAt (cueX (16.0), y);
    roll.timeline.playbackMode = 1;
    paint();
    EXPECT_NE (image.getPixelAt (cueX (16.0), y), before);
    EXPECT_GT (image.getPixelAt (cueX (16.0), y).getRed(), image.getPixelAt (cueX (16.0), y).getBlue())
        << "amber, the palette's second colour";
    // Compares with a pixel 3 px further on: an equal colour means that nothing stands out at beat
    // 40.
    EXPECT_EQ (image.getPixelAt (cueX (40.0), y), image.getPixelAt (cueX (40.0) + 3, y)) << "a disabled cue has none";

    // A strip the repaint does not reach is left alone, but its grip area is still known.
    marks.navigatorGripArea = {};
    juce::Image other (juce::Image::ARGB, 1000, 600, true);
    {
        juce::Graphics g (other);
        // The clip covers rows 300 to 399 while the strip ends at 74, so nothing of it needs
        // painting. The grip area was emptied above, so finding it set again shows that it is
        // stored before the drawing is skipped.
        g.reduceClipRegion (0, 300, 1000, 100);
        roll.paintNavigatorStrip (g);
    }
    EXPECT_EQ (marks.navigatorGripArea, juce::Rectangle<float> (0.0f, 52.0f, 46.0f, 22.0f));
    EXPECT_EQ (other.getPixelAt (500, 60).getAlpha(), 0);
}
