/*
 * Drives the Design panel with simulated mouse input aimed at the rectangles its own layout
 * reports, then checks the theme store, the notes, the settings and the roll's view. The theme
 * store is shared, so the fixture starts on skin 0 and puts the custom colours, grid tone and
 * custom skin's name back afterwards. Rectangles depend on state such as the current skin and the
 * saved themes, so a test asks for the layout again after changing one of these. Tests that add
 * notes straight to the store sync the roll's note cache before they change a colour.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/ScopedCardSettings.h"
#include "roll/panels/RollFloatingPanels.h"
#include "roll/panels/theme/DesignPanelTexts.h"
#include "roll/panels/theme/ThemePanelInput.h"
#include "support/ComponentSnapshot.h"
#include "support/TempUserFolder.h"
#include "ui/foundation/UserThemes.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"

#include <array>

// The Design panel: a theme tile recolours only the notes on the old theme's colours and undoes as
// one step; the hidden skins; saved themes; the LAYOUT sliders' values and texts; the wheel; the
// custom colours (strips, hex entry, eyedropper) that always edit the Custom skin.

namespace nvtest
{
class ThemePanelInputTest : public RollEditingFixture
{
public:
    // Reads the shared custom colours and the tone before anything is changed, so the destructor
    // has the values from before the test. Selecting skin 0 and opening the panel come last.
    ThemePanelInputTest()
    {
        auto& themes = ThemeStore::get();

        for (int role = 0; role < 8; ++role)
            customColours[(size_t) role] = themes.getCustomSkin().getRole (role);

        tone = themes.getGridTone();
        themes.setSkinIndex (0);
        roll.panels.designPanelOpen = true;
    }

    // Runs even when a failed ASSERT ends a test early. Passing false closes a hex entry such a
    // test may have left open without applying its text.
    ~ThemePanelInputTest() override
    {
        auto& themes = ThemeStore::get();

        for (int role = 0; role < 8; ++role)
            themes.setCustomColour (role, customColours[(size_t) role]);

        themes.setGridTone (tone);
        themes.setCustomSkinName (customName);
        roll.applyHexColourEntry (false);
    }

    // Computed anew from the roll at each call. A copy kept across a skin change or a saved theme
    // may hold rectangles that are out of date.
    ThemePanelLayout layout() { return ThemePanelInput::layoutFor (roll); }

    void clickCentre (juce::Rectangle<float> r) { mouse.click (r.getCentreX(), r.getCentreY()); }

    // Declared first among the fixture's own members, so it is destroyed last, after the
    // destructor body has made its own writes.
    ScopedCardSettings keep;
    std::array<juce::Colour, 8> customColours;
    float tone = 0.0f;
    // Filled by its initialiser, which runs before the constructor body and so before a test can
    // load a theme that renames the Custom skin.
    juce::String customName { ThemeStore::get().getCustomSkin().name };

    // Gives the index of the first skin with that name, or -1. Rule out -1 before indexing with
    // it: cast to size_t it becomes the largest value there is.
    static int skinNamed (const juce::String& name)
    {
        for (int k = 0; k < ThemeStore::get().getSkinCount(); ++k)
            if (ThemeStore::get().getSkin (k).name == name)
                return k;

        return -1;
    }

    // Sets role 6 of the Custom skin and gives the picker the same hue, saturation and brightness,
    // so the hex field, which opens with the picker's colour, starts from this colour too.
    void setCustomColourOfSlot6 (juce::uint32 colour)
    {
        roll.setCustomThemeColour (6, colour);
        const juce::Colour c (colour);
        auto& picker = roll.floatingPanels.theme;
        picker.pickerHue = c.getHue();
        picker.pickerSaturation = c.getSaturation();
        picker.pickerBrightness = c.getBrightness();
    }

    /** Presses a slider's row in its middle and drags to a fraction of its width (past its ends
        for 0 and 1, as a hand does), then lets go. */
    void setSlider (int place, float fraction)
    {
        // Taken once before the press, so that the press, drag and release all refer to the same
        // row.
        const auto row = layout().sliderRows[(size_t) place];
        // Fraction 0 aims 40 pixels left of the row and 1 aims 40 pixels right of it, so the
        // slider has to clamp to reach its exact ends. Between them x is proportional: 0.5 on a
        // row 200 wide is 100 from its left edge.
        const float x = fraction <= 0.0f ? row.getX() - 40.0f : fraction >= 1.0f ? row.getRight() + 40.0f
                                                                                 : row.getX() + row.getWidth() * fraction;
        mouse.press (row.getCentreX(), row.getCentreY());
        mouse.drag (x, row.getCentreY());
        mouse.release (x, row.getCentreY());
    }
};

