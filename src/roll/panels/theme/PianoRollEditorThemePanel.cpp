// The Design (themes) panel's presses, its sliders' drags and their release. Choosing a skin
// recolours the notes that still wear the old skin's note colours, as one undoable step; editing
// a colour of a built-in skin makes the Custom skin current first, so no preset ever changes.

#include "roll/panels/theme/ThemePanelInput.h"

#include "roll/panels/RollFloatingPanels.h"

#include "model/NoteStore.h"
#include "roll/editing/RollInputMath.h"
#include "roll/editing/RollPress.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/UserThemes.h"

namespace
{
constexpr int kScalePercents[] { 100, 125, 150, 175, 200 };
/** A grid tone this close to the centre is no tone at all. */
constexpr float kGridToneDeadZone = 0.05f;
constexpr float kMaxPointSize = 24.0f;

/** Each channel divided by 1 + amount, alpha kept. */
juce::Colour darker (juce::Colour c, float amount)
{
    const auto scale = [amount] (juce::uint8 v) { return static_cast<juce::uint8> (juce::roundToInt (v / (1.0f + amount))); };
    return juce::Colour (scale (c.getRed()), scale (c.getGreen()), scale (c.getBlue()), c.getAlpha());
}

/** Makes the Custom skin current, seeded with the colours of the skin that was. */
void makeCustomSkinCurrent()
{
    auto& themes = ThemeStore::get();

    if (themes.getSkinIndex() != themes.getCustomSkinIndex())
    {
        themes.copyPresetToCustom (themes.getSkinIndex());
        themes.setSkinIndex (themes.getCustomSkinIndex());
    }
}

void repaintTopLevel (juce::Component& roll)
{
    if (auto* top = roll.getTopLevelComponent(); top != nullptr && top != &roll)
        top->repaint();
}
} // namespace

ThemePanelLayout ThemePanelInput::layoutFor (PianoRollEditor& roll)
{
    ThemePanelLayout::Inputs in;
    in.scroll = roll.panels.designPanelScroll;
    in.skinCount = ThemeStore::get().getSkinCount();
    in.savedThemeCount = getUserThemeList().size();
    in.nameEntry = roll.textEntry.themeNameEntry;
    in.roleEdited = roll.floatingPanels.theme.editingColourRole >= 0;
    return ThemePanelLayout::compute (roll.getLocalBounds().toFloat(), Settings::get().getUiScale(), in);
}

