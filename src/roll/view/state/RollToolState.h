#pragma once

#include "model/CurvePoint.h"
#include "model/Note.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "transforms/QuantizeSettings.h"
#include "transforms/lfo_groove_tuning/GrooveSettings.h"

#include <array>
#include <map>
#include <vector>

/** The tools and the editing settings. The ones with a document key ("uiTool", "uiNoteLen", ...)
    are mirrored by the editor window into the processor's document fields. */
struct RollToolState
{
    enum Tool
    {
        pencilTool = 0,
        pointTool,
        selectTool,
        cutTool,
        brushTool,
        stampTool,
        performTool,
        cameraTool
    };

    /** "uiTool": 0 Pencil, 1 Point, 2 Select, 3 Cut, 4 Brush, 5 Stamp, 6 Perform, 7 Camera. */
    int currentTool = pencilTool;
    /** The integer kept beside "uiTool"; read by the mouse code. */
    int toolSubState = 0;
    /** The second tool setting the processor keeps but does not save. */
    int secondTool = 0;
    /** "uiNoteLen": the pencil's note length in beats. */
    double noteLength = 1.0;
    /** "uiKbOctave": octave of the computer-keyboard notes. */
    int keyboardOctave = 3;
    bool computerKeyboardMidiOn = false;

    // Quick ramp ("uiRampD", "uiRampT", "uiRampExt", "uiRampEnd").
    double rampDepth = 7.0;
    double rampTime = 0.25;
    bool rampExtend = false;
    bool rampAtEnd = false;
    /** Not saved with the sketch: each note's share of the depth is random, and the drawn shape
        (empty: the rising default). */
    bool rampRandomDepth = false;
    CurvePointList rampShape;

    // Strum ("uiStrumAmt" in beats, "uiStrumDir", "uiStrumKeep").
    double strumAmount = 0.125;
    int strumDirection = 0;
    bool strumKeep = true;
    /** Seed of the random strum order; redrawn before each random strum. */
    int strumSeed = 42;
    /** The offset curve of the strum (empty: even spacing); not saved with the sketch. */
    CurvePointList strumCurve;
    /** The Strum dialog was applied once: its key then strums at once. */
    bool hasStrumSettings = false;

    /** "uiClean": labels and baselines hidden. */
    bool cleanUi = false;
    /** "uiReveal": while playing, only what lies left of the play head is drawn. */
    bool revealMode = false;
    /** "uiFollow": 0 off, 1 follow the play head, 2 camera path, 3 a note. */
    int followMode = 0;
    /** The note followed in mode 3; -1 none. */
    int followNoteId = -1;
    /** "uiMarker": beat of the timeline marker above the grid. */
    double markerBeat = 0.0;
    /** The space bar drives the host's transport instead of the roll's own. */
    bool spaceBarDAW = false;
    bool autoColor = true;
    bool exprPitchGlobal = false;
    /** Beat where a wrapped loop starts; shown when above 0.001. */
    double loopWrapStart = 0.0;

    // The Join command.
    double joinLen = 0.5;
    bool joinRand = false;
    double joinRMin = 0.01;
    double joinRMax = 1.0;
    int joinSeed = 42;

    // The quick chop's settings: stored by the Chop dialog's Save and Bake, kept while the roll
    // lives and never saved with the sketch.
    int lastChopSlices = 4;
    double lastChopGap = 0.1;
    CurvePointList lastChopSpeedCurve;
    CurvePointList lastChopVelocityCurve;
    CurvePointList lastChopGapCurve;
    bool hasLastChopSettings = false;

    /** Copies of settings taken at construction; toggling the quick bar writes its setting back. */
    bool quickBarCollapsed = false;
    bool quickStartShown = true;

    /** The expression new notes and previews carry (pressure, slide, pan, each 0..1): in Auto
        (mode 0) what the musician last touched, in Manual (any other mode) the values set in the
        MPE Expression Defaults panel. They live as long as the roll. */
    int expressionDefaultsMode = 0;
    std::array<double, 3> manualExpressionDefaults { 1.0, 0.5, 0.5 };
    std::array<double, 3> autoExpressionDefaults { 1.0, 0.5, 0.5 };

    const std::array<double, 3>& activeExpressionDefaults() const noexcept
    {
        return expressionDefaultsMode != 0 ? manualExpressionDefaults : autoExpressionDefaults;
    }

    /** Auto takes the expression where a pressed note starts: the first point of its pressure,
        slide and pan curves, the note's defaults for a curve without points. */
    void followExpressionOf (const Note& note)
    {
        const auto first = [] (const CurvePointList& points, double none) { return points.empty() ? none : points.front().value; };
        autoExpressionDefaults = { first (note.pressurePoints, Note::kDefaultPressure), first (note.slidePoints, Note::kDefaultSlide),
                                   first (note.panPoints, Note::kDefaultPan) };
    }

    /** The groove the roll applies (shared with the note store) and the groove dialog's copy. */
    GrooveSettings grooveSettings;
    GrooveSettings grooveSettingsEdit;
    /** The Quantize dialog's last-used settings. */
    QuantizeSettings quantizeSettings;

    /** The user's saved note designs and expression gradients, kept with the document. */
    std::vector<NorvalentoAudioProcessor::SavedDesign> savedDesigns;
    std::vector<SavedExprGradient> savedExprGradients;

    /** CC lane id -> armed for recording. */
    std::map<int, bool> armedLanes;
};
