#pragma once

// PianoRollEditor is one class by name and many files by concern. Where things live:
//
//   roll/view/PianoRollEditor.cpp                        construction, overlays and gestures, key labels,
//                                                        repaint routing
//   roll/view/PianoRollEditorGeometry.cpp                beats, pitches and pixels; timeline, song and
//                                                        sketch ends; scale, names, keyboard width
//   roll/view/PianoRollEditorCache.cpp                   note and lane copies of the store, parameter lanes
//   roll/view/PianoRollEditorTimer.cpp                   the 33 ms tick, step by step
//   roll/view/PianoRollEditorHolds.cpp                   the tick's held menu, long press and count-in
//   roll/view/PianoRollEditorServices.cpp                theme grid, time signature, expression panel
//                                                        animation, status text, selection bounds
//   roll/view/frame/PianoRollEditorPitchDivision.cpp     the question after a new pitch division, and
//                                                        the notes conformed to it
//   roll/view/PianoRollEditorTuning.cpp                  the active tuning and notes snapped to it
//   roll/view/overlays/PianoRollEditorTakeFinishing.cpp  a recorded take's clean-up (RollSubsystems: the
//                                                        take tools, tunings and arpeggiator it calls)
//   roll/view/overlays/PianoRollEditorVoiceNotes.cpp     sung frames printed as notes (the print itself:
//                                                        voice/FramesToNotes)
//   roll/view/overlays/PianoRollEditorBanner.cpp         the banner and its fade (PitchText: typed pitches)
//   roll/view/frame/PianoRollEditorCursors.cpp           tool cursors and pictures (artwork: ToolArtwork)
//   roll/view/frame/PianoRollEditorHints.cpp             the hint line and readouts the editor's tick polls
//   roll/view/PianoRollEditorPaint.cpp                   the paint pass: preparation, the layer order (its
//                                                        step table names every layer's painter and file)
//                                                        and the shapes the pass draws itself
//   roll/view/frame/PianoRollEditorGrid.cpp              the grid layer and its cached picture
//   roll/view/frame/PianoRollEditorRuler.cpp             the time ruler
//   roll/view/frame/PianoRollEditorKeyboard.cpp          the keyboard column
//   roll/view/*/PianoRollEditor<Layer>.cpp               one file per further layer of the pass (Notes,
//                                                        CurveOverlays, ExpressionPanel, TopStrip, QuickBar,
//                                                        Overlays, Badges, Playheads, Navigator, ...)
//   roll/view/panel/PianoRollEditorExpressionPanel.cpp   the EXPRESSION panel's header and areas; its
//                                                        ruler and lanes in ...ExpressionRuler,
//                                                        ...VelocityLane, ...ExpressionLane, ...CcLaneEditor
//   roll/view/notes/PianoRollEditorNotePainter.cpp       one note of the note layer; a chopped note's parts
//                                                        in ...ChopPreview.cpp, the pitch-wheel bands in
//                                                        ...SharedBend.cpp
//   roll/view/notes/NoteLayerCache.cpp                   the note layer's picture, redrawn only where an
//                                                        item's look changed (its ink measured by
//                                                        InkBoundsRecorder.cpp)
//   roll/commands/,                                      roll/panels/                the layers and in-canvas panels of the commands
//                                                        and of the panels, stamps and brush
//   roll/view/overlays/PianoRollEditorStampPreview.cpp   the tick's stamp chord preview (RollStampChord)
//   roll/view/overlays/PianoRollEditorPerform.cpp        the tick's Perform take (RollPerformTake)
//   roll/view/overlays/PianoRollEditorBadges.cpp         buttons, badges, markers and notices (RollNotices)
//   roll/editing/hover/PianoRollEditorHover.cpp          hover: the zones in their order, cursors and
//                                                        the hint line's two slots (texts: RollHoverTexts)
//   roll/editing/hover/PianoRollEditorCanvasHover.cpp    hover of the note tools over the grid
//   roll/editing/hover/PianoRollEditorLfoHover.cpp       hover of on-note LFOs and the selection buttons
//   roll/editing/PianoRollEditorDoubleClick.cpp          what a double-click adds to its two clicks
//   roll/editing/keys/PianoRollEditorKeys.cpp            the key chain: names typed into panels, the
//                                                        Escape chain
//   roll/editing/keys/PianoRollEditorShortcutSheet.cpp   the shortcut sheet: presses, scrollbar, keys
//   roll/editing/keys/PianoRollEditorKeyboardMidi.cpp    computer-keyboard notes, focus loss, modifiers
//   roll/editing/keys/PianoRollEditorKeyAudition.cpp     notes a key moved, heard briefly
//   roll/editing/PianoRollEditorSelectionAudition.cpp    the selected notes' chord a press sounds
//   roll/editing/PianoRollEditorPress.cpp                the press dispatch: every area in its order
//   roll/editing/PianoRollEditorDrag.cpp                 the drag: common steps, then the armed gesture
//   roll/editing/PianoRollEditorRelease.cpp              the release chain and the final link sync
//   roll/editing/PianoRollEditorHitTests.cpp             what lies under a point: notes, points, segments
//   roll/editing/PianoRollEditorInputGeometry.cpp        pixels to pitches, pitch snapping
//                                                        (RollInputMath: small value maps)
//   roll/editing/PianoRollEditorNoteDefaults.cpp         gesture kind, a new note's defaults, bends
//   roll/editing/PianoRollEditorEditOps.cpp              shared edits: point insertion, tuning, cursor
//   roll/editing/PianoRollEditorAudition.cpp             the pressed note sounding on channel 16
//   roll/editing/PianoRollEditorPencil.cpp               the shared note press and the drawn note
//   roll/editing/PianoRollEditorNoteDrags.cpp            presses on a note body, note moves
//   roll/editing/PianoRollEditorNoteEdges.cpp            start trims, end resizes, end grips
//   roll/editing/PianoRollEditorDragSupport.cpp          small operations the drags share: the LFO
//                                                        dialog's curve, EDO moves, the fine residue, lane
//                                                        points that follow notes
//   roll/editing/PianoRollEditorPointTool.cpp            the Point tool's press
//   roll/editing/PianoRollEditorPointDrags.cpp           pitch-point presses and drags, point clicks
//   roll/editing/PianoRollEditorHandleDrags.cpp          Bezier handles and segment bends
//   roll/editing/PianoRollEditorBoxSelect.cpp            box selection
//   roll/editing/PianoRollEditorToolEntry.cpp            the tool region's first tests: notices, the
//                                                        selection boxes' grips; the Camera press
//   roll/editing/PianoRollEditorSelectionTransforms.cpp  the selection scaled by its boxes' grips
//   roll/editing/PianoRollEditorGroupMove.cpp            the selected notes moved or copied together
//   roll/editing/PianoRollEditorModifierPresses.cpp      handle breaks, added points, the selection's
//                                                        LFO and Chop buttons, link badges, smart copies
//   roll/editing/PianoRollEditorSelectAndCut.cpp         the Select press, the Cut line
//   roll/editing/PianoRollEditorLfoDepth.cpp             a pitch LFO added by its button, its depth
//   roll/editing/PianoRollEditorSelectionGeometry.cpp    slicing along a line, notes in a box, the
//                                                        selection boxes' grips
//   roll/editing/PianoRollEditorPitchLfoHandles.cpp      pitch-LFO presses on notes and their releases
//   roll/editing/PianoRollEditorLfoHandleDrags.cpp       the pitch-LFO drags: handles, points, depth, cycles
//   roll/editing/PianoRollEditorLfoGeometry.cpp          a pitch LFO on screen and its hit tests
//                                                        (RollLfoGeometry)
//   roll/editing/PianoRollEditorOnNoteExpression.cpp     pan, pressure and slide drawn on the notes
//   roll/editing/PianoRollEditorToolPresses.cpp          the grid press per tool; other tools' gestures
//   roll/editing/PianoRollEditorOverlayPresses.cpp       presses on in-canvas panels and overlays
//   roll/editing/PianoRollEditorPanelDrags.cpp           panel, slider, camera and column drags
//   roll/editing/PianoRollEditorTopStripPresses.cpp      the top strip and the playback-mode box
//   roll/editing/PianoRollEditorLowerAreas.cpp           the ruler, tool buttons, keys and middle button
//   roll/editing/PianoRollEditorWheel.cpp                wheel, pinch, the arrow keys' scroll steps, the
//                                                        scroll length, edge scrolling, leaving the roll
//   roll/commands/PianoRollEditorRollServices.cpp        time grid snapping, bend resolution
//   roll/commands/PianoRollEditorLfoCommands.cpp         LFO re-anchoring after point edits
//   roll/panels/PianoRollEditorExpressionDefaults.cpp    expression defaults and previews
//   roll/panels/PianoRollEditorPenDesign.cpp             the pen design taken from a note
//   roll/editing/PianoRollEditorFileDrop.cpp             files dragged onto the roll
//   roll/editing/PianoRollEditorPlayRequest.cpp          the toolbar's play request and its start beat
//   roll/panels/settings/PianoRollEditorStretchMidi.cpp  the Stretch MIDI panel: painter, presses, result
//   roll/commands/PianoRollEditorNoteMenu.cpp            the note context menu
//   roll/commands/PianoRollEditorMidiExport.cpp          the sketch as a MIDI or MPE MIDI file
//   roll/commands/PianoRollEditorExportPanel.cpp         the Export panel: painter, presses, drag-out
//   roll/commands/PianoRollEditorNavigatorMouse.cpp      the navigator's presses, drags, hover, menu
//   roll/commands/PianoRollEditorTriggerWindow.cpp       the MIDI Triggers window, docked or popped out
//   roll/panels/stamps/                                  stamps, chord families, the user's chords
//   roll/view/PianoRollEditorMenuRequests.cpp            what the editor's menus open and reset in the roll
//
// State is grouped by concern in plain structs under roll/view/state/ (view, timeline, tools,
// scale, selection, gestures, ...); plain functions that tests call directly live in
// RollGeometry, RollScale and RollTimeline. A painter reads state and draws; the mouse code changes
// state and asks for a repaint (repaintRoll); the tick moves time. The painters' decisions that
// tests check are plain functions too: RollGrid, RollRuler, RollKeyboard, RollTopStrip, RollQuickBar,
// RollShortcutRows, RollToolHints, RollToolCursors, RollNotePainting, SnapToolbar and the
// Expression* files (header layout, lane maps, curves, grid, velocity lane, panel ruler, and the
// lane body's picture that ExpressionLanePicture keeps).

#include "model/CcLane.h"
#include "model/CcLaneSnapshot.h"
#include "model/ChordShape.h"
#include "model/Note.h"
#include "model/NoteSnapshot.h"
#include "roll/commands/ChopRange.h"
#include "roll/commands/LiveSimplify.h"
#include "roll/panels/stamps/CustomChord.h"
#include "roll/panels/RollFloatingPanels.h"
#include "roll/panels/stamps/StampPanelLayout.h"
#include "voice/AudioScanJob.h"
#include "voice/FramesToNotes.h"
#include "roll/view/panel/ExpressionHeaderLayout.h"
#include "roll/view/panel/ExpressionLaneMaps.h"
#include "roll/view/panel/ExpressionVelocityLane.h"
#include "roll/view/notes/NoteBodyScratch.h"
#include "roll/view/notes/NotePaintFrame.h"
#include "roll/view/RollClocks.h"
#include "roll/view/RollGeometry.h"
#include "roll/view/frame/RollKeyboard.h"
#include "roll/commands/LfoSessions.h"
#include "roll/editing/RollLfoGeometry.h"
#include "roll/editing/OverlayPictureLoad.h"
#include "roll/view/overlays/RollShortcutRows.h"
#include "roll/view/overlays/RollStampChord.h"
#include "roll/view/frame/ToolArtwork.h"
#include "roll/view/state/RollAroundGridState.h"
#include "roll/view/state/RollCallbacks.h"
#include "roll/view/state/RollCurveOverlayState.h"
#include "roll/view/state/RollCameraState.h"
#include "roll/view/state/RollCardState.h"
#include "roll/view/state/RollCursorState.h"
#include "roll/view/state/RollDesignState.h"
#include "roll/view/state/RollDialogs.h"
#include "roll/view/state/RollExpressionPanelState.h"
#include "roll/view/state/RollFileDropState.h"
#include "roll/view/state/RollGamepadState.h"
#include "roll/view/state/RollGestureState.h"
#include "roll/view/state/RollHintState.h"
#include "roll/view/state/RollHoverState.h"
#include "roll/view/state/RollKeyCommandState.h"
#include "roll/view/state/RollKeyNotesState.h"
#include "roll/view/state/RollLfoEditState.h"
#include "roll/view/state/RollNotePaintState.h"
#include "roll/view/state/RollOnNoteExpressionState.h"
#include "roll/view/state/RollOverlayState.h"
#include "roll/view/state/RollPaintState.h"
#include "roll/view/state/RollPanelHitAreas.h"
#include "roll/view/state/RollPanelState.h"
#include "roll/view/state/RollPerformState.h"
#include "roll/view/state/RollBrushState.h"
#include "roll/view/state/RollPressState.h"
#include "roll/view/state/RollQuickBarState.h"
#include "roll/view/state/RollRecordingPanelState.h"
#include "roll/view/state/RollScaleState.h"
#include "roll/view/state/RollSelectionEditState.h"
#include "roll/view/state/RollSelectionState.h"
#include "roll/view/state/RollSessionState.h"
#include "roll/view/state/RollShortcutsState.h"
#include "roll/view/state/RollSmallDragState.h"
#include "roll/view/state/RollStampPreviewState.h"
#include "roll/view/state/RollSwapPromptState.h"
#include "roll/view/state/RollTextEntryState.h"
#include "roll/view/state/RollTickState.h"
#include "roll/view/state/RollTimeMarksState.h"
#include "roll/view/state/RollTimelineState.h"
#include "roll/view/state/RollToolState.h"
#include "roll/view/state/RollTopStripState.h"
#include "roll/view/state/RollViewState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class AudioScan;
struct ButtonEdges;
namespace DroppedFiles { struct Picture; }
class DroppedNotesRead;
struct GamepadState;
class LFODialog;
namespace juce { class MidiMessageSequence; }
class NoteStore;
struct PreparedNotes;
struct RollPress;
namespace RollTriggerLane { struct Cues; }
class NorvalentoAudioProcessor;
class RollSubsystems;
struct NoteMenuContext;
struct PointMenuContext;
struct RecordingPanelLayout;
struct HelpOverlayLayout;
struct PreferencesLayout;
class SpaceKeyForwarder;
class PhysicalKeyState;
class WebBrowserSeam;

/** The piano-roll canvas: one component that paints the whole roll and every in-canvas panel and
    overlay itself and handles all input over them. Its only children are transient dialogs.

    The editor window owns one, builds it with the processor's NoteStore and then sets `processor`
    and `audioScan`; until then the roll works on its own members only. Message thread only. */
class SimplifyRollLink;
class VisualizerWindows;
class RollNoteIndex;

