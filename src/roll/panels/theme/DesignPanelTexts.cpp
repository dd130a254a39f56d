/*
 * Turns slider fractions into layout values, layout values into the short texts beside them, and
 * typed hex text into a colour, keeping no state between calls. The two thickness maps undo each
 * other over the slider's range. The grid tone is mapped one way here; the painter undoes it with
 * (tone + 1) / 2.
 */
#include "roll/panels/theme/DesignPanelTexts.h"

#include <cmath>

namespace DesignPanelTexts
{
namespace
{
constexpr float kThinnest = 0.02f, kThicknessSpan = 1.98f;
constexpr float kNarrowestDrawnPx = 1.5f;
constexpr float kGridToneCentreBand = 0.05f;
/** A tone this close to 0 reads as the theme's own. */
constexpr float kGridToneShownAsTheme = 0.005f;
constexpr float kPointSizeOff = 0.5f;
} // namespace

juce::String formatPercent (float x)
{
    if (x < 0.1f)
        return juce::String (x * 100.0f, 1) + "%";

    return juce::String (static_cast<int> (x * 100.0f)) + "%";
}

float noteThicknessFromFraction (float f)
{
    return kThinnest + kThicknessSpan * f * f;
}

float noteThicknessFraction (float thickness)
{
    // The clamp keeps the root real below 0.02 and stops at 1 above 2.0; 0.515 gives 0.495 / 1.98
    // = 0.25, so 0.5.
    return std::sqrt (juce::jlimit (0.0f, 1.0f, (thickness - kThinnest) / kThicknessSpan));
}

juce::String noteThicknessText (float thickness, float rowHeight)
{
    return formatPercent (thickness) + "  (" + juce::String (std::max (kNarrowestDrawnPx, thickness * rowHeight), 2) + "px)";
}

juce::String pointSizeText (float size)
{
    return size < kPointSizeOff ? juce::String ("Off") : juce::String (static_cast<int> (size)) + "px";
}

juce::String wholePercentText (float fraction)
{
    return juce::String (static_cast<int> (100.0f * fraction)) + "%";
}

float gridToneFromFraction (float f)
{
    const float tone = 2.0f * f - 1.0f;
    // A fraction of 0.52 gives 0.04 and snaps to 0, while 0.53 keeps its 0.06.
    return std::abs (tone) < kGridToneCentreBand ? 0.0f : tone;
}

juce::String gridToneText (float tone)
{
    if (std::abs (tone) < kGridToneShownAsTheme)
        return "Theme";

    return (tone > 0.0f ? "+" : "") + juce::String (juce::roundToInt (tone * 100.0f)) + (tone > 0.0f ? " white" : " black");
}

std::optional<juce::uint32> parseHexColour (const juce::String& typed)
{
    auto digits = typed.trim().removeCharacters ("#");

    if (digits.startsWithIgnoreCase ("0x"))
        digits = digits.substring (2);

    // containsOnly accepts an empty text, so it is the length test that turns one away.
    if (! digits.containsOnly ("0123456789abcdefABCDEF") || (digits.length() != 6 && digits.length() != 8))
        return std::nullopt;

    const auto value = static_cast<juce::uint32> (digits.getHexValue64());
    return digits.length() == 6 ? (0xFF000000u | value) : value;
}
} // namespace DesignPanelTexts
