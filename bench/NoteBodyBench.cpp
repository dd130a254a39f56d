/*
 * Times the building of note shapes and colours from dense curve data. Each benchmark prepares its
 * note and the builder's other inputs before the loop, so only the builder call is measured. The
 * tube and the curve ribbon come from the same builder and differ in the note's LFO and width; the
 * flat ribbon and the gradient have builders of their own. Results go to DoNotOptimize so that the
 * compiler cannot discard the work.
 */
#include "roll/view/notes/CurveNoteBody.h"
#include "roll/view/notes/ExpressionGradient.h"
#include "roll/view/notes/PlainNoteBody.h"

#include "support/DenseSketch.h"

#include <benchmark/benchmark.h>

// One note body per iteration at the builders' limits: the widest tube (6000 columns), the
// longest curve ribbon (2000 samples), the flat ribbon of 600 segments and a gradient of 129 stops.
namespace
{
// Only the width varies between benchmarks. The centre, 310, is the row's top plus half its
// height, and the 20000 px grid is wider than even the 12000 px note.
NoteBodyGeometry wideRow (float w)
{
    NoteBodyGeometry g;
    g.w = w;
    g.rowTop = 300.0f;
    g.rowH = 20.0f;
    g.centreY = 310.0f;
    g.gridArea = { 0.0f, 0.0f, 20000.0f, 800.0f };
    return g;
}

/** The dense sketch's note: 64 pitch points, dense expression curves and a pitch LFO whose 128
    generated points span the whole note. */
Note denseNote()
{
    Note n;
    n.pitchPoints = nvtest::denseCurve (nvtest::kPitchPointsPerNote, 2.0);
    n.pressurePoints = nvtest::denseCurve (nvtest::kExpressionPointsPerCurve, 1.0);
    n.pressureEdited = true;

    CurveLfo lfo;
    // Over 128 generated points, 32 cycles leave four points to each.
    lfo.cycles = 32.0;
    lfo.generatedPoints = nvtest::denseCurve (nvtest::kLfoPointsPerNote, 1.0);
    n.pitchLfos.push_back (lfo);
    return n;
}

void BM_NoteBodyTube (benchmark::State& state)
{
    const Note note = denseNote();
    const auto g = wideRow (12000.0f);
    const auto source = WidthSource::forNote (note, WidthSource::kPressure);
    NoteBodyScratch scratch;

    for (auto _ : state)
        benchmark::DoNotOptimize (buildCurveNoteBody (note, g, source, scratch));
}
BENCHMARK (BM_NoteBodyTube)->Unit (benchmark::kMicrosecond);

void BM_NoteBodyRibbon (benchmark::State& state)
{
    Note note = denseNote();
    // Dropping the LFO is what sets this note apart from the tube's; the builder call is the same.
    note.pitchLfos.clear();
    const auto g = wideRow (6000.0f);
    const auto source = WidthSource::forNote (note, WidthSource::kPressure);
    NoteBodyScratch scratch;

    for (auto _ : state)
        benchmark::DoNotOptimize (buildCurveNoteBody (note, g, source, scratch));
}
BENCHMARK (BM_NoteBodyRibbon)->Unit (benchmark::kMicrosecond);

void BM_NoteBodyFlatRibbon (benchmark::State& state)
{
    // No pitch points are added, so the pressure curve is the only dense data here.
    Note note;
    note.pressurePoints = nvtest::denseCurve (nvtest::kExpressionPointsPerCurve, 1.0);
    note.pressureEdited = true;
    const auto g = wideRow (2000.0f);
    const auto source = WidthSource::forNote (note, WidthSource::kPressure);
    NoteBodyScratch scratch;

    for (auto _ : state)
        benchmark::DoNotOptimize (buildFlatWidthRibbon (note, g, source, scratch));
}
BENCHMARK (BM_NoteBodyFlatRibbon)->Unit (benchmark::kMicrosecond);

void BM_NoteBodyExpressionGradient (benchmark::State& state)
{
    Note note = denseNote();
    note.exprColourMode = ExpressionColourMode::kPitch;
    const auto presets = buildGradientPresets();
    ExpressionSources sources;
    // The pitch range comes from this one note and, like the presets, is worked out before timing
    // starts.
    sources.pitchRange = computeExpressionPitchRange (std::vector<Note> { note });

    for (auto _ : state)
        benchmark::DoNotOptimize (makeExpressionGradient (note, { 0.0f, 300.0f, 2000.0f, 20.0f }, presets, sources));
}
BENCHMARK (BM_NoteBodyExpressionGradient)->Unit (benchmark::kMicrosecond);
} // namespace