class PianoRollEditor : public juce::Component,
                        public ExpressionLaneMaps,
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
    /** The processor's playback switch (false: playback OFF), given by the editor window; null
        counts as on. The strip reads it, the mouse code stores into it. */
    std::atomic<bool>* playbackEnabled = nullptr;

    //==============================================================================================
    // State by concern

    RollViewState view;
    RollTimelineState timeline;
    RollToolState tools;
    RollScaleState scale;
    RollSelectionState selection;
    RollGestureState gestures;
    RollPressState noteGestures;
    RollLfoEditState lfoEdit;
    RollOnNoteExpressionState onNoteExpression;
    RollPanelState panels;
    RollLinkPanelState linkPanel;
    RollCapturePanelState capturePanel;
    RollFileDropState fileDrop;
    /** The notes file being dragged over the roll, read on its own thread; null when none. */
    std::unique_ptr<DroppedNotesRead> droppedNotesRead;
    /** Dropped notes files whose notes are being placed and prepared, each until its notes are in. */
    std::vector<std::unique_ptr<DroppedNotesRead>> droppedNotesPlacing;
    RollDialogs dialogs;
    RollTickState tick;
    RollCursorState cursors;
    RollStampPreviewState stamp;
    RollPerformState perform;
    RollBrushState brush;
    RollImageOverlayState image;
    OverlayPictureLoad overlayPictureLoad;
    RollNoticeState notices;
    RollVoiceTrailState voice;
    RollDesignState design;
    /** The spectral scan's tuning, handed to every extraction and trace; no control changes it. */
    AudioScanSettings scanSegmentationSettings;
    RollGamepadState gamepad;
    RollCameraState camera;
    RollPaintState paintState;
    /** Cue lane, loop markers, play heads, navigator, camera path and runner. */
    RollTimeMarksState timeMarks;
    RollCallbacks callbacks;
    RollExpressionPanelState expressionPanel;
    /** Computer-keyboard notes, auditions and the key column's preview (roll/editing/keys/). */
    RollKeyNotesState keyNotes;
    /** The command keys' clipboards and memories (roll/editing/keys/). */
    RollKeyCommandState keyCommands;
    /** Names typed into the panels (roll/editing/keys/PianoRollEditorKeys.cpp). */
    RollTextEntryState textEntry;
    RollSelectionEditState selectionEdit;
    RollSmallDragState smallDrags;
    RollRecordingPanelState recordingPanel;
    /** Ruler, key column, middle-button and right-button gestures (editing/PianoRollEditorRuler,
        ...Keys, ...MiddleButton, ...RightButton, ...HeldMenus). */
    RollAroundGridState aroundGrid;
    RollCardState cards;
    RollCommandRequests commandRequests;
    /** The open transform dialogs' sessions (roll/commands/PianoRollEditorDialogSessions.cpp). */
    RollSessionState sessions;
    /** The Link, Design and Note Design panels' state, shared by their presses, drags and painters
        (roll/panels/link, theme, design). */
    RollFloatingPanels floatingPanels;

    /** The roll's copy of the store's notes: every painter and hit test reads only this. It shares
        the store's immutable note records rather than copying them, so a sync costs a pointer per
        note, whatever the notes hold, and a record the store did not change is the same record
        from one sync to the next (readers may keep what they worked out from it).

        Read it like a vector of notes: `for (const auto& note : noteCache)`, `noteCache[i]`,
        `noteCache.size()`, and `noteCache.findById (id)` (a binary search). A `const Note*` or
        `const Note&` taken from it stays valid until the next syncNoteCache. The records are
        never changed in place: every edit goes through the store, then syncNoteCache. The version
        is the store's at the copy; -1 forces the first. */
    NoteList noteCache;
    std::int64_t noteCacheVersion = -1;

    /** What the roll knows of noteCache as a whole (RollNoteIndex.h): the notes of a span of beats
        in stacking order, the latest end, the pitch range, each note's look fingerprint. Brought
        up to date by syncNoteCache with the records the sync changed. */
    std::unique_ptr<RollNoteIndex> noteIndex;
    /** noteIndex, first brought up to noteCache should anything have set the copy directly. */
    const RollNoteIndex& getNoteIndex() const;

    /** The roll's copy of the store's lanes, as values; copied again only when the store's lane
        records differ from the ones it was copied from (ccLaneRecords). */
    std::vector<CcLane> ccLaneCache;
    std::int64_t ccLaneCacheVersion = 0;
    CcLaneList ccLaneRecords;

    /** The user's chords, in file order, and the "Custom" family's chord list made from them
        (rebuilt after every change, never edited itself). */
    std::vector<CustomChord> customChords;
    std::vector<ChordShape> customChordShapes;

    /** The open visualizer windows, children of the roll; made with the first window. */
    std::unique_ptr<VisualizerWindows> visualizers;
    void openVisualizer();
    void closeAllVisualizers();
    int getVisualizerCount() const noexcept;
    /** The tick's step: the windows that show one note show the focused one. */
    void stepVisualizerFocus();

    // What the editor's menus ask of the roll (PianoRollEditorMenuRequests.cpp); the caller
    // repaints.
    /** Opens the shortcut sheet ready to customise: no key capture, no message, list at the top. */
    void showShortcutEditor();
    /** The store's groove values into the roll's groove, after an undo or redo. */
    void pullGrooveFromStore();
    /** Undoes (or redoes) the sketch's last step, when there is one, and shows the notes it
        leaves at once: a press right after it finds them, whenever the next tick comes. */
    void stepHistory (bool redo);
    /** Removes the overlay picture and its animation. */
    void clearImageOverlay();
    /** Makes a decoded picture the overlay: at the view's left edge and note 60, half opaque, at
        scale 1 for the current zoom, an animation from its first frame. */
    void placeOverlayPicture (DroppedFiles::Picture picture);
    /** Starts reading a dragged notes file on its own thread; its preview shows once it is read,
        while the drag is still that file's. */
    std::unique_ptr<DroppedNotesRead> startDroppedNotesRead (const juce::File& file);
    /** A dropped file's notes, placed and prepared on the read's thread: the reason when the file
        could not be read, else the notes added as one undo step, the banner for a MIDI file with
        expression. */
    void finishNotesDrop (DroppedNotesRead& read);
    /** Swaps prepared notes into the store as one undo step (added one by one in a batch when the
        sketch changed since they were prepared) and selects them. */
    void addPreparedDrop (PreparedNotes&& prepared, std::unique_ptr<RollNoteIndex> index);
    /** Reads the first of the files that gives a picture, away from the message thread, and makes
        it the overlay. When none does, tryTheRest (may be empty) runs, and unless it took over, a
        banner says why the last one failed. */
    void loadOverlayPicture (const juce::StringArray& paths, std::function<bool()> tryTheRest = {});
    /** Reads the stamp library again away from the message thread; the panel repaints when the
        new list is in. */
    void reloadStampLibrary();
    /** Waits for the picture being read (tests). */
    void waitForOverlayPicture() { overlayPictureLoad.join(); }
    /** Where a drop at x starts (snapped, never before beat 0), and the whole-octave shift that
        brings anchorPitch towards the row at y. */
    double dropBeatAt (int x) const noexcept;
    int dropOctaveShiftAt (int y, int anchorPitch) const noexcept;

    /** One poll of the game controller (standalone only): cursor, zoom, notes, tools, undo. */
    void applyGamepadState (const GamepadState& state, const ButtonEdges& edges);
    /** The selection's quick menu at the gamepad cursor; nothing without a selection. */
    void showGamepadQuickMenu();
    /** Runs a quick-menu item by its id (1 delete, 2 copy, 3 ghost, 4 simplify, 5 join). */
    void runGamepadQuickMenuItem (int id);
    /** Selects the notes inside the box from its anchor to the cursor. */
    void gamepadBoxSelect();
    void gamepadDelete();
    /** Steps through Pencil .. Stamp, wrapping. */
    void cycleTool (int step);

    /** The live simplify of curves and lanes (made on first use) and its floating panel: the
        panel shows what a start returned, and every change of it previews at once. */
    LiveSimplify& getLiveSimplify();
    void openSimplifyPanel (const LiveSimplify::Opening& opening);
    juce::Rectangle<int> getSimplifyPanelBounds() const;
    std::unique_ptr<SimplifyRollLink> simplifyLink;
    std::unique_ptr<LiveSimplify> liveSimplify;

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

    /** The pitch-point menu's request, filled by showPointContextMenu. */
    struct PointMenuRequest
    {
        int noteId = -1;
        int pointIndex = -1;
        float x = 0.0f;
        float y = 0.0f;
        bool open = false;
    };

    PointMenuRequest pointMenuRequest;

    /** The note menu and the pitch-point menu (roll/commands/RollNoteMenu*.cpp): the click's
        analysis, the menus as shown (tests read them) and the chosen item's action. A context
        holds the roll weakly: an answer that arrives after the roll is gone does nothing. */
    NoteMenuContext analyseNoteClick (int noteId, float x) const;
    juce::PopupMenu buildNoteMenu (const NoteMenuContext& context) const;
    void handleNoteMenuResult (const NoteMenuContext& context, int itemId);
    PointMenuContext capturePointMenu() const;
    juce::PopupMenu buildPointMenu (const PointMenuContext& context) const;
    void handlePointMenuResult (const PointMenuContext& context, int itemId);
    /** An absolute pitch in semitones copied by the menus; -1 before the first copy. */
    double copiedPitch = -1.0;
    /** The Note Design panel's note and the colours the note menu filled in before opening it. */
    struct NoteDesignEdit
    {
        int targetNoteId = -1;
        juce::uint32 colourA = 0xFF22C55E;
        juce::uint32 colourB = 0xFF16A34A;
        bool gradientMode = false;
        /** 0 colour A, 1 colour B. */
        int editedColour = 0;
    };
    NoteDesignEdit noteDesignEdit;
    // Openers the menus share; each call is counted in commandRequests (joinPoints and
    // openPitchSimplify are the keys' too, below).
    void openSetPitchPanel (const std::set<std::pair<int, int>>& points, const NoteIdSet& notes);
    void openTunePointsDialog();
    void saveSelectionAsPattern();

    void showPointContextMenu (int noteId, int pointIndex, float x, float y);

    /** The editor window's and the roll's ticks: a right-button hold of 250 ms on a note or a
        pitch point opens its menu (once, whichever tick sees it first). */
    void openHeldContextMenus();
    /** The editor window's tick: a curved note's body held still for 1300 ms stops bending its
        segment, and the drag moves the whole note. */
    void handleLongPress();

    /** The note settings of one key row (right button on the keys), placed by the press. */
    void openCustomNoteSettings (int midiNote, float x, float y);

    /** The middle button's zoom steps (k: the relative change) about the press point, and the
        pan step measured anew from the pointer. */
    void zoomX (float k);
    void zoomY (float k);
    void rebasePanStep (float x, float y);
    /** Shows the horizontal or vertical zoom cursor for 450 ms; the tick puts the previous back. */
    /** Shows a zoom cursor for 450 ms after the last drag step, then the cursor it replaced. */
    void flashZoomCursor (bool horizontal);

    /** The pitch LFO menu's request ("Edit LFO", "Bake LFO to Points", "Delete LFO"), filled by
        showPitchLfoMenu. */
    struct PitchLfoMenuRequest
    {
        int noteId = -1;
        int lfoIndex = -1;
        juce::Point<int> screenPosition;
        bool open = false;
    };

    PitchLfoMenuRequest pitchLfoMenuRequest;
    void showPitchLfoMenu (int noteId, int lfoIndex, juce::Point<int> screenPosition);

    /** The LFO dialog's request: the note, the span of its pitch points the dialog opens over, and
        the pitch LFO it edits (-1 a new one). Filled by openLfoDialog and openLfoDialogOn. */
    struct LfoDialogRequest
    {
        int noteId = -1;
        int firstPoint = -1;
        int lastPoint = -1;
        int lfoIndex = -1;
        bool open = false;
    };

    LfoDialogRequest lfoDialogRequest;
    void openLfoDialog (int noteId, int firstPoint, int lastPoint);
    /** Gives a note with fewer than two pitch points its two end points for the LFO dialog that
        opens next on it, remembering the note as it was: that session's cancel gives it back and
        its apply records the undo entry from it. */
    void giveNoteLfoEndpoints (int noteId);

    //==============================================================================================
    // LFO dialog sessions and menus (roll/commands/PianoRollEditorLfoSession.cpp,
    // PianoRollEditorExprLfoSession.cpp, PianoRollEditorCcLaneLfoSession.cpp,
    // PianoRollEditorLfoMenus.cpp, PianoRollEditorLfoCommands.cpp).

    /** The open pitch LFO session beyond the dialog's copy of the curve and the selection. */
    LfoSession lfoSession;
    /** The last LFO the dialog's Apply or Bake stored (the quick LFO reuses it). */
    CurveLfo lastLfo;
    bool hasLastLfo = false;
    bool canOpenLfoDialog() const noexcept;
    /** An LFO dialog of another session takes the slot: the pitch session's state is forgotten. */
    void forgetLfoSessionsForNewDialog();

    /** The pitch session's callbacks: the preview written into the note without an undo entry,
        and the four ends. */
    void previewLfo (CurvePointList generated);
    void applyLfo();
    void bakeLfo();
    void deleteLfo();
    void cancelLfo();
    /** Folds the note's edits outside the open pitch session's range into the session's copy;
        with push the dialog gets the new range and base curve at once. */
    void resyncLfoSession (bool push);
    /** The note's expression LFOs re-anchored and rendered again over their curves. */
    void reanchorNoteExprLfos (int noteId);
    /** The open pitch session on the note follows a change of its length (times keep their beats). */
    void rescaleLfoSession (int noteId, double newLength);
    void handlePitchLfoMenuResult (int noteId, int lfoIndex, int result);
    void handleExprLfoMenuResult (int noteId, int lfoIndex, int result);
    void handleCcLaneLfoMenuResult (int laneId, int lfoIndex, int result);
    /** The three LFO menus' items: 1 edit (laneLabel: "Edit LFO..."), 2 bake, 3 delete. */
    static juce::PopupMenu buildLfoMenu (bool laneLabel, bool editable);
    void bakeExprLfo (int noteId, int lfoIndex);
    void bakeCcLaneLfo (int laneId, int lfoIndex);
    /** The cancel wrappers of the edit actions: the session's own cancel, then the LFO put back. */
    void restoreEditedExprLfo (const std::function<void()>& previousCancel, int noteId, const ExprLfo& lfo);
    void restoreEditedCcLaneLfo (const std::function<void()>& previousCancel, int laneId, const CurveLfo& lfo);
    /** Whether the expression (lane) dialog would open over that range. */
    bool canOpenExprLfoDialog (int noteId, int curveCode, int fromPoint, int toPoint) const;
    bool canOpenCcLaneLfoDialog (int laneId, int fromPoint, int toPoint);
    void previewExprLfo (const ExprLfoSession& session, CurvePointList points);
    void applyExprLfo (const ExprLfoSession& session);
    void cancelExprLfo (const ExprLfoSession& session);
    void previewCcLaneLfo (const CcLaneLfoSession& session, CurvePointList points);
    void applyCcLaneLfo (const CcLaneLfoSession& session);
    void cancelCcLaneLfo (const CcLaneLfoSession& session);
    /** The LFO dialog on one of the note's pitch LFOs: over its anchor points when they are a valid
        pair in order, else over the whole curve; an open dialog loads that LFO's settings. */
    void openLfoDialogOn (int noteId, int lfoIndex);

    /** The Link panel's instance-name field while a rename is open (made by a double-click on the
        name box). */
    std::unique_ptr<juce::TextEditor> linkRenameEditor;
    /** Opens the rename field on the YOU card, holding this instance's name, all selected. */
    void showLinkRenameField();
    /** Ends the rename: with commit, the trimmed text (the product's name when empty) becomes this
        instance's display name; the field goes either way. */
    void applyLinkRename (bool commit);
    /** Brings the Link panel's known and hidden instances up to the registry: an instance opened
        since the last look starts hidden. Copies the registry's hidden set into the panel's. */
    void refreshLinkInstances();
    /** Writes the panel's hidden set back into the registry. */
    void storeLinkHiddenInstances();
    /** Adds copies of the dropped notes to this sketch in one undo step, with fresh ids and default
        expression; their times and pitches stay. */
    void mergeLinkedNotes (std::vector<Note> notes);

    //==============================================================================================
    // Injected services (tests replace them)

    /** Every repaint the roll asks for passes through here (the area in the roll's coordinates; the
        whole roll for a full repaint; an empty area is never passed on). Empty: the component
        repaints. */
    std::function<void (juce::Rectangle<int>)> onRepaintRequest;

    /** Runs a call later on the message thread; by default through the message queue. The roll
        guards what it posts, so a call that arrives after the roll was deleted does nothing. */
    std::function<void (std::function<void()>)> postAsync;

    /** Runs a call once on the message thread after delayMs; empty: the framework's timer. The
        roll guards what it schedules, as it does what it posts. */
    std::function<void (int delayMs, std::function<void()>)> scheduleAfter;
    void callAfter (int delayMs, std::function<void()> call);
    /** Shows a roll menu and later hands its result to the callback (0 when dismissed); empty:
        the framework shows it asynchronously. Tests replace it to read the items and choose. */
    std::function<void (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                        std::function<void (int)> onResult)> menuPresenter;

    /** Where a count-in sends the host its space key; null: the platform's own. */
    SpaceKeyForwarder* spaceKeyForwarder = nullptr;

    /** Told of every layer the paint pass runs, in order, with its step number and painter name
        (a layer whose condition is off is not told). Empty: nothing. */
    std::function<void (int step, const char* painter)> onPaintStep;

    /** Told each time the grid layer is drawn, directly or into its cached picture. */
    std::function<void()> onGridDrawn;

    /** Where the mouse is, relative to the roll; empty: the real mouse (getMousePositionInRoll). */
    std::function<std::optional<juce::Point<float>>()> mousePositionSource;
    /** The mouse over the roll, for painters that show hover; nothing while it is elsewhere. */
    std::optional<juce::Point<float>> getMousePositionInRoll() const;

    /** The subsystems the roll hands takes, tunings and arpeggios to; null: the standard ones. */
    RollSubsystems* subsystems = nullptr;
    RollSubsystems& getSubsystems() const noexcept;

    /** Where the Stamp tool's hold and the computer keyboard's release poll read the physical
        keys; null: the platform's own. */
    PhysicalKeyState* physicalKeys = nullptr;
    PhysicalKeyState& getPhysicalKeys() const;

    /** The modifier keys and mouse buttons held now; empty: the last ones the roll's events
        carried. */
    std::function<juce::ModifierKeys()> modifierKeysSource;
    juce::ModifierKeys getModifierKeys() const;

    /** Asks an OK/Cancel question; the answer (true for the first button) comes later on the
        message thread. Empty: the framework's asynchronous alert. */
    std::function<void (const juce::MessageBoxOptions&, std::function<void (bool)>)> askOkCancel;

    /** A uniform choice among count (> 0) items; empty: the framework's shared generator. */
    std::function<int (int count)> randomIndexSource;
    int randomIndex (int count) const;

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

    // The selection boxes' grips and the geometric edits of the Cut line and the box selection
    // (SelectionGeometry).

    /** Grip numbers of the selection boxes, clockwise from the top-left corner; the centre grip
        moves the points box. */
    enum SelectionGrip
    {
        noGrip = -1,
        gripTopLeft = 0, gripTop, gripTopRight, gripRight, gripBottomRight, gripBottom, gripBottomLeft,
        gripLeft, gripCentre
    };

    /** The grip of the selected notes' box under the point (0..7), or noGrip. */
    int hitTestNoteSelectionBox (float x, float y) const;
    /** The grip of the selected pitch points' box under the point (0..8), or noGrip; the box exists
        for the Pencil and the Point tool with more than two points selected. */
    int hitTestPointSelectionBox (float x, float y) const;

    /** Splits every note that the line (screen pixels) crosses, once, where it crosses the drawn
        curve (or the middle of its stretch through a plain note's row). The caller pushes the undo
        entry. */
    void cutNotesAlongLine (float ax, float ay, float bx, float by);
    /** Selects the notes the box (corners in any order, screen pixels) touches through their drawn
        curve or their row; add keeps the selection there is. The focus goes to the smallest
        selected id. */
    void selectNotesInBox (float x1, float y1, float x2, float y2, bool add);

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
    /** The timeline's length for the content, play position and view as they are now, without
        the growth that timelineLengthCache keeps. */
    int measureTimelineLengthBeats() const;
    /** Puts back the timeline a saved view was left over (its zoom is a fraction of it), or, when
        that length is not known (0), the one its notes and view measure now: the paint pass then
        finds no growth to make up for and shows the view as it was saved. */
    void restoreTimelineLength (int savedLengthBeats);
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
    // Mouse editing: what lies under a point and how pixels map to pitches (Input geometry,
    // HitTests, NoteDefaults, EditOps)

    /** A note and an index on it (a pitch point, a segment's first point, a pitch LFO). */
    struct NoteIndexHit
    {
        int noteId = -1;
        int index = -1;

        bool isHit() const noexcept { return noteId >= 0; }
    };

    /** The pitch curve's editing layer of the Pencil: its edits of pitch points apply only here. */
    static constexpr int kPitchLayer = 0;

    float getVisibleBeats() const noexcept;
    double yToPitchFractional (float y) const noexcept;
    /** The pitch whose row is centred under y. */
    double yToPitchCentred (float y) const noexcept;
    /** Upwards is positive. */
    double pixelsToPitchDelta (float dy) const noexcept;
    bool isPitchDivisionActive() const noexcept;
    double getPitchStepSemitones() const noexcept;
    /** Every pitch division keeps middle C as a grid line. */
    static double getDivisionAnchorPitch() noexcept { return 60.0; }
    double snapPitchDeltaToDivision (double base, double delta) const noexcept;
    bool isOutsidePitchRange (float y) const noexcept;
    /** The strip at the keyboard's right edge that drags its width. */
    bool isOnKeyboardEdge (float x, float y) const noexcept;
    int getExpressionPanelHeight() const noexcept;

    /** The shortest note the Pencil draws and a Pencil drag leaves: a 1/32 beat. */
    static constexpr double kShortestDrawnNote = 0.03125;

    /** The roll's copy of the note with the id, or null; valid until the next syncNoteCache. */
    const Note* findCachedNote (int noteId) const noexcept;
    int findNoteAt (float x, float y, bool skipSegments = false, bool includeGhosts = false) const noexcept;
    /** The index of the pitch point of the note whose Bezier handle lies under the point, -1 none. */
    int hitTestNotePoint (int noteId, float x, float y, bool& isInHandle) const noexcept;
    bool hitTestCachedNotes (float x, float y) const noexcept;
    NoteIndexHit findPitchPointAt (float x, float y) const noexcept;
    NoteIndexHit findCurveSegmentAt (float x, float y) const noexcept;
    NoteIndexHit findBaseSegmentUnderLfoAt (float x, float y) const noexcept;
    NoteIndexHit findPitchLfoBandAt (float x, float y) const noexcept;
    int findNoteStartAt (float x, float y) const noexcept;
    int findNoteEndGripAt (float x, float y) const noexcept;
    /** False when the note has no end grip. */
    bool getNoteEndGripRects (const Note& note, juce::Rectangle<float>& box, juce::Rectangle<float>& hit) const noexcept;
    int findLinkBadgeAt (float x, float y) const noexcept;
    NoteIndexHit findTimeRailHandleAt (float x, float y) const noexcept;
    bool isPitchOccupiedAt (double pitch, double beat) const noexcept;
    bool isKeySoundingAt (int midiNote, double beat) const noexcept;
    bool isSegmentSelected (int noteId, int segmentIndex) const noexcept;

    // Pitch LFOs on the notes (LfoGeometry); below 8 px per beat none of them answers.
    /** The first LFO, of those whose handles are visible, whose depth-envelope line passes within
        7 px of the point (4 px past the span's ends). */
    NoteIndexHit findLfoEnvelopeLineAt (float x, float y) const noexcept;
    /** The active LFO's speed badge, else the first badge of an LFO on a focused or selected note. */
    NoteIndexHit findLfoBadgeAt (float x, float y) const noexcept;
    /** The first LFO whose wave (between its envelope line and that line's mirror about the note's
        sounding pitch) lies under the point. */
    NoteIndexHit findLfoBodyAt (float x, float y) const noexcept;

    // Pan, pressure and slide drawn on the notes (OnNoteExpression): each note shows the Pencil's
    // curve in a band five rows tall above the lowest pitch its pitch curve reaches.
    enum class OnNoteCurve { pan, pressure, slide };
    /** The curve the Pencil draws in an edit layer (1 pan, 2 pressure, 3 slide); pan otherwise. */
    static OnNoteCurve onNoteCurveOfLayer (int editLayer) noexcept;
    /** The band's baseline: the centre of the lowest pitch the note's pitch curve reaches. */
    float getExpressionBandBaseline (const Note& note) const noexcept;
    /** The first point of the curve, over the notes in order (ghosts too) and their points in
        order, within 8 px both ways. */
    NoteIndexHit findExpressionBandPointAt (OnNoteCurve curve, float x, float y) const noexcept;
    /** A pointer's offset from a baseline (negative above it) as a value 0..1, and back. */
    double expressionBandOffsetToValue (float dy) const noexcept;
    float expressionBandValueToOffset (double value) const noexcept;

    NoteIndexHit findPanPointAt (float x, float y) const noexcept      { return findExpressionBandPointAt (OnNoteCurve::pan, x, y); }
    NoteIndexHit findPressurePointAt (float x, float y) const noexcept { return findExpressionBandPointAt (OnNoteCurve::pressure, x, y); }
    NoteIndexHit findSlidePointAt (float x, float y) const noexcept    { return findExpressionBandPointAt (OnNoteCurve::slide, x, y); }
    double panOffsetToValue (float dy) const noexcept        { return expressionBandOffsetToValue (dy); }
    double pressureOffsetToValue (float dy) const noexcept   { return expressionBandOffsetToValue (dy); }
    double slideOffsetToValue (float dy) const noexcept      { return expressionBandOffsetToValue (dy); }
    float panValueToOffset (double value) const noexcept      { return expressionBandValueToOffset (value); }
    float pressureValueToOffset (double value) const noexcept { return expressionBandValueToOffset (value); }
    float slideValueToOffset (double value) const noexcept    { return expressionBandValueToOffset (value); }

    /** The banner for a press that would place a note while the Pencil draws another curve than
        pitch. */
    void showPitchModeNotice();

    /** Records the kind of edit gesture a press starts; true (and the processor's gesture flag
        set) for a resize or a move. */
    bool setEditGesture (int kind);
    void clearEditGesture();
    void setProcessorGestureFlag (bool value);
    void applyExpressionDefaultsToNote (int noteId);
    void applyNoteDesign (int noteId);
    /** The colour pair of the default design: the theme's note colour, and the same darkened. */
    static std::pair<juce::uint32, juce::uint32> getDefaultDesignColours();
    void colourNoteFromLane (int noteId, int row);
    /** The 14-bit bend of the note's micro-pitch plus its curve at note time t. */
    int previewBendForPoint (const Note& note, double t) const noexcept;
    /** The bend range of the current output mode in semitones; 48 without a processor. */
    int getOutputBendRange() const noexcept;

    /** Inserts a handle-less point at its sorted place (a point-less note also gets its start and
        an origin end point); one publication. */
    void insertPitchPoint (int noteId, double t, double value);
    void snapNoteToTuningIfActive (int noteId);
    int getTuningRootOverride() const noexcept;
    juce::MouseCursor getToolCursor() const;
    bool isPointOnSelectedSegment (int noteId, int pointIndex) const noexcept;
    /** Brings the focused note's link group in line once per store version. */
    void syncLinkedCopies();
    /** The answer to "conform the notes to the new pitch division?"; nothing once the roll is gone. */
    static void conformToDivisionAnswer (juce::Component::SafePointer<PianoRollEditor> roll, bool conform);

    //==============================================================================================
    // Mouse editing: the press, the drag and the release. Each area or gesture of another concern
    // is a named step in its own file; a press step answers whether it took the press.

    enum class PressOutcome
    {
        passed,         ///< not this area's press: the next area is tested
        handled,        ///< taken; the frame repaints the whole roll
        handledQuietly  ///< taken; the handler repaints (or opened a window) itself
    };

    /** Auditions: the pressed note on channel 16 (Audition). */
    void startPressAudition (int noteNumber, double bendSemitones, int expressionNoteId, double expressionTime);
    void sendAuditionBend (double semitonesAboveAuditionNote);
    void endPressAudition();
    /** The audition's bend for the pressed note at note time t, read from its points as straight
        segments. */
    static double pressBendFromPoints (const Note& note, double t) noexcept;

    /** Scrolls the view while the pointer is in the 60 px zones inside the grid's edges (Wheel). */
    void autoScrollNearEdges (float x, float y, bool horizontalOnly);

    // The arrow keys' scroll steps and the scroll length (Wheel).
    /** Moves the rows by a tenth of the visible rows (-1 up, +1 down); idle while the view follows
        the playing transport. */
    void scrollPitchBy (int direction);
    /** Moves time by the beats, up to the scroll length; idle while the view follows the playing
        transport. */
    void scrollBeatsBy (double beats);
    /** How far time scrolls: the timeline's length, never shrinking unless the timeline follows
        the content, and never short of the last sounding note's end plus 4 beats. */
    float getScrollLengthBeats();

    // Small operations the drags share (DragSupport).
    /** Brings the open LFO dialog's working curve in line with the note's points outside its span
        (the points after the span keep their place counted from the end). */
    void syncLfoDialogCurve (const Note& note);
    /** A note moved to a pitch on the EDO grid: the press pitch plus the drag's pitch delta, split
        into note number and micro-pitch. */
    void moveNoteToPitch (int noteId, int pressNoteNumber, double pressMicroPitch, double startBeat,
                          double pitchDelta);
    /** With Ctrl, shifts the note's pitch curve by the amount (nothing below 0.0001). */
    void applyFineResidue (int noteId, double amount, bool ctrl);
    /** Takes the fraction a Ctrl move put into the note's curve back out of it. */
    void removeFineResidue (int noteId);
    /** Adds the shown CC lane's points under the note (placed at the start beat) to the points that
        follow the moved notes. */
    void collectLanePointsUnderNote (int noteId, double startBeat);
    /** Whether an end point may be bent: the point before it still lies before 0.999. */
    static bool canFollowPreviousPoint (const Note& note, int index) noexcept;

    // Roll services the input uses (roll/commands).
    double snapToGridDivision (double beat) const noexcept;
    double snapTime (double beat, bool bypass) const noexcept;
    double snapTimeNonNegative (double beat, bool bypass) const noexcept;
    /** 8192 over the processor's MPE bend range (clamped to 1..96 semitones); over 48 without a
        processor. */
    double getBendUnitsPerSemitone() const noexcept;
    /** The expression panel's open animation has reached the end it moves to. */
    bool isExpressionPanelSettled() const noexcept;
    /** The bottom playback-mode box: 280 wide, centred, 8 px above the roll's bottom, 100 tall
        expanded or 22 collapsed. */
    juce::Rectangle<int> getPlaybackModeBoxBounds() const noexcept;

    //==============================================================================================
    // View, tool and scale state as the editor window mirrors it into the document
    // (roll/commands/PianoRollEditorViewState.cpp)

    float getScrollX() const noexcept                { return view.scrollX; }
    float getScrollY() const noexcept                { return view.scrollY; }
    float getZoomX() const noexcept                  { return view.zoomX; }
    float getZoomY() const noexcept                  { return view.zoomY; }
    /** The four view values at once; the note copy follows the store. */
    void setView (float scrollX, float scrollY, float zoomX, float zoomY);
    int getTool() const noexcept                     { return tools.currentTool; }
    void setTool (int tool) noexcept                 { tools.currentTool = tool; }
    int getToolSubState() const noexcept             { return tools.toolSubState; }
    void setToolSubState (int subState) noexcept     { tools.toolSubState = subState; }
    bool getCleanUi() const noexcept                 { return tools.cleanUi; }
    void setCleanUi (bool clean) noexcept            { tools.cleanUi = clean; }
    double getRampDepth() const noexcept             { return tools.rampDepth; }
    void setRampDepth (double semitones) noexcept    { tools.rampDepth = semitones; }
    double getRampTime() const noexcept              { return tools.rampTime; }
    void setRampTime (double beats) noexcept         { tools.rampTime = beats; }
    bool getRampExtend() const noexcept              { return tools.rampExtend; }
    void setRampExtend (bool extend) noexcept        { tools.rampExtend = extend; }
    bool getRampAtEnd() const noexcept               { return tools.rampAtEnd; }
    void setRampAtEnd (bool atEnd) noexcept          { tools.rampAtEnd = atEnd; }
    double getStrumAmount() const noexcept           { return tools.strumAmount; }
    void setStrumAmount (double beats) noexcept      { tools.strumAmount = beats; }
    int getStrumDirection() const noexcept           { return tools.strumDirection; }
    void setStrumDirection (int direction) noexcept  { tools.strumDirection = direction; }
    bool getStrumKeep() const noexcept               { return tools.strumKeep; }
    void setStrumKeep (bool keep) noexcept           { tools.strumKeep = keep; }
    double getNoteLength() const noexcept            { return tools.noteLength; }
    void setNoteLength (double beats) noexcept       { tools.noteLength = beats; }
    int getKeyboardOctave() const noexcept           { return tools.keyboardOctave; }
    void setKeyboardOctave (int octave) noexcept     { tools.keyboardOctave = octave; }
    /** 0 off, 1 on. */
    int getScaleHighlight() const noexcept           { return scale.scaleHighlight ? 1 : 0; }
    int getScaleRoot() const noexcept                { return scale.scaleRoot; }
    int getScaleMode() const noexcept                { return scale.scaleMode; }
    /** The highlight (0 off), its root pitch class and its row of the scale table; repaints. */
    void setScaleHighlight (int highlight, int root, int mode);
    bool getScaleLock() const noexcept               { return scale.scaleLock; }
    void setScaleLock (bool lock) noexcept           { scale.scaleLock = lock; }
    bool getScalePredictor() const noexcept          { return scale.scalePredictor; }
    void setScalePredictor (bool predictor) noexcept { scale.scalePredictor = predictor; }
    bool isExpressionPanelOpen() const noexcept      { return view.expressionPanelOpen; }
    /** 0 none (velocity), 1 pressure, 2 slide, 3 pan, 4 a CC lane. */
    int getExpressionTarget() const noexcept         { return view.expressionLaneKind; }

    // The live voice trail the take recording draws (roll/commands/PianoRollEditorViewState.cpp).
    /** The keyboard's marker of the played note and of the voice; repaints the keyboard strip
        only when either moved. */
    void setVoicePitchIndicator (float notePitch, float voicePitch);
    /** Empties the trail for a new take whose routed values belong to routingKind. */
    void clearVoiceTrail (int routingKind);
    /** Appends a point to the trail (dropped once it is full); a new routing kind first marks every
        older point unrouted. */
    void appendVoiceTrailPoint (double beat, float notePitch, float voicePitch, float routedValue, int routingKind,
                                float pressure, float slide, float pan);

    /** The span from the earliest start to the latest end of the selected notes as the store holds
        them; false, leaving start and end untouched, when no selected note is in the store. */
    bool getSelectionTimeRange (double& start, double& end) const;

    /** The roll's live groove becomes the settings, and the store's groove mirror follows. */
    void applyGrooveSettings (const GrooveSettings& settings);

    //==============================================================================================
    // Transform dialog sessions (roll/commands/PianoRollEditorDialogSessions.cpp): one slot per
    // kind, the opening steps, closing, previews and reverts every session shares.

    /** The steps of one opener in their order; the frame runs them. An unset step is skipped. */
    struct SessionOpening
    {
        TransformDialogKind kind = TransformDialogKind::arpeggiator;
        /** 1. False: nothing happens. */
        std::function<bool()> precondition;
        /** 2. Runs before an open dialog of the kind is deleted (without its callbacks). */
        std::function<void()> beforeReplacingOpenDialog;
        /** 3. Copies of the targets into the session state. */
        std::function<void()> gatherTargets;
        /** 4. The undo entry recorded at opening, and the sources removed. */
        std::function<void()> recordUndoAtOpening;
        /** 5. The dialog, given its targets and settings. */
        std::function<std::unique_ptr<juce::Component>()> makeDialog;
        /** 6. The callbacks, each capturing the roll. */
        std::function<void (juce::Component&)> installCallbacks;
        /** 7. Its bounds; empty: the kind's placement. */
        juce::Rectangle<int> bounds;
        /** 8. After it was shown: focus, where the dialog takes it. */
        std::function<void (juce::Component&)> afterShowing;
        /** 9. The first preview. */
        std::function<void()> firstPreview;
        /** What a cancel does to the store, run when the roll goes with the session open. */
        std::function<void()> revert;
    };

    /** Runs the opening steps; false when the precondition failed. */
    bool openTransformSession (SessionOpening steps);
    /** The end of a terminal callback, after its store changes: the session and its state
        forgotten, its dialog out of the roll at once and deleted on a later turn of the message
        loop; the roll repaints (and with resync follows the store first). */
    void finishTransformSession (TransformDialogKind kind, bool resync);
    /** A cancel as the frame knows it: the store put back as before the session (the preview
        notes erased and the opening's undo entry undone, or the saved notes written back), the
        live groove read back after an undo, the selection the session leaves (the arpeggiator's
        sources with the smallest focused, the unison's source note; otherwise unchanged), then
        finished with a resync. */
    void cancelTransformSession (TransformDialogKind kind);
    /** The roll's slot of the kind. */
    RollDialogs::Slot& getDialogSlot (TransformDialogKind kind) noexcept;

    /** The preview notes replaced by fresh copies of notes: the old ones erased, each new one added
        with the next id and selected, the first focused. */
    void replacePreviewNotes (std::vector<int>& previewIds, std::vector<Note> notes);
    /** Erases every note of the list from the store and empties the list. */
    void removePreviewNotes (std::vector<int>& previewIds);
    /** Writes the quantize (groove) session's saved notes back over the notes with their ids,
        skipping ids that are gone; the saved list stays. */
    void restoreQuantizeOriginals();
    void restoreGrooveOriginals();
    /** Writes saved notes back whole over the notes with their ids (one publication each, a gone
        id skipped): a session's cancel, and the start of each preview and apply, give back every
        curve, LFO and chop exactly as it was saved. */
    void restoreSavedNotes (const std::vector<Note>& savedNotes);
    /** What the cancel of a session that recorded its undo entry at opening (arpeggiator,
        unison) does to the store: its preview notes erased, then that entry undone. */
    void revertUndoAtOpening (std::vector<int>& previewIds);
    /** The same, safe against edits made while the dialog was open: the opening's entry is undone
        only while it is still the newest (the store unchanged since the session's own last change
        at storeVersion, or the undo bringing the sources back); otherwise nothing is popped, the
        preview notes are erased and the sources added back as new notes. The ids the sources have
        afterwards. */
    std::set<int> revertUndoAtOpening (std::vector<int>& previewIds, const std::vector<Note>& sources,
                                       std::uint64_t storeVersion);
    /** Whether the kind's dialog may open here: its painter exists, or the sessions were told to
        open the unpainted ones. */
    bool mayOpenTransformDialog (TransformDialogKind kind) const noexcept;

    // Quantize (roll/commands/PianoRollEditorQuantize.cpp).
    /** The tempo the quantize engine works with: the processor's, or 120 without one. */
    double getQuantizeTempo() const;
    /** Quantizes the notes with the settings and writes the result by id under one undo entry; a
        locked CC lane's points under the moved notes go with them. */
    void applyQuantize (const std::vector<Note>& notes, const QuantizeSettings& settings);
    /** The open dialog's live preview: the saved notes quantized in one store batch, no undo. */
    void previewQuantize (const QuantizeSettings& settings);
    void commitQuantize();
    void cancelQuantize();

    // Arpeggiator and Unison (roll/commands/PianoRollEditorArpUnison.cpp).
    void previewArp (std::vector<Note> notes);
    void applyArp();
    void cancelArp();
    void previewUnison (std::vector<Note> notes);
    void applyUnison();
    void cancelUnison();

    // Tuning and Set Pitch (roll/commands/PianoRollEditorTuneSessions.cpp).
    /** The Tune dialog's apply: the notes retuned whole, the points of other notes one by one. */
    void applyTuning (const NoteIdSet& noteIds, const std::set<std::pair<int, int>>& points,
                      const std::vector<Note>& targetNotes);
    void cancelTuning();
    void applyTunePoints (const std::set<std::pair<int, int>>& points);
    void cancelTunePoints();
    /** A Set Pitch text field in the slot (the old one removed), with the initial text. */
    void makePanelEditor (std::unique_ptr<juce::TextEditor>& slot, const juce::String& text);
    void reanchorNoteLfos (int noteId);
    /** Ends an edit of the note's points: its LFOs drawn anew over the moved points, the store
        published and the roll's copy refreshed. */
    void finishPointDrag (int noteId);
    /** The Chop dialog over a range of the selected notes' points (-1, -1: the whole notes); each
        opening is also recorded in lastChopDialogOpening. */
    void openChopDialog (int firstPoint, int lastPoint);

    struct DialogOpening
    {
        int noteId = -1;
        int firstPoint = -1;
        int lastPoint = -1;
        /** How many times the dialog was asked for. */
        int count = 0;
    };

    DialogOpening lastChopDialogOpening;
    /** The LFO dialog while it is open (in its slot and visible), else null. */
    LFODialog* getOpenLfoDialog() const noexcept;
    /** The open LFO dialog when it edits this note, else null. */
    LFODialog* getLfoDialogOpenOn (int noteId) const noexcept;
    /** Keeps the open dialog's span and working curve on the same beats when its note's length
        changes; nothing unless the dialog edits that note and both lengths are above 1e-9. */
    void rescaleLfoDialogForNote (int noteId, double newLength);
    /** Refreshes the open LFO dialog's live preview on its note. */
    void updateLfoPreview();
    /** Takes a confirm card out of the roll; its deletion waits for the message loop, so it may
        dismiss itself from its own button. */
    void dismissConfirmDialog();
    /** One undo step; every note's exact pitch goes onto the pitch division's grid. */
    void conformNotesToPitchDivision();

    /** The Note Design panel's card, centred in the roll. */
    juce::Rectangle<int> getNoteDesignPanelBounds() const noexcept;

    // Panel services the input uses (roll/panels).
    void sendExpressionDefaults (int channel);
    void sendExpressionDefaultsChannel16();
    /** Sounds a preview note on its own channel: the wheel centred, the expression defaults, then
        the note-on. */
    void startPreviewNote (int note, int channel, juce::uint8 velocity);
    void previewNoteExpressionAt (int noteId, double t);
    /** The pen takes the pressed note's design; true when notes of the default design were
        recoloured to follow it. */
    bool adoptNoteDesign (int noteId);
    /** The Note Design picker's colour (opaque) into the colour it edits, or into the selected
        gradient stop of the edited and selected notes on the Expression tab; clears Default. */
    void applyPickedColourToSelection();

    // The Design panel (roll/panels/theme).
    /** The Design card: 480 s wide, min (0.85 x roll height, 580 s) high, centred in the roll. */
    juce::Rectangle<float> getDesignPanelBounds() const;
    /** A theme tile's press: the skin becomes current and the notes still wearing the old skin's
        note colours take the new one's, as one undo step. */
    void selectThemeSkin (int skinIndex);
    /** Writes a colour into slot 0..7 of the Custom skin, made current first (seeded with the
        skin that was); slot 6 is the roll's playhead colour too. */
    void setCustomThemeColour (int slot, juce::uint32 colour);
    /** Opens the "designHex" field over the hex box, holding the picker's colour. */
    void showHexColourEditor();
    /** One LAYOUT slider row; returns its rectangle (x, y, width, 24 s). */
    juce::Rectangle<float> paintDesignSlider (juce::Graphics& g, float x, float y, float width, const juce::String& label,
                                              float fraction, const juce::String& valueText);
    /** One OPTIONS switch row at y, right-aligned in width; returns the switch's hit rectangle
        and moves y down by the row. */
    juce::Rectangle<float> paintDesignSwitch (juce::Graphics& g, float x, float& y, float width, const juce::String& title,
                                              const juce::String& description, bool state);

    // The selection menu's and the Point tool's Join Points menu's answers (roll/panels/stamps).
    /** Carries out the selection menu's item on the selection as it is when the answer comes;
        a dismissed menu (or an unknown item) does nothing. */
    void onSelectionMenuResult (int result, int noteId);
    /** The selection menu's items that the note menu has too, answered by the note menu's
        actions on the note the menu was opened for. */
    void answerAsNoteMenu (int result, int noteId);
    /** 1 joins the selected points; anything else does nothing. */
    void onJoinPointsMenuResult (int result);