ThemePanelInput::PressOutcome ThemePanelInput::press (PianoRollEditor& roll, const RollPress& press)
{
    if (! roll.panels.designPanelOpen)
        return PressOutcome::passed;

    auto& theme = roll.floatingPanels.theme;
    const auto l = layoutFor (roll);
    const juce::Point<float> at (press.x, press.y);
    const bool inBody = l.body.contains (at);
    const auto bodyHit = [&] (juce::Rectangle<float> r) { return inBody && r.contains (at); };

    const auto close = [&roll]
    {
        roll.panels.designPanelOpen = false;
        roll.applyHexColourEntry (false);
        roll.floatingPanels.theme.eyedropperActive = false;
    };

    if (l.closeButton.contains (at))
    {
        close();
        return PressOutcome::handled;
    }

    for (int k = 0; k < static_cast<int> (l.chips.size()); ++k)
        if (bodyHit (l.chips[(size_t) k]))
        {
            chooseSkin (roll, k);
            return PressOutcome::handled;
        }

    if (bodyHit (l.saveButton))
    {
        if (! roll.textEntry.themeNameEntry)
        {
            roll.textEntry.themeNameEntry = true;
            roll.textEntry.themeNameText.clear();
        }

        return PressOutcome::handled;
    }

    if (roll.textEntry.themeNameEntry && bodyHit (l.saveConfirmButton))
    {
        const auto typed = roll.textEntry.themeNameText.trim();
        roll.textEntry.themeNameEntry = false;
        roll.textEntry.themeNameText.clear();

        if (const auto saved = getUserThemeList().saveTheme (typed.isNotEmpty() ? typed : juce::String (UserThemes::defaultThemeName));
            saved.failed())
            roll.showBanner (saved.getErrorMessage().upToFirstOccurrenceOf ("\n", false, false),
                        saved.getErrorMessage().fromFirstOccurrenceOf ("\n", false, false));

        return PressOutcome::handled;
    }

    for (int k = 0; k < static_cast<int> (l.savedRows.size()); ++k)
    {
        if (bodyHit (l.savedDeleteButtons[(size_t) k]))
        {
            getUserThemeList().deleteTheme (k);
            return PressOutcome::handled;
        }

        if (bodyHit (l.savedRows[(size_t) k]))
        {
            getUserThemeList().applyTheme (k);
            roll.view.playheadColor = ThemeStore::get().getCurrentSkin().playheadColor.getARGB();
            roll.syncNoteCache();
            repaintTopLevel (roll);
            return PressOutcome::handled;
        }
    }

    if (bodyHit (l.options[0]))       roll.tools.cleanUi = ! roll.tools.cleanUi;
    else if (bodyHit (l.options[1]))  roll.view.flatBackground = ! roll.view.flatBackground;
    else if (bodyHit (l.options[2]))  Settings::get().setRealisticPianoKeys (! Settings::get().realisticPianoKeys);
    else if (bodyHit (l.options[3]))  Settings::get().setBarGroupShading (! Settings::get().barGroupShading);
    else if (bodyHit (l.options[4]))  Settings::get().setPointTimeRail (! Settings::get().pointTimeRail);

    for (int k = 0; k < ThemePanelLayout::kOptions; ++k)
        if (bodyHit (l.options[(size_t) k]))
            return PressOutcome::handled;

    for (int k = 0; k < ThemePanelLayout::kScaleButtons; ++k)
        if (bodyHit (l.scaleButtons[(size_t) k]))
        {
            roll.applyUiScalePercent (kScalePercents[k]);
            return PressOutcome::handled;
        }

    for (int k = 0; k < ThemePanelLayout::kColourRoles; ++k)
        if (bodyHit (l.swatches[(size_t) k]))
        {
            theme.editingColourRole = k;
            roll.applyHexColourEntry (false);
            const auto colour = ThemeStore::get().getCurrentSkin().getRole (k);
            theme.roleHue = colour.getHue();
            theme.roleSat = colour.getSaturation();
            theme.roleBright = colour.getBrightness();
            return PressOutcome::handled;
        }

    if (theme.editingColourRole >= 0)
    {
        if (bodyHit (l.hexButton))
        {
            showHexEditor (roll);
            return PressOutcome::handledQuietly;
        }

        if (bodyHit (l.eyedropperButton))
        {
            theme.eyedropperActive = ! theme.eyedropperActive;
            roll.setMouseCursor (theme.eyedropperActive ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor);
            return PressOutcome::handled;
        }

        if (theme.eyedropperActive)
        {
            pickColourAt (roll, at);
            return PressOutcome::handled;
        }
    }

    roll.applyHexColourEntry (false);

    if (inBody)
    {
        if (theme.editingColourRole >= 0)
        {
            const std::pair<juce::Rectangle<float>, bool*> strips[] { { l.hueSlider, &theme.hueDrag },
                                                                      { l.satSlider, &theme.satDrag },
                                                                      { l.brightSlider, &theme.brightDrag } };

            for (const auto& [strip, flag] : strips)
                if (strip.contains (at))
                {
                    *flag = true;
                    drag (roll, press);
                    return PressOutcome::handled;
                }
        }

        for (int k = 0; k < ThemePanelLayout::kLayoutSliders; ++k)
            if (l.layoutSliders[(size_t) k].contains (at))
            {
                theme.layoutSliderDrag = k;
                setLayoutSlider (roll, k, RollInputMath::sliderFraction (press.x, l.layoutSliders[(size_t) k]));
                return PressOutcome::handled;
            }
    }

    if (l.card.contains (at))
        return PressOutcome::handledQuietly;

    close();
    return PressOutcome::handled;
}

