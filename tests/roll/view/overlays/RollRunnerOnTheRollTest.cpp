/*
 * Checks the figure that runs along the focus note's curve during playback: its colour, when it is
 * drawn, and the tempo it falls back to. The tests set up notes in the processor's store, bring
 * the roll's note copy up to date, set the view, transport and focus fields directly, and paint
 * the runner's layer alone. They then look at the pixels and at the frames kept in timeMarks.
 */
#include "roll/view/frame/TimeMarksTestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::Image paintRunner (PianoRollEditor& roll)
{
    return nvtest::paintLayer (roll, &PianoRollEditor::paintPlayheadRunner);
}

/** The summed red and blue of the painted pixels, to tell the figure's colour. */
juce::Point<double> redAndBlue (const juce::Image& image)
{
    // x gathers red and y blue. Fully transparent pixels are skipped, so only the figure counts.
    juce::Point<double> sum;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto c = image.getPixelAt (x, y); c.getAlpha() > 0)
                sum += { (double) c.getRed(), (double) c.getBlue() };
    return sum;
}
} // namespace

TEST (RollRunnerOnTheRoll, TheFigureTakesTheFocusNotesColourOnTheNextFrame)
{
    nvtest::ProcessorRollRig r;
    auto& roll = r.roll();
    auto& store = r.processor.noteStore;

    const int red = store.createNote (62, 0.0, 8.0);
    store.setPitchPoints (red, nvtest::risingCurve (2.0));
    store.setCustomColours (red, 0xFFE11D48, 0xFF9F1239);
    const int blue = store.createNote (58, 0.0, 8.0);
    store.setPitchPoints (blue, nvtest::risingCurve (-2.0));
    store.setCustomColours (blue, 0xFF2563EB, 0xFF1E40AF);
    roll.syncNoteCache();

    roll.view.runnerEnabled = true;
    roll.timeline.isPlaying = true;
    roll.timeline.playheadBeat = 3.0;
    roll.selection.focusNoteId = red;

    auto image = paintRunner (roll);
    EXPECT_EQ (roll.timeMarks.runnerTintColour, 0xFFE11D48u);
    ASSERT_EQ (roll.timeMarks.runnerFrames.size(), 36u);
    ASSERT_EQ (roll.timeMarks.runnerTintedFrames.size(), 36u);
    auto sums = redAndBlue (image);
    // The tint E11D48 has red 225 against blue 72, about 3 to 1, so a factor of 2 leaves room for
    // shading. The blue tint further down, 235 against 37, passes the other way round.
    EXPECT_GT (sums.x, 2.0 * sums.y) << "red";

    // The frames are cut once and tinted again only for a new colour.
    const auto cut = roll.timeMarks.runnerFrames[5];
    const auto tinted = roll.timeMarks.runnerTintedFrames[5];
    roll.timeline.playheadBeat = 3.5;
    paintRunner (roll);
    // Comparing two juce::Image objects asks whether they share the same pixel data, not whether
    // they look alike, so equality means the frame was not built again.
    EXPECT_TRUE (roll.timeMarks.runnerFrames[5] == cut);
    EXPECT_TRUE (roll.timeMarks.runnerTintedFrames[5] == tinted);

    roll.selection.focusNoteId = blue;
    image = paintRunner (roll);
    EXPECT_EQ (roll.timeMarks.runnerTintColour, 0xFF2563EBu);
    EXPECT_TRUE (roll.timeMarks.runnerFrames[5] == cut);
    sums = redAndBlue (image);
    EXPECT_GT (sums.y, 2.0 * sums.x) << "blue";

    // A note without its own colours takes the skin's accent.
    store.clearCustomColour (blue);
    roll.syncNoteCache();
    paintRunner (roll);
    EXPECT_EQ (roll.timeMarks.runnerTintColour, ThemeStore::get().getAccent().getARGB());
}

TEST (RollRunnerOnTheRoll, NoFigureUnlessSwitchedOnPlayingAndInsideTheFocusNote)
{
    nvtest::ProcessorRollRig r;
    auto& roll = r.roll();
    auto& store = r.processor.noteStore;
    const int id = store.createNote (60, 2.0, 4.0);
    store.setPitchPoints (id, nvtest::risingCurve (3.0));
    const int plain = store.createNote (64, 2.0, 4.0);
    roll.syncNoteCache();

    struct Case
    {
        const char* name;
        bool enabled, playing;
        int focus;
        double playhead;
        bool drawn;
    };

    // Each row that draws nothing differs from the first in one value, so a failure points at one
    // condition. The start beat counts as inside the note.
    const Case cases[] = {
        { "running", true, true, id, 4.0, true },
        { "at the note's start", true, true, id, 2.0, true },
        { "switched off", false, true, id, 4.0, false },
        { "stopped", true, false, id, 4.0, false },
        { "no focus", true, true, -1, 4.0, false },
        { "a focus that is gone", true, true, id + 50, 4.0, false },
        { "before the note", true, true, id, 1.5, false },
        { "after the note", true, true, id, 6.5, false },
        { "a note without curve", true, true, plain, 4.0, false },
    };

    for (const auto& c : cases)
    {
        roll.view.runnerEnabled = c.enabled;
        roll.timeline.isPlaying = c.playing;
        roll.selection.focusNoteId = c.focus;
        roll.timeline.playheadBeat = c.playhead;
        EXPECT_EQ (nvtest::paintedPixels (paintRunner (roll)) > 0, c.drawn) << c.name;
    }

    // Without a tempo source the figure runs at 120 BPM.
    roll.view.runnerEnabled = true;
    roll.timeline.isPlaying = true;
    roll.selection.focusNoteId = id;
    roll.timeline.playheadBeat = 4.3;
    r.processor.tempoBpm = 120.0;
    const auto wired = paintRunner (roll);
    // The processor's tempo changes too, so a roll that still read it would paint at 200 BPM.
    // Matching the picture painted at 120 shows the fallback. The source is not put back, so
    // checks that need it must come before this.
    roll.timeMarks.tempoSource = nullptr;
    r.processor.tempoBpm = 200.0;
    const auto unwired = paintRunner (roll);

    // One pixel in nine is compared, and ASSERT stops at the first difference.
    for (int y = 0; y < wired.getHeight(); y += 3)
        for (int x = 0; x < wired.getWidth(); x += 3)
            ASSERT_EQ (wired.getPixelAt (x, y), unwired.getPixelAt (x, y));
}
