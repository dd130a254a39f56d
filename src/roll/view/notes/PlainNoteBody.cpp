/*
 * Works out the outline of a note body, either as a plain rectangle or as a band whose thickness
 * follows a width source. For the band, the note's size on screen fixes a segment count, and that
 * count fixes how far the samples are smoothed. The width source is then sampled along the note,
 * smoothed and turned into top and bottom points around the centre line. Those points live in the
 * caller's scratch buffers, which each build overwrites, while the returned ribbon holds only its
 * own path and numbers.
 */
#include "roll/view/notes/PlainNoteBody.h"

#include "model/ClampToInt.h"
#include "model/Note.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr float kRowInset = 2.0f;
constexpr float kMinStepHeight = 2.0f;
constexpr float kFullWidthScale = 1.5f;
constexpr float kThinnestRowShare = 0.02f;
constexpr float kRowHeightPerSegmentStep = 14.0f;   // taller rows sample more densely
constexpr double kSegmentsPerPixel = 0.8;
constexpr int kDefaultSegmentCap = 200;
constexpr float kTallRow = 30.0f;
constexpr float kRowHeightPerSmoothingStep = 25.0f;
constexpr int kMaxTallRowSmoothing = 4;

int segmentCountFor (float w, float rowH) noexcept
{
    // Long notes may take more segments, up to one for every 1.25 px and at most 600.
    const double capWanted = w * kSegmentsPerPixel;
    // A note 300 px wide wants a cap of 240. At a row height of 42 the density factor is 3, so 300
    // segments are wanted and 240 are used.
    const int cap = capWanted >= kDefaultSegmentCap ? clampToInt (capWanted, kDefaultSegmentCap, FlatWidthRibbon::kMaxSegments)
                                                    : kDefaultSegmentCap;
    const double q = std::max (rowH / kRowHeightPerSegmentStep, 1.0f);
    const double wanted = q * w / 3.0;

    // This floor also keeps the count above zero, which the divisions by it rely on.
    if (wanted < FlatWidthRibbon::kMinSegments)
        return FlatWidthRibbon::kMinSegments;

    return std::min (cap, clampToInt (wanted, FlatWidthRibbon::kMinSegments, std::numeric_limits<int>::max()));
}

int smoothingRadiusFor (float w, int segments, float rowH) noexcept
{
    int radius = smoothingRadiusForSpacing ((double) w / segments);

    // A tall row shows the steps between samples: smooth it a little whatever the spacing.
    if (rowH > kTallRow)
        radius = std::max (radius, clampToInt (rowH / kRowHeightPerSmoothingStep, 1, kMaxTallRowSmoothing));

    return radius;
}
} // namespace

juce::Rectangle<float> plainNoteBodyRect (const NoteBodyGeometry& g) noexcept
{
    juce::Rectangle<float> body (g.x, g.rowTop + kRowInset, g.w, g.rowH - 2.0f * kRowInset);

    if (g.hasEqualDivisionSteps())
    {
        // With a 20 px row and 10 px steps the body becomes 8 px high and starts 6 px below the
        // row's top.
        const float h2 = std::max (g.stepHeight() - kRowInset, kMinStepHeight);

        if (body.getHeight() > h2)
            body = { g.x, g.rowTop + g.rowH / 2.0f - h2 / 2.0f, g.w, h2 };
    }

    return body;
}

FlatWidthRibbon buildFlatWidthRibbon (const Note& note, const NoteBodyGeometry& g, const WidthSource& source,
                                      NoteBodyScratch& scratch)
{
    FlatWidthRibbon ribbon;
    ribbon.maxP = (g.rowH - 2.0f * kRowInset) * kFullWidthScale;
    ribbon.minP = g.rowH * kThinnestRowShare;
    ribbon.segments = segmentCountFor (g.w, g.rowH);
    // Needs the segment count set just before, since the radius depends on the pixels between
    // samples.
    ribbon.smoothingRadius = smoothingRadiusFor (g.w, ribbon.segments, g.rowH);

    const int S = ribbon.segments;
    const auto count = (size_t) S + 1;
    auto& s = scratch.ribbon;

    for (auto* v : { &s.value, &s.smoothed })
        NoteBodyScratch::grow (*v, count);
    // One weight for the centre sample and one for each neighbour within the radius on both sides.
    NoteBodyScratch::grow (s.weights, (size_t) (2 * ribbon.smoothingRadius + 1));
    NoteBodyScratch::grow (s.flat, count);

    for (int j = 0; j <= S; ++j)
        s.value[(size_t) j] = (float) source.valueAt (note, note.startBeat + note.lengthBeats * j / S);

    smoothGaussian (s.value.data(), s.smoothed.data(), S + 1, ribbon.smoothingRadius, s.weights.data());

    for (int j = 0; j <= S; ++j)
    {
        // In a 20 px row the thickness runs from 0.4 to 24 px, so a value of 0.5 gives 12.2 px,
        // half on each side of the centre line.
        const float half = ribbon.thicknessAt (s.smoothed[(size_t) j]) / 2.0f;
        s.flat[(size_t) j] = { g.x + g.w * (float) j / (float) S, g.centreY - half, g.centreY + half };
    }

    // The top edge forward, down at the end, the bottom edge back.
    ribbon.path = buildHalfEdgePath (s.flat.data(), S + 1, true);
    ribbon.path.preallocateSpace (5 * (S + 1) + 8);
    appendMidpointEdge (ribbon.path, S + 1,
                        [&s, S] (int i)
                        {
                            // Counts back from the note's end, so the outline runs round the band
                            // instead of crossing it.
                            const auto& p = s.flat[(size_t) (S - i)];
                            return juce::Point<float> (p.x, p.bottom);
                        },
                        EdgeStart::lineTo);
    ribbon.path.closeSubPath();
    return ribbon;
}

juce::Path buildHalfEdgePath (const RibbonPoint* points, int count, bool upper)
{
    juce::Path path;
    path.preallocateSpace (5 * count + 8);
    appendMidpointEdge (path, count,
                        [points, upper] (int i)
                        {
                            return juce::Point<float> (points[i].x, upper ? points[i].top : points[i].bottom);
                        },
                        EdgeStart::newSubPath);
    return path;
}
