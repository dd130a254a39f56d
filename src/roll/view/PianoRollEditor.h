#pragma once

// PianoRollEditor is one class by name and many files by concern. Where things live:
//
//   roll/view/PianoRollEditor.cpp               construction, overlays and gestures, key labels,
//                                               repaint routing
//   roll/view/PianoRollEditorGeometry.cpp       beats, pitches and pixels; timeline, song and
//                                               sketch ends; scale, names, keyboard width
//   roll/view/PianoRollEditorCache.cpp          note and lane copies of the store, parameter lanes
//   roll/view/PianoRollEditorTimer.cpp          the 33 ms tick, step by step
//   roll/view/PianoRollEditorHolds.cpp          the tick's held menu, long press and count-in
//   roll/view/PianoRollEditorServices.cpp       theme grid, time signature, expression panel
//                                               animation, status text, selection bounds
//   roll/view/PianoRollEditorCursors.cpp        tool cursors and pictures
//   roll/view/PianoRollEditorPaint.cpp          the paint pass: preparation, the layer order (its
//                                               step table names every layer's painter and file)
//                                               and the shapes the pass draws itself
//   roll/view/PianoRollEditorGrid.cpp           the grid layer and its cached picture
//   roll/view/PianoRollEditorRuler.cpp          the time ruler
//   roll/view/PianoRollEditorKeyboard.cpp       the keyboard column
//   roll/view/PianoRollEditor<Layer>.cpp        one file per further layer of the pass (Notes,
//                                               CurveOverlays, ExpressionPanel, TopStrip, QuickBar,
//                                               Overlays, Badges, Playheads, Navigator, ...)
//   roll/commands/, roll/panels/                the layers and in-canvas panels of the commands
//                                               and of the panels, stamps and brush
//   roll/view/PianoRollEditorStampPreview.cpp   the tick's stamp chord preview
//   roll/view/PianoRollEditorPerform.cpp        the tick's Perform take
//   roll/editing/PianoRollEditorInput.cpp       mouse and keyboard input
//   roll/editing/PianoRollEditorFileDrop.cpp    files dragged onto the roll
//   roll/commands/PianoRollEditorNoteMenu.cpp   the note context menu
//   roll/panels/PianoRollEditorCustomChords.cpp the user's chords
//
// State is grouped by concern in plain structs under roll/view/state/ (view, timeline, tools,
// scale, selection, gestures, ...); plain functions that tests call directly live in
// RollGeometry, RollScale and RollTimeline. A painter reads state and draws; the mouse code changes
// state and asks for a repaint (repaintRoll); the tick moves time. The painters' decisions that
// tests check are plain functions too: RollGrid, RollRuler and RollKeyboard.

#include "model/CcLane.h"
#include "model/Note.h"
#include "roll/panels/CustomChord.h"
#include "roll/view/RollClocks.h"
#include "roll/view/RollGeometry.h"
#include "roll/view/RollKeyboard.h"
#include "roll/view/state/RollAudioScanParams.h"
#include "roll/view/state/RollCallbacks.h"
#include "roll/view/state/RollCursorState.h"
#include "roll/view/state/RollDesignState.h"
#include "roll/view/state/RollDialogs.h"
#include "roll/view/state/RollFileDropState.h"
#include "roll/view/state/RollGamepadState.h"
#include "roll/view/state/RollGestureState.h"
#include "roll/view/state/RollLfoEditState.h"
#include "roll/view/state/RollOverlayState.h"
#include "roll/view/state/RollPaintState.h"
#include "roll/view/state/RollPanelHitAreas.h"
#include "roll/view/state/RollPanelState.h"
#include "roll/view/state/RollPerformState.h"
#include "roll/view/state/RollScaleState.h"
#include "roll/view/state/RollSelectionState.h"
#include "roll/view/state/RollStampPreviewState.h"
#include "roll/view/state/RollTickState.h"
#include "roll/view/state/RollTimeMarksState.h"
#include "roll/view/state/RollTimelineState.h"
#include "roll/view/state/RollToolState.h"
#include "roll/view/state/RollViewState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class AudioScan;
class NoteStore;
namespace RollTriggerLane { struct Cues; }
class NorvalentoAudioProcessor;
class SpaceKeyForwarder;

