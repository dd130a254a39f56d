/*
 * Works out where each part of the dialog stands from the roll's area and the UI scale, and turns
 * typed or stored values into usable ones. compute sets the option rows down from the dialog's top
 * and the buttons up from its bottom, and isHandAt then tests those rectangles. The remaining
 * functions are static and share no state.
 */
#include "roll/panels/scan/ScanAudioDialog.h"

#include <algorithm>
#include <cmath>

ScanAudioDialog ScanAudioDialog::compute (juce::Rectangle<float> roll, float s, bool standalone) noexcept
{
    ScanAudioDialog d;
    d.s = s;
    d.rows = standalone ? 4 : 3;

    const float width = kWidth * s;
    // The fixed 276 is 118 down to the options box, 20 of padding in it, an 80 gap, 36 of button
    // and 22 below. Four rows give 4 * 44 + 276 = 452, times s.
    const float height = (kRowHeight * (float) d.rows + kFixedHeight) * s;
    d.dialog = juce::Rectangle<float> (width, height).withCentre (roll.getCentre());

    // Title 24s, file name 34s lower, description 28s lower, options 32s below that.
    const float optionsTop = d.dialog.getY() + (24.0f + 34.0f + 28.0f + 32.0f) * s;
    d.optionsBox = { d.dialog.getX() + 30.0f * s, optionsTop, width - 60.0f * s, ((float) d.rows * kRowHeight + 20.0f) * s };

    for (int r = 0; r < d.rows; ++r)
        d.rowAreas[(size_t) r] = { d.optionsBox.getX() + 16.0f * s, d.optionsBox.getY() + (10.0f + kRowHeight * (float) r) * s,
                                   d.optionsBox.getWidth() - 32.0f * s, kRowHeight * s };

    const auto atRight = [s] (juce::Rectangle<float> row, float w, float h, float top) {
        return juce::Rectangle<float> (row.getRight() - w * s, row.getY() + top * s, w * s, h * s);
    };

    d.bpmBox = atRight (d.rowAreas[0], 124.0f, 34.0f, 4.0f);
    d.bpmField = d.bpmBox.reduced (6.0f * s, 4.0f * s);

    // The last segment ends at the row's right edge and the first is moved 152 s left, so the
    // three touch.
    for (size_t i = 0; i < d.channels.size(); ++i)
        d.channels[i] = atRight (d.rowAreas[1], 76.0f, 30.0f, 6.0f).translated (-76.0f * s * (float) (d.channels.size() - 1 - i), 0.0f);

    for (size_t i = 0; i < d.details.size(); ++i)
        d.details[i] = atRight (d.rowAreas[2], 54.0f, 30.0f, 6.0f).translated (-54.0f * s * (float) (d.details.size() - 1 - i), 0.0f);

    if (standalone)
    {
        d.matchSwitch = atRight (d.rowAreas[3], 38.0f, 19.0f, 11.0f);
        d.matchHit = d.matchSwitch.expanded (8.0f * s);
    }

    const float buttonTop = d.dialog.getBottom() - (22.0f + 36.0f) * s;
    d.scan = { d.dialog.getRight() - (30.0f + 110.0f) * s, buttonTop, 110.0f * s, 36.0f * s };
    d.cancel = { d.scan.getX() - (12.0f + 96.0f) * s, buttonTop, 96.0f * s, 36.0f * s };
    return d;
}

// Without the Match row matchHit stays empty, and an empty rectangle contains no point, so the row
// count needs no test.
bool ScanAudioDialog::isHandAt (juce::Point<float> p) const noexcept
{
    if (scan.contains (p) || cancel.contains (p) || matchHit.contains (p))
        return true;
    return std::any_of (channels.begin(), channels.end(), [p] (const auto& r) { return r.contains (p); });
}

int ScanAudioDialog::sizeIndexOfCode (int code) noexcept
{
    // Code 0 is found at index 1; code 7 is not found and gives 0.
    for (size_t i = 0; i < kSizeCodes.size(); ++i)
        if (kSizeCodes[i] == code)
            return (int) i;
    return 0;
}

double ScanAudioDialog::parseBpm (const juce::String& text) noexcept
{
    const double bpm = text.trim().getDoubleValue();
    // Text without a leading number reads as 0 and gives -1, as does infinity.
    return bpm > 0.0 && std::isfinite (bpm) ? bpm : -1.0;
}

// A -1 from parseBpm would become 20 here, so it has to be tested for before clamping.
double ScanAudioDialog::clampTempo (double bpm) noexcept
{
    return juce::jlimit (kMinTempo, kMaxTempo, bpm);
}

juce::String ScanAudioDialog::shownFileName (const juce::String& path)
{
    return path.fromLastOccurrenceOf ("\\", false, false).fromLastOccurrenceOf ("/", false, false);
}
