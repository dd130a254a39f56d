#pragma once

// NorvalentoAudioProcessorEditor is one class by name and many files by concern. Where things live:
//
//   editor/NorvalentoAudioProcessorEditor.cpp          construction, destruction, deferred start-up
//                                                      tasks, What's New, onboarding
//   editor/NorvalentoAudioProcessorEditorMidiSettings.cpp the MIDI Settings panel's ports, guards,
//                                                      settings and refresh
//   editor/NorvalentoAudioProcessorEditorDocument.cpp  the document's view fields between processor
//                                                      and roll: copied in on open and after a state
//                                                      load, written back every tick and on close
//   editor/NorvalentoAudioProcessorEditorLayout.cpp    resized, size limits, docked mixer, fitting
//                                                      around a hosted plug-in's editor
//   editor/NorvalentoAudioProcessorEditorPages.cpp     the page switch and the quick-start pane
//   editor/NorvalentoAudioProcessorEditorFullscreen.cpp the standalone window's fullscreen mode
//   editor/NorvalentoAudioProcessorEditorTimer.cpp     the 33 ms tick, step by step
//   editor/NorvalentoAudioProcessorEditorPlayhead.cpp  the tick's playing state and play head
//   editor/NorvalentoAudioProcessorEditorTakeDrain.cpp the tick's recorded notes and controller takes
//   editor/tick/NorvalentoAudioProcessorEditorWatches.cpp the tick's watchdogs and once-a-second duties
//   editor/tick/NorvalentoAudioProcessorEditorDisplayTick.cpp the tick's display duties
//   editor/NorvalentoAudioProcessorEditorFiles.cpp     sketch files, import, merge and the MIDI
//                                                      exports: the commands and their completions
//   editor/NorvalentoAudioProcessorEditorExport.cpp    the audio export's window (AudioExportOwner),
//                                                      message boxes and the replace question
//   editor/TemplateCommands.cpp                        the template commands (free functions)
//   editor/NorvalentoAudioProcessorEditorBackground.cpp paint, the logo's mouse, and what is drawn
//                                                      over the children (bevel, overlay, notices)
//   editor/NorvalentoAudioProcessorEditorWiring.cpp    the callbacks of the pages, the mixer panel,
//                                                      the strip, the synth host and the status slot
//   editor/NorvalentoAudioProcessorEditorZOrder.cpp    the detached synth window behind the editor
//   editor/NorvalentoAudioProcessorEditorDetach.cpp    the built-in panel's own window and the strip
//                                                      controls lent to the built-in shell
//   editor/NorvalentoAudioProcessorEditorSynthLoad.cpp the synth menu, the VST3 chooser, the end of a
//                                                      hosted load and the quick-start card's opening
//   editor/NorvalentoAudioProcessorEditorSynthActions.cpp the synth section's actions and the tick's
//                                                      hosted-synth duties
//   editor/NorvalentoAudioProcessorEditorFileMenu.cpp  the File menu and the flows behind it: New
//                                                      Workspace, Scan Audio, image overlay, support
//   editor/NorvalentoAudioProcessorEditorMenus.cpp     the Settings, record-options and synth-tab menus
//   editor/NorvalentoAudioProcessorEditorAudioSettings.cpp  the standalone device's saver and the
//                                                      framework window's Options button
//   editor/NorvalentoAudioProcessorEditorToolbar.cpp   the toolbar's actions, hover hints and the
//                                                      tick's toolbar states
//   editor/NorvalentoAudioProcessorEditorTempo.cpp     the metronome popup and the MIDI stretch
//   voice/calibration/NorvalentoAudioProcessorEditorVoicePresets.cpp   voice start-up and presets
//   voice/panel/NorvalentoAudioProcessorEditorVoiceRoutes.cpp   voice routes read back from takes
//   voice/panel/NorvalentoAudioProcessorEditorVoiceInput.cpp    the microphone, live voice input,
//                                                      the voice window and the route slots
//
// Plain functions that tests call directly: EditorLayout (every rectangle of the layout pass, the
// size limits, the mixer's place, the hosted fit, the fullscreen restore), EditorPlayhead (the
// shown beat) and SynthChoiceRules (the synth menu, the MPE advice, the fit around a loaded
// editor). EditorServices brings the displays, the clocks and the deferred calls, which tests
// replace. State is grouped by concern in plain structs under editor/state/. The toolbar widgets
// (editor/toolbar/) and the status bar hold only display state that the editor writes.

