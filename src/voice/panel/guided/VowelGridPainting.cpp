// The guided VOWELS step's grid: ten circles, a low and a high one per vowel, filled once
// recorded, the one being asked for ringed (red while it records), with the vowel's name and an
// example word under each pair.

#include "voice/panel/guided/GuidedMeasureState.h"

#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"
#include "voice/panel/guided/VowelGridLayout.h"

namespace vowelgridpainting
{
const juce::Colour kRecordedLetter { 0xff06240f }, kIdleOutline { 0xff232a36 }, kIdleLetter { 0xff64748b },
    kCapturing { 0xffef4444 }, kRule { 0xff2a3240 }, kHint { 0xff64748b };
constexpr float kRingGrow = 2.5f, kRingThickness = 1.2f, kAccentRingAlpha = 0.8f, kNameAlpha = 0.75f;
constexpr float kNameSize = 11.0f, kHintSize = 8.5f;
const char* const kLetters[] { "L", "H" };
} // namespace vowelgridpainting

// Draws the grid from the pass's state and leaves the circle bounds behind for clickVowelCell. The
// early returns keep the bounds of the previous paint; off step 2 the click handler ignores them
// by its own check.
void VoiceSettingsComponent::paintVowelGrid (juce::Graphics& g, juce::Rectangle<int> grid)
{
    namespace vp = vowelgridpainting;

    if (guidedStep != 2)
        return;

    const auto geometry = vowelgrid::layout (grid, scale);

    if (! geometry.has_value())
        return;

    const auto& pass = guidedMeasure().vowels;
    const auto accent = ThemeStore::get().getAccent();
    // Clamped because it is compared with cell indices, so one circle is ringed whatever the
    // stored value.
    const int current = juce::jlimit (0, vowelcapture::kCaptures - 1, pass.currentVowelCapture);
    const bool capturingNow = pass.vowelPassRunning;
    const auto letterFont = VoiceStyle::juraSemiBold (geometry->letterSize);
    vowelCellBounds = geometry->cells;

    for (int v = 0; v < vowelgrid::kVowels; ++v)
    {
        const auto& column = geometry->columns[(size_t) v];

        for (int k = 0; k < 2; ++k)
        {
            const int cell = 2 * v + k;
            const auto circle = geometry->cells[(size_t) cell].toFloat();
            const bool recorded = pass.vowelCaptureDone[(size_t) cell];
            const bool isCurrent = cell == current;
            // Red needs both the current cell and a running pass; a capture chosen while nothing
            // runs gets the accent ring.
            const bool red = isCurrent && capturingNow;
            // Set again for each circle because the name and hint of the previous column change
            // the font.
            g.setFont (letterFont);

            // A recorded circle keeps its accent fill while it is captured again, and only its
            // ring turns red.
            if (recorded)
            {
                g.setColour (accent);
                g.fillEllipse (circle);
                g.setColour (vp::kRecordedLetter);
            }
            else
            {
                g.setColour (red ? vp::kCapturing : vp::kIdleOutline);
                // The stroke is centred on its path, so the 1 pixel reduction keeps even the 2
                // pixel red outline within the cell.
                g.drawEllipse (circle.reduced (1.0f), red ? 2.0f : 1.0f);
                g.setColour (red ? vp::kCapturing : vp::kIdleLetter);
            }

            g.drawText (vp::kLetters[k], circle, juce::Justification::centred, false);

            if (isCurrent)
            {
                g.setColour (red ? vp::kCapturing : accent.withAlpha (vp::kAccentRingAlpha));
                // Grown by 2.5 with a 1.2 stroke, the ring runs from 1.9 to 3.1 pixels outside the
                // circle, clear of its fill.
                g.drawEllipse (circle.expanded (vp::kRingGrow), vp::kRingThickness);
            }
        }

        const float d = (float) geometry->diameter;

        if (geometry->gap > 0)
        {
            g.setColour (vp::kRule);
            // Whole pixels keep the one-pixel rule sharp: a ruleY of 26.5 draws at 26, and the end
            // ticks cover 25 to 27, one pixel above and below it.
            const float y = std::floor (column.ruleY);
            g.fillRect (column.centreX - d, y, 2.0f * d, 1.0f);
            g.fillRect (column.centreX - d, y - 1.0f, 1.0f, 3.0f);
            g.fillRect (column.centreX + d - 1.0f, y - 1.0f, 1.0f, 3.0f);
        }

        // Either register is enough to light the vowel's name.
        const bool anyRecorded = pass.vowelCaptureDone[(size_t) (2 * v)] || pass.vowelCaptureDone[(size_t) (2 * v + 1)];

        if (! column.nameRow.isEmpty())
        {
            g.setFont (VoiceStyle::juraSemiBold (vp::kNameSize));
            g.setColour (anyRecorded ? accent : juce::Colours::white.withAlpha (vp::kNameAlpha));
            g.drawText (vowelcapture::kVowelNames[(size_t) v], column.nameRow, juce::Justification::centred, false);
        }

        // The hint takes the height left after the name and is skipped when there is none;
        // otherwise its text is fitted into at most two lines.
        if (! column.hintArea.isEmpty())
        {
            g.setFont (VoiceStyle::juraMedium (vp::kHintSize));
            g.setColour (vp::kHint);
            g.drawFittedText (vowelcapture::kVowelHints[(size_t) v], column.hintArea.toNearestInt(),
                              juce::Justification::centredTop, 2);
        }
    }
}
