#pragma once

#include "model/CcLane.h"

/** Draws every LFO of the lane anew over its span, against the lane's points as they are now
    (spans of 0.001 beat or less, and LFOs without generated points, keep what they have). The
    lane is changed in place; its owner publishes the lanes. Message thread only: it allocates. */
void rerenderCcLaneLfos (CcLane& lane);
