#include "transforms/ChopDialog.h"

#include "model/CurveEval.h"
#include "transforms/ChopSpeedTable.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kSliceSpeedMin = 0.05;
constexpr double kRhythmSpeedMin = 0.01;
constexpr double kSpeedMax = 4.0;
constexpr double kSlowestRate = 0.1;
constexpr double kNoArea = 0.001;
constexpr double kShortestRange = 0.001;
constexpr double kShortestPattern = 0.001;
/** Hits laid before a repetition may start; a repetition once begun is finished. */
constexpr int kMostHits = 500;

CurvePointList flatCurve()
{
    CurvePoint first, last;
    first.time = 0.0;
    first.value = 1.0;
    last.time = 1.0;
    last.value = 1.0;
    return { first, last };
}
} // namespace

ChopDialog::ChopDialog()
{
    slicesSlider.setRange (2.0, 256.0, 1.0);
    slicesSlider.setValue (4.0, juce::dontSendNotification);
    slicesValue.setText ("4", juce::dontSendNotification);
    gapSlider.setRange (0.0, 99.0, 1.0);
    gapSlider.setValue (10.0, juce::dontSendNotification);
    gapValue.setText ("10%", juce::dontSendNotification);
    rateSlider.setRange (0.1, 8.0, 0.1);
    rateSlider.setValue (1.0, juce::dontSendNotification);
    rateValue.setText ("1.0x", juce::dontSendNotification);

    for (auto* canvas : { &speedCanvas, &velocityCanvas, &gapCanvas })
    {
        canvas->setPoints (flatCurve());
        addAndMakeVisible (*canvas);
    }

    for (auto* control : std::initializer_list<juce::Component*> { &slicesSlider, &slicesValue, &gapSlider, &gapValue,
                                                                  &rateSlider, &rateValue })
        addChildComponent (*control);

    updateModeVisibility();
}

std::vector<double> ChopDialog::sliceBoundaries() const
{
    if (mode == 1)
    {
        const auto ranges = computeSliceRanges();

        if (ranges.empty())
            return {};

        std::vector<double> boundaries { 0.0 };

        for (const auto& range : ranges)
        {
            boundaries.push_back (range.start);
            boundaries.push_back (range.end);
        }

        if (boundaries.back() < 1.0)
            boundaries.push_back (1.0);

        return boundaries;
    }

    const int count = static_cast<int> (slicesSlider.getValue());

    if (count < 2)
        return {};

    const auto& speed = speedCanvas.getPoints();
    const ChopSpeedTable table ([&speed] (double t)
                                { return std::clamp (evaluatePitchPointCurve (speed, t), kSliceSpeedMin, kSpeedMax); });

    if (table.total() < kNoArea)
        return {};

    std::vector<double> boundaries;

    for (int c = 0; c <= count; ++c)
        boundaries.push_back (table.positionOf (table.total() * c / count));

    return boundaries;
}

const RhythmPattern* ChopDialog::getSelectedRhythm() const noexcept
{
    if (selectedRhythm < 0 || selectedRhythm >= (int) rhythms.size())
        return nullptr;

    return &rhythms[(size_t) selectedRhythm];
}

std::vector<ChopSettings::RhythmRange> ChopDialog::computeSliceRanges() const
{
    const auto* rhythm = getSelectedRhythm();

    if (mode != 1 || rhythm == nullptr || rhythm->hits.empty() || rhythm->lengthBeats < kShortestPattern)
        return {};

    const double rate = std::max (kSlowestRate, rateSlider.getValue());
    const auto& speed = speedCanvas.getPoints();
    const ChopSpeedTable table ([&speed, rate] (double t)
                                { return std::clamp (evaluatePitchPointCurve (speed, t), kRhythmSpeedMin, kSpeedMax) * rate; });
    const double total = table.total();

    if (total < kNoArea)
        return {};

    std::vector<ChopSettings::RhythmRange> ranges;
    int hitsLaid = 0;
    const int repetitions = static_cast<int> (std::ceil (total));

    for (int j = 0; j < repetitions && hitsLaid < kMostHits; ++j)
    {
        for (const auto& [s, e] : rhythm->hits)
        {
            const double m = s / rhythm->lengthBeats + j;

            if (m >= total)
                break;

            const double m2 = std::min (total, e / rhythm->lengthBeats + j);
            const double a = std::clamp (table.positionOf (m), 0.0, 1.0);
            const double b = std::clamp (table.positionOf (m2), 0.0, 1.0);

            if (b > a + kShortestRange)
                ranges.push_back ({ a, b });

            ++hitsLaid;
        }
    }

    return ranges;
}

void ChopDialog::updateModeVisibility()
{
    const bool slices = mode != 1;

    for (auto* control : std::initializer_list<juce::Component*> { &slicesSlider, &slicesValue })
        control->setVisible (slices);

    for (auto* control : std::initializer_list<juce::Component*> { &rateSlider, &rateValue })
        control->setVisible (! slices);
}

void ChopDialog::updatePreview()
{
    if (onPreview)
        onPreview (sliceBoundaries());
}

void ChopDialog::mouseDown (const juce::MouseEvent& e)
{
    if (e.position.y < kHeaderDragHeight)
        headerDrag.begin (*this, e);
}

void ChopDialog::mouseDrag (const juce::MouseEvent& e)
{
    headerDrag.follow (*this, e);
}

void ChopDialog::mouseUp (const juce::MouseEvent&)
{
    headerDrag.end();
}
