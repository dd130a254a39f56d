#include "transforms/lfo_groove_tuning/LFODialog.h"

#include "model/CurveLfoRender.h"
#include "ui/foundation/WaveformCanvas.h"

#include <algorithm>

namespace
{
constexpr int kBaseWidth = 480;
constexpr int kBaseHeight = 430;
constexpr double kDefaultTempo = 120.0;
} // namespace

LFODialog::LFODialog()
{
    settings.shapePoints = makeDefaultSinePoints();
}

void LFODialog::setRange (double newT0, double newP0, double newT1, double newP1)
{
    t0 = newT0;
    p0 = newP0;
    t1 = newT1;
    p1 = newP1;
    refreshPreview();
}

void LFODialog::loadSettings (const CurveLfo& lfo)
{
    settings = lfo;
    setRange (lfo.startT, lfo.startValue, lfo.endT, lfo.endValue);
}

void LFODialog::notifyChange()
{
    // A copy: the callback may replace itself.
    if (auto callback = onChange)
        callback();
}

CurvePointList LFODialog::render() const
{
    auto lfo = settings;
    lfo.startT = t0;
    lfo.endT = t1;
    lfo.startValue = p0;
    lfo.endValue = p1;
    lfo.generatedPoints.clear();
    return renderCurveLfo (lfo, baseCurve);
}

void LFODialog::refreshPreview()
{
    if (onPreview)
        onPreview (render());
}

void LFODialog::updateRateReadout()
{
    const double bpm = tempo > 0.0 ? tempo : kDefaultTempo;
    const double seconds = std::max (0.0, t1 - t0) * noteBeats * 60.0 / bpm;
    double hz = seconds > 1e-9 ? settings.cycles / seconds : 0.0;

    if (rateCapHz > 0.0)
        hz = std::min (hz, rateCapHz);

    rateText = juce::String (hz, 2) + " Hz";
}

int lfoDialogWidth (float uiScale) noexcept
{
    return static_cast<int> (static_cast<float> (kBaseWidth) * uiScale);
}

int lfoDialogHeight (float uiScale) noexcept
{
    return static_cast<int> (static_cast<float> (kBaseHeight) * uiScale);
}
