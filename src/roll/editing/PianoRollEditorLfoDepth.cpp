#include "roll/view/PianoRollEditor.h"

#include "model/CurveLfoRender.h"
#include "model/NoteStore.h"
#include "roll/editing/RollPress.h"
#include "ui/foundation/WaveformCanvas.h"

#include <algorithm>

// A pitch LFO added by the button beside a stretch of a note's curve: the press lays a sine over
// the stretch, four cycles to the beat, at no depth yet; the drag pulls the depth out in
// semitones; a release with almost no depth takes the LFO away again.

namespace
{
/** The LFO-add buttons are small: a press this close around one still takes it. */
constexpr float kButtonReachPx = 4.0f;

constexpr double kCyclesPerBeat = 4.0;
constexpr double kStartingDepth = 0.001;

/** Released below this depth the new LFO was not wanted. */
constexpr double kSmallestKeptDepth = 0.05;

CurvePointList flatEnvelope()
{
    return { CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) };
}
} // namespace

bool PianoRollEditor::pressAddLfoButton (const RollPress& press)
{
    if (! press.left() || press.middle() || lfoEdit.lfoEditNoteId >= 0 || smallDrags.lfoDepthNoteId >= 0
        || hitTestCachedNotes (press.x, press.y))
        return false;

    const auto& buttons = curveOverlays.lfoOfferHitAreas;
    const auto button = std::find_if (buttons.begin(), buttons.end(), [&press] (const auto& b)
    {
        return b.getBounds().expanded (kButtonReachPx).contains (press.x, press.y);
    });

    if (button == buttons.end())
        return false;

    const int noteId = button->noteId;
    const int fromPoint = button->fromPoint;
    const int toPoint = button->toPoint;

    noteStore->pushUndo();
    noteStore->ensurePitchEndpoints (noteId);
    syncNoteCache();

    if (const auto* note = findCachedNote (noteId); note != nullptr && note->pitchPoints.size() > 1)
    {
        const int last = static_cast<int> (note->pitchPoints.size()) - 1;
        const int a = juce::jlimit (0, last, fromPoint);
        const int b = toPoint >= 0 ? juce::jlimit (0, last, toPoint) : last;

        if (a < b)
        {
            const auto& first = note->pitchPoints[(size_t) a];
            const auto& second = note->pitchPoints[(size_t) b];

            CurveLfo lfo;
            lfo.startT = first.time;
            lfo.endT = second.time;
            lfo.startValue = first.value;
            lfo.endValue = second.value;
            lfo.startAnchor = a;
            lfo.endAnchor = b;
            lfo.cycles = std::max (1.0, std::max (1e-9, note->lengthBeats) * (second.time - first.time) * kCyclesPerBeat);
            lfo.depth = kStartingDepth;
            lfo.tied = true;
            lfo.shapePoints = makeDefaultSinePoints();
            lfo.depthPoints = flatEnvelope();
            lfo.speedPoints = flatEnvelope();
            lfo.generatedPoints = renderCurveLfo (lfo);

            noteStore->setPitchLfo (noteId, lfo);
            syncNoteCache();
        }
    }

    const auto* note = findCachedNote (noteId);
    auto& drags = smallDrags;
    drags.lfoDepthNoteId = noteId;
    drags.lfoDepthIndex = note != nullptr ? static_cast<int> (note->pitchLfos.size()) - 1 : -1;
    drags.lfoDepthPressY = press.y;

    selection.focusNoteId = noteId;
    selection.selectedNoteIds = { noteId };
    setEditGesture (2);
    return true;
}

bool PianoRollEditor::releaseLfoDepth()
{
    auto& drags = smallDrags;
    const int noteId = drags.lfoDepthNoteId;
    const int index = drags.lfoDepthIndex;
    drags.lfoDepthNoteId = -1;
    drags.lfoDepthIndex = -1;
    clearEditGesture();

    const auto* note = findCachedNote (noteId);

    if (note != nullptr && index >= 0 && index < static_cast<int> (note->pitchLfos.size()))
    {
        if (note->pitchLfos[(size_t) index].depth >= kSmallestKeptDepth)
        {
            lfoEdit.lfoEditNoteId = noteId;
            lfoEdit.lfoEditIndex = index;
        }
        else
        {
            noteStore->removePitchLfo (noteId, index);
            syncNoteCache();
        }
    }

    repaintRoll();
    return true;
}
