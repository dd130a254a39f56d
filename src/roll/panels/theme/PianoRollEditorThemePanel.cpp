// The Design panel's presses, its sliders' and strips' drags and their release, and the theme
// change of a tile. Choosing a skin recolours the notes that still wear the old skin's note
// colours, as one undoable step; editing a colour of a built-in skin makes the Custom skin
// current first, seeded with that skin, so no preset ever changes.

#include "roll/panels/theme/ThemePanelInput.h"

#include "roll/panels/RollFloatingPanels.h"
#include "roll/panels/theme/DesignPanelTexts.h"

#include "model/NoteStore.h"
#include "roll/editing/RollPress.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/UserThemes.h"

namespace
{
// The painter divides the size by 24 to place the knob, so the two numbers must change together.
constexpr float kMaxPointSize = 24.0f;
/** The theme's dark note shade: each channel over 1.15, alpha kept. */
constexpr float kDarkShade = 1.15f;
/** The Custom skin's note colour among its eight roles. */
constexpr int kNoteColourRole = 4;

/** Skins the grid leaves out unless one is current. */
bool isHiddenSkin (const juce::String& name)
{
    return name == "Ember" || name == "Slate" || name == "Neon";
}

float fractionAcross (float x, juce::Rectangle<float> r)
{
    // A pointer at 150 over a rectangle from 100 with width 200 gives 0.25. Beyond either end the
    // result stays at 0 or 1, which lets a held drag leave its row, and a rectangle without width
    // gives 0 instead of dividing by zero.
    return r.getWidth() > 0.0f ? juce::jlimit (0.0f, 1.0f, (x - r.getX()) / r.getWidth()) : 0.0f;
}

void pickerTakes (RollThemePanelState& theme, juce::Colour c)
{
    // Alpha is dropped here: the picker holds three values, and the colours built from them are
    // opaque.
    theme.pickerHue = c.getHue();
    theme.pickerSaturation = c.getSaturation();
    theme.pickerBrightness = c.getBrightness();
}

void saveNamedTheme (PianoRollEditor& roll)
{
    // The text is taken before the entry is cleared, and the entry ends before the save is tried,
    // so a failed save also leaves the naming mode.
    const auto typed = roll.textEntry.themeNameText.trim();
    roll.textEntry.themeNameEditing = false;
    roll.textEntry.themeNameText.clear();

    // A blank name becomes the default one. On failure the first line of the message is the
    // banner's title and the rest its body; a message of one line leaves the body empty.
    if (const auto saved = getUserThemeList().saveTheme (typed.isNotEmpty() ? typed : juce::String (UserThemes::defaultThemeName));
        saved.failed())
        roll.showBanner (saved.getErrorMessage().upToFirstOccurrenceOf ("\n", false, false),
                         saved.getErrorMessage().fromFirstOccurrenceOf ("\n", false, false));
}
} // namespace

// Computes the geometry afresh from the current state on each call. Presses, drags and painting
// all come through here, so they agree on where a control lies as long as the state between them
// is the same.
ThemePanelLayout ThemePanelInput::layoutFor (const PianoRollEditor& roll)
{
    const auto& themes = ThemeStore::get();
    ThemePanelLayout::Inputs in;
    in.scroll = roll.panels.designScroll;

    // A hidden skin still gets its entry, as false, so that a tile's index remains the skin's
    // index; press hands it straight to selectThemeSkin.
    for (int k = 0; k < std::min (themes.getSkinCount(), ThemePanelLayout::kMaxSkins); ++k)
        in.skinShown.push_back (k == themes.getSkinIndex() || ! isHiddenSkin (themes.getSkin (k).name));

    in.savedThemeCount = getUserThemeList().size();
    in.nameEditing = roll.textEntry.themeNameEditing;
    in.slotSelected = roll.floatingPanels.theme.selectedColourSlot >= 0;
    return ThemePanelLayout::compute (roll.getLocalBounds().toFloat(), Settings::get().getUiScale(), in);
}

