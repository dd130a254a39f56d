// The Brush's trace over the scanned audio: the release that turns the segments found along the
// traced path into one note, and the pulsing preview of those segments while the trace runs. The
// press and the drag step live with the Brush tool's (editing/PianoRollEditorBrushTool.cpp).

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/panels/RollFloatingPanels.h"
#include "roll/panels/strokes/SpectrogramTrace.h"
#include "ui/foundation/ThemeStore.h"
#include "voice/AudioScan.h"

#include <cmath>

bool PianoRollEditor::releaseScanTraceStroke (const RollPress&)
{
    if (! brush.scanPaint)
        return false;

    commitSpectrogramTrace();
    brush.scanPaint = false;
    brush.scanGuidePath.clear();
    brush.scanSegments.clear();
    setMouseCursor (tools.currentTool == RollToolState::brushTool ? cursors.brushCursor : cursors.pencilCursor);

    // Back to the roll's own pace: the tick stops itself once nothing else needs it, while link
    // sync, the panel's slide and held menus keep running.
    startTick (kTickIntervalMs);
    repaintRoll();
    return true;
}

void PianoRollEditor::commitSpectrogramTrace()
{
    auto segments = std::move (brush.scanSegments);
    brush.scanSegments.clear();

    // A trace that found nothing leaves the notes and the undo history as they were.
    if (segments.empty() || noteStore == nullptr)
        return;

    const auto& trace = floatingPanels.scan;
    auto notes = audioScanSegmentsToNotes ({ SpectrogramTrace::mergeSegments (std::move (segments)) }, false);

    for (auto& note : notes)
    {
        note.pitchPoints = SpectrogramTrace::thinPoints (note.pitchPoints, trace.traceSmoothing);
        SpectrogramTrace::quantize (note, trace.traceQuantize, [this] (double beat) { return snapTime (beat, false); });
    }

    noteStore->pushUndo();
    selection.selectedNoteIds.clear();
    selection.focusNoteId = -1;

    for (auto& note : notes)
        selection.selectedNoteIds.insert (noteStore->addNoteWithData (std::move (note)));

    if (! selection.selectedNoteIds.empty())
        selection.focusNoteId = *selection.selectedNoteIds.begin();

    syncNoteCache();
    repaintRoll();
}

void PianoRollEditor::paintTracePreview (juce::Graphics& g)
{
    if (! brush.scanPaint || brush.scanSegments.empty())
        return;

    const float pulse = std::sin (brush.scanPaintPhase) * 0.5f + 0.5f;
    const float rowHeight = getRowHeight();
    const auto accent = ThemeStore::get().getAccent();

    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (getGridArea().getSmallestIntegerContainer());

    for (const auto& seg : brush.scanSegments)
    {
        const float x = beatToX (seg.startBeat);
        const float width = beatToX (seg.startBeat + seg.lengthBeats) - x;
        if (width < 1.0f || seg.points.empty())
            continue;

        const float centre = pitchToY (seg.noteNumber) + 0.5f * rowHeight;
        const auto at = [&] (double time, double value) {
            return juce::Point<float> (x + (float) time * width, centre - (float) value * rowHeight);
        };

        juce::Path path;
        path.startNewSubPath (at (seg.points.front().time, seg.points.front().value));

        for (size_t i = 1; i < seg.points.size(); ++i)
        {
            const auto& prev = seg.points[i - 1];
            const auto& p = seg.points[i];

            if (p.hasHandles)
                path.cubicTo (at (prev.time + prev.handleOutX, prev.value + prev.handleOutY),
                              at (p.time + p.handleInX, p.value + p.handleInY), at (p.time, p.value));
            else
                path.lineTo (at (p.time, p.value));
        }

        const auto stroke = [&] (float widthPx, float alpha) {
            g.setColour (accent.withAlpha (alpha));
            g.strokePath (path, juce::PathStrokeType (widthPx, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        };
        stroke (6.0f, 0.15f + 0.15f * pulse);
        stroke (3.0f, 0.35f + 0.1f * pulse);
        stroke (1.5f, 230.0f / 255.0f);
    }
}
