/*
 * Picks, places and draws the animated figure that follows the play-head. Sheet data is cut into
 * square frames and recoloured; strideRate and frameIndex turn tempo and beat into an index into
 * that list, while place turns the same beat into a point, angle and size that paint uses for the
 * chosen frame. No state is kept between calls, so the same beat gives the same picture in
 * playback or after a jump.
 */
#include "roll/view/overlays/RollRunner.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Half the span around u over which the curve's slope is measured. */
constexpr double kSlopeStep = 0.005;
constexpr float kMinSize = 28.0f;
constexpr float kGlowScale = 1.15f;
constexpr float kGlowOpacity = 0.3f;
constexpr juce::uint8 kTintAlphaFloor = 4;

// Scaling and rotation act about the image's top-left corner, so the offset is rotated by the same
// angle before it is added. With offset (-size/2, -size) the bottom centre therefore stays on the
// curve point at every angle.
juce::AffineTransform frameTransform (const RollRunner::Placement& at, float size, float offsetX, float offsetY)
{
    // The local point (0, 0) lands at the curve point plus the rotated offset.
    const float c = std::cos (at.angle);
    const float s = std::sin (at.angle);
    const float dx = offsetX * c - offsetY * s;
    const float dy = offsetX * s + offsetY * c;
    return juce::AffineTransform::scale (size / static_cast<float> (RollRunner::kFrameSize))
        .rotated (at.angle)
        .translated (at.x + dx, at.y + dy);
}
} // namespace

double RollRunner::strideRate (double bpm) noexcept
{
    // 120 BPM gives 30 * 0.00625 + 0.5 = 0.6875; the limits take over below 74 and above 202 BPM.
    return juce::jlimit (0.4, 1.2, (bpm - 90.0) * 0.00625 + 0.5);
}

int RollRunner::frameIndex (double strideRate, double playheadBeat) noexcept
{
    const double strides = strideRate * playheadBeat;

    // Converting NaN or infinity to int is undefined, so such input shows the first frame.
    if (! std::isfinite (strides))
        return 0;

    // floor, unlike truncation, keeps the phase positive before beat 0: -0.125 strides give phase
    // 0.875 and frame 31.
    const double phase = strides - std::floor (strides);
    const int k = static_cast<int> (phase * kFrameCount);
    // A tiny negative stride count can round to phase 1.0, which would index frame 36, one past
    // the end.
    return juce::jlimit (0, kFrameCount - 1, k);
}

std::vector<juce::Image> RollRunner::cutFrames (const void* sheetData, size_t sheetSize)
{
    std::vector<juce::Image> frames;
    const auto sheet = juce::ImageFileFormat::loadFrom (sheetData, sheetSize);

    if (! sheet.isValid())
        return frames;

    const auto argb = sheet.convertedToFormat (juce::Image::ARGB);
    frames.reserve (kFrameCount);

    for (int k = 0; k < kFrameCount; ++k)
    {
        juce::Image frame (juce::Image::ARGB, kFrameSize, kFrameSize, true);
        {
            // The inner scope destroys the Graphics, finishing its drawing, before the frame is
            // stored.
            juce::Graphics g (frame);
            g.drawImage (argb, 0, 0, kFrameSize, kFrameSize, kFrameSize * k, 0, kFrameSize, kFrameSize);
        }
        frames.push_back (frame);
    }

    return frames;
}

std::vector<juce::Image> RollRunner::tintFrames (const std::vector<juce::Image>& frames, juce::Colour colour)
{
    std::vector<juce::Image> tinted;
    tinted.reserve (frames.size());

    for (const auto& frame : frames)
    {
        // Copying a juce::Image shares its pixels, so without createCopy the tint would also
        // change the source frames.
        auto copy = frame.createCopy();

        if (copy.isValid())
        {
            juce::Image::BitmapData pixels (copy, juce::Image::BitmapData::readWrite);

            for (int y = 0; y < pixels.height; ++y)
            {
                for (int x = 0; x < pixels.width; ++x)
                {
                    const auto p = pixels.getPixelColour (x, y);

                    if (p.getAlpha() <= kTintAlphaFloor)
                        continue;

                    const float brightness = std::max ({ p.getRed(), p.getGreen(), p.getBlue() }) / 255.0f;
                    pixels.setPixelColour (x, y, juce::Colour::fromFloatRGBA (colour.getFloatRed() * brightness,
                                                                               colour.getFloatGreen() * brightness,
                                                                               colour.getFloatBlue() * brightness,
                                                                               p.getFloatAlpha()));
                }
            }
        }

        // Invalid frames are kept too, so indices match those of the input list.
        tinted.push_back (copy);
    }

    return tinted;
}

std::optional<RollRunner::Placement> RollRunner::place (const Note& note, double playheadBeat,
                                                       const RollGeometry& geometry) noexcept
{
    if (note.pitchPoints.empty() || playheadBeat < note.startBeat
        || playheadBeat > note.startBeat + note.lengthBeats)
        return std::nullopt;

    const float rowH = geometry.getRowHeight();
    const double pitch = note.noteNumber + note.microPitch;
    // Row 127 is the top one and scrollY counts rows: pitch 60 with scrollY 50 and 20-pixel rows
    // lies 17 * 20 + 10 = 350 pixels below gridTop.
    const float centreY = static_cast<float> (127.0 - pitch - geometry.scrollY) * rowH + geometry.gridTop + rowH * 0.5f;

    // A note without length has no curve to run along: the figure stands upright at its start
    // rather than dividing by the zero length.
    const bool hasLength = note.lengthBeats > 0.0;
    const double u = hasLength ? juce::jlimit (0.0, 1.0, (playheadBeat - note.startBeat) / note.lengthBeats) : 0.0;

    Placement at;
    at.x = geometry.beatToX (playheadBeat);
    at.y = centreY - rowH * static_cast<float> (note.pitchOffsetAtNormalised (u));
    at.size = std::max (2.5f * rowH, kMinSize);

    if (hasLength)
    {
        // At either end of the note the clamp halves the span, so the run below uses u2 - u1
        // rather than a fixed width.
        const double u1 = juce::jlimit (0.0, 1.0, u - kSlopeStep);
        const double u2 = juce::jlimit (0.0, 1.0, u + kSlopeStep);
        const double w = static_cast<double> (geometry.getPixelsPerBeat()) * note.lengthBeats;
        // Screen y grows downwards, so a rising pitch gives a negative rise and an anticlockwise
        // turn. One semitone over 100 pixels with 20-pixel rows gives atan2 (-0.2, 1), about -0.2
        // radians.
        const double rise = rowH * (note.pitchOffsetAtNormalised (u1) - note.pitchOffsetAtNormalised (u2));
        at.angle = static_cast<float> (std::atan2 (rise, (u2 - u1) * w));
    }

    return at;
}

void RollRunner::paint (juce::Graphics& g, const juce::Image& frame, const Placement& at,
                        juce::Rectangle<float> gridArea)
{
    if (! frame.isValid())
        return;

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (gridArea.getSmallestIntegerContainer());

    const float s = at.size;
    g.setOpacity (kGlowOpacity);
    // The offsets centre the larger copy on the figure: it sticks out by 0.075 of the size on all
    // four sides, below the feet included.
    g.drawImageTransformed (frame, frameTransform (at, kGlowScale * s, -0.575f * s, -1.075f * s));
    g.setOpacity (1.0f);
    g.drawImageTransformed (frame, frameTransform (at, s, -0.5f * s, -s));
}
