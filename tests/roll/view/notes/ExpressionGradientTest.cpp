/*
 * Checks how a note's expression becomes the colour gradient painted on its body. A source value
 * in 0..1 is read at a beat (expressionSourceValueAt), a map built from the note and the preset
 * list turns it into a colour (ExpressionGradientMap), and makeExpressionGradient samples the two
 * across the note's rectangle. The early tests take that whole path and compare its stops with the
 * map's own answers; the later ones pin the pitch range, lane lookup, preset choice and
 * interpolation separately, mostly as tables of cases.
 */
#include "roll/view/notes/ExpressionGradient.h"

#include "model/CcLane.h"
#include "model/Note.h"

#include <gtest/gtest.h>

namespace
{
const std::vector<GradientPreset> presets = buildGradientPresets();
// The centre line is at y = 50 and the middle at x = 115, which the expected end points below rely
// on.
const juce::Rectangle<float> noteArea (100.0f, 40.0f, 30.0f, 20.0f);

// The note spans beats 4 to 6, so in the tests beat 5 is half way through its curves (t = 0.5) and
// beat 6 is their end.
Note colouredNote (int mode)
{
    Note note;
    note.startBeat = 4.0;
    note.lengthBeats = 2.0;
    note.exprColourMode = mode;
    return note;
}

/** Colours equal but for the rounding of one channel step (the sampled beat is not exact). */
void expectAbout (juce::Colour actual, juce::Colour expected, float width, int stop)
{
    // Goes through the channel getters as member pointers, so alpha is held to the same tolerance
    // of one step as red, green and blue.
    for (auto channel : { &juce::Colour::getAlpha, &juce::Colour::getRed, &juce::Colour::getGreen, &juce::Colour::getBlue })
        EXPECT_NEAR ((actual.*channel)(), (expected.*channel)(), 1) << width << " px, stop " << stop;
}

/** Every colour of the gradient equals `colour`. */
void expectEvenly (const juce::ColourGradient& gradient, juce::Colour colour, const char* what)
{
    // Compares exact ARGB values: an even source gives every stop the same input, so there is no
    // sampling error to allow for.
    for (int i = 0; i < gradient.getNumColours(); ++i)
        EXPECT_EQ (gradient.getColour (i).getARGB(), colour.getARGB()) << what << ", stop " << i;
}
} // namespace

TEST (ExpressionGradient, OneStopAboutEverySixPixels)
{
    struct Case { float width; int intervals; };
    // The count is the width divided by 6 and cut to a whole number, held to 8..128: 30 px would
    // give 5 and is raised to 8, 767 / 6 = 127.8 gives 127, and 2000 / 6 = 333 is lowered to 128.
    // A width of 0 still yields a full set of stops.
    const Case cases[] = { { 30.0f, 8 }, { 10.0f, 8 }, { 0.0f, 8 }, { 60.0f, 10 }, { 767.0f, 127 }, { 2000.0f, 128 } };

    Note note = colouredNote (ExpressionColourMode::kPressure);
    // A straight ramp from 0 to 1 makes the pressure at any position equal to that position, so
    // the map can be asked directly for the colour expected at each stop.
    note.pressurePoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) };
    const ExpressionGradientMap map (note, presets);

    for (const auto& c : cases)
    {
        const juce::Rectangle<float> r (100.0f, 40.0f, c.width, 20.0f);
        const auto gradient = makeExpressionGradient (note, r, presets, {});

        // Stops the test on a wrong count, since the loop below reads the stops by index. There is
        // one more stop than intervals because both ends have one.
        ASSERT_EQ (gradient.getNumColours(), c.intervals + 1) << c.width;
        EXPECT_EQ (gradient.point1, juce::Point<float> (100.0f, 50.0f));
        EXPECT_EQ (gradient.point2, juce::Point<float> (100.0f + c.width, 50.0f));
        EXPECT_FALSE (gradient.isRadial);

        for (int i = 0; i <= c.intervals; ++i)
        {
            const double at = (double) i / c.intervals;
            EXPECT_NEAR (gradient.getColourPosition (i), at, 1e-9) << c.width << " #" << i;
            expectAbout (gradient.getColour (i), map.colourAt (at), c.width, i);
        }
    }
}

