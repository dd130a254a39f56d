#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/editing/RollPress.h"
#include "roll/panels/strokes/BrushPanelLayout.h"
#include "ui/foundation/KeyBindings.h"
#include "ui/foundation/Settings.h"
#include "roll/panels/RollFloatingPanels.h"
#include "roll/panels/scan/ScanPanelInput.h"
#include "voice/AudioScan.h"

#include <cmath>

// The Brush tool paints a sliding pitch freehand: a press on empty grid starts a stroke of
// (beat, pitch) samples, the drag adds them, sounding the pitch as a bend of one note on channel
// 16, and the release turns the stroke into a note. Presses on the curves go to the Pencil, so the
// Brush edits existing curves like it. Over the audio scan's image the brush traces a guide path
// instead, which scans the audio along it.

namespace
{
constexpr juce::uint8 kBrushVelocity = 80;
/** A sample is added once the pointer moved this far in beats or in semitones. */
constexpr double kMinBeatStep = 0.01;
constexpr double kMinPitchStep = 0.05;
/** A guide cell is added once the pointer moved this far in columns or in semitones. */
constexpr double kMinColumnStep = 0.1;
constexpr double kMinScanPitchStep = 0.05;
/** The guided scan looks this far above and below the path. */
constexpr double kGuideHalfWidth = 1.5;
constexpr int kScanPaintTimerMs = 30;
constexpr float kScanPaintPhaseStep = 0.15f;
} // namespace

double PianoRollEditor::pitchUnderPointer (float y) const noexcept
{
    const int row = yToPitch (y);
    const float centre = pitchToY (row) + getRowHeight() / 2.0f;
    return static_cast<double> (row) + pixelsToPitchDelta (y - centre);
}

void PianoRollEditor::sendChannel16NoteOn (double pitch, juce::uint8 velocity)
{
    // The top of row 127 lies above it: the note byte stays a MIDI note.
    const int note = juce::jlimit (0, 127, static_cast<int> (std::round (pitch)));
    processor->pushPreviewMidi (juce::MidiMessage::noteOn (NorvalentoAudioProcessor::kPreviewChannel, note, velocity));
}

PianoRollEditor::PressOutcome PianoRollEditor::pressBrushTool (const RollPress& press)
{
    if (brush.brushPanelRect.contains (press.x, press.y))
        return pressBrushPanel (press);

    // The middle button's pulls and bends belong to the Pencil's handlers.
    if (! press.left())
        return PressOutcome::passed;

    if (pressBrushHitsCurve (press))
        return PressOutcome::passed;

    if (KeyBindings::get().isGestureModifierDown (KeyBindings::highlightSelect, press.mods))
    {
        const int id = findNoteAt (press.x, press.y, false, false);

        if (id < 0)
        {
            pressBoxSelectOnEmptyGrid (press);
            return PressOutcome::handled;
        }

        if (selection.selectedNoteIds.erase (id) > 0)
        {
            if (selection.focusNoteId == id)
                selection.focusNoteId = selection.selectedNoteIds.empty() ? -1 : *selection.selectedNoteIds.begin();
        }
        else
        {
            selection.selectedNoteIds.insert (id);
            selection.focusNoteId = id;
        }
        return PressOutcome::handled;
    }

    // With TRACE on, a press over the scanned audio traces it; Ctrl paints as usual.
    if (floatingPanels.scan.traceEnabled && isOverScannedAudio (press.x, press.y) && ! press.ctrl())
        startScanPaint (press);
    else
        startBrushStroke (press);

    return PressOutcome::handled;
}

bool PianoRollEditor::pressBrushHitsCurve (const RollPress& press) const
{
    // In the other edit layers the brush paints over the curves.
    if (tools.toolSubState != kPitchLayer)
        return false;

    for (const auto& note : noteCache)
    {
        bool isIn = false;
        if (hitTestNotePoint (note.id, press.x, press.y, isIn) >= 0)
            return true;
    }

    if (findPitchPointAt (press.x, press.y).isHit())
        return true;

    return press.alt() && (findCurveSegmentAt (press.x, press.y).isHit() || findBaseSegmentUnderLfoAt (press.x, press.y).isHit());
}