void ThemePanelInput::chooseSkin (PianoRollEditor& roll, int skin)
{
    auto& themes = ThemeStore::get();
    const auto oldA = themes.getNoteColour().getARGB();
    const auto oldB = themes.getNoteColourLightened().getARGB();

    themes.setSkinIndex (skin);
    roll.applyThemeGridSettings();

    const auto a = themes.getNoteColour();
    const auto lightened = themes.getNoteColourLightened();
    const auto b = darker (a, 0.15f);

    // Only the notes that still wear the theme's colours follow it; notes given their own keep them.
    std::vector<int> following;

    for (const auto& note : roll.noteStore->copyNotes())
        if (! note.hasCustomColours || note.colourA == oldA || note.colourB == oldA || note.colourA == oldB || note.colourB == oldB)
            following.push_back (note.id);

    // One step back puts the colours back, not the edit before them.
    if (! following.empty())
    {
        roll.noteStore->pushUndo();
        roll.noteStore->beginBatch();

        for (const int id : following)
        {
            roll.noteStore->setCustomColours (id, a.getARGB(), b.getARGB());
            roll.noteStore->setDesignDefault (id, true);
        }

        roll.noteStore->endBatch();
    }

    if (roll.design.noteDesignEnabled && (roll.design.designColourA == oldA || roll.design.designColourA == oldB))
    {
        roll.design.designColourA = a.getARGB();
        roll.design.designColourB = lightened.getARGB();
    }

    roll.noteDesignEdit.colourA = a.getARGB();
    roll.noteDesignEdit.colourB = lightened.getARGB();
    roll.design.pickerHue = a.getHue();
    roll.design.pickerSaturation = a.getSaturation();
    roll.design.pickerBrightness = a.getBrightness();

    roll.syncNoteCache();
    roll.view.playheadColor = themes.getCurrentSkin().playheadColor.getARGB();
    repaintTopLevel (roll);
}

void ThemePanelInput::writeRoleColour (PianoRollEditor& roll)
{
    auto& theme = roll.floatingPanels.theme;

    if (theme.editingColourRole < 0)
        return;

    const auto colour = juce::Colour::fromHSV (theme.roleHue, theme.roleSat, theme.roleBright, 1.0f);
    makeCustomSkinCurrent();
    ThemeStore::get().setCustomColour (theme.editingColourRole, colour);

    if (theme.editingColourRole == 6)
        roll.view.playheadColor = colour.getARGB();

    repaintTopLevel (roll);
}

void ThemePanelInput::setLayoutSlider (PianoRollEditor& roll, int slider, float v)
{
    using S = RollThemePanelState;

    switch (slider)
    {
        case S::gridOpacitySlider:
        {
            // Written while held; the settings file is saved once, at the release.
            roll.view.gridOpacity = v;
            auto& settings = Settings::get();
            settings.gridOpacity = v;
            settings.themeGridOpacity[ThemeStore::get().getCurrentSkin().name] = v;
            break;
        }

        case S::gridToneSlider:
        {
            const float tone = 2.0f * v - 1.0f;
            ThemeStore::get().setGridTone (std::abs (tone) < kGridToneDeadZone ? 0.0f : tone);
            break;
        }

        case S::noteThicknessSlider:     roll.view.noteWidthFactor = RollInputMath::sliderToLineWidth (v); break;
        case S::pointSizeSlider:         roll.view.pitchPointSize = kMaxPointSize * v; break;
        case S::playheadOpacitySlider:   roll.view.playheadOpacity = v; break;
        case S::playheadSizeSlider:      roll.view.playheadThickness = 1.0f + 4.0f * v; break;
        default: break;
    }
}

