#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "model/NoteStore.h"
#include "roll/editing/RollInputMath.h"
#include "roll/editing/RollPress.h"

#include <algorithm>
#include <cmath>

// The drags of the pitch LFO handles, first among the tool gestures of every drag event: a depth
// point's Bezier handle, a speed point, a depth point, then the LFO drag from its line or badge.
// Each event looks the note, the LFO and the point up again: one removed meanwhile (an undo, a
// linked instance) ends the event without a change.

namespace
{
/** The armed LFO drag turns into a depth drag once the pointer is this far from the press. */
constexpr float kArmDistance = 5.0f;
/** The badge adds one cycle per this many pixels to the right. */
constexpr double kPixelsPerCycle = 24.0;
constexpr double kMinCycles = 0.25;
constexpr double kMaxCycles = 1000.0;
/** The depth drag scales the wave between these factors of the press depth. */
constexpr double kMinDepthScale = 0.02;
constexpr double kMaxDepthScale = 8.0;
constexpr double kMinDepth = 0.01;
/** A middle point keeps this much time (of the span) from each neighbour. */
constexpr double kNeighbourGap = 0.01;
/** A depth point dragged this far above the full depth raises the depth. */
constexpr double kDepthRaiseThreshold = 1.02;

using Hit = PianoRollEditor::NoteIndexHit;

/** The active LFO's note, a copy (the edits refresh the cache under it); none when it is gone. */
std::optional<Note> activeLfoNote (const PianoRollEditor& roll)
{
    const auto* note = roll.findCachedNote (roll.lfoEdit.lfoEditNoteId);

    if (note == nullptr || ! RollLfoGeometry::isValidLfo (*note, roll.lfoEdit.lfoEditIndex))
        return std::nullopt;

    return *note;
}

/** A middle point's time between its neighbours, with room on both sides. Neighbours closer than
    twice that room leave no time to go to: the point keeps its own, and its place among them. */
double timeBetweenNeighbours (const CurvePointList& points, int index, double wanted) noexcept
{
    const double lowest = points[(size_t) index - 1].time + kNeighbourGap;
    const double highest = points[(size_t) index + 1].time - kNeighbourGap;

    if (lowest > highest)
        return points[(size_t) index].time;

    return juce::jlimit (lowest, highest, wanted);
}

/** An envelope point's new time: the ends hold 0 and 1, the others stay between their neighbours. */
double envelopePointTime (const CurvePointList& points, int index, double wanted) noexcept
{
    const int last = static_cast<int> (points.size()) - 1;

    if (index == 0)
        return 0.0;

    if (index == last)
        return 1.0;

    return timeBetweenNeighbours (points, index, wanted);
}

void afterLfoHandleDrag (PianoRollEditor& roll, int noteId)
{
    roll.reanchorNoteLfos (noteId);
    roll.syncNoteCache();
    roll.repaintRoll();
}

/** A depth point's handle follows the pointer; its partner mirrors it unless the pair is broken. */
bool dragEnvelopeHandle (PianoRollEditor& roll, const RollPress& press)
{
    auto& state = roll.lfoEdit;

    if (state.lfoDragDepthPoint < 0 || state.lfoDragDepthHandle == 0 || state.lfoEditNoteId < 0)
        return false;

    roll.setMouseCursor (roll.cursors.pointCursor);
    const auto note = activeLfoNote (roll);
    const int lfoIndex = state.lfoEditIndex;
    const int k = state.lfoDragDepthPoint;

    if (! note || k >= static_cast<int> (note->pitchLfos[(size_t) lfoIndex].depthPoints.size()))
        return true;

    const auto& lfo = note->pitchLfos[(size_t) lfoIndex];
    const float span = RollLfoGeometry::spanPixels (roll.getGeometry(), *note, lfo);
    const auto position = roll.getLfoPointPosition (*note, lfoIndex, k);

    if (span <= 1.0f || lfo.depth <= 1e-6 || ! position)
        return true;

    // The handle in the LFO's own units: time across its span, value as a fraction of its depth.
    const double dx = (press.x - position->x) / span;
    const double dy = roll.pixelsToPitchDelta (press.y - position->y) / lfo.depth;
    auto points = lfo.depthPoints;
    auto& p = points[(size_t) k];
    const bool last = k == static_cast<int> (points.size()) - 1;

    if (state.lfoDragDepthHandle < 0)
    {
        p.handleInX = std::min (0.0, dx);
        p.handleInY = dy;
        RollInputMath::limitHandleLength (p.handleInX, p.handleInY, p.time);

        if (last)
        {
            p.handleOutX = p.handleOutY = 0.0;
        }
        else if (! p.handlesBroken)
        {
            p.handleOutX = -p.handleInX;
            p.handleOutY = -p.handleInY;
            RollInputMath::limitHandleLength (p.handleOutX, p.handleOutY, 1.0 - p.time);
        }
    }
    else
    {
        p.handleOutX = std::max (0.0, dx);
        p.handleOutY = dy;
        RollInputMath::limitHandleLength (p.handleOutX, p.handleOutY, 1.0 - p.time);

        if (k == 0)
        {
            p.handleInX = p.handleInY = 0.0;
        }
        else if (! p.handlesBroken)
        {
            p.handleInX = -p.handleOutX;
            p.handleInY = -p.handleOutY;
            RollInputMath::limitHandleLength (p.handleInX, p.handleInY, p.time);
        }
    }

    roll.noteStore->setPitchLfoDepthPoints (note->id, lfoIndex, points);
    afterLfoHandleDrag (roll, note->id);
    return true;
}

/** A speed point in the speed lane: its time on the grid (the ends hold theirs), its value from
    the lane's height. */
bool dragSpeedPoint (PianoRollEditor& roll, const RollPress& press)
{
    auto& state = roll.lfoEdit;
    const auto lane = state.lfoSpeedEditorBounds;

    if (state.lfoDragSpeedPoint < 0 || state.lfoEditNoteId < 0 || lane.isEmpty())
        return false;

    const auto note = activeLfoNote (roll);
    const int lfoIndex = state.lfoEditIndex;
    const int k = state.lfoDragSpeedPoint;

    if (! note || k >= static_cast<int> (note->pitchLfos[(size_t) lfoIndex].speedPoints.size()))
        return true;

    const auto& lfo = note->pitchLfos[(size_t) lfoIndex];
    double u = (press.x - lane.getX()) / lane.getWidth();
    const double span = lfo.endT - lfo.startT;

    if (span > 1e-9 && note->lengthBeats > 1e-9)
    {
        const double beat = (span * u + lfo.startT) * note->lengthBeats + note->startBeat;
        u = ((roll.snapTime (beat, press.alt()) - note->startBeat) / note->lengthBeats - lfo.startT) / span;
    }

    auto points = lfo.speedPoints;
    points[(size_t) k].time = envelopePointTime (points, k, u);
    points[(size_t) k].value = juce::jlimit (0.0, 1.0, static_cast<double> ((lane.getBottom() - press.y) / lane.getHeight()));

    roll.noteStore->setPitchLfoEnvelopePoints (note->id, lfoIndex, points);
    afterLfoHandleDrag (roll, note->id);
    return true;
}

/** A depth point: its time on the grid within the span, its height the pitch above the curve as a
    fraction of the depth, caught by whole semitones; pulled above the full depth it raises it. */
bool dragEnvelopePoint (PianoRollEditor& roll, const RollPress& press)
{
    auto& state = roll.lfoEdit;

    if (state.lfoDragDepthPoint < 0 || state.lfoDragDepthHandle != 0 || state.lfoEditNoteId < 0)
        return false;

    const auto note = activeLfoNote (roll);
    const int lfoIndex = state.lfoEditIndex;
    const int k = state.lfoDragDepthPoint;

    if (! note || k >= static_cast<int> (note->pitchLfos[(size_t) lfoIndex].depthPoints.size()))
        return true;

    const auto& lfo = note->pitchLfos[(size_t) lfoIndex];
    const auto geometry = roll.getGeometry();
    const float noteX = geometry.beatToX (note->startBeat);
    const float noteW = geometry.getPixelsPerBeat() * static_cast<float> (note->lengthBeats);
    const double depth = lfo.depth;

    if (noteW <= 1.0f || depth <= 1e-6)
        return true;

    double s = (press.x - noteX) / noteW;

    if (note->lengthBeats > 1e-9 && ! press.alt() && ! press.ctrl())
        s = (roll.snapTime (note->startBeat + s * note->lengthBeats, false) - note->startBeat) / note->lengthBeats;

    auto points = lfo.depthPoints;
    auto& p = points[(size_t) k];
    p.time = envelopePointTime (points, k, (s - lfo.startT) / std::max (1e-9, lfo.endT - lfo.startT));

    const double base = evalPitchCurve (note->pitchPoints, lfo.startT + (lfo.endT - lfo.startT) * p.time);
    const float rowCentre = roll.pitchToYFractional (note->getExactPitch()) + geometry.getRowHeight() * 0.5f;
    const double above = (roll.pixelsToPitchDelta (press.y - rowCentre) - base) / depth;
    p.value = juce::jlimit (0.0, 1.0, above);

    if (! press.ctrl())
        p.value = juce::jlimit (0.0, 1.0, RollInputMath::snapNearWholeNumber (p.value * depth) / depth);

    roll.noteStore->setPitchLfoDepthPoints (note->id, lfoIndex, points);

    if (above > kDepthRaiseThreshold)
        roll.noteStore->setPitchLfoDepth (note->id, lfoIndex, std::max (kMinDepth, above * depth));

    afterLfoHandleDrag (roll, note->id);
    return true;
}

/** The wave scaled about the curve it rides on, from the snapshot of the press: up deepens it,
    down flattens it, a new depth near a whole semitone lands on it. */
void scaleDepthFromSnapshot (PianoRollEditor& roll, Hit lfo, const RollPress& press)
{
    const auto& state = roll.lfoEdit;
    const auto& snapshot = state.lfoDragSnapshot;
    const auto& generated = snapshot.generatedPoints;

    if (generated.empty())
        return;

    const auto highest = std::max_element (generated.begin(), generated.end(),
                                           [] (const CurvePoint& a, const CurvePoint& b) { return a.value < b.value; });
    const double amplitude = highest->value - evalPitchCurve (state.lfoDragPitchPoints, highest->time);

    if (std::abs (amplitude) < 1e-6)
        return;

    const double raised = roll.pixelsToPitchDelta (press.y - state.lfoDragStart.y);
    const double pressDepth = snapshot.depth;
    double k = juce::jlimit (kMinDepthScale, kMaxDepthScale, (raised + amplitude) / amplitude);

    if (pressDepth > 1e-6)
        k = juce::jlimit (kMinDepthScale, kMaxDepthScale, RollInputMath::snapNearWholeNumber (pressDepth * k) / pressDepth);

    auto scaled = generated;

    for (auto& p : scaled)
    {
        const double centre = evalPitchCurve (state.lfoDragPitchPoints, p.time);
        p.value = centre + (p.value - centre) * k;
        p.handleInY *= k;
        p.handleOutY *= k;
    }

    // The scaled wave is what is stored: rendering it anew during the drag would undo the scale.
    roll.noteStore->setPitchLfoGeneratedPoints (lfo.noteId, lfo.index, scaled);
    roll.noteStore->setPitchLfoDepth (lfo.noteId, lfo.index, std::max (kMinDepth, k * pressDepth));
    roll.syncNoteCache();
    roll.repaintRoll();
}

/** The LFO drag: armed until the pointer leaves 5 px, then the depth; from the badge the cycles,
    whole unless Alt is held. */
bool dragLfo (PianoRollEditor& roll, const RollPress& press)
{
    auto& state = roll.lfoEdit;

    if (state.lfoDragNoteId < 0)
        return false;

    const Hit lfo { state.lfoDragNoteId, state.lfoDragIndex };
    const auto* note = roll.findCachedNote (lfo.noteId);

    if (note == nullptr || ! RollLfoGeometry::isValidLfo (*note, lfo.index))
        return true;

    if (state.lfoDragMode == RollLfoEditState::lfoDragCycles)
    {
        double cycles = state.lfoDragSnapshot.cycles + (press.x - state.lfoDragStart.x) / kPixelsPerCycle;

        if (! press.alt())
            cycles = std::round (cycles);

        const int noteId = note->id;
        roll.noteStore->setPitchLfoCycles (noteId, lfo.index, juce::jlimit (kMinCycles, kMaxCycles, cycles));
        afterLfoHandleDrag (roll, noteId);
        return true;
    }

    if (state.lfoDragMode == RollLfoEditState::lfoDragArmed)
    {
        if (state.lfoDragStart.getDistanceFrom ({ press.x, press.y }) <= kArmDistance)
            return true;

        state.lfoDragMode = RollLfoEditState::lfoDragDepth;
    }

    scaleDepthFromSnapshot (roll, lfo, press);
    return true;
}
} // namespace

bool PianoRollEditor::dragPitchLfoHandles (const RollPress& press)
{
    return dragEnvelopeHandle (*this, press) || dragSpeedPoint (*this, press) || dragEnvelopePoint (*this, press)
        || dragLfo (*this, press);
}