private:
    // The key chain's rules, in their order (Keys, ShortcutSheet, KeyboardMidi).
    bool keyIntoShortcutSheet (const juce::KeyPress& key);
    bool keyIntoDesignName (const juce::KeyPress& key);
    bool escapeClosesExportPanel (const juce::KeyPress& key);
    bool keyIntoThemeName (const juce::KeyPress& key);
    bool escapeClosesPanel (const juce::KeyPress& key);
    /** Closes the topmost small card (Save as Pattern, Note Design, Tuning Snap, Stretch MIDI,
        Playback Settings, MPE Expression Defaults, Scan Audio) as its Cancel does; false when
        none is open. Escape in the roll and in the cards' own text fields comes here. */
    bool escapeClosesCard();
    bool escapeCancelsTransformDialog (const juce::KeyPress& key);
    bool escapeStopsAllNotes (const juce::KeyPress& key);
    bool keyPlaysComputerKeyboard (const juce::KeyPress& key);
    // The command keys (CommandKeys, ClipboardKeys), the Space bar (SpaceKey) and the editing keys
    // after it (EditKeys), in the chain's order.
    bool keyRunsHistoryOrSelection (const juce::KeyPress& key);
    bool keyRunsTransformCommand (const juce::KeyPress& key);
    bool keyCopiesOrPastes (const juce::KeyPress& key);
    bool keyRunsToolOrView (const juce::KeyPress& key);
    bool keyAuditionsStampChord (const juce::KeyPress& key);
    bool keyPressesSpace (const juce::KeyPress& key);
    bool keyDeletes (const juce::KeyPress& key);
    bool keyScrollsOrTransposes (const juce::KeyPress& key);
    bool keyRunsNoteTool (const juce::KeyPress& key);
    /** Ctrl+Q: the simplify that fits what is selected; false when none does. */
    bool keySimplifies();
    void openChopDialogForSelection();
    bool copyCcRange();
    bool copyCurveRange();
    void pasteIntoCcLane();
    bool pasteIntoNoteCurve();
    void duplicateSelectedNotes();
    void zoomToFitNotes();
    void transposeByKey (bool up, bool octave);
    /** Silences the Stamp tool's chord audition, its arpeggio, bass and hover preview. */
    void silenceStampAudition();
    void startStampShiftAudition();
    /** Sounds the Stamp chord (or its arpeggio) on the root as Shift+Space does: the bare notes,
        without the expression defaults a held Space sends. */
    void soundStampChordAt (int root);
    /** The LFO dialog for the first selected note (the focused one selected first when nothing
        is), over its first run of selected segments or its selected points. */
    void openLfoDialogForSelection (bool ensureEndpoints);
    /** Every held computer key released through the router and forgotten. */
    void releaseHeldKeys();
    void noteHeldKeysChanged();
    /** The shortcut sheet closes: its search and scroll start afresh next time. */
    void closeShortcutSheet();
    PressOutcome pressShortcutScrollbar (const RollPress& press);
    void pressShortcutEditor (const RollPress& press, const RollShortcutRows::SheetLayout& layout);
    void pressShortcutKeysList (const RollPress& press, const RollShortcutRows::SheetLayout& layout);
    void pressShortcutList (const RollPress& press, const RollShortcutRows::SheetLayout& layout);
    RollShortcutRows::SheetLayout getShortcutSheetLayout() const;
    bool dragBindingScrollbar (const RollPress& press);

    // The wheel's rules, in their order, and the zooms the wheel and the pinch share (Wheel).
    /** The panel or overlay under a vertical wheel takes it; true when one did. */
    bool wheelScrollsPanel (float x, float y, float deltaY);
    /** The Stamp tool's chord wheel: the wheel's amount collects until it makes a step. */
    void wheelStepsStampChord (float amount, juce::ModifierKeys mods, float y);
    /** A sounding Stamp chord audition sounds again with the current chord at the row under y. */
    void revoiceStampAudition (float y);
    /** Zooms time by the factor keeping the beat under x in place; the wheel also lets the
        timeline follow the new zoom. */
    void zoomTimeAbout (float x, float factor, bool refreshTimeline);
    /** Zooms pitch by the factor keeping the row under y in place. */
    void zoomPitchAbout (float y, float factor);
    /** Scrolls time towards the target; past the end it moves only a quarter of the way. */
    void scrollTimeWithEndResistance (float target);
    void panByWheel (const juce::MouseWheelDetails& wheel);

    // The press frame and its areas, in their order (Press, OverlayPresses, PitchLfoHandles,
    // StripPresses, ToolPresses).
    void finishPress (PressOutcome outcome);
    bool isStaleGestureActive() const noexcept;
    /** The active LFO's handle, envelope-point and speed-point drags and the LFO drag; ending them
        changes nothing. */
    bool isPitchLfoGestureActive() const noexcept;
    void endPitchLfoGestures();
    bool isLanePointDragActive() const noexcept;
    void endLanePointDrag();
    void resetStaleGesture();
    void recordPendingSegment (const RollPress& press);
    PressOutcome pressScanAudioDialog (const RollPress& press);
    PressOutcome pressCaptureLanesPanel (const RollPress& press);
    PressOutcome pressRecordChip (const RollPress& press);
    PressOutcome pressTimeRailGrip (const RollPress& press);
    PressOutcome pressHighlightSelectRightButton (const RollPress& press);
    PressOutcome pressActivePitchLfo (const RollPress& press);
    PressOutcome pressSelectionActionBar (const RollPress& press);
    PressOutcome pressSaveAsPatternOverlay (const RollPress& press);
    PressOutcome pressNavigatorDock (const RollPress& press);
    PressOutcome pressStampPatternChip (const RollPress& press);
    PressOutcome pressHelpOverlay (const RollPress& press);
    PressOutcome pressSmallToolPanels (const RollPress& press);
    PressOutcome pressRecordingSettingsPanel (const RollPress& press);
    PressOutcome pressPreferencesPanels (const RollPress& press);
    PressOutcome pressLinkPanels (const RollPress& press);
    PressOutcome pressExportStrip (const RollPress& press);
    PressOutcome pressDesignPanel (const RollPress& press);
    PressOutcome pressShortcutOverlayButton (const RollPress& press);
    PressOutcome pressKeyboardChip (const RollPress& press);
    PressOutcome pressScanImportChip (const RollPress& press);
    PressOutcome pressScanPanel (const RollPress& press);
    PressOutcome pressImagePanel (const RollPress& press);
    PressOutcome pressNoteDesignPanel (const RollPress& press);
    PressOutcome pressShortcutOverlay (const RollPress& press);
    PressOutcome pressHelpAndLinkButtons (const RollPress& press);
    PressOutcome pressTopStrip (const RollPress& press);
    PressOutcome pressPlaybackModeBox (const RollPress& press);
    PressOutcome pressExpressionResizeEdge (const RollPress& press);
    PressOutcome pressExpressionPanel (const RollPress& press);
    PressOutcome pressLowerAreas (const RollPress& press);
    // The lower areas in their order (Ruler, Keys, MiddleButton).
    PressOutcome pressMiddleButton (const RollPress& press);
    PressOutcome pressGhostPaint (const RollPress& press);
    PressOutcome pressToolButtons (const RollPress& press);
    PressOutcome pressRuler (const RollPress& press);
    PressOutcome pressKeyboardColumn (const RollPress& press);
    bool pressCueMarker (const RollPress& press);
    /** The drags of the ruler, the keys, the middle button, ghost painting and the right button's
        erases. */
    bool dragAroundGrid (const RollPress& press);
    bool dragRuler (const RollPress& press);
    bool dragViewPan (const RollPress& press);
    bool dragGhostPaint (const RollPress& press);
    bool dragRightErase (const RollPress& press);
    /** The keys' preview moves to the row: the old note off, the wheel centred, the new note on. */
    void sendKeyPreview (int row);
    PressOutcome pressTool (const RollPress& press);

    // Steps of the strips and cards (TopStripPresses, ActionBar, HelpOverlay, SmallCards,
    // RecordingPanel, Preferences, EarlyOverlays).
    PressOutcome pressQuickBarAction (int index, const RollPress& press);
    PressOutcome pressFlipButton (int index);
    PressOutcome pressSetPitchPanel (const RollPress& press);
    PressOutcome pressPlaybackSettingsPanel (const RollPress& press);
    PressOutcome pressTuningSnapPanel (const RollPress& press);
    PressOutcome pressMpeDefaultsPanel (const RollPress& press);
    PressOutcome pressUserPreferences (const RollPress& press);
    PressOutcome pressCameraSettings (const RollPress& press);
    /** The cards' slider, scroll, IMAGE and EXPRESSION-edge drags; true when one ran. */
    bool dragCardControls (const RollPress& press);
    bool dragEarlyOverlays (const RollPress& press);

    // The grid press per tool (ToolPresses).
    PressOutcome pressToolEntry (const RollPress& press);
    PressOutcome pressRightButtonInGrid (const RollPress& press);
    PressOutcome pressExpressionLayer (const RollPress& press);
    PressOutcome pressSelectOrCutTool (const RollPress& press);
    PressOutcome pressBrushTool (const RollPress& press);
    PressOutcome pressStampTool (const RollPress& press);
    PressOutcome pressPerformTool (const RollPress& press);
    PressOutcome pressCameraTool (const RollPress& press);