// Three notes cover the cases: one without custom colours, one whose first colour is the old
// theme's, and one with two unrelated colours. The first two must take the new theme and the third
// must not.
TEST_F (ThemePanelInputTest, AChipRecoloursOnlyTheOldThemesNotesAndUndoesAsOneStep)
{
    auto& themes = ThemeStore::get();
    const auto oldNote = themes.getNoteColour().getARGB();
    const int plain = addNote (60, 0.0, 1.0);
    const int themed = addNote (62, 1.0, 1.0);
    const int own = addNote (64, 2.0, 1.0);
    // Only the first colour matches the old theme. That is enough for the note to count as themed,
    // and both of its colours are then replaced.
    store().setCustomColours (themed, oldNote, 0xFF123456);
    store().setCustomColours (own, 0xFF102030, 0xFF405060);

    // The edit before the chip, which the chip's undo must leave alone.
    store().pushUndo();
    store().moveNote (plain, 61, 0.0);
    roll.syncNoteCache();

    saveComponentSnapshot (roll, "theme-panel");
    clickCentre (layout().tiles[2]);
    ASSERT_EQ (themes.getSkinIndex(), 2);

    const auto a = themes.getNoteColour();
    // The second colour is the first with red, green and blue each divided by 1.15 and rounded,
    // alpha kept: a channel of 230 becomes 200.
    const auto b = juce::Colour ((juce::uint8) juce::roundToInt (a.getRed() / 1.15f), (juce::uint8) juce::roundToInt (a.getGreen() / 1.15f),
                                 (juce::uint8) juce::roundToInt (a.getBlue() / 1.15f), a.getAlpha());

    for (const int id : { plain, themed })
    {
        const auto* note = store().findNote (id);
        EXPECT_EQ (note->colourA, a.getARGB()) << id;
        EXPECT_EQ (note->colourB, b.getARGB()) << id;
        EXPECT_TRUE (note->designDefault) << id;
    }

    EXPECT_EQ (store().findNote (own)->colourA, 0xFF102030u);
    EXPECT_EQ (store().findNote (own)->colourB, 0xFF405060u);

    // A single undo must take back both recoloured notes and stop there, which is why the plain
    // note is still at pitch 61 afterwards and not back at 60.
    store().undo();
    EXPECT_FALSE (store().findNote (plain)->hasCustomColours);
    EXPECT_EQ (store().findNote (themed)->colourB, 0xFF123456u);
    EXPECT_EQ (store().findNote (plain)->noteNumber, 61) << "the edit before the chip stays";
}

// Presets are read-only to the picker: the first change copies the current skin into Custom, makes
// that current and edits the copy.
TEST_F (ThemePanelInputTest, EditingABuiltInSkinsColourSwitchesToCustomSeededWithIt)
{
    auto& themes = ThemeStore::get();
    themes.setSkinIndex (2);
    // A copy, not a reference, so it still holds the preset's colours after the drag and can show
    // that the preset was left alone.
    const auto seeded = themes.getCurrentSkin();

    // The selected swatch decides which role the strips edit, so this press has to come before the
    // one on the strip.
    clickCentre (layout().swatches[2]);
    const auto strip = layout().strips[0];
    // The press lands at half of the hue strip and the drag ends at a quarter. The expected hue of
    // 0.25 therefore shows that the drag was followed and not just the press.
    mouse.press (strip.getX() + strip.getWidth() * 0.5f, strip.getCentreY());
    mouse.drag (strip.getX() + strip.getWidth() * 0.25f, strip.getCentreY());
    mouse.release (strip.getX() + strip.getWidth() * 0.25f, strip.getCentreY());
    saveComponentSnapshot (roll, "theme-panel-picker");

    ASSERT_EQ (themes.getSkinIndex(), themes.getCustomSkinIndex());
    const auto& custom = themes.getCustomSkin();
    EXPECT_EQ (custom.getRole (0), seeded.getRole (0)) << "the other roles come from the skin that was current";
    EXPECT_EQ (custom.getRole (4), seeded.getRole (4));
    EXPECT_NEAR (custom.getRole (2).getHue(), 0.25f, 0.01f);
    EXPECT_NE (themes.getSkin (2).getRole (2), custom.getRole (2)) << "the preset itself is unchanged";
    EXPECT_EQ (themes.getSkin (2).getRole (2), seeded.getRole (2));
}

