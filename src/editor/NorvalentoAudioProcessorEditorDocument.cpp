// The document's view fields between the processor and the roll. The processor keeps them with the
// sketch (the host saves them); the roll works on its own copies. A new editor and every state load
// copy them into the roll; the tick and the editor's close write them back, so a save always holds
// what the user sees. Fields the audio thread reads are stored atomically. Both directions run with
// the fields held against a state load on another thread (NorvalentoAudioProcessor::
// takeLoadedDocument).

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "processor/NorvalentoAudioProcessor.h"

#include <algorithm>

void NorvalentoAudioProcessorEditor::copyDocumentIntoRoll()
{
    auto& p = processor;
    auto& timeline = roll.timeline;
    auto& tools = roll.tools;
    auto& view = roll.view;
    auto& scale = roll.scale;

    // Loop, meter and what plays.
    timeline.loopStartBar = p.loopStartBar.load();
    const auto meter = p.getTimeSignature();
    timeline.timeSigNumerator = meter.numerator;
    timeline.timeSigDenominator = meter.denominator;
    timeline.manualLoopEndBeat = p.loopEndBeat;
    timeline.hasManualLoopEnd = p.loopEndManual;
    timeline.loopMarkerGhosted = p.loopMarkerGhosted;
    tools.loopWrapStart = p.loopWrapStart.load();
    timeline.loopCount = p.loopCount.load();
    timeline.playRangeLoopOn = p.transport.rangeLoopOn.load();
    timeline.playRangeStartBeat = p.transport.rangeLoopStart.load();
    timeline.playRangeEndBeat = p.transport.rangeLoopEnd.load();
    timeline.playbackMode = p.playbackMode.load();
    timeline.triggerNote = p.triggerNote.load();

    // Scale and look.
    scale.scaleHighlight = p.scaleHighlight;
    scale.scaleRoot = p.scaleRoot;
    scale.scaleMode = p.scaleMode;
    scale.scaleLock = p.scaleLock;
    scale.scalePredictor = p.scalePredictor;
    view.noteWidthFactor = p.noteWidthFactor;
    view.pitchPointSize = p.pitchPointSize;
    view.playheadColor = p.playheadColor;
    view.playheadOpacity = p.playheadOpacity;
    view.playheadThickness = p.playheadThickness;
    tools.spaceBarDAW = p.spaceBarDAW;
    tools.savedDesigns = p.savedDesigns;
    tools.autoColor = p.autoColor;
    tools.exprPitchGlobal = p.exprPitchGlobal;
    tools.savedExprGradients = p.savedExprGradients;
    // The roll writes its per-key settings back when the editor closes: it must start from the
    // document's, or closing the window would wipe them.
    scale.keyLabels = p.customNoteSettings;

    // View, join, tools and grid.
    view.zoomX = p.viewZoomX;
    view.zoomY = p.viewZoomY;
    view.scrollX = p.viewScrollX;
    view.scrollY = p.viewScrollY;
    // The zoom is a fraction of the timeline it was saved over: without that timeline the first
    // paint would zoom in again, and every opening would save a larger zoom.
    roll.restoreTimelineLength (p.viewTimelineBeats);
    tools.joinLen = p.joinLen;
    tools.joinRand = p.joinRand;
    tools.joinRMin = p.joinRMin;
    tools.joinRMax = p.joinRMax;
    tools.currentTool = p.uiTool;
    tools.secondTool = p.secondTool;
    view.tripletGrid = p.uiTriplet;
    view.gridDivisionChoice = p.uiGridFixed;
    view.showGridLines = p.uiGridVis;
    scale.pitchDivisions = juce::jlimit (1, 128, p.uiEDO);

    // Tuning Snap: the chosen tuning is loaded from its index (not loaded when the list no
    // longer reaches it, and then nothing snaps).
    scale.tuningSnapEnabled = p.tuneSnapOn;
    scale.activeTuningIndex = p.tuneSnapIdx;
    scale.tuneSnapHz = p.tuneSnapHz > 0.0 ? p.tuneSnapHz : 440.0;
    roll.loadActiveTuning();

    // Panels and tool settings.
    tools.cleanUi = p.uiClean;
    roll.panels.linkPanelOpen = p.uiLinkPanel;
    tools.revealMode = p.uiReveal;
    tools.followMode = p.uiFollow;
    tools.markerBeat = p.uiMarker;
    view.expressionPanelHeight = std::max (150, p.uiExprH);
    tools.rampDepth = p.uiRampD;
    tools.rampTime = p.uiRampT;
    tools.rampExtend = p.uiRampExt;
    tools.rampAtEnd = p.uiRampEnd;
    tools.strumAmount = p.uiStrumAmt;
    tools.strumDirection = p.uiStrumDir;
    tools.strumKeep = p.uiStrumKeep;
    tools.noteLength = p.uiNoteLen;
    tools.keyboardOctave = p.uiKbOctave;

    // The groove reaches the roll on the next tick (exchangeGrooveWithProcessor).
    tickState.grooveFromDocumentPending = true;

    roll.applyThemeGridSettings();
    roll.updateKeyboardWidth();
    roll.repaintRoll();
}

