/*
 * Changes stored notes one at a time by id: position, length, pitch, display settings and link
 * groups. Most edits run as a lambda inside editNoteById, which returns true when it wrote to the
 * note and false when it left it alone; the methods that compare first, remove, or touch several
 * notes take the mutex themselves and call publishSnapshot. Because the mutex is not recursive,
 * those must not be called while it is held. Curve times are fractions of the note, so edits that
 * should keep points on their beats pass curves, LFOs and chop range through a NoteTimeMap before
 * refitting LFOs to their anchors.
 */
#include "model/NoteStore.h"

#include "model/CurveEval.h"
#include "model/NoteEditHelpers.h"

#include <algorithm>
#include <cmath>

using namespace NoteEditHelpers;

namespace
{
constexpr int kMaxNoteNumber = 127;
constexpr double kMaxMicroPitch = 0.5;
constexpr int kMaxReleaseVelocity = 127;
// Lengths closer than this count as equal, so rounding noise in a drag does not trigger a rescale.
constexpr double kSameLengthTolerance = 1e-9;
// Lengths at or below this are too small to divide by when building a time map.
constexpr double kMinRescalableLength = 1e-4;

/** Removes d semitones from the pitch curve and from the pitch LFOs' baselines and waves, after d
    semitones went into the note number: the sounding pitch stays where it was. */
void lowerPitchCurve (Note& note, double d) noexcept
{
    for (auto& p : note.pitchPoints)
        p.value -= d;

    for (auto& lfo : note.pitchLfos)
    {
        lfo.startValue -= d;
        lfo.endValue -= d;

        for (auto& p : lfo.generatedPoints)
            p.value -= d;
    }
}

/** An expression curve the user never shaped goes back to its flat default when the note's length
    changes. Its LFOs are pinned again to the default point that lies where their anchor point has
    moved to (else to none), so that no anchor is left naming a point that is gone. */
void resetUneditedCurve (Note& note, int curveType, double defaultValue, const NoteTimeMap& map)
{
    CurvePointList& curve = expressionCurve (note, curveType);
    const CurvePointList flat { CurvePoint (0.0, defaultValue), CurvePoint (1.0, defaultValue) };

    for (auto& lfo : note.exprLfos)
    {
        // An anchor is an index into its own LFO's curve, so LFOs on the other curves keep theirs.
        if (! lfoLiesOnCurve (lfo.type, curveType))
            continue;

        // If the length is halved, the scale is 2 and an anchor point at 0.5 maps to 1.0, the
        // second default point, so the anchor becomes 1. If it is doubled, a point at 1.0 maps to
        // 0.5, where the flat curve has no point, and the anchor becomes -1.
        for (int* anchor : { &lfo.startAnchor, &lfo.endAnchor })
            if (*anchor >= 0)
                *anchor = isValidIndex (*anchor, curve) ? findPointAtTime (flat, map.time (curve[(size_t) *anchor].time)) : -1;
    }

    // Replaced only after the loop, which still reads the old points' times.
    curve = flat;
}
} // namespace

//==================================================================================================
// Position, length and pitch

void NoteStore::moveNote (int id, int noteNumber, double startBeat)
{
    if (! isFiniteNumber (startBeat))
        return;

    editNoteById (id, [&] (Note& n)
    {
        // Out-of-range targets are pinned rather than refused: note 130 becomes 127 and a start of
        // -1 becomes 0.
        n.noteNumber = std::clamp (noteNumber, 0, kMaxNoteNumber);
        n.startBeat = std::max (0.0, startBeat);
        return true;
    });
}

// Changes the length alone. Curve points keep their fractions and so stretch with the note, unlike
// in setLengthKeepingCurveTimes.
void NoteStore::setLength (int id, double lengthBeats)
{
    // std::max would hand a NaN length straight through, and an infinite one too, so both are
    // refused up front.
    if (! isFiniteNumber (lengthBeats))
        return;

    editNoteById (id, [&] (Note& n)
    {
        n.lengthBeats = std::max (lengthBeats, kMinNoteLength);
        return true;
    });
}

