/*
 * Measures the card's texts, derives the card's width and height from them, and then walks down
 * the card handing out one rectangle after another. The height is summed before the walk because
 * centring needs it, so the sum and the walk must list the same rows and gaps. The measurements
 * hold only for text drawn in the same faces and sizes as here.
 */
#include "roll/panels/settings/MpeDefaultsLayout.h"

#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMinWidth = 340.0f;
constexpr float kInset = 22.0f;
// In plain pixels, unlike the two measures above, which are multiplied by the scale.
constexpr float kRollMargin = 4.0f;

float widthOf (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}
} // namespace

const std::array<juce::String, MpeDefaultsLayout::kRows>& MpeDefaultsLayout::rowNames()
{
    static const std::array<juce::String, kRows> names { "Pressure (Z) - AT", "Slide (Y) - CC74", "Pan (X) - CC10" };
    return names;
}

MpeDefaultsLayout MpeDefaultsLayout::make (juce::Rectangle<float> roll, float uiScale)
{
    const float s = uiScale;
    const auto titleFont = VoiceStyle::juraSemiBold (18.0f);
    const auto sectionFont = VoiceStyle::sairaSemiBold (10.0f);
    const auto descriptionFont = VoiceStyle::juraMedium (10.5f);
    const auto segmentFont = VoiceStyle::sairaSemiBold (12.0f);
    const auto labelFont = VoiceStyle::sairaSemiBold (11.5f);
    const auto valueFont = VoiceStyle::juraSemiBold (11.0f);
    const auto closeFont = VoiceStyle::juraSemiBold (14.0f);

    // Each row takes its font's height but not less than a scaled minimum, so a tall font widens
    // the row instead of being cut.
    const float title = std::max (titleFont.getHeight(), 24.0f * s);
    const float section = std::max (sectionFont.getHeight(), 13.0f * s);
    const float description = std::max (descriptionFont.getHeight(), 14.0f * s);
    const float segmentRow = std::max (12.0f * s + segmentFont.getHeight(), 30.0f * s);
    const float rowLabel = std::max (labelFont.getHeight(), 16.0f * s);
    const float closeRow = std::max (12.0f * s + closeFont.getHeight(), 30.0f * s);
    const float closeWidth = std::max (widthOf (closeFont, "Close") + 34.0f * s, 90.0f * s);
    const float sliderRow = 6.0f * s + rowLabel + 4.0f * s;

    float widest = widthOf (titleFont, "MPE Expression Defaults") + 8.0f * s;
    widest = std::max (widest, widthOf (descriptionFont, "Inherits from last edited/selected expression"));
    widest = std::max (widest, widthOf (descriptionFont, "Fixed values applied to every new note"));
    // Both mode segments get half the row, so the room one "Manual" needs is doubled.
    widest = std::max (widest, 2.0f * (widthOf (segmentFont, "Manual") + 24.0f * s));

    for (const auto& name : rowNames())
        widest = std::max (widest, widthOf (labelFont, name) + 14.0f * s + widthOf (valueFont, "100%"));

    // At scale 1 a widest text of 310.4 gives 311 + 44 = 355, while 250 gives 294 and is raised to
    // 340.
    const float width = std::max (std::ceil (widest) + 2.0f * kInset * s, kMinWidth * s);
    // A gap or row changed in the walk below must change here too, or the bottom margin under the
    // close button is no longer 16 s.
    const float height = 16.0f * s + title + 14.0f * s + section + 6.0f * s + segmentRow + 9.0f * s + description + 16.0f * s + s
                         + 12.0f * s + section + 10.0f * s + 3.0f * sliderRow + 3.0f * 18.0f * s + s + 12.0f * s + closeRow + 16.0f * s;

    MpeDefaultsLayout l;
    l.scale = s;
    // In a roll smaller than the card the centring offset would be negative; the margin keeps the
    // top left corner inside and lets the card run over at the right and bottom.
    l.card = { roll.getX() + std::max (kRollMargin, (roll.getWidth() - width) / 2.0f),
               roll.getY() + std::max (kRollMargin, (roll.getHeight() - height) / 2.0f), width, height };

    const float x = l.card.getX() + kInset * s;
    const float w = width - 2.0f * kInset * s;
    float y = l.card.getY() + 16.0f * s;
    // Returns a full-width row at y and moves y past it and its gap, so the order of the calls is
    // the order on the card.
    const auto take = [&] (float h, float gapAfter)
    {
        const juce::Rectangle<float> r (x, y, w, h);
        y += h + gapAfter;
        return r;
    };

    l.title = take (title, 14.0f * s);
    l.modeLabel = take (section, 6.0f * s);
    const auto segments = take (segmentRow, 9.0f * s);
    l.autoMode = segments.withWidth (w / 2.0f);
    l.manualMode = segments.withTrimmedLeft (w / 2.0f);
    l.description = take (description, 16.0f * s);
    l.firstSeparatorY = y;
    y += s + 12.0f * s;
    l.valuesLabel = take (section, 10.0f * s);

    for (int i = 0; i < kRows; ++i)
    {
        y += 6.0f * s;
        l.rowLabels[(size_t) i] = take (rowLabel, 0.0f);
        l.tracks[(size_t) i] = { x, y + 6.0f * s, w, 4.0f * s };
        // The hit area starts at y and the track 6 s lower, which leaves 6 s above and below the 4
        // s track. The step of 22 s that follows clears these 16 s before the next row.
        l.sliders[(size_t) i] = { x, y, w, 16.0f * s };
        y += 4.0f * s + 18.0f * s;
    }

    l.secondSeparatorY = y;
    y += s + 12.0f * s;
    l.close = { x + w - closeWidth, y, closeWidth, closeRow };
    return l;
}
