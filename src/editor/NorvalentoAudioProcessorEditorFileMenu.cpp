// The File menu: workspace, sketch, template, import, overlay, visualizer and help commands, and
// the flows behind the items the editor carries out itself (the New Workspace and Scan Audio
// questions, the overlay picture and the support page). Every flow is asynchronous: the menu, the
// choosers and the questions return at once and go on in a callback that holds a safe pointer to
// the editor and does nothing once it is gone.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "io/DroppedFiles.h"

#include "editor/MakerWebsite.h"
#include "editor/TemplateCommands.h"
#include "model/NoteStore.h"
#include "processor/BuildVersion.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/FileChoosers.h"
#include "ui/foundation/RemoveChildAndDeleteAsync.h"

namespace
{
using SafeEditor = juce::Component::SafePointer<NorvalentoAudioProcessorEditor>;

enum FileItem
{
    importItem = 1,
    undoItem = 4,
    redoItem = 5,
    scanAudioItem = 7,
    clearScanItem = 8,
    importImageItem = 10,
    clearImageItem = 11,
    mergeItem = 13,
    helpItem = 14,
    newWorkspaceItem = 16,
    visualizerItem = 17,
    openSketchItem = 20,
    saveSketchItem = 21,
    exportItem = 23,
    openTemplateItem = 26,
    saveTemplateItem = 27,
    whatsNewItem = 28,
    reportProblemItem = 29
};

constexpr int kWorkspaceBeats = 64;
constexpr float kWorkspaceMinZoomX = 1.0f;
constexpr float kWorkspaceMaxZoomX = 8.0f;

constexpr const char* kNewWorkspaceMessage =
    "Clears all notes, curves, expression lanes and trigger cues, and unloads the hosted synth. Cannot be undone.";

/** A user folder the system knows, or an empty start location when it gives none. */
juce::File knownFolderOrNothing (juce::File::SpecialLocationType type)
{
    const auto folder = juce::File::getSpecialLocation (type);
    return folder.isDirectory() ? folder : juce::File();
}

/** A file that a chooser's completion may act on: a path that names no folder. */
bool isUsableChoice (const juce::File& chosen)
{
    return chosen.getFullPathName().isNotEmpty() && ! chosen.isDirectory();
}
} // namespace

//==================================================================================================
juce::PopupMenu NorvalentoAudioProcessorEditor::buildFileMenu() const
{
    auto& store = processor.noteStore;
    juce::PopupMenu menu;

    menu.addItem (newWorkspaceItem, "New Workspace");
    menu.addItem (openSketchItem, "Open Sketch (.nv)...");
    menu.addItem (saveSketchItem, "Save Sketch (.nv)...");
    menu.addItem (openTemplateItem, "Open Template...");
    menu.addItem (saveTemplateItem, "Save as Template...");
    menu.addItem (exportItem, "Export...");
    menu.addSeparator();
    menu.addItem (undoItem, "Undo        Ctrl+Z", store.canUndo());
    menu.addItem (redoItem, "Redo        Ctrl+Y", store.canRedo());
    menu.addSeparator();
    menu.addItem (importItem, "Import MIDI / MPE...");
    menu.addItem (mergeItem, "Merge MIDI / MPE...");
    menu.addItem (scanAudioItem, "Scan Audio (Spectrogram)...");
    menu.addItem (clearScanItem, "Clear Scan", processor.audioScan.hasAudio());
    menu.addItem (importImageItem, "Import Image...");
    menu.addItem (clearImageItem, "Clear Image", roll.image.hasBackgroundImage);
    menu.addSeparator();

    const int openVisualizers = roll.getVisualizerCount();
    menu.addItem (visualizerItem, openVisualizers == 0 ? juce::String ("Visualizer  (O)")
                                                       : "New Visualizer  (O)  -  " + juce::String (openVisualizers) + " open");
    menu.addSeparator();
    menu.addItem (helpItem, "Help...");
    menu.addItem (whatsNewItem, newsStore->countUnseen() > 0
                                    ? juce::String (juce::CharPointer_UTF8 ("What's New   \xe2\x97\x8f"))
                                    : juce::String ("What's New"));
    menu.addItem (reportProblemItem, "Report a Problem...");
    return menu;
}

