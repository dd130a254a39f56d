/*
 * Draws the pad from back to front: well and grid, gate markers, live fill, curve, guides, bend
 * handles, points, SNAP/FREE box, live dot, meter and captions. paint reads the live input once
 * and hands the cleaned value to the helpers, so everything in one frame shows the same input.
 * Values become pixels through the same PlotGeometry that the hit tests use, which keeps the
 * picture and the mouse in step. The curve is left untouched; the marker label boxes are the one
 * state written here, for later hit tests.
 */
#include "voice/panel/CurvePad.h"

#include "ui/foundation/VoiceStyle.h"

namespace
{
// juce::Colour takes alpha in the top byte, so 0x22 here is about 13 percent opaque and the grid
// stays faint beneath the curve.
const juce::Colour kPadGridColour { 0x22334155 };
const juce::Colour kPadDiagonalColour { 0x3364748b };
const juce::Colour kPadOnColour { 0xff22c55e };
const juce::Colour kPadOffColour { 0xffeab308 };
const juce::Colour kPadLiveFillColour { 0x3822c55e };
const juce::Colour kPadCurveColour { 0xff22c55e };
const juce::Colour kPadHoldColour { 0xffeab308 };
const juce::Colour kPadGuideColour { 0x8ce2e8f0 };
const juce::Colour kPadGuideDotColour { 0xffe2e8f0 };
const juce::Colour kPadHandleColour { 0xff64748b };
const juce::Colour kPadPointFill { 0xffe2e8f0 };
const juce::Colour kPadPointOutline { 0xff0f172a };
const juce::Colour kPadSnapOnFill { 0x5522c55e };
const juce::Colour kPadSnapOffFill { 0xff252530 };
const juce::Colour kPadSnapOnText { 0xffa7f3d0 };
const juce::Colour kPadSnapOffText { 0xff94a3b8 };
const juce::Colour kPadLiveDotColour { 0xffeab308 };
const juce::Colour kPadMeterBack { 0xff060b14 };
const juce::Colour kPadMeterLow { 0xff16a34a };
const juce::Colour kPadMeterHigh { 0xffeab308 };
const juce::Colour kPadAxisLabelColour { 0xff64748b };

// Counted per segment, so the drawn line passes exactly through each point however narrow its
// segments are.
constexpr int kPadCurveStepsPerSegment = 16;
// Spread over 0 to the live input, not over the whole plot, so a small input gets finer steps.
constexpr int kPadLiveFillSteps = 40;
// Inputs at or below this draw neither the fill nor the guides.
constexpr float kPadLiveThreshold = 0.001f;
// Equal to the strip and margin sizes in PlotGeometry::forPad; they must change together, since
// paintMeter works out its position from the component's size.
constexpr float kPadMeterStripHeight = 9.0f, kPadLabelMarginLeft = 12.0f, kPadLabelStripBottom = 11.0f;

juce::Point<float> padPoint (CurvePadMaths::PadPixel p) noexcept
{
    return { p.x, p.y };
}

void fillPadDot (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.fillEllipse (centre.x - diameter * 0.5f, centre.y - diameter * 0.5f, diameter, diameter);
}

void drawPadDashes (juce::Graphics& g, juce::Line<float> line, float dash, float gap, float thickness)
{
    const float pattern[] = { dash, gap };
    g.drawDashedLine (line, pattern, 2, thickness);
}

/** The value as MIDI 0..127, as the readouts show it. */
juce::String padMidiText (float unit)
{
    return juce::String (juce::roundToInt (unit * 127.0f));
}

/** A label's top: ON above its line unless that runs off the top; OFF below its line unless that
    runs off the bottom. */
float markerLabelTop (int which, float line, const CurvePadMaths::PlotGeometry& plot) noexcept
{
    // 13 px is the 11 px of label text plus its 2 px offset. On a plot under 26 px high both tests
    // can hold, and then both labels go above their lines.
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
    // -1 stands for a pad with no input callback, which differs from an input of 0: later tests on
    // live >= 0 skip the dot and the meter's fill. A NaN passes through jlimit and fails those
    // tests too.
    const float live = liveInput ? juce::jlimit (0.0f, 1.0f, liveInput()) : -1.0f;
    // A NaN from the engine reads as no input rather than poisoning every path below.
    const float e = std::isfinite (live) ? live : 0.0f;

    VoiceStyle::drawWell (g, getLocalBounds().toFloat(), juce::Colours::transparentBlack);

    if (plot.pw > 0.0f && plot.ph > 0.0f)
    {
        g.setColour (kPadGridColour);

        for (int i = 1; i <= 7; ++i)
            g.fillRect ((float) (int) (plot.px + plot.pw * (float) i / 8.0f), plot.py, 1.0f, plot.ph);

        for (int j = 1; j <= 3; ++j)
            g.fillRect (plot.px, (float) (int) (plot.py + plot.ph * (float) j / 4.0f), plot.pw, 1.0f);
    }

    g.setColour (kPadDiagonalColour);
    g.drawLine (plot.px + 4.0f, plot.bottom() - 4.0f, plot.right() - 4.0f, plot.py + 4.0f, 1.0f);

    // Drawn before the fill and the curve so that the markers' shading darkens only the
    // background.
    if (markerLevel)
        paintMarkers (g, plot, e);

    if (e > kPadLiveThreshold)
    {
        juce::Path fill;
        // The outline starts on the zero line, climbs to the curve at x = 0, follows it to the
        // live input and drops back to zero, which encloses the area under the curve.
        fill.startNewSubPath (padPoint (plot.toPixel (0.0f, 0.0f)));

        for (int k = 0; k <= kPadLiveFillSteps; ++k)
        {
            const float x = (float) k * e / kPadLiveFillSteps;
            fill.lineTo (padPoint (plot.toPixel (x, evaluate (x))));
        }

        fill.lineTo (padPoint (plot.toPixel (e, 0.0f)));
        fill.closeSubPath();
        g.setColour (kPadLiveFillColour);
        g.fillPath (fill);
    }

    if (points.size() >= 2)
    {
        juce::Path curve;
        curve.startNewSubPath (padPoint (plot.toPixel (points.front().x, points.front().y)));

        for (size_t j = 0; j + 1 < points.size(); ++j)
        {
            const auto& a = points[j];
            const auto& b = points[j + 1];

            for (int k = 1; k <= kPadCurveStepsPerSegment; ++k)
            {
                const float t = (float) k / kPadCurveStepsPerSegment;
                // Uses shape directly instead of evaluate, so each segment is traced by its own t;
                // two points sharing an x are joined by a vertical line.
                curve.lineTo (padPoint (plot.toPixel (a.x + (b.x - a.x) * t, a.y + CurvePadMaths::shape (t, a.bend) * (b.y - a.y))));
            }
        }

        g.setColour (kPadCurveColour);
        g.strokePath (curve, juce::PathStrokeType (2.0f));
    }

    paintGuides (g, plot, e);

    g.setColour (kPadHandleColour);

    for (int j = 0; j + 1 < (int) points.size(); ++j)
    {
        const auto h = bendHandlePosition (j);
        juce::Path diamond;
        // The diamond reaches 3.4 px from its centre, well inside the 8 px grab radius, so a press
        // need not hit it exactly.
        diamond.addQuadrilateral (h.x, h.y - 3.4f, h.x + 3.4f, h.y, h.x, h.y + 3.4f, h.x - 3.4f, h.y);
        g.fillPath (diamond);
    }

    // Points come after the handles and cover them where a short segment brings the two together.
    for (const auto& p : points)
    {
        const auto c = padPoint (plot.toPixel (p.x, p.y));
        g.setColour (kPadPointFill);
        fillPadDot (g, c, 8.0f);
        g.setColour (kPadPointOutline);
        g.drawEllipse (c.x - 4.0f, c.y - 4.0f, 8.0f, 8.0f, 1.0f);
    }

    // The same box as PlotGeometry::inSnapBox: 34 px to 2 px from the right edge and 14 px to 2 px
    // from the bottom.
    const juce::Rectangle<float> snapBox (plot.right() - 34.0f, plot.bottom() - 14.0f, 32.0f, 12.0f);
    g.setColour (snapX ? kPadSnapOnFill : kPadSnapOffFill);
    g.fillRoundedRectangle (snapBox, 3.0f);
    g.setColour (snapX ? kPadSnapOnText : kPadSnapOffText);
    g.setFont (VoiceStyle::juraSemiBold (8.0f));
    g.drawText (snapX ? "SNAP" : "FREE", snapBox, juce::Justification::centred, false);

    if (live >= 0.0f)
    {
        g.setColour (kPadLiveDotColour);
        // Covers the pale dot that paintGuides puts at the same place. While a note's output is
        // held the guides omit theirs, so this one still shows where the input is.
        fillPadDot (g, padPoint (plot.toPixel (e, evaluate (e))), 6.0f);
    }

    // A missing or NaN input is passed as -1, which leaves the meter empty.
    paintMeter (g, plot, live >= 0.0f ? e : -1.0f);

    if (showAxisLabels)
    {
        g.setColour (kPadAxisLabelColour);
        g.setFont (VoiceStyle::juraSemiBold (8.5f));
        const float cy = plot.py + plot.ph * 0.5f;
        {
            juce::Graphics::ScopedSaveState rotated (g);
            // A quarter turn anticlockwise about (6, cy) makes the text read upwards. The
            // rectangle is laid out unrotated and centred on that pivot, so its width is the
            // plot's height and its 12 px height fills the left margin. The saved state ends with
            // this block, so INPUT is drawn upright.
            g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, 6.0f, cy));
            g.drawText ("OUTPUT", juce::Rectangle<float> (6.0f - plot.ph * 0.5f, cy - 6.0f, plot.ph, 12.0f),
                        juce::Justification::centred, false);
        }
        g.drawText ("INPUT", juce::Rectangle<float> (plot.px, (float) getHeight() - 11.0f, plot.pw, 11.0f),
                    juce::Justification::centred, false);
    }
}