public:
    // The Brush, Perform and Stamp tools (BrushTool, PerformTool, StampTool, PatternBrowser).
    PressOutcome pressBrushPanel (const RollPress& press);
    bool pressBrushHitsCurve (const RollPress& press) const;
    void startBrushStroke (const RollPress& press);
    void startScanPaint (const RollPress& press);
    /** The fractional pitch under y: the row's pitch plus the pointer's offset from its centre. */
    double pitchUnderPointer (float y) const noexcept;
    /** The scan holds data, the point lies in the note grid and its beat within the scan's beats. */
    bool isOverScannedAudio (float x, float y) const;
    bool dragBrushGestures (const RollPress& press);
    void sendChannel16NoteOn (double pitch, juce::uint8 velocity);
    PressOutcome pressPerformPanel (const RollPress& press);
    bool dragPerformSlider (const RollPress& press);
    void setPerformSlider (int slider, float x, bool widened);
    PressOutcome pressStampPanel (const RollPress& press);
    PressOutcome pressStampPatterns (const RollPress& press);
    void pressStampGrid (const RollPress& press);
    bool dragStampTool (const RollPress& press);
    /** The Stamp panel's layouts, walked by its painter, press and hover alike. */
    StampPanelLayout::Chords getStampChordsLayout() const;
    StampPanelLayout::Patterns getStampPatternsLayout() const;
    /** The patterns the browser lists: the library's matches for the search and the tag. */
    std::vector<int> getMatchingPatterns() const;
    /** Draws the pattern browser into its body of the Stamp panel (see PatternBrowser.cpp). */
    void paintPatternBrowser (juce::Graphics& g, float x, float y, float w, float h);
    /** The search field ("stampSearch"), a child of the roll while the Patterns tab is painted. */
    std::unique_ptr<juce::TextEditor> stampSearchEditor;
    /** The text measure of the Stamp panel; tests may replace it. */
    StampPanelLayout::Measure stampTextMeasure;
    /** A new family (by the panel's click or by the wheel), chord or limit of the inversion, as
        the Stamp tool's selection rules have them. */
    void chooseStampFamily (int family, bool byWheel);
    void chooseStampChord (int index);
    void limitStampInversion();
    /** The pattern browser's row menu and what its items do; the menu and the prompts find the
        stamp again by its file when they answer. */
    void showPatternMenu (int libraryIndex, const RollPress& press);
    void onPatternMenuResult (int result, int index);
    void promptRenamePattern (int index);
    void promptEditPatternTags (int index);
    void deletePattern (int index);
    /** Shows the stamps folder in the system's file browser; tests replace it. */
    std::function<void (const juce::File&)> revealFolder;

    /** Asks for a text: title, message, the field's name, label and starting text; the answer
        comes later (ok false on Cancel). Empty: the framework's asynchronous alert window. */
    struct TextPrompt
    {
        juce::String title, message, fieldName, fieldLabel, initialText;
    };
    std::function<void (const TextPrompt&, std::function<void (bool ok, juce::String text)>)> textPromptPresenter;
    void promptForText (const TextPrompt& prompt, std::function<void (bool ok, juce::String text)> onDone);

    // Note-creating releases (NoteCreatingReleases).
    void releaseStampPlacement (const RollPress& press);
    void releasePerformTake (const RollPress& press);
    /** Builds the take in performSamples as one note (its pitch and expression curves), when it is
        long enough; shared by the tick's wrap and the release. */
    void buildPerformTakeNote();
    void commitSpectrogramTrace();

    // The Save-as-Pattern card and the custom chord chips' menu (SaveAsPattern).
    void closeSaveAsPattern();
    /** The "Add Tag" prompt's answer: a non-blank text, trimmed, joins the chosen tags. */
    void onAddPatternTag (bool ok, const juce::String& text);
    std::unique_ptr<juce::TextEditor> patternNameEditor;
    /** The card's tag chips and its "+ Add" chip (the last), as laid out from the library's tags. */
    std::vector<juce::Rectangle<float>> getSaveAsPatternChips() const;
    juce::Rectangle<float> getSaveAsPatternCard() const noexcept;
    bool hoverStampTool (const RollPress& move);
    bool hoverSaveAsPattern (const RollPress& move);

