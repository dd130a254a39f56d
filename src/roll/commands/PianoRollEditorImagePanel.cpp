// The IMAGE panel (paint pass step 44): while a picture is shown, a floating panel at the grid's
// right edge with five sliders (opacity, position, scale), the Locked/Free switch that ties the
// two scales, and "Clear Image". It stores the rectangles its presses are tested on, and clears
// them first, so a press where no panel is drawn reaches the notes.

#include "roll/view/PianoRollEditor.h"

#include "roll/commands/RollImagePanel.h"

#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"

namespace
{
// Sizes for a UI scale of 1; the paint code multiplies them by the current scale.
constexpr float kPanelWidth = 150.0f;
constexpr float kPanelHeight = 210.0f;
constexpr float kMargin = 8.0f;
constexpr float kInset = 6.0f;
const juce::Colour kViolet (0xFFA78BFA);
} // namespace

// Draws one row, label and value above a bar with a round knob, and returns the area for presses,
// not the area drawn. The caller keeps that rectangle, so painting and hit testing share one
// geometry.
juce::Rectangle<float> PianoRollEditor::paintImagePanelSlider (juce::Graphics& g, juce::Rectangle<float> row,
                                                               const juce::String& label, const juce::String& valueText,
                                                               float f, juce::Colour colour, bool light) const
{
    const float s = Settings::get().getUiScale();
    const juce::Font font (8.0f);
    // The font size does not follow the UI scale, so the text height sets a floor. At scale 1 the
    // label gets 12 and the track starts at 13; at scale 0.5 the text wins, giving 9 and 9.5, and
    // the bar stays clear of the label.
    const float labelH = std::max (font.getHeight() + 2.0f * s, 12.0f * s);
    const float trackOffset = std::max (labelH + s, 13.0f * s);
    // Limits the bar, the knob and the percentage text alike, so a fraction of 1.3 draws a full
    // bar and reads 100%.
    const float fill = juce::jlimit (0.0f, 1.0f, f);

    g.setFont (font);
    g.setColour (light ? juce::Colour (0xFF555555) : juce::Colour (0xFFB0BEC5));
    const juce::Rectangle<float> labelRow (row.getX(), row.getY(), row.getWidth(), labelH);
    g.drawText (label, labelRow, juce::Justification::centredLeft, false);
    // The percent sign belongs to the fallback alone: a given value text is drawn unchanged, while
    // an empty one with a fraction of 0.5 shows "50%".
    g.drawText (valueText.isNotEmpty() ? valueText : juce::String (juce::roundToInt (fill * 100.0f)) + "%", labelRow,
                juce::Justification::centredRight, false);

    const float trackY = row.getY() + trackOffset;
    g.setColour (juce::Colour (0x33FFFFFF));
    g.fillRect (row.getX(), trackY, row.getWidth(), 6.0f * s);
    g.setColour (colour);
    g.fillRect (row.getX(), trackY, fill * row.getWidth(), 6.0f * s);

    g.setColour (light ? juce::Colour (0xFF111111) : juce::Colour (0xFFF1F5F9));
    // Centred on the end of the fill, so at 0 and 1 half the knob reaches past the track.
    g.fillEllipse (row.getX() + fill * row.getWidth() - 4.0f * s, trackY - s, 8.0f * s, 8.0f * s);

    // Taller than the 6-unit track by 4 units above and 4 below, which makes the thin bar easier
    // to hit and covers the knob's height.
    return { row.getX(), trackY - 4.0f * s, row.getWidth(), 14.0f * s };
}

