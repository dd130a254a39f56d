#pragma once

#include "model/CcLane.h"

/** Draws every LFO of the lane anew over its span (spans of 0.001 beat or less keep what they
    have), after the points it lies on or between moved. Message thread only: it allocates. */
void rerenderNoteLfos (CcLane& lane);