// The track maps to a tone of twice the fraction minus 1, and a result within 0.05 of zero becomes
// 0. So 0.524 gives 0.048 and snaps, while 0.53 gives 0.06 and stays.
TEST_F (ThemePanelInputTest, TheGridToneSnapsToTheCentreWithinFiveHundredths)
{
    const struct { float fraction; float tone; } cases[] { { 0.5f, 0.0f }, { 0.524f, 0.0f }, { 0.476f, 0.0f },
                                                           { 0.53f, 0.06f }, { 0.0f, -1.0f }, { 0.95f, 0.9f } };
    const auto slider = layout().sliderRows[ThemePanelLayout::gridTonePlace];

    for (const auto& c : cases)
    {
        const float x = slider.getX() + slider.getWidth() * c.fraction;
        mouse.press (x, slider.getCentreY());
        mouse.release (x, slider.getCentreY());
        // The tolerance of 0.006 in tone equals 0.003 of the track's width, which leaves room for
        // the pointer landing on a whole pixel.
        EXPECT_NEAR (ThemeStore::get().getGridTone(), c.tone, 0.006f) << c.fraction << " (whole pixels)";
    }
}

TEST_F (ThemePanelInputTest, GridOpacitySavesAtThePressAndTheReleaseButNotWhileDragged)
{
    const auto file = getSettingsFile();
    // With the file gone, its existence after the press can only mean that the press wrote it.
    file.deleteFile();
    const auto slider = layout().sliderRows[ThemePanelLayout::gridOpacityPlace];

    mouse.press (slider.getX() + slider.getWidth() * 0.2f, slider.getCentreY());
    ASSERT_TRUE (file.existsAsFile());
    // The opacity is stored under the current skin's name, so each theme remembers its own.
    EXPECT_NEAR (Settings::get().themeGridOpacity[ThemeStore::get().getCurrentSkin().name], 0.2f, 0.01f);
    // Deleted again with the button still down, so that a write during the drag would show up as a
    // new file.
    file.deleteFile();

    mouse.drag (slider.getX() + slider.getWidth() * 0.8f, slider.getCentreY());
    EXPECT_NEAR (roll.view.gridOpacity, 0.8f, 0.01f);
    EXPECT_FALSE (file.existsAsFile()) << "nothing is written while the slider is held";

    mouse.release (slider.getX() + slider.getWidth() * 0.8f, slider.getCentreY());
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_NEAR (Settings::get().themeGridOpacity[ThemeStore::get().getCurrentSkin().name], 0.8f, 0.01f);
}

// Both presses also check that no note was drawn, because a press that fell through the panel
// would reach the roll beneath it.
TEST_F (ThemePanelInputTest, APressOnTheCardKeepsItOpenAndOneOutsideClosesIt)
{
    const auto l = layout();
    mouse.click (l.card.getX() + 4.0f, l.card.getBottom() - 4.0f);
    EXPECT_TRUE (roll.panels.designPanelOpen);
    EXPECT_TRUE (notes().empty());

    mouse.click (l.card.getX() - 10.0f, l.card.getCentreY());
    EXPECT_FALSE (roll.panels.designPanelOpen);
    EXPECT_TRUE (notes().empty()) << "the closing press draws no note";
}

TEST_F (ThemePanelInputTest, FormatPercentKeepsOneDecimalBelowATenth)
{
    const struct { float value; const char* text; } cases[] { { 0.05f, "5.0%" }, { 0.0999f, "10.0%" }, { 0.1f, "10%" }, { 0.357f, "35%" } };

    for (const auto& c : cases)
        EXPECT_EQ (DesignPanelTexts::formatPercent (c.value), c.text) << c.value;
}

