#pragma once

#include <set>
#include <utility>

#include "model/NoteIdSet.h"
#include "transforms/lfo_groove_tuning/Tuning.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

/** What the small cards over the roll keep between presses beyond their open flags (RollPanelState):
    input modes, text fields while a card is open, and the slider and scroll drags their presses
    start. Their rectangles are not kept: every press asks the card's layout (RollCardLayouts),
    which its painter draws from too. */
struct RollCardState
{
    /** The bottom playback-mode box shows its two buttons. */
    bool playbackBoxExpanded = false;

    /** The help overlay's "Laggy or glitchy?" link has shown the renderer row; kept across closing. */
    bool helpRendererRowOpen = false;

    /** Set Pitch: 0 "Note + Cents", 1 "Frequency"; its two fields live while the card is open. */
    int setPitchInputMode = 0;
    std::unique_ptr<juce::TextEditor> setPitchNoteEditor, setPitchFrequencyEditor, setPitchReferenceEditor;
    /** What Set Pitch sets: (note id, point index) pairs and whole notes. */
    std::set<std::pair<int, int>> setPitchTargetPoints;
    NoteIdSet setPitchTargetNotes;
    /** The card's reference (A4, Hz) and the pitch it showed when it opened (fractional MIDI). */
    double setPitchReferenceHz = 440.0;
    double setPitchCurrentPitch = 60.0;

    /** The tunings the Tuning Snap card lists (built-in, then custom), read once per opening so
        painting does not read the tunings folder. */
    std::vector<Tuning> tuningSnapList;
    bool tuningSnapListLoaded = false;

    /** Playback Settings: "Start At Bar" and "Loop Count", alive while the card is open. */
    std::unique_ptr<juce::TextEditor> playbackStartBarEditor, playbackLoopCountEditor;

    /** MPE Expression Defaults: the slider being dragged, 0 pressure, 1 slide, 2 pan; -1 none. */
    int mpeDefaultsDragRow = -1;

    // User Preferences and Camera Settings drags.
    bool prefsThumbDragging = false;
    /** Press offset inside the scroll thumb. */
    float prefsThumbGrab = 0.0f;
    bool prefsSpeedDragging = false;
    bool cameraSmoothDrag = false;
    bool cameraShakeDrag = false;

    // Scan Audio dialog: the dropped audio file it was opened for, and its choices.
    juce::String scanAudioPath;
    /** "Channel": 0 "Mono", 1 "Left", 2 "Right". */
    int scanAudioChannel = 0;
    bool matchProjectTempo = false;
    /** The dialog's "Audio BPM" field, alive exactly while the dialog is open. */
    std::unique_ptr<juce::TextEditor> scanAudioBpmField;

    /** The IMAGE panel's slider being dragged, 0..4; -1 none. */
    int imageSliderDrag = -1;

    /** The EXPRESSION panel's top edge is dragged: the press y and the height at the press. */
    bool expressionPanelResize = false;
    float resizePressY = 0.0f;
    int resizePressHeight = 0;

    /** The custom pitch division's dialog while it is open. */
    std::unique_ptr<juce::Component> pitchDivisionDialog;

    bool isAnyDragActive() const noexcept
    {
        return mpeDefaultsDragRow >= 0 || prefsThumbDragging || prefsSpeedDragging || cameraSmoothDrag
            || cameraShakeDrag || imageSliderDrag >= 0 || expressionPanelResize;
    }
};

/** Commands whose dialogs belong to other concerns and are not built yet: each request is counted
    here, so the buttons and menus that ask for them can be seen to ask. */
struct RollCommandRequests
{
    int ramp = 0, strum = 0, joinSettings = 0, unison = 0, arp = 0, quantize = 0, quickQuantize = 0;
    int groove = 0, tune = 0, scaleHighlight = 0;
    /** The MIDI Triggers window was asked to open or close. */
    int midiTriggersToggles = 0;
    /** The Recording settings panel was asked to open. */
    int recordingSettings = 0;
    /** Flips, in the order they ran: 'h' horizontal, 'v' vertical. */
    juce::String flips;
    /** The note and point menus' openers whose commands are not built yet. */
    int setPitchPanel = 0, tunePoints = 0, saveAsPattern = 0;
    /** What the last Set Pitch opening named: pitch points, or notes. */
    std::set<std::pair<int, int>> setPitchPoints;
    NoteIdSet setPitchNotes;
};
