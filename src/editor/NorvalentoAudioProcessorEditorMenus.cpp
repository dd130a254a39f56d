// The Settings menu (the Preferences button), the record options (a right-click on Record) and the
// synth tab's menu (a right-click on the tab). Every menu is shown asynchronously at its button;
// its completion holds a safe pointer to the editor and does nothing once the editor is gone.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "editor/StandaloneAudioSettings.h"
#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"

namespace
{
using Editor = NorvalentoAudioProcessorEditor;
using SafeEditor = juce::Component::SafePointer<Editor>;

// Settings menu.
enum SettingsItem
{
    // Ids start at 1 because a JUCE popup menu reports 0 when it is dismissed without a choice. No
    // item may use 0, or choosing it would look the same as closing the menu.
    customizeShortcutsItem = 1,
    changeDesignItem = 2,
    userPreferencesItem = 3,
    recordingSettingsItem = 4,
    cameraSettingsItem = 5,
    midiSettingsItem = 6,
    audioSettingsItem = 7,
    fullscreenItem = 8
};

// Record options menu.
constexpr int kNotesItem = 1;
constexpr int kRecordingSettingsItem = 20;
// Lane items take this id plus their index in the lane list, so the fixed items must stay below
// 100 and nothing else may be numbered above it. The fourth lane, index 3, becomes item 103.
constexpr int kFirstLaneItem = 100;

// Synth-tab menu.
constexpr int kUnloadSynthItem = 1;

// These are raw UTF-8 bytes, which is why ticked() reads them through CharPointer_UTF8: a
// juce::String built straight from a char pointer expects plain ASCII.
constexpr const char* kTick = "\xe2\x9c\x93 "; // the check mark and a blank

juce::String ticked (const juce::String& text, bool tick)
{
    return tick ? juce::String (juce::CharPointer_UTF8 (kTick)) + text : text;
}

/** A lane as the record options name it: its own name, else its controller's. */
juce::String laneMenuText (const CcLane& lane)
{
    // A lane without a name falls through to its controller. The numbers -1 and -2 lie outside the
    // MIDI controller range of 0 to 127 and mark the two lanes that are not control changes, so
    // they have to be caught before ccNumberName sees them.
    if (lane.name.isNotEmpty())
        return lane.name;

    if (lane.ccNumber == -1)
        return "Pitch Bend";

    if (lane.ccNumber == -2)
        return "Aftertouch";

    return ccNumberName (lane.ccNumber);
}
} // namespace

//==================================================================================================
void NorvalentoAudioProcessorEditor::wireMenus()
{
    fileButton.onClick = [this] { showFileMenu(); };
    settingsButton.onClick = [this] { showSettingsMenu(); };
    recordButton.onRightClick = [this] { showRecordOptionsMenu(); };
    synthTab.onRightClick = [this] { showSynthTabMenu(); };
}

// Brings the roll forward for menu items that open one of its panels. Such a panel belongs to the
// roll and could not be seen while the synth page hides it, so callers run this before opening
// one. A roll already on screen skips showPage and the layout work that comes with it.
void NorvalentoAudioProcessorEditor::showRollPage()
{
    if (! roll.isVisible())
        showPage (0);

    // The roll's panels a menu opens close by Escape, which only the focused roll hears; a menu
    // picked after toolbar presses alone would leave the keys with the window.
    roll.grabKeyboardFocus();
}

//==================================================================================================
juce::PopupMenu NorvalentoAudioProcessorEditor::buildSettingsMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (customizeShortcutsItem, "Customize Shortcuts");
    menu.addItem (changeDesignItem, "Change Design");
    menu.addSeparator();
    menu.addItem (userPreferencesItem, "User Preferences...");
    menu.addItem (recordingSettingsItem, "Recording Settings...");
    menu.addItem (cameraSettingsItem, "Camera Settings...");
    menu.addSeparator();
    menu.addItem (midiSettingsItem, "MIDI Settings...");

    // In a plug-in the host owns the audio device and the window, so these two items exist only in
    // the standalone application. The menu is built anew at each opening, which keeps the
    // fullscreen mark current.
    if (isStandalone())
    {
        menu.addItem (audioSettingsItem, "Audio Settings...");
        // The mark is part of the text; the menu's own tick stays off.
        menu.addItem (fullscreenItem, ticked ("Fullscreen  (F11)", isFullscreen()));
    }

    return menu;
}

// The call returns while the menu is still open and the choice arrives later, possibly after the
// editor has closed. That is why the completion captures a SafePointer and not a bare this.
void NorvalentoAudioProcessorEditor::showSettingsMenu()
{
    buildSettingsMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&settingsButton),
                                       [safe = SafeEditor (this)] (int result)
                                       {
                                           if (auto* editor = safe.getComponent())
                                               editor->handleSettingsMenuResult (result);
                                       });
}