TEST_F (ThemePanelInputTest, TheLayoutSlidersWriteTheirValuesAndShowTheirTexts)
{
    using L = ThemePanelLayout;
    roll.view.noteWidthFactor = 0.02f;
    // Below a row height of 75, a factor of 0.02 comes to less than 1.5 pixels, so the 1.50px in
    // the text is a lower limit and not the product. A taller row would make the expected text
    // wrong.
    ASSERT_LT (roll.getRowHeight(), 75.0f);
    EXPECT_EQ (DesignPanelTexts::noteThicknessText (roll.view.noteWidthFactor, roll.getRowHeight()), "2.0%  (1.50px)");

    setSlider (L::pointSizePlace, 0.0f);
    EXPECT_FLOAT_EQ (roll.view.pitchPointSize, 0.0f);
    EXPECT_EQ (DesignPanelTexts::pointSizeText (roll.view.pitchPointSize), "Off");

    setSlider (L::playheadSizePlace, 0.0f);
    EXPECT_FLOAT_EQ (roll.view.playheadThickness, 1.0f);
    // The text is given the thickness above 1, divided by 4: the smallest thickness, 1, reads as
    // 0% although the playhead is still drawn with a width.
    EXPECT_EQ (DesignPanelTexts::wholePercentText ((roll.view.playheadThickness - 1.0f) * 0.25f), "0%");

    // Grid Tone: 52 % of the track is inside the centre band; the ends are full white and black.
    const struct { float fraction; float tone; const char* text; } tones[] { { 0.52f, 0.0f, "Theme" }, { 1.0f, 1.0f, "+100 white" },
                                                                             { 0.0f, -1.0f, "-100 black" } };

    for (const auto& c : tones)
    {
        // At 0.52 the tone would be 0.04, inside the 0.05 band, so exactly 0 is expected. The ends
        // are exact too, because the drag overshoots the row and is clamped.
        setSlider (L::gridTonePlace, c.fraction);
        EXPECT_FLOAT_EQ (ThemeStore::get().getGridTone(), c.tone) << c.fraction;
        EXPECT_EQ (DesignPanelTexts::gridToneText (ThemeStore::get().getGridTone()), c.text) << c.fraction;
    }

    setSlider (L::noteThicknessPlace, 0.5f);
    EXPECT_NEAR (roll.view.noteWidthFactor, 0.515f, 0.003f);
}

// Tiles are indexed by skin, so a hidden skin keeps its place with an empty rectangle and the
// indices of the other tiles do not shift.
TEST_F (ThemePanelInputTest, NeonHasATileOnlyWhileItIsTheCurrentSkin)
{
    const int neon = skinNamed ("Neon");
    // Has to stop the test when the skin is missing, since the index is cast to size_t below.
    ASSERT_GE (neon, 0);
    EXPECT_TRUE (layout().tiles[(size_t) neon].isEmpty());

    ThemeStore::get().setSkinIndex (neon);
    EXPECT_FALSE (layout().tiles[(size_t) neon].isEmpty());

    clickCentre (layout().tiles[0]);
    EXPECT_EQ (ThemeStore::get().getSkinIndex(), 0);
    EXPECT_TRUE (layout().tiles[(size_t) neon].isEmpty()) << "gone at the next paint";
}

// A note also counts as themed when only its second colour is the old theme's lightened shade. The
// first note has that shade beside an unrelated first colour, the second note has neither.
TEST_F (ThemePanelInputTest, AThemeFollowsTheOldLightShadeButNeverAnUnrelatedColour)
{
    auto& themes = ThemeStore::get();
    // Read before the skin changes, because the store answers for the current skin.
    const auto light = themes.getNoteColourLightened().getARGB();
    const int onLight = addNote (60, 0.0, 1.0);
    const int own = addNote (62, 1.0, 1.0);
    store().setCustomColours (onLight, 0xFF010203, light);
    store().setCustomColours (own, 0xFF010203, 0xFF040506);
    roll.syncNoteCache();

    roll.selectThemeSkin (1);
    EXPECT_EQ (store().findNote (onLight)->colourA, themes.getNoteColour().getARGB());
    EXPECT_EQ (store().findNote (own)->colourA, 0xFF010203u);
    EXPECT_EQ (store().findNote (own)->colourB, 0xFF040506u);
}