void NoteStore::setNoteSpan (int id, double startBeat, double lengthBeats)
{
    if (! isFiniteNumber (startBeat) || ! isFiniteNumber (lengthBeats))
        return;

    editNoteById (id, [&] (Note& n)
    {
        // Start and length are limited separately: a start of -1 with length 4 gives a note from 0
        // to 4, not 0 to 3.
        const double length = std::max (lengthBeats, kMinNoteLength);
        const double start = std::max (startBeat, 0.0);
        const double oldStart = n.startBeat;
        const double oldLength = n.lengthBeats;

        // The same length is a pure move: the curves travel with the note.
        if (std::abs (length - oldLength) >= kSameLengthTolerance)
        {
            // Both lengths end up as divisors. When either is too small the curves keep their
            // fractions, while the new start and length are still stored.
            if (oldLength > kMinRescalableLength && length > kMinRescalableLength)
            {
                // The offset is the start's shift as a fraction of the old length. A note at beat
                // 4 with length 4 that becomes start 5, length 3 gives offset 0.25 and scale 4/3:
                // the point at 0.5 (beat 6) belongs at (0.5 - 0.25) * 4/3 = 1/3, which is beat 6
                // again.
                const NoteTimeMap map { (start - oldStart) / oldLength, oldLength / length };

                map.apply (n.pitchPoints);
                map.apply (n.pressurePoints);
                map.apply (n.slidePoints);
                map.apply (n.panPoints);

                for (auto& lfo : n.pitchLfos)
                    map.applyToLfo (lfo);

                for (auto& lfo : n.exprLfos)
                    map.applyToLfo (lfo);

                if (n.hasChop)
                    n.chop.rescaleRange (map.offset, map.scale);
            }

            // Has to follow the mapping, because pinned LFO ends take their place from the anchor
            // points' new times.
            n.refitLfosToAnchors();
        }

        n.startBeat = start;
        n.lengthBeats = length;
        return true;
    });
}

// Resizes from the right edge with the start fixed, so the map's offset is 0. Going from length 2
// to 4 gives scale 0.5, and a point at the old end moves to the middle, still 2 beats in. Unlike
// setNoteSpan, it gives expression curves that were never edited their flat default again.
void NoteStore::setLengthKeepingCurveTimes (int id, double lengthBeats)
{
    if (! isFiniteNumber (lengthBeats))
        return;

    editNoteById (id, [&] (Note& n)
    {
        const double length = std::max (lengthBeats, kMinNoteLength);
        const double oldLength = n.lengthBeats;

        if (oldLength > kMinRescalableLength)
        {
            const NoteTimeMap map { 0.0, oldLength / length };

            map.apply (n.pitchPoints);

            const auto rescaleOrReset = [&] (int curveType, double defaultValue)
            {
                // Rescaling an unedited curve would pull its end point away from 1.0 when the note
                // grows, so it is rebuilt to span the whole note instead.
                if (expressionEdited (n, curveType))
                    map.apply (expressionCurve (n, curveType));
                else
                    resetUneditedCurve (n, curveType, defaultValue, map);
            };

            rescaleOrReset (ExprLfo::kPressure, Note::kDefaultPressure);
            rescaleOrReset (ExprLfo::kSlide, Note::kDefaultSlide);
            rescaleOrReset (ExprLfo::kPan, Note::kDefaultPan);

            for (auto& lfo : n.pitchLfos)
                map.applyToLfo (lfo);

            for (auto& lfo : n.exprLfos)
                map.applyToLfo (lfo);

            if (n.hasChop)
                n.chop.rescaleRange (0.0, map.scale);
        }

        // Comes last, once points, LFO spans and anchor indices all refer to the new length.
        n.refitLfosToAnchors();
        n.lengthBeats = length;
        return true;
    });
}

void NoteStore::setMicroPitch (int id, double semitones)
{
    if (! isFiniteNumber (semitones))
        return;

    editNoteById (id, [&] (Note& n)
    {
        n.microPitch = std::clamp (semitones, -kMaxMicroPitch, kMaxMicroPitch);
        return true;
    });
}

void NoteStore::setReleaseVelocity (int id, int releaseVelocity)
{
    editNoteById (id, [&] (Note& n)
    {
        n.releaseVelocity = std::clamp (releaseVelocity, 0, kMaxReleaseVelocity);
        return true;
    });
}

// The note number is not adjusted to compensate, unlike in the two rebase methods below.
void NoteStore::transposePitchCurve (int id, double semitones)
{
    if (! isFiniteNumber (semitones))
        return;

    editNoteById (id, [&] (Note& n)
    {
        for (auto& p : n.pitchPoints)
            p.value += semitones;

        return true;
    });
}

