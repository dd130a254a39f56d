// The pitch-range backdrop (paint pass step 2): what lies outside the playable space is shaded over
// the grid: below pitch 0 and above pitch 127 when the view is scrolled past the ends of the rows,
// and the pre-roll before beat 0. Each area ends in a soft shadow and a thin edge at the boundary.

#include "roll/view/PianoRollEditor.h"

#include "roll/view/frame/RollPitchRangeBackdrop.h"
#include "ui/foundation/ThemeStore.h"

void PianoRollEditor::paintPitchRangeBackdrop (juce::Graphics& g)
{
    using namespace RollPitchRangeBackdrop;

    const auto geometry = getGeometry();
    const auto areas = compute (geometry);
    const auto& themes = ThemeStore::get();
    const auto fill = themes.getBackgroundDarkened();
    const auto edge = edgeColour (themes.getBackground());
    const auto clear = kShadow.withAlpha ((juce::uint8) 0);
    const float width = geometry.width;
    const float height = geometry.height;
    const float top = geometry.gridTop;
    const float depth = areas.depth;

    if (areas.belowShown)
    {
        const float y = areas.yLow;
        g.setColour (fill);
        g.fillRect (juce::Rectangle<float> (0.0f, y, width, height - y));
        g.setGradientFill (juce::ColourGradient (kShadow, 0.0f, y, clear, 0.0f, y + depth, false));
        g.fillRect (juce::Rectangle<float> (0.0f, y, width, depth));
        g.setColour (edge);
        g.fillRect (juce::Rectangle<float> (0.0f, y, width, 1.0f));
    }

    if (areas.preRollShown)
    {
        const float left = geometry.keyboardWidth;
        const float x0 = areas.x0;
        g.setColour (juce::Colours::black.withAlpha (kPreRollAlpha));
        g.fillRect (juce::Rectangle<float> (left, top, areas.preRollWidth, height - top));
        g.setGradientFill (juce::ColourGradient (kShadow, x0, 0.0f, clear, x0 - depth, 0.0f, false));
        g.fillRect (juce::Rectangle<float> (std::max (x0 - depth, left), top, std::min (x0 - left, depth), height - top));
        g.setColour (edge);
        g.fillRect (juce::Rectangle<float> (x0 - 1.0f, top, 1.0f, height - top));
    }

    if (areas.aboveShown)
    {
        const float y = areas.yHigh;
        g.setColour (fill);
        g.fillRect (juce::Rectangle<float> (0.0f, top, width, y - top));
        g.setGradientFill (juce::ColourGradient (kShadow, 0.0f, y, clear, 0.0f, y - depth, false));
        g.fillRect (juce::Rectangle<float> (0.0f, y - depth, width, depth));
        g.setColour (edge);
        g.fillRect (juce::Rectangle<float> (0.0f, y - 1.0f, width, 1.0f));
    }
}