void ThemePanelInput::repaintAbove (PianoRollEditor& roll)
{
    // A roll without a parent skips this step, and one that is its own top level skips the next.
    if (auto* parent = roll.getParentComponent())
        parent->repaint();

    if (auto* top = roll.getTopLevelComponent(); top != nullptr && top != &roll)
        top->repaint();
}

bool ThemePanelInput::isOverControl (const PianoRollEditor& roll, juce::Point<float> at)
{
    // The close button is tested before the view area because it belongs to the title, which does
    // not scroll.
    const auto l = layoutFor (roll);

    if (l.closeButton.contains (at))
        return true;

    // Scrolled content can have rectangles beyond the visible area; a point out there must not
    // find them.
    if (! l.viewArea.contains (at))
        return false;

    const auto anyContains = [at] (const auto& rects)
    {
        return std::any_of (std::begin (rects), std::end (rects), [at] (const juce::Rectangle<float>& r) { return r.contains (at); });
    };

    const bool slotSelected = roll.floatingPanels.theme.selectedColourSlot >= 0;

    // The strips, the hex field and the pipette count only with a slot selected, the same
    // condition under which press accepts them.
    return anyContains (l.tiles) || l.saveButton.contains (at) || l.okButton.contains (at) || anyContains (l.savedRows)
        || anyContains (l.swatches) || (slotSelected && (anyContains (l.strips) || l.hexField.contains (at) || l.eyedropperButton.contains (at)))
        || anyContains (l.optionSwitches) || l.sliderRows[ThemePanelLayout::gridOpacityPlace].contains (at);
}

// Ends what the panel may have left running: an open hex entry is dropped unwritten, and an armed
// pipette is put away together with its crosshair cursor.
void ThemePanelInput::close (PianoRollEditor& roll)
{
    roll.panels.designPanelOpen = false;
    roll.applyHexColourEntry (false);

    if (roll.floatingPanels.theme.eyedropperActive)
    {
        roll.floatingPanels.theme.eyedropperActive = false;
        roll.setMouseCursor (juce::MouseCursor::NormalCursor);
    }
}