void NorvalentoAudioProcessorEditor::writeRollViewToProcessor()
{
    auto& p = processor;
    const auto& timeline = roll.timeline;
    const auto& tools = roll.tools;
    const auto& view = roll.view;
    const auto& scale = roll.scale;

    p.loopStartBar.store (timeline.loopStartBar);
    p.loopEndBeat = timeline.manualLoopEndBeat;
    p.loopEndManual = timeline.hasManualLoopEnd;
    p.loopMarkerGhosted = timeline.loopMarkerGhosted;
    p.loopWrapStart.store (tools.loopWrapStart);
    p.loopCount.store (timeline.loopCount);
    p.playbackMode.store (timeline.playbackMode);
    p.triggerNote.store (timeline.triggerNote);

    p.tuneSnapOn = scale.tuningSnapEnabled;
    p.tuneSnapIdx = scale.activeTuningIndex;
    p.tuneSnapHz = scale.tuneSnapHz;

    p.scaleHighlight = scale.scaleHighlight;
    p.scaleRoot = scale.scaleRoot;
    p.scaleMode = scale.scaleMode;
    p.scaleLock = scale.scaleLock;
    p.scalePredictor = scale.scalePredictor;
    p.noteWidthFactor = view.noteWidthFactor;
    p.pitchPointSize = view.pitchPointSize;
    p.playheadColor = view.playheadColor;
    p.playheadOpacity = view.playheadOpacity;
    p.playheadThickness = view.playheadThickness;
    p.spaceBarDAW = tools.spaceBarDAW;
    p.exprPitchGlobal = tools.exprPitchGlobal;

    p.viewScrollX = view.scrollX;
    p.viewScrollY = view.scrollY;
    p.viewZoomX = view.zoomX;
    p.viewZoomY = view.zoomY;
    p.viewTimelineBeats = view.visibleBeats;
    p.joinLen = tools.joinLen;
    p.joinRand = tools.joinRand;
    p.joinRMin = tools.joinRMin;
    p.joinRMax = tools.joinRMax;
    p.uiTool = tools.currentTool;
    p.secondTool = tools.secondTool;
    p.uiTriplet = view.tripletGrid;
    p.uiGridFixed = view.gridDivisionChoice;
    p.uiGridVis = view.showGridLines;
    p.uiGridOp = view.gridOpacity;
    p.uiEDO = scale.pitchDivisions;

    p.uiClean = tools.cleanUi;
    p.uiLinkPanel = roll.panels.linkPanelOpen;
    p.uiReveal = tools.revealMode;
    p.uiFollow = tools.followMode;
    p.uiMarker = tools.markerBeat;
    p.uiExprH = view.expressionPanelHeight;
    p.uiRampD = tools.rampDepth;
    p.uiRampT = tools.rampTime;
    p.uiRampExt = tools.rampExtend;
    p.uiRampEnd = tools.rampAtEnd;
    p.uiStrumAmt = tools.strumAmount;
    p.uiStrumDir = tools.strumDirection;
    p.uiStrumKeep = tools.strumKeep;
    p.uiNoteLen = tools.noteLength;
    p.uiKbOctave = tools.keyboardOctave;
}

void NorvalentoAudioProcessorEditor::writeRollListsToProcessor()
{
    auto& p = processor;
    const auto& tools = roll.tools;

    p.savedDesigns = tools.savedDesigns;
    p.autoColor = tools.autoColor;
    p.savedExprGradients = tools.savedExprGradients;
    p.customNoteSettings = roll.scale.keyLabels;
}

void NorvalentoAudioProcessorEditor::exchangeGrooveWithProcessor()
{
    auto& p = processor;

    if (tickState.grooveFromDocumentPending)
    {
        tickState.grooveFromDocumentPending = false;

        // The document keeps six fields; the rest of the groove starts from its defaults.
        GrooveSettings groove;
        groove.enabled = p.grooveOn;
        groove.stepsPerBeat = p.grooveDiv;
        groove.swing = p.grooveSwing;
        groove.amount = p.grooveAmount;
        groove.tighten = p.grooveTighten;
        groove.accent = p.grooveAccent;
        roll.applyGrooveSettings (groove);
        return;
    }

    const auto& groove = roll.tools.grooveSettings;
    p.grooveOn = groove.enabled;
    p.grooveDiv = groove.stepsPerBeat;
    p.grooveSwing = groove.swing;
    p.grooveAmount = groove.amount;
    p.grooveTighten = groove.tighten;
    p.grooveAccent = groove.accent;
}
