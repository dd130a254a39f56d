#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <map>

/** The per-user folder: the user's application-data folder plus "Norvalento". Not created here.
    When the system names no application-data folder, the temporary folder stands in for it so
    that no file ever lands in the file-system root. */
juce::File getAppDataFolder();

/** "settings.json" in the per-user folder; creates the folder when it is missing. */
juce::File getSettingsFile();

/** Height of the editor's header strip: 26 px times the effective UI scale, truncated. */
int headerHeight();

/** The process-wide per-user preferences, kept in "settings.json".

    Fields are public: panels read them directly, and some write them directly and then call
    save(). The setters that commit a choice save at once; the ones a slider calls while it is
    dragged do not, and the slider's owner saves when the mouse is released.

    Message thread only, except the UI-scale fields, recordOffsetMs and usageTelemetryEnabled,
    which are atomics so that painters on other threads, the processor preparing to play and
    the usage ping's thread may read them.
*/
class Settings
{
public:
    /** The one record, loaded from the settings file on first use. */
    static Settings& get();

    /** A record holding the creation values; nothing is read. get() is the normal way in. */
    Settings();

    /** What get() does once: load(), then give the installation a sessionId when it has none.
        The new id is written at once, except when an existing settings file could not be read:
        that file is left untouched until a setter or an explicit save() writes, which first
        renames it to "settings.json.bad". */
    void initialiseOnFirstUse();

    /** Reads the settings file over the current fields; out-of-range values are clamped. */
    void load();

    /** Writes every persisted field through a temporary file moved over the settings file. An
        unreadable file found by load() is first renamed to "settings.json.bad"; when that fails,
        nothing is written. */
    void save();

    //==============================================================================
    /** The UI scales the settings cards offer, in percent. */
    static constexpr std::array<int, 5> kUiScalePercents { 100, 125, 150, 175, 200 };

    int getUiScalePercent() const noexcept;
    float getUiScale() const noexcept;
    void setUiScalePercent (int percent);

    bool isShowQuickStartOnOpen() const noexcept          { return showQuickStartOnOpen; }
    void setShowQuickStartOnOpen (bool shouldShow);

    int getRightClickMode() const noexcept                { return rightClickMode; }
    void setRightClickMode (int mode);

    void setPointTimeRail (bool enabled);
    void setRealisticPianoKeys (bool enabled);
    void setBarGroupShading (bool enabled);
    void setViewBeforeBarOne (bool enabled);

    bool isScanOverlayOnTop() const noexcept              { return scanOverlayOnTop; }
    void setScanOverlayOnTop (bool onTop);

    void setScanPanelSections (int sections);
    void setJiRootSource (int source);

    int getRecordOffsetMs() const noexcept                { return recordOffsetMs.load (std::memory_order_relaxed); }
    void setRecordOffsetMs (int offsetMs);

    /** Called while the slider is dragged: does not save. */
    void setTrackpadScrollSpeed (float speed);

    bool isAutoExpandTimeline() const noexcept            { return autoExpandTimeline; }
    void setAutoExpandTimeline (bool enabled);

    bool isHideGhostsDuringPlayback() const noexcept      { return hideGhostsDuringPlayback; }
    void setHideGhostsDuringPlayback (bool hide);

    void setMpeHighSampleRecording (bool enabled);

    int getRecordSimplifyMode() const noexcept            { return recordSimplifyMode; }
    void setRecordSimplifyMode (int mode);

    float getRecordSimplifyStrength() const noexcept      { return recordSimplifyStrength; }
    void setRecordSimplifyStrength (float strength, bool saveNow);

    float getRecordSimplifyStrengthExpr() const noexcept  { return recordSimplifyStrengthExpr; }
    void setRecordSimplifyStrengthExpr (float strength, bool saveNow);

    bool isRecordCaptureLfos() const noexcept             { return recordCaptureLFOs; }
    void setRecordCaptureLfos (bool capture);

    void setMidiInputsChosen();

    bool isPreserveFineTuning() const noexcept            { return preserveFineTuning; }
    void setPreserveFineTuning (bool preserve);

    bool isVoicePolishPass() const noexcept               { return voicePolishPass; }
    void setVoicePolishPass (bool polish);

    bool isKeepTakeOriginal() const noexcept              { return keepTakeOriginal; }
    void setKeepTakeOriginal (bool keep);

    bool isSynthOpensDetached() const noexcept            { return synthOpensDetached; }

    float getCameraFollowSmoothing() const noexcept       { return cameraFollowSmoothing; }
    /** Called while the slider is dragged: does not save. */
    void setCameraFollowSmoothing (float smoothing);

    bool isCameraRightClickFollow() const noexcept        { return cameraRightClickFollow; }
    void setCameraRightClickFollow (bool follow);

    float getCameraShakeAmount() const noexcept           { return cameraShakeAmount; }
    /** Called while the slider is dragged: does not save. */
    void setCameraShakeAmount (float amount);

    bool getRecordCountIn() const noexcept                { return recordCountIn; }
    void setRecordCountIn (bool countIn);

    /** Called while the slider is dragged: does not save. */
    void setBrushSimplify (float amount);

    bool isBrushSnapStart() const noexcept                { return brushSnapStart; }
    void setBrushSnapStart (bool snap);

    /** 0 or less means automatic; other widths are kept within 28..240 px. */
    void setPianoKeyUserWidth (int widthPx);

    /** Sets the grid opacity and remembers it for the named theme skin. */
    void setGridOpacity (const juce::String& themeName, float opacity);