// The first control that matches takes the press, so the order of the tests is their precedence.
// The result is passed only while the panel is closed; an open panel consumes the press wherever
// it lands.
ThemePanelInput::PressOutcome ThemePanelInput::press (PianoRollEditor& roll, const RollPress& press)
{
    if (! roll.panels.designPanelOpen)
        return PressOutcome::passed;

    auto& theme = roll.floatingPanels.theme;
    auto& entry = roll.textEntry;
    // One layout serves the whole press. An action can change the state it was computed from,
    // which is why the branches that act on a control return straight after it.
    const auto l = layoutFor (roll);
    const juce::Point<float> at (press.x, press.y);
    const bool inContent = l.viewArea.contains (at);
    // Content counts only inside the view area, so a control scrolled under the title cannot be
    // pressed. An empty rectangle is one that is not on show, such as a hidden skin's tile.
    const auto hit = [&] (juce::Rectangle<float> r) { return inContent && ! r.isEmpty() && r.contains (at); };

    // 1. Close.
    if (l.closeButton.contains (at))
    {
        close (roll);
        return PressOutcome::handled;
    }

    // 2. A theme tile.
    for (int k = 0; k < static_cast<int> (l.tiles.size()); ++k)
        if (hit (l.tiles[(size_t) k]))
        {
            roll.selectThemeSkin (k);
            return PressOutcome::handled;
        }

    // 3, 4. Saved themes' naming.
    if (hit (l.saveButton))
    {
        // Pressing Save again during the naming keeps what has been typed so far.
        if (! entry.themeNameEditing)
        {
            entry.themeNameEditing = true;
            entry.themeNameText.clear();
        }

        return PressOutcome::handled;
    }

    if (entry.themeNameEditing && hit (l.okButton))
    {
        saveNamedTheme (roll);
        return PressOutcome::handled;
    }

    // 5, 6. A saved theme's delete button, then its row.
    for (int k = 0; k < static_cast<int> (l.savedRows.size()); ++k)
        if (hit (l.savedDeleteButtons[(size_t) k]))
        {
            // The delete buttons have a loop of their own before the rows, so that a press on one
            // that lies over its row deletes the theme and does not apply it. Both lists share the
            // index k and need the same length.
            getUserThemeList().deleteTheme (k);
            return PressOutcome::handled;
        }

    for (int k = 0; k < static_cast<int> (l.savedRows.size()); ++k)
        if (hit (l.savedRows[(size_t) k]))
        {
            getUserThemeList().applyTheme (k);
            // The roll keeps its own copy of the playhead colour, which would stay that of the
            // former skin without this line.
            roll.view.playheadColor = ThemeStore::get().getCurrentSkin().playheadColor.getARGB();
            roll.syncNoteCache();
            repaintAbove (roll);
            return PressOutcome::handled;
        }

    // 7. The OPTIONS switches.
    using L = ThemePanelLayout;
    auto& settings = Settings::get();

    if (hit (l.optionSwitches[L::cleanUiRow]))               roll.tools.cleanUi = ! roll.tools.cleanUi;
    else if (hit (l.optionSwitches[L::flatBackgroundRow]))   roll.view.flatBackground = ! roll.view.flatBackground;
    else if (hit (l.optionSwitches[L::realisticKeysRow]))    settings.setRealisticPianoKeys (! settings.realisticPianoKeys);
    else if (hit (l.optionSwitches[L::barGroupShadeRow]))    settings.setBarGroupShading (! settings.barGroupShading);
    else if (hit (l.optionSwitches[L::pointTimeRailRow]))    settings.setPointTimeRail (! settings.pointTimeRail);

    // Consumes the press for the whole set of switches, after the chain above has toggled at most
    // one. A new row needs a branch up there too, or its press would end here without effect.
    for (const auto& r : l.optionSwitches)
        if (hit (r))
            return PressOutcome::handled;

    // 8. UI Scale.
    for (int k = 0; k < L::kScaleSegments; ++k)
        if (hit (l.scaleSegments[(size_t) k]))
        {
            // The index goes into the same table the painter takes the segment labels from.
            roll.applyUiScalePercent (Settings::kUiScalePercents[(size_t) k]);
            return PressOutcome::handled;
        }

    // 9. CUSTOM COLORS.
    for (int k = 0; k < L::kColourSlots; ++k)
        if (hit (l.swatches[(size_t) k]))
        {
            theme.selectedColourSlot = k;
            // An open entry was started for the slot selected before; it is dropped so that its
            // text cannot be written into the new one. The picker then starts from the new slot's
            // present colour.
            roll.applyHexColourEntry (false);
            pickerTakes (theme, ThemeStore::get().getCurrentSkin().getRole (k));
            return PressOutcome::handled;
        }

    const bool slotSelected = theme.selectedColourSlot >= 0;

    if (slotSelected && hit (l.hexField))
    {
        roll.showHexColourEditor();
        return PressOutcome::handledQuietly;
    }

    if (slotSelected && hit (l.eyedropperButton))
    {
        // A second press on the button puts the pipette away without picking anything.
        theme.eyedropperActive = ! theme.eyedropperActive;
        roll.setMouseCursor (theme.eyedropperActive ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor);
        return PressOutcome::handled;
    }

    // With the pipette armed, a press that reaches this point picks a colour wherever it lands.
    // This must stay ahead of the strips, the sliders and the closing press outside the card,
    // which would otherwise take it.
    if (slotSelected && theme.eyedropperActive)
    {
        pickColourAt (roll, at);
        return PressOutcome::handled;
    }

    // A strip drag does not update the text of an open entry, so the entry goes before one can
    // start.
    roll.applyHexColourEntry (false);

    if (slotSelected)
    {
        // In the order of l.strips: hue, saturation, brightness. drag reads the strips by the same
        // three positions.
        bool* const flags[] { &theme.hueDrag, &theme.satDrag, &theme.brightDrag };

        for (size_t k = 0; k < l.strips.size(); ++k)
            if (hit (l.strips[k]))
            {
                *flags[k] = true;
                // Applies the value at the press itself, so a click without movement works. The
                // flag has to be set first, because drag does nothing while no drag is active.
                drag (roll, press);
                return PressOutcome::handled;
            }
    }

    // 10. LAYOUT sliders, in their test order.
    static constexpr std::array<int, L::kLayoutSliders> placeOfSlider { L::gridOpacityPlace, L::gridTonePlace, L::noteThicknessPlace,
                                                                        L::pointSizePlace, L::playheadOpacityPlace, L::playheadSizePlace };

    for (int slider = 0; slider < L::kLayoutSliders; ++slider)
    {
        // The slider's number goes into the drag state and to setLayoutSlider, its place finds the
        // row in the layout. The table translates between them and must match the one in drag.
        const auto row = l.sliderRows[(size_t) placeOfSlider[(size_t) slider]];

        if (hit (row))
        {
            // From here on the slider follows the pointer even when it leaves the row, until
            // release sets this back to -1.
            theme.layoutSliderDrag = slider;
            setLayoutSlider (roll, slider, fractionAcross (press.x, row));

            // Grid Opacity is kept under the current skin's name, and is handed to the settings at
            // the press as well as at the release.
            if (slider == RollThemePanelState::gridOpacitySlider)
                settings.setGridOpacity (ThemeStore::get().getCurrentSkin().name, roll.view.gridOpacity);

            return PressOutcome::handled;
        }
    }

    // 11. The card keeps its presses; one outside closes it and goes no further.
    if (l.card.contains (at))
        return PressOutcome::handledQuietly;

    close (roll);
    return PressOutcome::handled;
}

