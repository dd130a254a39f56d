// The Design (themes) panel's painting, on the layout its presses test.

#include "roll/panels/theme/ThemePanelInput.h"

#include "roll/panels/RollFloatingPanels.h"

#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/UserThemes.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
const juce::Colour kVeil { 0x990A0A14 };

void drawButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool on, float s)
{
    const auto& theme = ThemeStore::get();
    g.setColour (on ? theme.getAccent().withAlpha (0.35f) : theme.getSurfaceColour());
    g.fillRoundedRectangle (r, 5.0f * s);
    g.setColour (on ? theme.getAccent() : theme.getBackgroundContrastShade());
    g.drawRoundedRectangle (r, 5.0f * s, 1.0f);
    g.setColour (on ? theme.getTextColour() : theme.getSecondaryTextColour());
    g.setFont (VoiceStyle::juraSemiBold (10.5f * s));
    g.drawText (text, r, juce::Justification::centred, true);
}

void drawSlider (juce::Graphics& g, juce::Rectangle<float> r, float fraction, juce::Colour fill, float s)
{
    const auto& theme = ThemeStore::get();
    g.setColour (theme.getSurfaceColour());
    g.fillRoundedRectangle (r, r.getHeight() / 2.0f);
    g.setColour (fill);
    g.fillRoundedRectangle (r.withWidth (r.getWidth() * juce::jlimit (0.0f, 1.0f, fraction)), r.getHeight() / 2.0f);
    g.setColour (juce::Colours::white);
    g.fillEllipse (juce::Rectangle<float> (r.getHeight() + 4.0f * s, r.getHeight() + 4.0f * s)
                       .withCentre ({ r.getX() + r.getWidth() * juce::jlimit (0.0f, 1.0f, fraction), r.getCentreY() }));
}
} // namespace

