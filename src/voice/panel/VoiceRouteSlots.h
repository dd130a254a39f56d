#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

struct VoiceCaptureSettings;

/** The voice routes' slot list and capture spacings as texts and as capture densities. Plain
    functions over values, for the editor and its tests. */
namespace VoiceRouteSlots
{
constexpr int kNumRoutes = 11;
using Spacings = std::array<int, kNumRoutes>;

/** The slot list of a preset's or the sketch's text: tokens split at ",", trimmed and read as a
    C integer (no number reads 0); a value is kept when it is a route index 0..10 not yet in the
    list, in the order given. */
std::vector<int> parse (const juce::String& text);

/** The slots as decimal numbers joined by ",". */
juce::String join (const std::vector<int>& slots);

/** The eleven spacings as decimal numbers joined by ",", without a trailing comma. */
juce::String joinSpacings (const Spacings& spacingMs);

/** Points per beat for a spacing of spacingMs at the tempo: the beat's length over the spacing,
    kept within 4..512 and truncated. A tempo not above 0 (or not a number) counts as 120, any
    other is kept within 20..400. */
int density (double bpm, double spacingMs) noexcept;

/** Writes the roll's capture densities and smoothing for the tempo: the general density from
    exprSpacingMs (at least 1 ms); pressure and slide first from routes 0 and 1, then each route
    in order whose target is pressure (below 0), 74 (slide) or 10 (pan) sets that kind's density,
    0 when the route has no spacing of its own; the smoothing is exprSpacingMs × 0.002 within
    0.005..0.1 semitones. */
void applyCaptureSpacing (VoiceCaptureSettings& capture, double bpm, int exprSpacingMs, const Spacings& routeSpacingMs,
                          const std::array<int, kNumRoutes>& routeTargets);
} // namespace VoiceRouteSlots
