/*
 * Draws the four displays and the XY and XYZ slider rows from state that is already prepared: the
 * ring copies, the phase paths and segments, and the groove dots. XY and XYZ first draw into one
 * shared trail image, which fades a little on each draw, and then copy it to the window; Wave and
 * Groove draw straight to the window and keep no pixels. The slider rows also store their
 * rectangles in the layout, so hit areas follow what was last drawn.
 */
#include "editor/Oscilloscope.h"

#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>

namespace
{
const juce::Colour kGridLine { 0x0cffffff };
const juce::Colour kGridCentre { 0x1affffff };

// At or below this glow the wide halo pass of XY and XYZ is skipped and only the core line is
// drawn.
constexpr float kGlowThreshold = 0.3f;
// Cosine of 45 degrees: with a radius of 100 the diagonals end 70.71 away on both axes, on the
// outer ring.
constexpr float kSqrtHalf = 0.7071f;

juce::uint8 alphaByte (float alpha) noexcept
{
    // The clamp keeps an alpha above 1 from wrapping in the cast. The cast truncates, so 0.5 gives
    // 127 and anything under 1/255 gives 0.
    return (juce::uint8) (juce::jlimit (0.0f, 1.0f, alpha) * 255.0f);
}

juce::Rectangle<float> floored (float x, float y, float w, float h) noexcept
{
    // Position and size are floored separately, so the right edge can move left by almost two
    // pixels.
    return { std::floor (x), std::floor (y), std::floor (w), std::floor (h) };
}

// The shown value and its bounds share one display unit, so the fill fraction needs no further
// conversion.
struct SliderSpec
{
    const char* name;
    float shown, minimum, maximum;
    const char* unit;
};
} // namespace

//==================================================================================================
// Wave

void Oscilloscope::drawWaveGrid (juce::Graphics& g, juce::Rectangle<float> area)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float centre = y + h * 0.5f;

    if (w > 0.0f)
    {
        g.setColour (kGridLine);

        // Full level sits at 0.45 of the height, leaving a 5 % margin at both ends: 200 high from
        // y = 0 puts the outer lines at 10 and 190.
        for (const float level : { 0.25f, 0.5f, 0.75f, 1.0f })
        {
            // The int cast puts each one-pixel line on a whole pixel; at a fraction it would smear
            // over two rows.
            g.fillRect (x, (float) (int) (centre - 0.45f * h * level), w, 1.0f);
            g.fillRect (x, (float) (int) (centre + 0.45f * h * level), w, 1.0f);
        }

        g.setColour (kGridCentre);
        g.fillRect (x, (float) (int) centre, w, 1.0f);
    }

    if (h > 0.0f)
    {
        g.setColour (kGridLine);

        // Divides the width into eighths and leaves out both edges: 400 wide gives lines at 50,
        // 100 and so on to 350.
        for (int j = 1; j <= 7; ++j)
            g.fillRect ((float) (int) (x + w * (float) j * 0.125f), y, 1.0f, h);
    }
}

