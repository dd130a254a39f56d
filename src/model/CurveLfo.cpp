/*
 * Moves LFO records by handing over their point lists and copying the plain fields; the lane reset
 * goes through the same move assignment.
 */
#include "model/CurveLfo.h"

#include <utility>

CurveLfo::CurveLfo (CurveLfo&& other) noexcept
{
    *this = std::move (other);
}

CurveLfo& CurveLfo::operator= (CurveLfo&& other) noexcept
{
    // Without this test, moving a record onto itself would end with its own lists cleared.
    if (this != &other)
    {
        startT = other.startT;
        endT = other.endT;
        startValue = other.startValue;
        endValue = other.endValue;
        startAnchor = other.startAnchor;
        endAnchor = other.endAnchor;
        cycles = other.cycles;
        depth = other.depth;
        tied = other.tied;
        perpendicular = other.perpendicular;
        // the explicit clear keeps "a moved-from record has empty lists" true on every library
        shapePoints = std::move (other.shapePoints);
        other.shapePoints.clear();
        depthPoints = std::move (other.depthPoints);
        other.depthPoints.clear();
        speedPoints = std::move (other.speedPoints);
        other.speedPoints.clear();
        generatedPoints = std::move (other.generatedPoints);
        other.generatedPoints.clear();
    }

    return *this;
}

void CurveLfo::initForCcLane()
{
    *this = CurveLfo();
    // Equal ends make the baseline flat at 0.5; the default 0.0 would lie at the bottom of the
    // lane's range.
    startValue = kLaneBaseline;
    endValue = kLaneBaseline;
}
