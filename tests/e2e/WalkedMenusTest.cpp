#include "app/ChooserNameBox.h"
#include "e2e/WalkedControls.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "editor/Oscilloscope.h"
#include "editor/WhatsNewDialog.h"
#include "io/DroppedFiles.h"
#include "roll/commands/VisualizerWindows.h"
#include "roll/panels/RollCardLayouts.h"
#include "roll/panels/scan/ScanAudioDialog.h"
#include "roll/panels/settings/HelpOverlayLayout.h"
#include "roll/panels/settings/PreferencesLayout.h"
#include "roll/panels/settings/RecordingPanelLayout.h"
#include "roll/panels/theme/ThemePanelInput.h"
#include "roll/panels/theme/ThemePanelLayout.h"
#include "roll/view/PianoRollEditor.h"
#include "ui/foundation/ConfirmDialog.h"
#include "ui/foundation/FileChoosers.h"
#include "ui/foundation/Settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using nvtest::NamedBox;

// Where the File and Settings menus' items are reached from, and the ways out of what they open,
// for the window walk's menus table (controls-menus.tsv). A menu item is reached as a person
// reaches it with the keys: a click on its menu's button, then Down to the item and Return; its
// row names the item and presses at its button. The table says how many Downs; the test below
// holds those counts to the menus the product builds.

namespace
{
/** An item of the walk: its name in the table, its menu, its id in that menu. */
struct MenuWalkItem
{
    const char* name;
    bool fileMenu;
    int id;
};

// The ids are the menus' own (the File menu's and the Settings menu's result ids).
const MenuWalkItem menuWalkItems[] = {
    { "menus_new_workspace", true, 16 },       { "menus_open_sketch", true, 20 },
    { "menus_save_sketch", true, 21 },         { "menus_open_template", true, 26 },
    { "menus_save_template", true, 27 },       { "menus_export", true, 23 },
    { "menus_import_midi", true, 1 },          { "menus_merge_midi", true, 13 },
    { "menus_scan_audio", true, 7 },           { "menus_import_image", true, 10 },
    { "menus_visualizer", true, 17 },          { "menus_help", true, 14 },
    { "menus_whats_new", true, 28 },           { "menus_report_problem", true, 29 },
    { "menus_customize_shortcuts", false, 1 }, { "menus_change_design", false, 2 },
    { "menus_user_preferences", false, 3 },    { "menus_recording_settings", false, 4 },
    { "menus_camera_settings", false, 5 },     { "menus_midi_settings", false, 6 },
    { "menus_audio_settings", false, 7 },      { "menus_fullscreen", false, 8 },
    { "menus_undo", true, 4 },                 { "menus_redo", true, 5 },
    { "menus_scan_four_tones", true, 7 },      { "menus_clear_scan", true, 8 },
};

/** How many presses of Down reach the item with this id from a menu just opened: the keys step
    over separators and disabled items. 0 when the menu has no such item the keys can reach. */
int downsToMenuItem (const juce::PopupMenu& menu, int id)
{
    int downs = 0;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (! item.isEnabled || item.itemID == 0 || item.isSectionHeader)
            continue;

        ++downs;

        if (item.itemID == id)
            return downs;
    }

    return 0;
}
} // namespace

TEST (WalkedControls, SayWhereMenusAre)
{
    if (! nvtest::walkAsksForPlaces())
        GTEST_SKIP() << "run by walk_controls_e2e.sh";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();
    auto& roll = editor.roll;
    editor.createComponentSnapshot (editor.getLocalBounds());

    const auto inEditor = [&editor] (juce::Component& c) { return editor.getLocalArea (&c, c.getLocalBounds()); };
    const auto rollOrigin = inEditor (roll).getPosition();
    const auto inRoll = [rollOrigin] (juce::Rectangle<float> r) { return r.getSmallestIntegerContainer() + rollOrigin; };

    std::vector<NamedBox> boxes;

    for (const auto& item : menuWalkItems)
        boxes.emplace_back (item.name, inEditor (item.fileMenu ? static_cast<juce::Component&> (editor.fileButton)
                                                               : static_cast<juce::Component&> (editor.settingsButton)));

    // The ways out of what the items open, each in the state that shows it.
    ConfirmDialog question ("New Workspace?", "", "New Workspace", true, "Cancel");
    question.setBounds (editor.getLocalBounds());
    boxes.emplace_back ("menus_workspace_cancel", question.getCancelButtonBounds().getSmallestIntegerContainer());

    editor.showWhatsNew (true);
    ASSERT_NE (editor.whatsNewDialog, nullptr);
    boxes.emplace_back ("menus_whats_new_close",
                        editor.getLocalArea (editor.whatsNewDialog.get(), editor.whatsNewDialog->getCloseButtonBounds().getSmallestIntegerContainer()));

    roll.panels.helpOverlayOpen = true;
    boxes.emplace_back ("menus_help_close", inRoll (roll.getHelpOverlayLayout().close));
    roll.panels.helpOverlayOpen = false;

    roll.panels.preferencesPanelOpen = true;
    boxes.emplace_back ("menus_preferences_close", inRoll (roll.getPreferencesLayout().close));
    roll.panels.preferencesPanelOpen = false;

    roll.showRecordingSettings();
    boxes.emplace_back ("menus_recording_close", inRoll (roll.getRecordingPanelLayout().close));

    boxes.emplace_back ("menus_camera_close", inRoll (RollCardLayouts::cameraSettings (roll.getLocalBounds().toFloat()).close));
    boxes.emplace_back ("menus_design_close", inRoll (ThemePanelInput::layoutFor (roll).closeButton));

    // The Export panel closes on a press beside it: the empty grid left of it, half way down.
    const auto grid = roll.getGridArea();
    const auto panel = roll.getExportPanelBounds().toFloat();
    const auto beside = juce::Rectangle<float> (20.0f, 20.0f).withCentre ({ (grid.getX() + panel.getX()) / 2.0f, panel.getCentreY() });
    boxes.emplace_back ("menus_export_beside", inRoll (beside));

    // The Scan Audio dialog a chosen recording opens over the roll: its "Scan".
    const auto scanDialog = ScanAudioDialog::compute (roll.getLocalBounds().toFloat(), Settings::get().getUiScale(), true);
    boxes.emplace_back ("menus_scan_dialog_scan", inRoll (scanDialog.scan));

    // A visualizer is a floating panel over the grid; its cross is placed while it paints.
    roll.openVisualizer();
    ASSERT_NE (roll.visualizers, nullptr);
    ASSERT_FALSE (roll.visualizers->getWindows().empty());
    auto& visualizer = *roll.visualizers->getWindows().back();
    editor.createComponentSnapshot (editor.getLocalBounds());
    boxes.emplace_back ("menus_visualizer_close",
                        editor.getLocalArea (&visualizer, visualizer.layout.closeButton.getSmallestIntegerContainer()));
    roll.closeAllVisualizers();

    // The framework's own save dialog, as the Save items make it, at the size it takes without a
    // preview: its "file:" box.
    boxes.emplace_back ("chooser_name", nvtest::chooserNameBox (FileChooserModes::saveFileAskingToReplace, "Save Sketch", true));

    // A grid cell a Pencil click fills with a one-beat note: pitch 64 from beat 2 (the .notes file).
    const auto cellY = (roll.pitchToY (64) + roll.pitchToY (63)) / 2.0f;
    boxes.emplace_back ("menus_note_cell", inRoll (juce::Rectangle<float> (4.0f, 4.0f).withCentre ({ roll.beatToX (2.1), cellY })));

    boxes.emplace_back ("menus_roll_body", inEditor (roll).withBottom (inEditor (editor.statusBar).getY()));
    nvtest::printControls (boxes);
}

