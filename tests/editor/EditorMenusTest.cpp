// The toolbar's menus: what each offers, and what choosing an item does. Tests read the built
// menus and call the completions; nothing pops up.

#include "editor/EditorTestRig.h"
#include "editor/OnlineTestSupport.h"
#include "editor/PopupMenuItems.h"
#include "model/NoteStore.h"
#include "roll/editing/RollMouseDriver.h"
#include "roll/panels/theme/ThemePanelInput.h"
#include "support/ComponentSnapshot.h"
#include "support/FakePluginInstance.h"
#include "support/TempFolder.h"

namespace
{
using nvtest::EditorTestRig;
using nvtest::entryWithId;
using nvtest::layoutOf;

// Items that are switched on carry this mark at the front of their text; the menu's own tick stays
// unset, which is why tests compare the text and expect ticked to be false.
const juce::String kTick = juce::CharPointer_UTF8 ("\xe2\x9c\x93 ");

// A lane's id and its controller number are separate: the id identifies the lane when it is armed,
// the number gives its label when it has no name.
CcLane laneWith (int id, int ccNumber, const juce::String& name = {})
{
    CcLane lane;
    lane.id = id;
    lane.ccNumber = ccNumber;
    lane.name = name;
    return lane;
}

/** A picture file of the given size. */
juce::File writePng (const juce::File& file, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::PNGImageFormat png;
    // The stream closes when the function returns, so the caller gets a complete file that can be
    // decoded at once.
    juce::FileOutputStream out (file);
    EXPECT_TRUE (png.writeImageToStream (image, out));
    return file;
}

/** Embeds a stand-in for a hosted plug-in's editor, so that hiding and showing it can be seen. */
juce::Component& embedHostedEditor (NorvalentoAudioProcessorEditor& editor)
{
    editor.hostedPage.setHostedEditor (std::make_unique<juce::Component>(), "Hosted");
    auto* view = editor.hostedPage.getHostedEditorView();
    // Shown by hand, because the tests look for the moment it is hidden. The page owns the view,
    // so the returned reference holds only as long as the page keeps its hosted editor.
    view->setVisible (true);
    return *view;
}
} // namespace

//==================================================================================================
// File menu

TEST (EditorFileMenu, ItemsInTheirOrderWithUndoAndRedoFollowingTheHistory)
{
    EditorTestRig rig;
    auto& editor = rig.open();

    auto menu = editor.buildFileMenu();
    // The string lists the item ids in menu order, with a bar for each separator. The result
    // handler is called with these same ids, so a changed id has to change in the builder and the
    // handler together.
    EXPECT_EQ (layoutOf (menu), "16 20 21 26 27 23 | 4 5 | 1 13 7 8 10 11 | 17 | 14 28 29");
    EXPECT_EQ (entryWithId (menu, 4).text, "Undo        Ctrl+Z");
    EXPECT_FALSE (entryWithId (menu, 4).enabled);
    EXPECT_FALSE (entryWithId (menu, 5).enabled);
    EXPECT_FALSE (entryWithId (menu, 8).enabled);  // no scanned audio
    EXPECT_FALSE (entryWithId (menu, 11).enabled); // no picture
    EXPECT_EQ (entryWithId (menu, 17).text, "Visualizer  (O)");
    EXPECT_EQ (entryWithId (menu, 28).text, "What's New");
    EXPECT_EQ (entryWithId (menu, 29).text, "Report a Problem...");

    for (const auto& entry : nvtest::entriesOf (menu))
        EXPECT_FALSE (entry.ticked) << entry.text;

    // The history entry is taken before the note exists, so undoing it removes the note.
    rig.processor.noteStore.pushUndo();
    rig.processor.noteStore.createNote (60, 0.0, 1.0);
    // A built menu shows the state at the moment of building; it has to be built again to show a
    // change.
    menu = editor.buildFileMenu();
    EXPECT_TRUE (entryWithId (menu, 4).enabled);
    EXPECT_FALSE (entryWithId (menu, 5).enabled);

    // Undo through the menu; a stale Undo with an empty history then does nothing.
    editor.handleFileMenuResult (4);
    EXPECT_EQ (rig.processor.noteStore.getNoteCount(), 0);
    EXPECT_EQ (entryWithId (editor.buildFileMenu(), 5).text, "Redo        Ctrl+Y");
    EXPECT_TRUE (entryWithId (editor.buildFileMenu(), 5).enabled);
    editor.handleFileMenuResult (4);
    EXPECT_EQ (rig.processor.noteStore.getNoteCount(), 0);
    editor.handleFileMenuResult (5);
    EXPECT_EQ (rig.processor.noteStore.getNoteCount(), 1);
    EXPECT_EQ (editor.roll.noteCache.size(), 1u) << "the roll shows the redone note before the next tick";
}

