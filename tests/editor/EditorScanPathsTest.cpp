/*
 * Turns the scan paths menu into plain strings and compares them, then feeds item ids to
 * handleScanPathsMenuResult as if the user had chosen them. The ids tie the two halves together:
 * 100 adds a folder, 200 upward remove one by its index, 301 to 303 set the display mode. Choices
 * land in the global Settings, which the fixture saves and puts back. After a folder change the
 * page holds a deep scan question, which takeDeepScanOffer answers and clears. The last test
 * paints the menu as pictures.
 */
#include "editor/EditorTestRig.h"
#include "support/ComponentSnapshot.h"
#include "support/HostedInstances.h"
#include "support/MessageQueue.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using nvtest::EditorTestRig;

/** The menu's items, submenus flattened in place: "[header]", "|", "text#id" (with "!" when
    disabled and "*" when ticked), a submenu as "text>" followed by its items and "<". */
juce::StringArray describe (const juce::PopupMenu& menu)
{
    juce::StringArray out;
    // The iterator stays on one level unless told otherwise, so submenus are entered by the
    // recursive call further down.
    juce::PopupMenu::MenuItemIterator it (menu);

    while (it.next())
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            out.add ("|");
        else if (item.isSectionHeader)
            out.add ("[" + item.text + "]");
        else if (item.subMenu != nullptr)
        {
            out.add (item.text + ">");
            out.addArray (describe (*item.subMenu));
            out.add ("<");
        }
        else
            out.add (item.text + "#" + juce::String (item.itemID) + (item.isEnabled ? "" : "!") + (item.isTicked ? "*" : ""));
    }

    return out;
}

/** An editor whose scan folders and display mode are the test's, put back afterwards. */
struct EditorScanPaths : public ::testing::Test
{
    EditorTestRig rig;
    nvtest::TempFolder disk;
    // Member initialisers run before the constructor's body, so both values are copied before the
    // body overwrites them.
    juce::Array<juce::File> savedFolders = Settings::get().customScanPaths;
    int savedMode = Settings::get().pluginHostingMode;

    EditorScanPaths()
    {
        Settings::get().customScanPaths.clear();
        Settings::get().pluginHostingMode = 0;
        rig.open();
    }

    ~EditorScanPaths() override
    {
        // The editor closes and the pending messages run while the test's settings still hold; the
        // saved values come back last, so that this leftover work does not act on them.
        rig.close();
        nvtest::dispatchPendingMessages();
        Settings::get().customScanPaths = savedFolders;
        Settings::get().pluginHostingMode = savedMode;
    }

    NorvalentoAudioProcessorEditor& editor() { return *rig.editor; }
    HostedPluginEditor& page() { return rig.editor->hostedPage; }

    juce::File folder (const juce::String& name)
    {
        auto f = disk.file (name);
        f.createDirectory();
        return f;
    }

    juce::StringArray customPaths() const
    {
        juce::StringArray paths;

        for (const auto& f : Settings::get().customScanPaths)
            paths.add (f.getFullPathName());

        return paths;
    }

    /** A deep scan was offered; the question is answered no so that the next one shows. */
    bool takeDeepScanOffer()
    {
        if (page().deepScanDialog == nullptr)
            return false;

        // Running the messages here lets whatever the answer set off finish before the next offer
        // is looked for; a dialog still standing would pass for a new one.
        page().deepScanDialog->onResult (false);
        nvtest::dispatchPendingMessages();
        return true;
    }
};
} // namespace

TEST_F (EditorScanPaths, TheMenuListsDefaultAndCustomFoldersAndTheDisplayMode)
{
    const auto defaults = Settings::getDefaultScanPaths();
    ASSERT_EQ (3, defaults.size());
    juce::StringArray expected { "[Plugin Scan Paths]" };

    for (const auto& f : defaults)
        expected.add (f.getFullPathName() + "  (default)#-1!");

    const juce::StringArray tail { "|", "Add scan path...#100", "|", "[Plugin Display Mode]" };
    const auto modeMenu = [] (const juce::String& name, int ticked)
    {
        juce::StringArray items { "Plugin Display Mode:  " + name + ">" };

        // Modes 0, 1 and 2 have the ids 301, 302 and 303; the tick goes by the index, so mode 1
        // gives "Embedded#302*".
        for (int i = 0; i < 3; ++i)
            items.add (juce::StringArray { "Auto (recommended)", "Embedded", "Native Window" }[i] + "#" + juce::String (301 + i)
                       + (i == ticked ? "*" : ""));

        items.addArray (juce::StringArray { "|", "Auto: detects per-plugin (default)#-1!",
                                            "Embedded: fixes black-screen plugins#-1!", "Native Window: fixes crashing plugins#-1!", "<" });
        return items;
    };

    auto none = expected;
    none.addArray (tail);
    none.addArray (modeMenu ("Auto", 0));
    EXPECT_EQ (none, describe (editor().buildScanPathsMenu()));

    // Custom folders, the first default among them, each removable; the mode named on the submenu.
    Settings::get().customScanPaths = { defaults[0], folder ("b") };
    Settings::get().pluginHostingMode = 1;
    auto some = expected;
    some.addArray ({ defaults[0].getFullPathName() + ">", "Remove this path#200", "<",
                     disk.file ("b").getFullPathName() + ">", "Remove this path#201", "<" });
    some.addArray (tail);
    some.addArray (modeMenu ("Embedded", 1));
    EXPECT_EQ (some, describe (editor().buildScanPathsMenu()));

    Settings::get().pluginHostingMode = 2;
    EXPECT_TRUE (describe (editor().buildScanPathsMenu()).contains ("Plugin Display Mode:  Native Window>"));
}

