// The MPE Expression Defaults card: Auto (the expression last touched) or Manual (three values
// set here) for the pressure, slide and pan that new notes and previews carry. Its presses are in
// roll/editing/PianoRollEditorCards.cpp, its slider drags in PianoRollEditorSettingsCards.cpp.

#include "roll/view/PianoRollEditor.h"

#include "roll/panels/settings/CardColours.h"
#include "roll/panels/settings/MpeDefaultsLayout.h"
#include "roll/panels/settings/SegmentedChoice.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
using Rect = juce::Rectangle<float>;

// Draws one modal card over the roll from state that lives elsewhere. A paint rebuilds the
// geometry from the component's bounds and the UI scale, reads the mode and the active values from
// tools, and writes nothing back. The work goes from back to front: veil, card body, headings and
// mode switch, then a slider row per value through paintSliderRow, and the Close button last. The
// mode changes brightness and wording here, not layout, so the sliders stay visible in Auto as a
// dimmed readout.
const juce::Colour kMpeVeil (0xCC0A0F1A), kMpeBodyTop (0xF20E1220), kMpeBodyBottom (0xF2060A12), kMpeOutline (0xFF334155);
const juce::Colour kMpeTopHighlight (0x12FFFFFF), kDescription (0xFF7C8AA0), kSeparator (0x16FFFFFF);
const juce::Colour kIdleLabel (0xFF94A3B8);
const juce::Colour kDimmed (0xFF8A99AD), kManualLabel (0xFF9FB0C8), kManualValue (0xFFE4EBF5);

// Takes value as a fraction and shows it twice: as a rounded percentage at the right of the label
// area (0.256 reads 26%) and as a position on the track. The row index has to mean the same thing
// in rowNames, rowLabels, tracks and the caller's values.
void paintSliderRow (juce::Graphics& g, const MpeDefaultsLayout& l, int row, double value, bool manual, juce::Colour accent)
{
    const float s = l.scale;
    const auto& label = l.rowLabels[(size_t) row];
    // Font sizes go in unscaled because the style kit applies the UI scale itself; multiplying by
    // s here would scale the text twice.
    g.setFont (VoiceStyle::sairaSemiBold (11.5f));
    g.setColour (manual ? kManualLabel : kDimmed);
    g.drawText (MpeDefaultsLayout::rowNames()[(size_t) row], label, juce::Justification::centredLeft, false);
    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    g.setColour (manual ? kManualValue : kDimmed);
    g.drawText (juce::String ((int) std::lround (value * 100.0)) + "%", label, juce::Justification::centredRight, false);

    const auto& track = l.tracks[(size_t) row];
    // Clamped so that a value outside 0 to 1 cannot push the fill or the knob off the track.
    const float v = (float) juce::jlimit (0.0, 1.0, value);
    // The cast picks the 0 to 255 overload of withAlpha; the float overload expects a fraction
    // instead. 0x1E is about 12% opaque.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1E));
    g.fillRoundedRectangle (track, 2.0f * s);
    g.setColour (accent.withAlpha ((juce::uint8) (manual ? 0xD9 : 0x59)));
    // At least 3 scaled pixels are filled, so a stub stays visible at zero. On a track 200 wide at
    // scale 1, 0.01 would give 2 and is drawn as 3.
    g.fillRoundedRectangle (track.withWidth (std::max (v * track.getWidth(), 3.0f * s)), 2.0f * s);

    // The knob follows the value rather than the widened fill, so at zero its centre sits exactly
    // on the left end of the track.
    const juce::Point<float> knob (track.getX() + v * track.getWidth(), track.getCentreY());
    g.setColour (accent.withAlpha ((juce::uint8) 0x2E));
    g.fillEllipse (Rect (13.0f * s, 13.0f * s).withCentre (knob));
    g.setColour (manual ? juce::Colours::white : kIdleLabel);
    g.fillEllipse (Rect (8.0f * s, 8.0f * s).withCentre (knob));
}
} // namespace

void PianoRollEditor::paintMpeDefaultsPanel (juce::Graphics& g)
{
    const auto l = MpeDefaultsLayout::make (getLocalBounds().toFloat(), Settings::get().getUiScale());
    const float s = l.scale;
    const auto accent = ThemeStore::get().getAccent();
    // Zero is Auto, and any other mode number is treated as Manual.
    const bool manual = tools.expressionDefaultsMode != 0;
    const auto& card = l.card;

    g.fillAll (kMpeVeil);
    g.setGradientFill (juce::ColourGradient (kMpeBodyTop, 0.0f, card.getY(), kMpeBodyBottom, 0.0f, card.getBottom(), false));
    g.fillRoundedRectangle (card, 6.0f * s);
    g.setColour (kMpeOutline);
    g.drawRoundedRectangle (card, 6.0f * s, s);
    g.setColour (kMpeTopHighlight);
    // Starting 5 in and taking 10 off the width leaves equal gaps at both ends, clear of most of
    // the corner curve. One unit down puts the line just inside the outline, which straddles the
    // card's edge.
    g.fillRect (card.getX() + 5.0f * s, card.getY() + s, card.getWidth() - 10.0f * s, s);

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (18.0f));
    g.drawText ("MPE Expression Defaults", l.title, juce::Justification::centredLeft, false);

    g.setColour (accent.withAlpha ((juce::uint8) 0xD9));
    g.setFont (VoiceStyle::sairaSemiBold (10.0f));
    g.drawText ("MODE", l.modeLabel, juce::Justification::centredLeft, false);

    // Both segments take their state from the same flag, so exactly one of them is lit.
    SegmentedChoice::paint (g, { { l.autoMode, "Auto", ! manual }, { l.manualMode, "Manual", manual } }, s, accent);

    g.setColour (kDescription);
    g.setFont (VoiceStyle::juraMedium (10.5f));
    g.drawText (manual ? "Fixed values applied to every new note" : "Inherits from last edited/selected expression",
                l.description, juce::Justification::centredLeft, false);

    g.setColour (kSeparator);
    g.fillRect (l.title.getX(), l.firstSeparatorY, l.title.getWidth(), s);
    g.fillRect (l.title.getX(), l.secondSeparatorY, l.title.getWidth(), s);

    g.setColour (accent.withAlpha ((juce::uint8) 0xD9));
    g.setFont (VoiceStyle::sairaSemiBold (10.0f));
    g.drawText ("DEFAULT VALUES", l.valuesLabel, juce::Justification::centredLeft, false);

    // The set to show is picked by tools, not here; manual below affects just the look of the
    // rows.
    const auto& values = tools.activeExpressionDefaults();
    for (int row = 0; row < MpeDefaultsLayout::kRows; ++row)
        paintSliderRow (g, l, row, values[(size_t) row], manual, accent);

    const auto mouse = getMousePositionInRoll();
    // Without a mouse position the button is drawn idle, and the test for a value has to come
    // before the dereference.
    const bool closeHot = mouse.has_value() && l.close.contains (*mouse);
    g.setGradientFill (juce::ColourGradient (closeHot ? accent : scaledChannels (accent, 0.909f), 0.0f, l.close.getY(),
                                             scaledChannels (accent, 0.714f), 0.0f, l.close.getBottom(), false));
    g.fillRoundedRectangle (l.close, 5.0f * s);
    g.setColour (scaledChannels (accent, 0.667f));
    g.drawRoundedRectangle (l.close, 5.0f * s, s);
    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (14.0f));
    g.drawText ("Close", l.close, juce::Justification::centred, false);
}