TEST (EditorFileMenu, CountsOpenVisualizersAndMarksUnseenNews)
{
    EditorTestRig rig;
    auto& editor = rig.open();

    // Choosing the item opens one more visualizer each time, and the next build of the menu counts
    // them: two are open here, and the third follows below.
    editor.handleFileMenuResult (17);
    editor.handleFileMenuResult (17);
    ASSERT_EQ (editor.roll.getVisualizerCount(), 2);
    EXPECT_EQ (entryWithId (editor.buildFileMenu(), 17).text, "New Visualizer  (O)  -  2 open");
    editor.handleFileMenuResult (17);
    EXPECT_EQ (editor.roll.getVisualizerCount(), 3);
    editor.roll.closeAllVisualizers();

    // One unseen news entry.
    nvtest::OnlineFixture online;
    // A local server answers the news request with one entry, so the store does a real fetch
    // without leaving the machine.
    online.server.setReply ("/news", nvtest::LoopbackHttpServer::text (nvtest::newsDocumentWith (1)));
    const auto news = online.makeStore();
    news->fetchNews();
    ASSERT_EQ (news->countUnseen(), 1);
    editor.newsStore = news.get();

    EXPECT_EQ (entryWithId (editor.buildFileMenu(), 28).text, juce::String (juce::CharPointer_UTF8 ("What's New   \xe2\x97\x8f")));
    editor.handleFileMenuResult (28);
    ASSERT_NE (editor.whatsNewDialog, nullptr);

    // The seen state lives in the store and the menu reads it at each build, so the mark goes
    // without telling the editor.
    news->markAllSeen();
    EXPECT_EQ (entryWithId (editor.buildFileMenu(), 28).text, "What's New");
}

TEST (EditorFileMenu, NewWorkspaceEmptiesTheDocumentAndKeepsTheHistories)
{
    EditorTestRig rig;
    auto& p = rig.processor;
    auto& editor = rig.open();

    // Gives the sketch something of each kind to lose: notes, a lane, cues, effects, mappings and
    // a synth setting other than the built-in one. The single undo entry is taken while the sketch
    // is still empty.
    p.noteStore.pushUndo();
    p.noteStore.createNote (60, 0.0, 1.0);
    p.noteStore.createNote (64, 1.0, 1.0);
    p.noteStore.replaceCcLanes ({ laneWith (1, 74) });
    p.triggerCues = { TriggerCue(), TriggerCue() };
    p.commitTriggerChanges();

    for (auto& slot : p.fxChain.slots)
        slot.plugin = std::make_unique<nvtest::FakePluginInstance>();

    // The "Knob" names let a mapping that survives the reset be told apart from the built-in
    // synth's defaults, which come back afterwards.
    for (int i = 0; i < 128; ++i)
        p.getMappedParameter (i)->setMapping (i, "Knob " + juce::String (i), -1);

    p.useBuiltInSynth = false;
    p.useSamplerMode = true;
    editor.roll.view.zoomX = 12.0f;
    editor.roll.view.scrollX = 40.0f;
    // Counts the living fakes, so the check below can tell that the four effect plug-ins were
    // destroyed and not just detached.
    const int aliveBefore = nvtest::FakePluginInstance::alive().load();
    auto& hostedView = embedHostedEditor (editor);

    // Choosing the item asks first and hides the hosted view; the clearing waits until the dialog
    // reports true through onResult.
    editor.handleFileMenuResult (16);
    ASSERT_NE (editor.confirmDialog, nullptr);
    EXPECT_EQ (editor.confirmDialog->getTitle(), "New Workspace?");
    EXPECT_EQ (editor.confirmDialog->getMessage(), "Clears all notes, curves, expression lanes and trigger cues, and "
                                                   "unloads the hosted synth. Cannot be undone.");
    EXPECT_FALSE (hostedView.isVisible()); // hidden while the question covers the editor

    editor.confirmDialog->onResult (true);
    EXPECT_EQ (editor.confirmDialog, nullptr);

    EXPECT_EQ (p.noteStore.getNoteCount(), 0);
    EXPECT_TRUE (p.noteStore.copyCcLanes().empty());
    EXPECT_TRUE (p.triggerCues.empty());
    EXPECT_FALSE (p.synthHost.isPluginLoaded());

    for (const auto& slot : p.fxChain.slots)
        EXPECT_EQ (slot.plugin, nullptr);

    EXPECT_EQ (nvtest::FakePluginInstance::alive().load(), aliveBefore - 4);

    // Every mapping of the sketch gone: what a cleared instance holds (the built-in synth's
    // default mappings).
    NorvalentoAudioProcessor fresh (rig.midiPorts);
    fresh.clearAllParameterMappings();

    for (int i = 0; i < 128; ++i)
    {
        // ASSERT stops at the first wrong parameter and its index says which, instead of filling
        // the log with up to 128 failures.
        ASSERT_EQ (p.getMappedParameter (i)->isMapped(), fresh.getMappedParameter (i)->isMapped()) << i;
        ASSERT_EQ (p.getMappedParameter (i)->getMappedName(), fresh.getMappedParameter (i)->getMappedName()) << i;
        ASSERT_FALSE (p.getMappedParameter (i)->getMappedName().startsWith ("Knob")) << i;
    }

    // A parameter without a mapping is named by its number counted from 1, so index 127 reads
    // "Param 128".
    EXPECT_EQ (editor.paramStrip.getParamNames()[127], "Param 128");
    EXPECT_TRUE (p.useBuiltInSynth.load());
    EXPECT_FALSE (p.useSamplerMode.load());
    EXPECT_EQ (editor.paramStrip.getSynthName(), "Norvalento Synth");
    EXPECT_EQ (editor.paramStrip.getSynthNote(), "Fully MPE compatible out of the box");
    EXPECT_EQ (editor.paramStrip.getSynthTier(), 0);
    // The zoom is clamped to 1 .. 8, not set to a default: 12 comes down to 8 here, and 0.5 comes
    // up to 1 further on. The scroll does go back to 0.
    EXPECT_EQ (editor.roll.view.zoomX, 8.0f);
    EXPECT_EQ (editor.roll.view.scrollX, 0.0f);
    EXPECT_EQ (editor.roll.view.visibleBeats, 64);
    EXPECT_EQ (editor.roll.view.timelineLengthCache, 64);

    // No undo entry of its own, and the histories as they were.
    EXPECT_TRUE (p.noteStore.canUndo());
    // One undo empties the history, which shows that the reset neither pushed an entry nor dropped
    // the old one.
    p.noteStore.undo();
    EXPECT_EQ (p.noteStore.getNoteCount(), 0); // the entry pushed before the first note
    EXPECT_FALSE (p.noteStore.canUndo());

    // A zoom below the range comes up to 1.
    editor.roll.view.zoomX = 0.5f;
    // Calling with true skips the question and acts as if it had been confirmed.
    editor.resetWorkspace (true);
    EXPECT_EQ (editor.roll.view.zoomX, 1.0f);
}