TEST_F (EditorScanPaths, AddingAFolderThroughTheChooser)
{
    editor().handleScanPathsMenuResult (100);
    ASSERT_EQ (1u, rig.chooserLaunches.size());
    const auto& launch = rig.chooserLaunches.back();
    EXPECT_EQ (juce::String ("Select plugin scan directory"), launch.description.title);
    EXPECT_EQ (juce::File(), launch.description.start);
    EXPECT_EQ (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories, launch.description.flags);

    const auto plugins = folder ("Plugins");
    // The rig records the chooser's launch, and complete hands it the folder as the user's pick.
    launch.complete (plugins);
    EXPECT_EQ (juce::StringArray (plugins.getFullPathName()), customPaths());
    EXPECT_TRUE (takeDeepScanOffer());
    EXPECT_TRUE (getSettingsFile().loadFileAsString().contains (plugins.getFullPathName()));

    // The same text again: nothing added, the scan still offered. Another spelling is another entry.
    editor().addChosenScanPath (plugins);
    EXPECT_TRUE (takeDeepScanOffer());
    // The == of juce::File ignores case on Windows and macOS, so a check made that way would take
    // this for the folder already there. The second entry expected below needs the full path text
    // compared as it is.
    editor().addChosenScanPath (folder ("plugins"));
    EXPECT_TRUE (takeDeepScanOffer());
    EXPECT_EQ ((juce::StringArray { plugins.getFullPathName(), disk.file ("plugins").getFullPathName() }), customPaths());

    // A cancelled chooser and a file do nothing at all.
    const auto file = disk.file ("notes.txt");
    file.create();

    // No file, a plain file and a missing folder. The absent offer shows that the choice was
    // dropped altogether, not merely left out of the list.
    for (const auto& chosen : { juce::File(), file, disk.file ("missing") })
    {
        editor().addChosenScanPath (chosen);
        EXPECT_FALSE (takeDeepScanOffer()) << chosen.getFullPathName();
    }

    EXPECT_EQ (2, customPaths().size());
}

TEST_F (EditorScanPaths, RemovingKeepsTheOthersInOrderEvenPastAHundredFolders)
{
    Settings::get().customScanPaths = { folder ("one"), folder ("two"), folder ("three") };
    // 201 - 200 = index 1, the folder "two"; the other two must keep their order because the ids
    // are derived from it.
    editor().handleScanPathsMenuResult (201);
    EXPECT_EQ ((juce::StringArray { disk.file ("one").getFullPathName(), disk.file ("three").getFullPathName() }), customPaths());
    EXPECT_TRUE (takeDeepScanOffer());

    // An item for a folder that is gone removes nothing but still offers the scan.
    editor().handleScanPathsMenuResult (250);
    EXPECT_EQ (2, customPaths().size());
    EXPECT_TRUE (takeDeepScanOffer());

    // With 160 folders the 151st has its own item, far from the display modes, which stay put.
    juce::Array<juce::File> many;

    for (int i = 0; i < 160; ++i)
        many.add (disk.file ("f" + juce::String (i)));

    Settings::get().customScanPaths = many;
    const auto items = describe (editor().buildScanPathsMenu());
    // Indexes 0 to 99 take 200 to 299, and from 100 on the id is 1000 plus the index, so 150 has
    // 1150. Had the first rule gone on, index 101 would have had 301, the id of the Auto mode.
    EXPECT_TRUE (items.contains ("Remove this path#299"));
    EXPECT_TRUE (items.contains ("Remove this path#1100"));
    EXPECT_TRUE (items.contains ("Remove this path#1150"));
    for (const auto* modeId : { "#301", "#302", "#303" })
        EXPECT_FALSE (items.contains (juce::String ("Remove this path") + modeId)) << "no removal item takes a display mode's id";

    editor().handleScanPathsMenuResult (NorvalentoAudioProcessorEditor::removeScanPathItemId (150));
    EXPECT_EQ (159, customPaths().size());
    EXPECT_FALSE (customPaths().contains (disk.file ("f150").getFullPathName()));
    // f151 moves into the freed index 150, so the ids of a menu built before the removal no longer
    // fit the list.
    EXPECT_TRUE (customPaths().contains (disk.file ("f151").getFullPathName()));
    EXPECT_EQ (0, Settings::get().pluginHostingMode);
    EXPECT_TRUE (takeDeepScanOffer());

    // 0 is what JUCE returns for a menu closed without a choice, -1 belongs to the disabled lines,
    // and the others lie just beside ids in use.
    for (const int ignored : { 0, -1, 300, 304, 101 })
    {
        editor().handleScanPathsMenuResult (ignored);
        EXPECT_FALSE (takeDeepScanOffer()) << ignored;
        EXPECT_EQ (159, customPaths().size());
    }
}

