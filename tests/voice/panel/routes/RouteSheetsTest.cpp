#include "voice/panel/VoicePanelRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "support/ComponentSnapshot.h"
#include "voice/panel/VoiceSettingsComponent.h"
#include "voice/panel/VoiceSettingsWindow.h"

// Sheets of the ROUTES tab for a person to look at (test-output/routes-sheets/*.png): three rows
// (pressure, a global CC and slide) with the selected route's pad and knobs, while the voice
// moves them; and the same with a row's menu open. A popup menu is a window of its own that an
// offscreen paint never reaches, so the sheet draws the menu's items with the panel's
// look-and-feel where the menu would open, its "CC channel" submenu beside it.

namespace RouteSheetsTest
{
constexpr int kLoud = 0, kJaw = 2, kGrowl = 6;

struct SheetRig : nvtest::VoicePanelRig
{
    SheetRig()
    {
        auto& engine = editor.processor.voiceEngine;
        editor.voicePanel.routeSlots = { kLoud, kGrowl, kJaw };

        for (const auto& [route, code, in, out] : { std::tuple { kLoud, -1, 0.62f, 0.55f }, std::tuple { kGrowl, 16, 0.35f, 0.4f },
                                                    std::tuple { kJaw, 74, 0.7f, 0.66f } })
        {
            engine.routes[(size_t) route].on.store (true);
            engine.routes[(size_t) route].target.store (code);
            engine.routeIn[(size_t) route].store (in);
            engine.routeOut[(size_t) route].store (out);
        }

        engine.routes[1].on.store (false);
        engine.routeCcScope[kGrowl].store (2);
        auto& built = buildTicked();
        built.presentMenu = [this] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)>)
        { shownMenu = menu; };
        built.selectTab (voicelayout::kRoutes);
        built.selectedRoute = kJaw;
        built.refreshRouteDetail();
        tick (4);
    }

    juce::Image panelImage()
    {
        juce::Image image (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (VoiceSettingsWindow::kBackground));
        panel->paintEntireComponent (g, true);
        return image;
    }

    /** The menu's items, drawn as the look-and-feel draws an open menu with its top left at
        topLeft and the item named highlighted lit; returns where the menu and that item are. */
    static std::pair<juce::Rectangle<int>, juce::Rectangle<int>> drawMenu (juce::Graphics& g, juce::LookAndFeel& lnf,
                                                                          const juce::PopupMenu& menu, juce::Point<int> topLeft,
                                                                          const juce::String& highlighted, int width)
    {
        constexpr int itemHeight = 24, separatorHeight = 8, margin = 4;
        int height = 2 * margin;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            height += it.getItem().isSeparator ? separatorHeight : itemHeight;

        const juce::Rectangle<int> area (topLeft.x, topLeft.y, width, height);
        juce::Rectangle<int> lit;
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (area);
        g.setOrigin (area.getPosition());
        lnf.drawPopupMenuBackground (g, width, height);
        int y = margin;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            const juce::Rectangle<int> itemArea (0, y, width, item.isSeparator ? separatorHeight : itemHeight);
            const bool isLit = item.text == highlighted;
            lnf.drawPopupMenuItem (g, itemArea, item.isSeparator, item.isEnabled, isLit, item.isTicked, item.subMenu != nullptr,
                                   item.text, {}, nullptr, nullptr);

            if (isLit)
                lit = itemArea + area.getPosition();

            y += itemArea.getHeight();
        }

        return { area, lit };
    }

    std::optional<juce::PopupMenu> shownMenu;
};

TEST (RouteSheets, ThreeRowsAndARowMenu)
{
    SheetRig r;
    auto& panel = *r.panel;
    const auto folder = nvtest::testOutputFolder().getChildFile ("routes-sheets");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    for (int row = 0; row < 3; ++row)
    {
        EXPECT_FALSE (panel.routesPage.routeRowAreas[(size_t) row].isEmpty()) << row;
        EXPECT_TRUE (panel.routesPage.sourceShown[(size_t) row]) << row;
    }

    EXPECT_TRUE (panel.routePads[kJaw].isVisible() && panel.vowelKnob.isVisible() && panel.lockKnob.isVisible());
    const auto rows = r.panelImage();
    nvtest::saveImageSnapshot (rows, "routes-sheets/Routes_ThreeRows");

    // GROWL's row menu, with its "CC channel" submenu out.
    panel.showRouteMenu (1);
    ASSERT_TRUE (r.shownMenu.has_value());
    auto withMenu = rows.createCopy();
    {
        juce::Graphics g (withMenu);
        const auto box = panel.routesPage.routeMenuBoxes[1];
        const auto [menuArea, ccChannelItem] = SheetRig::drawMenu (g, panel.getLookAndFeel(), *r.shownMenu,
                                                                   { juce::jmax (4, box.getRight() - 260), box.getBottom() + 2 },
                                                                   "CC channel (this route)", 260);
        ASSERT_FALSE (ccChannelItem.isEmpty());

        for (juce::PopupMenu::MenuItemIterator it (*r.shownMenu); it.next();)
            if (it.getItem().text == "CC channel (this route)")
                SheetRig::drawMenu (g, panel.getLookAndFeel(), *it.getItem().subMenu,
                                    { juce::jmax (4, menuArea.getX() - 156), ccChannelItem.getY() - 4 }, {}, 160);
    }

    nvtest::saveImageSnapshot (withMenu, "routes-sheets/Routes_RowMenu");
    EXPECT_FALSE (nvtest::sameImages (rows, withMenu));
}
} // namespace RouteSheetsTest
