/*
 * Draws a button as layers, background first, then highlight, border and finally either a glyph or
 * a wave, and turns mouse releases into clicks. paint only looks up the hover state and passes it
 * to paintButton, which picks colours from selected and hovered. The wave comes from iconPoints,
 * held in unit coordinates and scaled to the current size at paint time, so resizing needs no new
 * points. makeShapeIconPoints fills those points from a curve through setPoints.
 */
#include "ui/foundation/WaveformIconButton.h"

#include "model/CurveEval.h"
#include "ui/foundation/ThemeStore.h"

namespace
{
constexpr float kCorner = 2.0f;
constexpr int kIconSamples = 41;

void strokeLine (juce::Graphics& g, float x1, float y1, float x2, float y2, float thickness)
{
    juce::Path p;
    p.startNewSubPath (x1, y1);
    p.lineTo (x2, y2);
    g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::curved,
                                           juce::PathStrokeType::rounded));
}

/** An arrow shaft from (fromX, fromY) to its tip, with two head strokes ending at the tip. */
void strokeArrow (juce::Graphics& g, juce::Point<float> from, juce::Point<float> tip,
                  juce::Point<float> headA, juce::Point<float> headB, float thickness)
{
    strokeLine (g, from.x, from.y, tip.x, tip.y, thickness);
    strokeLine (g, headA.x, headA.y, tip.x, tip.y, thickness);
    strokeLine (g, headB.x, headB.y, tip.x, tip.y, thickness);
}
} // namespace

WaveformIconButton::WaveformIconButton()
{
    // Hover is read at paint time, so the button has to be repainted when the mouse enters or
    // leaves.
    setRepaintsOnMouseActivity (true);
}

void WaveformIconButton::setPoints (std::vector<juce::Point<float>> newPoints)
{
    // The new points replace the old ones and trigger a repaint here. selected and glyph are plain
    // fields, so whoever changes them has to call repaint.
    iconPoints = std::move (newPoints);
    repaint();
}

void WaveformIconButton::paint (juce::Graphics& g)
{
    paintButton (g, isMouseOver());
}

void WaveformIconButton::paintButton (juce::Graphics& g, bool hovered) const
{
    const auto accent = ThemeStore::get().getAccent();
    // One pixel less than the component, combined with the half-pixel origin below, puts the
    // border on pixel centres. The clamp keeps a zero-sized button from giving a negative size.
    const float w = juce::jmax (0.0f, (float) getWidth() - 1.0f);
    const float h = juce::jmax (0.0f, (float) getHeight() - 1.0f);
    const juce::Rectangle<float> body (0.5f, 0.5f, w, h);

    juce::Colour top (0xe0080c14), bottom (0xf0040810);

    // Selected wins over hovered, here and for the border.
    if (selected)
    {
        top = accent.withAlpha ((juce::uint8) 0x4c);
        bottom = accent.withAlpha ((juce::uint8) 0x1f);
    }
    else if (hovered)
    {
        top = juce::Colour (0xe8101722);
        bottom = juce::Colour (0xf0060d18);
    }

    g.setGradientFill (juce::ColourGradient::vertical (top, body.getY(), bottom, body.getBottom()));
    g.fillRoundedRectangle (body, kCorner);

    g.setColour (juce::Colour (selected ? 0x22ffffff : 0x15ffffff));
    // The highlight starts and ends 2 pixels inside the body, which keeps it clear of the rounded
    // corners.
    g.fillRect (juce::Rectangle<float> (2.5f, 0.5f, w - 4.0f, 1.0f));

    if (selected)
    {
        g.setColour (accent);
        g.drawRoundedRectangle (body, kCorner, 1.2f);
    }
    else
    {
        g.setColour (juce::Colour (hovered ? 0xff64748b : 0xff475569));
        g.drawRoundedRectangle (body, kCorner, 0.8f);
    }

    // A glyph replaces the wave entirely, so iconPoints may stay filled while one is shown.
    if (glyph != 0)
    {
        paintGlyph (g, hovered ? accent : juce::Colour (0xffcbd5e1), w, h);
        return;
    }

    if (iconPoints.empty())
        return;

    juce::Path wave;

    for (size_t i = 0; i < iconPoints.size(); ++i)
    {
        // Leaves 5 pixels beside the wave and flips y, as screen y grows downwards. With w 40 and
        // h 20, x runs from 5.5 to 35.5, y = 1 lands at 5.1 and y = -1 at 15.9.
        const juce::Point<float> pos { (w - 10.0f) * iconPoints[i].x + 5.5f,
                                       (h / 2.0f + 0.5f) - 0.45f * (h - 8.0f) * iconPoints[i].y };
        if (i == 0)
            wave.startNewSubPath (pos);
        else
            wave.lineTo (pos);
    }

    g.setColour (selected ? accent : juce::Colour (0xffcbd5e1));
    g.strokePath (wave, juce::PathStrokeType (selected ? 2.5f : 1.5f, juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));
}

