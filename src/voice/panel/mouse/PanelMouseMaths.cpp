/*
 * Turns pointer positions, drag distances and wheel turns into new values for the panel's
 * controls. Nothing is kept between calls: the current or starting value comes in as an argument,
 * the new one goes back as the result, and storing it is the caller's job. Positions become
 * fractions of a width, and widths are raised to at least one pixel before any division. Results
 * are clamped last, and several functions hand back the old value when a drag is not a finite
 * number.
 */
#include "voice/panel/mouse/PanelMouseMaths.h"

#include <algorithm>
#include <cmath>

namespace PanelMouseMaths
{
namespace panelmousemaths
{
constexpr int kSpectrumBands = 40;
constexpr double kMeterFloorDb = -60.0;
constexpr double kFilterLowHz = 60.0, kFilterSpan = 14000.0 / 60.0;
constexpr float kTunerMin = 3.0f, kTunerMax = 48.0f;
constexpr double kFileZoom = 1.35;
constexpr float kRegionClickPixels = 4.0f;
} // namespace panelmousemaths

CapturePill nextCapturePill (CapturePill pill) noexcept
{
    // The pill is built as record, then monitor, so { false, true } is monitor only.
    if (! pill.record && ! pill.monitor)
        return { false, true };
    if (! pill.record)
        return { true, false };
    if (! pill.monitor)
        return { true, true };
    return { false, false };
}

Suppress monitorMatrix (bool monNotes, bool monExpr, bool monTrigs, bool voiceInputOn, bool recordTakesOnPlay,
                        bool keyListening) noexcept
{
    // Key detection listens to the voice: what it hears must not also play the synth.
    const bool live = voiceInputOn && ! keyListening;
    // The flags mean suppress, so each is the inverse of "heard". With key detection listening and
    // voice input on, notes and expression are suppressed while triggers still pass if their
    // monitor is on.
    return { ! (monNotes && live), ! (monExpr && live), ! (monTrigs && (voiceInputOn || recordTakesOnPlay)) };
}

//==================================================================================================
float weightsPerPixel (float cardAudio, float cardVowel, float cardPitch, int usableWidth) noexcept
{
    const int width = usableWidth < 2 ? 1 : usableWidth;
    return (cardAudio + cardVowel + cardPitch) / (float) width;
}

std::array<float, 2> dragDivider (float startLeft, float startRight, float dx, float perPixel) noexcept
{
    const float pair = startLeft + startRight;
    // With weights 1.75 and 0.7 at 0.005 a pixel, 40 pixels give 1.95 and 0.5; 80 pixels ask for
    // 2.15 and stop at 2.10, leaving the right card 0.35.
    const float wanted = dx * perPixel + startLeft;
    // A pair narrower than two minimums keeps its left card at the minimum.
    const float left = std::isfinite (wanted) ? juce::jmax (kMinCardWeight, juce::jmin (wanted, pair - kMinCardWeight))
                                              : startLeft;
    return { left, pair - left };
}

int dragGrip (int startExtra, int dy, int scaledBase) noexcept
{
    // The inner maximum keeps the upper limit from falling below the lower one when the base is
    // negative.
    return juce::jlimit (0, juce::jmax (0, 2 * scaledBase), startExtra + dy);
}

int unscaledStripExtra (int extraPx, float scale) noexcept
{
    return juce::roundToInt ((float) extraPx / juce::jmax (scale, 0.01f));
}

//==================================================================================================
juce::int64 scrubPosition (juce::int64 current, float dx, double sampleRate, juce::int64 length) noexcept
{
    if (length < 1 || ! (sampleRate > 0.0) || ! std::isfinite (dx))
        return current;

    // Ten pixels at 48000 Hz move 7200 samples. The upper limit is length - 1, so the position
    // stays on a real sample.
    const auto moved = current + (juce::int64) ((double) dx * kScrubSecondsPerPixel * sampleRate);
    return juce::jlimit ((juce::int64) 0, length - 1, moved);
}

std::optional<Region> regionFromDrag (double a, double b, juce::int64 length, double sampleRate) noexcept
{
    if (! (sampleRate > 0.0) || length < 1 || ! std::isfinite (a) || ! std::isfinite (b))
        return std::nullopt;

    // Over a 10 second file, fractions 0.5 and 0.504 span 0.04 s and give no region. The absolute
    // value and the min/max below let the drag run in either direction.
    if (std::abs (b - a) * ((double) length / sampleRate) <= kMinRegionSeconds)
        return std::nullopt;

    return Region { (juce::int64) (juce::jmin (a, b) * (double) length), (juce::int64) (juce::jmax (a, b) * (double) length) };
}

bool isRegionClick (float pressX, float releaseX) noexcept
{
    return std::abs (releaseX - pressX) < panelmousemaths::kRegionClickPixels;
}

FileView panFileView (FileView view, float dx, float stripWidth) noexcept
{
    const float width = stripWidth < 2.0f ? 1.0f : stripWidth;
    const double d = (double) dx / (double) width * (view.end - view.start);

    if (! std::isfinite (d))
        return view;

    // Subtracting makes the audio follow the pointer: 100 pixels right on a 200 pixel strip turn
    // 0.2..0.6 into 0.0..0.4.
    view.start -= d;
    view.end -= d;

    // An overshoot is handed to the other edge instead of being cut off, so -0.1..0.3 becomes
    // 0.0..0.4 and the zoom is unchanged.
    if (view.start < 0.0)
    {
        view.end -= view.start;
        view.start = 0.0;
    }

    if (view.end > 1.0)
    {
        view.start = juce::jmax (0.0, view.start - (view.end - 1.0));
        view.end = 1.0;
    }

    return view;
}

double fileZoomFactor (float dy) noexcept
{
    return dy > 0.0f ? 1.0 / panelmousemaths::kFileZoom : panelmousemaths::kFileZoom;
}

//==================================================================================================
int spectrumBand (float x, float y, float left, float top, float width, float height) noexcept
{
    if (! (width > 0.0f && height > 0.0f) || ! juce::Rectangle<float> (left, top, width, height).contains (x, y))
        return -1;

    // On a 200 pixel plot, 100 pixels from the left is band 20.
    const int band = (int) ((x - left) / juce::jmax (width, 1.0f) * (float) panelmousemaths::kSpectrumBands);
    return juce::jlimit (0, panelmousemaths::kSpectrumBands - 1, band);
}

double meterDragDb (float x, int rowX, int rowWidth) noexcept
{
    const double c = juce::jlimit (0.0, 1.0, ((double) x - rowX) / (double) juce::jmax (rowWidth, 1));
    // The floor serves as both range and offset: fraction 0 gives -60 dB, 0.5 gives -30 and 1
    // gives 0.
    return c * -panelmousemaths::kMeterFloorDb + panelmousemaths::kMeterFloorDb;
}

float filterDragHz (int handle, float x, int bodyX, int bodyWidth) noexcept
{
    const int width = bodyWidth - 4 <= 0 ? 1 : bodyWidth - 4;
    const double p = juce::jlimit (0.0, 1.0, ((double) x - (bodyX + 2)) / (double) width);
    // Equal distances multiply the frequency equally, so the middle is about 917 Hz, which handle
    // 1 then cuts to 800.
    const double hz = panelmousemaths::kFilterLowHz * std::pow (panelmousemaths::kFilterSpan, p);
    return handle == 1 ? (float) juce::jlimit (30.0, 800.0, hz) : (float) juce::jlimit (1000.0, 16000.0, hz);
}

float zoomTunerSpan (float span, float dy) noexcept
{
    if (! std::isfinite (span))
        span = 12.0f;

    // 0.8 and 1.25 are reciprocals, so opposite turns cancel out unless a limit was hit.
    return juce::jlimit (panelmousemaths::kTunerMin, panelmousemaths::kTunerMax, span * (dy > 0.0f ? 0.8f : 1.25f));
}

int scrollRouteList (int scroll, float dy, int rowHeight, int maxScroll) noexcept
{
    const int row = juce::jmax (1, rowHeight);
    const int moved = juce::jlimit (0, juce::jmax (0, maxScroll), scroll + (dy > 0.0f ? -row : row));
    // Integer division rounds down to a row start: with rows of 24 and a maximum of 100, a step
    // from 96 is limited to 100 and lands on 96 again.
    return moved / row * row;
}

//==================================================================================================
VowelChipClick vowelChipClick (bool anotherTakeRecording, bool vowelPassRunning) noexcept
{
    if (anotherTakeRecording)
        return VowelChipClick::ignore;

    return vowelPassRunning ? VowelChipClick::select : VowelChipClick::selectAndStart;
}

//==================================================================================================
namespace routemenu
{
bool offersCcScope (int target) noexcept
{
    return target >= 0 && target != 74;
}

int tickedScopeItem (int ccScope) noexcept
{
    // Scopes 0 and 1 give item 21, 2 gives 22 and 3 gives 23; a scope of 5 gives 25, which matches
    // no item in the submenu.
    return scopeFirst + juce::jmax (0, ccScope - 1);
}

bool rowStillHolds (const std::vector<int>& slots, int row, int route) noexcept
{
    return row >= 0 && row < (int) slots.size() && slots[(size_t) row] == route;
}
} // namespace routemenu
} // namespace PanelMouseMaths
