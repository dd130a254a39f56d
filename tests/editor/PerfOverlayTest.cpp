/*
 * Follows the performance figures from measurement to display: timed blocks and ticks, the capture
 * into PerfFigures, and the overlay text, border colour, box and report made from them. Most tests
 * fill a PerfFigures by hand, while the overrun test takes the whole path through BlockPerfScope
 * and a real processor. Durations are exact because the timers read fakeClock, whose time the
 * tests move themselves. That time is shared and not reset between tests, so a test must rely on
 * differences or set it first.
 */
#include "editor/EditorFramePainting.h"
#include "editor/PerfOverlay.h"
#include "editor/PerfTimer.h"
#include "processor/BlockPerfScope.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour kRed { 0xffef4444 }, kAmber { 0xfff59e0b }, kGreen { 0xff22c55e };

// The prepared size stays at 256 while the tests time blocks of 512, so a budget worked out from
// the wrong size gives a different number.
PerfFigures figuresAt (double sampleRate, int blockSamples, float blockMs)
{
    PerfFigures f;
    f.sampleRate = sampleRate;
    f.lastBlockSamples = blockSamples;
    f.preparedBlockSize = 256;
    f.blockMs = blockMs;
    return f;
}

juce::StringArray linesOf (const juce::String& text)
{
    return juce::StringArray::fromLines (text);
}

// fakeClock is handed over by address and takes no argument, so the time it returns has to live
// outside it.
double fakeNowMs = 0.0;
double fakeClock() { return fakeNowMs; }
} // namespace

TEST (PerfOverlay, BudgetLoadAndBorderColour)
{
    struct Case { float blockMs; const char* load; juce::Colour border; };
    const Case cases[] = {
        { 5.50f, "51.6", kAmber },
        { 9.70f, "90.9", kRed },
        { 5.30f, "49.7", kGreen },
    };

    for (const auto& c : cases)
    {
        // 512 samples at 48 kHz last 10.67 ms, so 5.5 ms is 51.6 % and amber, 9.7 ms is 90.9 % and
        // red, and 5.3 ms is 49.7 % and still green.
        const auto f = figuresAt (48000.0, 512, c.blockMs);
        EXPECT_EQ (juce::String (f.budgetMs(), 2), "10.67");
        EXPECT_EQ (juce::String (f.loadPercent(), 1), c.load);
        EXPECT_EQ (perfOverlayBorderColour (f), c.border) << c.blockMs;
        EXPECT_EQ (linesOf (buildPerfOverlayText (f, 0.0f))[0],
                   "AUDIO " + juce::String (c.blockMs, 2) + " ms  (" + c.load + "% of 512smp @ 48.0k)");
    }

    auto prepared = figuresAt (48000.0, 0, 1.0f);
    EXPECT_EQ (prepared.blockSamples(), 256) << "before any timed block, the prepared size";
}

TEST (PerfOverlay, OneOverrunIsActiveUntil693CleanBlocks)
{
    NorvalentoAudioProcessor processor;
    processor.perf.clock = &fakeClock;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.perf.setTimingEnabled (true);
    juce::AudioBuffer<float> block (2, 512);
    const PerfFigures::PaintSectionPeaks noSections {};

    // The scope measures from its construction to its destruction; moving the clock in between
    // makes the block last exactly elapsedMs without any waiting.
    const auto runBlock = [&] (double elapsedMs)
    {
        BlockPerfScope timed (processor.perf, block, 48000.0);
        fakeNowMs += elapsedMs;
    };

    // 11 ms is over the 10.67 ms budget, which makes this block the one overrun.
    runBlock (11.0);
    auto f = PerfFigures::capture (processor, noSections, 800, 600);
    EXPECT_EQ (perfOverlayBorderColour (f), kRed) << "one overrun, whatever the load";
    EXPECT_EQ (linesOf (buildPerfOverlayText (f, 0.0f))[5], "  overruns 1  (ACTIVE)");

    // The captures after 692 and 693 clean blocks pin both sides of the limit. Afterwards the
    // count stays at 1 and only the ACTIVE mark goes.
    for (int i = 0; i < 692; ++i)
        runBlock (1.0);

    f = PerfFigures::capture (processor, noSections, 800, 600);
    EXPECT_TRUE (f.overrunActive()) << "692 clean blocks";

    runBlock (1.0);
    f = PerfFigures::capture (processor, noSections, 800, 600);
    EXPECT_FALSE (f.overrunActive());
    EXPECT_EQ (linesOf (buildPerfOverlayText (f, 0.0f))[5], "  overruns 1");
}

