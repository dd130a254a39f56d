// The Brush's stroke as a note and the audio scan's cells: the panels' services the tools' presses
// and releases call.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "model/PointReduction.h"
#include "ui/foundation/Settings.h"
#include "voice/AudioScan.h"

#include <algorithm>
#include <cmath>

void PianoRollEditor::reduceBrushStroke()
{
    auto samples = brush.brushSamples;
    brush.brushSamples.clear();
    brush.lastBrushNoteId = -1;

    if (samples.empty() || noteStore == nullptr)
        return;

    std::stable_sort (samples.begin(), samples.end(), [] (const auto& a, const auto& b) { return a.beat < b.beat; });

    const double firstBeat = std::max (0.0, samples.front().beat);
    const double start = Settings::get().isBrushSnapStart() ? snapTimeNonNegative (firstBeat, false) : firstBeat;
    const double end = std::max (samples.back().beat, start);
    const double length = std::max (kShortestDrawnNote, end - start);
    const int noteNumber = juce::jlimit (0, 127, (int) std::lround (samples.front().pitch));

    // The stroke's samples in note time, thinned to the simplify amount (semitones).
    std::vector<RdpSample> rdp;
    rdp.reserve (samples.size());
    for (const auto& s : samples)
        rdp.push_back ({ juce::jlimit (0.0, 1.0, (s.beat - start) / length), s.pitch - noteNumber });

    CurvePointList points;
    for (const int i : rdpSimplify (rdp, Settings::get().brushSimplify))
        points.emplace_back (rdp[(size_t) i].x, rdp[(size_t) i].y);

    noteStore->beginBatch();
    const int id = noteStore->createNote (noteNumber, start, length);
    noteStore->setPitchPoints (id, points);
    noteStore->endBatch();

    applyExpressionDefaultsToNote (id);
    applyNoteDesign (id);
    colourNoteFromLane (id, noteNumber);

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

bool PianoRollEditor::isOnScanImage (float x, float y) const
{
    if (audioScan == nullptr || audioScan->getFrameCount() <= 0 || ! getGridArea().contains (x, y))
        return false;

    const double beat = xToBeat (x);
    return beat >= audioScan->getStartBeat() && beat < audioScan->getEndBeat();
}

AudioScanJob& PianoRollEditor::getScanExtractJob()
{
    if (scanExtractJob == nullptr)
        scanExtractJob = std::make_unique<AudioScanJob>();
    return *scanExtractJob;
}
