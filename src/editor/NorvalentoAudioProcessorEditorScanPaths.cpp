// The synth browser's gear menu: the default scan folders (read only), the user's own folders with
// a way to remove each, "Add scan path...", and the display mode of hosted plug-in editors. A
// change of folders offers a deep scan; a change of mode re-installs a hosted editor at once.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/FileChoosers.h"
#include "ui/foundation/Settings.h"

namespace
{
using Editor = NorvalentoAudioProcessorEditor;
using SafeEditor = juce::Component::SafePointer<Editor>;

constexpr int kDisplayOnlyItem = -1;
constexpr int kFirstRemoveItem = 200;
constexpr int kLastRemoveItem = 299;
constexpr int kFirstLateRemoveItem = 1000;

/** The custom folder a removal item names, or -1 for any other item. */
int removalIndexOf (int result)
{
    if (result >= kFirstRemoveItem && result <= kLastRemoveItem)
        return result - kFirstRemoveItem;

    if (result >= kFirstLateRemoveItem)
        return result - kFirstLateRemoveItem;

    return -1;
}
} // namespace

juce::PopupMenu NorvalentoAudioProcessorEditor::buildScanPathsMenu() const
{
    const auto& settings = Settings::get();
    juce::PopupMenu menu;
    menu.addSectionHeader ("Plugin Scan Paths");

    for (const auto& folder : Settings::getDefaultScanPaths())
        menu.addItem (kDisplayOnlyItem, folder.getFullPathName() + "  (default)", false, false);

    for (int i = 0; i < settings.customScanPaths.size(); ++i)
    {
        juce::PopupMenu folderMenu;
        folderMenu.addItem (removeScanPathItemId (i), "Remove this path");
        menu.addSubMenu (settings.customScanPaths.getReference (i).getFullPathName(), folderMenu);
    }

    menu.addSeparator();
    menu.addItem (kAddScanPathItem, "Add scan path...");
    menu.addSeparator();
    menu.addSectionHeader ("Plugin Display Mode");

    const int mode = settings.pluginHostingMode;
    juce::PopupMenu modeMenu;
    modeMenu.addItem (kFirstDisplayModeItem, "Auto (recommended)", true, mode == 0);
    modeMenu.addItem (kFirstDisplayModeItem + 1, "Embedded", true, mode == 1);
    modeMenu.addItem (kFirstDisplayModeItem + 2, "Native Window", true, mode == 2);
    modeMenu.addSeparator();
    modeMenu.addItem (kDisplayOnlyItem, "Auto: detects per-plugin (default)", false, false);
    modeMenu.addItem (kDisplayOnlyItem, "Embedded: fixes black-screen plugins", false, false);
    modeMenu.addItem (kDisplayOnlyItem, "Native Window: fixes crashing plugins", false, false);

    const juce::String modeName = mode == 0 ? "Auto" : mode == 1 ? "Embedded" : "Native Window";
    menu.addSubMenu ("Plugin Display Mode:  " + modeName, modeMenu);
    return menu;
}

void NorvalentoAudioProcessorEditor::showScanPathsMenu()
{
    auto& gear = hostedPage.gearButton;
    buildScanPathsMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&gear)
                                                                 .withTargetScreenArea (gear.getScreenBounds()),
                                        [safe = SafeEditor (this)] (int result)
                                        {
                                            if (auto* editor = safe.getComponent())
                                                editor->handleScanPathsMenuResult (result);
                                        });
}

void NorvalentoAudioProcessorEditor::handleScanPathsMenuResult (int result)
{
    auto& settings = Settings::get();

    if (result == kAddScanPathItem)
    {
        // No folder to start in: there is no folder all users' plug-ins are kept in here.
        launchOwnedChooser (std::make_shared<DescribedFileChooser> (FileChooserDescription {
                                "Select plugin scan directory", {}, {},
                                juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories }),
                            &Editor::addChosenScanPath);
        return;
    }

    if (const int index = removalIndexOf (result); index >= 0)
    {
        if (index < settings.customScanPaths.size())
        {
            settings.customScanPaths.remove (index);
            settings.save();
        }

        hostedPage.confirmDeepScan();
        hostedPage.repaint();
        return;
    }

    if (result >= kFirstDisplayModeItem && result <= kFirstDisplayModeItem + 2)
    {
        settings.pluginHostingMode = juce::jlimit (0, 2, result - kFirstDisplayModeItem);
        settings.save();

        // The new mode holds from the next installation of the editor: do that now.
        auto& host = processor.synthHost;

        if (host.isPluginLoaded())
        {
            hostedPage.destroyFloatingWindow();
            hostedPage.showBrowser();
            hostedPage.setHostedEditor (host.createPluginEditor(), host.getPluginName());
        }
    }
}

void NorvalentoAudioProcessorEditor::addChosenScanPath (const juce::File& chosen)
{
    // A cancelled chooser gives no path, and a file is no folder to scan.
    if (chosen == juce::File() || ! chosen.isDirectory())
        return;

    auto& settings = Settings::get();
    const auto path = chosen.getFullPathName();
    bool known = false;

    for (const auto& folder : settings.customScanPaths)
        known = known || folder.getFullPathName() == path;

    if (! known)
    {
        settings.customScanPaths.add (chosen);
        settings.save();
    }

    hostedPage.confirmDeepScan();
    hostedPage.repaint();
}
