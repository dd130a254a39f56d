// The Brush's stroke as a note and the audio scan's cells: the panels' services the tools' presses
// and releases call.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/panels/strokes/BrushStrokeReduction.h"
#include "ui/foundation/Settings.h"
#include "voice/AudioScan.h"

#include <algorithm>
#include <utility>
#include <cmath>

void PianoRollEditor::reduceBrushStroke()
{
    const auto stroke = std::exchange (brush.brushSamples, {});
    brush.lastBrushNoteId = -1;

    if (noteStore == nullptr)
        return;

    const auto snapStart = [this] (double beat) { return Settings::get().isBrushSnapStart() ? snapTime (beat, false) : beat; };
    const auto made = reduceBrushSamples (stroke, Settings::get().brushSimplify, snapStart);

    // A click that drew nothing leaves the undo history as it was.
    if (! made.has_value())
        return;

    noteStore->pushUndo();
    noteStore->beginBatch();
    const int id = noteStore->createNote (made->noteNumber, made->start, made->length);
    noteStore->setPitchPoints (id, made->pitchPoints);
    noteStore->endBatch();

    applyExpressionDefaultsToNote (id);
    applyNoteDesign (id);
    colourNoteFromLane (id, made->noteNumber);

    selection.selectedNoteIds = { id };
    selection.focusNoteId = id;
    brush.lastBrushNoteId = id;
    syncNoteCache();
}

//==================================================================================================
ScanCell PianoRollEditor::screenToScanCell (float x, float y) const
{
    const double pitch = pitchUnderPointer (y);

    if (audioScan == nullptr)
        return { 0.0, pitch };

    const double start = audioScan->getStartBeat();
    const double span = audioScan->getEndBeat() - start;
    const int frames = audioScan->getFrameCount();
    const double column = span > 0.0 ? (xToBeat (x) - start) / span * frames : 0.0;
    return { column, pitch };
}

bool PianoRollEditor::isOverScannedAudio (float x, float y) const
{
    // The grid's left and top edges belong to it, as its own presses count them.
    if (audioScan == nullptr || ! audioScan->hasData() || ! getGridArea().contains (x, y))
        return false;

    const double beat = xToBeat (x);
    return beat >= audioScan->getStartBeat() && beat <= audioScan->getEndBeat();
}

AudioScanJob& PianoRollEditor::getScanExtractJob()
{
    if (scanExtractJob == nullptr)
        scanExtractJob = std::make_unique<AudioScanJob>();
    return *scanExtractJob;
}
