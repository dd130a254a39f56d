#pragma once

#include "transforms/lfo_groove_tuning/Tuning.h"

#include <vector>

/** The built-in tunings, in their fixed order: a position in this list followed by the custom
    tunings is how a tuning is remembered. Rebuilt on every call. The table is not filled yet: the
    list is empty until the built-in tunings are added. */
std::vector<Tuning> buildPresetTunings();

/** The custom tunings of the tunings folder, in the folder's order; empty when the folder is
    missing or unreadable. Reading tuning files is not built yet: the list is empty. */
std::vector<Tuning> loadCustomTunings();