PianoRollEditor::PressOutcome PianoRollEditor::pressBrushPanel (const RollPress& press)
{
    if (brush.brushSimplifyRect.contains (press.x, press.y))
    {
        const auto& r = brush.brushSimplifyRect;
        Settings::get().setBrushSimplify (brushSimplifyAt (r, press.x));
        brush.brushSimplifySlider = true;
        return PressOutcome::handled;
    }

    if (brush.brushSnapStartRect.contains (press.x, press.y))
    {
        Settings::get().setBrushSnapStart (! Settings::get().isBrushSnapStart());
        return PressOutcome::handled;
    }

    if (brush.brushPanelHeaderRect.contains (press.x, press.y))
    {
        brush.brushPanelMove = true;
        brush.brushPanelLastDrag = { press.x, press.y };
        return PressOutcome::handled;
    }

    return PressOutcome::handledQuietly;
}

void PianoRollEditor::startBrushStroke (const RollPress& press)
{
    // The undo step is taken when the stroke becomes a note: a stray click leaves the redo list.
    brush.brushStroke = true;
    setEditGesture (14);

    const double pitch = pitchUnderPointer (press.y);
    brush.brushSamples = { { xToBeat (press.x), pitch } };
    brush.lastBrushNoteId = -1;

    if (processor != nullptr)
    {
        processor->pushPreviewMidi (juce::MidiMessage::pitchWheel (NorvalentoAudioProcessor::kPreviewChannel, 8192));
        sendExpressionDefaultsChannel16();
        sendChannel16NoteOn (pitch, kBrushVelocity);
        brush.brushAuditionNote = juce::jlimit (0, 127, static_cast<int> (std::round (pitch)));
    }
}

void PianoRollEditor::startScanPaint (const RollPress& press)
{
    brush.scanPaint = true;
    brush.scanGuidePath = { screenToScanCell (press.x, press.y) };
    brush.scanSegments.clear();
    brush.scanPaintPhase = 0.0f;
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    startTick (kScanPaintTimerMs);
}

bool PianoRollEditor::dragBrushGestures (const RollPress& press)
{
    if (brush.brushSimplifySlider)
    {
        if (const auto& r = brush.brushSimplifyRect; ! r.isEmpty())
            Settings::get().setBrushSimplify (brushSimplifyAt (r, press.x));
        repaintRoll();
        return true;
    }

    if (brush.brushPanelMove)
    {
        brush.brushPanelPosition += juce::Point<float> (press.x, press.y) - brush.brushPanelLastDrag;
        brush.brushPanelLastDrag = { press.x, press.y };
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        repaintRoll();
        return true;
    }

    if (brush.brushStroke)
    {
        autoScrollNearEdges (press.x, press.y, false);

        auto& samples = brush.brushSamples;
        const double beat = xToBeat (press.x);
        double pitch = pitchUnderPointer (press.y);

        // Note lock: the right button (held now) or Shift keeps the stroke on its last whole note.
        if ((getModifierKeys().isRightButtonDown() || press.shift()) && ! samples.empty())
            pitch = std::round (samples.back().pitch);

        if (samples.empty() || std::abs (beat - samples.back().beat) > kMinBeatStep
            || std::abs (pitch - samples.back().pitch) > kMinPitchStep)
            samples.push_back ({ beat, pitch });

        if (processor != nullptr && brush.brushAuditionNote >= 0 && ! samples.empty())
        {
            const auto units = std::trunc (getBendUnitsPerSemitone() * (pitch - brush.brushAuditionNote));
            processor->pushPreviewMidi (juce::MidiMessage::pitchWheel (NorvalentoAudioProcessor::kPreviewChannel,
                                                                       juce::jlimit (0, 16383, static_cast<int> (units) + 8192)));
        }

        repaintRoll();
        return true;
    }

    if (brush.scanPaint)
    {
        if (audioScan == nullptr)
            return true;

        auto& path = brush.scanGuidePath;
        const auto cell = screenToScanCell (press.x, press.y);

        if (path.empty() || std::abs (cell.first - path.back().first) > kMinColumnStep
            || std::abs (cell.second - path.back().second) > kMinScanPitchStep)
            path.push_back (cell);

        if (path.size() > 1)
        {
            const auto levels = audioScan->copyFrames();
            const auto magnitudes = audioScan->copySecondaryFrames();
            const int frameCount = audioScan->getFrameCount();

            if (! magnitudes.empty() && frameCount > 0)
            {
                const auto input = AudioScanJob::makeArgs (magnitudes, levels, frameCount, audioScan->getStartBeat(),
                                                           audioScan->getEndBeat(), audioScan->getImportTempo());
                brush.scanSegments = spectralScanToSegmentsNow (input, scanSegmentationSettings, path, kGuideHalfWidth);
            }
        }

        brush.scanPaintPhase += kScanPaintPhaseStep;
        repaintRoll();
        return true;
    }

    return false;
}