TEST (WalkedMenus, TableReachesTheItemsItNames)
{
    // A fresh app: nothing to undo or redo, no scan, no picture, no visualizer open.
    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();
    const auto fileMenu = editor.buildFileMenu();
    const auto settingsMenu = editor.buildSettingsMenu();

    std::map<std::string, int> downs;

    for (const auto& item : menuWalkItems)
        downs[item.name] = downsToMenuItem (item.fileMenu ? fileMenu : settingsMenu, item.id);

    // A picture imported, File > Clear Image is offered.
    auto picture = DroppedFiles::loadPicture (juce::File (juce::String (NV_TEST_FIXTURES_DIR) + "/images/walk-overlay.png"));
    ASSERT_TRUE (picture.isValid());
    editor.roll.placeOverlayPicture (std::move (picture));
    downs["menus_clear_image"] = downsToMenuItem (editor.buildFileMenu(), 11);
    editor.roll.clearImageOverlay();

    // The table's last rows draw a note, then undo it and redo it through the File menu: each
    // item is reached in the state its row finds.
    auto& store = rig.processor.noteStore;
    store.pushUndo();
    Note drawn;
    drawn.noteNumber = 64;
    drawn.startBeat = 2.0;
    drawn.lengthBeats = 1.0;
    store.addNoteWithData (drawn);
    downs["menus_undo"] = downsToMenuItem (editor.buildFileMenu(), 4);
    store.undo();
    downs["menus_redo"] = downsToMenuItem (editor.buildFileMenu(), 5);

    // Then, with Undo offered again, a recording is scanned, and only then is Clear Scan offered.
    store.redo();
    downs["menus_scan_four_tones"] = downsToMenuItem (editor.buildFileMenu(), 7);
    auto& scan = rig.processor.audioScan;
    scan.startImport (juce::String (NV_TEST_FIXTURES_DIR) + "/voice/four-tones.wav", 120.0, 0.0);
    scan.waitForImport();
    ASSERT_TRUE (scan.hasAudio());
    // The roll centres on the recording's median pitch: for four equal tones, one of the middle two.
    EXPECT_GE (scan.getMedianPitch(), 64.0);
    EXPECT_LE (scan.getMedianPitch(), 67.0);
    downs["menus_clear_scan"] = downsToMenuItem (editor.buildFileMenu(), 8);

    const juce::File table (juce::String (NV_TEST_FIXTURES_DIR) + "/../e2e/controls-menus.tsv");
    ASSERT_TRUE (table.existsAsFile());
    int menuRows = 0;

    for (const auto& line : juce::StringArray::fromLines (table.loadFileAsString()))
    {
        const auto fields = juce::StringArray::fromTokens (line, "\t", {});

        if (line.startsWith ("#") || fields.size() < 2 || ! fields[1].startsWith ("menu:"))
            continue;

        ++menuRows;
        const auto name = fields[0].toStdString();
        ASSERT_EQ (downs.count (name), 1u) << name << " is no item of the menus";
        EXPECT_EQ (fields[1].fromFirstOccurrenceOf ("menu:", false, false).getIntValue(), downs[name])
            << name << " is not the item its row's keys reach";

        // A row's way out through the menus chooses its own item again (Fullscreen) or, for the
        // picture's row, File > Clear Image.
        for (const auto& step : juce::StringArray::fromTokens (fields[4], "+", {}))
        {
            if (! step.startsWith ("menu:"))
                continue;

            const auto downsOut = step.fromFirstOccurrenceOf ("menu:", false, false).getIntValue();
            EXPECT_TRUE (downsOut == downs[name] || downsOut == downs["menus_clear_image"])
                << name << ": its way out is neither its own item nor Clear Image";
        }
    }

    EXPECT_GE (menuRows, (int) std::size (menuWalkItems));
}
