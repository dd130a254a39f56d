#pragma once

#include "model/CurvePoint.h"

#include <vector>

/** Time order of curve points; a NaN time sorts last so that it can never break a sort. */
bool pointTimeBefore (const CurvePoint& a, const CurvePoint& b) noexcept;

/** Sorts the points by time keeping the order of equal times; returns the old -> new index map,
    through which anchors into the list keep naming their points. */
std::vector<int> sortStablyByTime (CurvePointList& points);