/** The piano-roll canvas: one component that paints the whole roll and every in-canvas panel and
    overlay itself and handles all input over them. Its only children are transient dialogs.

    The editor window owns one, builds it with the processor's NoteStore and then sets `processor`
    and `audioScan`; until then the roll works on its own members only. Message thread only. */
class VisualizerWindows;

class PianoRollEditor : public juce::Component,
                        public juce::FileDragAndDropTarget,
                        public juce::SettableTooltipClient,
                        private juce::Timer
{
public:
    static constexpr int kTickIntervalMs = 33;
    /** The Stamp tool's Shift+Space arpeggio preview ticks faster. */
    static constexpr int kFastTickIntervalMs = 16;
    /** A right-button hold on a note opens its menu after this long. */
    static constexpr juce::int64 kHeldMenuMs = 250;
    /** A held press on a note's curve turns into a drag of the whole note after this long: the same
        hold the editor window's long-press check and its ring use. */
    static constexpr juce::uint32 kLongPressMs = 1300;

    explicit PianoRollEditor (NoteStore& store, RollClocks& clocks = RollClocks::system());
    ~PianoRollEditor() override;

    //==============================================================================================
    // Links (none owned)

    NoteStore* noteStore;
    NorvalentoAudioProcessor* processor = nullptr;
    AudioScan* audioScan = nullptr;
    /** The processor's disabled flag (set while the host bypasses the plug-in); given by the
        editor window. */
    const std::atomic<bool>* pluginDisabledFlag = nullptr;

    //==============================================================================================
    // State by concern

    RollViewState view;
    RollTimelineState timeline;
    RollToolState tools;
    RollScaleState scale;
    RollSelectionState selection;
    RollGestureState gestures;
    RollLfoEditState lfoEdit;
    RollPanelState panels;
    RollLinkPanelState linkPanel;
    RollCapturePanelState capturePanel;
    RollFileDropState fileDrop;
    RollDialogs dialogs;
    RollTickState tick;
    RollCursorState cursors;
    RollStampPreviewState stamp;
    RollPerformState perform;
    RollImageOverlayState image;
    RollNoticeState notices;
    RollVoiceTrailState voice;
    RollDesignState design;
    RollAudioScanParams scanParams;
    RollGamepadState gamepad;
    RollPaintState paintState;
    /** Cue lane, loop markers, play heads, navigator, camera path and runner. */
    RollTimeMarksState timeMarks;
    RollCallbacks callbacks;

    /** The roll's copies of the store's notes and lanes; every painter reads only these. The
        versions are the store's at the copy; -1 forces the first note copy. */
    std::vector<Note> noteCache;
    std::int64_t noteCacheVersion = -1;
    std::vector<CcLane> ccLaneCache;
    std::int64_t ccLaneCacheVersion = 0;

    std::vector<CustomChord> customChords;

    /** The open visualizer windows, children of the roll; made with the first window. */
    std::unique_ptr<VisualizerWindows> visualizers;
    void openVisualizer();
    void closeAllVisualizers();
    int getVisualizerCount() const noexcept;

    /** The note menu's request, filled before showNoteContextMenu. */
    struct NoteMenuRequest
    {
        int noteId = -1;
        float x = 0.0f;
        bool openedByHold = false;
        /** The menu for this request has been opened. */
        bool open = false;
    };

    NoteMenuRequest noteMenuRequest;

    //==============================================================================================
    // Injected services (tests replace them)

    /** Every repaint the roll asks for passes through here (the area in the roll's coordinates; the
        whole roll for a full repaint; an empty area is never passed on). Empty: the component
        repaints. */
    std::function<void (juce::Rectangle<int>)> onRepaintRequest;

    /** Runs a call later on the message thread; by default through the message queue. The roll
        guards what it posts, so a call that arrives after the roll was deleted does nothing. */
    std::function<void (std::function<void()>)> postAsync;

    /** Where a count-in sends the host its space key; null: the platform's own. */
    SpaceKeyForwarder* spaceKeyForwarder = nullptr;

    /** Told of every layer the paint pass runs, in order, with its step number and painter name
        (a layer whose condition is off is not told). Empty: nothing. */
    std::function<void (int step, const char* painter)> onPaintStep;

    /** Told each time the grid layer is drawn, directly or into its cached picture. */
    std::function<void()> onGridDrawn;

    //==============================================================================================
    // Overlays, gestures, selection

    /** A panel or dialog is open that the editor window's floating controls must not cover. The
        Link panel, the prompt veil and the confirm card do not count. */
    bool isAnyOverlayOpen() const noexcept;
    bool isGestureActive() const noexcept;
    bool isNoteSelected (int noteId) const noexcept;

    struct SelectionBounds
    {
        double minBeat = 0.0, maxBeat = 0.0, minPitch = 0.0, maxPitch = 0.0;
        bool empty = true;

        /** Widens the bounds to a beat and pitch; the first one sets them. */
        void include (double beat, double pitch) noexcept
        {
            if (empty)
            {
                minBeat = maxBeat = beat;
                minPitch = maxPitch = pitch;
                empty = false;
                return;
            }

            minBeat = std::min (minBeat, beat);
            maxBeat = std::max (maxBeat, beat);
            minPitch = std::min (minPitch, pitch);
            maxPitch = std::max (maxPitch, pitch);
        }
    };

    /** Starts and ends of the selected notes and the lowest and highest pitch they reach, their
        curves sampled at 21 times; all zero when none is selected. */
    SelectionBounds getNoteSelectionBounds() const;
    /** Beats and pitches of the selected pitch points; all zero when none is selected. */
    SelectionBounds getPointSelectionBounds() const;

    /** The per-key note settings' answer for one MIDI key: stores or clears its label, refits the
        keyboard, copies the labels into the document and, with colour on, colours every note of
        that key in one undo step. */
    void applyCustomNoteSettings (int midiKey, const juce::String& text, bool colourOn, juce::uint32 colour,
                                  bool clear);
    void closeCustomNoteSettingsDialog();

    //==============================================================================================
    // Geometry (PianoRollEditorGeometry.cpp)

    /** The mapping for the current size and view; take it once per frame in a painter. */
    RollGeometry getGeometry() const noexcept;

    void updateHeaderLayout();
    float getVisibleRowCount() const noexcept;
    float getRowHeight() const noexcept;
    float getPixelsPerBeat() const noexcept;
    float beatToX (double beat) const noexcept;
    double xToBeat (float x) const noexcept;
    float pitchToY (int row) const noexcept;
    float pitchToYFractional (double pitch) const noexcept;
    float pitchDeltaToPixels (double semitones) const noexcept;
    int yToPitch (float y) const noexcept;
    juce::Rectangle<float> getGridArea() const noexcept;
    /** The lowest y that floating controls over the grid may use. */
    float getGridBottom() const noexcept;
    float clampScrollPitch (float v) const noexcept;
    float getPreRollBeats() const noexcept;
    float clampScrollBeat (float v, float maxScroll) const noexcept;
    float getTimelineBeats() const noexcept;
    juce::Rectangle<int> getNavigatorMarkerRect (double beat);

    double getBeatsPerBar() const noexcept;
    double getBeatsPerUnit() const noexcept;
    double getLoopStartBeat() const noexcept;
    /** The scrollable timeline's length; grows timelineLengthCache unless the timeline follows
        the content. */
    int getTimelineLengthBeats();
    double getSongEndBeat() const;
    double getSketchEndBeat() const;
    /** Grid lines per beat, 0 for whole bars: the fixed choice, or one that follows the zoom. */
    int getGridDivisionsPerBeat() const noexcept;

    bool isPitchInScale (int pitch) const noexcept;
    /** The pitch snapped to the highlighted scale while the scale lock is on. */
    int snapPitchToScale (int pitch) const noexcept;
    int getScaleMask() const noexcept;
    double snapPitchToDivision (double pitch) const noexcept;
    static juce::String getMidiNoteName (int note);
    /** Fits the keyboard to its widest label (or the user's fixed width). */
    void updateKeyboardWidth();

    //==============================================================================================
    // Note and lane copies (PianoRollEditorCache.cpp)

    /** Refreshes both copies when the store's note version changed; cheap otherwise. */
    void syncNoteCache();
    /** Refreshes the lane copy when the store's lane version changed. */
    void syncCcLanes();
    /** Makes sure the hosted-plugin parameter has its CC lane and shows it in the expression panel. */
    void addParameterLane (int parameterIndex, const juce::String& name);

    //==============================================================================================
    // Services (PianoRollEditorServices.cpp)

    void applyThemeGridSettings();
    /** The only way the meter changes. Refused (false) without a processor, for an invalid meter
        and, with a notice, while anything plays. */
    bool setTimeSignature (int numerator, int denominator, bool fromHost);
    void showStatusMessage (const juce::String& text, int durationMs);
    void toggleExpressionPanel();
    void startPanelAnimation();
    void stepExpressionPanelAnimation();
    bool isPerfHudEnabled() const noexcept;
    juce::String getJoinLengthLabel() const;

    //==============================================================================================
    // Timer (PianoRollEditorTimer.cpp, PianoRollEditorHolds.cpp)

    /** Starts (or re-times) the tick; gestures and animations the tick drives call it. */
    void startTick (int intervalMs = kTickIntervalMs);
    bool isTickRunning() const noexcept { return isTimerRunning(); }
    void timerCallback() override;

    /** Sets up a count-in before playback from a beat at the sketch's meter and the tempo: the
        accented click now, the other beats of the bar after it, then playback (or, when
        startsHost, the host's transport through the space key). */
    void beginCountIn (double startBeat, bool startsHost);
    /** One count-in beat in milliseconds; a tempo that is not above 0 counts as 120 BPM. */
    static double countInBeatMsFor (int denominator, double tempoBpm) noexcept;

    //==============================================================================================
    // Cursors and pictures (PianoRollEditorCursors.cpp)

    void buildToolPictures();
    void rebuildToolCursors();

    //==============================================================================================
    // Stand-ins of other concerns

    void loadCustomChords();
    void showNoteContextMenu();

    //==============================================================================================
    // Repaints

    void repaintRoll();
    void repaintRoll (juce::Rectangle<int> area);

    //==============================================================================================
    // Paint pass (PianoRollEditorPaint.cpp). paint runs the preparation and then one named painter
    // per layer, in the order of the step table at the top of that file.

    void paint (juce::Graphics& g) override;

    /** Step 3: the registry colour of the instance whose notes feed this one (0 when none). */
    void lookUpLinkSourceColour();
    void paintBackgroundImage (juce::Graphics& g);
    void paintKeyboardEdgeShadow (juce::Graphics& g);
    void paintBottomShadow (juce::Graphics& g);
    /** The help overlay, faded in over its first 150 ms after opening. */
    void paintHelpOverlayFaded (juce::Graphics& g);

    // The grid layer (PianoRollEditorGrid.cpp).
    /** Draws the grid from its cached picture when the inputs have held still, else directly. */
    void paintGridCached (juce::Graphics& g);
    /** A hash of every input of paintGrid: equal keys draw equal pictures. */
    std::uint64_t computeGridCacheKey() const;
    void paintGrid (juce::Graphics& g);
    /** The x of a beat after the groove moved it. */
    float beatToXWithGroove (double beat) const noexcept;
    /** One subdivision line at its grooved place, over the area's height. */
    void paintGrooveGridLine (juce::Graphics& g, double beat, juce::Colour colour, juce::Rectangle<float> area);

    void paintTimeRuler (juce::Graphics& g);                 // PianoRollEditorRuler.cpp
    void paintKeyboard (juce::Graphics& g);                  // PianoRollEditorKeyboard.cpp
    /** What the keyboard column draws from in this frame: view, scale, tuning root and the
        pitches that sound or are marked. */
    RollKeyboard::Inputs makeKeyboardInputs() const;
    /** The row's label text: its pitch label, and in tuning-root mode its just ratio. */
    juce::String getKeyboardRowText (int midiNote, const RollKeyboard::Inputs& in) const;
    /** The key's own label, else its name (with its scale degree while rows are named by degree). */
    juce::String getPitchLabel (int midiNote) const;        // PianoRollEditorGeometry.cpp

    // Layers of the pass filled by their own files (see the step table).
    void paintPitchRangeBackdrop (juce::Graphics& g);        // PianoRollEditorPitchRangeBackdrop.cpp
    void paintTopStrip (juce::Graphics& g);                  // PianoRollEditorTopStrip.cpp
    void paintToolButtons (juce::Graphics& g);
    void paintTriggerLane (juce::Graphics& g);               // PianoRollEditorTriggerLane.cpp
    /** The cues the lane and the navigator draw: the open triggers window's working list in
        TRIGGER mode, else the processor's. */
    RollTriggerLane::Cues getDrawnTriggerCues() const noexcept;
    void paintNavigatorStrip (juce::Graphics& g);            // PianoRollEditorNavigator.cpp
    void paintNavigator (juce::Graphics& g);
    /** Works the navigator's pitch range out again when the notes changed. */
    void updateNavigatorPitchRange();
    void paintNavigatorNotes (juce::Graphics& g, juce::Rectangle<float> area, double fromBeat, double toBeat,
                              int lowPitch, int highPitch);
    /** Dims the miniature outside the view, frames the view and draws the play head; stores the
        frame in navigatorViewWindow. */
    void paintNavigatorWindow (juce::Graphics& g, juce::Rectangle<float> area, double fromBeat, double toBeat,
                               int lowPitch, int highPitch);
    void paintLoopMarkers (juce::Graphics& g);               // PianoRollEditorLoopMarkers.cpp
    void drawLoopPennant (juce::Graphics& g, float x, bool pointsRight, float alpha, bool highlighted,
                          juce::Colour fill, juce::Colour outline, float outlineWidth);
    /** The camera's view update of the preparation; true when it placed the view itself this frame
        (the horizontal clamp is then skipped). */
    bool updateCamera();                                     // PianoRollEditorCamera.cpp
    void paintCameraPath (juce::Graphics& g);
    void paintNotes (juce::Graphics& g);                     // PianoRollEditorNotes.cpp
    void paintCurveOverlays (juce::Graphics& g);             // PianoRollEditorCurveOverlays.cpp
    void clearSegmentButtons();
    void paintPointValueLabels (juce::Graphics& g);
    void paintQuickBar (juce::Graphics& g);                  // PianoRollEditorQuickBar.cpp
    void paintMarquee (juce::Graphics& g);                   // PianoRollEditorOverlays.cpp
    void paintNoteSelectionBox (juce::Graphics& g);
    void paintPointSelectionBox (juce::Graphics& g);
    void paintCutLine (juce::Graphics& g);
    void paintGamepadOverlay (juce::Graphics& g);
    void paintGuideLines (juce::Graphics& g);
    void paintLongPressRing (juce::Graphics& g);
    void paintPointHighlight (juce::Graphics& g);
    void paintPlayhead (juce::Graphics& g);                  // PianoRollEditorPlayheads.cpp
    void paintPlayheadRunner (juce::Graphics& g);
    /** Cuts the runner's frames from the embedded sprite sheet, once. */
    void loadRunnerFrames();
    /** Recolours the runner's frames when the colour differs from the one they were made for. */
    void tintRunnerFrames (juce::uint32 colour);
    void paintScanStatus (juce::Graphics& g);                // PianoRollEditorBadges.cpp
    void paintPitchMarkers (juce::Graphics& g);
    void paintLinkAndHelpButtons (juce::Graphics& g);
    void paintShortcutsButton (juce::Graphics& g);
    void paintDisabledOverlay (juce::Graphics& g);
    void paintBanner (juce::Graphics& g);
    void paintComputerKeyboardWarning (juce::Graphics& g);
    /** True when the badge was drawn (its capture panel may then follow). */
    bool paintRecArmedBadge (juce::Graphics& g);
    void paintExpressionPanel (juce::Graphics& g);           // PianoRollEditorExpressionPanel.cpp
    void paintSnapToolbar (juce::Graphics& g);               // PianoRollEditorSnapToolbar.cpp
    void paintShortcutsOverlay (juce::Graphics& g);          // PianoRollEditorShortcutsOverlay.cpp
    void paintFileDropOverlay (juce::Graphics& g);           // PianoRollEditorDropOverlay.cpp
    void paintSynthSwapPrompt (juce::Graphics& g);

    // Layers of the roll's commands (roll/commands/).
    void paintPitchTrace (juce::Graphics& g);                // PianoRollEditorPitchTrace.cpp
    void paintImagePanel (juce::Graphics& g);                // PianoRollEditorImagePanel.cpp

    // The in-canvas panels, stamps, brush and spectrogram (roll/panels/).
    void paintLinkOriginal (juce::Graphics& g);              // PianoRollEditorLinkPanels.cpp
    void paintLinkPanel (juce::Graphics& g);
    void paintLinkMergeRow (juce::Graphics& g);
    void paintSpectrogram (juce::Graphics& g);               // PianoRollEditorSpectrogram.cpp
    void paintScanPanel (juce::Graphics& g);
    void paintScanAudioDialog (juce::Graphics& g);
    void paintStrokePath (juce::Graphics& g);                // PianoRollEditorToolPanels.cpp
    void paintPulsingNoteGhosts (juce::Graphics& g);
    void paintStampPreview (juce::Graphics& g);
    void paintPatternStampPreview (juce::Graphics& g);
    void paintStampPanel (juce::Graphics& g);
    void paintBrushPanel (juce::Graphics& g);
    void paintSaveAsPatternPanel (juce::Graphics& g);
    void paintPerformPanel (juce::Graphics& g);
    void paintNoteDesignPanel (juce::Graphics& g);           // PianoRollEditorSettingsPanels.cpp
    void paintHelpOverlay (juce::Graphics& g);
    void paintDesignPanel (juce::Graphics& g);
    void paintExportPanel (juce::Graphics& g);
    void paintUserPreferences (juce::Graphics& g);
    void paintCameraSettings (juce::Graphics& g);
    void paintCaptureLanesPanel (juce::Graphics& g);
    void paintMpeDefaultsPanel (juce::Graphics& g);
    void paintRecordingPanel (juce::Graphics& g);
    void paintTuningSnapPanel (juce::Graphics& g);
    void paintSetPitchPanel (juce::Graphics& g);
    void paintStretchMidiPanel (juce::Graphics& g);
    void paintPlaybackSettings (juce::Graphics& g);

    //==============================================================================================
    // Component, file drop

    void resized() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify (const juce::MouseEvent& e, float scaleFactor) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;
    void focusLost (FocusChangeType cause) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    RollClocks& clocks;

    using Painter = void (PianoRollEditor::*) (juce::Graphics&);
    /** Tells onPaintStep and runs one layer of the pass. */
    void runLayer (juce::Graphics& g, int step, const char* name, Painter painter);
    void notePaintStep (int step, const char* name);
    /** The preparation's steps P1 to P3: a current note copy, the timeline's growth and the zoom's
        limits. */
    void settleTimeline();
    /** Step P5: the camera's view, or the horizontal scroll kept within the timeline. */
    void settleHorizontalView();

    // Steps of the tick, in their order.
    void stepToolColour();
    void stepCursorRestore();
    void stepSpectrogramRefreshes();
    void stepProcessorFlags();
    void stepHostPlayHead();
    void stepHostTimeSignature();
    void stepRecArmedBadge();
    void stepLinkFlash();
    void stepPendingLinkSync();
    void stepFocusLinkGroup();
    void stepNotesLink();
    void stepOtherInstances();
    void stepLinkNotice();
    void stepHelpAnimation();
    void stepHeldMenu();
    void stepLongPress();
    void stepCountIn();
    /** The stamp chord preview's steps. */
    void stepStampPreview();
    /** The Perform take's steps; true when the take recorded this tick and the tick ends here. */
    bool stepPerformRecording();
    /** True while the built-in instrument sounds any key. */
    bool stepBuiltInKeys();
    /** True when the tick ends here (an audio scan imports). */
    bool stepAudioScan();
    void stepIdleStop (bool keysHeld);

    /** Brings the note's link group in line with it. */
    void syncLinkGroupOf (int noteId);
    void startCountInClick (bool accented);
    SpaceKeyForwarder& getSpaceKeyForwarder();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoRollEditor)
};
