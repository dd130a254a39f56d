#include "voice/LFODetect.h"

int LFODetect::run (Note&, const LfoDetectSettings&)
{
    return 0;
}