    bool isSynthSpaceLock() const noexcept                { return synthSpaceLock; }

    void setQuickBarCollapsed (bool collapsed);

    int getAssignWidthSrc() const noexcept                { return assignWidthSrc.load(); }
    /** Any thread (a plug-in state load): the value is set at once, the file written on the
        message thread. */
    void setAssignWidthSrc (int source);

    int getKeyboardLayout() const noexcept                { return keyboardLayout; }

    bool isUseSoftwareRenderer() const noexcept           { return useSoftwareRenderer; }
    void setUseSoftwareRenderer (bool useSoftware);

    void setUsageTelemetryEnabled (bool enabled);

    /** The stored folder when it still exists, else the Documents folder, else an empty path. */
    juce::File getLastBrowseDirectory() const;
    /** Stores the folder itself, or the folder holding a chosen file, and saves. */
    void setLastBrowseDirectory (const juce::File& fileOrFolder);

    bool getShowWhatsNewOnStartup() const noexcept        { return showWhatsNewOnStartup; }
    bool isFreshInstall() const noexcept                  { return freshInstall; }

    //==============================================================================
    static constexpr int minUiScalePercent = 100;
    static constexpr int maxUiScalePercent = 200;
    static constexpr int minRecordOffsetMs = -150;
    static constexpr int maxRecordOffsetMs = 150;
    static constexpr int minPianoKeyWidthPx = 28;
    static constexpr int maxPianoKeyWidthPx = 240;
    static constexpr int defaultKeyAnalysisBars = 4;

    //==============================================================================
    /** The folders a plug-in scan looks in: getDefaultScanPaths(), then customScanPaths in the
        order the user added them. Nothing is removed or tested here; a scan skips every entry
        that is not an existing folder. Message thread: a scan thread is handed a copy made when
        it starts, so that editing the custom list never races a running scan. */
    static juce::Array<juce::File> getScanPaths();

    /** The system's VST3 folders: ~/.vst3, /usr/lib/vst3 and /usr/local/lib/vst3, unless a test
        replaced them. */
    static juce::Array<juce::File> getDefaultScanPaths();

    /** Tests only: the folders getDefaultScanPaths() answers from now on; null restores the
        system's folders. Message thread. */
    static void replaceDefaultScanPathsForTests (const juce::Array<juce::File>* folders);

    juce::Array<juce::File> customScanPaths;
    juce::String defaultMidiDirectory;
    juce::String sessionId;
    bool showQuickStartOnOpen = true;
    int rightClickMode = 0;
    std::atomic<int> uiScale { 100 };
    std::atomic<int> uiScalePlugin { -1 };
    std::atomic<bool> runningAsPlugin { false };                // runtime only
    bool showSynthQuickStart = true;
    bool showModeOnboarding = true;
    bool realisticPianoKeys = true;
    bool pointTimeRail = false;
    bool scanOverlayOnTop = false;
    int scanPanelSections = 1;
    int jiRootSource = 0;
    bool viewBeforeBarOne = false;
    bool barGroupShading = true;
    bool timeSnapping = true;
    bool pitchSnapping = true;
    float scaleWashBrightness = 1.0f;
    int pitchBendRange = 48;
    std::atomic<int> recordOffsetMs { 0 };
    double followOffset = 0.0;
    float trackpadScrollSpeed = 4.0f;
    bool autoExpandTimeline = false;
    bool hideGhostsDuringPlayback = false;
    bool mpeHighSampleRecording = false;
    int recordSimplifyMode = 0;
    float recordSimplifyStrength = 1.0f;
    float recordSimplifyStrengthExpr = 0.75f;
    bool recordCaptureLFOs = true;
    bool midiInputsChosen = false;
    bool preserveFineTuning = false;
    bool voicePolishPass = true;
    bool keepTakeOriginal = false;                              // runtime only
    bool mixerPanelOpen = true;
    bool synthOpensDetached = true;
    int mixerPanelX = -1;
    int mixerPanelY = -1;
    int keyAnalysisBars = defaultKeyAnalysisBars;
    float cameraFollowSmoothing = 0.5f;
    bool cameraRightClickFollow = true;
    float cameraShakeAmount = 0.0f;
    bool recordCountIn = true;
    float brushSimplify = 0.3f;
    bool brushSnapStart = true;
    float gridOpacity = 0.65f;
    int pianoKeyUserWidth = 0;
    bool synthSpaceLock = false;
    std::map<juce::String, float> themeGridOpacity;
    std::map<juce::String, float> themeGridTone;
    int pluginHostingMode = 0;
    bool quickBarCollapsed = false;
    // Runtime only, kept in the plug-in state: a host saves it on its own thread while a load on
    // that thread has handed the new value to the message thread.
    std::atomic<int> assignWidthSrc { 0 };
    int keyboardLayout = 0;
    bool useSoftwareRenderer = false;
    int settingsSchemaVersion = 0;
    bool detachedSynthOnTop = true;
    std::atomic<bool> usageTelemetryEnabled { false };          // read by the usage ping's thread
    juce::String lastBrowseDirectory;
    juce::StringArray seenNewsIds;
    juce::String lastSeenWhatsNewVersion;
    bool showWhatsNewOnStartup = true;
    bool freshInstall = false;                                  // runtime only

private:
    enum class FileState { notRead, missing, unreadable, keptAside, read };
    FileState fileState = FileState::notRead;

    JUCE_DECLARE_NON_COPYABLE (Settings)
};