TEST (PerfOverlay, TheTextHasItsTwentyFourLinesAndNoBudgetWithoutASampleRate)
{
    // With a sample rate of 0 there is no budget to divide by: the load prints as 0.0 and the
    // latency's time as a question mark.
    auto f = figuresAt (0.0, 512, 3.0f);
    f.reportedLatency = 128;
    // The fx latency is what remains of the reported one: 128 - 64 = 64.
    f.synthLatency = 64;
    f.paintSections[10] = 1.5f;
    f.uiTickMs = 0.25f;
    const auto text = buildPerfOverlayText (f, 59.94f);
    const auto lines = linesOf (text);

    ASSERT_EQ (lines.size(), 24);
    EXPECT_FALSE (text.endsWith ("\n"));
    EXPECT_EQ (lines[0], "AUDIO 3.00 ms  (0.0% of 512smp @ 0.0k)") << "sample rate 0: no load";
    EXPECT_EQ (lines[1], "  synth  0.00 ms");
    EXPECT_EQ (lines[6], "PAINT   0.00 ms  0 / 0.0 Mpx");

    // The roll's paints since the overlay was shown, and the pixels they covered.
    f.rollPaints = 42;
    // Printed in millions with one decimal: 3.26 becomes 3.3.
    f.rollPaintedPixels = 3'260'000;
    EXPECT_EQ (linesOf (buildPerfOverlayText (f, 59.94f))[6], "PAINT   0.00 ms  42 / 3.3 Mpx");
    // These lines still come from the text built before the roll's figures were set.
    EXPECT_EQ (lines[17], "  dialog 1.50 ms");
    EXPECT_EQ (lines[18], "UITICK  0.25 ms");
    EXPECT_EQ (lines[19], "FPS    59.9");
    EXPECT_EQ (lines[21], "PDC    128smp (?ms)");
    EXPECT_EQ (lines[22], "  synth 64  fx 64");
    EXPECT_EQ (lines[23], "F10 close   C copy report");

    // With a rate the same latency gets a time: 128 / 48000 s is 2.7 ms.
    f.sampleRate = 48000.0;
    EXPECT_EQ (linesOf (buildPerfOverlayText (f, 0.0f))[21], "PDC    128smp (2.7ms)");
}

TEST (PerfOverlay, TheBoxSitsAboveTheRollsCornerButNeverAbove44)
{
    // At scale 1 the box ends 10 px left of the roll's right edge: 1400 - 10 - 260 = 1130. Over
    // the short roll, 340 - 52 - 400 would put its top at -112, so it stops at 44, or 88 at scale
    // 2.
    struct Case { float scale; juce::Rectangle<int> roll; juce::Rectangle<int> box; };
    const Case cases[] = {
        { 1.0f, { 0, 40, 1400, 760 }, { 1130, 800 - 52 - 400, 260, 400 } },
        { 1.0f, { 0, 40, 1400, 300 }, { 1130, 44, 260, 400 } },   // a short editor: reaches below the roll
        { 2.0f, { 0, 40, 1400, 300 }, { 1400 - 20 - 520, 88, 520, 416 } },
    };

    // 24 lines of 16 px make 384 px. The scale applies to the padding, 16 or 32 px, but not to the
    // line height passed in, hence 400 and 416.
    for (const auto& c : cases)
        EXPECT_EQ (perfOverlayBox (c.roll, 24, 16.0f, c.scale), c.box) << c.scale;
}

TEST (PerfOverlay, FramesPerSecondRefreshEveryHalfSecond)
{
    PerfHudState hud;
    // The first frame starts the interval and is counted too, so the refresh at 505 ms divides 16
    // frames, not 15, by the elapsed time: about 31.7 per second. The count then starts again from
    // 0.
    countPerfOverlayFrame (hud, 1000.0);

    for (int i = 1; i < 15; ++i)
        countPerfOverlayFrame (hud, 1000.0 + i * 33.0);

    EXPECT_FLOAT_EQ (hud.fpsValue, 0.0f) << "462 ms: not yet";
    countPerfOverlayFrame (hud, 1000.0 + 15 * 33.0 + 10.0);
    EXPECT_NEAR (hud.fpsValue, 16 * 1000.0 / 505.0, 1e-3);
    EXPECT_EQ (hud.fpsFrameCount, 0);
}