#include "editor/EditorKeyHandler.h"
#include "editor/EditorLayout.h"
#include "editor/EditorOnlineTick.h"
#include "editor/EditorServices.h"
#include "editor/NewsStore.h"
#include "editor/OnlineServices.h"
#include "editor/PaintRegionLog.h"
#include "editor/PerfOverlay.h"
#include "editor/StandaloneAudioSettings.h"
#include "editor/StatusBar.h"
#include "editor/SynthChoiceRules.h"
#include "editor/UpdateBanner.h"
#include "editor/WhatsNewDialog.h"
#include "editor/audioexport/AudioExportFlow.h"
#include "editor/audioexport/AudioExportOwner.h"
#include "editor/state/EditorFullscreenState.h"
#include "editor/state/EditorTickState.h"
#include "editor/state/SynthQuickStartPaneState.h"
#include "editor/toolbar/BpmDisplay.h"
#include "editor/toolbar/FileButton.h"
#include "editor/toolbar/FollowButton.h"
#include "editor/toolbar/FullscreenButton.h"
#include "editor/toolbar/GlassCallOutLookAndFeel.h"
#include "editor/toolbar/MetronomeButton.h"
#include "editor/toolbar/MetronomeVolumePopup.h"
#include "editor/toolbar/MicButton.h"
#include "editor/toolbar/MixerNavButton.h"
#include "editor/toolbar/OutputModePill.h"
#include "editor/toolbar/PlayButton.h"
#include "editor/toolbar/RecordButton.h"
#include "editor/toolbar/RevealButton.h"
#include "editor/toolbar/SettingsButton.h"
#include "editor/toolbar/SoundButton.h"
#include "editor/toolbar/SynthTabButton.h"
#include "editor/toolbar/UndoRedoButton.h"
#include "hosting/FxMixerPanel.h"
#include "hosting/ParamMappingStrip.h"
#include "hosting/scan/DetachedSynthWindow.h"
#include "hosting/scan/FloatContentHost.h"
#include "hosting/scan/HostedPluginEditor.h"
#include "hosting/scan/MpeGuideDialog.h"
#include "instruments/panels/BuiltInSamplerPanel.h"
#include "instruments/panels/BuiltInSynthPanel.h"
#include "instruments/panels/BuiltInSynthShell.h"
#include "io/SketchSaveQueue.h"
#include "live/RoutingDialog.h"
#include "model/CcLane.h"
#include "model/PreparedNotes.h"
#include "platform/MillisecondClock.h"
#include "platform/WebBrowserSeam.h"
#include "roll/view/PianoRollEditor.h"
#include "ui/foundation/RefreshPacedTimer.h"
#include "ui/foundation/ConfirmDialog.h"
#include "ui/foundation/FileChoosers.h"
#include "ui/foundation/MenuLnF.h"
#include "ui/foundation/ModeOnboardingDialog.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/SketchOpenDialog.h"
#include "voice/PitchTracker.h"
#include "voice/calibration/VoiceProfile.h"
#include "voice/panel/VoicePanelState.h"
#include "voice/panel/VoiceSettingsWindow.h"
#include "voice/takes/SharedTakePath.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BackgroundFileRead;
class FileJobNotice;
struct PreparedState;
class InputRecorder;
class NorvalentoAudioProcessor;
class VoiceEngine;
struct VoiceTakeSession;

/** The plug-in's window: everything the user sees. It exists only while the host (or the standalone
    application) shows it; the processor owns the document and outlives any number of editors.

    Members are declared in construction order and torn down in reverse. Message thread only. */
