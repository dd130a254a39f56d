/*
 * Builds a new list of named colour gradients on each call and returns it by value, so the caller
 * owns its copy. Every gradient has its stops in rising order, the first at 0 and the last at 1,
 * and all colours are opaque; a new entry should keep to this.
 */
#include "transforms/GradientPresets.h"

// Names with an arrow go through fromUTF8 because a plain char literal given to juce::String is
// expected to be ASCII.
std::vector<GradientPreset> buildGradientPresets()
{
    // Positions are single-precision, as a note stores its own gradient stops.
    return {
        { juce::String::fromUTF8 ("Cool \xe2\x86\x92 Hot"),
          { { 0.0f, 0xFF0066FF }, { 0.25f, 0xFF00CCFF }, { 0.5f, 0xFF22C55E }, { 0.75f, 0xFFFBBF24 }, { 1.0f, 0xFFEF4444 } } },
        { juce::String::fromUTF8 ("Ice \xe2\x86\x92 Fire"),
          { { 0.0f, 0xFF0066FF }, { 0.35f, 0xFF00CCFF }, { 0.5f, 0xFFFFFFFF }, { 0.65f, 0xFFFFCC00 }, { 1.0f, 0xFFFF3300 } } },
        { "Neon Pulse",
          { { 0.0f, 0xFF00FF88 }, { 0.5f, 0xFFFF00FF }, { 1.0f, 0xFF00FF88 } } },
        { "Sunset",
          { { 0.0f, 0xFF4C1D95 }, { 0.33f, 0xFFEC4899 }, { 0.66f, 0xFFF97316 }, { 1.0f, 0xFFFBBF24 } } },
        { "Ocean",
          { { 0.0f, 0xFF0C4A6E }, { 0.5f, 0xFF0891B2 }, { 1.0f, 0xFF6EE7B7 } } },
        { "Mono Fade",
          { { 0.0f, 0xFF1A1A2E }, { 1.0f, 0xFF22C55E } } },
        { "Rainbow",
          { { 0.0f, 0xFFFF0000 }, { 0.167f, 0xFFFF8800 }, { 0.333f, 0xFFFFFF00 }, { 0.5f, 0xFF00FF00 },
            { 0.667f, 0xFF0088FF }, { 0.833f, 0xFF8800FF }, { 1.0f, 0xFFFF0088 } } },
        { "Thermal",
          { { 0.0f, 0xFF000000 }, { 0.33f, 0xFFCC0000 }, { 0.66f, 0xFFFFCC00 }, { 1.0f, 0xFFFFFFFF } } },
    };
}