TEST_F (ThemePanelInputTest, ACustomNoteColourReachesTheNotesAlreadyDrawnThatWearTheTheme)
{
    auto& themes = ThemeStore::get();
    const int drawn = addNote (60, 0.0, 1.0);
    const int own = addNote (62, 1.0, 1.0);
    store().setCustomColours (drawn, themes.getNoteColour().getARGB(), 0xFF101010);
    store().setCustomColours (own, 0xFF010203, 0xFF040506);
    roll.syncNoteCache();
    // Compared with the state after the notes were added, so the check holds whether or not adding
    // them left something to undo.
    const bool undoable = store().canUndo();

    // Role 4 is the note colour. Changing it must recolour the notes whose colours match the
    // previous one, so the match has to use the colour from before the change.
    roll.setCustomThemeColour (4, 0xFFE11D48);
    EXPECT_EQ (themes.getNoteColour().getARGB(), 0xFFE11D48u);
    EXPECT_EQ (store().findNote (drawn)->colourA, 0xFFE11D48u) << "not only the next notes";
    EXPECT_EQ (store().findNote (own)->colourA, 0xFF010203u);
    EXPECT_EQ (store().canUndo(), undoable) << "the picker's many small steps are no undo steps";

    // Another role leaves the notes alone.
    roll.setCustomThemeColour (0, 0xFF202020);
    EXPECT_EQ (store().findNote (drawn)->colourA, 0xFFE11D48u);
}

TEST_F (ThemePanelInputTest, SavedThemesTakeMyThemeThenItsSecondFileAndRenameTheCustomTile)
{
    // Comes before the reload, so that the shared list is read from an empty temporary folder and
    // the themes saved here go there too.
    TempUserFolder home;
    auto& saved = getUserThemeList();
    saved.reload();
    ASSERT_TRUE (saved.isEmpty());

    // "+ Save" with a blank name, twice.
    for (int k = 0; k < 2; ++k)
    {
        // A blank name falls back to "My Theme". The second save keeps that name but needs a file
        // of its own, hence the _2 in the file name.
        clickCentre (layout().saveButton);
        ASSERT_TRUE (roll.textEntry.themeNameEditing);
        roll.textEntry.themeNameText = "   ";
        clickCentre (layout().okButton);
        EXPECT_FALSE (roll.textEntry.themeNameEditing);
    }

    ASSERT_EQ (saved.size(), 2);
    EXPECT_EQ (saved[0].name, "My Theme");
    EXPECT_EQ (juce::File (saved[1].filePath).getFileName(), "My_Theme_2.nvktheme");

    // Read before the saved theme is loaded, to show that loading one leaves the grid opacity as
    // it was.
    const float opacity = ThemeStore::get().getCustomSkin().gridOpacity;
    saveComponentSnapshot (roll, "design-panel-saved-themes");
    clickCentre (layout().savedRows[1]);

    auto& themes = ThemeStore::get();
    EXPECT_EQ (themes.getSkinIndex(), themes.getCustomSkinIndex());
    EXPECT_EQ (themes.getCustomSkin().name, "My Theme");
    EXPECT_FLOAT_EQ (themes.getCustomSkin().gridOpacity, opacity) << "the grid opacity is not the theme's";
    EXPECT_FALSE (layout().tiles[(size_t) themes.getCustomSkinIndex()].isEmpty());

    // Row 0 twice, not rows 0 and 1: after the first deletion the remaining theme moves up to row
    // 0, and the layout is asked for again to find its button.
    clickCentre (layout().savedDeleteButtons[0]);
    clickCentre (layout().savedDeleteButtons[0]);
    EXPECT_TRUE (saved.isEmpty());
}