class NorvalentoAudioProcessorEditor : public juce::AudioProcessorEditor,
                                       public juce::Timer,
                                       public AudioExportOwner
{
public:
    using OutputModePill = ::OutputModePill;
    using StatusBar = ::StatusBar;

    /** Watches the mouse over the whole window to keep a detached synth window in its place in the
        stacking order. */
    class SmartZOrderListener : public juce::MouseListener
    {
    public:
        explicit SmartZOrderListener (NorvalentoAudioProcessorEditor& editorToWatch) : editor (editorToWatch) {}

        /** Puts the detached synth window behind the editor's outermost window. */
        void mouseEnter (const juce::MouseEvent&) override;
        /** Hands the detached window back to the synth page, which keeps it on top. */
        void mouseExit (const juce::MouseEvent&) override;

    private:
        NorvalentoAudioProcessorEditor& editor;
    };

    /** Keeps the standalone application's audio device choice: every change the device manager
        reports is written to the standalone property file at once, not only when the program ends.
        It stops listening when detached or destroyed, so the device manager never calls a saver
        that is gone. */
    class DeviceStateSaver : public juce::ChangeListener
    {
    public:
        DeviceStateSaver();
        ~DeviceStateSaver() override;

        /** Listens to this device manager (and no other) from now on. */
        void attach (juce::AudioDeviceManager& deviceManager);
        void detach();
        bool isAttached() const noexcept { return attachedTo != nullptr; }

        void changeListenerCallback (juce::ChangeBroadcaster*) override;

        /** Where the holder whose state is written is found: the standalone window's. */
        std::function<std::optional<StandaloneHolderAccess>()> findHolder;

    private:
        juce::AudioDeviceManager* attachedTo = nullptr;
    };

    static constexpr int kTickIntervalMs = 33;
    static constexpr int kHideOptionsButtonDelayMs = 400;
    static constexpr int kModeOnboardingDelayMs = 600;
    /** Recorded notes moved into the sketch per tick at most; the rest wait for later ticks. */
    static constexpr int kMaxDrainedNotesPerTick = 48;
    /** A CC take closes after this many ticks without recording or new points. */
    static constexpr int kCcTakeIdleTicks = 150;

    explicit NorvalentoAudioProcessorEditor (NorvalentoAudioProcessor& processor,
                                             EditorServices services = EditorServices::system());
    ~NorvalentoAudioProcessorEditor() override;

    //==============================================================================================
    // Component and timer

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    /** The editor tick (NorvalentoAudioProcessorEditorTimer.cpp). */
    void timerCallback() override;

    //==============================================================================================
    // Pages, mixer, size (Pages, Layout, Fullscreen files)

    /** 0 the piano roll, 1 the synth page; lays out and repaints. */
    void showPage (int page);
    void setMixerPanelOpen (bool open);
    void layoutMixerPanel();
    /** Standalone application only: enters or leaves fullscreen. */
    void toggleFullscreen();
    bool isFullscreen() const noexcept { return fullscreen.isFullscreen; }
    /** Grows the editor around the hosted plug-in's editor view. */
    void fitToHostedEditor();

    juce::Rectangle<int> getDisplaysUnionArea() const;
    int getMaxEditorWidth() const;
    int getMaxEditorHeight() const;

    /** The layout pass's input for the current size and widget states. */
    EditorLayoutInput makeLayoutInput() const;

    /** The quick-start pane's click handler (editor coordinates). */
    void handleSynthInfoOverlayClick (float x, float y);
    void redockSynthWindow();
    /** Moves the controls the strip and the built-in shell share to whichever of the two shows. */
    void syncShellStripControls();

    //==============================================================================================
    // Background (NorvalentoAudioProcessorEditorBackground.cpp)

    /** Fills the fill rectangle with the toolbar's vertical gradient over the gradient rectangle. */
    void paintToolbarBand (juce::Graphics& g, juce::Rectangle<float> fill, juce::Rectangle<float> gradient) const;
    /** A visible widget's drop shadow: its cut-corner shape 2 pixels lower. */
    void paintWidgetShadow (juce::Graphics& g, const juce::Component& widget) const;
    /** One separator line of the transport cluster's backdrop, when its body is over 22 high. */
    void paintClusterSeparator (juce::Graphics& g, float x) const;
    /** The quick-start pane over the editor while it is open. */
    void paintSynthCompatibilityPanel (juce::Graphics& g);

    //==============================================================================================
    // Wiring (NorvalentoAudioProcessorEditorWiring.cpp)

    /** Places the status bar in the roll's status slot (statusStripRect). */
    void layoutStatusBar();

    //==============================================================================================
    // Dialogs and start-up (NorvalentoAudioProcessorEditor.cpp)

    /** Opens the What's New dialog on its News tab when preferNews; one at a time. */
    void showWhatsNew (bool preferNews);
    /** The "MIDI Settings" panel over the whole editor, made once and kept while open; a second
        call refreshes, refills and focuses the open one
        (NorvalentoAudioProcessorEditorMidiSettings.cpp). */
    void showMidiSettings();
    /** Brings the open panel up to date with the ports present and the processor's activity;
        nothing while it is closed. */
    void refreshMidiSettingsPorts();
    /** The first-run output-mode choice, shown unless a mode was chosen or a state restored. */
    void showModeOnboarding();
    void setOutputMode (int mode);
    void closeModeOnboarding();
    /** The onboarding or the What's New dialog covers the editor. */
    bool isOverlayOpen() const noexcept { return modeOnboardingDialog != nullptr || whatsNewDialog != nullptr; }
    /** Standalone application only: hides the framework window's own options button. */
    void hideStandaloneOptionsButton();
    bool isStandalone() const noexcept;

    //==============================================================================================
    // Choosing the instrument (NorvalentoAudioProcessorEditorSynthLoad.cpp): the synth menu behind
    // "Browse...", the VST3 chooser, the end of every hosted load and the quick-start card's help
    // button. Asynchronous steps hold a safe pointer and do nothing once the editor is gone.

    /** Starts a quick scan when there are no results and no cache, then shows the menu. */
    void showSynthMenu();
    /** What the synth menu shows now. */
    SynthMenuInput makeSynthMenuInput() const;
    void handleSynthMenuResult (int result);
    /** "Select a VST3 plugin"; a bundle is a folder here, so a folder is accepted too. */
    void browseForSynthFile();
    /** Shows the loading caption and asks the synth host; the host's answer is posted back.
        fromDetectedList adds the callback's own breadcrumb line. */
    /** Loads the file's class pluginClass names (its first instrument when empty) as the synth. */
    void startSynthLoad (const juce::String& path, bool fromDetectedList, const juce::String& pluginClass = {});
    /** The end of a hosted load on the message thread (the loading state already ended): the
        editor on the synth page and the window around it, or the warning and the earlier synth's
        editor back. */
    void completeSynthLoad (bool success, const juce::String& message);
    /** The synth page's help button: the quick-start card, whatever the settings say. */
    void openQuickStartPanel();

    //==============================================================================================
    // The synth section's actions (NorvalentoAudioProcessorEditorSynthActions.cpp)

    /** "New Synth": asks "Switch Synth?" over the whole editor. */
    void askSwitchSynth();
    /** Its answer: on yes the instrument is unloaded and the browser shown. */
    void applySwitchSynth (bool confirmed);
    /** "Detach" / "Re-dock": the built-in panel while the shell shows, else the synth page. */
    void toggleSynthDetached();
    /** "Reset Size": 900 x 700 within 600 x 400 .. 2000 x 1200. */
    void resetWindowSize();
    void openGuideDialog (const juce::String& title, const juce::String& text);
    void closeGuideDialog();
    /** A synth picked in the browser's list. */
    void loadPluginFromBrowser (const juce::String& path, const juce::String& pluginClass);
    void chooseBuiltInSynth();
    /** The built-in shell's "SAMPLER" and "SYNTH" tabs. */
    void selectBuiltInPage (bool sampler);
    void closeBuiltInShell();
    void onSynthPageDetached (bool detached);
    /** Shows the roll with the expression lane of host parameter index, made when missing. */
    void showAutomationLane (int index, const juce::String& name);
    /** Drops the hosted editor before its instance goes (message thread only). */
    void releaseHostedEditorView();

    /** A restored document's voice route slots and spacings replace the voice panel's. */
    void applyRestoredVoiceRoutes();

    /** The six steps the strip's automation help shows. */
    static constexpr const char* kAutomationGuideSteps =
        "Pick a Param slot -- or let Learn take the first free one,Click Learn -- it glows green with a countdown,"
        "Turn ONE knob on the synth or an FX plugin,It binds on the first move and shows Bound: <name>,"
        "Confirm in the Param dropdown -- then automate from your DAW,Use the X button to remove a mapping";

    /** The hosted synth's duties of the tick: a restored synth's editor, the space key lock, the
        state dump file and the quick-start fade. */
    void stepSynthSection();
    /** The mixer and the effect editors docked over the roll step aside while a card of the roll
        (export, scan audio, preferences...) is open, and come back when it closes. */
    void stepMixerBesideRollCards();
    bool mixerSteppedAside = false;
    /** Says which synth a restored sketch could not bring back and where it was, and offers the
        synth browser. */
    void offerBrowserForUnrestoredSynth();
    /** The load completions the tick has seen; another value means a new instance. */
    int seenLoadCompletions = 0;
    /** The space key was down at the previous tick. */
    bool spaceWasDown = false;
    /** The state dump request file the tick looks for: "DUMP_STATE" on the desktop, found on the
        first tick (so that idle ticks build no paths) unless a test set another. */
    juce::File stateDumpRequest;
    /** When the tick next looks for the state dump request (the millisecond counter). */
    juce::uint32 nextStateDumpLookMs = juce::Time::getMillisecondCounter();
    static constexpr juce::uint32 kStateDumpLookIntervalMs = 1000;

    //==============================================================================================
    // Toolbar menus (...FileMenu.cpp, ...Menus.cpp). Each show function builds its menu and shows it
    // asynchronously at its button; the completion holds a safe pointer and does nothing once the
    // editor is gone. Tests read the built menus and call the handlers.

    void showFileMenu();
    juce::PopupMenu buildFileMenu() const;
    void handleFileMenuResult (int result);
    /** The Scan Audio chooser's completion: the roll's Scan Audio dialog for a file, nothing otherwise. */
    void confirmScanAudio (const juce::File& chosen);
    /** The Import Image chooser's completion: the picture under the grid, at the view's left edge. */
    void applyOverlayImage (const juce::File& chosen);
    /** Asks "New Workspace?". */
    void confirmNewWorkspace();
    /** The "New Workspace?" answer: closes the question, and on yes empties the document. */
    void resetWorkspace (bool confirmed);
    /** The support page with the version, the system and the wrapper as its query. */
    static juce::URL makeSupportPageUrl (juce::SystemStats::OperatingSystemType system, bool standalone);
    /** The name the support page gets for the operating system. */
    static juce::String supportPageSystemName (juce::SystemStats::OperatingSystemType system);

    void showSettingsMenu();
    juce::PopupMenu buildSettingsMenu() const;
    void handleSettingsMenuResult (int result);
    void showRecordOptionsMenu();
    /** Notes, the recording settings and one entry per lane of the copy, armed ones ticked. */
    juce::PopupMenu buildRecordOptionsMenu (const std::vector<CcLane>& lanes) const;
    void handleRecordOptionsResult (int result, const std::vector<CcLane>& lanes);
    /** Only while a hosted synth is loaded. */
    void showSynthTabMenu();
    static juce::PopupMenu buildSynthTabMenu (const juce::String& pluginName);
    void unloadHostedSynth (int result);

    //==============================================================================================
    // Sketch files, import, merge and export (NorvalentoAudioProcessorEditorFiles.cpp). Each
    // command launches its chooser in openFileChooser or saveFileChooser; the completion gets the
    // chosen file (empty when the user cancelled) and does the work. Completions hold a safe
    // pointer to the editor and do nothing once it is gone.

    static constexpr const char* kMidiSaveFailedText =
        "Norvalento could not save the MIDI file. Check the folder permissions and free space.";

    void openSketch();
    void saveSketch();
    void importMidiFile();
    void mergeMidiFile();
    void exportMidi();
    void exportMpeMidi();
    /** Writes the notes as an MPE JSON file; no menu item or key offers it. */
    void exportMpeJson();

    /** Reads the sketch and asks what to take from it (the sketch-open dialog). */
    void readSketchFile (const juce::File& chosen);
    /** The sketch-open dialog's answer: 0 cancel, 1 everything, 2 MIDI only, 3 synth only. */
    void applySketchOpenChoice (int choice, const juce::MemoryBlock& bytes, const juce::File& file,
                                std::shared_ptr<PreparedState> prepared = nullptr);
    /** Shows the sketch-open dialog for a sketch read whole and found to be a document; prepared,
        when given, is what "Everything" loads without reading the bytes again. */
    void askWhatToTakeFromSketch (const juce::File& file, const juce::MemoryBlock& bytes,
                                  std::shared_ptr<PreparedState> prepared);
    void writeSketchFile (const juce::File& chosen);
    void importNotesFromFile (const juce::File& chosen);
    void mergeNotesFromFile (const juce::File& chosen);
    /** Completion of Export MIDI (mpe false) and Export MPE MIDI (mpe true). */
    void writeMidiExport (const juce::File& chosen, bool mpe);
    void writeMpeJsonFile (const juce::File& chosen);

    /** Sketches and templates at least this large are read and parsed away from the message
        thread, behind a notice with their progress and a Cancel button; smaller ones are read at
        once. Import and Merge read every file that way. */
    static constexpr juce::int64 kBackgroundReadBytes = 4 * 1024 * 1024;
    /** Far above any sketch: a larger file is refused before it is read into memory whole. */
    static constexpr juce::int64 kMaxSketchBytes = juce::int64 (1) << 30;
    /** The read running away from the message thread (a sketch, a template or a notes file), with
        its notice over the editor; null when none runs. Starting another cancels it. */
    std::unique_ptr<BackgroundFileRead> backgroundRead;
    /** Runs work on a thread of its own behind the notice; then, on the message thread and only
        while the editor exists and the read was not cancelled, the completion work returned. */
    void startBackgroundRead (const juce::File& file,
                              std::function<std::function<void (NorvalentoAudioProcessorEditor&)> (BackgroundFileRead&)> work);
    /** The text for a file that cannot be read: "Could not read", its name and the reason. */
    static juce::String couldNotReadText (const juce::File& file, const juce::String& reason);

    //==============================================================================================
    // Sketch saves (NorvalentoAudioProcessorEditorBackgroundRead.cpp)

    /** Takes a draft of the document and hands it to the processor's save queue, which writes the
        file on its own thread; returns at once. A failure is shown when the save ends, also
        after this window has closed. */
    void startSketchSave (const juce::File& target);
    /** Shows the notice while the processor's saves run, with the file being written and how
        far it got; removes it once they have ended (the editor's tick and each save's end). */
    void refreshSaveNotice();
    /** A save's end, on the message thread: its failure, unless cancelled, in a message box. */
    void sketchSaveEnded (const SketchSaveQueue::Outcome& outcome);
    /** "Failed to save sketch to:", the full path and the reason, one a line. */
    static juce::String sketchSaveFailedText (const juce::File& target, const juce::String& reason);
    /** The notice over the editor while sketch saves run; null when none runs. */
    std::unique_ptr<FileJobNotice> saveNotice;
    /** Places the read's and the save's notices, one above the other when both show. */
    void layOutFileNotices();
    /** True, after a message box with the reason, when the chosen path is no regular file (a
        folder, a device or pipe, a link that leads nowhere or in a loop); true without a word
        when nothing was chosen. */
    bool refuseUnreadable (const juce::File& chosen, const juce::String& title);

    /** Puts the chooser into its slot (deleting the one there) and launches it; the completion
        runs only while the editor exists. */
    void launchFileChooser (FileChooserPtr& slot, FileChooserPtr chooser,
                            std::function<void (NorvalentoAudioProcessorEditor&, const juce::File&)> completion);

    /** Runs write at once, unless the extension rule turned the chosen file into another one that
        exists already: nobody has agreed to replace that one, so the replace question comes
        first and write runs only on yes. */
    void writeUnlessReplaceRefused (const juce::File& chosen, const juce::File& target, std::function<void()> write);

    //==============================================================================================
    // The audio export's window (NorvalentoAudioProcessorEditorExport.cpp)

    juce::Component& getExportCardParent() override { return *this; }
    double getSongEndBeat() override;
    std::optional<juce::Range<double>> getSelectionTimeRange() override;
    void setEditorEnabledForRender (bool enabled) override;
    void hideHostedWindow() override;
    void restoreHostedWindow() override;
    void showBanner (const juce::String& title, const juce::String& subtitle) override;
    bool saveFileSafely (const juce::File& source, const juce::File& target) override;
    /** The replace question over the whole editor, the hosted window hidden while it asks. */
    void askToReplace (const juce::File& target, std::function<void (bool)> onAnswer) override;
    /** Through the services, over the editor. */
    void showMessageBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) override;
    void launchChooser (DescribedFileChooser& chooser, std::function<void (const juce::File&)> onChosen) override;

    //==============================================================================================
    // Voice presets (voice/calibration/NorvalentoAudioProcessorEditorVoicePresets.cpp)

    /** Writes every voice engine, recorder and panel setting with the twelve pad curves into file,
        safely; the banner says whether it was saved. */
    void saveVoicePreset (const juce::File& file);
    /** Reads a voice preset (root "NVVoicePreset") and applies it; false, and nothing changed,
        when the file is no preset. quiet: no banner, and voice input is left as it is. */
    bool loadVoicePreset (const juce::File& file, bool quiet);
    /** loadVoicePreset (file, false) on a later turn of the message loop while the editor still
        exists: the panel control that asks is deleted by the load's rebuild. */
    void loadVoicePresetLater (const juce::File& file);
    /** "Save voice preset": the chosen name with the extension ".mvp", asked about first when
        that turns it into a file that exists. */
    void showSaveVoicePresetDialog();
    /** Gives an open voice window a fresh panel built from the current settings. */
    void rebuildVoiceSettings();
    /** The voice route slot list from the engine's routes that are on. */
    void rebuildVoiceRouteSlots();

    //==============================================================================================
    // Voice profiles (voice/calibration/NorvalentoAudioProcessorEditorVoiceProfiles.cpp; the
    // library's files in voice/calibration/VoiceProfileLibrary.h)

    /** The current profile into the engine and the recorder (VoiceProfileApply::apply). */
    void applyVoiceProfile();
    /** Writes the current profile as "VoiceProfile.xml", safely; true when written. */
    bool saveCurrentVoiceProfile();
    /** At construction: "VoiceProfile.xml", when it reads as a profile, becomes the current
        profile as it is and is applied; otherwise the profile stays fresh and nothing changes. */
    void loadStartupVoiceProfile();
    /** The library profile of the name becomes the current one, applied and saved; false, and
        nothing changed, when its file is missing or is no readable profile. */
    bool loadVoiceProfileFile (const juce::String& name);
    /** The current profile into the library under the cleaned name (".mvc", replacing an older
        ".xml" of that name), then saved as the current profile; false when the name cleans to
        nothing or the file could not be written. */
    bool saveVoiceProfileAs (const juce::String& name);

    //==============================================================================================
    // Voice input and the voice window (voice/panel/NorvalentoAudioProcessorEditorVoiceInput.cpp)

    /** Opens the "Voice / Input Settings" window, or brings it to the front. */
    void showVoiceSettings();
    /** Starts, restarts (the engine refresh) or stops live voice analysis. */
    void setVoiceInputEnabled (bool on);
    /** The microphone button's action; showWindow also opens the voice window. */
    void setMicEnabled (bool on, bool showWindow);
    /** Arms or disarms voice takes; arming switches the microphone on without the window. */
    void setRecordArmed (bool armed);
    /** Copies the voice input and voice take flags into the microphone button and repaints it. */
    void refreshMicButton();
    /** Replaces the route slots from their preset text and publishes them. */
    void parseVoiceRouteSlots (const juce::String& text);
    juce::String joinVoiceRouteSlots() const;
    /** Hands the route slots and spacings to the processor, which saves them with the sketch. */
    void publishVoiceRouteSettings();
    /** The roll's capture densities and smoothing for the tempo. */
    void updateVoiceCaptureSpacing (double bpm);
    /** The target code of route 0..10; any other index reads PUNCH's. */
    int getVoiceRouteTarget (int route) const;
    /** How far before the capture position a note ended from outside is dated: one window. */
    static constexpr juce::int64 kFlushSamplesBack = 1024;
    /** Samples between analysis frames while live voice runs. */
    static constexpr int kLiveVoiceHop = 128;

    /** What voice input takes from the standalone device and the voice bus; tests replace them. */
    struct VoiceInputSeams
    {
        /** The standalone device manager; null in a plug-in or without a standalone window. */
        std::function<juce::AudioDeviceManager*()> deviceManager;
        std::function<bool()> hasAudioInputAvailable;
        std::function<void()> showAudioSettingsDialog;
        /** A send plug-in has written to the voice bus this processor reads. */
        std::function<bool()> voiceBusHasSender;
    };
    VoiceInputSeams voiceInputSeams;

    /** The microphone button is on. */
    bool micOn = false;
    /** Set and cleared with micOn: the tick hands live voice readings to the roll. */
    bool liveTraceOn = false;
    /** The last state asked of setVoiceInputEnabled ("previewMonitor" in presets). */
    bool voiceInputEnabled = false;
    /** Voice takes are armed: playback started now records until the song end. */
    bool recordArmed = false;

    //==============================================================================================
    // Voice routes read back from takes (voice/panel/NorvalentoAudioProcessorEditorVoiceRoutes.cpp)

    /** A fresh extractor of route 0..10 at the processor's tempo, shaped by the route's curve as
        last published; empty without a voice engine or for another index. */
    VoiceFrameExtractor makeVoiceRouteExtractor (int route);
    /** The extractor of the first route, in route order, that is on and aims exactly at target
        (-1 pressure, 74 slide, 10 pan, or a controller); empty when none is. */
    VoiceFrameExtractor getVoiceRouteExtractorForCC (int target);
    /** Prints every route of the take that is on and aims at a global controller into its CC
        lane and shows the lanes. Unless undoPushed says the caller already pushed this take's
        undo entry, one is pushed before the first lane changes. */
    void printVoiceRoutesToCCLanes (const std::vector<PianoRollEditor::VoiceFrameIn>& frames, bool undoPushed = false);
    /** Silences the voice panel's file preview note, once, through the processor's message-thread
        lane of live voice MIDI. */
    void stopVoicePreviewNote();

    //==============================================================================================
    // Voice takes (voice/takes/NorvalentoAudioProcessorEditorVoiceTakes.cpp,
    // voice/takes/NorvalentoAudioProcessorEditorWavTakes.cpp)

    /** A plug-in's take: starts when the armed sketch plays, ends when it stops or its position
        stands still for two seconds. Not in the standalone application, whose takes are WAV files. */
    void stepVoiceTake();
    /** While a WAV take records with live trace on, the frames added since the last tick. */
    void stepWavTakeScan();
    /** Each tick: the standalone's WAV take started or finished, the correction scale and tune
        gate handed to the engine, and the live voice trace drawn on the roll. */
    void serviceVoiceInput();
    /** Starts writing a WAV take in the standalone application, or says why it could not. */
    void recordAudioTakeToWav();
    /** Closes the WAV take and prints what is left of it: notes, trigger hits, lanes. */
    void finishVoiceTake();
    /** Finds note segments in the frames added since the last scan; final closes an open one. */
    void scanVoiceTake (bool final);
    /** Prints frames first..last of the take, cut where a loop wrapped. */
    void analyseTakeRange (int firstFrame, int lastFrame);
    /** One piece of a take through the note print with the engine's settings. */
    void printTakePiece (const std::vector<PianoRollEditor::VoiceFrameIn>& frames);
    /** The beat at which a take's frame was sung: from the host's position history, else the
        take's own clock. */
    double mapTakeToBeats (juce::int64 sampleClock) const;
    /** A beat past the take's loop end, folded back into the loop. */
    double wrapBeatIntoLoop (double beat) const;
    /** A new take's tempo, loop and counters. */
    void resetTakeState();
    /** The take state, made on first use. */
    VoiceTakeSession& takeSession();

    /** The audio file of the last finished voice take; empty until one finished. */
    SharedTakePath lastTakeFile;
    std::unique_ptr<VoiceTakeSession> voiceTakeSession;

    //==============================================================================================
    // Printing a loaded audio file (voice/takes/NorvalentoAudioProcessorEditorVoicePrint.cpp)

    /** The PRINT button: analyses the recorder's loaded file again in the background. */
    void startBackgroundPrint();
    /** The print analysis's answer (null when another job was running): notes and lanes at the
        playhead. */
    void printLoadedAudioAtPlayhead (std::shared_ptr<std::vector<PitchTracker::Frame>> frames);

    //==============================================================================================
    // The document's view fields (NorvalentoAudioProcessorEditorDocument.cpp)

    /** Processor to roll: loop and time signature, snapping, play range, scale, look, designs and
        gradients, view, tools and panels (what a fresh editor and a state load take in). */
    void copyDocumentIntoRoll();
    /** Roll to processor: every view field the document keeps. */
    void writeRollViewToProcessor();
    /** Roll to processor: the designs, gradients and per-key note settings. */
    void writeRollListsToProcessor();
    /** The live groove between the document and the roll, once per tick: the first tick after a
        document was taken in hands the document's six groove fields to the roll; every other tick
        copies the roll's six back. */
    void exchangeGrooveWithProcessor();

    //==============================================================================================
    // Toolbar actions (NorvalentoAudioProcessorEditorToolbar.cpp). Each writes the widget's state
    // at once, so that the new look does not wait for the tick.

    /** Shows its hint in the status bar while the pointer is over its widget (not its children). */
    class HL : public juce::MouseListener
    {
    public:
        HL (NorvalentoAudioProcessorEditor& owner, juce::Component& widget, const juce::String& hint);
        ~HL() override;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

        const juce::Component& getWidget() const noexcept { return widget; }

    private:
        NorvalentoAudioProcessorEditor& editor;
        juce::Component& widget;
        const juce::String hint;
    };

    /** Off (following mode 0, no note followed) from any following mode; mode 1 from off. */
    void toggleFollow();
    void toggleReveal();
    /** Arms or disarms MIDI recording; the roll takes the keyboard focus. */
    void toggleRecordArmed();
    void toggleOutputMuted();
    void toggleMetronome();
    /** Undo (or redo) when there is anything to; nothing is repainted otherwise. */
    void undoOrRedo (bool redo);
    /** The roll's play toggle: starts the own transport at the beat, or stops it. A start with
        recording armed freezes the play range at the song end; a stop lets it go. */
    void togglePlayFromRoll (double startBeat);
    /** Whether the standalone application has no audio device open, so that nothing would move:
        a start then says so on the roll's banner instead of showing a play that never runs.
        Always false in a plug-in; tests replace it. */
    std::function<bool()> hasNoAudioDevice = &standaloneHasNoAudioDevice;


    //==============================================================================================
    // Metronome popup and MIDI stretch (NorvalentoAudioProcessorEditorTempo.cpp)

    /** The metronome's volume popup, read from the processor and writing to it. */
    std::unique_ptr<MetronomeVolumePopup> makeMetronomePopup();
    /** Shows the popup in a call-out pointing at the metronome button. */
    void showMetronomePopup();
    /** Switches to the roll and opens its Stretch MIDI panel, both tempos at the current one. */
    void openStretchMidiPanel();
    /** Re-times the whole sketch by toBpm / fromBpm in one undo step (trigger cues and the loop
        end follow, outside the undo); with setTempo the tempo follows too, or in a plug-in the
        user is asked to set the host's. Nothing for equal tempos. */
    void stretchMidiToBpm (double fromBpm, double toBpm, bool setTempo);

    /** The call-outs' look, made with the first popup. */
    std::unique_ptr<GlassCallOutLookAndFeel> callOutLookAndFeel;
    juce::Component::SafePointer<juce::CallOutBox> metronomeCallOut;

    //==============================================================================================
    // Links and services

    const EditorServices services;
    NorvalentoAudioProcessor& processor;

    //==============================================================================================
    // Members, in construction order.

    /** The menus' look, the default look-and-feel while the window lives: it outlives every
        child and every menu the window opens. */
    VoiceStyleLnF::MenuLnF::ScopedDefault menuLook;
    PerfHudState perfHud;                                                  // 1
    /** The window's paints per region, counted on every paint (paintOverChildren). */
    PaintRegionLog paintRegions;
    /** Whether Ctrl and Alt were down at the last tick (stepSnapModifiers). */
    bool snapCtrlSeen = false, snapAltSeen = false;
    int currentPage = 0;                                                   // 2
    SynthQuickStartPaneState quickStartPane;                               // 3
    // 4: the processor, above.
    FxMixerPanel mixerPanel;                                               // 5
    SynthTabButton synthTab;                                               // 6
    FileButton fileButton;
    UndoRedoButton undoButton, redoButton;
    SettingsButton settingsButton;
    FullscreenButton fullscreenButton;
    MixerNavButton mixerButton;
    EditorTickState tickState;                                             // 7
    FollowButton followButton;                                             // 8
    RevealButton revealButton;
    RecordButton recordButton;
    MicButton micButton;
    PlayButton playButton;
    SoundButton soundButton;
    BpmDisplay bpmDisplay;
    MetronomeButton metronomeButton;
    juce::Rectangle<float> transportClusterRect;                           // 9
    std::unique_ptr<juce::Drawable> logoDrawable;                          // 10
    juce::uint32 logoAccentColour = 0, logoTextColour = 0, logoBackgroundColour = 0;
    /** How often the logo was made: once, and again on each skin change. */
    int logoBuildCount = 0;
    OutputModePill outputModePill;                                         // 11
    StatusBar statusBar;                                                   // 12
    juce::Rectangle<int> statusStripRect;                                  // 13
    juce::String hoverHint;                                                // 14
    juce::OwnedArray<juce::MouseListener> hoverHintListeners;
    std::unique_ptr<SmartZOrderListener> smartZOrderListener;              // 15
    // 16, 17: the audio export, last of all.
    std::unique_ptr<WhatsNewDialog> whatsNewDialog;
    juce::uint32 openTimeMs = 0;                                           // 18
    juce::Rectangle<float> logoHitRect;                                    // 19
    /** Where the status chip was last painted; empty while it does not fit. */
    juce::Rectangle<float> statusChipBounds;
    bool logoHovered = false;
    PianoRollEditor roll;                                                  // 20
    HostedPluginEditor hostedPage;                                         // 21
    BuiltInSynthPanel builtInSynthPanel;                                   // 22
    BuiltInSamplerPanel builtInSamplerPanel;
    BuiltInSynthShell builtInShell { builtInSynthPanel, builtInSamplerPanel };
    std::unique_ptr<DetachedSynthWindow> detachedSynthWindow;              // 23
    std::unique_ptr<FloatContentHost> detachedSynthContent;
    ParamMappingStrip paramStrip;                                          // 24
    EditorFullscreenState fullscreen;                                      // 25
    InputRecorder* inputRecorder = nullptr;                                // 26
    VoiceEngine* voiceEngine = nullptr;
    VoiceProfile voiceProfile;
    VoicePanelState voicePanel;                                            // 27
    DeviceStateSaver deviceStateSaver;                           // 28
    FileChooserPtr voicePresetChooser;                                     // 29
    /** Null while the voice window is closed. */
    std::unique_ptr<VoiceSettingsWindow> voiceWindow;
    std::unique_ptr<ModeOnboardingDialog> modeOnboardingDialog;
    std::unique_ptr<MpeGuideDialog> mpeGuideDialog;
    std::unique_ptr<SketchOpenDialog> sketchOpenDialog;
    std::unique_ptr<ConfirmDialog> confirmDialog;
    std::unique_ptr<RoutingDialog> routingDialog;
    /** The file choosers: open-type commands use the first, save-type ones the second. */
    FileChooserPtr openFileChooser, saveFileChooser;
    UpdateBanner updateBanner { OnlineServices::getInstance(), browser() }; // 30
    /** News fetch, banner reveal and the What's New start-up rule; its opening time starts the
        start-up delay, so it is made with the editor. */
    EditorOnlineTick onlineTick { MillisecondClock::system(), NewsStore::getInstance(),
                                  OnlineServices::getInstance(), Settings::get() };
    /** F10, c, F11, Escape and the space bar. */
    EditorKeyHandler keyHandler;
    /** Whose news the File menu counts as unseen; tests put their own here. */
    NewsStore* newsStore = &NewsStore::getInstance();
    /** The tick (timerCallback) every kTickIntervalMs, on the window's refresh while on screen. */
    RefreshPacedTimer tickPacing { *this, *this, kTickIntervalMs };
    /** The offline render and its cards. Declared last so that it goes first: its destructor
        cancels and joins a running render and gives the processor back while everything the
        render's callbacks reach (the roll, the pages) still exists. */
    AudioExportFlow audioExport { *this, processor };

    //==============================================================================================
    // The synth browser's gear menu: the folders scans look in and how a hosted editor is shown
    // (NorvalentoAudioProcessorEditorScanPaths.cpp).

    /** Shows the menu at the synth page's gear button, asynchronously. */
    void showScanPathsMenu();
    juce::PopupMenu buildScanPathsMenu() const;
    /** The menu's choice: 0 when it was dismissed. */
    void handleScanPathsMenuResult (int result);
    /** The folder chooser's answer: an existing folder joins the custom scan folders. */
    void addChosenScanPath (const juce::File& chosen);

    static constexpr int kAddScanPathItem = 100;
    static constexpr int kFirstDisplayModeItem = 301;
    /** Removal items: 200 + index for the first hundred folders, 1000 + index beyond, so that
        they never reach the display-mode items. */
    static int removeScanPathItemId (int index) noexcept { return index < 100 ? 200 + index : 1000 + index; }

    //==============================================================================================
    // The built-in panel's own window and the controls the strip lends the shell
    // (NorvalentoAudioProcessorEditorDetach.cpp).

    /** Pops the built-in synth's or sampler's panel out into a window of its own, 1020 x 840 and
        centred; nothing while one is open. */
    void detachBuiltInPanel();
    /** The built-in shell's visibility when syncShellStripControls last ran. */
    bool shellSeenVisible = false;