TEST (ExpressionGradient, VelocityGivesOneColour)
{
    // Velocity is one number for the whole note, so two equal stops are enough. The gradient line
    // is then 1 px long, from the centre of the area (115, 50) to (116, 50), and does not depend
    // on the note's width.
    Note note = colouredNote (ExpressionColourMode::kVelocity);
    note.velocity = 127;
    const auto gradient = makeExpressionGradient (note, noteArea, presets, {});

    EXPECT_EQ (gradient.getNumColours(), 2);
    expectEvenly (gradient, ExpressionGradientMap (note, presets).colourAt (1.0), "velocity 127");
    EXPECT_EQ (gradient.getColour (0), juce::Colour (0xFFEF4444));
    EXPECT_EQ (gradient.point1, juce::Point<float> (115.0f, 50.0f));
    EXPECT_EQ (gradient.point2, juce::Point<float> (116.0f, 50.0f));

    // Release velocity is scaled like velocity: 127 gives 1.0 and the last colour of the preset, 0
    // gives 0.0 and its first colour.
    note.exprColourMode = ExpressionColourMode::kReleaseVelocity;
    note.releaseVelocity = 0;
    expectEvenly (makeExpressionGradient (note, noteArea, presets, {}), juce::Colour (0xFF0066FF), "release velocity 0");
}

TEST (ExpressionGradient, OwnStopsAtAnEvenSlide)
{
    Note note = colouredNote (ExpressionColourMode::kSlide);
    // The note's own stops take the place of the preset. Half way from red to blue both channels
    // are 127.5, which rounds up to 0x80.
    note.gradientStops = { { 0.0f, 0xFFFF0000 }, { 1.0f, 0xFF0000FF } };
    // A note without slide points reads as 0.5 throughout. Slide is still sampled as a curve, so
    // the gradient has the usual 9 stops for 30 px, unlike the two of velocity.
    ASSERT_DOUBLE_EQ (note.slideAt (5.0), 0.5);

    const auto gradient = makeExpressionGradient (note, noteArea, presets, {});
    EXPECT_EQ (gradient.getNumColours(), 9);
    expectEvenly (gradient, juce::Colour (0xFF800080), "half way from red to blue");
}

TEST (ExpressionGradient, PitchMapsOverTheSketchOrTheMidiRange)
{
    Note note = colouredNote (ExpressionColourMode::kPitch);
    ExpressionSources sources;
    // One unbent note spans no pitch at all, so the range is opened to an octave above it, 60..72.
    // The note then sits at the bottom, (60 - 60) / 12 = 0.
    sources.pitchRange = computeExpressionPitchRange (std::vector<Note> { note });
    EXPECT_DOUBLE_EQ (sources.pitchRange.lo, 60.0);
    EXPECT_DOUBLE_EQ (sources.pitchRange.hi, 72.0);
    expectEvenly (makeExpressionGradient (note, noteArea, presets, sources), ExpressionGradientMap (note, presets).colourAt (0.0),
                  "a single note at 60");

    // a bend up an octave sweeps through the sketch's range
    note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 12.0) };
    sources.pitchRange = { 60.0, 72.0 };
    // At beat 5 the bend has reached 6 semitones: (66 - 60) / 12 = 0.5. At beat 6 it has reached
    // 72, the top of the range.
    EXPECT_DOUBLE_EQ (expressionSourceValueAt (ExpressionColourMode::kPitch, note, 5.0, sources), 0.5);
    EXPECT_DOUBLE_EQ (expressionSourceValueAt (ExpressionColourMode::kPitch, note, 6.0, sources), 1.0);

    // With the global flag set the sketch's range is ignored and the pitch is divided by 127. A
    // note at 127 bent up by 12 would give 139 / 127, so the result has to be held to 1.
    sources.exprPitchGlobal = true;
    EXPECT_DOUBLE_EQ (expressionSourceValueAt (ExpressionColourMode::kPitch, note, 5.0, sources), 66.0 / 127.0);
    note.noteNumber = 127;
    EXPECT_DOUBLE_EQ (expressionSourceValueAt (ExpressionColourMode::kPitch, note, 6.0, sources), 1.0) << "held to 1";
}