void NorvalentoAudioProcessorEditor::launchOwnedChooser (FileChooserPtr chooser,
                                                         void (NorvalentoAudioProcessorEditor::*completion) (const juce::File&))
{
    // Only the launch and the completion own this chooser: it goes with the completion.
    auto& dialog = *chooser;
    services.launchChooser (dialog, [chooser = std::move (chooser), safe = SafeEditor (this), completion] (const juce::File& chosen)
    {
        if (auto* editor = safe.getComponent())
            (editor->*completion) (chosen);
    });
}

void NorvalentoAudioProcessorEditor::showFileMenu()
{
    buildFileMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&fileButton),
                                   [safe = SafeEditor (this)] (int result)
                                   {
                                       if (auto* editor = safe.getComponent())
                                           editor->handleFileMenuResult (result);
                                   });
}

void NorvalentoAudioProcessorEditor::handleFileMenuResult (int result)
{
    switch (result)
    {
        case importItem:       importMidiFile(); break;
        case mergeItem:        mergeMidiFile(); break;
        case openSketchItem:   openSketch(); break;
        case saveSketchItem:   saveSketch(); break;
        case openTemplateItem: openTemplate (*this); break;
        case saveTemplateItem: saveTemplate (*this); break;

        case undoItem:
        case redoItem:
            roll.stepHistory (result == redoItem);
            break;

        case scanAudioItem:
            launchOwnedChooser (makeFileChooser ("SCAN AUDIO (Spectrogram)", knownFolderOrNothing (juce::File::userMusicDirectory),
                                                 "*.wav;*.mp3;*.ogg;*.flac;*.aiff;*.aif", FileChooserModes::openFile),
                                &NorvalentoAudioProcessorEditor::confirmScanAudio);
            break;

        case clearScanItem:
            // A running import would otherwise publish its file again after the clear.
            processor.audioScan.requestStop();
            processor.audioScan.clear();
            roll.repaint();
            break;

        case importImageItem:
            launchOwnedChooser (makeFileChooser ("Import Image for Overlay", knownFolderOrNothing (juce::File::userDesktopDirectory),
                                                 "*.png;*.jpg;*.jpeg;*.bmp;*.gif", FileChooserModes::openFile),
                                &NorvalentoAudioProcessorEditor::applyOverlayImage);
            break;

        case clearImageItem:
            roll.clearImageOverlay();
            roll.repaint();
            break;

        case helpItem:
            // The help card is the roll's: the roll's page comes first, and the card fades in.
            showRollPage();
            roll.panels.helpOverlayOpen = true;
            roll.panels.helpFadeStarted = false;
            roll.repaint();
            break;

        case exportItem:
            // The panel is the roll's: the roll's page comes first.
            showRollPage();
            roll.openExportPanel (true);
            break;

        case newWorkspaceItem:
            confirmNewWorkspace();
            break;

        case visualizerItem:
            roll.openVisualizer();
            roll.repaint();
            break;

        case whatsNewItem:
            showWhatsNew (true);
            break;

        case reportProblemItem:
            // Whether a browser could be started is not reported.
            browser().openUrl (makeSupportPageUrl (juce::SystemStats::getOperatingSystemType(), isStandalone()).toString (true));
            break;

        default:
            break;
    }

    fileButton.repaint();
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::confirmNewWorkspace()
{
    // A native plug-in window would cover the question.
    hostedPage.hideFloatingEditor();

    confirmDialog = std::make_unique<ConfirmDialog> ("New Workspace?", kNewWorkspaceMessage, "New Workspace", true, "Cancel");
    confirmDialog->onResult = [safe = SafeEditor (this)] (bool confirmed)
    {
        if (auto* editor = safe.getComponent())
            editor->resetWorkspace (confirmed);
    };
    showFullWindowDialog (*confirmDialog);
}

void NorvalentoAudioProcessorEditor::resetWorkspace (bool confirmed)
{
    removeChildAndDeleteAsync (confirmDialog, roll.postAsync);
    hostedPage.restoreFloatingEditor();

    if (! confirmed)
        return;

    // Neither an undo step nor the loss of the histories: only the document is emptied.
    auto& store = processor.noteStore;
    store.clearNotes();

    auto& view = roll.view;
    view.timelineLengthCache = kWorkspaceBeats;
    view.visibleBeats = kWorkspaceBeats;
    view.scrollX = 0.0f;
    view.zoomX = juce::jlimit (kWorkspaceMinZoomX, kWorkspaceMaxZoomX, view.zoomX);
    roll.repaint();

    store.replaceCcLanes ({});

    processor.triggerCues.clear();
    processor.commitTriggerChanges();

    hostedPage.destroyFloatingWindow();
    hostedPage.showBrowser();
    processor.synthHost.unloadPlugin();

    for (int slot = 0; slot < FxChain::kNumSlots; ++slot)
        processor.fxChain.unloadSlot (slot);

    processor.updateLatency();

    processor.useBuiltInSynth.store (true);
    processor.useSamplerMode.store (false);

    processor.clearAllParameterMappings();
    paramStrip.refreshParamNames();
    paramStrip.setSynthInfo ("Norvalento Synth", "Fully MPE compatible out of the box", 0);

    // On a synth page the built-in synth takes the hosted page's place.
    if (! roll.isVisible())
    {
        hostedPage.setVisible (false);
        builtInShell.pageShown = true;
        builtInShell.showSynthPage();
        builtInShell.setBounds (hostedPage.getBounds());
        builtInShell.setVisible (true);
        syncShellStripControls();
        paramStrip.setVisible (true);
    }

    roll.repaint();
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::confirmScanAudio (const juce::File& chosen)
{
    if (! isUsableChoice (chosen))
        return;

    Settings::get().setLastBrowseDirectory (chosen);

    // The same dialog as a file dropped on the roll: tempo, channel and analysis size first.
    roll.openScanAudioDialog (chosen);
    roll.repaint();
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::applyOverlayImage (const juce::File& chosen)
{
    if (! isUsableChoice (chosen))
        return;

    Settings::get().setLastBrowseDirectory (chosen);

    // Read as a dropped picture is, away from the window: a file that does not decode changes
    // nothing but says why, and a picture shown before stays.
    roll.loadOverlayPicture (juce::StringArray (chosen.getFullPathName()));
}

//==================================================================================================
juce::String NorvalentoAudioProcessorEditor::supportPageSystemName (juce::SystemStats::OperatingSystemType system)
{
    using OS = juce::SystemStats;

    // The support page knows the Windows versions; every other system is reported as unknown.
    static const std::pair<OS::OperatingSystemType, const char*> names[] = {
        { OS::Win2000, "Windows 2000" }, { OS::WinXP, "Windows XP" },     { OS::WinVista, "Windows Vista" },
        { OS::Windows7, "Windows 7" },   { OS::Windows8_0, "Windows 8.0" }, { OS::Windows8_1, "Windows 8.1" },
        { OS::Windows10, "Windows 10" }, { OS::Windows11, "Windows 11" },
    };

    for (const auto& [type, name] : names)
        if (type == system)
            return name;

    return "Unknown OS";
}

juce::URL NorvalentoAudioProcessorEditor::makeSupportPageUrl (juce::SystemStats::OperatingSystemType system, bool standalone)
{
    return juce::URL (kMakerWebsite.supportPage)
        .withParameter ("v", kBuildVersion)
        .withParameter ("os", supportPageSystemName (system))
        .withParameter ("wrap", standalone ? "standalone" : "plugin");
}