bool ThemePanelInput::drag (PianoRollEditor& roll, const RollPress& press)
{
    auto& theme = roll.floatingPanels.theme;

    if (! theme.isAnyDragActive())
        return false;

    const auto l = layoutFor (roll);

    if (theme.hueDrag || theme.satDrag || theme.brightDrag)
    {
        if (theme.hueDrag)
            theme.roleHue = RollInputMath::sliderFraction (press.x, l.hueSlider);
        else if (theme.satDrag)
            theme.roleSat = RollInputMath::sliderFraction (press.x, l.satSlider);
        else
            theme.roleBright = RollInputMath::sliderFraction (press.x, l.brightSlider);

        writeRoleColour (roll);
    }
    else
    {
        setLayoutSlider (roll, theme.layoutSliderDrag,
                              RollInputMath::sliderFraction (press.x, l.layoutSliders[(size_t) theme.layoutSliderDrag]));
    }

    roll.repaintRoll();
    return true;
}

bool ThemePanelInput::release (PianoRollEditor& roll)
{
    auto& theme = roll.floatingPanels.theme;

    if (! theme.isAnyDragActive())
        return false;

    auto& settings = Settings::get();
    const auto skinName = ThemeStore::get().getCurrentSkin().name;

    if (theme.layoutSliderDrag == RollThemePanelState::gridOpacitySlider)
    {
        settings.setGridOpacity (skinName, roll.view.gridOpacity);
    }
    else if (theme.layoutSliderDrag == RollThemePanelState::gridToneSlider)
    {
        settings.themeGridTone[skinName] = juce::jlimit (-1.0f, 1.0f, ThemeStore::get().getGridTone());
        settings.save();
    }

    theme.hueDrag = theme.satDrag = theme.brightDrag = false;
    theme.layoutSliderDrag = -1;
    roll.repaintRoll();
    return true;
}

void ThemePanelInput::pickColourAt (PianoRollEditor& roll, juce::Point<float> at)
{
    auto& theme = roll.floatingPanels.theme;
    const auto snapshot = roll.createComponentSnapshot (roll.getLocalBounds(), true, 1.0f);

    if (snapshot.isValid())
    {
        const auto pixel = snapshot.getPixelAt (juce::jlimit (0, snapshot.getWidth() - 1, juce::roundToInt (at.x)),
                                                juce::jlimit (0, snapshot.getHeight() - 1, juce::roundToInt (at.y)));
        theme.roleHue = pixel.getHue();
        theme.roleSat = pixel.getSaturation();
        theme.roleBright = pixel.getBrightness();
        writeRoleColour (roll);
    }

    theme.eyedropperActive = false;
    roll.setMouseCursor (juce::MouseCursor::NormalCursor);
}

//==================================================================================================
void ThemePanelInput::showHexEditor (PianoRollEditor& roll)
{
    auto& theme = roll.floatingPanels.theme;

    if (theme.editingColourRole < 0)
        return;

    roll.applyHexColourEntry (false);
    const auto l = layoutFor (roll);
    auto field = std::make_unique<juce::TextEditor> ("hex");
    field->setInputRestrictions (8, "0123456789abcdefABCDEF");
    field->setText (ThemeStore::get().getCurrentSkin().getRole (theme.editingColourRole).toDisplayString (false), false);
    field->setBounds (l.hexButton.toNearestInt());
    field->onReturnKey = [&roll] { roll.applyHexColourEntry (true); };
    field->onEscapeKey = [&roll] { roll.applyHexColourEntry (false); };
    field->onFocusLost = [&roll] { roll.applyHexColourEntry (false); };
    roll.addAndMakeVisible (*field);
    field->grabKeyboardFocus();
    field->selectAll();
    theme.hexEditor = std::move (field);
    roll.textEntry.hexEntryActive = true;
}

//==================================================================================================
// The roll's own entry.

PianoRollEditor::PressOutcome PianoRollEditor::pressThemePanel (const RollPress& press)
{
    return ThemePanelInput::press (*this, press);
}