TEST (ExpressionGradient, SketchPitchRange)
{
    const auto at = [] (int noteNumber, CurvePointList points = {}, double micro = 0.0)
    {
        Note n;
        n.noteNumber = noteNumber;
        n.pitchPoints = std::move (points);
        n.microPitch = micro;
        return n;
    };

    struct Case { const char* name; std::vector<Note> notes; double lo, hi; };
    // Pitch points count relative to the note number: 60 with points at -2 and 5 gives 58..65. A
    // span that is too narrow becomes an octave from its low end, so 0.3 semitones turns into
    // 60..72 while the 4 semitones of the third stay as they are. With no notes the low end is
    // 127, and the same widening gives 139.
    const Case cases[] = {
        { "no notes", {}, 127.0, 139.0 },
        { "one note", { at (60) }, 60.0, 72.0 },
        { "a third", { at (60), at (64) }, 60.0, 64.0 },
        { "pitch points widen it", { at (60, { CurvePoint (0.0, -2.0), CurvePoint (1.0, 5.0) }) }, 58.0, 65.0 },
        { "micro-pitch does not", { at (60, {}, 0.4), at (60) }, 60.0, 72.0 },
        { "under half a semitone", { at (60, { CurvePoint (0.0, 0.3) }) }, 60.0, 72.0 },
    };

    for (const auto& c : cases)
    {
        const auto range = computeExpressionPitchRange (c.notes);
        EXPECT_DOUBLE_EQ (range.lo, c.lo) << c.name;
        EXPECT_DOUBLE_EQ (range.hi, c.hi) << c.name;
    }
}

TEST (ExpressionGradient, CcLaneValues)
{
    CcLane ramp;
    ramp.id = 3;
    // Lane points are placed in beats of the sketch, not of the note: beat 5 is half way between 4
    // and 6, which gives 0.6.
    ramp.points = { CurvePoint (4.0, 0.2), CurvePoint (6.0, 1.0) };
    CcLane waved = ramp;
    waved.id = 4;
    waved.lfos.emplace_back();                                          // no wave: skipped
    waved.lfos.emplace_back();
    waved.lfos.back().startT = 100.0;                                   // far from the note, still read
    waved.lfos.back().endT = 101.0;
    // The wave is flat at 0.9, so the lookup gives the same value wherever it is read. It also
    // differs from the 0.6 of the copied lane points, which shows that the LFO wins over them.
    waved.lfos.back().generatedPoints = { CurvePoint (0.0, 0.9), CurvePoint (10.0, 0.9) };
    CcLane empty;
    empty.id = 5;
    // Set away from 0.5 on purpose: the expected 0.5 shows that a lane without points gives the
    // neutral value and not its default.
    empty.defaultValue = 0.9;
    const std::vector<CcLane> lanes { ramp, waved, empty };

    ExpressionSources sources;
    // The sources hold a pointer to the list, so the list must outlive each lookup made through
    // them.
    sources.ccLanes = &lanes;

    struct Case { const char* name; int laneId; const std::vector<CcLane>* lanes; double value; };
    const Case cases[] = {
        { "lane points", 3, &lanes, 0.6 },
        { "the first LFO with a wave", 4, &lanes, 0.9 },
        { "an empty lane", 5, &lanes, 0.5 },
        { "a lane that is gone", 9, &lanes, 0.5 },
        { "no lane chosen", -1, &lanes, 0.5 },
        { "no lane list", 3, nullptr, 0.5 },
    };

    for (const auto& c : cases)
    {
        Note note = colouredNote (ExpressionColourMode::kCcLane);
        note.exprCcLane = c.laneId;
        sources.ccLanes = c.lanes;
        EXPECT_NEAR (expressionSourceValueAt (ExpressionColourMode::kCcLane, note, 5.0, sources), c.value, 1e-9) << c.name;
    }

    // a missing lane colours the note at the middle of its map
    Note gone = colouredNote (ExpressionColourMode::kCcLane);
    gone.exprCcLane = 9;
    sources.ccLanes = &lanes;
    expectEvenly (makeExpressionGradient (gone, noteArea, presets, sources), ExpressionGradientMap (gone, presets).colourAt (0.5),
                  "missing lane");
}