TEST (EditorFileMenu, CancellingNewWorkspaceChangesNothingAndShowsTheHostedEditorAgain)
{
    // The hosted editor shows on the synth page only.
    EditorTestRig rig;
    auto& p = rig.processor;
    // With the built-in synth off, the synth page is the hosted one. Otherwise the view could be
    // hidden for a reason other than the dialog, and its return would prove nothing.
    p.useBuiltInSynth = false;
    auto& editor = rig.open();
    editor.showPage (1);
    p.noteStore.createNote (60, 0.0, 1.0);
    p.getMappedParameter (3)->setMapping (1, "Cutoff", -1);
    editor.roll.view.zoomX = 12.0f;
    auto& hostedView = embedHostedEditor (editor);

    editor.handleFileMenuResult (16);
    EXPECT_FALSE (hostedView.isVisible());
    // False is the answer for Cancel. The zoom of 12 is a good witness that no reset ran, since a
    // reset would have brought it down to 8.
    editor.confirmDialog->onResult (false);

    EXPECT_TRUE (hostedView.isVisible());
    EXPECT_EQ (editor.confirmDialog, nullptr);
    EXPECT_EQ (p.noteStore.getNoteCount(), 1);
    EXPECT_TRUE (p.getMappedParameter (3)->isMapped());
    EXPECT_EQ (editor.roll.view.zoomX, 12.0f);
}

TEST (EditorFileMenu, NewWorkspaceOnTheSynthPageShowsTheBuiltInSynth)
{
    EditorTestRig rig;
    rig.processor.useBuiltInSynth = false;
    auto& editor = rig.open();
    editor.showPage (1);
    ASSERT_FALSE (editor.roll.isVisible());

    editor.resetWorkspace (true);
    EXPECT_TRUE (editor.builtInShell.isVisible());
    EXPECT_FALSE (editor.builtInShell.isShowingSampler());
    EXPECT_FALSE (editor.hostedPage.isVisible());
    EXPECT_TRUE (editor.paramStrip.isVisible());
    // Both synth pages cover the same area, so the swap leaves no gap or overlap.
    EXPECT_EQ (editor.builtInShell.getBounds(), editor.hostedPage.getBounds());
}