void CurvePad::paintMarkers (juce::Graphics& g, const CurvePadMaths::PlotGeometry& plot, float) const
{
    std::array<float, 2> lines {};

    // Both lines are found before anything is drawn, because the shading needs to know which is
    // lower. A non-finite level is placed at 0.
    for (int which = 0; which < 2; ++which)
    {
        const float level = markerLevel (which);
        lines[(size_t) which] = plot.toPixel (0.0f, std::isfinite (level) ? juce::jlimit (0.0f, 1.0f, level) : 0.0f).y;
    }

    // Lower on screen means the larger pixel y. Sorting by position keeps the shading right even
    // when OFF lies above ON: darkest under both lines, lighter between them.
    const float lower = juce::jmax (lines[0], lines[1]), upper = juce::jmin (lines[0], lines[1]);
    g.setColour (juce::Colours::black.withAlpha (0.34f));
    g.fillRect (plot.px, lower, plot.pw, plot.bottom() - lower);
    g.setColour (juce::Colours::black.withAlpha (0.16f));
    g.fillRect (plot.px, upper, plot.pw, lower - upper);

    const bool hovering = isMouseOver();
    // When the pointer is elsewhere a position far outside the pad makes each hover test below
    // fail without a separate check.
    const auto mouse = hovering ? getMouseXYRelative().toFloat() : juce::Point<float> (-1.0e6f, -1.0e6f);

    for (int which = 0; which < 2; ++which)
    {
        const float line = lines[(size_t) which];
        const auto colour = which == 0 ? kPadOnColour : kPadOffColour;
        const float labelY = markerLabelTop (which, line, plot);
        // Near the bottom the label moves to the left edge, away from the SNAP/FREE box in the
        // right corner.
        const float labelX = line > plot.bottom() - 26.0f ? plot.px + 4.0f : plot.right() - 46.0f;
        auto& box = markerLabelBounds[(size_t) which];
        // Stored before the hover test so that the highlight uses this frame's box. It extends 3
        // px to each side and 4 px above and below the label, giving a larger target than the
        // text.
        box = { labelX - 3.0f, labelY - 4.0f, 48.0f, 19.0f };

        // A marker lights while dragged, with the pointer within 6 px of its line at any x, or
        // over its label.
        const bool lit = dragMarker == which || std::abs (mouse.y - line) < 6.0f || box.contains (mouse);
        const float thickness = lit ? 2.0f : 1.0f;

        g.setColour (colour.withAlpha (lit ? 0.95f : 0.3f));
        g.fillRect (plot.px + 2.0f, line - thickness * 0.5f, plot.pw - 4.0f, thickness);

        // Turns the line's pixel back into a level, undoing toPixel: on a 100 px plot a line at 50
        // gives (100 - 6 - 50) / 88 = 0.5. The minimum of 1 avoids dividing by zero or less on a
        // tiny plot.
        const float level = (plot.bottom() - CurvePadMaths::kPlotInset - line) / juce::jmax (plot.ph - 2.0f * CurvePadMaths::kPlotInset, 1.0f);
        const float guideX = plot.px + CurvePadMaths::kPlotInset + (plot.pw - 2.0f * CurvePadMaths::kPlotInset) * inputForOutput (level);
        g.setColour (colour.withAlpha (lit ? 0.55f : 0.18f));
        // Dropped from the line at the input where the curve reaches the gate's level, so it shows
        // how the curve shifts the gate along the input axis.
        drawPadDashes (g, { guideX, line, guideX, plot.bottom() }, 3.0f, 3.0f, 1.0f);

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

void CurvePad::paintGuides (juce::Graphics& g, const CurvePadMaths::PlotGeometry& plot, float e) const
{
    g.setFont (VoiceStyle::juraSemiBold (9.0f));

    // Both callbacks are tested before either is called, since calling an empty std::function
    // throws.
    if (isHolding && heldOutput && isHolding())
    {
        const float held = heldOutput();
        const float h = std::isfinite (held) ? juce::jlimit (0.0f, 1.0f, held) : 0.0f;
        const float v = plot.toPixel (0.0f, h).y;
        g.setColour (kPadHoldColour.withAlpha (0.8f));
        drawPadDashes (g, { plot.px, v, plot.right(), v }, 4.0f, 3.0f, 1.4f);
        g.setColour (kPadHoldColour);
        g.drawText ("HOLD " + padMidiText (h), juce::Rectangle<int> (juce::roundToInt (plot.px + 3.0f), juce::roundToInt (v - 12.0f), 70, 11),
                    juce::Justification::centredLeft, false);
        // A held output replaces the live guides, because the live input is not what sets the
        // output at that moment.
        return;
    }

    // Also catches the -1 of a pad with no input.
    if (e <= kPadLiveThreshold)
        return;

    const float o = juce::jlimit (0.0f, 1.0f, evaluate (e));
    // Two dashed lines link the point to its axes: left to the output, where the readout stands,
    // and down to the input.
    const auto p = padPoint (plot.toPixel (e, o));
    g.setColour (kPadGuideColour);
    drawPadDashes (g, { plot.px, p.y, p.x, p.y }, 3.0f, 3.0f, 1.0f);
    drawPadDashes (g, { p.x, p.y, p.x, plot.bottom() }, 3.0f, 3.0f, 1.0f);
    g.setColour (kPadGuideDotColour);
    fillPadDot (g, p, 6.0f);
    g.drawText (padMidiText (o), juce::Rectangle<int> (juce::roundToInt (plot.px + 3.0f), juce::roundToInt (p.y - 12.0f), 56, 11),
                juce::Justification::centredLeft, false);
}

void CurvePad::paintMeter (juce::Graphics& g, const CurvePadMaths::PlotGeometry& plot, float e) const
{
    const float fullHeight = (float) getHeight();
    const float labelMargin = showAxisLabels ? juce::jmin ((float) getWidth(), kPadLabelMarginLeft) : 0.0f;
    // The INPUT caption takes the bottom strip; the meter sits just above it.
    const float strip = showAxisLabels ? fullHeight - juce::jmin (fullHeight, kPadLabelStripBottom) : fullHeight;

    const float sh = juce::jmin (strip, kPadMeterStripHeight);
    // The bar has the plot's inset and width, so an input ends at the same x here as on the curve:
    // with pw = 188 and labels, 0.5 ends at 18 + 88 = 106. On a 120 px high pad the strip ends at
    // 109 and the bar spans 101.5 to 107.5, just below the plot.
    const juce::Rectangle<float> bar (labelMargin + CurvePadMaths::kPlotInset, strip - sh + 1.5f, juce::jmax (plot.pw - 2.0f * CurvePadMaths::kPlotInset, 0.0f),
                                      juce::jmax (sh - 3.0f, 0.0f));

    g.setColour (kPadMeterBack);
    g.fillRoundedRectangle (bar, 2.0f);

    if (e < 0.0f)
        return;

    // The gradient spans the whole bar and not the filled part, so a low level stays green and
    // yellow appears only as the input nears 1.
    g.setGradientFill (juce::ColourGradient (kPadMeterLow, bar.getX(), 0.0f, kPadMeterHigh, bar.getRight(), 0.0f, false));
    g.fillRoundedRectangle (bar.withWidth (juce::jmax (bar.getWidth() * e, 0.0f)), 2.0f);
    // The cast selects the overload that takes alpha as 0..255; 0xb2 is about 70 percent.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xb2));
    // The peak tick is 1.5 px wide, and taking off half of that centres it on the held peak.
    g.fillRect (bar.getX() + bar.getWidth() * inputPeak - 0.75f, bar.getY(), 1.5f, bar.getHeight());
}