// Moves whole semitones from the curve into the note number. With note 60 and a first point of
// 2.3, the note becomes 62 and the point 0.3.
void NoteStore::rebasePitchOnFirstPoint (int id)
{
    editNoteById (id, [&] (Note& n)
    {
        if (n.pitchPoints.empty())
            return false;

        const double r = std::round (n.pitchPoints.front().value);

        // A NaN would survive std::clamp below, and converting it to int is undefined.
        if (r == 0.0 || ! isFiniteNumber (r))
            return false;

        // Near the ends of the MIDI range only part of the shift fits; only that part leaves the curve.
        const int target = (int) std::clamp ((double) n.noteNumber + r, 0.0, (double) kMaxNoteNumber);

        // There is no room left, for example note 127 with a first point of 3.
        if (target == n.noteNumber)
            return false;

        const int d = target - n.noteNumber;
        n.noteNumber = target;
        // Lowered by d, not r: note 126 with a first point of 5 can only rise to 127, so the curve
        // drops by 1 and the point keeps the remaining 4.
        lowerPitchCurve (n, d);
        return true;
    });
}

// Rounds the curve's evaluated value at time 0 rather than its first point's value, and shifts all
// or nothing: note 126 with a start value of 5 would need 131, so nothing changes. Returns true
// only when the note number was changed.
bool NoteStore::rebasePitchOnCurveStart (int id)
{
    bool rebased = false;

    editNoteById (id, [&] (Note& n)
    {
        if (n.pitchPoints.empty())
            return false;

        const double r = std::round (evalPitchCurve (n.pitchPoints, 0.0));

        if (r == 0.0 || ! isFiniteNumber (r))
            return false;

        const double target = (double) n.noteNumber + r;

        if (target < 0.0 || target > (double) kMaxNoteNumber)
            return false;

        n.noteNumber = (int) target;
        lowerPitchCurve (n, r);
        rebased = true;
        return true;
    });

    return rebased;
}

//==================================================================================================
// Display

void NoteStore::setGhosted (int id, bool ghosted)
{
    editNoteById (id, [&] (Note& n) { n.ghosted = ghosted; return true; });
}

void NoteStore::setCustomColours (int id, juce::uint32 colourA, juce::uint32 colourB)
{
    editNoteById (id, [&] (Note& n)
    {
        n.hasCustomColours = true;
        n.colourA = colourA;
        n.colourB = colourB;
        // Choosing or clearing custom colours both end the design default state.
        n.designDefault = false;
        return true;
    });
}

void NoteStore::clearCustomColour (int id)
{
    editNoteById (id, [] (Note& n)
    {
        // Only the flag is dropped; colourA and colourB keep their last values.
        n.hasCustomColours = false;
        n.designDefault = false;
        return true;
    });
}

void NoteStore::setDesignDefault (int id, bool designDefault)
{
    editNoteById (id, [&] (Note& n) { n.designDefault = designDefault; return true; });
}

void NoteStore::setExprColouring (int id, int exprColourMode, int exprGradient)
{
    editNoteById (id, [&] (Note& n)
    {
        // The note's own gradientStops are left in place, so passing -1 as the gradient selects
        // them again.
        n.exprColourMode = exprColourMode;
        n.exprGradient = exprGradient;
        return true;
    });
}

void NoteStore::setGradientStops (int id, const std::vector<GradientStop>& stops)
{
    editNoteById (id, [&] (Note& n)
    {
        n.gradientStops = stops;
        // -1 selects the note's own stops
        n.exprGradient = -1;
        return true;
    });
}

void NoteStore::setExprCcLane (int id, int laneId)
{
    editNoteById (id, [&] (Note& n) { n.exprCcLane = laneId; return true; });
}

void NoteStore::setLineWidth (int id, float lineWidth)
{
    editNoteById (id, [&] (Note& n) { n.lineWidth = lineWidth; return true; });
}

void NoteStore::setPointColour (int id, juce::uint32 colour)
{
    editNoteById (id, [&] (Note& n)
    {
        n.hasPointColour = true;
        n.pointColour = colour;
        return true;
    });
}

void NoteStore::clearPointColour (int id)
{
    editNoteById (id, [] (Note& n) { n.hasPointColour = false; return true; });
}

//==================================================================================================
// Whole note and link groups

