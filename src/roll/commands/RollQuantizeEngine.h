#pragma once

#include "transforms/QuantizeEngine.h"

#include <functional>

/** The engine the roll's quantize commands run: quantizeNotes unless replaced (tests put an engine
    of fixed shifts here to drive the CC-lane lock). Message thread only. */
using RollQuantizeEngine = std::function<QuantizeResult (std::vector<Note>, const QuantizeSettings&, double)>;

RollQuantizeEngine& rollQuantizeEngine();
