/*
 * Converts between the image overlay's stored values and slider positions. The rows function turns
 * the overlay into text and thumb fractions, and applyFraction turns a track fraction back into an
 * overlay value. Both share the header's minimums and spans, so changing the formula in one
 * direction requires the same change in the other.
 */
#include "roll/commands/RollImagePanel.h"

namespace RollImagePanel
{
namespace
{
/** The Position X track spans the timeline; a timeline under two beats counts as one. */
float beatSpan (int timelineBeats) noexcept
{
    // Keeps the divisor above zero when the timeline is empty.
    return timelineBeats < 2 ? 1.0f : static_cast<float> (timelineBeats);
}
} // namespace

std::array<Row, 5> rows (const RollImageOverlayState& overlay, int timelineBeats)
{
    const juce::Colour violet (0xFFA78BFA), sky (0xFF38BDF8), green (0xFF22C55E);
    // Fractions are left unclamped: an image at beat 12 of an 8 beat timeline gives 1.5.
    return { {
        { "Opacity", violet, juce::String (juce::roundToInt (overlay.imageOpacity * 100.0f)) + "%", overlay.imageOpacity },
        { "Position X", sky, juce::String (overlay.imageBeat, 1) + "b", overlay.imageBeat / beatSpan (timelineBeats) },
        { "Position Y", sky, juce::String (static_cast<int> (overlay.imagePitch)),
          (overlay.imagePitch - kLowestPitch) / kPitchSpan },
        { "Scale W", green, juce::String (overlay.imageScaleW, 2) + "x", (overlay.imageScaleW - kMinScale) / kScaleSpan },
        { "Scale H", green, juce::String (overlay.imageScaleH, 2) + "x", (overlay.imageScaleH - kMinScale) / kScaleSpan },
    } };
}

void applyFraction (RollImageOverlayState& overlay, int slider, float fraction, int timelineBeats) noexcept
{
    const float f = juce::jlimit (0.0f, 1.0f, fraction);
    // Halfway along the track gives 0.1 + 9.9 * 0.5 = 5.05.
    const float scale = kMinScale + kScaleSpan * f;

    switch (slider)
    {
        case opacity: overlay.imageOpacity = f; break;
        // A negative timeline counts as 0, which puts the image at beat 0.
        case positionX: overlay.imageBeat = static_cast<float> (std::max (timelineBeats, 0)) * f; break;
        case positionY: overlay.imagePitch = kPitchSpan * f + kLowestPitch; break;
        case scaleW:
            overlay.imageScaleW = scale;
            if (overlay.imageLocked)
                overlay.imageScaleH = scale;
            break;
        case scaleH:
            overlay.imageScaleH = scale;
            if (overlay.imageLocked)
                overlay.imageScaleW = scale;
            break;
        default: break;
    }
}
} // namespace RollImagePanel