// While the panel is open it takes the wheel both over the card and outside it, so the roll's own
// scroll must stay where it was in either case.
TEST_F (ThemePanelInputTest, TheWheelScrollsThePanelNeverTheRoll)
{
    Settings::get().setUiScalePercent (200);
    const float scrollX = roll.view.scrollX, scrollY = roll.view.scrollY;
    const auto card = layout().card;

    mouse.wheel (card.getCentreX(), card.getCentreY(), 0.0f, -1.0f);
    EXPECT_FLOAT_EQ (roll.panels.designScroll, 60.0f);
    // This point lies outside the card, and the amount is far more than the content needs, so the
    // scroll runs past its end until a paint limits it.
    mouse.wheel (10.0f, 10.0f, 0.0f, -100.0f);
    EXPECT_FLOAT_EQ (roll.view.scrollX, scrollX);
    EXPECT_FLOAT_EQ (roll.view.scrollY, scrollY);

    // Past the end until the next paint pulls it back.
    saveComponentSnapshot (roll, "design-panel-scrolled-s2");
    EXPECT_FLOAT_EQ (roll.panels.designScroll, layout().getMaxScroll());
    // Without this the check above would also pass for a panel that fits completely, where both
    // sides are 0.
    EXPECT_GT (roll.panels.designScroll, 0.0f);
}

TEST_F (ThemePanelInputTest, PaintedAtScaleOneAndTwo)
{
    for (const int percent : { 100, 200 })
    {
        Settings::get().setUiScalePercent (percent);
        // The window grows with the scale, from 846 by 600 to 1692 by 1200, so the layout has the
        // same room in proportion at both scales.
        roll.setSize (846 * percent / 100, 600 * percent / 100);
        roll.floatingPanels.theme.selectedColourSlot = 2;
        const auto image = saveComponentSnapshot (roll, "design-panel-s" + juce::String (percent / 100));
        const auto l = layout();

        // Inside the selected swatch, clear of its label, is the accent.
        const auto swatch = l.swatches[2].getTopLeft().roundToInt() + juce::Point<int> (4, 4) * (percent / 100);
        EXPECT_EQ (image.getPixelAt (swatch.x, swatch.y).getARGB(), ThemeStore::get().getAccent().getARGB()) << percent;
        EXPECT_NEAR (l.card.getWidth(), 480.0f * percent / 100.0f, 0.01f);
    }
}

// Checks each role other than the edited one, so a role left out when Custom is seeded from the
// preset shows up here.
TEST_F (ThemePanelInputTest, AHueDragOnMidnightMakesCustomCurrentWithMidnightsOtherColours)
{
    auto& themes = ThemeStore::get();
    const int midnight = skinNamed ("Midnight");
    themes.setSkinIndex (midnight);
    const auto seeded = themes.getCurrentSkin();

    clickCentre (layout().swatches[4]);
    const auto strip = layout().strips[0];
    // The press near the left edge already switches to Custom with a hue near 0. The drag must go
    // on editing that same skin without seeding it again.
    mouse.press (strip.getX() + 2.0f, strip.getCentreY());
    mouse.drag (strip.getX() + strip.getWidth() * 0.6f, strip.getCentreY());
    mouse.release (strip.getX() + strip.getWidth() * 0.6f, strip.getCentreY());

    ASSERT_EQ (themes.getSkinIndex(), themes.getCustomSkinIndex());

    for (int role = 0; role < 8; ++role)
        if (role != 4)
            EXPECT_EQ (themes.getCustomSkin().getRole (role), seeded.getRole (role)) << role;

    EXPECT_NEAR (themes.getCustomSkin().getRole (4).getHue(), 0.6f, 0.01f);
    EXPECT_EQ (themes.getSkin (midnight).getRole (4), seeded.getRole (4));
}

