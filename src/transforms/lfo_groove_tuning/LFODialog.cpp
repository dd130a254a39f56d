#include "transforms/lfo_groove_tuning/LFODialog.h"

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