void PianoRollEditor::paintImagePanel (juce::Graphics& g)
{
    image.clearPanelRects();

    // Both the flag and a valid image are needed; otherwise the rectangles stay cleared.
    if (! image.hasBackgroundImage || ! image.backgroundImage.isValid())
        return;

    const float s = Settings::get().getUiScale();
    const bool light = ThemeSkin::isLight (ThemeStore::get().getCurrentSkin());
    const auto grid = getGridArea();
    const float width = kPanelWidth * s, height = kPanelHeight * s;
    const juce::Rectangle<float> panel (grid.getRight() - width - kMargin * s,
                                        grid.getY() + grid.getHeight() * 0.5f - height * 0.5f, width, height);

    g.setColour (juce::Colour (0xDD0A1520));
    g.fillRoundedRectangle (panel, 6.0f);
    g.setColour (juce::Colour (0x44FFFFFF));
    g.drawRoundedRectangle (panel, 6.0f * s, s);

    g.setColour (kViolet);
    g.setFont (juce::Font (9.0f));
    g.drawText ("IMAGE", juce::Rectangle<float> (panel.getX() + kInset * s, panel.getY() + 4.0f * s, width - 12.0f * s, 12.0f * s),
                juce::Justification::centredLeft, false);

    const float rowX = panel.getX() + kInset * s;
    const float rowW = width - 2.0f * kInset * s;
    // Takes unscaled offsets from the panel's top and applies the scale itself, so callers must
    // not scale them first.
    const auto rowAt = [&] (float offset) { return juce::Rectangle<float> (rowX, panel.getY() + offset * s, rowW, 26.0f * s); };

    // Rows step by 26, but the last jumps from 98 to 146 to leave room for the switch drawn at
    // 120.
    const float offsets[] { 20.0f, 46.0f, 72.0f, 98.0f, 146.0f };
    const auto sliders = RollImagePanel::rows (image, getTimelineLengthBeats());

    // Offsets, slider rows and stored rectangles share the index k, so adding a slider needs a
    // matching offset and rectangle as well.
    for (size_t k = 0; k < sliders.size(); ++k)
        image.sliderRects[k] = paintImagePanelSlider (g, rowAt (offsets[k]), sliders[k].label, sliders[k].valueText,
                                                      sliders[k].fraction, sliders[k].colour, light);

    // The Locked/Free switch between the two scales.
    const juce::Font lockFont (7.5f);
    const float lockH = std::max (lockFont.getHeight() + 2.0f * s, 14.0f * s);
    const juce::Rectangle<float> lock (rowX + (rowW - 40.0f * s) * 0.5f, panel.getY() + 120.0f * s, 40.0f * s, lockH);
    g.setColour (juce::Colour (image.imageLocked ? 0x66A78BFA : 0x33FFFFFF));
    g.fillRoundedRectangle (lock, 3.0f);
    g.setColour (juce::Colour (image.imageLocked ? 0xFFA78BFA : 0xFF64748B));
    g.drawRoundedRectangle (lock, 3.0f, 1.0f);
    g.setColour (light ? juce::Colour::fromRGBA (17, 17, 17, 230) : juce::Colour::fromRGBA (241, 245, 249, 230));
    g.setFont (lockFont);
    g.drawText (image.imageLocked ? "Locked" : "Free", lock, juce::Justification::centred, false);

    const juce::Font clearFont (8.0f);
    const float clearH = std::max (clearFont.getHeight() + 4.0f * s, 16.0f * s);
    // Placed upwards from the panel's bottom edge, so a button made taller by its font keeps its
    // bottom margin. At scale 1 it is 16 high and starts 188 below the panel's top.
    const juce::Rectangle<float> clear (rowX, panel.getBottom() - clearH - kInset * s, rowW, clearH);
    g.setColour (juce::Colour (0x33FF6666));
    g.fillRoundedRectangle (clear, 3.0f);
    g.setColour (juce::Colour (0xFFFF6666));
    g.drawRoundedRectangle (clear, 3.0f, 1.0f);
    g.setColour (juce::Colour (0xFFFF9999));
    g.setFont (clearFont);
    g.drawText ("Clear Image", clear, juce::Justification::centred, false);

    // The same rectangles that were just painted, in scaled coordinates; changing the layout above
    // moves the press areas with it.
    image.panelRect = panel;
    image.lockRect = lock;
    image.clearRect = clear;
    image.panelWidth = width;
}
