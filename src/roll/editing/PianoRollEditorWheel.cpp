#include "roll/view/PianoRollEditor.h"

// The wheel, pinch zoom and the view's own scrolling while a drag nears the grid's edges.

void PianoRollEditor::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}
void PianoRollEditor::mouseMagnify (const juce::MouseEvent&, float) {}

void PianoRollEditor::autoScrollNearEdges (float x, float y, bool horizontalOnly)
{
    // The deeper the pointer goes into a 60 px zone inside an edge (or past it), the faster the
    // view moves; the square keeps the start of the zone gentle. Zones do not grow with the UI
    // scale: they are about the pointer's reach.
    constexpr float kZone = 60.0f;
    const auto grid = getGridArea();
    const auto depth = [kZone] (float into) { return juce::jlimit (0.0f, 1.0f, into / kZone); };

    const float lowest = -getPreRollBeats();
    const auto timelineBeats = static_cast<float> (view.visibleBeats);
    const float highest = std::max ({ lowest, timelineBeats - timelineBeats / view.zoomX, 0.0f });

    float scrollX = view.scrollX;

    if (x < grid.getX() + kZone)
    {
        const float d = depth (grid.getX() + kZone - x);
        scrollX = std::max (lowest, scrollX - d * d * 0.35f);
    }
    else if (x > grid.getRight() - kZone)
    {
        const float d = depth (x - (grid.getRight() - kZone));
        scrollX += d * d * 0.35f;
    }

    view.scrollX = juce::jlimit (lowest, highest, scrollX);

    if (horizontalOnly)
        return;

    float scrollY = view.scrollY;

    if (y < grid.getY() + kZone)
    {
        const float d = depth (grid.getY() + kZone - y);
        scrollY -= d * d * 0.3f;
    }
    else if (y > grid.getBottom() - kZone)
    {
        const float d = depth (y - (grid.getBottom() - kZone));
        scrollY += d * d * 0.3f;
    }

    view.scrollY = clampScrollPitch (scrollY);
}