void Oscilloscope::drawWaveTrace (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float start,
                                  float length)
{
    // Only the left copy is traced, and the path kept in the wave state is overwritten by each
    // call.
    OscilloscopeMaths::buildWaveTrace (wave.tracePath, snapshot.leftCopy.data(), area, start, length);

    if (wave.tracePath.isEmpty())
        return;

    // The wide, faint stroke goes first so that the thin one stays sharp on top. The cast selects
    // the 0..255 form of withAlpha; 38 is about 15 %.
    g.setColour (colour.withAlpha ((juce::uint8) 38));
    g.strokePath (wave.tracePath, juce::PathStrokeType (4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour (colour);
    g.strokePath (wave.tracePath, juce::PathStrokeType (1.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==================================================================================================
// XY and XYZ

juce::Image& Oscilloscope::persistImageFor (int width, int height)
{
    // Call this once per draw, because each call also fades the image: at a persist of 0.92, ten
    // draws leave about 43 % of a trail. A change of size starts a new transparent image, which
    // loses the old trails.
    auto& image = phase.persistImage;

    if (! image.isValid() || image.getWidth() != width || image.getHeight() != height)
        image = juce::Image (juce::Image::ARGB, width, height, true);

    // Old trails keep `persist` of their alpha each frame; 0 clears them.
    image.multiplyAllAlphas (phase.persist);
    return image;
}

void Oscilloscope::drawXY (juce::Graphics& g, juce::Rectangle<float> area)
{
    const int w = (int) area.getWidth(), h = (int) area.getHeight();

    // Returning before persistImageFor leaves the stored trails neither resized nor faded.
    if (w < 4 || h < 4)
        return;

    auto& image = persistImageFor (w, h);
    const auto c = colours.hasCustomColour ? colours.customColour : colours.traceColour;

    {
        juce::Graphics trails (image);
        // The path is centred on zero, and one unit becomes 0.42 of the shorter side. In a 300 by
        // 200 image k is 84, so the point (1, 0) lands at (234, 100).
        const float k = (float) std::min (w, h) * 0.42f;
        const auto toImage = juce::AffineTransform::scale (k).translated ((float) w * 0.5f, (float) h * 0.5f);

        if (phase.glow > kGlowThreshold)
        {
            trails.setColour (c.withAlpha ((juce::uint8) 20));
            // The transform is applied to the path before stroking, so the thickness is in image
            // pixels and is not multiplied by k. A glow of 1.5 gives a halo of 3.75 pixels.
            trails.strokePath (phase.xyPath, juce::PathStrokeType (phase.glow * 2.5f), toImage);
        }

        trails.setColour (c.withAlpha ((juce::uint8) 217));
        // The floor of 0.8 keeps the curve visible when glow is 0.
        trails.strokePath (phase.xyPath, juce::PathStrokeType (std::max (0.8f, phase.glow * 0.7f)), toImage);
    }

    g.drawImageAt (image, (int) area.getX(), (int) area.getY());

    const float x = area.getX(), y = area.getY(), fw = area.getWidth(), fh = area.getHeight();
    // The guide lines go to the window, not into the image, where they would build up from draw to
    // draw.
    g.setColour (juce::Colour (0x10ffffff));
    g.fillRect (x, (float) (int) (y + fh * 0.5f), fw, 1.0f);
    g.fillRect ((float) (int) (x + fw * 0.5f), y, 1.0f, fh);
    g.setColour (juce::Colour (0x08ffffff));
    g.drawLine (x, y + fh, x + fw, y, 0.5f);
    g.drawLine (x, y, x + fw, y + fh, 0.5f);
}

void Oscilloscope::drawXYZ (juce::Graphics& g, juce::Rectangle<float> area)
{
    const int w = (int) area.getWidth(), h = (int) area.getHeight();

    if (w <= 3 || h <= 3)
        return;

    auto& image = persistImageFor (w, h);
    const auto c = colours.hasCustomColour ? colours.customColour : colours.traceColour;
    const float k = (float) std::min (w, h) * 0.42f;
    const float cx = (float) w * 0.5f, cy = (float) h * 0.5f;

    {
        // Each segment is blended into the trails on its own, farthest first, so nearer parts of the
        // curve lie over farther ones.
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

        // A pass covers the whole curve before the next begins, so the halo of a near segment
        // never dims the core of a far one.
        const auto drawPass = [&] (float alphaFactor, float thickness)
        {
            for (const auto& segment : phase.xyzSegments)
            {
                // A segment alpha of 0.5 becomes 7 in the halo pass (factor 0.06) and 108 in the
                // core pass (factor 0.85).
                const auto alpha = alphaByte (segment.alpha * alphaFactor);

                if (alpha == 0)
                    continue;

                // getPixelARGB gives a premultiplied pixel, the form in which ARGB images store
                // theirs.
                OscilloscopeMaths::blendTrailLine (pixels, { cx + k * segment.x0, cy + k * segment.y0 }, { cx + k * segment.x1, cy + k * segment.y1 },
                           thickness, c.withAlpha (alpha).getPixelARGB());
            }
        };

        if (phase.glow > kGlowThreshold)
            drawPass (0.06f, phase.glow * 2.5f);

        drawPass (0.85f, std::max (0.8f, phase.glow * 0.6f));
    }

    // The bitmap access ended with the block above, so the blended pixels are back in the image
    // before it is drawn.
    g.drawImageAt (image, (int) area.getX(), (int) area.getY());

    const float x = area.getX(), y = area.getY(), fw = area.getWidth(), fh = area.getHeight();
    g.setColour (juce::Colour (0x08ffffff));
    g.fillRect (x, (float) (int) (y + fh * 0.5f), fw, 1.0f);
    g.fillRect ((float) (int) (x + fw * 0.5f), y, 1.0f, fh);

    // The axis gizmo: which way right, left and time point from where the camera is.
    const float s = VoiceStyle::uiScale();
    const juce::Point<float> origin (x + 30.0f * s, y + fh - 30.0f * s);
    const auto font = VoiceStyle::juraSemiBold (9.0f);
    const float box = std::max (font.getStringWidthFloat ("R") + 4.0f * s, 12.0f * s);
    // Built from the current orbit, so the gizmo turns as the user drags the view.
    const OscilloscopeMaths::XyzCamera camera { phase.orbitYaw, phase.orbitPitch, phase.cameraDistance };

    struct Axis { const char* label; float ax, ay, az; juce::uint32 colour; };
    // The signs must agree with how the segments' points are laid out, or the labels would point
    // the wrong way.
    const Axis axes[] = { { "R", 1.0f, 0.0f, 0.0f, 0xccef4444 },
                          { "L", 0.0f, -1.0f, 0.0f, 0xcc4ade80 },
                          { "T", 0.0f, 0.0f, -1.0f, 0xcc60a5fa } };

    g.setFont (font);

    for (const auto& axis : axes)
    {
        const auto end = OscilloscopeMaths::gizmoAxisEnd (origin, 22.0f * s, axis.ax, axis.ay, axis.az, camera);
        g.setColour (juce::Colour (axis.colour));
        g.drawLine ({ origin, end }, 1.5f * s);
        g.drawText (axis.label, juce::Rectangle<float> (box, box).withCentre (end), juce::Justification::centred, false);
    }

    g.setColour (juce::Colour (0x66ffffff));
    // Drawn last to cover the joint where the three axes meet.
    g.fillEllipse (origin.x - 2.0f * s, origin.y - 2.0f * s, 4.0f * s, 4.0f * s);
}

void Oscilloscope::drawXYControls (juce::Graphics& g, float x, float y, float width)
{
    drawSliderRow (g, x, y, width, false);
}

void Oscilloscope::drawXYZControls (juce::Graphics& g, float x, float y, float width)
{
    drawSliderRow (g, x, y, width, true);
}

void Oscilloscope::drawSliderRow (juce::Graphics& g, float x0, float y, float rowWidth, bool xyz)
{
    // Values are converted to what the user reads: a persist of 0.92 shows as 92 out of 98. The
    // order must match the indices of setXYParam.
    const SliderSpec xySpecs[kNumXySliders] = {
        { "Offset", phase.xyOffsetMs, 0.0f, 10.0f, "ms" },
        { "Persist", phase.persist * 100.0f, 0.0f, 98.0f, "%" },
        { "Glow", phase.glow, 0.0f, 4.0f, "" },
    };
    // Persist and Glow are the same fields as in the XY row, so changing them in one mode changes
    // the other. The order must match setXYZParam.
    const SliderSpec xyzSpecs[kNumXyzSliders] = {
        { "Depth", phase.depth, 0.5f, 4.0f, "" },
        { "Persist", phase.persist * 100.0f, 0.0f, 98.0f, "%" },
        { "Glow", phase.glow, 0.0f, 4.0f, "" },
        { "Spin", phase.spin * 1000.0f, 0.0f, 50.0f, "" },
    };

    const float s = VoiceStyle::uiScale();
    const int count = xyz ? kNumXyzSliders : kNumXySliders;
    const float gap = 4.0f * s;
    // The gaps come off first: a row of 412 with four sliders and a gap of 4 leaves 100 for each.
    const float width = (rowWidth - (float) (count - 1) * gap) / (float) count;
    const auto accent = ThemeStore::get().getAccent();
    const auto font = VoiceStyle::juraSemiBold (8.5f);

    for (int i = 0; i < count; ++i)
    {
        const auto& entry = xyz ? xyzSpecs[i] : xySpecs[i];
        const juce::Rectangle<float> slider (x0 + (float) i * (width + gap), y, width, 14.0f * s);

        if (xyz)
            layout.xyzSliders[(size_t) i] = slider;
        else
            layout.xySliders[(size_t) i] = slider;

        // Only the drawn fraction is clamped; the text below shows the value as it is.
        const float f = juce::jlimit (0.0f, 1.0f, (entry.shown - entry.minimum) / (entry.maximum - entry.minimum));
        // Leaves room for the thumb, which is 4 wide: in a slider of 100 at scale 1 it starts at
        // 96 when full and ends flush with the right edge.
        const float travel = width - 4.0f * s;

        g.setColour (juce::Colour (0x15ffffff));
        g.fillRoundedRectangle (slider, 3.0f * s);
        g.setColour (accent.withAlpha ((juce::uint8) 56));
        g.fillRoundedRectangle (slider.getX() + 2.0f * s, y + 2.0f * s, travel * f, 10.0f * s, 2.0f * s);
        g.setColour (accent);
        g.fillRoundedRectangle (slider.getX() + travel * f, y + s, 4.0f * s, 12.0f * s, 2.0f * s);

        g.setColour (juce::Colour (0xbbffffff));
        g.setFont (font);
        g.drawText (juce::String (entry.name) + " " + juce::String (entry.shown, 1) + entry.unit, slider,
                    juce::Justification::centred, false);
    }
}

//==================================================================================================
// Groove

void Oscilloscope::drawGroove (juce::Graphics& g, juce::Rectangle<float> area)
{
    const float s = VoiceStyle::uiScale();
    const float radius = std::min (area.getWidth(), area.getHeight()) * 0.5f - 14.0f * s;

    // Also catches the negative radius that a very small area gives.
    if (radius < 20.0f * s)
        return;

    const auto c = area.getCentre();
    const float d = kSqrtHalf * radius;

    g.setColour (juce::Colour (0x16ffffff));
    g.drawLine (c.x - d, c.y - d, c.x + d, c.y + d, 1.0f);
    g.drawLine (c.x - d, c.y + d, c.x + d, c.y - d, 1.0f);

    g.setColour (juce::Colour (0x0affffff));

    // The rings are given as diameters, hence the factor of 2.
    for (const float ring : { 0.333f, 0.667f, 1.0f })
        g.drawEllipse (juce::Rectangle<float> (2.0f * ring * radius, 2.0f * ring * radius).withCentre (c), 1.0f);

    const auto font = VoiceStyle::juraSemiBold (9.0f);
    // The minimum width applies until the font outgrows it. UP uses the same width, so both words
    // centre on the same axis.
    const float downWidth = std::max (font.getStringWidthFloat ("DOWN") + 8.0f * s, 60.0f * s);
    const float syncWidth = std::max (font.getStringWidthFloat ("SYNC") + 6.0f * s, 34.0f * s);
    const float labelHeight = 12.0f * s;
    g.setColour (juce::Colour (0x38ffffff));
    g.setFont (font);
    g.drawText ("DOWN", floored (c.x - downWidth / 2.0f, c.y + radius - labelHeight, downWidth, labelHeight),
                juce::Justification::centred, false);
    g.drawText ("UP", floored (c.x - downWidth / 2.0f, c.y - radius + s, downWidth, labelHeight),
                juce::Justification::centred, false);
    g.drawText ("SYNC", floored (c.x - radius + 2.0f * s, c.y - 6.0f * s, syncWidth, labelHeight),
                juce::Justification::centredLeft, false);
    g.drawText ("SYNC", floored (c.x + radius - 2.0f * s - syncWidth, c.y - 6.0f * s, syncWidth, labelHeight),
                juce::Justification::centredRight, false);

    g.setColour (juce::Colour (0x50ffffff));
    g.fillEllipse (c.x - 2.0f * s, c.y - 2.0f * s, 4.0f * s, 4.0f * s);

    // Read once, so that all dots are aged against the same moment.
    const double now = nowMs();

    for (const auto& dot : groove.grooveDots)
    {
        const auto look = OscilloscopeMaths::grooveDotLook (dot, c, radius, s, now, groove.fadeSeconds);

        // A dot that is not visible is passed over here but stays in the list.
        if (! look.visible)
            continue;

        // The halo is 2.2 times as wide as the core and lies beneath it; at full alpha its byte is
        // 56.
        g.setColour (colours.traceColour.withAlpha (alphaByte (look.alpha * 0.22f)));
        g.fillEllipse (juce::Rectangle<float> (4.4f * look.radius, 4.4f * look.radius).withCentre (look.centre));
        g.setColour (colours.traceColour.withAlpha (alphaByte (look.alpha)));
        g.fillEllipse (juce::Rectangle<float> (2.0f * look.radius, 2.0f * look.radius).withCentre (look.centre));
    }
}