TEST (ExpressionGradient, OtherSourcesAndUnknownModes)
{
    Note note = colouredNote (ExpressionColourMode::kPressure);
    // Flat curves with a different value each: the beat does not matter, and reading pan for
    // pressure would show. Slide has no points here and gives 0.5, the same value as no mode or a
    // number outside the known modes.
    note.pressurePoints = { CurvePoint (0.0, 0.25), CurvePoint (1.0, 0.25) };
    note.panPoints = { CurvePoint (0.0, 0.75), CurvePoint (1.0, 0.75) };

    struct Case { int mode; double value; };
    const Case cases[] = {
        { ExpressionColourMode::kPressure, 0.25 }, { ExpressionColourMode::kSlide, 0.5 }, { ExpressionColourMode::kPan, 0.75 },
        { ExpressionColourMode::kNone, 0.5 }, { 8, 0.5 }, { -3, 0.5 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (expressionSourceValueAt (c.mode, note, 5.0, {}), c.value) << c.mode;
}

TEST (ExpressionGradient, PresetByIndex)
{
    struct Case { int index; const char* name; };
    // Index 7 is the last valid one; 8, a negative index and a huge one all give the first preset.
    const Case cases[] = { { 0, "Cool \xe2\x86\x92 Hot" }, { 3, "Sunset" }, { 7, "Thermal" }, { 8, "Cool \xe2\x86\x92 Hot" },
                           { -1, "Cool \xe2\x86\x92 Hot" }, { 1000, "Cool \xe2\x86\x92 Hot" } };

    // The names hold bytes above 0x7F, so they have to be read explicitly as UTF-8; a plain char
    // pointer passed to juce::String is taken as ASCII.
    for (const auto& c : cases)
        EXPECT_EQ (getGradientPreset (presets, c.index).name, juce::String (juce::CharPointer_UTF8 (c.name))) << c.index;

    // The reference outlives the temporary empty list, so the fallback cannot be stored in the
    // list passed in. The address check below relies on the same rule.
    const auto& fallback = getGradientPreset ({}, 2);
    EXPECT_EQ (fallback.name, "Fallback");
    ASSERT_EQ (fallback.stops.size(), 2u);
    EXPECT_EQ (fallback.stops[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ (fallback.stops[1].colour, 0xFF22C55Eu);
    EXPECT_EQ (&getGradientPreset ({}, 0), &fallback) << "one fallback for the life of the program";

    // a note whose preset index is out of range is coloured by the first preset
    Note note = colouredNote (ExpressionColourMode::kVelocity);
    note.exprGradient = 42;
    EXPECT_EQ (ExpressionGradientMap (note, presets).colourAt (0.0), juce::Colour (0xFF0066FF));
    // With no presets at all the map uses the fallback, whose last stop is this green.
    EXPECT_EQ (ExpressionGradientMap (note, {}).colourAt (1.0), juce::Colour (0xFF22C55E));
}

TEST (ExpressionGradient, PresetColours)
{
    // Two stops at 0.6 make a hard edge from grey to red; the other presets cover a single stop
    // and no stops, where the map answers with white.
    const std::vector<GradientPreset> list {
        { "three", { { 0.2f, 0xFF000000 }, { 0.6f, 0xFFC8C8C8 }, { 0.6f, 0xFFFF0000 }, { 1.0f, 0xFF0000FF } } },
        { "one", { { 0.5f, 0xFF123456 } } },
        { "none", {} },
    };

    Note note;
    const auto colourAt = [&] (int preset, double v)
    {
        // The note gets no stops of its own, so the map takes its colours from the chosen entry of
        // the list.
        note.exprGradient = preset;
        return ExpressionGradientMap (note, list).colourAt (v).getARGB();
    };

    struct Case { int preset; double value; juce::uint32 colour; };
    // At 0.4 the value is half way from 0.2 to 0.6, and 200 / 2 = 100 = 0x64. At 0.7 it is a
    // quarter of the way from red to blue: 191.25 rounds to 0xBF and 63.75 to 0x40. On the edge at
    // 0.6 the segment that ends there decides, so grey wins over red.
    const Case cases[] = {
        { 0, -1.0, 0xFF000000 }, { 0, 0.1, 0xFF000000 }, { 0, 0.2, 0xFF000000 },    // before the first stop
        { 0, 0.4, 0xFF646464 },                                                     // half way to grey
        { 0, 0.6, 0xFFC8C8C8 },                                                     // the first segment that holds it
        { 0, 0.7, 0xFFBF0040 },
        { 0, 1.0, 0xFF0000FF }, { 0, 7.0, 0xFF0000FF },
        { 1, 0.0, 0xFF123456 }, { 1, 0.9, 0xFF123456 },
        { 2, 0.3, 0xFFFFFFFF },
    };

    for (const auto& c : cases)
        EXPECT_EQ (colourAt (c.preset, c.value), c.colour) << c.preset << " at " << c.value;
}

TEST (ExpressionGradient, OwnStopColours)
{
    Note note;
    const auto colourAt = [&note] (std::vector<GradientStop> stops, double v)
    {
        note.gradientStops = std::move (stops);
        return ExpressionGradientMap (note, presets).colourAt (v).getARGB();
    };

    const std::vector<GradientStop> inner { { 0.25f, 0xFF000000 }, { 0.75f, 0xFFFFFFFF } };
    const std::vector<GradientStop> step { { 0.0f, 0xFF000000 }, { 0.5f, 0xFF000000 }, { 0.5f, 0xFFFFFFFF }, { 1.0f, 0xFFFFFFFF } };

    struct Case { const char* name; std::vector<GradientStop> stops; double value; juce::uint32 colour; };
    // The segment used is the first whose right end reaches the value. At 0.3 that is the one from
    // 0.5 to 0.5, whose width of zero cannot be divided by, so its left colour is taken. At 0.5
    // the step is still black because its first segment ends there.
    const Case cases[] = {
        { "single stop", { { 0.3f, 0xFF123456 } }, 0.9, 0xFF123456 },
        { "before the first stop", inner, 0.1, 0xFF000000 },
        { "between", inner, 0.5, 0xFF808080 },
        { "after the last stop: the last segment", inner, 0.9, 0xFFFFFFFF },
        { "held to 0..1", inner, -4.0, 0xFF000000 },
        { "alpha is interpolated too", { { 0.0f, 0x00FF0000 }, { 1.0f, 0xFFFF0000 } }, 0.5, 0x80FF0000 },
        { "a zero-width segment gives its left colour", { { 0.5f, 0xFF000000 }, { 0.5f, 0xFFFFFFFF }, { 1.0f, 0xFF0000FF } }, 0.3, 0xFF000000 },
        { "the first segment that reaches the value", step, 0.5, 0xFF000000 },
        { "past the step", step, 0.51, 0xFFFFFFFF },
    };

    for (const auto& c : cases)
        EXPECT_EQ (colourAt (c.stops, c.value), c.colour) << c.name;

    // The note still holds the stops of the last case, and having any makes the map prefer them to
    // the preset.
    EXPECT_TRUE (ExpressionGradientMap (note, presets).usesOwnStops());
}
