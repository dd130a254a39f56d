#include "voice/panel/CurvePad.h"

#include "ui/foundation/VoiceStyle.h"

namespace
{
using namespace CurvePadMaths;

const juce::Colour kGridColour { 0x22334155 };
const juce::Colour kDiagonalColour { 0x3364748b };
const juce::Colour kOnColour { 0xff22c55e };
const juce::Colour kOffColour { 0xffeab308 };
const juce::Colour kLiveFillColour { 0x3822c55e };
const juce::Colour kCurveColour { 0xff22c55e };
const juce::Colour kHoldColour { 0xffeab308 };
const juce::Colour kGuideColour { 0x8ce2e8f0 };
const juce::Colour kGuideDotColour { 0xffe2e8f0 };
const juce::Colour kHandleColour { 0xff64748b };
const juce::Colour kPointFill { 0xffe2e8f0 };
const juce::Colour kPointOutline { 0xff0f172a };
const juce::Colour kSnapOnFill { 0x5522c55e };
const juce::Colour kSnapOffFill { 0xff252530 };
const juce::Colour kSnapOnText { 0xffa7f3d0 };
const juce::Colour kSnapOffText { 0xff94a3b8 };
const juce::Colour kLiveDotColour { 0xffeab308 };
const juce::Colour kMeterBack { 0xff060b14 };
const juce::Colour kMeterLow { 0xff16a34a };
const juce::Colour kMeterHigh { 0xffeab308 };
const juce::Colour kAxisLabelColour { 0xff64748b };

constexpr int kCurveStepsPerSegment = 16;
constexpr int kLiveFillSteps = 40;
constexpr float kLiveThreshold = 0.001f;
constexpr float kMeterStripHeight = 9.0f, kLabelMarginLeft = 12.0f, kLabelStripBottom = 11.0f;

juce::Point<float> at (PadPixel p) noexcept
{
    return { p.x, p.y };
}

void fillDot (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.fillEllipse (centre.x - diameter * 0.5f, centre.y - diameter * 0.5f, diameter, diameter);
}

void drawDashed (juce::Graphics& g, juce::Line<float> line, float dash, float gap, float thickness)
{
    const float pattern[] = { dash, gap };
    g.drawDashedLine (line, pattern, 2, thickness);
}

/** The value as MIDI 0..127, as the readouts show it. */
juce::String midiText (float unit)
{
    return juce::String (juce::roundToInt (unit * 127.0f));
}

/** A label's top: ON above its line unless that runs off the top; OFF below its line unless that
    runs off the bottom. */
float markerLabelTop (int which, float line, const PlotGeometry& plot) noexcept
{
    const bool nearTop = line < plot.py + 13.0f;
    const bool nearBottom = line > plot.bottom() - 13.0f;

    if (which == 0)
        return nearTop && ! nearBottom ? line + 2.0f : line - 12.0f;

    return nearBottom ? line - 12.0f : line + 2.0f;
}
} // namespace