void NoteStore::replaceNote (int id, const Note& note)
{
    editNoteById (id, [&] (Note& n)
    {
        // The assignment overwrites the whole record, link group and timing included. The id is
        // put back because it is how the store finds this note.
        const int ownId = n.id;
        n = note;
        n.id = ownId;
        return true;
    });
}

void NoteStore::setNoteTiming (int id, double startBeat, double lengthBeats, int velocity)
{
    if (! isFiniteNumber (startBeat) || ! isFiniteNumber (lengthBeats))
        return;

    const double start = std::max (startBeat, 0.0);
    const double length = std::max (lengthBeats, kMinNoteLength);
    // A MIDI note-on with velocity 0 means note off, so 1 is the lowest value kept.
    velocity = std::clamp (velocity, 1, 127);

    const std::lock_guard<std::mutex> lock (mutex);

    // Editing copies the whole record with its curves: a note that keeps its timing is left shared.
    if (const auto* current = readNoteLocked (id);
        current == nullptr
        || (current->startBeat == start && current->lengthBeats == length && current->velocity == velocity))
        return;

    // Needs no null check: the lookup above found the note and the lock has been held since. The
    // values compared there were already limited, so asking for start -1 on a note at 0 counts as
    // no change.
    auto* n = findNoteLocked (id);
    n->startBeat = start;
    n->lengthBeats = length;
    n->velocity = velocity;
    publishSnapshot();
}

void NoteStore::removeNote (int id)
{
    const std::lock_guard<std::mutex> lock (mutex);

    notes.removeIf ([id] (const Note& n) { return n.id == id; });

    // Published even when nothing was removed: callers rely on the version rising after a removal.
    publishSnapshot();
}

void NoteStore::clearChop (int id)
{
    editNoteById (id, [] (Note& n)
    {
        n.hasChop = false;
        // Resetting the settings too keeps an old range and its anchors from returning if hasChop
        // is set again.
        n.chop = ChopSettings();
        return true;
    });
}

// Returns the note's group, giving it a fresh number if it has none. Groups count from 1, so a
// result of 0 means no note was edited.
int NoteStore::ensureLinkGroup (int id)
{
    int group = 0;

    editNoteById (id, [&] (Note& n)
    {
        if (n.linkGroup < 1)
            n.linkGroup = nextLinkGroup++;

        group = n.linkGroup;
        return true;
    });

    return group;
}

// Takes each listed note out of its group, and also frees a last member left on its own, since a
// group of one links nothing. With a group of A and B, passing only A clears both; if B is listed
// as well, it is already at 0 and is skipped.
void NoteStore::breakLinkGroups (const std::vector<int>& ids)
{
    const std::lock_guard<std::mutex> lock (mutex);

    for (const int id : ids)
    {
        const Note* note = readNoteLocked (id);

        if (note == nullptr || note->linkGroup <= 0)
            continue;

        // Read before the write, which zeroes the field and may replace the shared record that
        // note points to.
        const int group = note->linkGroup;
        findNoteLocked (id)->linkGroup = 0;

        std::vector<size_t> left;

        for (size_t i = 0; i < notes.size(); ++i)
            if (notes[i].linkGroup == group)
                left.push_back (i);

        if (left.size() == 1)
            notes.edit (left.front()).linkGroup = 0;
    }

    publishSnapshot();
}

// Makes every other member of the group a copy of this note, curves, length and display settings
// included. Each member keeps its own id, note number and start, so linked notes can sit at
// different pitches and places.
void NoteStore::propagateToLinkGroup (int id)
{
    const std::lock_guard<std::mutex> lock (mutex);

    const Note* source = readNoteLocked (id);

    if (source == nullptr || source->linkGroup <= 0)
        return;

    // Copy first: overwriting the members must not read from a note that is being written.
    const Note original = *source;
    bool changed = false;

    for (size_t i = 0; i < notes.size(); ++i)
    {
        if (notes[i].linkGroup != original.linkGroup || notes[i].id == original.id)
            continue;

        // Opened for editing only after the test above, so notes outside the group are not copied
        // needlessly.
        auto& member = notes.edit (i);
        const int ownId = member.id;
        const int ownNoteNumber = member.noteNumber;
        const double ownStart = member.startBeat;

        member = original;
        member.id = ownId;
        member.noteNumber = ownNoteNumber;
        member.startBeat = ownStart;
        changed = true;
    }

    // A note alone in its group changes nothing, so there is no new snapshot.
    if (changed)
        publishSnapshot();
}
