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