// Takes a fraction from 0 to 1 and writes the value it stands for. The painter applies the inverse
// of each map to place the knobs, so a changed formula needs its counterpart changed too.
void ThemePanelInput::setLayoutSlider (PianoRollEditor& roll, int slider, float f)
{
    using S = RollThemePanelState;

    switch (slider)
    {
        // Held values reach the settings file at the release.
        case S::gridOpacitySlider:       roll.view.gridOpacity = f; break;
        // The tone lives in the theme store and not in the roll's view; release reads it back from
        // there.
        case S::gridToneSlider:          ThemeStore::get().setGridTone (DesignPanelTexts::gridToneFromFraction (f)); break;
        // The square gives the thin end more of the travel: half way is 0.02 + 1.98 x 0.25 =
        // 0.515, not the middle of the range.
        case S::noteThicknessSlider:     roll.view.noteWidthFactor = DesignPanelTexts::noteThicknessFromFraction (f); break;
        case S::pointSizeSlider:         roll.view.pitchPointSize = kMaxPointSize * f; break;
        case S::playheadOpacitySlider:   roll.view.playheadOpacity = f; break;
        // Runs from 1 to 5, so half way is 3.
        case S::playheadSizeSlider:      roll.view.playheadThickness = 1.0f + 4.0f * f; break;
        default: break;
    }
}

