#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/editing/RollPress.h"
#include "roll/panels/stamps/StampPlacement.h"
#include "roll/view/RollSubsystems.h"
#include "roll/view/overlays/RollPerformTake.h"
#include "roll/view/overlays/RollStampChord.h"
#include "ui/foundation/Settings.h"

#include <algorithm>
#include <cmath>

// The gestures that create their notes only when the button is released: the Stamp tool's chord
// placement, the Perform tool's take and the Brush stroke (its trace over scanned audio releases in
// panels/strokes/PianoRollEditorSpectrogramTrace.cpp). Their
// drags run here too, before the grid's own.

namespace
{
/** A placement dragged shorter than this is a click: the remembered length is used. */
constexpr double kShortestDraggedStamp = 0.25;
/** A take whose last sample lies this far before its first wrapped around a loop's end. */
constexpr double kWrapBeats = 0.5;
} // namespace

bool PianoRollEditor::dragPanelAndToolGestures (const RollPress& press)
{
    return dragBrushGestures (press) || dragPerformSlider (press) || dragStampTool (press);
}

//==================================================================================================
void PianoRollEditor::releaseStampAndPerform (const RollPress& press)
{
    stamp.stampPanelMove = false;
    stamp.stampGateSlider = false;
    stamp.customChordDragging = false;
    brush.brushPanelMove = false;

    if (brush.brushSimplifySlider)
    {
        brush.brushSimplifySlider = false;
        Settings::get().save();
        setMouseCursor (cursors.brushCursor);
        repaintRoll();
    }

    // A placement ends with any release; it places only while the tool is still the Stamp.
    if (stamp.stampPlacement && tools.currentTool == RollToolState::stampTool)
        releaseStampPlacement (press);
    else
        cancelStampPlacement (*this);

    stamp.stampPressOnNote = false;

    if (tools.currentTool == RollToolState::performTool)
        releasePerformTake (press);

    if (perform.recActiveSlider >= 0)
    {
        perform.recActiveSlider = -1;
        Settings::get().save();
    }
}

void PianoRollEditor::releaseStampPlacement (const RollPress& press)
{
    stamp.stampPlacement = false;

    double length = snapTimeNonNegative (xToBeat (press.x), false) - stamp.stampAnchorBeat;
    const bool lengthFromDrag = length >= kShortestDraggedStamp;

    if (! lengthFromDrag)
        length = stamp.stampDefaultLength;

    // The chord as the ghost showed it: inverted, with its bass, each tone on the scale when
    // snapping is on, arpeggiated when Arp is on.
    const auto placed = getStampPlacementNotes (*this, stamp.stampAnchorPitch, stamp.stampAnchorBeat, length);

    noteStore->pushUndo();
    selection.selectedNoteIds.clear();
    selection.focusNoteId = -1;
    noteStore->beginBatch();

    for (const auto& n : placed)
    {
        const int id = noteStore->createNote (n.pitch, n.start, n.length);
        applyExpressionDefaultsToNote (id);
        applyNoteDesign (id);

        // The bass held beside an arpeggio keeps the design's colour.
        if (! (n.bass && stamp.stampArp))
            colourNoteFromLane (id, n.pitch);

        noteStore->setVelocity (id, n.velocity);
        selection.selectedNoteIds.insert (id);

        if (selection.focusNoteId < 0)
            selection.focusNoteId = id;
    }

    snapNoteToTuning (selection.selectedNoteIds);
    noteStore->endBatch();

    if (lengthFromDrag)
    {
        stamp.stampDefaultLength = length;
        tools.noteLength = length;
    }

    syncNoteCache();
    repaintRoll();
}

//==================================================================================================
void PianoRollEditor::releasePerformTake (const RollPress& press)
{
    perform.performArmed = false;

    if (perform.performNoteNumber >= 0)
    {
        if (processor != nullptr)
            processor->pushPreviewMidi (juce::MidiMessage::noteOff (NorvalentoAudioProcessor::kPreviewChannel, perform.performNoteNumber, (juce::uint8) 0));
        perform.performNoteNumber = -1;
    }

    if (! perform.performRecording)
        return;

    auto& samples = perform.performSamples;
    samples.push_back ({ timeline.playheadBeat, pitchUnderPointer (press.y), perform.performExprValue });
    perform.performRecording = false;

    // The last sample wrapped around the loop's end: the take ends where the song (or the range
    // being played) ends instead.
    if (samples.size() > 1 && samples.back().beat < samples.front().beat - kWrapBeats)
    {
        const auto wrapped = samples.back();
        samples.pop_back();

        if (const auto end = RollPerformTake::takeEndBeat (getSongEndBeat(), timeline.playRangeEndBeat, samples.back().beat))
            samples.push_back ({ *end, wrapped.pitch, wrapped.expression });
    }

    const int before = noteStore->getNoteCount();
    buildPerformTakeNote();

    syncNoteCache();

    // The take is the newest note: ids rise with every note made.
    if (noteStore->getNoteCount() > before && ! noteCache.empty())
    {
        int id = -1;
        for (const auto& note : noteCache)
            id = std::max (id, note.id);

        selection.selectedNoteIds = { id };
        selection.focusNoteId = id;
    }

    samples.clear();
    repaintRoll();
}

//==================================================================================================
bool PianoRollEditor::releaseBrushStroke (const RollPress& press)
{
    if (! brush.brushStroke)
        return false;

    // Another button let go while the left one still paints: the stroke goes on.
    if (press.right() && getModifierKeys().isLeftButtonDown())
        return true;

    if (processor != nullptr && brush.brushAuditionNote >= 0)
    {
        processor->pushPreviewMidi (juce::MidiMessage::noteOff (NorvalentoAudioProcessor::kPreviewChannel, brush.brushAuditionNote, (juce::uint8) 0));
        processor->pushPreviewMidi (juce::MidiMessage::pitchWheel (NorvalentoAudioProcessor::kPreviewChannel, 8192));
    }

    brush.brushAuditionNote = -1;
    reduceBrushStroke();
    brush.brushStroke = false;
    clearEditGesture();
    setProcessorGestureFlag (false);
    repaintRoll();
    return true;
}