void ThemePanelInput::paint (PianoRollEditor& roll, juce::Graphics& g)
{
    const auto& themes = ThemeStore::get();
    const auto& settings = Settings::get();
    const float s = settings.getUiScale();
    const auto text = themes.getTextColour(), secondary = themes.getSecondaryTextColour(), accent = themes.getAccent();

    // The scroll stays within the content; the layout is taken again on the kept scroll.
    auto l = layoutFor (roll);
    roll.panels.designPanelScroll = juce::jlimit (0.0f, l.getMaxScroll(), roll.panels.designPanelScroll);
    l = layoutFor (roll);

    g.setColour (kVeil);
    g.fillRect (roll.getLocalBounds());
    g.setColour (themes.getShadeColour());
    g.fillRoundedRectangle (l.card, 10.0f * s);
    g.setColour (themes.getBorderColour());
    g.drawRoundedRectangle (l.card, 10.0f * s, 1.5f);

    g.setColour (text);
    g.setFont (VoiceStyle::juraSemiBold (15.0f * s));
    g.drawText ("Design", l.header.withTrimmedLeft (18.0f * s), juce::Justification::centredLeft, false);
    g.setColour (secondary);
    g.drawText (juce::String (juce::CharPointer_UTF8 ("\xc3\x97")), l.closeButton, juce::Justification::centred, false);

    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (l.body.toNearestInt());

    const char* const headings[] { "UI Scale", "THEMES", "SAVED THEMES", "CUSTOM COLORS", "LAYOUT", "OPTIONS" };
    const float left = l.card.getX() + 18.0f * s;

    for (size_t k = 0; k < 6; ++k)
    {
        g.setColour (secondary);
        g.setFont (VoiceStyle::juraSemiBold (10.0f * s));
        g.drawText (headings[k], juce::Rectangle<float> (left, l.headingY[k], 200.0f * s, 18.0f * s), juce::Justification::centredLeft, false);
    }

    const int scale = settings.getUiScalePercent();
    const int percents[] { 100, 125, 150, 175, 200 };

    for (size_t k = 0; k < l.scaleButtons.size(); ++k)
        drawButton (g, l.scaleButtons[k], juce::String (percents[k]) + "%", scale == percents[k], s);

    for (int k = 0; k < static_cast<int> (l.chips.size()); ++k)
    {
        const auto& skin = themes.getSkin (k);
        const auto chip = l.chips[(size_t) k];
        g.setColour (skin.background);
        g.fillRoundedRectangle (chip, 6.0f * s);
        g.setColour (skin.noteDefault);
        g.fillRoundedRectangle (chip.withWidth (8.0f * s).reduced (0.0f, 6.0f * s).translated (6.0f * s, 0.0f), 2.0f * s);
        g.setColour (k == themes.getSkinIndex() ? accent : themes.getBackgroundContrastShade());
        g.drawRoundedRectangle (chip, 6.0f * s, k == themes.getSkinIndex() ? 2.0f : 1.0f);
        g.setColour (ThemeSkin::isLight (skin) ? juce::Colours::black : juce::Colours::white);
        g.setFont (VoiceStyle::juraMedium (10.0f * s));
        g.drawText (skin.name, chip.withTrimmedLeft (18.0f * s), juce::Justification::centredLeft, true);
    }

    drawButton (g, l.saveButton, "+ Save", roll.textEntry.themeNameEntry, s);

    if (roll.textEntry.themeNameEntry)
    {
        g.setColour (themes.getSurfaceColour());
        g.fillRoundedRectangle (l.nameField, 4.0f * s);
        g.setColour (accent);
        g.drawRoundedRectangle (l.nameField, 4.0f * s, 1.0f);
        g.setColour (roll.textEntry.themeNameText.isEmpty() ? secondary : text);
        g.setFont (VoiceStyle::juraMedium (11.0f * s));
        g.drawText (roll.textEntry.themeNameText.isEmpty() ? juce::String ("Theme name") : roll.textEntry.themeNameText + "|",
                    l.nameField.reduced (8.0f * s, 0.0f), juce::Justification::centredLeft, true);
        drawButton (g, l.saveConfirmButton, "Save", true, s);
    }

    const auto& saved = getUserThemeList();

    for (int k = 0; k < static_cast<int> (l.savedRows.size()) && k < saved.size(); ++k)
    {
        const auto row = l.savedRows[(size_t) k];
        g.setColour (themes.getSurfaceColour());
        g.fillRoundedRectangle (row, 4.0f * s);

        for (int role = 0; role < 4; ++role)
        {
            g.setColour (saved[k].getRole (role));
            g.fillRect (juce::Rectangle<float> (row.getX() + 6.0f * s + role * 12.0f * s, row.getY() + 6.0f * s, 10.0f * s, row.getHeight() - 12.0f * s));
        }

        g.setColour (text);
        g.setFont (VoiceStyle::juraMedium (11.0f * s));
        g.drawText (saved[k].name, row.withTrimmedLeft (60.0f * s).withTrimmedRight (28.0f * s), juce::Justification::centredLeft, true);
        g.setColour (secondary);
        g.drawText (juce::String (juce::CharPointer_UTF8 ("\xc3\x97")), l.savedDeleteButtons[(size_t) k], juce::Justification::centred, false);
    }

    const auto& skin = themes.getCurrentSkin();

    for (int k = 0; k < ThemePanelLayout::kColourRoles; ++k)
    {
        const auto swatch = l.swatches[(size_t) k];
        g.setColour (skin.getRole (k));
        g.fillRoundedRectangle (swatch, 4.0f * s);
        g.setColour (k == roll.floatingPanels.theme.editingColourRole ? accent : themes.getBackgroundContrastShade());
        g.drawRoundedRectangle (swatch, 4.0f * s, k == roll.floatingPanels.theme.editingColourRole ? 2.0f : 1.0f);
    }

    if (roll.floatingPanels.theme.editingColourRole >= 0)
    {
        const auto& picker = roll.floatingPanels.theme;

        // The hue strip shows every hue, the other two what they do to the edited colour.
        juce::ColourGradient hues (juce::Colour::fromHSV (0.0f, 1.0f, 1.0f, 1.0f), l.hueSlider.getX(), 0.0f,
                                   juce::Colour::fromHSV (0.999f, 1.0f, 1.0f, 1.0f), l.hueSlider.getRight(), 0.0f, false);

        for (int k = 1; k < 6; ++k)
            hues.addColour (k / 6.0, juce::Colour::fromHSV (k / 6.0f, 1.0f, 1.0f, 1.0f));

        g.setGradientFill (hues);
        g.fillRoundedRectangle (l.hueSlider, l.hueSlider.getHeight() / 2.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour::fromHSV (picker.roleHue, 0.0f, picker.roleBright, 1.0f), l.satSlider.getX(), 0.0f,
                                                 juce::Colour::fromHSV (picker.roleHue, 1.0f, picker.roleBright, 1.0f), l.satSlider.getRight(), 0.0f, false));
        g.fillRoundedRectangle (l.satSlider, l.satSlider.getHeight() / 2.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black, l.brightSlider.getX(), 0.0f,
                                                 juce::Colour::fromHSV (picker.roleHue, picker.roleSat, 1.0f, 1.0f), l.brightSlider.getRight(), 0.0f, false));
        g.fillRoundedRectangle (l.brightSlider, l.brightSlider.getHeight() / 2.0f);

        g.setColour (juce::Colours::white);

        for (const auto& [strip, value] : { std::pair { l.hueSlider, picker.roleHue }, std::pair { l.satSlider, picker.roleSat },
                                            std::pair { l.brightSlider, picker.roleBright } })
            g.drawEllipse (juce::Rectangle<float> (strip.getHeight() + 2.0f, strip.getHeight() + 2.0f)
                               .withCentre ({ strip.getX() + strip.getWidth() * value, strip.getCentreY() }), 2.0f);

        if (roll.floatingPanels.theme.hexEditor == nullptr)
            drawButton (g, l.hexButton, "#" + skin.getRole (picker.editingColourRole).toDisplayString (false), false, s);

        drawButton (g, l.eyedropperButton, "Pick", picker.eyedropperActive, s);
    }

    const float toneFraction = (themes.getGridTone() + 1.0f) / 2.0f;
    const float thickness = std::sqrt (juce::jmax (0.0f, (roll.view.noteWidthFactor - 0.02f) / 1.98f));
    const std::pair<juce::String, float> sliders[] {
        { "Grid Opacity (" + juce::String (juce::roundToInt (roll.view.gridOpacity * 100.0f)) + "%)", roll.view.gridOpacity },
        { "Grid Tone", toneFraction },
        { "Note Thickness", thickness },
        { "Point Size", roll.view.pitchPointSize / 24.0f },
        { "Playhead Opacity", roll.view.playheadOpacity },
        { "Playhead Size", (roll.view.playheadThickness - 1.0f) / 4.0f }
    };

    for (size_t k = 0; k < l.layoutSliders.size(); ++k)
    {
        const auto slider = l.layoutSliders[k];
        g.setColour (text);
        g.setFont (VoiceStyle::juraMedium (11.0f * s));
        g.drawText (sliders[k].first, slider.withY (slider.getY() - 16.0f * s).withHeight (14.0f * s), juce::Justification::centredLeft, false);
        drawSlider (g, slider, sliders[k].second, accent, s);
    }

    const std::pair<const char*, bool> options[] { { "Clean UI", roll.tools.cleanUi },
                                                   { "Flat Background", roll.view.flatBackground },
                                                   { "Realistic Keys", settings.realisticPianoKeys },
                                                   { "Bar Group Shade", settings.barGroupShading },
                                                   { "Point Time Rail", settings.pointTimeRail } };

    for (size_t k = 0; k < l.options.size(); ++k)
    {
        const auto row = l.options[k];
        g.setColour (text);
        g.setFont (VoiceStyle::juraMedium (11.0f * s));
        g.drawText (options[k].first, row, juce::Justification::centredLeft, false);

        const auto track = juce::Rectangle<float> (row.getRight() - 36.0f * s, row.getY() + 4.0f * s, 32.0f * s, 16.0f * s);
        g.setColour (options[k].second ? accent : themes.getSurfaceColour());
        g.fillRoundedRectangle (track, 8.0f * s);
        g.setColour (juce::Colours::white);
        g.fillEllipse (juce::Rectangle<float> (12.0f * s, 12.0f * s)
                           .withCentre ({ options[k].second ? track.getRight() - 8.0f * s : track.getX() + 8.0f * s, track.getCentreY() }));
    }
}

void PianoRollEditor::paintDesignPanel (juce::Graphics& g)
{
    ThemePanelInput::paint (*this, g);
}