bool ThemePanelInput::drag (PianoRollEditor& roll, const RollPress& press)
{
    auto& theme = roll.floatingPanels.theme;

    if (! theme.isAnyDragActive())
        return false;

    // Taken again at each move: the first step of a strip drag can make the Custom skin current,
    // and with it change which tiles are shown.
    const auto l = layoutFor (roll);

    if (theme.hueDrag || theme.satDrag || theme.brightDrag)
    {
        // The three values in the picker are the source and the colour is built from them, never
        // read back during a drag. Pulling the saturation to 0 makes the colour grey, yet the hue
        // survives for when it is raised again.
        if (theme.hueDrag)
            theme.pickerHue = fractionAcross (press.x, l.strips[0]);
        else if (theme.satDrag)
            theme.pickerSaturation = fractionAcross (press.x, l.strips[1]);
        else
            theme.pickerBrightness = fractionAcross (press.x, l.strips[2]);

        if (theme.selectedColourSlot >= 0)
            roll.setCustomThemeColour (theme.selectedColourSlot,
                                       juce::Colour::fromHSV (theme.pickerHue, theme.pickerSaturation, theme.pickerBrightness, 1.0f).getARGB());

        repaintAbove (roll);
    }
    else
    {
        using L = ThemePanelLayout;
        static constexpr std::array<int, L::kLayoutSliders> placeOfSlider { L::gridOpacityPlace, L::gridTonePlace, L::noteThicknessPlace,
                                                                            L::pointSizePlace, L::playheadOpacityPlace, L::playheadSizePlace };
        // layoutSliderDrag is used as an index here, so it has to be a slider that press has set,
        // not the resting -1.
        setLayoutSlider (roll, theme.layoutSliderDrag,
                         fractionAcross (press.x, l.sliderRows[(size_t) placeOfSlider[(size_t) theme.layoutSliderDrag]]));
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
    // The name is read at the release, so the value is stored under the skin that is current now.
    const auto skinName = ThemeStore::get().getCurrentSkin().name;

    if (theme.layoutSliderDrag == RollThemePanelState::gridOpacitySlider)
    {
        settings.setGridOpacity (skinName, roll.view.gridOpacity);
    }
    else if (theme.layoutSliderDrag == RollThemePanelState::gridToneSlider)
    {
        // Written straight into the map, so save has to be called by hand.
        settings.themeGridTone[skinName] = juce::jlimit (-1.0f, 1.0f, ThemeStore::get().getGridTone());
        settings.save();
    }

    // Cleared last, since layoutSliderDrag decides above what is stored.
    theme.hueDrag = theme.satDrag = theme.brightDrag = false;
    theme.layoutSliderDrag = -1;
    roll.repaintRoll();
    return true;
}

// Needs a selected slot, which press checks before calling.
void ThemePanelInput::pickColourAt (PianoRollEditor& roll, juce::Point<float> at)
{
    auto& theme = roll.floatingPanels.theme;
    // At scale 1 a pixel of the snapshot has the same coordinates as the point in the roll.
    const auto snapshot = roll.createComponentSnapshot (roll.getLocalBounds(), false, 1.0f);

    if (snapshot.isValid())
    {
        // Keeps the position inside the image: in one 800 pixels wide, x = 800 reads column 799.
        const auto pixel = snapshot.getPixelAt (juce::jlimit (0, snapshot.getWidth() - 1, static_cast<int> (at.x)),
                                                juce::jlimit (0, snapshot.getHeight() - 1, static_cast<int> (at.y)));
        pickerTakes (theme, pixel);
        // The colour is rebuilt from the picker, so what is stored matches the strips and is
        // opaque whatever the pixel's alpha.
        roll.setCustomThemeColour (theme.selectedColourSlot,
                                   juce::Colour::fromHSV (theme.pickerHue, theme.pickerSaturation, theme.pickerBrightness, 1.0f).getARGB());
        repaintAbove (roll);
    }

    // One press ends the pipette, also when no snapshot could be taken.
    theme.eyedropperActive = false;
    roll.setMouseCursor (juce::MouseCursor::NormalCursor);
}

//==================================================================================================
// The roll's own members.

juce::Rectangle<float> PianoRollEditor::getDesignPanelBounds() const
{
    return ThemePanelLayout::cardFor (getLocalBounds().toFloat(), Settings::get().getUiScale());
}

PianoRollEditor::PressOutcome PianoRollEditor::pressDesignPanel (const RollPress& press)
{
    return ThemePanelInput::press (*this, press);
}

namespace
{
/** The notes and the pen's design that wear the theme's former note colours take the current
    ones; one undo step when asked. */
void followThemeNoteColour (PianoRollEditor& roll, juce::uint32 oldNote, juce::uint32 oldLight, bool asUndoStep)
{
    // Expects the theme to have changed already: the new colours are read here, while the former
    // ones come from the caller, who had to read them before the change.
    const auto& themes = ThemeStore::get();
    const auto note = themes.getNoteColour();
    const auto light = themes.getNoteColourLightened();
    const auto dark = [note]
    {
        // A channel of 230 becomes 230 / 1.15 = 200.
        const auto shade = [] (juce::uint8 v) { return static_cast<juce::uint8> (juce::roundToInt (v / kDarkShade)); };
        return juce::Colour (shade (note.getRed()), shade (note.getGreen()), shade (note.getBlue()), note.getAlpha());
    }();

    // Only the notes that still wear the theme's colours follow it; notes given their own keep them.
    std::vector<int> following;
    const auto wearsOldTheme = [oldNote, oldLight] (juce::uint32 c) { return c == oldNote || c == oldLight; };

    // A note without colours of its own follows, and so does one where either of its two colours
    // matches. The ids are gathered from a copy first and the store is changed afterwards.
    for (const auto& n : roll.noteStore->copyNotes())
        if (! n.hasCustomColours || wearsOldTheme (n.colourA) || wearsOldTheme (n.colourB))
            following.push_back (n.id);

    // One step back puts the colours back, not the edit before them.
    if (! following.empty())
    {
        if (asUndoStep)
            roll.noteStore->pushUndo();

        roll.noteStore->beginBatch();

        for (const int id : following)
        {
            // The first colour is the plain note colour, the very value the next theme change
            // looks for as oldNote, so the note goes on following.
            roll.noteStore->setCustomColours (id, note.getARGB(), dark.getARGB());
            roll.noteStore->setDesignDefault (id, true);
        }

        roll.noteStore->endBatch();
    }

    // The pen's design is judged by its first colour alone; with another one there it stays as it
    // is.
    if (roll.design.noteDesignEnabled && wearsOldTheme (roll.design.designColourA))
    {
        roll.design.designColourA = note.getARGB();
        roll.design.designColourB = light.getARGB();
        roll.design.designGradient = roll.design.designColourA != roll.design.designColourB;
    }

    // The note design editor and its picker take the new colour without any such test.
    roll.noteDesignEdit.colourA = note.getARGB();
    roll.noteDesignEdit.colourB = light.getARGB();
    roll.design.pickerHue = note.getHue();
    roll.design.pickerSaturation = note.getSaturation();
    roll.design.pickerBrightness = note.getBrightness();

    roll.syncNoteCache();
}
} // namespace

void PianoRollEditor::selectThemeSkin (int skinIndex)
{
    auto& themes = ThemeStore::get();

    // The same cap as in layoutFor; an index outside it changes nothing.
    if (! juce::isPositiveAndBelow (skinIndex, std::min (themes.getSkinCount(), ThemePanelLayout::kMaxSkins)))
        return;

    // Must be read before the switch, after which the store answers with the new skin's colours.
    const auto oldNote = themes.getNoteColour().getARGB();
    const auto oldLight = themes.getNoteColourLightened().getARGB();

    themes.setSkinIndex (skinIndex);
    applyThemeGridSettings();
    followThemeNoteColour (*this, oldNote, oldLight, true);

    view.playheadColor = themes.getCurrentSkin().playheadColor.getARGB();
    repaintRoll();
    ThemePanelInput::repaintAbove (*this);
}

void PianoRollEditor::setCustomThemeColour (int slot, juce::uint32 colour)
{
    auto& themes = ThemeStore::get();

    if (themes.getSkinIndex() != themes.getCustomSkinIndex())
    {
        // Copied before the switch: afterwards the current index would be the Custom skin's own,
        // and the preset's colours would not be carried over.
        themes.copyPresetToCustom (themes.getSkinIndex());
        themes.setSkinIndex (themes.getCustomSkinIndex());
    }

    // Read after any seeding and before the slot is written, so these are the colours the notes
    // wear up to this step.
    const auto oldNote = themes.getNoteColour().getARGB();
    const auto oldLight = themes.getNoteColourLightened().getARGB();
    themes.setCustomColour (slot, juce::Colour (colour));

    // Slot 6 is the one the painter labels Playhead; the roll's own copy of that colour has to
    // follow.
    if (slot == 6)
        view.playheadColor = colour;

    // The notes that wear the theme's note colour take the new one, as they do when the theme
    // changes: a picked colour reaches the notes already drawn, not only the next ones. The
    // picker moves in many small steps, so this is no undo step of its own.
    if (slot == kNoteColourRole && themes.getNoteColour().getARGB() != oldNote)
        followThemeNoteColour (*this, oldNote, oldLight, false);
}