void CurvePad::paint (juce::Graphics& g)
{
    const auto plot = plotGeometry();
    const float live = liveInput ? juce::jlimit (0.0f, 1.0f, liveInput()) : -1.0f;
    // A NaN from the engine reads as no input rather than poisoning every path below.
    const float e = std::isfinite (live) ? live : 0.0f;

    VoiceStyle::drawWell (g, getLocalBounds().toFloat(), juce::Colours::transparentBlack);

    if (plot.pw > 0.0f && plot.ph > 0.0f)
    {
        g.setColour (kGridColour);

        for (int i = 1; i <= 7; ++i)
            g.fillRect ((float) (int) (plot.px + plot.pw * (float) i / 8.0f), plot.py, 1.0f, plot.ph);

        for (int j = 1; j <= 3; ++j)
            g.fillRect (plot.px, (float) (int) (plot.py + plot.ph * (float) j / 4.0f), plot.pw, 1.0f);
    }

    g.setColour (kDiagonalColour);
    g.drawLine (plot.px + 4.0f, plot.bottom() - 4.0f, plot.right() - 4.0f, plot.py + 4.0f, 1.0f);

    if (markerLevel)
        paintMarkers (g, plot, e);

    if (e > kLiveThreshold)
    {
        juce::Path fill;
        fill.startNewSubPath (at (plot.toPixel (0.0f, 0.0f)));

        for (int k = 0; k <= kLiveFillSteps; ++k)
        {
            const float x = (float) k * e / kLiveFillSteps;
            fill.lineTo (at (plot.toPixel (x, evaluate (x))));
        }

        fill.lineTo (at (plot.toPixel (e, 0.0f)));
        fill.closeSubPath();
        g.setColour (kLiveFillColour);
        g.fillPath (fill);
    }

    if (points.size() >= 2)
    {
        juce::Path curve;
        curve.startNewSubPath (at (plot.toPixel (points.front().x, points.front().y)));

        for (size_t j = 0; j + 1 < points.size(); ++j)
        {
            const auto& a = points[j];
            const auto& b = points[j + 1];

            for (int k = 1; k <= kCurveStepsPerSegment; ++k)
            {
                const float t = (float) k / kCurveStepsPerSegment;
                curve.lineTo (at (plot.toPixel (a.x + (b.x - a.x) * t, a.y + shape (t, a.bend) * (b.y - a.y))));
            }
        }

        g.setColour (kCurveColour);
        g.strokePath (curve, juce::PathStrokeType (2.0f));
    }

    paintGuides (g, plot, e);

    g.setColour (kHandleColour);

    for (int j = 0; j + 1 < (int) points.size(); ++j)
    {
        const auto h = bendHandlePosition (j);
        juce::Path diamond;
        diamond.addQuadrilateral (h.x, h.y - 3.4f, h.x + 3.4f, h.y, h.x, h.y + 3.4f, h.x - 3.4f, h.y);
        g.fillPath (diamond);
    }

    for (const auto& p : points)
    {
        const auto c = at (plot.toPixel (p.x, p.y));
        g.setColour (kPointFill);
        fillDot (g, c, 8.0f);
        g.setColour (kPointOutline);
        g.drawEllipse (c.x - 4.0f, c.y - 4.0f, 8.0f, 8.0f, 1.0f);
    }

    const juce::Rectangle<float> snapBox (plot.right() - 34.0f, plot.bottom() - 14.0f, 32.0f, 12.0f);
    g.setColour (snapX ? kSnapOnFill : kSnapOffFill);
    g.fillRoundedRectangle (snapBox, 3.0f);
    g.setColour (snapX ? kSnapOnText : kSnapOffText);
    g.setFont (VoiceStyle::juraSemiBold (8.0f));
    g.drawText (snapX ? "SNAP" : "FREE", snapBox, juce::Justification::centred, false);

    if (live >= 0.0f)
    {
        g.setColour (kLiveDotColour);
        fillDot (g, at (plot.toPixel (e, evaluate (e))), 6.0f);
    }

    paintMeter (g, plot, live >= 0.0f ? e : -1.0f);

    if (showAxisLabels)
    {
        g.setColour (kAxisLabelColour);
        g.setFont (VoiceStyle::juraSemiBold (8.5f));
        const float cy = plot.py + plot.ph * 0.5f;
        {
            juce::Graphics::ScopedSaveState rotated (g);
            g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, 6.0f, cy));
            g.drawText ("OUTPUT", juce::Rectangle<float> (6.0f - plot.ph * 0.5f, cy - 6.0f, plot.ph, 12.0f),
                        juce::Justification::centred, false);
        }
        g.drawText ("INPUT", juce::Rectangle<float> (plot.px, (float) getHeight() - 11.0f, plot.pw, 11.0f),
                    juce::Justification::centred, false);
    }
}

void CurvePad::paintMarkers (juce::Graphics& g, const PlotGeometry& plot, float) const
{
    std::array<float, 2> lines {};

    for (int which = 0; which < 2; ++which)
    {
        const float level = markerLevel (which);
        lines[(size_t) which] = plot.toPixel (0.0f, std::isfinite (level) ? juce::jlimit (0.0f, 1.0f, level) : 0.0f).y;
    }

    const float lower = juce::jmax (lines[0], lines[1]), upper = juce::jmin (lines[0], lines[1]);
    g.setColour (juce::Colours::black.withAlpha (0.34f));
    g.fillRect (plot.px, lower, plot.pw, plot.bottom() - lower);
    g.setColour (juce::Colours::black.withAlpha (0.16f));
    g.fillRect (plot.px, upper, plot.pw, lower - upper);

    const bool hovering = isMouseOver();
    const auto mouse = hovering ? getMouseXYRelative().toFloat() : juce::Point<float> (-1.0e6f, -1.0e6f);

    for (int which = 0; which < 2; ++which)
    {
        const float line = lines[(size_t) which];
        const auto colour = which == 0 ? kOnColour : kOffColour;
        const float labelY = markerLabelTop (which, line, plot);
        const float labelX = line > plot.bottom() - 26.0f ? plot.px + 4.0f : plot.right() - 46.0f;
        auto& box = markerLabelBounds[(size_t) which];
        box = { labelX - 3.0f, labelY - 4.0f, 48.0f, 19.0f };

        const bool lit = dragMarker == which || std::abs (mouse.y - line) < 6.0f || box.contains (mouse);
        const float thickness = lit ? 2.0f : 1.0f;

        g.setColour (colour.withAlpha (lit ? 0.95f : 0.3f));
        g.fillRect (plot.px + 2.0f, line - thickness * 0.5f, plot.pw - 4.0f, thickness);

        const float level = (plot.bottom() - kPlotInset - line) / juce::jmax (plot.ph - 2.0f * kPlotInset, 1.0f);
        const float guideX = plot.px + kPlotInset + (plot.pw - 2.0f * kPlotInset) * inputForOutput (level);
        g.setColour (colour.withAlpha (lit ? 0.55f : 0.18f));
        drawDashed (g, { guideX, line, guideX, plot.bottom() }, 3.0f, 3.0f, 1.0f);

        const float cx = labelX + 3.5f, cy = labelY + 5.5f;
        juce::Path arrow;

        if (which == 0)
            arrow.addTriangle (cx, cy - 3.5f, cx - 3.5f, cy + 2.5f, cx + 3.5f, cy + 2.5f);
        else
            arrow.addTriangle (cx, cy + 3.5f, cx - 3.5f, cy - 2.5f, cx + 3.5f, cy - 2.5f);

        g.setColour (colour.withAlpha (lit ? 0.95f : 0.55f));
        g.fillPath (arrow);
        g.setFont (VoiceStyle::juraSemiBold (9.0f));
        g.drawText (which == 0 ? "ON" : "OFF", juce::Rectangle<float> (labelX + 10.0f, labelY, 32.0f, 11.0f),
                    juce::Justification::centredLeft, false);
    }
}

