#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The Design panel's value texts and the value maps of its LAYOUT sliders: what the painter
    shows and the presses write, as plain functions. */
namespace DesignPanelTexts
{
/** A fraction as a percentage: below 0.1 with one decimal place ("5.0%"), else truncated to a
    whole number ("35%"). */
juce::String formatPercent (float x);

/** "Note Thickness": 0.02 + 1.98 f^2 and back. */
float noteThicknessFromFraction (float f);
float noteThicknessFraction (float thickness);
/** "2.0%  (1.50px)": the percentage and the drawn width, at least 1.5 pixels. */
juce::String noteThicknessText (float thickness, float rowHeight);

/** "Off" below half a pixel, else the whole pixels and "px". */
juce::String pointSizeText (float size);
/** 100 f truncated and "%". */
juce::String wholePercentText (float fraction);

/** 2 f - 1, nothing inside the centre band of +-0.05. */
float gridToneFromFraction (float f);
/** "Theme" near 0, else "+40 white" or "-100 black". */
juce::String gridToneText (float tone);

/** A typed hex colour: "#" removed, a leading "0x" dropped; six digits are opaque RRGGBB, eight
    are AARRGGBB; any other length is no colour. */
std::optional<juce::uint32> parseHexColour (const juce::String& typed);
} // namespace DesignPanelTexts