TEST (EditorFileMenu, ScanAudioOpensTheRollsScanDialogForTheChosenFile)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    nvtest::TempFolder temp;

    // A cancelled chooser or a folder: nothing.
    editor.confirmScanAudio ({});
    editor.confirmScanAudio (temp.folder());
    EXPECT_FALSE (editor.roll.panels.scanAudioPanelOpen);

    const auto take = temp.file ("take 1.wav");
    editor.confirmScanAudio (take);
    EXPECT_TRUE (editor.roll.panels.scanAudioPanelOpen);
    EXPECT_EQ (editor.roll.cards.scanAudioPath, take.getFullPathName());
    editor.roll.closeScanAudioDialog (false);
    // Closing with false drops the choice: no path is left for an import.
    EXPECT_TRUE (rig.processor.audioScan.getImportRequest().path.isEmpty());
}

TEST (EditorFileMenu, AnImportedPictureLiesAtTheViewsLeftEdgeAndClearImageRemovesIt)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    nvtest::TempFolder temp;
    // These two values come back in the checks below, which shows that the picture takes its beat
    // (32) and its zoom (3) from the view at the time of the import.
    editor.roll.view.scrollX = 32.0f;
    editor.roll.view.zoomX = 3.0f;

    const auto notAPicture = temp.file ("notes.png");
    notAPicture.replaceWithText ("no picture");
    // Each picture is decoded away from the window; its end comes on a later turn.
    const auto apply = [&rig, &editor] (const juce::File& file)
    {
        editor.applyOverlayImage (file);
        // Both steps are needed: the wait lets the decoding finish, and running the scheduled work
        // delivers the result to the editor. A check made before the second step would read the
        // old state.
        editor.roll.waitForOverlayPicture();
        rig.runScheduled();
    };

    apply (notAPicture);
    EXPECT_EQ (editor.roll.notices.bannerLine1, "Could not read notes.png");
    apply (temp.folder());

    // A header naming a side above 16384 is refused before anything is decoded.
    const unsigned char hugeHeader[] { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                       0, 0, 0x4E, 0x20, 0, 0, 0, 1 };
    const auto huge = temp.file ("huge.png");
    huge.replaceWithData (hugeHeader, sizeof (hugeHeader));
    apply (huge);
    EXPECT_EQ (editor.roll.notices.bannerLine2, "The picture is larger than 16384 pixels on a side.");
    EXPECT_FALSE (editor.roll.image.hasBackgroundImage);

    apply (writePng (temp.file ("sketch.png"), 1, 1));
    const auto& image = editor.roll.image;
    ASSERT_TRUE (image.hasBackgroundImage);
    EXPECT_EQ (image.backgroundImage.getWidth(), 1);
    EXPECT_EQ (image.imageBeat, 32.0f);
    EXPECT_EQ (image.imagePitch, 60.0f);
    EXPECT_EQ (image.imageScaleW, 1.0f);
    EXPECT_EQ (image.imageScaleH, 1.0f);
    EXPECT_EQ (image.imageOpacity, 0.5f);
    EXPECT_EQ (image.imageZoomX, 3.0f);
    // The Clear Image item follows whether a picture is there; it is disabled while the roll has
    // none.
    EXPECT_TRUE (entryWithId (editor.buildFileMenu(), 11).enabled);

    // A file that does not decode leaves the picture shown.
    apply (notAPicture);
    EXPECT_TRUE (image.hasBackgroundImage);

    editor.handleFileMenuResult (11);
    // The flag and the image both go, so the roll neither draws the picture nor keeps hold of its
    // pixels.
    EXPECT_FALSE (image.hasBackgroundImage);
    EXPECT_FALSE (image.backgroundImage.isValid());
}

TEST (EditorFileMenu, TheSupportPageCarriesVersionSystemAndWrapper)
{
    using OS = juce::SystemStats;
    // The argument true includes the query parameters in the text, with the space of "Windows 11"
    // escaped as %20.
    const auto plugin = NorvalentoAudioProcessorEditor::makeSupportPageUrl (OS::Windows11, false).toString (true);
    EXPECT_TRUE (plugin.startsWith ("https://"));
    EXPECT_TRUE (plugin.contains ("/support?v=0.9.9.5&os=Windows%2011&wrap=plugin")) << plugin;

    const auto standalone = NorvalentoAudioProcessorEditor::makeSupportPageUrl (OS::Linux, true).toString (true);
    EXPECT_TRUE (standalone.endsWith ("/support?v=0.9.9.5&os=Unknown%20OS&wrap=standalone")) << standalone;

    // The listed Windows versions have names of their own; a macOS version and an unknown system
    // share "Unknown OS", as Linux does above.
    const std::pair<OS::OperatingSystemType, const char*> names[] = {
        { OS::Win2000, "Windows 2000" }, { OS::WinXP, "Windows XP" }, { OS::WinVista, "Windows Vista" },
        { OS::Windows7, "Windows 7" }, { OS::Windows8_0, "Windows 8.0" }, { OS::Windows8_1, "Windows 8.1" },
        { OS::Windows10, "Windows 10" }, { OS::Windows11, "Windows 11" }, { OS::MacOSX_10_15, "Unknown OS" },
        { OS::UnknownOS, "Unknown OS" },
    };

    for (const auto& [system, name] : names)
        EXPECT_EQ (NorvalentoAudioProcessorEditor::supportPageSystemName (system), name);

    // "Report a Problem..." opens it through the browser.
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& browser = rig.browser;
    editor.handleFileMenuResult (29);
    // ASSERT comes first because the lines below read entry 0.
    ASSERT_EQ (browser.opened.size(), 1);
    EXPECT_TRUE (browser.opened[0].contains ("/support?v=0.9.9.5&os=")) << browser.opened[0];
    EXPECT_TRUE (browser.opened[0].endsWith ("&wrap=plugin"));
}

