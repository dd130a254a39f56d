/*
 * Checks the drawing arithmetic as plain function calls, with no component or graphics context:
 * each test hands numbers to PanelPaintMaths and compares the text, colour, position or rectangle
 * that comes back. The expected results are written out as literals, so a change to a wording, a
 * colour or a row height has to be made here as well. Broken input such as NaN, zero sizes and
 * reversed ranges sits beside the ordinary cases, because its fallback is part of what the
 * painting relies on. The tests share two constants and no state, so they can run in any order.
 */
#include "voice/panel/paint/PanelPaintMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The numbers and texts behind the voice panel's own painting: what the gate meter reads and
// lights, which bus line wins, how the file strip's window maps and zooms, which gate a scope drag
// sets, and which rows of the calibration overlay fit.

namespace PanelPaintMathsTest
{
namespace maths = PanelPaintMaths;
// Comparisons with NaN are false, so a clamp built from them can let it through. The cases using
// this value pin the fallback each function has to choose instead.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST (PanelPaintMaths, TheMeterReadsTheLevelInItsZoneColour)
{
    struct Case
    {
        float gain;
        const char* text;
        juce::uint32 colour;
    };

    // Levels are 20 * log10 (gain). The colour follows the exact level, not the printed one: 0.5
    // is -6.02 dB, which prints as "-6.0" but already belongs to the zone below -6.
    const Case cases[] = {
        { 1.0f, "0.0", 0xFFEF4444 },       // 0 dB: clipping red
        { 0.99999f, "0.0", 0xFFEF4444 },   // just under 0 dB is not "-0.0"
        { 0.6f, "-4.4", 0xFFEAB308 },      // -4.44 dB: amber
        { 0.5f, "-6.0", 0xFF22C55E },      // -6.02 dB is under -6: green
        { 0.05f, "-26.0", 0xFF38BDF8 },    // blue above -40
        { 0.005f, "-46.0", 0xFF94A3B8 },   // grey below
        { 1.0e-5f, "--", 0xFF94A3B8 },     // at the silence threshold
        { 0.0f, "--", 0xFF94A3B8 },
        { -0.3f, "--", 0xFF94A3B8 },
        { kNaN, "--", 0xFF94A3B8 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (maths::levelReadoutText (c.gain), juce::String (c.text)) << c.gain;
        EXPECT_EQ (maths::levelReadoutColour (c.gain), c.colour) << c.gain;
    }

    // 20 * log10 (0.6) is -4.437 dB, or -44.37 tenths, which rounds to -44.
    EXPECT_EQ (maths::levelReadoutTenths (0.6f), -44);
    // A clamp alone would send infinity to the loud end. Expecting the floor means that input
    // which is not finite has to be caught before any clamping.
    EXPECT_EQ (maths::levelDb (kInf), -60.0f) << "a level that is no number reads the floor";
}

TEST (PanelPaintMaths, TheLevelLightsEachZoneUpToItself)
{
    // Draws the meter as one character per zone in table order, quietest first, so "####." means
    // that only the loudest zone is dark.
    const auto lit = [] (float gain)
    {
        juce::String zones;
        for (const auto& zone : maths::kMeterZones)
            zones << (maths::zoneLit (zone, maths::levelDb (gain)) ? "#" : ".");
        return zones;
    };

    EXPECT_EQ (lit (1.0f), "#####") << "0 dB fills all five zones";
    EXPECT_EQ (lit (0.6f), "####.");
    // The level ends inside this zone, so the lit part stops at the level itself and not at the
    // zone's upper edge.
    EXPECT_NEAR (maths::zoneLitTopDb (maths::kMeterZones[3], maths::levelDb (0.6f)), -4.44f, 0.01f)
        << "the amber zone is lit up to -4.4 dB";
    EXPECT_EQ (lit (0.0f), ".....") << "silence lights nothing";
    EXPECT_EQ (lit (kNaN), ".....");

    // The bar spans -60..0 dB; anything outside stays on it.
    EXPECT_FLOAT_EQ (maths::meterX (-60.0f, 10.0f, 300.0f), 10.0f);
    // -30 dB is halfway along the 60 dB span: 10 + 0.5 * 300 = 160.
    EXPECT_FLOAT_EQ (maths::meterX (-30.0f, 10.0f, 300.0f), 160.0f);
    EXPECT_FLOAT_EQ (maths::meterX (12.0f, 10.0f, 300.0f), 310.0f);
    EXPECT_FLOAT_EQ (maths::meterX (kNaN, 10.0f, 300.0f), 10.0f);
    // A negative width counts as none. Used as it stands, it would put x at 10 + 0.5 * -5 = 7.5,
    // left of the bar.
    EXPECT_FLOAT_EQ (maths::meterX (-30.0f, 10.0f, -5.0f), 10.0f) << "a bar without width";
}

TEST (PanelPaintMaths, AGateTooQuietForTheMeterGetsNoMarker)
{
    // A gain of 0.001 is exactly the bar's left end, so the marker needs a gate above -60 dB, not
    // one equal to it.
    EXPECT_FALSE (maths::gateMarkerShown (0.001f)) << "-60 dB";
    EXPECT_TRUE (maths::gateMarkerShown (0.002f)) << "about -54 dB";
    EXPECT_FALSE (maths::gateMarkerShown (0.0f));
    EXPECT_FALSE (maths::gateMarkerShown (kNaN));

    // The handle's hit area is its whole pixel less half, as high as the bar.
    EXPECT_EQ (maths::gateHandleArea (100.7f, { 10.0f, 20.5f, 300.0f, 9.0f }, 6, 3), juce::Rectangle<int> (97, 20, 6, 10));
    // NaN falls back to the bar's left edge, 10, and less the half of 3 that gives 7. In the case
    // before, 100.7 drops to 100 and gives 97, while the bar's 20.5 to 29.5 widens to the whole
    // pixels 20 to 30.
    EXPECT_EQ (maths::gateHandleArea (kNaN, { 10.0f, 20.5f, 300.0f, 9.0f }, 6, 3).getX(), 7);
}

TEST (PanelPaintMaths, TheBusLineShowsTheMostSeriousNewsOnly)
{
    // Several conditions hold at once here, so this checks the order of precedence: the mismatch
    // beats both the second reader and the plain "Receiving" line.
    maths::BusState both;
    both.alive = true;
    both.foreignBlock = true;
    both.secondReader = true;
    EXPECT_EQ (maths::busLineText (both), "Norvalento / FX version mismatch - update BOTH plugins");
    EXPECT_EQ (maths::busLineColour (both), 0xFFEF4444u);

    // Feedback goes above everything set in the state before, which makes the order feedback,
    // foreign block, second reader.
    auto feedback = both;
    feedback.feedbackSuppressed = true;
    EXPECT_EQ (maths::chooseBusLine (feedback), maths::BusLine::feedbackSuppressed);
    EXPECT_EQ (maths::busLineText (feedback), "Feedback suppressed - pause singing to reset");

    maths::BusState readers;
    readers.secondReader = true;
    // Bus letters count from 0 as A, so 2 is C, and 7 further down is H.
    readers.busIndex = 2;
    EXPECT_EQ (maths::busLineText (readers),
               "Two Norvalentos reading bus C - each gets half the audio. Use one bus per instance");

    maths::BusState rate;
    rate.alive = true;
    rate.rateMismatch = true;
    rate.streamRate = 48000.0;
    rate.hostRate = 44100.0;
    EXPECT_EQ (maths::busLineText (rate), "FX at 48.0k, host at 44.1k - pitch and timing will be wrong");
    EXPECT_EQ (maths::busLineColour (rate), 0xFFEAB308u);

    // The rateMismatch flag is still set, so the same line is chosen. Only the numbers in it fall
    // back to zero, which keeps "nan" out of the text.
    rate.streamRate = std::numeric_limits<double>::quiet_NaN();
    rate.hostRate = 0.0;
    EXPECT_EQ (maths::busLineText (rate), "FX at 0.0k, host at 0.0k - pitch and timing will be wrong")
        << "rates not known read 0";

    maths::BusState receiving;
    receiving.alive = true;
    EXPECT_EQ (maths::busLineText (receiving), "Receiving from Norvalento Audio Send");
    EXPECT_EQ (maths::busLineColour (receiving), 0xFF22C55Eu) << "the text takes the dot's colour";

    maths::BusState silent;
    silent.busIndex = 7;
    EXPECT_EQ (maths::busLineText (silent), "Add Norvalento Audio Send on bus H");
    EXPECT_EQ (maths::busLineColour (silent), maths::busDotColour (false));
    EXPECT_EQ (maths::busDotColour (false), 0xFFEAB308u);
}

TEST (PanelPaintMaths, TheFileStripMapsItsWindowBothWays)
{
    // The two values are the window's start and end, not start and length. This window covers a
    // quarter of the file, so a fraction f lands at 20 + (f - 0.25) / 0.25 * 400.
    const maths::FileView quarter { 0.25, 0.5 };

    EXPECT_FLOAT_EQ (maths::fileFractionToX (0.25, quarter, 20.0f, 400.0f), 20.0f);
    EXPECT_FLOAT_EQ (maths::fileFractionToX (0.375, quarter, 20.0f, 400.0f), 220.0f);
    // This direction is not clamped: (0.75 - 0.25) / 0.25 * 400 + 20 = 820. The way back from x to
    // a fraction is held to the window.
    EXPECT_FLOAT_EQ (maths::fileFractionToX (0.75, quarter, 20.0f, 400.0f), 820.0f) << "beyond the window: off the strip";
    EXPECT_DOUBLE_EQ (maths::fileXToFraction (220.0f, quarter, 20.0f, 400.0f), 0.375);
    EXPECT_DOUBLE_EQ (maths::fileXToFraction (-50.0f, quarter, 20.0f, 400.0f), 0.25) << "held inside the window";
    EXPECT_DOUBLE_EQ (maths::fileXToFraction (kNaN, quarter, 20.0f, 400.0f), 0.25);
    // x = 30 lies to the right of the strip's start, so it is held at the window's end, 0.5, and
    // the zero width must not turn the result into infinity or NaN.
    EXPECT_DOUBLE_EQ (maths::fileXToFraction (30.0f, quarter, 20.0f, 0.0f), 0.5) << "a strip without width";

    // The zoom bar sits over the second quarter; a full view has none.
    EXPECT_EQ (maths::zoomBar (quarter, { 20.0f, 5.0f, 400.0f, 14.0f }), juce::Rectangle<float> (120.0f, 5.0f, 100.0f, 1.5f));
    EXPECT_TRUE (maths::zoomBar ({ 0.0, 1.0 }, { 20.0f, 5.0f, 400.0f, 14.0f }).isEmpty());
    // The true width would be 0.0001 * 400 = 0.04 pixels.
    EXPECT_EQ (maths::zoomBar ({ 0.5, 0.5001 }, { 0.0f, 0.0f, 400.0f, 14.0f }).getWidth(), 2.0f) << "never thinner than 2";

    // Views that make no sense show the whole file.
    for (const auto bad : { maths::FileView { 0.6, 0.2 }, maths::FileView { kNaN, 0.5 }, maths::FileView { 0.3, 0.3 } })
    {
        // A reversed window, a NaN edge and an empty span. The last would make the mapping divide
        // by zero.
        const auto v = maths::sanitised (bad);
        EXPECT_EQ (v.start, 0.0);
        EXPECT_EQ (v.end, 1.0);
    }

    EXPECT_EQ (maths::sampleFraction (500, 0), 0.0) << "no length: position 0";
    EXPECT_EQ (maths::sampleFraction (500, 1000), 0.5);
    EXPECT_EQ (maths::peakScale (0.5f), 2.0f);
    // Plain normalising would scale this peak by 1 / 0.0005 = 2000 and draw noise at full height.
    EXPECT_EQ (maths::peakScale (0.0005f), 1.0f) << "near silence is not blown up";
    EXPECT_EQ (maths::peakScale (kNaN), 1.0f);
}

TEST (PanelPaintMaths, ZoomingKeepsTheFractionUnderTheMouseAndStaysInTheFile)
{
    constexpr float x = 20.0f, w = 400.0f;

    // At the strip's left edge the view keeps its start.
    auto in = maths::zoomFileView ({ 0.25, 0.75 }, 1.0 / 1.35, x, x, w);
    // The factor multiplies the span, so 1 / 1.35 zooms in. With the mouse on the left edge, the
    // fraction to hold is the start itself.
    EXPECT_DOUBLE_EQ (in.start, 0.25);
    EXPECT_NEAR (in.end - in.start, 0.5 / 1.35, 1e-12);

    // Under the mouse in the middle, the same fraction stays in the middle.
    const auto centred = maths::zoomFileView ({ 0.2, 0.6 }, 0.5, x + w / 2, x, w);
    // The mouse is over 0.4 and the span shrinks from 0.4 to 0.2, half of it on each side: 0.3 to
    // 0.5.
    EXPECT_NEAR (centred.start, 0.3, 1e-12);
    EXPECT_NEAR (centred.end, 0.5, 1e-12);

    // Zooming out beyond the file stops at the whole file, from any window.
    auto out = maths::FileView { 0.6, 0.9 };
    for (int i = 0; i < 10; ++i)
        out = maths::zoomFileView (out, 1.35, x + w * 0.9f, x, w);
    // The span passes 1 at the fifth step (0.3 * 1.35^5 is about 1.35), so the remaining steps
    // also check that a full view stays put.
    EXPECT_DOUBLE_EQ (out.start, 0.0);
    EXPECT_DOUBLE_EQ (out.end, 1.0);

    // A window pushed out of the file is shifted back, its span kept.
    const auto right = maths::zoomFileView ({ 0.75, 0.95 }, 1.35, x + w * 0.2f, x, w);
    // The mouse holds 0.79 and the new span is 0.2 * 1.35 = 0.27, giving 0.736 to 1.006. Shifting
    // by 0.006 ends it at 1; cutting the end off instead would shrink the span.
    EXPECT_DOUBLE_EQ (right.end, 1.0);
    EXPECT_NEAR (right.end - right.start, 0.27, 1e-12);

    // Zooming in stops at 0.002 of the file; a factor that is no zoom changes nothing.
    auto deep = maths::FileView {};
    for (int i = 0; i < 40; ++i)
        deep = maths::zoomFileView (deep, 1.0 / 1.35, x + w / 3, x, w);
    // Unlimited, 40 steps would leave about 0.000006 of the file; the limit takes hold after about
    // 21.
    EXPECT_NEAR (deep.end - deep.start, maths::kMinFileViewSpan, 1e-12);

    // Zero would collapse the span, a negative factor would reverse it and NaN would spread into
    // both edges. The exact comparisons below require the old view back unaltered.
    for (const double factor : { 0.0, -2.0, (double) kNaN })
    {
        const auto same = maths::zoomFileView ({ 0.1, 0.4 }, factor, x, x, w);
        EXPECT_EQ (same.start, 0.1);
        EXPECT_EQ (same.end, 0.4);
    }
}

TEST (PanelPaintMaths, AScopeDragSetsTheGateByItsDistanceFromTheCentre)
{
    // A 100-high scope: the centre line at 50, the half height less 2 is 48.
    EXPECT_NEAR (maths::gateFromScopeY (48.0f, 0.0f, 100.0f), 2.0f / 48.0f, 1e-6);
    EXPECT_NEAR (maths::gateFromScopeY (52.0f, 0.0f, 100.0f), 2.0f / 48.0f, 1e-6) << "below the line the same";
    EXPECT_NEAR (maths::gateKnobDb (2.0f / 48.0f), -27.6f, 0.05f);

    // A distance of zero would be a gate of 0, which has no finite dB value, so the smallest gate
    // is returned instead.
    EXPECT_FLOAT_EQ (maths::gateFromScopeY (50.0f, 0.0f, 100.0f), 0.00025f) << "on the centre line";
    EXPECT_FLOAT_EQ (maths::gateKnobDb (0.00025f), -72.0f) << "-72.04 dB is held at the knob's floor";
    // The distance is 80, and 80 / 48 = 1.67 is cut to 0.9.
    EXPECT_FLOAT_EQ (maths::gateFromScopeY (-30.0f, 0.0f, 100.0f), 0.9f) << "far outside: the top gate";
    EXPECT_FLOAT_EQ (maths::gateFromScopeY (kNaN, 0.0f, 100.0f), 0.00025f);
    EXPECT_FLOAT_EQ (maths::gateFromScopeY (7.0f, 0.0f, 0.0f), 0.9f) << "a scope without height divides by 1";
    EXPECT_FLOAT_EQ (maths::gateKnobDb (kNaN), -72.0f);
}

TEST (PanelPaintMaths, TheTextsOfPillsKeysAndTheTuneGraph)
{
    EXPECT_EQ (maths::captureStateText (true, true), "Both");
    EXPECT_EQ (maths::captureStateText (true, false), "Monitor");
    EXPECT_EQ (maths::captureStateText (false, true), "Record");
    EXPECT_EQ (maths::captureStateText (false, false), "Off");

    // The first number counts semitones from C, so 9 is A. The second is 3 for minor and 2 for
    // major.
    EXPECT_EQ (maths::keyChipText (9, 3), "A minor");
    EXPECT_EQ (maths::keyChipText (1, 2), "C# major");
    EXPECT_EQ (maths::keyChipText (12, 2), "") << "no valid key, no text";
    // 0 is a valid C, so here it is the 1 that leaves the chip empty.
    EXPECT_EQ (maths::keyChipText (0, 1), "");

    EXPECT_EQ (maths::keyListeningText (1), "Listening - 1 note heard. Press again when done.");
    EXPECT_EQ (maths::keyListeningText (0), "Listening - 0 notes heard. Press again when done.");

    EXPECT_EQ (maths::tuneZoomText (12.0f), "12 st  (scroll to zoom)");
    // The float product is not exactly 9.6. The text keeps at most two decimals and drops trailing
    // zeros, as "12" and "7.68" also show.
    EXPECT_EQ (maths::tuneZoomText (12.0f * 0.8f), "9.6 st  (scroll to zoom)");
    EXPECT_EQ (maths::tuneZoomText (7.68f), "7.68 st  (scroll to zoom)");
    EXPECT_EQ (maths::tuneZoomText (kNaN), "0 st  (scroll to zoom)");

    // The space after the last escape is needed: C and A are hex digits, so without it they would
    // be read as part of the escape.
    EXPECT_EQ (maths::tuneTargetText (60), juce::String::fromUTF8 ("\xe2\x86\x92 C4")) << "middle C";
    EXPECT_EQ (maths::tuneTargetText (70), juce::String::fromUTF8 ("\xe2\x86\x92 A#4"));
    EXPECT_EQ (maths::tuneTargetText (-1), "");

    // Fractions are cut off, not rounded: 420.9 reads 420.
    EXPECT_EQ (maths::vowelFormantText (true, 420.9f, 880.2f), "420 / 880");
    EXPECT_EQ (maths::vowelFormantText (false, 420.0f, 880.0f), "--");
    EXPECT_EQ (maths::vowelFormantText (true, 0.0f, 880.0f), "--") << "a formant not measured";
}

TEST (PanelPaintMaths, TheCalibrationOverlayDropsRowsThatDoNotFit)
{
    // A page whose overlay content (less the 10 inset, 10 and 6 inside) is 60, 57, 56 or 70 high.
    const auto overlay = [] (int innerHeight, bool holding)
    { return maths::layoutCalibrationOverlay ({ 0, 0, 400, innerHeight + 2 * 10 + 2 * 6 }, 1.0f, holding); };

    // The page is 400 by 92. Taking 10 off all round and then 10 at the sides and 6 above and
    // below leaves the inner area at (20, 16), 360 by 60.
    const auto sixty = overlay (60, false);
    EXPECT_EQ (sixty.inner.getHeight(), 60);
    EXPECT_TRUE (sixty.hint.isEmpty()) << "60 high: title and level row, no hint";
    EXPECT_EQ (sixty.levelRow, juce::Rectangle<int> (20, 16 + 16 + 2, 380 - 20, 11));
    EXPECT_EQ (sixty.title, juce::Rectangle<int> (20, 16, 360, 16));
    // Five columns of 360 / 5 = 72 lose 2 on each side, leaving 68. Below the level row and a gap
    // of 3, 28 pixels remain, and the height is capped at 26.
    EXPECT_EQ (sixty.vowelBoxes[0], juce::Rectangle<float> (22.0f, 48.0f, 68.0f, 26.0f));
    EXPECT_EQ (sixty.vowelBoxes[4].getRight(), 20.0f + 360.0f - 2.0f);

    // At 57 the title, level row and gaps take 16 + 2 + 11 + 3 = 32 and leave 25 for the boxes.
    // One pixel less and the level row goes.
    EXPECT_FALSE (overlay (57, false).levelRow.isEmpty());
    EXPECT_TRUE (overlay (56, false).levelRow.isEmpty()) << "below 57: no level row either";
    EXPECT_TRUE (overlay (56, false).hint.isEmpty());

    const auto tall = overlay (70, false);
    EXPECT_EQ (tall.hint, juce::Rectangle<int> (20, 32, 360, 13));
    EXPECT_EQ (tall.vowelBoxes[0].getY(), 16.0f + 16.0f + 13.0f + 2.0f + 11.0f + 3.0f);
    // The inner area ends at 16 + 70 = 86 and the boxes start at 61.
    EXPECT_EQ (tall.vowelBoxes[0].getHeight(), 25.0f) << "the boxes take what is left, at most 26";

    // Holding a vowel, the header gives its right 40 to the squares and 58 more to their text.
    const auto holding = overlay (70, true);
    EXPECT_EQ (holding.holdSquaresX, 340.0f);
    // The squares start at 380 - 40 = 340. The text ends 6 before them, at 334, and the title
    // stops where the text begins.
    EXPECT_EQ (holding.holdText, juce::Rectangle<int> (276, 16, 58, 16));
    EXPECT_EQ (holding.title.getRight(), 276);

    // A page smaller than its insets gives nothing, never negative sizes.
    const auto tiny = maths::layoutCalibrationOverlay ({ 0, 0, 15, 15 }, 1.0f, true);
    // 15 less an inset of 10 on both sides would be -5.
    EXPECT_TRUE (tiny.panel.isEmpty());
    EXPECT_GE (tiny.vowelBoxes[2].getWidth(), 0.0f);
    EXPECT_GE (tiny.vowelBoxes[2].getHeight(), 0.0f);

    // At 200 % the rows grow with their fonts: an inner height of 120 is what 60 is at 100 %.
    const auto twice = maths::layoutCalibrationOverlay ({ 0, 0, 800, 120 + 2 * 20 + 2 * 12 }, 2.0f, true);
    EXPECT_EQ (twice.inner.getHeight(), 120);
    EXPECT_TRUE (twice.hint.isEmpty());
    EXPECT_EQ (twice.levelRow.getHeight(), 22);
    EXPECT_EQ (twice.title.getHeight(), 32);
    // The rows and gaps take 32 + 4 + 22 + 6 = 64 of the 120. The 56 left over is held at the
    // doubled cap of 52.
    EXPECT_EQ (twice.vowelBoxes[0].getHeight(), 52.0f);
    EXPECT_EQ (twice.holdSquare, 14.0f);

    // 0.1 is -20 dB, which is 40 dB above the floor of a 60 dB scale.
    EXPECT_FLOAT_EQ (maths::calibrationLevelFraction (0.1f), 40.0f / 60.0f);
    EXPECT_FLOAT_EQ (maths::calibrationLevelFraction (kNaN), 0.0f);
}

TEST (PanelPaintMaths, RouteFadesShowOnlyWhereRowsAreHidden)
{
    struct Case
    {
        int scroll, maxScroll;
        bool top, bottom;
    };

    // Seven rows of 26 in a list of six: 26 to scroll.
    const Case cases[] = { { 0, 26, false, true }, { 26, 26, true, false }, { 13, 52, true, true }, { 0, 0, false, false } };

    // The top fade needs something scrolled away above (scroll over 0), the bottom one something
    // left below (scroll under maxScroll). A list that fits has 0 of 0 and shows neither.
    for (const auto& c : cases)
    {
        const auto fades = maths::routeFades (c.scroll, c.maxScroll);
        EXPECT_EQ (fades.top, c.top) << c.scroll << " of " << c.maxScroll;
        EXPECT_EQ (fades.bottom, c.bottom) << c.scroll << " of " << c.maxScroll;
    }

    EXPECT_EQ (maths::routeColour (3), 0xFFA78BFAu);
    EXPECT_EQ (maths::routeColour (99), 0xFFFBBF24u) << "kinds outside are PUNCH's";
    EXPECT_EQ (maths::unitValue (kNaN), 0.0f);
    EXPECT_EQ (maths::unitValue (1.7f), 1.0f);
}
} // namespace PanelPaintMathsTest