TEST_F (EditorScanPaths, ChoosingADisplayModeReinstallsAHostedEditorAtOnce)
{
    // Without a plug-in only the setting changes.
    editor().handleScanPathsMenuResult (302);
    EXPECT_EQ (1, Settings::get().pluginHostingMode);
    EXPECT_FALSE (page().hasHostedEditor());

    auto& host = rig.processor.synthHost;
    host.prepareToPlay (48000.0, 256);
    ASSERT_TRUE (nvtest::insertBundle (host, nvtest::fixSynthBundle()));
    page().setHostedEditor (host.createPluginEditor(), host.getPluginName());
    // A SafePointer turns null when its component is deleted, so it tells a replaced editor from
    // one merely hidden or reused.
    juce::Component::SafePointer<juce::Component> before (page().getHostedEditorView());
    ASSERT_NE (nullptr, before.getComponent());

    editor().handleScanPathsMenuResult (303);
    EXPECT_EQ (2, Settings::get().pluginHostingMode);
    EXPECT_TRUE (getSettingsFile().loadFileAsString().contains ("\"pluginHostingMode\": 2"));
    ASSERT_TRUE (page().hasHostedEditor());
    EXPECT_EQ (nullptr, before.getComponent()) << "the old editor went: a fresh one holds the new mode";
    EXPECT_EQ (host.getPluginName(), page().getPluginName());

    // The same mode again installs it again too.
    juce::Component::SafePointer<juce::Component> second (page().getHostedEditorView());
    editor().handleScanPathsMenuResult (303);
    EXPECT_EQ (nullptr, second.getComponent());
    EXPECT_TRUE (page().hasHostedEditor());

    // The page turns back to its browser before the plug-in goes, since a plug-in's editor must
    // not outlive it.
    page().showBrowser();
    host.unloadPlugin();
}

namespace
{
/** The menu's top level as the editor's look draws it, at a scale; submenus show as their names. */
juce::Image paintMenu (const juce::PopupMenu& menu, juce::LookAndFeel& look, float scale)
{
    struct Row
    {
        const juce::PopupMenu::Item* item;
        int height;
    };

    std::vector<Row> rows;
    int width = 200, height = 8;
    juce::PopupMenu::MenuItemIterator it (menu);

    while (it.next())
    {
        const auto& item = it.getItem();
        int w = 0, h = 0;
        // Measuring comes first, in a pass of its own, because the image needs the widest row and
        // the summed height before anything is drawn. The -1 says that no standard height is
        // given.
        look.getIdealPopupMenuItemSize (item.text, item.isSeparator, -1, w, h);
        width = juce::jmax (width, w + 40);
        rows.push_back ({ &item, h });
        height += h;
    }

    // The image is scaled up but everything is drawn in unscaled units through the transform: a
    // width of 200 at 1.5 gives 300 pixels.
    juce::Image image (juce::Image::ARGB, (int) (width * scale), (int) (height * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    look.drawPopupMenuBackground (g, width, height);
    int y = 4;

    for (const auto& row : rows)
    {
        const juce::Rectangle<int> area (0, y, width, row.height);
        const auto& item = *row.item;

        if (item.isSectionHeader)
            look.drawPopupMenuSectionHeader (g, area, item.text);
        else
            look.drawPopupMenuItem (g, area, item.isSeparator, item.isEnabled, false, item.isTicked, item.subMenu != nullptr,
                                    item.text, {}, nullptr, nullptr);

        y += row.height;
    }

    return image;
}
} // namespace

TEST_F (EditorScanPaths, GearMenuPictures)
{
    Settings::get().customScanPaths = { folder ("Plugins"), folder ("More Plugins") };
    Settings::get().pluginHostingMode = 1;

    for (const float scale : { 1.0f, 1.5f })
    {
        const auto image = nvtest::saveImageSnapshot (paintMenu (editor().buildScanPathsMenu(), editor().getLookAndFeel(), scale),
                                                      "gear-menu-" + juce::String ((int) (scale * 100)));
        // A height over 200 unscaled pixels guards against a menu drawn almost empty.
        EXPECT_GT (image.getHeight(), (int) (200 * scale));
    }
}