void WaveformIconButton::paintGlyph (juce::Graphics& g, juce::Colour colour, float w, float h) const
{
    g.setColour (colour);

    const float cx = w / 2.0f + 0.5f;
    const float cy = h / 2.0f + 0.5f;
    const float m = juce::jmin (w, h);
    // With w and h both 20, u is 5 and the centre 10.5, so the "U" shaft runs from y 15.5 up to
    // 5.5 and its base line lies at 17.5.
    const float u = m / 4.0f;

    using P = juce::Point<float>;

    switch (glyph)
    {
        case 'U':
            strokeArrow (g, P (cx, cy + u), P (cx, cy - u), P (cx - 0.7f * u, cy - 0.3f * u),
                         P (cx + 0.7f * u, cy - 0.3f * u), 1.8f);
            strokeLine (g, cx - u, cy + u + 2.0f, cx + u, cy + u + 2.0f, 1.5f);
            break;

        case 'E':
            strokeArrow (g, P (cx, cy - u), P (cx, cy + u), P (cx - 0.7f * u, cy + 0.3f * u),
                         P (cx + 0.7f * u, cy + 0.3f * u), 1.8f);
            strokeLine (g, cx - u, cy + u + 2.0f, cx + u, cy + u + 2.0f, 1.5f);
            break;

        case 'V':
        case 'H':
        {
            // The two arrows start at b and end at a on either side of the centre. For m = 20 that
            // is 1.12 and 5.6, which leaves a gap of 2.24 between them.
            const float a = 0.28f * m, b = 0.2f * a, c = 0.5f * a;
            // "H" is "V" turned by 90 degrees: swap the roles of the two axes around the centre.
            const bool turned = glyph == 'H';
            auto at = [&] (float along, float across)
            {
                return turned ? P (cx + along, cy + across) : P (cx + across, cy + along);
            };

            strokeArrow (g, at (-b, 0.0f), at (-a, 0.0f), at (-c, -c), at (-c, c), 1.5f);
            strokeArrow (g, at (b, 0.0f), at (a, 0.0f), at (c, -c), at (c, c), 1.5f);
            break;
        }

        default:
            break;
    }
}

void WaveformIconButton::pointerReleased (juce::Point<float> position)
{
    // The right and bottom edges are exclusive: at width 24, x = 23.9 clicks and x = 24 does not.
    // Dragging off the button before releasing therefore cancels the click.
    const bool inside = position.x >= 0.0f && position.y >= 0.0f
                        && position.x < (float) getWidth() && position.y < (float) getHeight();

    // Calling an empty std::function would throw, so a button without a handler ignores the click.
    if (inside && onClick)
        onClick();
}

void WaveformIconButton::mouseUp (const juce::MouseEvent& e)
{
    pointerReleased (e.position);
}

void makeShapeIconPoints (WaveformIconButton& button, const CurvePointList& curve, bool bipolarFromUnit)
{
    std::vector<juce::Point<float>> samples;
    samples.reserve ((size_t) kIconSamples);

    for (int i = 0; i < kIconSamples; ++i)
    {
        // Dividing by one less than the count makes the samples hit both ends: i = 0 gives 0, i =
        // 20 gives 0.5 and i = 40 gives 1.
        const double x = i / (double) (kIconSamples - 1);
        double y = evaluatePitchPointCurve (curve, x);

        if (bipolarFromUnit)
            y = 2.0 * y - 1.0;

        // Clamped after the spreading, so a curve that overshoots its range still stays inside the
        // icon.
        samples.emplace_back ((float) x, (float) juce::jlimit (-1.0, 1.0, y));
    }

    button.setPoints (std::move (samples));
}
