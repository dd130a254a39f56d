/*
 * Computes where the controls for editing a pitch LFO sit and what their labels say, from the
 * roll's geometry and the note or LFO passed in. The functions keep no state between calls, and
 * only drawReadout paints; the others return rectangles, points, numbers or text. An empty speed
 * or shape curve is valid input and stands for a constant speed of 1 or a plain sine, and an empty
 * optional means there is nothing to show. Screen y grows downwards throughout, so taking a
 * minimum of y moves things up and a maximum holds them below a limit.
 */
#include "roll/view/overlays/RollLfoControls.h"

#include "model/CurveEval.h"
#include "roll/editing/RollLfoGeometry.h"

#include <algorithm>
#include <cmath>

namespace RollLfoControls
{
namespace
{
constexpr float kSpeedEditorHeight = 44.0f;
constexpr float kShapeButtonMaxWidth = 56.0f;
constexpr float kButtonSize = 20.0f;
constexpr float kButtonGap = 4.0f;
constexpr int kTickSteps = 96;
/** Ticks stop here whatever the cycle count: a wild count must not flood the panel. */
constexpr int kMaxTicks = 512;
constexpr float kMinOfferWidth = 14.0f;
} // namespace

juce::Rectangle<float> speedEditorPanel (float xLeft, float width, float panelTop, float gridTop) noexcept
{
    // With gridTop 20 and panelTop 100 the top is max (22, 52) = 52 and the bottom 96. Once
    // panelTop is less than 50 px below the grid top, the first term wins and the panel slides
    // down towards the band or over it.
    const float top = std::max (gridTop + 2.0f, panelTop - 4.0f - kSpeedEditorHeight);
    return { xLeft, top, width, kSpeedEditorHeight };
}

double speedEnvelopeAt (const CurvePointList& speedPoints, double u) noexcept
{
    // The ticks clamp the same curve to 0.01..4 instead, so a point above 1 is drawn at the top
    // here yet still packs the ticks closer.
    return speedPoints.empty() ? 1.0 : std::clamp (evaluatePitchPointCurve (speedPoints, u), 0.0, 1.0);
}

std::vector<float> cycleTickFractions (double cycles, const CurvePointList& speedPoints)
{
    std::vector<float> ticks;
    double travelled = 0.0;
    int nextCycle = 1;

    for (int l = 1; l <= kTickSteps; ++l)
    {
        // The speed is read at the middle of each step, so l = 1 samples u = 0.5 / 96. For 2
        // cycles at constant speed, travelled reaches 0.5 at l = 48 and 1 at l = 96, which gives
        // ticks at 0.5 and 1.
        const double speed = speedPoints.empty()
                               ? 1.0
                               : std::clamp (evaluatePitchPointCurve (speedPoints, (l - 0.5) / kTickSteps), 0.01, 4.0);
        travelled += speed / kTickSteps;

        // The sum of 96 steps of 1/96 may fall a hair short of 1: the tolerance keeps the last
        // whole cycle's tick.
        while (cycles * travelled >= nextCycle - 1e-9)
        {
            // A fast envelope can travel well past 1, so the cycle count itself has to end the
            // list: 2.5 cycles stop before a third tick.
            if (nextCycle > kMaxTicks || nextCycle > cycles + 1e-9)
                return ticks;

            // One step can complete several cycles, so equal fractions may follow one another; 200
            // cycles at constant speed put at least two ticks in every step.
            ticks.push_back (static_cast<float> (l) / kTickSteps);
            ++nextCycle;
        }
    }

    return ticks;
}

std::optional<ShapeButtons> layoutShapeButtons (juce::Point<float> anchor, float lfoWidth, std::optional<float> rangeY,
                                                const RollGeometry& geometry) noexcept
{
    const float w = std::min (kShapeButtonMaxWidth, lfoWidth);

    if (! (w > 0.0f))
        return std::nullopt;

    // An anchor at y 100 gives a button from 74 to 94. With the bracket at 95 that bottom passes
    // 91, so the button moves up to 71..91.
    float y = anchor.y - kButtonSize - 6.0f;

    // A button that would cover the bracket sits just above it instead.
    if (rangeY && y + kButtonSize > *rangeY - 4.0f)
        y = *rangeY - kButtonSize - 4.0f;

    const float left = geometry.keyboardWidth;
    float x = anchor.x - w * 0.5f;
    x = x < left + 4.0f ? left + 4.0f : std::min (geometry.width - w - 4.0f, x);

    // The clamp has already pulled x to an edge for an anchor off screen, so this fails only when
    // 6 px or less remain beside the keyboard.
    if (! (x + w > left + 2.0f && x < geometry.width - 2.0f))
        return std::nullopt;

    // This limit comes last and therefore wins over the lift above the bracket.
    y = std::max (geometry.gridTop + 2.0f, y);

    ShapeButtons buttons;
    buttons.shape = { x, y, w, kButtonSize };

    // A shape button pushed against the right edge leaves just 4 px there, so flip then keeps its
    // default empty rectangle.
    if (geometry.width - 2.0f > x + w + kButtonGap + kButtonSize)
        buttons.flip = { x + w + kButtonGap, y, kButtonSize, kButtonSize };

    return buttons;
}

std::array<juce::Point<float>, kShapeSamples> shapeWave (const CurvePointList& shapePoints, juce::Rectangle<float> button)
{
    std::array<double, kShapeSamples> values {};

    for (int l = 0; l < kShapeSamples; ++l)
    {
        const double u = l / static_cast<double> (kShapeSamples - 1);
        values[(size_t) l] = shapePoints.empty() ? std::sin (juce::MathConstants<double>::twoPi * u)
                                                 : evaluatePitchPointCurve (shapePoints, u);
    }

    // The extent is known only after all samples are taken, hence the two loops. For the sine, low
    // is -1 and range 2, so a value of 0 lies 7 px above the inset bottom. The floor on range
    // prevents a division by zero for a flat shape.
    const auto [lowest, highest] = std::minmax_element (values.begin(), values.end());
    const double low = *lowest;
    const double range = std::max (*highest - low, 0.0001);

    std::array<juce::Point<float>, kShapeSamples> wave;

    for (int l = 0; l < kShapeSamples; ++l)
    {
        const float u = l / static_cast<float> (kShapeSamples - 1);
        wave[(size_t) l] = { button.getX() + 3.0f + (button.getWidth() - 6.0f) * u,
                             button.getBottom() - 3.0f - static_cast<float> ((values[(size_t) l] - low) * 14.0 / range) };
    }

    return wave;
}

juce::String depthLabelText (const CurveLfo& lfo)
{
    double envelopePeak = 1.0;

    if (! lfo.depthPoints.empty())
    {
        // The peak restarts at 0 so that the points alone decide it: values 0.2 and 0.5 with a
        // depth of 2 read as 1.00.
        envelopePeak = 0.0;

        for (const auto& point : lfo.depthPoints)
            envelopePeak = std::max (envelopePeak, std::clamp (point.value, 0.0, 1.0));
    }

    return juce::String::fromUTF8 ("\xc2\xb1") + juce::String (lfo.depth * envelopePeak, 2) + " st";
}

juce::String depthPointLabelText (const CurveLfo& lfo, int pointIndex)
{
    // An index outside the list reads as 0 and yields "0.00 st" rather than an invalid access.
    const double value = pointIndex >= 0 && pointIndex < static_cast<int> (lfo.depthPoints.size())
                           ? lfo.depthPoints[(size_t) pointIndex].value
                           : 0.0;
    return juce::String (value * lfo.depth, 2) + " st";
}

juce::String cyclesLabelText (const CurveLfo& lfo)
{
    return juce::String (lfo.cycles, 1) + " cyc";
}

void drawReadout (juce::Graphics& g, juce::Rectangle<float> box, float corner, const juce::String& text,
                  juce::Rectangle<int> textArea, juce::Colour textColour, const juce::Font& font)
{
    // The box goes first so the text lies on top; g is left with the text's colour and font.
    g.setColour (juce::Colour (0xE0080C14));
    g.fillRoundedRectangle (box, corner);
    g.setColour (textColour);
    g.setFont (font);
    g.drawText (text, textArea, juce::Justification::centredLeft, false);
}

float keepLabelInRoll (float x, float labelWidth, const RollGeometry& geometry) noexcept
{
    return x < geometry.keyboardWidth ? geometry.keyboardWidth : std::min (geometry.width - labelWidth, x);
}

float offerBadgeLift (float lineWidth, float rowHeight) noexcept
{
    // Half the line's thickness plus a gap, at least 16 px in total: a row of 40 and a width of
    // 0.5 give 10 + 14 = 24, a row of 20 gives 5 + 9 and is raised to 16.
    return std::max (std::max (lineWidth, 0.3f) * rowHeight * 0.5f + std::max (rowHeight * 0.35f, 9.0f), 16.0f);
}

std::optional<OfferBadge> placeOfferBadge (const RollGeometry& geometry, const Note& note, int fromPoint, int toPoint,
                                           float noteWidthFactor)
{
    const auto& points = note.pitchPoints;
    const int count = static_cast<int> (points.size());
    // With a first point at time 0.25, the pair -1 and 0 describes the stretch 0..0.25.
    const double a = fromPoint >= 0 && fromPoint < count ? points[(size_t) fromPoint].time : 0.0;
    const double b = toPoint >= 0 && toPoint < count ? points[(size_t) toPoint].time : 1.0;

    if (a >= b)
        return std::nullopt;

    // A stretch under an LFO already has one; one that only touches an LFO's range does not.
    for (const auto& lfo : note.pitchLfos)
        if (b > lfo.startT && a < lfo.endT)
            return std::nullopt;

    const auto frame = RollLfoGeometry::NoteFrame::of (geometry, note);
    OfferBadge badge { frame.xAt (a), frame.xAt (b), 0.0f };

    float top = frame.yAt (evalPitchCurve (points, a));

    // Together with the value at a, this samples 17 evenly spaced times, the last one at b; the
    // smallest y is the highest spot.
    for (int i = 1; i <= 16; ++i)
        top = std::min (top, frame.yAt (evalPitchCurve (points, a + (b - a) * i / 16.0)));

    if (badge.right - badge.left < kMinOfferWidth)
        return std::nullopt;

    // A negative lineWidth on the note selects the shared noteWidthFactor; zero counts as a width
    // of its own.
    const float lineWidth = note.lineWidth >= 0.0f ? note.lineWidth : noteWidthFactor;
    badge.y = top - offerBadgeLift (lineWidth, frame.rowH);

    if (geometry.gridTop > badge.y || geometry.keyboardWidth > badge.right || badge.left > geometry.width)
        return std::nullopt;

    return badge;
}
} // namespace RollLfoControls
