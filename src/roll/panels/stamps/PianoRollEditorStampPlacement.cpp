// The notes a Stamp chord placement makes, shared by the ghost that shows them and the release
// that creates them, so that what lands is what the ghost showed.

#include "roll/panels/stamps/StampPlacement.h"

#include "roll/view/PianoRollEditor.h"

#include "roll/view/RollSubsystems.h"
#include "roll/view/overlays/RollStampChord.h"

namespace
{
constexpr int kStampVelocity = 100;
/** The same arpeggio on every placement, and in the ghost before it. */
constexpr int kArpSeed = 42;
} // namespace

std::vector<StampPlacedNote> getStampPlacementNotes (const PianoRollEditor& roll, int root, double start, double length)
{
    const auto& stamp = roll.stamp;
    const auto chord = roll.getStampChordPitches (root);
    std::vector<StampPlacedNote> out;

    const auto bassBlock = [&] {
        if (chord.bass >= 0)
            out.push_back ({ chord.bass, start, length, kStampVelocity, true, false });
    };

    if (! stamp.stampArp || chord.notes.size() < 2)
    {
        for (const int pitch : chord.notes)
            out.push_back ({ pitch, start, length, kStampVelocity, false, false });

        bassBlock();
        return out;
    }

    std::vector<Note> sources;
    const auto addSource = [&sources, start, length] (int pitch) {
        Note n;
        n.noteNumber = pitch;
        n.startBeat = start;
        n.lengthBeats = length;
        n.velocity = kStampVelocity;
        sources.push_back (n);
    };

    if (chord.bass >= 0 && stamp.stampBassInArp)
        addSource (chord.bass);

    for (const int pitch : chord.notes)
        addSource (pitch);

    // The direction is the arpeggiator's pattern number as it is: "Rnd" (3) is its down-up order.
    const double step = RollStampChord::arpRateBeats (juce::jlimit (0, 6, stamp.stampArpRate));

    for (const auto& n : roll.getSubsystems().arpeggiate (sources, step, stamp.stampArpFeel, stamp.stampArpGate,
                                                     stamp.stampArpDirection, kArpSeed))
        out.push_back ({ n.noteNumber, n.startBeat, n.lengthBeats, n.velocity, false, true });

    if (! stamp.stampBassInArp)
        bassBlock();

    return out;
}

double getStampClickLength (const PianoRollEditor& roll)
{
    if (const int focus = roll.selection.focusNoteId; focus >= 0)
        for (const auto& note : roll.noteCache)
            if (note.id == focus)
                return note.lengthBeats;

    return roll.stamp.stampDefaultLength;
}

double getStampBeatAt (const PianoRollEditor& roll, float x)
{
    return roll.snapTimeNonNegative (roll.xToBeat (x), false);
}

float getStampGhostTuningShift (const PianoRollEditor& roll, int pitch, int lowest)
{
    const auto& scale = roll.scale;

    if (! scale.tuningSnapEnabled || ! scale.hasActiveTuning || roll.isPitchDivisionActive())
        return 0.0f;

    const int rootClass = ((lowest % 12) + 12) % 12;
    return static_cast<float> (scale.activeTuning.centsOffsetForNote (pitch, rootClass, scale.tuneSnapHz) / 100.0);
}

void cancelStampPlacement (PianoRollEditor& roll)
{
    roll.stamp.stampPlacement = false;
    roll.stamp.stampPressOnNote = false;
}
