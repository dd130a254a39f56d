#include "voice/LFODetect.h"

int LFODetect::run (Note& take, const LfoDetectSettings& settings)
{
    LfoDetectReport report;
    return run (take, settings, report);
}

int LFODetect::run (Note&, const LfoDetectSettings&, LfoDetectReport&)
{
    return 0;
}

CurvePointList defaultLfoShapePoints()
{
    return { { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.75, -1.0 }, { 1.0, 0.0 } };
}
