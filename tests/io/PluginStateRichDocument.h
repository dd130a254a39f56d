/*
 * Sets fields directly on a processor and its note store, so that a caller only has to save it.
 * makeRichLane builds one controller lane with points and an LFO, and fillRichDocument places it
 * among notes, cues, routes, settings, mappings and ports. Keeping away from the defaults matters
 * because an attribute lost on the way reads back as its default: a field left at that value would
 * hide the loss.
 */
#pragma once

// A document that carries everything the plug-in state holds, away from its defaults: the io
// tests save, load and compare it, and it belongs to the state corpus.

#include "io/PluginStateTestSupport.h"
#include "live/TriggerCue.h"
#include "live/TriggerModRoute.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "processor/TimeSignature.h"

namespace nvtest
{
inline CcLane makeRichLane()
{
    CcLane lane;
    lane.id = 4;
    lane.ccNumber = 74;
    lane.channel = 2;
    // The ampersand and the quotes have to be escaped inside an XML attribute, so the name also
    // tests that step.
    lane.name = "Bright & \"warm\"";
    lane.colour = 0xFF3B82F6;
    lane.defaultValue = 0.25;

    // The handle offsets matter for the flag below: in a note, a point without handles is written
    // without its broken flag.
    CurvePoint handled (2.0, 0.75);
    handled.handleInX = -0.5;
    handled.handleOutY = 0.125;
    handled.handlesBroken = true;
    lane.points = { CurvePoint (0.0, 0.1), handled, CurvePoint (8.0, 0.9) };

    CurveLfo lfo;
    // Called before the fields are set, so that it cannot overwrite them.
    lfo.initForCcLane();
    lfo.startT = 1.0;
    lfo.endT = 3.0;
    lfo.startAnchor = 0;
    lfo.endAnchor = 1;
    lfo.depth = 0.3;
    lfo.perpendicular = true;
    // The four curves differ from one another, so one that is read into another's place shows up
    // in a comparison.
    lfo.shapePoints = { CurvePoint (0.0, 0.0), handled };
    lfo.depthPoints = { CurvePoint (0.0, 1.0) };
    lfo.speedPoints = { handled };
    lfo.generatedPoints = { CurvePoint (1.0, 0.5), CurvePoint (2.0, 0.8) };
    lane.lfos = { lfo };
    return lane;
}

/** Everything the document carries, away from its defaults (on a processor with the fixture's
    fake MIDI ports). */
inline void fillRichDocument (NorvalentoAudioProcessor& p)
{
    p.noteStore.addNoteWithData (nvtest::makeFullyFeaturedNote());
    p.noteStore.createNote (48, 0.0, 0.5);
    p.noteStore.createNote (67, 4.0, 1.25);

    // Sets just an id and the named pitch bend number, so a lane otherwise at its defaults stands
    // beside the full one.
    CcLane bend;
    bend.id = 9;
    bend.ccNumber = CcLane::kPitchBend;
    p.noteStore.replaceCcLanes ({ makeRichLane(), bend });

    TriggerCue intro;
    intro.note = 36;
    intro.endBeat = 4.0;
    intro.allOctaves = true;
    intro.colorIndex = 2;
    intro.loopDur = 2.0;
    intro.loopBack = 1.0;
    intro.sync = 3;
    intro.name = "Intro";
    TriggerCue verse;
    verse.note = 38;
    verse.beat = 4.0;
    verse.enabled = false;
    verse.anyKey = true;
    verse.colorIndex = 5;
    verse.name = "Verse";
    p.triggerCues = { intro, verse };

    TriggerModRoute shaped;
    shaped.source = 5;
    shaped.sourceController = 74;
    shaped.target = 4;
    shaped.targetController = 11;
    shaped.overrideMode = true;
    shaped.anchor = 0.25;
    shaped.outMin = -1.0;
    shaped.outMax = 1.0;
    shaped.binding = 1;
    shaped.boundCue = 0;
    CurvePoint knee (0.5, 0.8);
    knee.handleInX = -0.1;
    knee.handlesBroken = true;
    shaped.curve = { CurvePoint (0.0, 0.0), knee, CurvePoint (1.0, 1.0) };
    TriggerModRoute plain;
    plain.source = 2;
    plain.target = 2;
    plain.enabled = false;
    // A counted route without a saved curve loads with the straight two-point one. Left empty
    // here, the curve would differ after a load.
    plain.addDefaultCurveIfEmpty();
    p.triggerModRoutes = { shaped, plain };

    p.editorW = 1280;
    p.editorH = 777;
    // Both halves travel in one packed value. 7/8 is a pair that a load accepts; a refused one
    // would come back as 4/4.
    p.timeSignature = packTimeSignature (7, 8);
    p.loopStartBar = 2.0;
    p.loopEndBeat = 16.5;
    p.loopEndManual = true;
    p.loopMarkerGhosted = false;
    p.loopWrapStart = 1.5;
    p.grooveOn = true;
    p.grooveSwing = 0.3f;
    p.grooveAmount = 0.8f;
    p.grooveTighten = 0.1f;
    p.grooveAccent = 0.2f;
    p.grooveDiv = 3;
    p.loopCount = 2.0;
    p.midiOutputEnabled = false;
    p.internalAudioEnabled = false;
    p.mpePitchBendRange = 24;
    p.mpeManagerBendRange = 12;
    p.mpeWheelEnabled = true;
    p.midiOutputMode = 1;
    p.monoBendRange = 7;
    p.playbackMode = 1;
    p.triggerNote = 48;
    p.triggerEnabled = true;
    p.triggerLoopWhileHeld = false;
    p.triggerPolyMode = 1;

    p.gridTuningOn = true;
    p.gridTuningEdo = 19;
    p.gridTuningRoot = 2;
    p.scaleHighlight = true;
    p.scaleRoot = 9;
    p.scaleMode = 1;
    p.scaleLock = p.scalePredictor = true;
    p.viewScrollX = 12.5f;
    p.viewScrollY = 60.0f;
    p.viewZoomX = 3.0f;
    p.viewZoomY = 7.3f;
    p.joinLen = 0.75;
    p.joinRand = true;
    p.joinRMin = 0.05;
    p.joinRMax = 0.9;
    p.noteWidthFactor = 0.5f;
    p.pitchPointSize = 14.0f;
    p.playheadColor = 0xFF00FF00;
    p.playheadOpacity = 0.8f;
    p.playheadThickness = 3.0f;
    p.spaceBarDAW = true;

    // Settings with a load range need values inside it, or the loaded state differs from the saved
    // one: uiTool loads as 0..7, uiTab as 0..1 and uiEDO as 1..128. The same goes for scaleRoot,
    // scaleMode, gridTuningEdo, grooveDiv and mpeManagerBendRange above.
    p.uiTool = 6;
    p.uiTriplet = true;
    p.uiGridFixed = 3;
    p.uiGridVis = false;
    p.uiGridOp = 0.25f;
    p.uiClean = true;
    p.metroVol = 0.5f;
    p.metroSound = 1;
    p.midiOutRate = 100;
    p.uiLinkPanel = p.uiReveal = true;
    p.uiFollow = 2;
    p.uiMarker = 8.25;
    p.uiExprH = 200;
    p.uiEDO = 24;
    p.uiTab = 1;
    p.uiRampD = 5.0;
    p.uiRampT = 0.5;
    p.uiRampExt = p.uiRampEnd = true;
    p.uiStrumAmt = 0.25;
    p.uiStrumDir = 1;
    p.uiStrumKeep = false;
    p.uiNoteLen = 0.5;
    p.uiKbOctave = 4;
    p.autoColor = false;
    p.exprPitchGlobal = true;
    p.tuneSnapOn = true;
    p.tuneSnapIdx = 3;
    p.tuneSnapHz = 432.0;

    p.savedDesigns = { { "Warm", 0xFFFF0000, 0xFF00FF00, 1 }, { "Plain", 0xFF101010, 0xFF202020, 0 } };
    p.savedExprGradients = { { "Fire", { { 0.0f, 0xFF000000 }, { 0.5f, 0xFFFF8800 }, { 1.0f, 0xFFFFFF00 } } } };
    p.customNoteSettings[60] = { "Kick", true, 0xFF123456 };
    p.customNoteSettings[62] = { "Snare", false, 0xFF22C55E };

    auto* mapped = p.getMappedParameter (3);
    mapped->setMapping (7, "Cutoff", -1);
    mapped->setValueNotifyingHost (0.25f);

    p.instanceName = "Lead sketch";
    p.setVoiceBusIndex (2);
    // "In B" and "Out 1" are names of the fixture's fake ports, so a port renamed there has to be
    // renamed here too.
    p.setMidiInputEnabled ("In B", true);
    p.openMidiOutput ("Out 1");
}
} // namespace nvtest
