// Cost of one LFO preview, which every move of the Cycles slider renders up to 150 cycles (and
// the slider's release above that): the mean speed, the render around the note's curve and the
// hand-over to the owner. Targets: under 10 ms at 150 cycles, under 50 ms at 1000.

#include "model/CurveEval.h"
#include "support/GuiBenchEnvironment.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_LfoRefreshPreview (benchmark::State& state)
{
    nvbench::ensureGuiEnvironment();

    LFODialog dialog;
    size_t rendered = 0;
    dialog.onPreview = [&rendered] (CurvePointList points) { rendered = points.size(); };

    // A bent note: the wave is laid around a curve, not a straight line.
    CurvePointList curve { CurvePoint (0.0, 0.0), CurvePoint (0.5, 2.0), CurvePoint (1.0, -1.0) };
    curve[1].handleInX = -0.1;
    curve[1].handleOutX = 0.1;
    dialog.setBaseCurve ([curve] (double t) { return evalPitchCurve (curve, t); });
    dialog.setRange (0.0, 0.0, 1.0, -1.0);
    dialog.cyclesSlider.setValue ((double) state.range (0), juce::dontSendNotification);
    dialog.depthSlider.setValue (3.0, juce::dontSendNotification);

    for (auto _ : state)
    {
        dialog.refreshPreview();
        benchmark::DoNotOptimize (rendered);
    }

    state.counters["points"] = (double) rendered;
}

BENCHMARK (BM_LfoRefreshPreview)->Arg (150)->Arg (1000)->Unit (benchmark::kMillisecond);
} // namespace