private:

    // The tool region's first tests (ToolEntry): the notices outside the playable area, the grips
    // of the selection boxes and a press on the selected notes with the transform box shown.
    bool pressOutsidePlayableArea (const RollPress& press);
    bool pressTransformBoxNotes (const RollPress& press);
    /** Whether a selected note claims a press at its end (or right of its curve), which then
        resizes it rather than moving the group. */
    bool isNoteEndClaimingPress (const Note& note, const RollPress& press) const;

    // Scaling the selection by its boxes (SelectionTransforms).
    void startSelectionBoxTransform (const RollPress& press, int grip);
    void startPointBoxTransform (const RollPress& press, int grip);
    bool dragSelectionBoxTransform (const RollPress& press);
    bool dragPointBoxTransform (const RollPress& press);
    /** The pointer as a beat and a pitch, read relative to the grip the press grabbed at (beat,
        pitch). */
    std::pair<double, double> pointerRelativeToGrip (const RollPress& press, double gripBeat, double gripPitch) const;

    // The group move of the selected notes (GroupMove).
    void startGroupMove (const RollPress& press, int pressedNoteId, bool duplicateOnDrag);
    bool dragGroupMove (const RollPress& press);
    /** Copies of the selected notes take the group move's place; the sources stay. */
    void duplicateGroupMoveNotes();

    // Presses with a modifier, the selection's buttons, link badges and linked copies
    // (ModifierPresses).
    PressOutcome pressModifierPresses (const RollPress& press);
    bool pressHandleBreak (const RollPress& press);
    bool pressAddPointChain (const RollPress& press);
    void addPointNoteAtPointer (const RollPress& press, double beat);
    void addPointToFocusedNote (const RollPress& press, const Note& note, double beat);
    bool pressSelectionButtons (const RollPress& press);
    bool pressLinkBadge (const RollPress& press);
    bool pressLinkedDuplicate (const RollPress& press);
    bool dragAddedPoint (const RollPress& press);
    /** "Unlink": the notes that are still there leave their link groups in one undo step. */
    void unlinkSmartCopies (const std::vector<int>& ids);

    // The Cut line (SelectAndCut).
    /** The pointer on the Cut line's grid: x on the time grid unless Alt, y on a row's centre with
        Shift. */
    juce::Point<float> cutLinePointAt (const RollPress& press) const;
    bool releaseCutLine (const RollPress& press);

    // A pitch LFO added by its button, and its depth (LfoDepth).
    bool releaseLfoDepth();

    // The shared note press of the note tools, step by step; true ends the press (Pencil,
    // PitchLfoHandles, HandleDrags, PointDrags, PointTool, NoteEdges, BoxSelect, NoteDrags).
    void pressNote (const RollPress& press);
    bool pressPitchLfoMenu (const RollPress& press);
    bool pressAddLfoButton (const RollPress& press);
    bool pressLfoBadgeOrEnvelope (const RollPress& press);
    bool pressBezierHandle (const RollPress& press);
    bool pressAltOnPointOrSegment (const RollPress& press);
    bool pressCurveSegmentWithPencil (const RollPress& press);
    bool pressPitchPointWithPencil (const RollPress& press);
    bool pressPointToolGroup (const RollPress& press);
    bool pressNoteEdges (const RollPress& press);
    bool pressEmptyGrid (const RollPress& press);
    bool pressBoxSelectOnEmptyGrid (const RollPress& press);
    /** Arms the box selection (gesture kind 12, which saves the view) at the press; highlight
        makes it the right-button form that selects pitch points only. */
    void startBoxSelection (const RollPress& press, bool highlight);
    bool pressBrokenHandle (const RollPress& press);
    bool pressPitchLfoBody (const RollPress& press);
    void drawNewNote (const RollPress& press, double beat, double pitch, int row);
    void pressOnNote (const RollPress& press, int noteId);
    bool pressAddPitchPointsOnNote (const RollPress& press, int noteId);
    bool pressShiftOnNote (const RollPress& press, int noteId);
    bool pressResizeFromBody (const RollPress& press, const Note& note);
    /** One undo step and the move of the pressed note from where it lies (a plain or a Shift press). */
    void beginNoteMove (const RollPress& press, const Note& note);
    void startNoteMove (const RollPress& press, const Note& note);
    void prepareCurvedBodyDrag (const RollPress& press, const Note& note);
    /** The end candidate of a press: the first plain note whose end lies within reach of x and
        whose row holds y; -1 none. */
    int findNoteEndAt (float x, float y) const noexcept;
    /** Starts a start trim or an end resize of the note: one undo step, the selected notes (or
        this one) recorded at the press. */
    void startResize (int noteId, bool trimStart);

    // The Point tool's press (PointTool, PointDrags, HandleDrags).
    void pressPointTool (const RollPress& press);
    bool pressPointBoxGrips (const RollPress& press);
    /** The handles, with the camera path tested between a handle that lies on a point and that
        handle. */
    bool pressPointToolHandle (const RollPress& press);
    bool pressCameraPath (const RollPress& press);
    bool pressPointToolAltOnPoint (const RollPress& press, NoteIndexHit point);
    bool pressEndGripForExtension (const RollPress& press);
    bool pressPointToolSegment (const RollPress& press, NoteIndexHit segment);
    bool pressPointToolEmptyGrid (const RollPress& press);
    /** The first Bezier handle under the point, in noteCache order (the note and its point). */
    NoteIndexHit findBezierHandleAt (float x, float y, bool& isInHandle) const noexcept;
    /** A curve segment under the point, the one under a pitch LFO included. */
    NoteIndexHit findAnySegmentAt (float x, float y) const noexcept;
    /** Handle drag of a point: one undo step, focus, the gesture (kind 5); broken first when asked. */
    void startHandleDrag (const RollPress& press, NoteIndexHit point, bool isInHandle, bool sideOpen,
                          bool breakHandles);
    /** A segment bend that starts at the press (Alt): one undo step, the segment and its points
        selected and broken, and a click that inserts a point should the pointer not move. */
    void startSegmentBendAtPress (const RollPress& press, NoteIndexHit segment);
    /** The bend itself: one undo step, the gesture (kind 5), the segment and its points selected
        (added to the selection, or alone) and broken. */
    void beginSegmentBend (NoteIndexHit segment, float pressX, float pressY, bool addToSelection);
    void selectSegmentWithPoints (NoteIndexHit segment);
    /** Point drag of the pressed point: focus, selection, undo, origin values, audition, press
        records. */
    void startPointDrag (const RollPress& press, NoteIndexHit point, bool keepSelection);
    /** Point drag of the selected points as a group, led by one point of the note. */
    void startSelectedPointsDrag (const RollPress& press, int noteId, int pointIndex);
    /** What every point drag does once its point and selection are set. */
    void beginPointDrag (const RollPress& press, int noteId, int pointIndex, bool groupPress,
                         bool expressionDefaultsFirst);
    void recordGroupPress();
    /** The selected points that follow their curve's end (origin points) take the value they show,
        so a drag that grabs them moves what the musician sees. */
    void pinSelectedOriginPoints();
    /** Note time under x, on the time grid unless unsnapped; 0..1. */
    double pointTimeFromPointer (const Note& note, float x, bool unsnapped) const noexcept;
    /** Semitones from the note's row centre to y, on the pitch grid and the locked scale unless
        Ctrl frees it. */
    double pointValueFromPointer (const Note& note, float y, bool ctrl) const noexcept;
    void insertPitchPointAtPointer (const RollPress& press, int noteId);

    // The drag frame and the gestures it continues (Drag, PanelDrags, Pencil, BoxSelect,
    // HandleDrags, NoteEdges, NoteDrags, PointDrags, ToolPresses).
    void followLinkedCopies();
    bool dragPanelSliders (const RollPress& press);
    bool dragLfoDepthOrKeyboardWidth (const RollPress& press);
    bool dragPanelAndToolGestures (const RollPress& press);
    bool dragPitchLfoHandles (const RollPress& press);
    bool dragLanePoint (const RollPress& press);
    /** The selection's gestures: its boxes' grips, the group move and an added point's handles. */
    bool dragSelectionGestures (const RollPress& press);
    bool dragBoxSelection (const RollPress& press);
    /** The box's anchor on screen for the current view. */
    juce::Point<float> getBoxAnchorOnScreen() const noexcept;
    /** The box selects pitch points: with the Point tool, or in its right-button form. */
    bool boxSelectsPoints() const noexcept;
    /** Selects the pitch points of the notes that are not ghosted inside the box, edges included;
        add keeps the point and segment selections there are. */
    void selectPointsInBox (juce::Point<float> corner1, juce::Point<float> corner2, bool add);
    bool dragNewNote (const RollPress& press);
    bool dragCameraPoint (const RollPress& press);
    bool dragCutLine (const RollPress& press);
    bool dragCameraHandle (const RollPress& press);
    bool dragSegmentBend (const RollPress& press);
    bool dragBezierHandle (const RollPress& press);
    bool dragResize (const RollPress& press);
    bool dragEndGripIntoResize (const RollPress& press);
    void dragStartTrim (double beat);
    void dragEndResize (const RollPress& press, double beat);
    void bendResizedEnds (const RollPress& press);
    bool dragNoteMove (const RollPress& press);
    bool dragDuplicate (const RollPress& press, float dx, float dy);
    bool dragCurvedBody (const RollPress& press);
    /** Moves the locked CC lane's points under the moved notes (id, start at the press) with them. */
    void dragCcLaneLock (const std::vector<std::pair<int, double>>& movedPressStarts, double deltaBeats);
    /** Edge auto-scroll during a note or curved-body drag, the press points shifted with the view. */
    void autoScrollKeepingPressPoint (const RollPress& press);
    /** Ends the curved-body drag and its hold, the Shift copies and the lane points that follow. */
    void resetCurvedBodyAndCopies();
    /** The end of the resized note's curve under the pointer, in semitones from its row centre. */
    double resizeEndOffsetAtPointer (const Note& note, float y, bool ctrl) const noexcept;
    bool dragPitchPoint (const RollPress& press);
    void dragMiddlePoint (const RollPress& press, const Note& note, int index, double t, double value);
    void dragCurveEndPoint (const RollPress& press, const Note& note, int index, double t, double value);
    void dragPointGroup (const RollPress& press, const Note& note, double value);
    /** The dragged point's index moved (re-sorting, dropped points): the drag and a lone selected
        point follow it. */
    void followDraggedPointIndex (int noteId, int oldIndex, int newIndex);
    /** After a point drag event: the open LFO dialog on the note follows the curve (and its
        range's ends the dragged point), else the note's LFOs are re-anchored. */
    void followPointDragWithLfos (int noteId, int pointIndex);
    /** After a handle or bend event: the open LFO dialog on the note follows the curve, else the
        note's LFOs are re-anchored. */
    void followCurveEditWithLfos (int noteId);
    /** Which end of the open dialog's range a point of its note is: 0 start, 1 end, -1 neither. */
    static int lfoDialogRangeEndOf (const LFODialog& dialog, const Note& note, int pointIndex) noexcept;
    /** The change callback the dialog gets after its range followed a dragged point. */
    std::function<void()> makeLfoDialogChangeCallback (int noteId);
    /** The handle's new offsets written to the point (and its partner as the pair requires). */
    void writeDraggedHandle (int noteId, int pointIndex, bool isIn, double hx, double hy, bool moveBoth);

    // The release chain (Release and the gestures' files); true ends the chain before the final
    // link sync.
    void runReleaseChain (const RollPress& press);
    bool releaseBindingScrollbar (const RollPress& press);
    void releaseSegmentPreHit (const RollPress& press);
    bool releaseScanTraceStroke (const RollPress& press);
    bool releaseMergeDrag (const RollPress& press);
    void releaseMidiDragOut();
    bool releasePitchLfoGestures (const RollPress& press);
    bool releasePanelDrags (const RollPress& press);
    bool releaseExpressionPanelGestures (const RollPress& press);
    void releaseAuditions();
    /** Ends the keyboard column's preview and the selected notes' chord; true when one sounded. */
    bool releaseKeyboardAndSelectionAuditions();
    void releasePanelPressFlags (const RollPress& press);
    void releaseStampAndPerform (const RollPress& press);
    void releasePanelSliders (const RollPress& press);
    void releaseNewNote();
    void releaseToolCursor (bool noteGestureRan);
    bool releaseBrushStroke (const RollPress& press);
    void releaseCameraPoint();
    bool releaseLaneDrags (const RollPress& press);
    void releaseGroupMoveAndTransforms();
    bool releaseGhostPainting (const RollPress& press);
    bool releaseContextMenus (const RollPress& press);
    bool releaseRulerAndErase (const RollPress& press);
    void releaseNoteToolClicks (const RollPress& press);
    void releasePointClick (const RollPress& press);
    bool releaseBoxSelection (const RollPress& press);
    bool releaseViewPan (const RollPress& press);
    void releaseExtensionClick (const RollPress& press);
    void releaseSegmentClick (const RollPress& press);
    void releaseRulerRange (const RollPress& press);
    void releaseHandleClick (const RollPress& press);
    void releaseSegmentBend();
    void releaseCameraHandle();
    void releaseNoteMove();
    void releaseResize (const RollPress& press);
    void releaseExpressionErase();
    void releasePointDrag();
    void releaseCommonReset();
    void releaseLanePointDrag();
    void releaseCurvedBodyPress (const RollPress& press);