TEST (PerfReport, HeaderBufferAndFigures)
{
    auto f = figuresAt (48000.0, 512, 2.0f);
    f.wrapperType = juce::AudioProcessor::wrapperType_VST3;
    f.overrunCount = 3;
    f.paintMs = 4.5f;
    f.uiTickMs = 0.125f;
    f.noteCount = 12;
    f.activeVoices = 2;
    f.editorWidth = 1400;
    f.editorHeight = 850;
    f.synthName = "Pad Machine";

    const auto lines = linesOf (buildPerfReport (f));
    ASSERT_EQ (lines.size(), 25) << "24 lines, each ending with a newline";
    EXPECT_TRUE (lines[24].isEmpty());
    EXPECT_EQ (lines[0], "=== Norvalento perf report ===");
    EXPECT_EQ (lines[1], "version 0.9.9.5  wrapper VST3");
    EXPECT_EQ (lines[2], "buffer 512 smp @ 48000 Hz  (budget 10.67 ms)");
    EXPECT_EQ (lines[3], "audio.block   2.000 ms");
    EXPECT_EQ (lines[8], "audio.overruns 3");
    EXPECT_EQ (lines[9], "paint.total   4.500 ms");
    EXPECT_EQ (lines[13], "paint.spectro 0.000 ms");
    EXPECT_EQ (lines[21], "ui.tick       0.125 ms");
    EXPECT_EQ (lines[22], "session: notes 12  voices 2  editor 1400x850");
    EXPECT_EQ (lines[23], "synth: Pad Machine");

    f.wrapperType = juce::AudioProcessor::wrapperType_Standalone;
    f.sampleRate = 44100.0;
    EXPECT_EQ (linesOf (buildPerfReport (f))[1], "version 0.9.9.5  wrapper Standalone");
    EXPECT_EQ (linesOf (buildPerfReport (f))[2], "buffer 512 smp @ 44100 Hz  (budget 11.61 ms)");

    // A rate of 0 must print a budget of 0.00, not the result of a division by zero.
    f.sampleRate = 0.0;
    EXPECT_EQ (linesOf (buildPerfReport (f))[2], "buffer 512 smp @ 0 Hz  (budget 0.00 ms)");
}

TEST (PerfTimerTest, FeedsADecayingPeakOnceOnEveryWayOut)
{
    std::atomic<float> figure { 10.0f };
    fakeNowMs = 100.0;

    {
        PerfTimer timer (figure, &fakeClock);
        fakeNowMs += 2.0;
    }

    // 2 ms is below the decayed peak of 9.95, so the decayed value stays.
    EXPECT_FLOAT_EQ (figure.load(), 10.0f * 0.995f) << "a short tick only lets the peak decay";

    {
        PerfTimer timer (figure, &fakeClock);
        fakeNowMs += 12.0;
        // Recorded here, 12 ms beats the decayed peak and replaces it. A second recording in the
        // destructor would see 62 ms and show up in the check below.
        timer.record();
        fakeNowMs += 50.0; // the destructor records nothing more
    }

    EXPECT_FLOAT_EQ (figure.load(), 12.0f);
}

TEST (PerfOverlayPainting, OverlayBevelAndRenderingNotice)
{
    // The positions and colours checked below are those of 100 %, so the scale is fixed for the
    // length of the test.
    nvtest::ScopedUiScale scale (100);
    juce::Image image (juce::Image::ARGB, 900, 700, true);
    const juce::Rectangle<int> roll (0, 40, 900, 660);
    PerfHudState hud;

    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff111827));
        paintEditorBevel (g, 900, 700);
        auto f = figuresAt (48000.0, 512, 5.5f);
        f.synthMs = 2.1f;
        f.paintMs = 6.25f;
        f.paintSections = { 0.1f, 1.2f, 0.0f, 0.0f, 0.3f, 0.4f, 3.2f, 0.2f, 0.1f, 0.6f, 0.0f };
        f.uiTickMs = 0.8f;
        paintPerfOverlay (g, f, hud, roll, 1000.0);
    }

    nvtest::saveImageSnapshot (image, "perf-overlay");

    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xff01030a)) << "the bevel's outline";
    // Painting stores the box it used in the hud state, which is where the test reads it back.
    const auto box = hud.perfHudBounds;
    EXPECT_EQ (box.getWidth(), 260);
    EXPECT_EQ (box.getRight(), 890);
    EXPECT_EQ (box.getBottom(), 700 - 52);
    EXPECT_EQ (image.getPixelAt (box.getX() + box.getWidth() / 2, box.getY()), kAmber) << "the border at 51.6 %";

    juce::Image covered (juce::Image::ARGB, 900, 700, true);
    {
        juce::Graphics g (covered);
        g.fillAll (juce::Colours::white);
        paintRenderingNotice (g, 900, 700);
    }

    nvtest::saveImageSnapshot (covered, "perf-rendering-notice");
    // Black at 204 of 255 over white leaves 51; the tolerance allows for rounding in the blend.
    EXPECT_NEAR (covered.getPixelAt (20, 20).getRed(), 255 - 0xcc, 2) << "the editor darkened by black at 0xcc";
    EXPECT_EQ (covered.getPixelAt (310 + 10, 315 + 35), juce::Colour (0xff1e293b)) << "inside the box, left of the text";
}
