/*
 * Converts mouse height to pitch, and pitch and expression to the integers a live take sends; it
 * also decides where a wrapped take ends. No state is kept.
 */
#include "roll/view/overlays/RollPerformTake.h"

#include "roll/view/RollTimeline.h"

#include <algorithm>
#include <cmath>

namespace RollPerformTake
{
double pitchUnderY (float y, float gridTop, float rowHeight, float scrollY) noexcept
{
    const double h = rowHeight;
    const int rowFromTop = static_cast<int> ((y - gridTop) / h + scrollY);
    const int row = std::clamp (rowFromTop, 0, 127);
    // With rows 20 high, no scroll and gridTop 0, y = 5 lies in row 0, centred at 10, giving
    // 127.25.
    const double rowCentre = h * (row - scrollY) + gridTop + h / 2.0;
    return (127 - row) + (rowCentre - y) / h;
}

std::optional<double> takeEndBeat (double songEndBeat, double playRangeEndBeat, double lastBeat) noexcept
{
    double end = 0.0;

    if (songEndBeat < RollTimeline::kUnboundedSongEnd)
        end = songEndBeat;
    else if (playRangeEndBeat > 0.0)
        end = playRangeEndBeat;
    else
        return std::nullopt;

    if (end > lastBeat)
        return end;

    return std::nullopt;
}

int bendValue (double pitch, int noteNumber, double bendUnitsPerSemitone) noexcept
{
    // Truncating before the centre is added rounds bends in both directions towards 8192.
    const double units = std::trunc ((pitch - noteNumber) * bendUnitsPerSemitone);
    return static_cast<int> (std::clamp (units + 8192.0, 0.0, 16383.0));
}

int expressionValue (double value) noexcept
{
    return static_cast<int> (std::clamp (std::trunc (value * 127.0), 0.0, 127.0));
}
} // namespace RollPerformTake