TEST (EditorFileMenu, ItemsLaunchTheirChoosers)
{
    EditorTestRig rig;
    auto& editor = rig.open();

    struct Case
    {
        int id;
        const char* title;
        const char* patterns;
        int flags;
    };

    // The flags matter most for the two save items: they must ask before replacing a file, while
    // the others open an existing one.
    const Case cases[] = {
        { 1, "Import MIDI / MPE File", "*.mid;*.midi;*.mpe", FileChooserModes::openFile },
        { 13, "Merge MIDI / MPE File", "*.mid;*.midi;*.mpe", FileChooserModes::openFile },
        { 20, "Open Sketch", "*.nv", FileChooserModes::openFile },
        { 21, "Save Sketch", "*.nv", FileChooserModes::saveFileAskingToReplace },
        { 26, "Open Template", "*.nvt", FileChooserModes::openFile },
        { 27, "Save Template", "*.nvt", FileChooserModes::saveFileAskingToReplace },
        { 7, "SCAN AUDIO (Spectrogram)", "*.wav;*.mp3;*.ogg;*.flac;*.aiff;*.aif", FileChooserModes::openFile },
        { 10, "Import Image for Overlay", "*.png;*.jpg;*.jpeg;*.bmp;*.gif", FileChooserModes::openFile },
    };

    for (const auto& c : cases)
    {
        const auto before = rig.chooserLaunches.size();
        editor.handleFileMenuResult (c.id);
        // Stops here if no chooser was launched, since back() would then read the previous item's
        // launch or an empty list.
        ASSERT_EQ (rig.chooserLaunches.size(), before + 1) << c.id;
        const auto& description = rig.chooserLaunches.back().description;
        EXPECT_EQ (description.title, c.title) << c.id;
        EXPECT_EQ (description.patterns, c.patterns) << c.id;
        EXPECT_EQ (description.flags, c.flags) << c.id;
    }

    // The Scan Audio and Import Image choosers hand their file on.
    nvtest::TempFolder temp;
    // The last two rows of the table are 7 and 10, so their launches are the last two recorded:
    // second from the end is Scan Audio, the end is Import Image. Adding a row after them would
    // break this.
    rig.chooserLaunches[rig.chooserLaunches.size() - 2].complete (temp.file ("loop.wav"));
    EXPECT_TRUE (editor.roll.panels.scanAudioPanelOpen);
    editor.roll.closeScanAudioDialog (false);

    rig.chooserLaunches.back().complete (writePng (temp.file ("ref.png"), 2, 2));
    editor.roll.waitForOverlayPicture();
    rig.runScheduled();
    EXPECT_TRUE (editor.roll.image.hasBackgroundImage);

    // A chooser that closes after the editor did changes nothing.
    editor.handleFileMenuResult (7);
    // Moved out of the rig, the completion outlives the editor it was made for. No check follows:
    // the test passes if the late call returns without touching the closed editor.
    auto late = std::move (rig.chooserLaunches.back().complete);
    rig.close();
    late (temp.file ("late.wav"));
}

TEST (EditorFileMenu, HelpShowsTheRollWithTheHelpCard)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    // Help is a card of the roll, not a component added to the editor, so the number of children
    // must stay the same.
    const int children = editor.getNumChildComponents();

    editor.showPage (1);
    editor.handleFileMenuResult (14);
    EXPECT_TRUE (editor.roll.isVisible());
    EXPECT_TRUE (editor.roll.panels.helpOverlayOpen);
    EXPECT_EQ (editor.getNumChildComponents(), children);

    // Dismissed or unknown: nothing.
    editor.handleFileMenuResult (0);
    editor.handleFileMenuResult (99);
}

//==================================================================================================
// Settings menu

