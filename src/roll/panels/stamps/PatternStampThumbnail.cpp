// The pattern stamp's preview image: each note a bar, or a ribbon along its pitch curve, in the
// theme's accent on a dark ground, higher pitches higher up.

#include "roll/panels/stamps/PatternStamp.h"

#include "model/CurveEval.h"
#include "ui/foundation/ThemeStore.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

namespace
{
constexpr juce::uint32 kBackground = 0xFF0D1117;
/** Pixels kept free at each edge of the image. */
constexpr float kInset = 3.0f;
/** A phrase shorter than this is drawn as if it lasted one beat. */
constexpr double kShortestDrawnSpan = 0.01;
/** Times a curve is sampled at for the pitch range. */
constexpr int kRangeSamples = 20;
/** The fewest segments of a curved note's ribbon. */
constexpr int kFewestRibbonSegments = 8;
constexpr float kSmallestBar = 2.0f;
constexpr float kCorner = 1.5f;
constexpr float kOutline = 0.5f;
} // namespace

// Draws into an image of its own and hands it to the stamp at the end. Two passes over the notes
// are needed: the vertical scale depends on how far the pitch curves reach, so it must be known
// before the first note is drawn.
void PatternStamp::renderThumbnail (int width, int height)
{
    // With nothing to draw, the old picture is dropped, and the stale flag is cleared all the same
    // because an empty thumbnail is the right result here.
    if (notes.empty() || width <= 0 || height <= 0)
    {
        thumbnail.reset();
        thumbnailStale = false;
        return;
    }

    auto image = std::make_shared<juce::Image> (juce::Image::ARGB, width, height, true);
    juce::Graphics g (*image);
    g.fillAll (juce::Colour (kBackground));

    // Guards the divisions by the span below, which would otherwise blow up for a length of zero.
    const double span = totalBeats < kShortestDrawnSpan ? 1.0 : totalBeats;

    // The range starts as the notes' own and is only ever widened, by curves that bend below the
    // lowest note or above the highest.
    double lo = 0.0;
    double hi = pitchSpan;

    for (const auto& note : notes)
    {
        if (note.pitchPoints.empty())
        {
            lo = std::min (lo, static_cast<double> (note.pitchOffset));
            hi = std::max (hi, static_cast<double> (note.pitchOffset));
            continue;
        }

        // Twenty steps give 21 samples, from 0 to 1 with both ends included.
        for (int i = 0; i <= kRangeSamples; ++i)
        {
            const double v = note.pitchOffset + evalPitchCurve (note.pitchPoints, static_cast<double> (i) / kRangeSamples);
            lo = std::min (lo, v);
            hi = std::max (hi, v);
        }
    }

    // The extra 1 gives the highest pitch a full slot of its own. Pitches 0 to 12 make 13 slots;
    // in an image 48 pixels high the area is 42, and a row is 42 / 14 = 3 pixels.
    const double range = std::max (1.0, hi - lo + 1.0);
    const float areaW = static_cast<float> (width) - 2.0f * kInset;
    const float areaH = static_cast<float> (height) - 2.0f * kInset;
    const float row = std::max (kSmallestBar, areaH / static_cast<float> (range + 1.0));
    const auto fill = ThemeStore::get().getAccent();
    const auto outline = fill.brighter (0.2f);

    // Image y grows downwards, so the height is taken from the bottom edge; the 0.5 puts the
    // result at the middle of the pitch's slot.
    const auto yOf = [&] (double v) {
        return (areaH + kInset) - static_cast<float> ((v - lo + 0.5) / range) * areaH;
    };

    for (const auto& note : notes)
    {
        const float x = static_cast<float> (note.beatOffset / span) * areaW + kInset;
        const float w = std::max (kSmallestBar, static_cast<float> (note.lengthBeats / span) * areaW);

        if (note.pitchPoints.empty())
        {
            const juce::Rectangle<float> bar (x, yOf (note.pitchOffset) - row / 2.0f, w, row);
            g.setColour (fill);
            g.fillRoundedRectangle (bar, kCorner);
            g.setColour (outline);
            g.drawRoundedRectangle (bar, kCorner, kOutline);
            continue;
        }

        // One segment for about two pixels of width: 60 pixels give 30 segments, while 10 would
        // give 5 and are raised to 8.
        const int segments = std::max (kFewestRibbonSegments, static_cast<int> (w / 2.0f));
        std::vector<juce::Point<float>> centre;
        centre.reserve (static_cast<size_t> (segments) + 1);

        for (int j = 0; j <= segments; ++j)
        {
            const double s = static_cast<double> (j) / segments;
            centre.emplace_back (x + static_cast<float> (s) * w, yOf (note.pitchOffset + evalPitchCurve (note.pitchPoints, s)));
        }

        juce::Path ribbon;
        ribbon.startNewSubPath (centre.front().translated (0.0f, -row / 2.0f));

        for (size_t j = 1; j < centre.size(); ++j)
            ribbon.lineTo (centre[j].translated (0.0f, -row / 2.0f));

        // Goes back along the lower edge so that both edges form one outline. The index is
        // unsigned, so it is tested before it is decremented, which lets the loop reach 0 and stop
        // there.
        for (size_t j = centre.size(); j-- > 0;)
            ribbon.lineTo (centre[j].translated (0.0f, row / 2.0f));

        ribbon.closeSubPath();
        g.setColour (fill);
        g.fillPath (ribbon);
        g.setColour (outline);
        g.strokePath (ribbon, juce::PathStrokeType (kOutline, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    thumbnail = std::move (image);
    thumbnailStale = false;
}
