#include "transforms/RampDialog.h"

#include "transforms/RampCurve.h"

#include <cmath>

RampDialog::RampDialog()
    : seed (static_cast<std::int32_t> (juce::Random::getSystemRandom().nextInt())),
      shape (defaultRampShape())
{
    updateTimeLabel();
}

CurvePointList RampDialog::buildRampCurve (double noteLength, double base) const
{
    return ::buildRampCurve (shape, depth, timeBeats, atEnd, noteLength, base);
}

void RampDialog::pushPreview()
{
    if (onPreview)
        onPreview (buildRampCurve (refLength, refBase));
}

void RampDialog::updateTimeLabel()
{
    const double ms = 60.0 / (bpm > 0.0 ? bpm : 120.0) * timeBeats * 1000.0;

    if (ms < 999.5)
    {
        timeLabelText = juce::String (juce::roundToInt (ms)) + "ms";
    }
    else
    {
        const double seconds = ms / 1000.0;

        if (seconds < 10.0)
        {
            auto text = juce::String (seconds, 2);

            while (text.endsWithChar ('0') && ! text.endsWithChar ('.') && text.length() >= 4)
                text = text.dropLastCharacters (1);

            timeLabelText = text + "s";
        }
        else
        {
            timeLabelText = juce::String (seconds, 1) + "s";
        }
    }

    repaint();
}
