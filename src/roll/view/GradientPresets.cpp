/*
 * Builds a fresh list of the gradient presets on each call, passing every name and stop list
 * through one helper, so the caller owns what it gets.
 */
#include "roll/view/GradientPresets.h"

namespace
{
GradientPreset preset (const char* utf8Name, std::vector<GradientStop> stops)
{
    // The names hold raw UTF-8 bytes, so they go through CharPointer_UTF8; juce::String's plain
    // char constructor expects ASCII.
    return { juce::String (juce::CharPointer_UTF8 (utf8Name)), std::move (stops) };
}
} // namespace

// Stops run in ascending position from 0 to 1 in each preset. The space after the arrow's bytes
// also ends the hex escape, which would otherwise take in the F of Fire.
std::vector<GradientPreset> buildGradientPresets()
{
    // "\xe2\x86\x92" is the arrow U+2192
    return {
        preset ("Cool \xe2\x86\x92 Hot",
                { { 0.0f, 0xFF0066FF }, { 0.25f, 0xFF00CCFF }, { 0.5f, 0xFF22C55E }, { 0.75f, 0xFFFBBF24 }, { 1.0f, 0xFFEF4444 } }),
        preset ("Ice \xe2\x86\x92 Fire",
                { { 0.0f, 0xFF0066FF }, { 0.35f, 0xFF00CCFF }, { 0.5f, 0xFFFFFFFF }, { 0.65f, 0xFFFFCC00 }, { 1.0f, 0xFFFF3300 } }),
        preset ("Neon Pulse",
                { { 0.0f, 0xFF00FF88 }, { 0.5f, 0xFFFF00FF }, { 1.0f, 0xFF00FF88 } }),
        preset ("Sunset",
                { { 0.0f, 0xFF4C1D95 }, { 0.33f, 0xFFEC4899 }, { 0.66f, 0xFFF97316 }, { 1.0f, 0xFFFBBF24 } }),
        preset ("Ocean",
                { { 0.0f, 0xFF0C4A6E }, { 0.5f, 0xFF0891B2 }, { 1.0f, 0xFF6EE7B7 } }),
        preset ("Mono Fade",
                { { 0.0f, 0xFF1A1A2E }, { 1.0f, 0xFF22C55E } }),
        preset ("Rainbow",
                { { 0.0f, 0xFFFF0000 }, { 0.167f, 0xFFFF8800 }, { 0.333f, 0xFFFFFF00 }, { 0.5f, 0xFF00FF00 },
                  { 0.667f, 0xFF0088FF }, { 0.833f, 0xFF8800FF }, { 1.0f, 0xFFFF0088 } }),
        preset ("Thermal",
                { { 0.0f, 0xFF000000 }, { 0.33f, 0xFFCC0000 }, { 0.66f, 0xFFFFCC00 }, { 1.0f, 0xFFFFFFFF } }),
    };
}
