#pragma once

#include "model/CcLane.h"
#include "model/SharedRecordList.h"

#include <cstdint>

/** The sketch's CC lanes as shared, immutable records (see SharedRecordList). */
using CcLaneList = SharedRecordList<CcLane>;

/** One published, immutable state of the sketch's CC lanes, read by the audio thread. Lanes an
    edit did not touch are the same records as in the store and in the undo steps. Aligned to a
    cache line, as the note snapshot is. */
struct alignas (64) CcLaneSnapshot
{
    std::uint64_t version = 0;
    CcLaneList lanes;
};