// Turns a chosen id into its action. Items that belong to the roll go through showRollPage first;
// the MIDI, audio and fullscreen items work from whichever page is showing. A dismissed menu
// arrives as 0 and lands in the default case.
void NorvalentoAudioProcessorEditor::handleSettingsMenuResult (int result)
{
    switch (result)
    {
        case customizeShortcutsItem:
            showRollPage();
            roll.showShortcutEditor();
            roll.repaint();
            break;

        case changeDesignItem:
            showRollPage();
            // Opening this panel only sets a flag that the roll holds, so the repaint after it is
            // what asks for the change to be drawn.
            roll.panels.designPanelOpen = true;
            roll.repaint();
            break;

        case recordingSettingsItem:
            showRollPage();
            roll.showRecordingSettings();
            break;

        case userPreferencesItem:
            showRollPage();
            roll.panels.preferencesPanelOpen = true;
            // Resets the scroll position so that the preferences open at the top and not where
            // they were last left.
            roll.panels.prefsScroll = 0.0f;
            roll.repaint();
            break;

        case cameraSettingsItem:
            showRollPage();
            roll.panels.cameraPanelOpen = true;
            roll.repaint();
            break;

        case midiSettingsItem:  showMidiSettings(); break;
        case audioSettingsItem: showAudioSettingsDialog(); break;
        case fullscreenItem:    toggleFullscreen(); break;
        default: break;
    }

    settingsButton.repaint();
}

//==================================================================================================
juce::PopupMenu NorvalentoAudioProcessorEditor::buildRecordOptionsMenu (const std::vector<CcLane>& lanes) const
{
    juce::PopupMenu menu;
    menu.addItem (kNotesItem, ticked ("Notes", processor.midiTakeRecorder.recordMidiNotes.load()));
    menu.addSeparator();
    menu.addItem (kRecordingSettingsItem, "Recording Settings...");

    if (! lanes.empty())
    {
        menu.addSeparator();
        menu.addSectionHeader ("CC Automation");
        const auto& armed = roll.tools.armedLanes;

        for (size_t i = 0; i < lanes.size(); ++i)
        {
            // The lookup uses find because a lane that was never armed may have no entry. Such a
            // lane counts as not armed, and building the menu adds nothing to the map.
            const auto entry = armed.find (lanes[i].id);
            const bool isArmed = entry != armed.end() && entry->second;
            menu.addItem (kFirstLaneItem + (int) i, ticked (laneMenuText (lanes[i]), isArmed));
        }
    }

    return menu;
}

void NorvalentoAudioProcessorEditor::showRecordOptionsMenu()
{
    // The menu works on a copy: a lane removed while it is open still toggles the copy's id.
    auto lanes = processor.noteStore.copyCcLanes();
    // The same copy of the lanes builds the menu and travels into the completion, so an index
    // means the same lane at both ends even if the store is reordered meanwhile.
    buildRecordOptionsMenu (lanes).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&recordButton),
                                                  [safe = SafeEditor (this), lanes] (int result)
                                                  {
                                                      if (auto* editor = safe.getComponent())
                                                          editor->handleRecordOptionsResult (result, lanes);
                                                  });
}

void NorvalentoAudioProcessorEditor::handleRecordOptionsResult (int result, const std::vector<CcLane>& lanes)
{
    if (result == kNotesItem)
    {
        auto& armed = processor.midiTakeRecorder.recordMidiNotes;
        const bool nowArmed = ! armed.load();
        armed.exchange (nowArmed);
        // The button keeps its own armed flag beside the recorder's atomic one. Both are set from
        // the same value here, since changing the recorder alone would leave the button drawing
        // the old state.
        recordButton.armed = nowArmed;
        recordButton.repaint();
    }
    else if (result == kRecordingSettingsItem)
    {
        showRollPage();
        roll.showRecordingSettings();
    }
    else if (result >= kFirstLaneItem && result - kFirstLaneItem < (int) lanes.size())
    {
        // Undoes the numbering of the menu: with three lanes, results 100 to 102 pass the range
        // test and 102 gives index 2. The subscript creates a false entry for a lane not yet in
        // the map, so its first toggle arms it.
        auto& entry = roll.tools.armedLanes[lanes[(size_t) (result - kFirstLaneItem)].id];
        entry = ! entry;
    }

    roll.repaint();
}

//==================================================================================================
juce::PopupMenu NorvalentoAudioProcessorEditor::buildSynthTabMenu (const juce::String& pluginName)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (pluginName);
    menu.addSeparator();
    menu.addItem (kUnloadSynthItem, "Unload Synth");
    return menu;
}

void NorvalentoAudioProcessorEditor::showSynthTabMenu()
{
    // Unloading is the menu's one action, so without a loaded plug-in no menu appears.
    auto& host = processor.synthHost;

    if (! host.isPluginLoaded())
        return;

    buildSynthTabMenu (host.getPluginName())
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&synthTab),
                        [safe = SafeEditor (this)] (int result)
                        {
                            if (auto* editor = safe.getComponent())
                                editor->unloadHostedSynth (result);
                        });
}

void NorvalentoAudioProcessorEditor::unloadHostedSynth (int result)
{
    if (result != kUnloadSynthItem)
        return;

    // The views of the plug-in are dealt with before the plug-in itself, because a JUCE plug-in
    // editor must be gone before its processor is destroyed. Unloading first could leave a window
    // pointing at a dead processor.
    hostedPage.destroyFloatingWindow();
    hostedPage.showBrowser();
    processor.synthHost.unloadPlugin();
    showPage (0);
    synthTab.setLabelText ("Synth");
    repaint();
}