// Six digits get full alpha, eight carry the alpha first, so #80ff0000 becomes 0x80FF0000, and a
// leading 0x works like the #. Five digits are refused and the earlier colour stays.
TEST_F (ThemePanelInputTest, TheHexEntryTakesSixOrEightDigitsAndNothingElse)
{
    roll.floatingPanels.theme.selectedColourSlot = 6;
    const struct { const char* typed; juce::uint32 expected; bool changes; } cases[] {
        { "#0a0a0a", 0xFF0A0A0Au, true }, { "#80ff0000", 0x80FF0000u, true }, { "#12345", 0u, false }, { "0x00ff00", 0xFF00FF00u, true } };

    for (const auto& c : cases)
    {
        // Puts the same opaque colour back for each case, so the refused entry has a known colour
        // to keep and the field opens with a # and six digits.
        setCustomColourOfSlot6 (0xFF445566);
        clickCentre (layout().hexField);
        auto* field = roll.floatingPanels.theme.hexColourEditor.get();
        ASSERT_NE (field, nullptr) << c.typed;
        EXPECT_EQ (field->getName(), "designHex");
        EXPECT_TRUE (field->getText().startsWith ("#")) << "the picker's colour, all selected";
        EXPECT_EQ (field->getText().length(), 7);
        field->setText (c.typed, false);
        // Applying closes the entry and clears the editor's pointer, so the field variable must
        // not be used after this call.
        roll.applyHexColourEntry (true);

        EXPECT_EQ (roll.floatingPanels.theme.hexColourEditor, nullptr) << "the entry closes";
        const auto now = ThemeStore::get().getCustomSkin().getRole (6).getARGB();
        EXPECT_EQ (now, c.changes ? c.expected : 0xFF445566u) << c.typed;
        EXPECT_EQ (roll.view.playheadColor, now) << "slot 6 is the playhead colour too";
    }

    // Escape leaves the colour.
    clickCentre (layout().hexField);
    roll.floatingPanels.theme.hexColourEditor->setText ("#ffffff", false);
    // False stands for Escape: the typed white is dropped and the green from the last case of the
    // loop remains.
    roll.applyHexColourEntry (false);
    EXPECT_EQ (ThemeStore::get().getCustomSkin().getRole (6).getARGB(), 0xFF00FF00u);
}

// An armed eyedropper does not take over the card's controls: a tile still selects its skin and
// the tool stays armed. The next press outside the card samples, and only then is it disarmed.
TEST_F (ThemePanelInputTest, TheEyedropperOutlivesATilePressAndSamplesTheNextPress)
{
    auto& themes = ThemeStore::get();
    // Selects role 0, which is the role the sampled colour is later written to.
    clickCentre (layout().swatches[0]);
    clickCentre (layout().eyedropperButton);
    ASSERT_TRUE (roll.floatingPanels.theme.eyedropperActive);

    clickCentre (layout().tiles[1]);
    EXPECT_EQ (themes.getSkinIndex(), 1);
    EXPECT_TRUE (roll.floatingPanels.theme.eyedropperActive);

    // Outside the card: the press samples, it does not close the panel.
    const auto image = roll.createComponentSnapshot (roll.getLocalBounds(), false, 1.0f);
    // The snapshot is taken at scale 1, so this pixel is the one under the click at (3, 3). It
    // must be read before the click, which recolours the roll.
    const auto sampled = image.getPixelAt (3, 3);
    mouse.click (3.0f, 3.0f);
    EXPECT_FALSE (roll.floatingPanels.theme.eyedropperActive);
    EXPECT_TRUE (roll.panels.designPanelOpen);
    EXPECT_EQ (themes.getSkinIndex(), themes.getCustomSkinIndex());
    EXPECT_NEAR (themes.getCustomSkin().getRole (0).getBrightness(), sampled.getBrightness(), 0.01f);
}

// The same tile is hovered with and without the eyedropper, which shows that the crosshair wins
// over the hand.
TEST_F (ThemePanelInputTest, ThePointerShowsTheHandOverControlsAndTheCrosshairForTheEyedropper)
{
    const auto l = layout();
    mouse.move (l.tiles[0].getCentreX(), l.tiles[0].getCentreY());
    EXPECT_TRUE (roll.getMouseCursor() == juce::MouseCursor::PointingHandCursor);

    mouse.move (l.card.getX() + 3.0f, l.card.getBottom() - 3.0f);
    EXPECT_TRUE (roll.getMouseCursor() == juce::MouseCursor::NormalCursor);

    roll.floatingPanels.theme.eyedropperActive = true;
    mouse.move (l.tiles[0].getCentreX(), l.tiles[0].getCentreY());
    EXPECT_TRUE (roll.getMouseCursor() == juce::MouseCursor::CrosshairCursor);
    roll.floatingPanels.theme.eyedropperActive = false;
}
} // namespace nvtest
