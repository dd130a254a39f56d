// The Note Design panel's painting, on the layout its presses and drags map the pointer through.

#include "roll/panels/design/NoteDesignPanelInput.h"

#include "roll/panels/RollFloatingPanels.h"

#include "model/NoteStore.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
constexpr juce::uint32 kPalette[6][2] { { 0xFF4ADE80, 0xFF16A34A }, { 0xFF60A5FA, 0xFF1D4ED8 },
                                        { 0xFFA78BFA, 0xFF7C3AED }, { 0xFFFBBF24, 0xFFD97706 },
                                        { 0xFFF87171, 0xFFDC2626 }, { 0xFF67E8F9, 0xFF0891B2 } };
constexpr juce::uint32 kPointSwatches[8] { 0xFFFBBF24, 0xFFEF4444, 0xFF22C55E, 0xFF60A5FA,
                                           0xFFA78BFA, 0xFF67E8F9, 0xFFF472B6, 0xFFF1F5F9 };
const char* const kMappingNames[6] { "Vel", "Pitch", "Press", "Slide", "Pan", "CC" };
constexpr int kMappingCodes[6] { 1, 3, 4, 5, 6, 7 };

void button (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool on, float fontSize = 11.0f)
{
    if (r.isEmpty())
        return;

    const auto& theme = ThemeStore::get();
    g.setColour (on ? theme.getAccent().withAlpha (0.35f) : theme.getSurfaceColour());
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (on ? theme.getAccent() : theme.getBackgroundContrastShade());
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
    g.setColour (on ? theme.getTextColour() : theme.getSecondaryTextColour());
    g.setFont (VoiceStyle::juraSemiBold (fontSize));
    g.drawText (text, r, juce::Justification::centred, true);
}

void gradientBar (juce::Graphics& g, juce::Rectangle<float> r, const std::vector<GradientStop>& stops)
{
    if (stops.empty())
        return;

    juce::ColourGradient fill (juce::Colour (stops.front().colour), r.getX(), 0.0f, juce::Colour (stops.back().colour), r.getRight(), 0.0f, false);

    for (const auto& stop : stops)
        fill.addColour (juce::jlimit (0.0, 1.0, (double) stop.position), juce::Colour (stop.colour));

    g.setGradientFill (fill);
    g.fillRoundedRectangle (r, 4.0f);
}
} // namespace