public:

    //==============================================================================================
    // Note and lane copies (PianoRollEditorCache.cpp)

    /** Refreshes both copies when the store's note version changed; cheap otherwise. */
    void syncNoteCache();
    /** Takes a note list and its index built on another thread (a large import) as the roll's
        copy, when the list is what the store holds now: the message thread builds nothing.
        Otherwise it syncs as usual. */
    void adoptNoteCache (const NoteList& notes, std::unique_ptr<RollNoteIndex> index);
    /** Refreshes the lane copy when the store's lane version changed. */
    void syncCcLanes();
    /** Makes sure the hosted-plugin parameter has its CC lane and shows it in the expression panel. */
    void addParameterLane (int parameterIndex, const juce::String& name);
    /** Copies the store's lanes into ccLaneCache unless they are the records it holds already. */
    void copyCcLanesWhenChanged();

    //==============================================================================================
    // Menus and dialogs the EXPRESSION panel opens (roll/commands/PianoRollEditorLaneMenus.cpp,
    // PianoRollEditorSimplify.cpp); the snapping menu (editing/PianoRollEditorSnappingMenu.cpp).

    /** Shows a menu at a screen point (a 1 x 1 area, the roll as its target), at least
        minimumWidth wide; the chosen item reaches onResult later on the message thread, and
        nothing runs when the menu is dismissed or the roll is gone. */
    void showRollMenu (juce::PopupMenu menu, juce::Point<int> screenPosition, std::function<void (int)> onResult,
                       int minimumWidth = 0);
    /** One CC lane's own menu (learn, controller, channel, delete). */
    void showLaneMenu (int laneId, juce::Point<int> screenPosition);
    /** The lane menu's items; empty when no lane has the id. */
    juce::PopupMenu buildLaneMenu (int laneId) const;
    juce::PopupMenu buildAddLaneMenu() const;
    /** The controller code an add-lane item stands for; nothing for a label or a dismissed menu. */
    static std::optional<int> laneMenuItemToCode (int item);
    void handleLaneMenuResult (int laneId, int item);
    /** Gives a lane a new controller code; -99 makes it learn from the next controller message. */
    void changeLaneController (int laneId, int code);
    /** The editor's tick: the learning lane takes the controller message the processor counted
        since the learn started. */
    void completeLaneLearn();
    /** What a new lane drives: the chosen controller code reaches onLaneChosen (-99 to learn,
        -1000 - k for plug-in parameter k, -1 pitch bend, -2 channel pressure). */
    void showAddLaneMenu (juce::Point<int> screenPosition, std::function<void (int)> onLaneChosen);
    /** The add-lane menu's answer from the panel's "+": adds (or, for a plug-in parameter, finds)
        the lane and shows it; -99 adds a lane that learns from the next controller message. */
    void addLaneFromChoice (int code);
    /** The menus on an LFO of a CC lane and on an LFO of a note's pressure, slide or pan curve
        ("Edit LFO...", "Bake LFO to Points", "Delete LFO"; the curve's first item "Edit LFO"). */
    void showCcLaneLfoMenu (int laneId, int lfoIndex, juce::Point<int> screenPosition);
    void showExprLfoMenu (int noteId, int lfoIndex, juce::Point<int> screenPosition);
    /** The LFO generator over points first..last of a CC lane. */
    void openCcLaneLfoDialog (int laneId, int firstIndex, int lastIndex);
    /** The LFO generator over points first..last of a note's curve (1 pressure, 2 slide, 3 pan). */
    void openExprLfoDialog (int noteId, int curveKind, int firstIndex, int lastIndex);
    /** The live simplify of the shown CC lane, or of the shown curve of the selected notes. */
    void openCcLaneSimplify();
    void openExpressionSimplify();
    void openScaleHighlightDialog();

    /** Shows a menu below a control (its rectangle in the roll's coordinates), at least
        minimumWidth wide, as showRollMenu does. */
    void showRollMenuBelow (juce::PopupMenu menu, juce::Rectangle<float> control, std::function<void (int)> onResult,
                            int minimumWidth);

    // The snapping and grid settings menus (roll/commands/PianoRollEditorGridMenus.cpp).
    /** Time Snapping, Pitch Snapping and the Tuning Snap panel, at a screen point or below a
        control of the roll. */
    void showSnappingMenu (juce::Point<int> screenPosition);
    void showSnappingMenu (juce::Rectangle<float> control);
    juce::PopupMenu buildSnappingMenu() const;
    void handleSnappingMenuResult (int result);
    /** The grid settings menu: grid division, tuning, computer keyboard, MPE defaults, points,
        groove, time signature, ghost notes and pitch division. */
    void showGridMenu (juce::Rectangle<float> control);
    juce::PopupMenu buildGridMenu() const;
    void handleGridMenuResult (int result);
    /** "Custom...": the pitch division's dialog over the whole roll. */
    void openPitchDivisionDialog();
    /** The dialog's answer: 2..128 becomes the pitch division; anything else changes nothing. */
    void applyCustomPitchDivision (int divisions);

    // Ramp (roll/commands/PianoRollEditorRamp.cpp): the dialog's session and the quick ramp, both
    // by the ramp rule (RampRule.h).
    void openRampDialog();
    /** Rewrites every target from its saved state with the dialog's settings (the list the dialog
        hands over is its reference note's, not used). */
    void previewRamp (const CurvePointList& referencePoints);
    /** Remembers the dialog's settings and writes the ramp under one undo entry; closes. */
    void applyRamp();
    /** Puts every target back as it was at opening; closes; records nothing. */
    void cancelRamp();

    // Strum (roll/commands/PianoRollEditorStrum.cpp).
    void openStrumDialog();
    void previewStrum();
    void applyStrum();
    void cancelStrum();

    // Groove edit (roll/commands/PianoRollEditorGroove.cpp).
    /** Whole track: the settings become the live groove and every note is grooved from its
        straight time; selection: only the targets change. */
    void previewGroove (const GrooveSettings& settings);
    void setGrooveApplyToSelection (bool toSelection);
    /** Keep live (true) or Bake (false): one undo entry holding the notes and the groove of
        before the edit. */
    void finishGroove (bool keepLive);
    void cancelGroove();

    // Flips and time-stretch (roll/commands/PianoRollEditorFlipStretch.cpp).
    /** Asks for the take's tempo and the project's in an alert window; Stretch calls
        stretchSelection with source / target. */
    void timeStretchSelection();
    /** Rescales the selection in time around its earliest start by the factor, one undo entry;
        a locked CC lane's points under the notes go along. */
    void stretchSelection (double factor);
    /** Shows the time-stretch window and calls back with its result; empty: a modal alert window.
        Tests put the window's answer here. */
    std::function<void (std::shared_ptr<juce::AlertWindow>, std::function<void (int)>)> timeStretchPresenter;

    // The strip's commands (roll/commands/PianoRollEditorCommandRequests.cpp). Their dialogs belong
    // to other concerns; until they come, each request is counted in commandRequests.
    void openJoinSettingsDialog();
    void openUnisonDialog();
    void openArpDialog();
    void openQuantizeDialog();
    void quickQuantizeSelection();
    void flipSelectionHorizontal();
    void flipSelectionVertical();
    void openGrooveDialog();
    void openTuneDialog();
    void openKeyboardMidiDialog();

    // The quick commands of the keys, each in its command's file under roll/commands/ (the ramp,
    // LFO, strum, chop and simplify files).
    void quickRamp();
    void quickLfo();
    void quickStrum();
    void quickChop();
    void openPitchSimplify();
    void openSimplifyForNotes (int noteId, const std::vector<int>& pointIndices);
    void reapplyLastTuning();
    void joinPoints();
    void joinSelectedNotes();
    /** Selected pitch points count as the selection: some are selected, and the tool is Point or
        the points were selected as the selection. */
    bool hasPointSelection() const noexcept;
    /** Fills the note clipboard with the selected notes, their starts counted from the ruler
        range's start when there is one, else from the earliest selected note. */
    void copySelectedNotes();
    /** Pastes the note clipboard at the roll's cursor and selects the copies; linked copies join
        their source's link group while the source lives. */
    void pasteNotes (bool linked);
    /** Closes the MIDI Triggers window when it is open, else opens it docked at the roll's right. */
    void toggleMidiTriggerDialog();
    /** The window's callbacks: close (the cues and switches go to the processor, a learn ends),
        pop-out toggle, change (commit). */
    void closeMidiTriggersDialog();
    void toggleMidiTriggersPopOut();
    void popOutMidiTriggersDialog();
    void dockMidiTriggersDialog();
    void commitMidiTriggers();
    /** The ruler range, else the span of the selected notes, else (-1, -1). */
    std::pair<double, double> getTriggerRangeFromSelection() const;

    /** AUTO (false) or TRIGGER (true): the roll's mode, the processor's trigger-playback flag and its
        trigger-mode word. */
    void setTriggerPlaybackMode (bool trigger);

    /** Steps the join length one preset shorter (-1) or longer (+1) and says so in the status line. */
    void stepJoinLength (int step);

    // The Chop dialog session (roll/commands/PianoRollEditorChopSession.cpp): openChopDialog opens
    // it; openChopSession is the session itself.
    void openChopSession (int fromPoint, int toPoint);
    /** Writes the open dialog's settings over the range into every saved note and its linked
        copies. */
    void previewChop (const ChopRange& range);
    void saveChop();
    void bakeChop();
    void cancelChop();
    /** Posted by Save, Bake and Cancel: the session emptied and its dialog deleted. */
    void closeChopSession();

    /** The glide length in beats for the join's event with this index: the fixed length, or a
        repeatable draw from the random range (roll/commands/PianoRollEditorJoin.cpp). */
    double joinTransitionLength (int eventIndex) const;

    // The join settings, keyboard MIDI and scale highlight dialogs
    // (roll/commands/PianoRollEditorSettingsDialogs.cpp); each open...Dialog opens its
    // open...Session once the dialog is drawn.
    void openJoinSettingsSession();
    void joinWithSettings();
    void closeJoinSettings();
    void dismissJoinSettingsDialog();
    void openKeyboardMidiSession();
    void setKeyboardMidiEnabled (bool on);
    void closeKeyboardMidiDialog();
    void setKeyboardMidiOctave (int octave);
    /** Every held computer key released through the keys' router and forgotten. */
    void releaseHeldComputerKeys();
    void openScaleHighlightSession();
    void updateScaleHighlight();
    void closeScaleHighlightDialog();

    // The small cards (roll/panels/PianoRollEditorSmallCards.cpp).
    void openPlaybackSettings();
    /** Closes the Playback Settings card; with apply its fields set the start bar and loop count. */
    void closePlaybackSettings (bool apply);
    void applySetPitch();
    void showRecordingSettings();
    // The Scan Audio dialog and the audio-BPM field (roll/panels/scan/PianoRollEditorScanAudioDialog.cpp).
    /** Opens the dialog for a dropped or chosen audio file: Mono, no tempo match, an empty BPM field. */
    void openScanAudioDialog (const juce::File& file);
    /** Closes the dialog; with scan, and the path still a file, the import starts. */
    void closeScanAudioDialog (bool scan);
    /** The Scan panel's BPM value as a text field over its box. */
    void showAudioBpmField();
    /** Ends the audio-BPM field; with commit the typed tempo is taken and the audio analysed again. */
    void commitAudioBpmField (bool commit);
    /** Asks for the scan's start offset in beats. */
    void promptAudioOffset();

    // The help overlay and the UI scale (roll/editing/PianoRollEditorHelpOverlay.cpp).
    /** The new UI scale in percent: stored, the header laid out again, the window's limits and size
        scaled with it. */
    void applyUiScalePercent (int percent);
    /** The window (the roll's parent and its frame) at the new scale: the size at scale 1 times
        the scale, within the growth limit, the minimum and the screen's work area. */
    void resizeWindowForScale (juce::Component& parent, float oldScale, float scale, juce::Point<int> minimum);
    bool isTopLevelWindowFullScreen() const;
    /** The window's size at scale 1 as the last scale change worked it out, and the size that
        change gave the window: a scale change limited by the screen must not lose the size the
        window goes back to. A size the musician gave the window since then starts afresh. */
    struct UiScaleSizing
    {
        juce::Point<float> sizeAtUnitScale;
        juce::Point<int> sizeGiven;
    } uiScaleSizing;
    /** The compatibility renderer on or off; the platform renders in software either way, so
        only the preference changes. */
    void toggleCompatibilityRenderer();
    /** The help overlay's shown tab: one for every roll of the process. */
    static int& sharedHelpTab() noexcept;
    /** Where the privacy link opens; null: the system's browser. */
    WebBrowserSeam* browser = nullptr;
    /** Starts the usage ping (once per process, only while sharing is on); empty: the shell's
        own ping service. */
    std::function<void()> usagePingStarter;

    //==============================================================================================
    // MIDI files of the sketch (roll/commands/PianoRollEditorMidiExport.cpp): the store's notes and
    // lanes, the processor's tempo and modes and the roll's meter, written to a new file in the
    // temporary folder.

    /** Path of the Standard MIDI file, "" when the sketch has no notes or writing failed. */
    juce::String exportMidiFile() const;
    /** Path of the MPE MIDI file, "" as for exportMidiFile. */
    juce::String exportMpeMidiFile() const;
    /** Appends the store's CC lanes as file events. */
    void appendCcLaneEvents (juce::MidiMessageSequence& seq) const;

    //==============================================================================================
    // The Export panel (roll/commands/PianoRollEditorExportPanel.cpp)

    /** 460 x 430, centred in the roll. */
    juce::Rectangle<int> getExportPanelBounds() const noexcept;
    /** exportMidiFormat when 0 or 1; automatic: MPE MIDI (1) while the processor sends MPE,
        Standard MIDI (0) in pitch-wheel mode or without a processor. */
    int getEffectiveExportFormat() const noexcept;
    /** A hosted synth is loaded or the built-in instrument is on. */
    bool canExportAudio() const noexcept;
    /** Opens the panel: the File menu's "Export..." (the format back to automatic, the last tab)
        or Ctrl+S (the Sketch tab). */
    void openExportPanel (bool fromFileMenu);
    void drawExportCheckbox (juce::Graphics& g, int rowTop, const juce::String& label, bool checked);
    /** Starts the operating system's drag of one file; empty: the framework's external drag. */
    std::function<void (const juce::File&)> dragFileOut;
    bool dragExportPanel (const RollPress& press);

    //==============================================================================================
    // The navigator's mouse (roll/commands/PianoRollEditorNavigatorMouse.cpp): true when the event
    // was the navigator's.
    bool navigatorMouseDown (const RollPress& press);
    bool navigatorMouseMove (const RollPress& move);
    bool navigatorMouseDrag (const RollPress& drag);
    bool navigatorMouseUp();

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
    // Banners (PianoRollEditorBanner.cpp), tunings and takes (PianoRollEditorPitchDivision.cpp,
    // PianoRollEditorTuning.cpp, PianoRollEditorTakeFinishing.cpp), notices (PianoRollEditorBadges.cpp)

    /** The two-line notice in the middle of the roll; replaces one that is shown. */
    void showBanner (const juce::String& title, const juce::String& detail);
    void showStuckNotesBanner();
    void showMaxPolyphonyBanner();
    void showOutputDisabledBanner();
    void showPauseDawBanner();
    /** One step of the banner's rise and fade; the editor window's tick runs it. */
    void fadeBanner();

    /** Retunes the notes to the active tuning while tuning snap is on in 12-TET. */
    void snapNoteToTuning (const NoteIdSet& ids);
    /** snapNoteToTuning for one note. */
    void snapNoteIdToTuning (int noteId);
    /** The Tuning Snap card: the menus toggle it; closing forgets the tunings it listed. */
    void toggleTuningSnapPanel();
    void closeTuningSnapPanel();
    /** The tunings the open card lists, read at its first paint or press. */
    const std::vector<Tuning>& getTuningSnapList();
    /** Applies a meter chosen during playback once nothing plays (the roll's tick); following the
        host, or a later choice, replaces it. */
    void stepPendingTimeSignature();
    void clearPendingTimeSignature() noexcept;
    /** Asks whether the notes follow the pitch grid the caller just changed (none: no question). */
    void setPitchDivision();
    /** Copies the tuning at activeTuningIndex into activeTuning, or clears hasActiveTuning. */
    void loadActiveTuning();
    /** Cleans the note as a recorded take and stores it; the number of LFOs captured, 0 for a
        note that is not in the store. */
    int finishRecordedTake (int id, bool voiceTake, bool detectLfos);

    // Voice notes (roll/view/overlays/PianoRollEditorVoiceNotes.cpp).
    /** One analysis frame as the voice take and the file print hand it on: its time in beats and
        its features. */
    using VoiceFrameIn = ::VoiceFrameIn;
    /** What a voice print reads of the roll besides its tempo (timeMarks.tempoSource): the curve
        densities, the pitch curve's tolerance and the split settings. The voice panel and the
        take code write them; a new roll holds the defaults. Its own tempo source is not read. */
    VoiceCaptureSettings voiceCapture;
    /** Prints sung frames into notes with pitch, pressure, slide and pan curves behind one undo
        entry (none when no segment is found), cleans each segment's note as a voice take when the
        polish pass is on, and shows the result. The gates are linear peak levels, the retune time
        and the velocity window milliseconds, the mask's bit i the pitch class i semitones above
        the root, the level range dB. Returns the number of segments that became notes. */
    int framesToNotes (const std::vector<VoiceFrameIn>& frames, float startGate, float holdGate,
                       float correctionAmount, float retuneMs, bool flatNotes, int transposition,
                       float velocityWindowMs, std::uint16_t scaleMask, int scaleRoot,
                       VoiceFrameExtractor pressure, VoiceFrameExtractor slide, VoiceFrameExtractor pan,
                       float levelFloorDb, float levelCeilingDb);

    /** The y of a fractional pitch's row centre. */
    float rowCentreY (double pitch) const noexcept;
    /** One banner line: a shadow, then the line in white, in a width-wide line centred on centreX. */
    void drawBannerLine (juce::Graphics& g, const juce::String& text, const juce::Font& font, float centreX,
                         float top, float width, float alpha);
    /** Keeps the key's note settings dialog inside the roll after its height changed. */
    void refitCustomNoteSettingsDialog (int newHeight);

    //==============================================================================================
    // Timer (PianoRollEditorTimer.cpp, PianoRollEditorHolds.cpp)

    /** Starts (or re-times) the tick; gestures and animations the tick drives call it. */
    void startTick (int intervalMs = kTickIntervalMs);
    bool isTickRunning() const noexcept { return isTimerRunning(); }
    /** The tick's pace while it runs: kTickIntervalMs, or faster while an animation needs it. */
    int getTickIntervalMs() const noexcept { return getTimerInterval(); }
    void timerCallback() override;

    /** Sets up a count-in before playback from a beat at the sketch's meter and the tempo: the
        accented click now, the other beats of the bar after it, then playback (or, when
        startsHost, the host's transport through the space key). */
    void beginCountIn (double startBeat, bool startsHost);
    /** A count-in comes before playback: in the Perform tool, or when the record arm is set and
        the count-in setting is on. */
    bool isCountInWanted() const;
    /** A running count-in stops without starting anything. */
    void cancelCountIn();
    /** One count-in beat in milliseconds; a tempo that is not above 0 counts as 120 BPM. */
    static double countInBeatMsFor (int denominator, double tempoBpm) noexcept;
    /** When beat n of the running count-in is due (beat 0 is the accented click). */
    juce::int64 countInDueMs (int beat) const noexcept;

    //==============================================================================================
    // The toolbar's play request (editing/PianoRollEditorPlayRequest.cpp), the groove read back
    // after undo (commands/PianoRollEditorRollServices.cpp) and the Stretch MIDI panel's tempo
    // fields (panels/settings/PianoRollEditorStretchMidi.cpp)

    /** The Play button's request: the output-disabled banner while playback is off; else stops a
        running own transport, cancels a running count-in, or starts playback at the ruler range
        or the marker after a count-in when one is wanted. */
    void requestPlay();
    /** Where a play request starts: the ruler range's start when it holds a range, else the
        marker; moved back by the follow offset while following. */
    double getPlayStartBeat() const;
    /** The Stretch MIDI panel's end: 0 cancels; 1 stretches; 2 stretches and sets the tempo. The
        panel closes and its fields go in every case. */
    void applyStretchMidi (int action);

    /** Called by the Stretch MIDI panel with the tempo the take was recorded at, the tempo it was
        performed at and whether the tempo is to be set too. */
    std::function<void (double fromBpm, double toBpm, bool setTempo)> onStretchMidiApply;
    /** The panel's "from" and "to" fields, owned while it is open. */
    std::unique_ptr<juce::TextEditor> stretchFromField, stretchToField;
    RollStretchPanelState stretchPanel;
    /** Every press while the panel is open: its buttons, nothing inside it, a close outside. */
    PressOutcome pressStretchMidiPanel (const RollPress& press);

    //==============================================================================================
    // Cursors and pictures (PianoRollEditorCursors.cpp)

    /** Builds every cursor, picture and icon from the artwork (the program's own by default) and
        shows the pencil cursor. */
    void buildToolPictures (const ToolArtwork& art = ToolArtwork::embedded());
    /** Redraws the pencil cursor in the theme's note colour. */
    /** The Pencil cursor drawn in the theme's note colour. */
    void rebuildPencilCursor();
    /** A 24 x 24 cursor of an SVG path stroked light over a dark halo, hot spot at its centre. */
    static juce::MouseCursor makeSvgPathCursor (const juce::String& svgPath);

    //==============================================================================================
    // Hint line and readouts, polled by the editor window's tick (PianoRollEditorHints.cpp)

    RollHintState hints;
    RollHoverState hover;

    /** The edit cursor's line: its handle at the grid's top (7 px either side, from 10 px above
        the grid to 4 px into it) or the line itself (3 px either side, below the grid's top). */
    bool isOnCursorLine (float x, float y) const noexcept;

    /** The status line's hint and the picture to show before it (null for none). Clears a timed
        hint whose time has passed. */
    void getToolHintText (juce::String& text, const juce::Image*& icon);
    /** The chord and key sounding at the play head while the roll's transport runs, else empty. */
    juce::String getChordAndKeyText() const;
    /** The screen x of a beat in whole pixels, for placing the play head between the roll's ticks. */
    int beatToXInt (double beat) const noexcept;
    /** The pitch's scale degree: "1", "2", ..., or a flat or sharp of a neighbouring degree. */
    juce::String getScaleDegreeLabel (int pitch) const;
    /** Moves an animated overlay picture on by at most one frame. */
    void advanceAnimationFrame();

    //==============================================================================================
    // Top strip, quick bar and shortcuts sheet state (their painters are listed with the pass)

    RollTopStripState topStrip;
    RollQuickBarState quickBar;
    RollShortcutsState shortcuts;

    //==============================================================================================
    // Stand-ins of other concerns

    /** Reads "custom_chords.json" in the per-user folder; a file that cannot be read leaves the
        chords as they are and is copied to "custom_chords.json.bak" first. */
    void loadCustomChords();
    /** Writes "custom_chords.json"; a failure shows the banner and returns false. */
    bool saveCustomChords();
    void rebuildCustomChordTable();
    /** Removes one chord (an index outside the list does nothing), then saves. */
    void deleteCustomChord (int index);
    /** The custom-chord builder's presses and drags. */
    void promptCustomChordName (float x, float y);
    void updateStampDrag (float x, float y);
    /** Places the selected pattern with one undo entry, its lowest pitch at the row. */
    void placePatternStamp (double beat, int pitch);
    /** The brush stroke as a note whose pitch points are the stroke, thinned by "brushSimplify". */
    void reduceBrushStroke();
    /** The scan cell (column, fractional pitch) under a screen point. */
    ScanCell screenToScanCell (float x, float y) const;
    /** The background extraction of the scan; made on first use. */
    std::unique_ptr<AudioScanJob> scanExtractJob;
    AudioScanJob& getScanExtractJob();
    void showNoteContextMenu();
    /** The Stamp tool's chord: its family's shape at the chord index (the first for a negative
        index, the last for one past the end); the single note for an empty family. */
    ChordShape getCurrentStampChord() const;
    /** The chords of a Stamp family: the six built-in ones, then the user's chords (index 6);
        any other index gives "Single". */
    const std::vector<ChordShape>& getChordFamilyList (int family) const;
    /** The semitones of the Stamp tool's chord, before its inversion. */
    std::vector<int> getCurrentStampIntervals() const;
    juce::String getCurrentStampChordName() const;

    /** The rows a Stamp chord sounds on from a root row: its intervals inverted, each row kept on
        the locked scale; with the bass on (and more than one interval) the bass takes the root and
        the chord moves up an octave. */
    using StampChordPitches = RollStampChord::Chord;

    StampChordPitches getStampChordPitches (int root) const;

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
    /** While a sketch plays in reveal mode, narrows the clip to the grid left of the playhead;
        true when it did. */
    bool clipToRevealedArea (juce::Graphics& g);
    /** One note of the cache: shadow, body, edges, label, LFO marks and point handles; a chopped
        note as its parts. */
    void paintNote (juce::Graphics& g, const Note& note, bool selected); // PianoRollEditorNotePainter.cpp
    void paintNote (juce::Graphics& g, const Note& note, bool selected, const NotePaintFrame& frame);
    void paintPointHandles (juce::Graphics& g, const Note& note, bool selected);
    void paintPointHandles (juce::Graphics& g, const Note& note, bool selected, const NotePaintFrame& frame);
    /** A selected pitch point, or an end of the hovered curve segment. */
    bool isCellSelected (int noteId, int pointIndex) const noexcept;
    NotePaintFrame makeNotePaintFrame();
    /** Paints a chopped note as its cached parts and its handles; false when it has no slices. */
    bool paintChopPreview (juce::Graphics& g, const Note& note, bool selected, const NotePaintFrame& frame); // PianoRollEditorChopPreview.cpp
    void paintSharedBendPreviews (juce::Graphics& g, NoteListView notes); // PianoRollEditorSharedBend.cpp
    void paintSharedBendPreview (juce::Graphics& g, const Note& note, NoteListView notes);
    /** The note layer's and note painter's caches and working memory. */
    RollNotePaintState notePaint;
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
    /** Everything the pressure, slide, pan and CC lane bodies show, hashed: their picture's key. */
    std::uint64_t expressionLaneBodyKey() const;
    /** The panel body below its ruler, and the 18 px ruler between the header strip and it. */
    juce::Rectangle<float> getExpressionPanelArea() const noexcept;
    juce::Rectangle<float> getExpressionRulerArea() const noexcept;
    /** The header strip's tabs and buttons as this frame draws them; presses are tested on it. */
    ExpressionHeaderLayout getExpressionHeaderLayout() const;
    void paintExpressionRuler (juce::Graphics& g);           // PianoRollEditorExpressionRuler.cpp
    void paintVelocityLane (juce::Graphics& g);              // PianoRollEditorVelocityLane.cpp
    void drawVelocityStick (juce::Graphics& g, float x, int value, int noteId, bool selected, bool slice);
    /** The velocity lane's sticks as this frame draws them, from the note copy. */
    std::vector<ExpressionVelocityLane::Stick> getVelocitySticks() const;
    /** The note whose velocity a paint stroke at x sets; -1 when none or the panel is closed. */
    int findExpressionBarAt (float x) const;
    /** The note whose velocity stick head lies at (x, y); -1 when none or the panel is closed. */
    int findVelocityStickAt (float x, float y) const;
    void paintExpressionLane (juce::Graphics& g);            // PianoRollEditorExpressionLane.cpp
    void paintExpressionCurve (juce::Graphics& g);           // PianoRollEditorCcLaneEditor.cpp
    void paintSnapToolbar (juce::Graphics& g);               // PianoRollEditorSnapToolbar.cpp
    void paintShortcutsOverlay (juce::Graphics& g);          // PianoRollEditorShortcutsOverlay.cpp
    /** The scrollbar of both shortcut lists: stores the largest scroll, clamps the scroll and stores
        the track and thumb (empty when nothing scrolls). */
    void paintShortcutsScrollbar (juce::Graphics& g, float x, float top, float viewHeight, float contentHeight);
    /** The sheet's two views on its layout (RollShortcutRows::sheetLayout). */
    void paintShortcutsList (juce::Graphics& g, const RollShortcutRows::SheetLayout& layout);
    void paintShortcutsCustomize (juce::Graphics& g, const RollShortcutRows::SheetLayout& layout);  // PianoRollEditorShortcutsCustomize.cpp
    void paintFileDropOverlay (juce::Graphics& g);           // PianoRollEditorDropOverlay.cpp
    void paintSynthSwapPrompt (juce::Graphics& g);

    // The curve overlays and pitch LFO controls (PianoRollEditorCurveOverlays.cpp,
    // PianoRollEditorLfoControls.cpp, RollLfoControls, RollPointBadges), the
    // editing overlays (PianoRollEditorOverlays.cpp, RollEditOverlays) and the drop overlay and
    // swap prompt (PianoRollEditorDropOverlay.cpp, RollDropOverlay).
    RollCurveOverlayState curveOverlays;
    RollSwapPromptState swapPrompt;

    /** One offer badge over points fromPoint..toPoint of the note (an index outside the points
        stands for the note's start or end); appends its hit area when it draws. */
    void paintLfoOfferBadge (juce::Graphics& g, const Note& note, int fromPoint, int toPoint);

    // Where a note's pitch LFO sits on screen, for the painters and the mouse code alike
    // (roll/editing/PianoRollEditorLfoGeometry.cpp, RollLfoGeometry).
    RollLfoGeometry::Inputs makeLfoGeometryInputs() const;
    std::optional<RollLfoGeometry::Peak> getLfoPeakPosition (const Note& note, int lfoIndex) const;
    std::optional<RollLfoGeometry::ScreenRange> getLfoScreenRange (const Note& note, int lfoIndex) const;
    bool isLfoHandleVisible (const Note& note, int lfoIndex) const;
    float getLfoEnvelopeY (const Note& note, int lfoIndex, float x) const;
    std::optional<RollLfoGeometry::BadgePosition> getLfoBadgePosition (const Note& note, int lfoIndex) const;
    std::optional<juce::Point<float>> getLfoPointPosition (const Note& note, int lfoIndex, int pointIndex) const;



    // Layers of the roll's commands (roll/commands/).
    void paintVoiceTrail (juce::Graphics& g);                // PianoRollEditorVoiceTrail.cpp
    /** The IMAGE panel while a picture is shown; stores its hit rectangles (all empty when it is
        not drawn) and its width in image.panelWidth. */
    void paintImagePanel (juce::Graphics& g);                // PianoRollEditorImagePanel.cpp
    /** One slider row of the IMAGE panel; returns its hit rectangle. An empty valueText shows
        f as a percentage. */
    juce::Rectangle<float> paintImagePanelSlider (juce::Graphics& g, juce::Rectangle<float> row,
                                                  const juce::String& label, const juce::String& valueText,
                                                  float f, juce::Colour colour, bool light) const;

    // The in-canvas panels, stamps, brush and spectrogram (roll/panels/).
    void paintLinkGhostLayers (juce::Graphics& g);              // PianoRollEditorLinkPanels.cpp
    void paintLinkPanel (juce::Graphics& g);
    void paintLinkMergeCard (juce::Graphics& g);
    void paintSpectrogram (juce::Graphics& g);               // PianoRollEditorSpectrogram.cpp
    void paintScanPanel (juce::Graphics& g);
    void paintScanAudioDialog (juce::Graphics& g);
    void paintTracePreview (juce::Graphics& g);              // panels/strokes/PianoRollEditorSpectrogramTrace.cpp
    void paintBrushStroke (juce::Graphics& g);               // panels/strokes/PianoRollEditorBrushPanel.cpp
    void paintPulsingNoteGhosts (juce::Graphics& g);
    void paintStampPreview (juce::Graphics& g);
    void paintPatternStampPreview (juce::Graphics& g);
    void paintStampPanel (juce::Graphics& g);
    void paintBrushPanel (juce::Graphics& g);
    void paintSaveAsPatternPanel (juce::Graphics& g);
    void paintPerformPanel (juce::Graphics& g);
    void paintNoteDesignPanel (juce::Graphics& g);           // panels/design/
    void paintHelpOverlay (juce::Graphics& g);
    void paintDesignPanel (juce::Graphics& g);
    void paintExportPanel (juce::Graphics& g);
    void paintUserPreferences (juce::Graphics& g);
    /** Draws the preferences' rows from top (the body's top less the scroll); with measureOnly
        nothing is drawn. Returns the content's height. */
    float paintUserPreferencesBody (juce::Graphics& g, float top, bool measureOnly);
    void paintPreferenceSection (juce::Graphics& g, juce::Rectangle<float> line, const juce::String& heading);
    void paintPreferenceOption (juce::Graphics& g, juce::Rectangle<float> row, const juce::String& title,
                                const juce::String& description, bool selected);
    void paintPreferenceSegment (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& label, bool selected,
                                 bool first, bool last, const juce::Font& selectedFont, const juce::Font& font);
    void paintPreferenceCheckRow (juce::Graphics& g, juce::Rectangle<float> row, const juce::String& title,
                                  const juce::String& suffix, const juce::String& description, bool on);
    void paintPreferenceCheckbox (juce::Graphics& g, juce::Rectangle<float> box, bool on);
    /** The help overlay's and User Preferences' layouts, walked by their painters and presses. */
    HelpOverlayLayout getHelpOverlayLayout() const;
    PreferencesLayout getPreferencesLayout() const;
    void paintCameraSettings (juce::Graphics& g);
    void paintCaptureLanesPanel (juce::Graphics& g);
    void paintMpeDefaultsPanel (juce::Graphics& g);
    void paintRecordingPanel (juce::Graphics& g);
    /** The Recording sheet's parts as its painter, presses and hover see them now. */
    RecordingPanelLayout getRecordingPanelLayout() const;
    void paintTuningSnapPanel (juce::Graphics& g);
    /** One row of the Tuning Snap list at its place; selected while the snap is on with its index. */
    void paintTuningSnapRow (juce::Graphics& g, int rowIndex, const Tuning& tuning, juce::Rectangle<float> row,
                             bool hovered);
    void paintSetPitchPanel (juce::Graphics& g);
    void paintStretchMidiPanel (juce::Graphics& g);
    void paintPlaybackSettings (juce::Graphics& g);

    //==============================================================================================
    // Keys, the computer keyboard and the roll's own auditions (roll/editing/keys/, and
    // roll/editing/PianoRollEditorSelectionAudition.cpp for the chord a press auditions)

    /** The note of a computer key for the chosen keyboard layout and octave, -1 none. */
    int computerKeyToNote (int keyCode) const noexcept;
    /** Where the computer keyboard's notes go: the preview ring, or in Playback TRIGGER only
        their note-ons and note-offs to the trigger input; nothing without a processor. */
    void sendKeyboardMidi (const juce::MidiMessage& message);

    /** Sounds the selected notes that sound where the earliest of them starts, each briefly on
        its own channel (2..9), cutting off the previous audition of moved notes. */
    void auditionSelection();
    /** Silences the audition of moved notes at once. */
    void stopAudition();
    /** The end of one note of the audition numbered generation; nothing for an older one. */
    void auditionNoteOff (int generation, int note, int channel);

    /** Sounds the selected notes that sound at the beat under x as a chord, each on its own
        channel (2..9) bent to its curve there; more than one note must be selected. */
    void auditionSelectedNotesAt (float x);

    // Panels the Escape key closes (roll/panels/PianoRollEditorSmallCards.cpp and
    // panels/theme/PianoRollEditorDesignHexEntry.cpp).
    void hideRecordingSettings();
    void closeSetPitchEditors();
    /** Ends the Design panel's hex colour entry, taking the typed colour only when apply. */
    void applyHexColourEntry (bool apply);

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
    /** While a card with a text field is open, the keys belong to that field: the window given
        the focus back (a closed menu, another window) hands it to the roll it remembers. */
    void focusGained (FocusChangeType cause) override;
    /** The text field of the open card that holds the keys; null when no such card is open. */
    juce::TextEditor* getOpenCardField() const;
    /** Escape in a card's text field closes the card as Escape over the roll does. */
    void closeCardOnEscape (juce::TextEditor& field);

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // Followed by the roll's own tick and, as that stops when the roll is idle, by the editor's.
    /** The host's cursor while the sketch is stopped: repaints where it was and where it is. */
    void stepHostPlayHead();
    /** Repaints the keyboard column when the built-in instrument's sounding keys changed; true
        while it sounds any key. */
    bool stepBuiltInKeys();

