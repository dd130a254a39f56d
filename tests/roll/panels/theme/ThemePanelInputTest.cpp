#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/ScopedCardSettings.h"
#include "roll/panels/RollFloatingPanels.h"
#include "roll/panels/theme/ThemePanelInput.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"

#include <array>

// The Design (themes) panel: a theme chip recolours only the notes on the old theme's colours and
// undoes as one step; a colour edit of a built-in skin goes to the Custom skin; the grid tone's
// dead zone; "Grid Opacity (" saves the settings file once, at its release.

namespace nvtest
{
class ThemePanelInputTest : public RollEditingFixture
{
public:
    ThemePanelInputTest()
    {
        auto& themes = ThemeStore::get();

        for (int role = 0; role < 8; ++role)
            customColours[(size_t) role] = themes.getCustomSkin().getRole (role);

        tone = themes.getGridTone();
        themes.setSkinIndex (0);
        roll.panels.designPanelOpen = true;
    }

    ~ThemePanelInputTest() override
    {
        auto& themes = ThemeStore::get();

        for (int role = 0; role < 8; ++role)
            themes.setCustomColour (role, customColours[(size_t) role]);

        themes.setGridTone (tone);
    }

    ThemePanelLayout layout() { return ThemePanelInput::layoutFor (roll); }

    void clickCentre (juce::Rectangle<float> r) { mouse.click (r.getCentreX(), r.getCentreY()); }

    ScopedCardSettings keep;
    std::array<juce::Colour, 8> customColours;
    float tone = 0.0f;
};

TEST_F (ThemePanelInputTest, AChipRecoloursOnlyTheOldThemesNotesAndUndoesAsOneStep)
{
    auto& themes = ThemeStore::get();
    const auto oldNote = themes.getNoteColour().getARGB();
    const int plain = addNote (60, 0.0, 1.0);
    const int themed = addNote (62, 1.0, 1.0);
    const int own = addNote (64, 2.0, 1.0);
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

    store().undo();
    EXPECT_FALSE (store().findNote (plain)->hasCustomColours);
    EXPECT_EQ (store().findNote (themed)->colourB, 0xFF123456u);
    EXPECT_EQ (store().findNote (plain)->noteNumber, 61) << "the edit before the chip stays";
}

TEST_F (ThemePanelInputTest, EditingABuiltInSkinsColourSwitchesToCustomSeededWithIt)
{
    auto& themes = ThemeStore::get();
    themes.setSkinIndex (2);
    const auto seeded = themes.getCurrentSkin();

    clickCentre (layout().swatches[2]);
    const auto strip = layout().strips[0];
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
        EXPECT_NEAR (ThemeStore::get().getGridTone(), c.tone, 0.002f) << c.fraction;
    }
}

TEST_F (ThemePanelInputTest, GridOpacitySavesAtThePressAndTheReleaseButNotWhileDragged)
{
    const auto file = getSettingsFile();
    file.deleteFile();
    const auto slider = layout().sliderRows[ThemePanelLayout::gridOpacityPlace];

    mouse.press (slider.getX() + slider.getWidth() * 0.2f, slider.getCentreY());
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_NEAR (Settings::get().themeGridOpacity[ThemeStore::get().getCurrentSkin().name], 0.2f, 0.01f);
    file.deleteFile();

    mouse.drag (slider.getX() + slider.getWidth() * 0.8f, slider.getCentreY());
    EXPECT_NEAR (roll.view.gridOpacity, 0.8f, 0.01f);
    EXPECT_FALSE (file.existsAsFile()) << "nothing is written while the slider is held";

    mouse.release (slider.getX() + slider.getWidth() * 0.8f, slider.getCentreY());
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_NEAR (Settings::get().themeGridOpacity[ThemeStore::get().getCurrentSkin().name], 0.8f, 0.01f);
}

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
} // namespace nvtest