TEST (EditorSettingsMenu, SixItemsInThePluginAndEightInTheStandalone)
{
    {
        // The inner scope closes the plug-in's rig before the standalone's is made, so the two do
        // not exist together.
        EditorTestRig rig;
        auto& editor = rig.open();
        EXPECT_EQ (layoutOf (editor.buildSettingsMenu()), "1 2 | 3 4 5 | 6");
        EXPECT_EQ (entryWithId (editor.buildSettingsMenu(), 6).text, "MIDI Settings...");
    }

    EditorTestRig rig (100, EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();
    auto menu = editor.buildSettingsMenu();
    EXPECT_EQ (layoutOf (menu), "1 2 | 3 4 5 | 6 7 8");
    EXPECT_EQ (entryWithId (menu, 7).text, "Audio Settings...");
    EXPECT_EQ (entryWithId (menu, 8).text, "Fullscreen  (F11)");

    // The flag is set by hand, so no window changes size, and it is put back before the rig
    // closes.
    editor.fullscreen.isFullscreen = true;
    menu = editor.buildSettingsMenu();
    EXPECT_EQ (entryWithId (menu, 8).text, kTick + "Fullscreen  (F11)");
    EXPECT_FALSE (entryWithId (menu, 8).ticked);
    editor.fullscreen.isFullscreen = false;
}

TEST (EditorSettingsMenu, EachItemOpensItsPanelOnTheRollsPage)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& panels = editor.roll.panels;

    editor.showPage (1);
    // Stale values, as an earlier visit could leave them: opening the panel has to clear the
    // message and return the scroll to the top.
    editor.roll.shortcuts.customizeMessage = "old";
    editor.roll.shortcuts.shortcutsScroll = 80.0f;
    editor.handleSettingsMenuResult (1);
    EXPECT_TRUE (editor.roll.isVisible());
    EXPECT_TRUE (panels.shortcutsPanelOpen);
    EXPECT_TRUE (editor.roll.shortcuts.shortcutsCustomizing);
    EXPECT_FALSE (editor.roll.shortcuts.capturingKey);
    EXPECT_TRUE (editor.roll.shortcuts.customizeMessage.isEmpty());
    EXPECT_EQ (editor.roll.shortcuts.shortcutsScroll, 0.0f);
    // Closed by hand so that the next item starts with no panel open; the check for MIDI Settings
    // below relies on it.
    panels.shortcutsPanelOpen = false;

    // MIDI Settings: its own panel over whatever page shows, no panel of the roll.
    editor.showPage (1);
    editor.handleSettingsMenuResult (6);
    EXPECT_FALSE (editor.roll.isVisible());
    EXPECT_FALSE (panels.isAnyOverlayPanelOpen());
    ASSERT_NE (editor.routingDialog, nullptr);
    EXPECT_TRUE (editor.routingDialog->isVisible());
    editor.routingDialog->onClose();

    // User Preferences and Camera Settings: the roll's page with the panel.
    editor.handleSettingsMenuResult (3);
    EXPECT_TRUE (editor.roll.isVisible());
    EXPECT_TRUE (panels.preferencesPanelOpen);
    panels.preferencesPanelOpen = false;
    editor.showPage (1);
    editor.handleSettingsMenuResult (5);
    EXPECT_TRUE (editor.roll.isVisible());
    EXPECT_TRUE (panels.cameraPanelOpen);
    panels.cameraPanelOpen = false;

    // Recording Settings: the roll's page with its sheet.
    editor.handleSettingsMenuResult (4);
    EXPECT_TRUE (editor.roll.isVisible());
    EXPECT_TRUE (panels.recordingPanelOpen);
    editor.roll.hideRecordingSettings();

    // Audio Settings in a plug-in: there is no standalone device, nothing opens.
    editor.handleSettingsMenuResult (7);
    // A menu dismissed without a choice returns 0.
    editor.handleSettingsMenuResult (0);
}

TEST (EditorSettingsMenu, ChangeDesignShowsTheRollWithTheDesignPanelUntilAPressOutsideClosesIt)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& roll = editor.roll;

    editor.showPage (1);
    editor.handleSettingsMenuResult (2);
    EXPECT_TRUE (roll.isVisible());
    EXPECT_TRUE (roll.panels.designPanelOpen);

    // The panel is drawn and takes the press on its card; one outside closes it, and then the
    // wheel zooms and the snap toolbar shows again.
    roll.createComponentSnapshot (roll.getLocalBounds());
    // Drawing is what fills the bounds of the toolbar's items, so a snapshot has to come before
    // they are read, here and again at the end of the test.
    EXPECT_TRUE (roll.expressionPanel.timeSnapItemBounds.isEmpty()) << "the toolbar hides under the panel";
    const auto card = ThemePanelInput::layoutFor (roll).card;
    ASSERT_FALSE (card.isEmpty());

    nvtest::RollMouseDriver mouse (roll, rig.clocks);
    // This point lies 4 pixels inside the card's lower left corner and must leave the panel open;
    // the next press, 10 pixels to the left of the card, closes it.
    mouse.click (card.getX() + 4.0f, card.getBottom() - 4.0f);
    EXPECT_TRUE (roll.panels.designPanelOpen);
    mouse.click (card.getX() - 10.0f, card.getCentreY());
    EXPECT_FALSE (roll.panels.designPanelOpen);

    const auto grid = roll.getGridArea();
    const float zoomBefore = roll.view.zoomX;
    // A larger zoom afterwards shows that the wheel reaches the roll again once the panel is gone.
    mouse.wheel (grid.getCentreX(), grid.getCentreY(), 0.0f, 0.5f, nvtest::RollMouseDriver::ctrl());
    EXPECT_GT (roll.view.zoomX, zoomBefore);
    roll.createComponentSnapshot (roll.getLocalBounds());
    EXPECT_FALSE (roll.expressionPanel.timeSnapItemBounds.isEmpty());
}