void CurvePad::paintGuides (juce::Graphics& g, const PlotGeometry& plot, float e) const
{
    g.setFont (VoiceStyle::juraSemiBold (9.0f));

    if (isHolding && heldOutput && isHolding())
    {
        const float held = heldOutput();
        const float h = std::isfinite (held) ? juce::jlimit (0.0f, 1.0f, held) : 0.0f;
        const float v = plot.toPixel (0.0f, h).y;
        g.setColour (kHoldColour.withAlpha (0.8f));
        drawDashed (g, { plot.px, v, plot.right(), v }, 4.0f, 3.0f, 1.4f);
        g.setColour (kHoldColour);
        g.drawText ("HOLD " + midiText (h), juce::Rectangle<int> (juce::roundToInt (plot.px + 3.0f), juce::roundToInt (v - 12.0f), 70, 11),
                    juce::Justification::centredLeft, false);
        return;
    }

    if (e <= kLiveThreshold)
        return;

    const float o = juce::jlimit (0.0f, 1.0f, evaluate (e));
    const auto p = at (plot.toPixel (e, o));
    g.setColour (kGuideColour);
    drawDashed (g, { plot.px, p.y, p.x, p.y }, 3.0f, 3.0f, 1.0f);
    drawDashed (g, { p.x, p.y, p.x, plot.bottom() }, 3.0f, 3.0f, 1.0f);
    g.setColour (kGuideDotColour);
    fillDot (g, p, 6.0f);
    g.drawText (midiText (o), juce::Rectangle<int> (juce::roundToInt (plot.px + 3.0f), juce::roundToInt (p.y - 12.0f), 56, 11),
                juce::Justification::centredLeft, false);
}

void CurvePad::paintMeter (juce::Graphics& g, const PlotGeometry& plot, float e) const
{
    const float fullHeight = (float) getHeight();
    const float labelMargin = showAxisLabels ? juce::jmin ((float) getWidth(), kLabelMarginLeft) : 0.0f;
    // The INPUT caption takes the bottom strip; the meter sits just above it.
    const float strip = showAxisLabels ? fullHeight - juce::jmin (fullHeight, kLabelStripBottom) : fullHeight;

    const float sh = juce::jmin (strip, kMeterStripHeight);
    const juce::Rectangle<float> bar (labelMargin + kPlotInset, strip - sh + 1.5f, juce::jmax (plot.pw - 2.0f * kPlotInset, 0.0f),
                                      juce::jmax (sh - 3.0f, 0.0f));

    g.setColour (kMeterBack);
    g.fillRoundedRectangle (bar, 2.0f);

    if (e < 0.0f)
        return;

    g.setGradientFill (juce::ColourGradient (kMeterLow, bar.getX(), 0.0f, kMeterHigh, bar.getRight(), 0.0f, false));
    g.fillRoundedRectangle (bar.withWidth (juce::jmax (bar.getWidth() * e, 0.0f)), 2.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xb2));
    g.fillRect (bar.getX() + bar.getWidth() * inputPeak - 0.75f, bar.getY(), 1.5f, bar.getHeight());
}
