#include "transforms/lfo_groove_tuning/TuningLists.h"

std::vector<Tuning> buildPresetTunings()
{
    return {};
}

std::vector<Tuning> loadCustomTunings()
{
    return {};
}