private:
    RollClocks& clocks;

    /** A pitch LFO's shape and flip buttons and, when open, its speed-envelope editor, placed
        above the band whose top leaves panelTop (PianoRollEditorLfoControls.cpp). */
    void paintLfoControls (juce::Graphics& g, const Note& note, int lfoIndex, float panelTop);
    /** The edited LFO's depth-envelope points on its bracket, with their handles and the value of
        the dragged one. */
    void paintLfoDepthHandles (juce::Graphics& g, const Note& note, int lfoIndex);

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
    void stepHostTimeSignature();
    void stepRecArmedBadge();
    void stepLinkFlash();
    void stepPendingLinkSync();
    void followSmartCopyEdits();
    void stepNotesLink();
    void stepOtherInstances();
    void stepLinkNotice();
    void stepHelpAnimation();
    void stepLongPress();
    void stepCountIn();
    /** The stamp chord preview's steps. */
    void stepStampPreview();
    /** The Perform take's steps; true when the take recorded this tick and the tick ends here. */
    bool stepPerformRecording();
    /** Stores the take that just wrapped as a note, when it is long enough. */
    void storePerformTake();
    /** The sampled pitch as a bend of the preview note, and the wheel's expression. */
    void sendPerformPreview (double pitch);
    /** True when the tick ends here (an audio scan imports). */
    bool stepAudioScan();
    /** Redraws sharp the note layer's picture that a zoom left stretched, once the view held still
        for a tick; true while it waits for that. */
    bool stepNoteLayerSettle();
    void stepIdleStop (bool keysHeld);

    /** Brings the note's link group in line with it. */
    void syncLinkGroupOf (int noteId);
    void startCountInClick (bool accented);
    SpaceKeyForwarder& getSpaceKeyForwarder();

    // The EXPRESSION panel's header strip and the free space it reports.
    void paintExpressionHeader (juce::Graphics& g, const ExpressionHeaderLayout& layout);
    void noteExpressionHeaderSpace (const ExpressionHeaderLayout& layout);

    // The EXPRESSION panel's editing (roll/editing/panel/): the header and its ruler
    // (...ExpressionHeaderPresses.cpp), the CC lane (...CcLaneEdits.cpp), the notes' pressure,
    // slide and pan curves (...CurveEdits.cpp) and the velocities (...VelocityEdits.cpp); its
    // hover in roll/editing/hover/PianoRollEditorExpressionHover.cpp.
    PressOutcome pressExpressionHeader (const RollPress& press);
    PressOutcome pressExpressionHeaderClosed (const RollPress& press);
    PressOutcome pressExpressionRuler (const RollPress& press);
    PressOutcome pressCcLane (const RollPress& press);
    PressOutcome pressExpressionCurve (const RollPress& press);
    PressOutcome pressVelocityLane (const RollPress& press);
    bool dragExpressionPanel (const RollPress& press);
    /** Ends every panel drag at once, for a press that finds one still running (its release was
        lost); the roll's copies follow the store. */
    void endExpressionPanelDrags();
    bool dragExpressionRuler (const RollPress& press);
    bool dragCcLane (const RollPress& press);
    bool dragExpressionCurve (const RollPress& press);
    void dragVelocityLane (const RollPress& press);
    bool releaseExpressionRuler();
    /** Ends the curves' box selection, and unless boxOnly their point, group and handle drags. */
    bool releaseExpressionCurve (bool boxOnly);
    /** Sets the note's velocity (or release velocity) from the pointer's height; the first change
        of a stroke records its undo step. */
    void paintVelocityAt (int noteId, float y);

    // CC lane steps (CcLaneEdits).
    void showCcPointMenu (const CcLane& lane, juce::Point<int> screenPosition);
    void deleteCcPoint (int laneId, int index);
    void startCcHandleDrag (const RollPress& press, int laneId, int pointIndex, bool isIn, bool create, bool breakHandles);
    void dragCcHandle (const RollPress& press);
    void dragCcSegment (const RollPress& press);
    void dragCcPoint (const RollPress& press);
    void dragCcPoints (const RollPress& press);
    /** The pointer as a lane beat and value, snapped unless Alt or the panel's Snap says no. */
    std::pair<double, double> ccBeatAndValueAt (const RollPress& press) const;
    /** Moves the LFOs anchored on the lane's points with them and draws every LFO anew. */
    void followCcPointsWithLfos (int laneId, const std::vector<int>& movedIndices);
    /** Draws the lane's LFOs anew and copies the lanes, at most every 16 ms unless forced. */
    void refreshCcLaneDrag (int laneId, bool force);
    /** The roll's copy of the store's lanes, taken now (in-place edits do not move the version). */
    void recopyCcLanes();
    const CcLane* findCachedCcLane (int laneId) const noexcept;

    // Note curve steps (CurveEdits).
    void showCurvePointMenu (int noteId, int curveKind, juce::Point<int> screenPosition);
    void startCurveHandleDrag (const RollPress& press, int noteId, int pointIndex, bool isIn, bool create,
                               bool breakHandles);
    void dragCurveHandle (const RollPress& press);
    void dragCurveSegment (const RollPress& press);
    void dragCurvePoint (const RollPress& press);
    void dragCurvePoints (const RollPress& press);
    /** The shown curve of the note (1 pressure, 2 slide, 3 pan) replaced by the points. */
    void storeCurve (int noteId, int curveKind, const CurvePointList& points);
    /** The pointer as a time of the note (0..1) and a value, limited to the body's height;
        snapped when asked and the panel's Snap is on without Alt. */
    std::pair<double, double> curveTimeAndValueAt (const RollPress& press, const Note& note, bool snap) const;
    /** finishPointDrag at most every 16 ms during a drag. */
    void refreshCurveDrag (int noteId);

    // Hover (Hover, CanvasHover, LfoHover): the zones in their order; each answers true when it
    // ended the move's handling.
    bool hoverModalZones (const RollPress& move);
    bool hoverPanelsAndHandles (const RollPress& move);
    bool hoverOnNoteLfos (const RollPress& move);
    bool hoverBarsAndOverlays (const RollPress& move);
    bool hoverActionBar (const RollPress& move);
    bool hoverFlipAndJoin (const RollPress& move);
    bool hoverHeaderAndStrips (const RollPress& move);
    bool hoverRulerZones (const RollPress& move);
    bool hoverSelectionBoxes (const RollPress& move);
    void hoverPointTool (const RollPress& move);
    void hoverToolCanvas (const RollPress& move);
    void hoverPencilCanvas (const RollPress& move);
    /** Sets the guide (hidden when shown is false); repaints when asked and it is shown, or when it
        was shown and now is not. */
    void setHoverGuide (bool shown, float x, float y, bool repaintWhenShown);
    /** Writes a hover member and repaints the roll when its value changed. */
    template <typename T>
    void setHoverValue (T& member, const T& value)
    {
        if (member != value)
        {
            member = value;
            repaintRoll();
        }
    }

    // Hover (ExpressionHover).
    bool hoverExpressionPanel (const RollPress& press);
    bool hoverExpressionHeader (const RollPress& press);
    bool hoverExpressionBody (const RollPress& press);
    bool hoverExpressionCurveOf (const Note& note, const RollPress& press);
    /** Sets the cursor and the hint line's canvas text and repaints: the pointer is claimed. */
    bool claimExpressionHover (const juce::MouseCursor& hoverCursor, const juce::String& hint);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoRollEditor)
};
