#include "roll/commands/CcLaneLfos.h"

#include "roll/commands/LfoCurveMaths.h"

void rerenderCcLaneLfos (CcLane& lane)
{
    // The waves are rendered against a copy of the points, so the lane may be written at the end.
    const auto points = lane.points;

    for (auto& lfo : lane.lfos)
        LfoCurveMaths::rerenderLaneLfo (lfo, points);
}
