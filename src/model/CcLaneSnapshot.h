#pragma once

#include "model/CcLane.h"

#include <cstdint>
#include <vector>

/** One published, immutable copy of the sketch's CC lanes, read by the audio thread. */
struct CcLaneSnapshot
{
    std::uint64_t version = 0;
    std::vector<CcLane> lanes;
};