private:
    // Construction steps that stand apart.
    void wireToolbar();
    /** The File, Settings, record-options and synth-tab menus on their buttons. */
    void wireMenus();
    /** Standalone only: the device saver on the standalone device manager. */
    void attachDeviceStateSaver();
    /** When the roll is hidden, shows page 0. */
    void showRollPage();
    /** A chooser that only its launch and its completion own (Scan Audio, Import Image). */
    void launchOwnedChooser (FileChooserPtr chooser, void (NorvalentoAudioProcessorEditor::*completion) (const juce::File&));
    void wireToolbarActions();
    void attachHoverHints();
    void closeToolbarCallOuts();
    void wirePages();
    void wirePageCallbacks();
    EditorKeyHandler::Actions makeKeyActions();
    /** The figures the performance overlay and report show, the roll's paint counts included. */
    PerfFigures capturePerfFigures();
    WebBrowserSeam& browser() const;
    HostedWindowHelpers& windowHelpers() const;
    void postStartupSizeTask (juce::Point<int> size);
    void scheduleGuarded (int delayMs, std::function<void (NorvalentoAudioProcessorEditor&)> task);
    void applyDefaultTemplateOnce();
    void startVoice (bool firstEditorOfProcessor);

    /** Import (replaceNotes) and Merge: the file's notes, limited to what the sketch can hold,
        added in one undo step. */
    void addNotesFromFile (const juce::File& chosen, bool replaceNotes);
    /** A notes file read for Import or Merge on the reading thread: the store's note list as it
        will be and the roll's index of it, or why the file could not be read. */
    struct PreparedNotesFile
    {
        PreparedNotes prepared;
        std::unique_ptr<RollNoteIndex> index;
        juce::String failure;
    };

    /** The window's part of addNotesFromFile: the prepared list swapped into the store as one undo
        step and the roll's index with it; the reason or the notice when there are no notes. */
    void addPreparedNotes (const juce::File& chosen, PreparedNotesFile&& read, bool replaceNotes);
    /** The second half of addNotesFromFile, once the notes are read: the reason when none could
        be, the notice when the file held none, else the notes added. */
    void addReadNotes (const juce::File& chosen, std::vector<Note>&& notes, const juce::String& failure, bool replaceNotes);

    /** Adds a full-window dialog as the topmost child with the focus. */
    void showFullWindowDialog (juce::Component& dialog);
    /** The MIDI Settings panel's requests turned into changes of the processor's ports. */
    void wireRoutingDialog (RoutingDialog& dialog);
    void toggleMidiInput (const juce::String& name, bool enable);
    void chooseMidiOutput (const juce::String& name);
    void applyMidiSettings();
    void closeMidiSettings();
    /** The hardware ports the panel lists and opens (the services' or the system's). */
    MidiPorts& midiPorts() const;

    // Steps of the tick, in their order (NorvalentoAudioProcessorEditorTimer.cpp).
    void stepFollowAndReveal();
    void stepTempoDisplay();
    void stepOutputModePill();
    /** Undo and Redo, Record, Sound: what the store and the processor say now. */
    void stepToolbarState();
    void stepDocumentReload();
    void stepDocumentWriteBack();
    void stepPlayState();
    /** The header's status chip follows both transports, whatever else repaints. */
    void stepStatusChip();
    void stepPlayheadStrip();
    void stepDrainRecordedNotes();
    void stepDrainRecordedEvents();
    /** Closes the CC take when recording stops or after kCcTakeIdleTicks idle ticks. */
    void stepCloseCcTake (bool lanesChanged);
    /** Reduces the closed CC take's lanes and says so on the status line. */
    void closeCcTake();
    /** The lanes armed for recording reach the processor's capture list. */
    void stepArmedCcLanes();

    // Watches and set-up duties of the tick (NorvalentoAudioProcessorEditorWatches.cpp).
    void stepTriggerFeatures();
    void stepFeedbackCheck();
    void stepFirstRunMidiInputs();
    void stepVoicePreviewNote();
    void stepOneSecondBlock();
    void stepWantedMidiInputs();
    void stepRecordingWatches();

    // Display duties of the tick (NorvalentoAudioProcessorEditorDisplayTick.cpp).
    void stepStandaloneWindow();
    void stepSoundingKeys();
    void stepPopupColours();
    void stepVoiceBanners();
    void stepBuiltInKeys();
    void stepHostCursorMarker();
    void stepTakeResetRepaint();
    /** 30 ticks a second, 60 while the sketch plays on the roll's page. */
    void stepTickRate();
    /** The status bar's message: the editor's hover hint, the chord at the play head while playing,
        else the roll's hint line with its picture (NorvalentoAudioProcessorEditorStatusLine.cpp). */
    void stepStatusLine();
    /** The roll's snap toolbar shows the snaps a held Ctrl or Alt suspends. The framework tells
        only the component under the pointer that they went up or down, so with the pointer
        elsewhere (the toolbar, the title bar) the tick repaints that strip when they change. */
    void stepSnapModifiers();

    // The play head's pieces (NorvalentoAudioProcessorEditorPlayhead.cpp).
    bool isSketchPlaying() const noexcept;
    double getPlayPosition() const noexcept;
    void repaintPlayheadStrips();
    void repaintTriggerPlayheads();

    void enterFullscreen();
    void leaveFullscreen();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NorvalentoAudioProcessorEditor)
};