void NoteDesignPanelInput::paint (PianoRollEditor& roll, juce::Graphics& g)
{
    const auto& theme = ThemeStore::get();
    const float s = Settings::get().getUiScale();
    const auto l = layoutFor (roll);
    const auto text = theme.getTextColour(), secondary = theme.getSecondaryTextColour();
    const auto& edit = roll.noteDesignEdit;
    const auto* note = roll.findCachedNote (edit.targetNoteId);

    g.setColour (juce::Colour (0x990A0A14));
    g.fillRect (roll.getLocalBounds());
    g.setColour (theme.getShadeColour());
    g.fillRoundedRectangle (l.panel, 10.0f * s);
    g.setColour (theme.getBorderColour());
    g.drawRoundedRectangle (l.panel, 10.0f * s, 1.5f);

    g.setColour (text);
    g.setFont (VoiceStyle::juraSemiBold (15.0f * s));
    g.drawText ("Note Design", juce::Rectangle<float> (l.left, l.top, 200.0f * s, 20.0f * s), juce::Justification::centredLeft, false);
    g.setColour (secondary);
    g.setFont (VoiceStyle::juraMedium (10.5f * s));
    g.drawText ("Set note color, gradient, and style", juce::Rectangle<float> (l.left, l.top + 20.0f * s, 260.0f * s, 16.0f * s),
                juce::Justification::centredLeft, false);
    button (g, l.defaultSwitch, "Default", roll.tools.autoColor);

    const char* const tabs[] { "Color", "Style", "Expression" };

    for (size_t i = 0; i < 3; ++i)
        button (g, l.tabs[i], tabs[i], roll.floatingPanels.noteDesign.designTab == (int) i);

    // The square: the hue's full colour, whitened to the left and darkened downwards.
    const auto hue = juce::Colour::fromHSV (roll.design.pickerHue, 1.0f, 1.0f, 1.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, l.square.getX(), 0.0f, hue, l.square.getRight(), 0.0f, false));
    g.fillRect (l.square);
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 0.0f, l.square.getY(), juce::Colours::black, 0.0f,
                                             l.square.getBottom(), false));
    g.fillRect (l.square);
    g.setColour (juce::Colours::white);
    g.drawEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre ({ l.square.getX() + roll.design.pickerSaturation * l.square.getWidth(),
                                                                      l.square.getY() + (1.0f - roll.design.pickerBrightness) * l.square.getHeight() }), 2.0f);

    for (int k = 0; k < 6; ++k)
    {
        g.setColour (juce::Colour::fromHSV (k / 6.0f, 1.0f, 1.0f, 1.0f));
        g.fillRect (l.hueStrip.withY (l.hueStrip.getY() + k * l.hueStrip.getHeight() / 6.0f).withHeight (l.hueStrip.getHeight() / 6.0f + 1.0f));
    }

    g.setColour (juce::Colours::white);
    g.drawRect (l.hueStrip.withY (l.hueStrip.getY() + roll.design.pickerHue * l.hueStrip.getHeight() - 2.0f).withHeight (4.0f), 1.5f);

    // The working colours above the mode buttons.
    const auto preview = juce::Rectangle<float> (l.solidButton.getX(), l.square.getY(), l.gradientButton.getRight() - l.solidButton.getX(), 40.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (edit.colourA), 0.0f, preview.getY(),
                                             juce::Colour (edit.gradientMode ? edit.colourB : edit.colourA), 0.0f, preview.getBottom(), false));
    g.fillRoundedRectangle (preview, 6.0f);

    button (g, l.solidButton, "Solid", ! edit.gradientMode);
    button (g, l.gradientButton, "Gradient", edit.gradientMode);
    button (g, l.topButton, "Top", edit.gradientMode && edit.editedColour == 0);
    button (g, l.bottomButton, "Bottom", edit.gradientMode && edit.editedColour == 1);

    for (size_t k = 0; k < l.swatches.size(); ++k)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (kPalette[k][0]), l.swatches[k].getX(), 0.0f, juce::Colour (kPalette[k][1]),
                                                 l.swatches[k].getRight(), 0.0f, false));
        g.fillRoundedRectangle (l.swatches[k], 3.0f);
    }

    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (l.contentBand.toNearestInt());
        g.setFont (VoiceStyle::juraMedium (11.0f));

        if (roll.floatingPanels.noteDesign.designTab == 0)
        {
            for (size_t k = 0; k < l.palette.size(); ++k)
            {
                g.setGradientFill (juce::ColourGradient (juce::Colour (kPalette[k][0]), 0.0f, l.palette[k].getY(), juce::Colour (kPalette[k][1]),
                                                         0.0f, l.palette[k].getBottom(), false));
                g.fillRoundedRectangle (l.palette[k], 5.0f);
            }

            g.setColour (secondary);
            g.drawText ("Saved Designs", l.designSaveButton.withX (l.left).withWidth (200.0f), juce::Justification::centredLeft, false);
            button (g, l.designSaveButton, "+ Save", roll.textEntry.designNameEntry, 9.5f);

            if (roll.textEntry.designNameEntry)
            {
                g.setColour (text);
                g.drawText (roll.textEntry.designNameText + "|", l.designConfirmButton.withX (l.left).withWidth (l.innerWidth - 44.0f),
                            juce::Justification::centredLeft, true);
                button (g, l.designConfirmButton, "OK", true, 9.5f);
            }

            for (size_t k = 0; k < l.savedDesignRows.size(); ++k)
            {
                const auto& saved = roll.tools.savedDesigns[k];
                const auto row = l.savedDesignRows[k];
                g.setColour (theme.getSurfaceColour());
                g.fillRoundedRectangle (row, 4.0f);
                g.setGradientFill (juce::ColourGradient (juce::Colour (saved.colourA), 0.0f, row.getY(),
                                                         juce::Colour (saved.gradient != 0 ? saved.colourB : saved.colourA), 0.0f, row.getBottom(), false));
                g.fillRoundedRectangle (row.withWidth (24.0f).reduced (3.0f), 3.0f);
                g.setColour (text);
                g.drawText (saved.name, row.withTrimmedLeft (32.0f), juce::Justification::centredLeft, true);
                g.setColour (secondary);
                g.drawText (juce::String (juce::CharPointer_UTF8 ("\xc3\x97")), l.savedDesignDeletes[k], juce::Justification::centred, false);
            }
        }
        else if (roll.floatingPanels.noteDesign.designTab == 1 && note != nullptr)
        {
            const float width = note->lineWidth < 0.0f ? roll.view.noteWidthFactor : note->lineWidth;
            const float fraction = std::sqrt (juce::jmax (0.0f, (width - 0.02f) / 1.98f));
            g.setColour (text);
            g.drawText ("Line Thickness", l.lineWidthSlider.withY (l.lineWidthSlider.getY() - 14.0f).withHeight (14.0f), juce::Justification::centredLeft, false);
            g.setColour (theme.getSurfaceColour());
            g.fillRoundedRectangle (l.lineWidthSlider.reduced (0.0f, 6.0f), 4.0f);
            g.setColour (theme.getAccent());
            g.fillRoundedRectangle (l.lineWidthSlider.reduced (0.0f, 6.0f).withWidth (l.lineWidthSlider.getWidth() * fraction), 4.0f);
            button (g, l.lineWidthSwitch, note->lineWidth < 0.0f ? "Global" : "Custom", note->lineWidth >= 0.0f);
            g.setColour (text);
            g.drawText ("Point Color", l.pointAutoButton.withX (l.left).withWidth (150.0f), juce::Justification::centredLeft, false);
            button (g, l.pointAutoButton, "Auto", ! note->hasPointColour);
            button (g, l.pointCustomButton, "Custom", note->hasPointColour);

            for (size_t k = 0; k < l.pointSwatches.size(); ++k)
            {
                g.setColour (juce::Colour (kPointSwatches[k]));
                g.fillRoundedRectangle (l.pointSwatches[k], 4.0f);

                if (note->pointColour == kPointSwatches[k])
                {
                    g.setColour (juce::Colours::white);
                    g.drawRoundedRectangle (l.pointSwatches[k], 4.0f, 2.0f);
                }
            }
        }
        else if (roll.floatingPanels.noteDesign.designTab == 2 && note != nullptr)
        {
            g.setColour (text);
            g.drawText ("Expression Color", l.exprOffButton.withX (l.left).withWidth (180.0f), juce::Justification::centredLeft, false);
            button (g, l.exprOffButton, "Off", note->exprColourMode == 0);
            button (g, l.exprOnButton, "On", note->exprColourMode != 0);

            for (size_t k = 0; k < l.mappingButtons.size(); ++k)
                button (g, l.mappingButtons[k], kMappingNames[k], note->exprColourMode == kMappingCodes[k], 10.0f);

            button (g, l.relativeButton, "Relative", ! roll.tools.exprPitchGlobal, 9.5f);
            button (g, l.globalButton, "Global", roll.tools.exprPitchGlobal, 9.5f);

            if (! l.ccLaneRow.isEmpty())
            {
                g.setColour (text);
                g.drawText ("CC Lane: " + (note->exprCcLane >= 0 ? juce::String (note->exprCcLane) : juce::String ("none")), l.ccLaneRow,
                            juce::Justification::centredLeft, false);
            }

            for (size_t k = 0; k < l.presetButtons.size(); ++k)
            {
                gradientBar (g, l.presetButtons[k], roll.design.gradientPresets[k].stops);

                if (note->gradientStops.empty() && note->exprGradient == (int) k)
                {
                    g.setColour (juce::Colours::white);
                    g.drawRoundedRectangle (l.presetButtons[k], 4.0f, 2.0f);
                }
            }

            const auto stops = shownStops (roll);

            if (! l.stopBar.isEmpty())
            {
                button (g, l.resetStopsButton, "Reset", false, 9.5f);
                gradientBar (g, l.stopBar, stops);

                for (size_t k = 0; k < l.stopHandles.size() && k < stops.size(); ++k)
                {
                    juce::Path handle;
                    const auto h = l.stopHandles[k];
                    handle.addTriangle (h.getCentreX(), h.getY(), h.getX(), h.getBottom(), h.getRight(), h.getBottom());
                    g.setColour (juce::Colour (stops[k].colour));
                    g.fillPath (handle);
                    g.setColour ((int) k == roll.floatingPanels.noteDesign.selectedStopIndex ? juce::Colours::white : secondary);
                    g.strokePath (handle, juce::PathStrokeType ((int) k == roll.floatingPanels.noteDesign.selectedStopIndex ? 2.0f : 1.0f));
                }
            }

            if (! l.gradientSaveButton.isEmpty())
            {
                g.setColour (secondary);
                g.drawText ("Saved Gradients", l.gradientSaveButton.withX (l.left).withWidth (200.0f), juce::Justification::centredLeft, false);
                button (g, l.gradientSaveButton, "+ Save", roll.textEntry.gradientNameEntry, 9.0f);
            }

            if (roll.textEntry.gradientNameEntry && ! l.gradientConfirmButton.isEmpty())
            {
                g.setColour (text);
                g.drawText (roll.textEntry.gradientNameText + "|", l.gradientConfirmButton.withX (l.left).withWidth (l.innerWidth - 40.0f),
                            juce::Justification::centredLeft, true);
                button (g, l.gradientConfirmButton, "OK", true, 9.0f);
            }

            for (size_t k = 0; k < l.savedGradientRows.size(); ++k)
            {
                gradientBar (g, l.savedGradientRows[k].withWidth (60.0f), roll.tools.savedExprGradients[k].stops);
                g.setColour (text);
                g.drawText (roll.tools.savedExprGradients[k].name, l.savedGradientRows[k].withTrimmedLeft (68.0f), juce::Justification::centredLeft, true);
                g.setColour (secondary);
                g.drawText (juce::String (juce::CharPointer_UTF8 ("\xc3\x97")), l.savedGradientDeletes[k], juce::Justification::centred, false);
            }
        }
    }

    button (g, l.cancelButton, "Cancel", false, 12.0f);
    button (g, l.applyButton, "Apply", true, 12.0f);
}

void PianoRollEditor::paintNoteDesignPanel (juce::Graphics& g)
{
    NoteDesignPanelInput::paint (*this, g);
}
