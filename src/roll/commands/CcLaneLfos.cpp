#include "roll/commands/CcLaneLfos.h"

#include "model/CurveLfoRender.h"

namespace
{
constexpr double kMinLfoSpanBeats = 0.001;
} // namespace

void rerenderNoteLfos (CcLane& lane)
{
    for (auto& lfo : lane.lfos)
        if (lfo.endT - lfo.startT > kMinLfoSpanBeats)
            lfo.generatedPoints = renderCurveLfo (lfo);
}