//==================================================================================================
// Record options

TEST (EditorRecordOptions, NotesAndRecordingSettingsAloneWithoutLanes)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    const auto menu = editor.buildRecordOptionsMenu ({});
    EXPECT_EQ (layoutOf (menu), "1 | 20");
    EXPECT_EQ (entryWithId (menu, 1).text, "Notes");
    EXPECT_EQ (entryWithId (menu, 20).text, "Recording Settings...");
}

TEST (EditorRecordOptions, LanesAreNamedAndArmedThroughTheMenu)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    // The lane ids 4, 7 and 9 differ from the positions 0, 1 and 2, so a mix-up would show: menu
    // ids are 100 plus the position, while arming is stored under the lane's id. Choosing 101
    // reaches position 1 and arms lane 7.
    const std::vector<CcLane> lanes { laneWith (4, -1), laneWith (7, 74), laneWith (9, 20, "Cutoff") };
    rig.processor.noteStore.replaceCcLanes (lanes);

    auto menu = editor.buildRecordOptionsMenu (rig.processor.noteStore.copyCcLanes());
    EXPECT_EQ (layoutOf (menu), "1 | 20 | [CC Automation] 100 101 102");
    // Negative numbers stand for lanes that are not controllers: -1 is pitch bend and -2
    // aftertouch. A lane's own name wins over the label from its number, as "Cutoff" does for
    // controller 20.
    EXPECT_EQ (entryWithId (menu, 100).text, "Pitch Bend");
    EXPECT_EQ (entryWithId (menu, 101).text, ccNumberName (74));
    EXPECT_EQ (entryWithId (menu, 102).text, "Cutoff");
    EXPECT_EQ (entryWithId (editor.buildRecordOptionsMenu ({ laneWith (2, -2) }), 100).text, "Aftertouch");

    editor.handleRecordOptionsResult (101, lanes);
    menu = editor.buildRecordOptionsMenu (lanes);
    EXPECT_EQ (entryWithId (menu, 101).text, kTick + ccNumberName (74));
    EXPECT_FALSE (entryWithId (menu, 101).ticked);
    EXPECT_EQ (entryWithId (menu, 100).text, "Pitch Bend");
    EXPECT_TRUE (editor.roll.tools.armedLanes.at (7));

    // The same choice a second time disarms the lane.
    editor.handleRecordOptionsResult (101, lanes);
    EXPECT_EQ (entryWithId (editor.buildRecordOptionsMenu (lanes), 101).text, ccNumberName (74));

    // A lane removed while the menu was open still toggles its entry; ids past the copy do nothing.
    rig.processor.noteStore.replaceCcLanes ({});
    // The handler works on the copy of the lanes it is given, not on the store: 102 is position 2,
    // lane 9, though the store is empty by now.
    editor.handleRecordOptionsResult (102, lanes);
    EXPECT_TRUE (editor.roll.tools.armedLanes.at (9));
    const auto armedBefore = editor.roll.tools.armedLanes;
    // 103 would be position 3 of a copy that holds three lanes, one past the end.
    editor.handleRecordOptionsResult (103, lanes);
    EXPECT_EQ (editor.roll.tools.armedLanes, armedBefore);

    // Recording Settings opens its sheet over the roll.
    editor.handleRecordOptionsResult (20, lanes);
    EXPECT_TRUE (editor.roll.panels.recordingPanelOpen);
}

TEST (EditorRecordOptions, NotesTwiceLeavesRecordingAsItWas)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& armed = rig.processor.midiTakeRecorder.recordMidiNotes;

    editor.handleRecordOptionsResult (1, {});
    EXPECT_TRUE (armed.load());
    // The button has to follow the recorder's flag at once, without a tick in between.
    EXPECT_TRUE (editor.recordButton.armed);
    EXPECT_EQ (entryWithId (editor.buildRecordOptionsMenu ({}), 1).text, kTick + "Notes");

    editor.handleRecordOptionsResult (1, {});
    EXPECT_FALSE (armed.load());
    EXPECT_FALSE (editor.recordButton.armed);
    EXPECT_EQ (entryWithId (editor.buildRecordOptionsMenu ({}), 1).text, "Notes");
}

