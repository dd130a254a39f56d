#pragma once

#include "model/CurvePoint.h"
#include "transforms/PointSelection.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PianoRollEditor;

/** What a note menu was opened on, captured at the click and kept by value until its answer. The
    roll is held weakly: a menu still open when the editor closes answers into nothing. */
struct NoteMenuContext
{
    juce::Component::SafePointer<PianoRollEditor> roll;
    int noteId = -1;
    /** The pitch points the LFO item spans; -1 when the clicked note was not found. */
    int lfoFrom = -1;
    int lfoTo = -1;
    /** The clicked note had fewer than 2 pitch points: the LFO item first gives it two. */
    bool noPoints = false;
    /** The note's pitch LFO under the click; -1 none. */
    int lfoIndex = -1;
    /** The curve segment under the click (chopTo = chopFrom + 1); -1 none. */
    int chopFrom = -1;
    int chopTo = -1;
};

/** What a pitch-point menu was opened on: a copy of the selected points at that moment, the
    item ids its builder gave, and the range of "Add LFO..." when it is offered. */
struct PointMenuContext
{
    juce::Component::SafePointer<PianoRollEditor> roll;
    PointSelection points;

    enum Item { deletePoints = 1, setPitch = 2, copyPitch = 3, pastePitch = 4, tunePoints = 5, addLfo = 6 };
    /** The "Add LFO..." item's id, 255 while the menu has none. */
    int addLfoItem = 255;
    int lfoNoteId = -1;
    int lfoFrom = -1;
    int lfoTo = -1;
};

/** The note menu's item ids. */
namespace NoteMenuItem
{
enum : int
{
    deleteNotes = 1, arpeggiate = 2, tune = 3, ghost = 4, follow = 5, changeDesign = 6, resetColour = 7,
    lfo = 8, simplifyPitch = 9, setPitch = 10, editLfo = 11, bakeLfo = 12, unison = 13, deleteLfo = 14,
    pastePitch = 15, copy = 16, cut = 17, paste = 18, editChop = 20, bakeChop = 21, deleteChop = 22, chop = 23,
    alignNoteOn = 25, convertToStandardMidi = 26, saveAsPattern = 27, opacity100 = 30, opacity75 = 31,
    opacity50 = 32, opacity25 = 33, opacity10 = 34, resetOpacity = 35, copyPitch = 40, convertVibrato = 48,
    polishTake = 49, duplicate = 51, duplicateLinked = 52, quantize = 53, joinPoints = 60
};
} // namespace NoteMenuItem

/** The ten points a baked chop slice with many points keeps: its first, eight spread between
    (never the first or the last again), its last; handles and flags come along. */
CurvePointList thinBakedSlicePoints (const CurvePointList& points);