//==================================================================================================
// Synth tab

TEST (EditorSynthTabMenu, NamesThePluginAndUnloadsItBackToTheRoll)
{
    const auto menu = NorvalentoAudioProcessorEditor::buildSynthTabMenu ("Wavetable One");
    EXPECT_EQ (layoutOf (menu), "[Wavetable One] | 1");
    EXPECT_EQ (entryWithId (menu, 1).text, "Unload Synth");

    EditorTestRig rig;
    rig.processor.useBuiltInSynth = false;
    auto& editor = rig.open();
    editor.showPage (1);
    embedHostedEditor (editor);
    // The tab names the page it leads to: "Piano Roll" while the synth page shows, "Synth" on the
    // roll.
    ASSERT_EQ (editor.synthTab.getLabelText(), "Piano Roll");

    // 2 is not an item of this menu, so the page stays.
    editor.unloadHostedSynth (2);
    EXPECT_EQ (editor.currentPage, 1);

    editor.unloadHostedSynth (1);
    EXPECT_EQ (editor.currentPage, 0);
    EXPECT_TRUE (editor.roll.isVisible());
    EXPECT_EQ (editor.synthTab.getLabelText(), "Synth");
    EXPECT_FALSE (editor.hostedPage.hasHostedEditor());
    EXPECT_FALSE (rig.processor.synthHost.isPluginLoaded());

    // Without a hosted synth a right-click shows nothing.
    editor.synthTab.onRightClick();
}

TEST (EditorMenus, ButtonsOpenTheirMenus)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    // Checks that the handlers are connected without calling them, since a call would open a menu.
    EXPECT_TRUE (editor.fileButton.onClick != nullptr);
    EXPECT_TRUE (editor.settingsButton.onClick != nullptr);
    EXPECT_TRUE (editor.recordButton.onRightClick != nullptr);
    EXPECT_TRUE (editor.synthTab.onRightClick != nullptr);
}

TEST (EditorFileMenu, ExportShowsTheRollAndOpensItsPanelWithTheFormatBackToAutomatic)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    editor.showPage (1);
    ASSERT_FALSE (editor.roll.isVisible());
    // Set away from automatic, to see that opening the panel puts the format back to -1 while the
    // chosen tab stays.
    editor.roll.panels.exportMidiFormat = 0;
    editor.roll.panels.exportTab = 1;

    editor.handleFileMenuResult (23);

    EXPECT_TRUE (editor.roll.isVisible());
    EXPECT_TRUE (editor.roll.panels.exportPanelOpen);
    EXPECT_EQ (editor.roll.panels.exportMidiFormat, -1);
    EXPECT_EQ (editor.roll.panels.exportTab, 1);
}

//==================================================================================================
// The menus' look

TEST (EditorMenus, WhileTheWindowIsOpenEveryMenuIsDrawnInTheGlassLook)
{
    const auto drawMenu = []
    {
        // A highlighted item over the menu's background, as the framework asks the default look.
        juce::Image image (juce::Image::ARGB, 160, 60, true);
        juce::Graphics g (image);
        // Asked for at each call, so the same lambda draws in whatever look is the default at that
        // time: before, during and after the window.
        auto& look = juce::LookAndFeel::getDefaultLookAndFeel();
        look.drawPopupMenuBackground (g, 160, 60);
        look.drawPopupMenuItem (g, { 0, 20, 160, 20 }, false, true, true, false, true, "Open...", {}, nullptr, nullptr);
        return image;
    };

    // Taken before the window exists, this is the look that must return. The point (80, 5) lies
    // above the item, which starts at y 20, so it shows plain background.
    const auto stock = drawMenu().getPixelAt (80, 5);
    {
        EditorTestRig rig;
        rig.open();
        const auto glass = nvtest::saveImageSnapshot (drawMenu(), "editor-menu-glass-look");
        const auto background = glass.getPixelAt (80, 5);
        EXPECT_LT (background.getBrightness(), 0.1f) << background.toString() << ": the dark glass, not the stock grey";
        EXPECT_NE (background.getARGB(), stock.getARGB());
        EXPECT_EQ (glass.getPixelAt (0, 30).getARGB(), juce::Colour (0xff475569).getARGB()) << "its border";
    }

    // The rig went out of scope at the brace above. The default look is shared by the whole
    // process, so closing the editor must put the old one back.
    EXPECT_EQ (drawMenu().getPixelAt (80, 5).getARGB(), stock.getARGB()) << "the stock look is back once it closed";
}
