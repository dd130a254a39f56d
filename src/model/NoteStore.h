#pragma once

#include "model/CcLane.h"
#include "model/CcLaneSnapshot.h"
#include "model/Note.h"
#include "model/NoteSnapshot.h"
#include "model/PitchCurveState.h"
#include "model/PlaybackExpansionCache.h"
#include "model/PreparedNotes.h"
#include "model/SnapshotPublisher.h"
#include "model/UndoEntry.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class NoteStore;
struct PitchFloorMemo;
struct Tuning;

/** The audio thread's handle on one note snapshot for one block. Releasing (explicitly or on
    destruction) clears the store's in-use mark so that a later publication may free the copy. */
class NoteSnapshotGuard
{
public:
    NoteSnapshotGuard() noexcept = default;
    NoteSnapshotGuard (NoteStore* owner, const NoteSnapshot* held) noexcept : store (owner), snapshot (held) {}
    ~NoteSnapshotGuard() { release(); }

    NoteSnapshotGuard (NoteSnapshotGuard&& other) noexcept;
    NoteSnapshotGuard& operator= (NoteSnapshotGuard&& other) noexcept;
    NoteSnapshotGuard (const NoteSnapshotGuard&) = delete;
    NoteSnapshotGuard& operator= (const NoteSnapshotGuard&) = delete;

    /** The version of the held snapshot, 0 when none is held. */
    std::uint64_t getVersion() const noexcept { return snapshot != nullptr ? snapshot->version : 0; }

    const NoteSnapshot* get() const noexcept { return snapshot; }

    /** The held snapshot's notes (none when no snapshot is held). */
    const NoteList& getNotes() const noexcept;

    /** audio thread: no allocation, no waiting */
    void release() noexcept;

private:
    NoteStore* store = nullptr;
    const NoteSnapshot* snapshot = nullptr;
};

/** One control-rate change of a CC lane, as renderCcLanes reports it. */
struct CcLaneEvent
{
    int ccNumber = 0;
    int channel = 1;
    int value = 0;
};

/** A lane point picked for a drag: its index and its time when the selection was taken. */
struct CcLanePointSelection
{
    int index = 0;
    double time = 0.0;
};

/** The sketch: notes and CC lanes behind one mutex, with ids, undo and redo of whole-sketch
    steps, batched publication, and immutable snapshots that the audio thread reads without ever
    waiting.

    Notes and lanes are kept as shared, immutable records: the live lists, the published snapshots
    and the undo steps hold pointers to them, and an edit replaces only the records it changes. A
    publication or an undo step therefore costs a pointer per note, whatever the notes hold.

    Every edit locks the store, changes it, publishes and unlocks. The mutex is not recursive:
    functions marked "lock held" are for callers that already hold it, and nothing that holds it
    calls a locking function. No edit records undo itself: callers call pushUndo first. */
class NoteStore
{
public:
    static constexpr int kMaxUndoEntries = 100;
    static constexpr double kMinNoteLength = 1.0 / 64.0;
    static constexpr int kMaxCcLaneEvents = 128;
    static constexpr int kLaneCacheSize = 1024;

    NoteStore();
    ~NoteStore();

    NoteStore (const NoteStore&) = delete;
    NoteStore& operator= (const NoteStore&) = delete;

    //==============================================================================================
    // Notes

    /** Gives the note the next id and the three expression defaults, appends it; returns the id. */
    int addNoteWithData (Note note);

    /** A default note with these values (not clamped); returns its id. */
    int createNote (int noteNumber, double startBeat, double lengthBeats);

    /** The first note with the id, or null (a binary search: ids rise in list order). For reading
        on the message thread until the store's next edit, which may replace the record. */
    const Note* findNote (int id) const;

    /** A deep copy of the notes. */
    std::vector<Note> copyNotes() const;

    /** The notes as they are now, sharing the records: costs a pointer per note, and the records
        stay valid and unchanged for as long as the list is kept, whatever the store does next. */
    NoteList shareNotes() const;

    /** The notes whole, for a save: as shareNotes, but while a batch is open the notes as last
        published, so that a save in the middle of a batch (a large load going in over several
        turns) never writes a part of it. */
    NoteList shareWholeNotes() const;

    int getNoteCount() const;

    /** The latest end (start + length) of the published notes, none without notes. */
    std::optional<double> getLatestNoteEnd() const;
    void clearNotes();

    /** Replaces every note by a copy of the given ones with fresh ids (used by the instance link). */
    void replaceAllNotes (const std::vector<Note>& newNotes);

    /** Any thread: the notes as they will be after adding these (after the store's notes, or in
        their place when replacing), each with the id the store would give it next and its
        expression defaults, built here rather than under the store's lock. Empty, with nothing
        added, when cancel (may be null) is raised before the end. */
    PreparedNotes prepareNotes (std::vector<Note>&& added, bool replaceNotes, const std::atomic<bool>* cancel = nullptr) const;

    /** Puts prepared notes in as one publication, costing a pointer per chunk of the list and the
        publication's pointer per note, when the store's notes and next id are still those they
        were prepared from; false, changing nothing, when anything changed them meanwhile. With
        asUndoStep the notes before it are kept as one undo step (as pushUndo would), only when
        the notes go in. */
    bool commitPrepared (PreparedNotes&& prepared, bool asUndoStep);

    /** Makes sure new link groups are drawn above linkGroup (the counter only rises), as after
        loading notes that carry their own groups. */
    void raiseNextLinkGroupAbove (int linkGroup);

    void setVelocity (int id, int velocity);

    /** Replaces a note's pitch points and refits its LFOs and chop range to their anchors. */
    void setPitchPoints (int id, CurvePointList points);

    /** Writes the note's pitch points, pitch LFOs and chop range as given, in one publication;
        nothing is re-anchored or refitted (the state is whole already). */
    void setPitchCurveState (int id, const PitchCurveState& state);

    /** Scales every note start and length and every lane time about the origin beat. */
    void scaleTime (double origin, double factor);

    //==============================================================================================
    // Undo

    void pushUndo();
    /** An undo step whose edit also changes state kept outside the store: outsideStore puts that
        state back (true) or forward again (false) when the step is undone or redone. */
    void pushUndo (std::function<void (bool undone)> outsideStore);
    bool canUndo() const;
    bool canRedo() const;
    void clearUndoHistory();
    void undo();
    void redo();

    //==============================================================================================
    // Batches: publications inside a batch are held back and made once at the outermost close.

    void beginBatch();
    void endBatch();

    //==============================================================================================
    // Snapshots

    /** The note version: +1 with every publication. Readable without the lock, to notice change. */
    std::uint64_t getVersion() const noexcept { return version.load (std::memory_order_acquire); }

    /** Publishes the notes (lock held); inside a batch it only marks the batch dirty. */
    void publishSnapshot();

    /** Frees retired note snapshots the audio thread does not hold (lock held). */
    void freeRetiredSnapshots();

    /** Marks and returns the published note snapshot for one block (one reader only).
        audio thread: no allocation, no waiting */
    NoteSnapshotGuard acquireSnapshot() noexcept;

    /** Republishes lanes edited in place and frees retired snapshots (message thread timer). */
    void collectGarbage();

    /** Retired note snapshots still kept (the one the audio thread holds, if any). */
    int getRetiredSnapshotCount() const;

    //==============================================================================================
    // CC lanes

    int addCcLane (int ccNumber, const juce::String& name);
    void replaceCcLanes (std::vector<CcLane> newLanes);
    std::vector<CcLane> copyCcLanes() const;

    /** The lanes as they are now, sharing the records (see shareNotes). */
    CcLaneList shareCcLanes() const;

    /** The lane for editing in place on the message thread, right away: the store gives it a
        record of its own first, so the change reaches no snapshot or undo step before the next
        lane publication. Marks the lanes dirty so that collectGarbage republishes them. Valid
        until the store's next operation. */
    CcLane* findCcLane (int id);

    void appendCcLanePoints (int id, const CurvePointList& newPoints);
    void replaceCcLanePoints (int id, const CurvePointList& newPoints);

    std::uint64_t getCcLaneVersion() const noexcept { return laneVersion.load (std::memory_order_acquire); }

    /** Publishes the lanes with this version (lock held). */
    void publishCcLaneSnapshot (std::uint64_t newVersion);
    void freeRetiredCcLaneSnapshots();

    /** Evaluates every lane at each control point and reports values that changed since they
        were last sent: at most kMaxCcLaneEvents events, into the caller's arrays; returns the count.
        A change that does not fit is retried at the next control point.
        audio thread: no allocation, no waiting */
    int renderCcLanes (const double* controlBeats, const int* controlSampleOffsets, int numControlPoints,
                       CcLaneEvent* events, int* eventSampleOffsets) noexcept;

    /** Makes every lane send its value again at the next control point.
        audio thread: no allocation, no waiting */
    void resetCcLaneCache() noexcept;

    //==============================================================================================
    // CC lane point edits

    void removeCcLane (int laneId);
    void insertCcLanePoint (int laneId, double time, double value);
    void deleteCcLanePoint (int laneId, int index);
    void moveCcLanePoint (int laneId, int index, double time, double value);
    std::vector<CcLanePointSelection> findCcLanePointsInRange (int laneId, double t0, double t1) const;
    std::vector<CcLanePointSelection> duplicateCcLanePointsInRange (int laneId, double t0, double t1);
    void moveCcLanePoints (int laneId, const std::vector<CcLanePointSelection>& selection,
                           double previousDelta, double newDelta);
    void setCcLaneString (int laneId, const juce::String& label);

    //==============================================================================================
    /** Guards everything below and every list of the store. */
    mutable std::mutex mutex;

    /** The sketch, in insertion order, which is also id order (guarded by mutex). */
    NoteList notes;

    /** Groove mirror: written by the roll under the mutex whenever its groove changes, read back
        after undo and redo, so that groove changes undo together with the notes. */
    float grooveSwing = 0.0f;
    float grooveTighten = 0.0f;
    int grooveStepsPerBeat = 4;
    bool grooveActive = false;

private:
    friend class NoteSnapshotGuard;

    struct LaneCacheEntry
    {
        int laneId = -1;
        int lastSentValue = -1;
    };

    /** The note with the id for changing (a private copy of its record is put in the list
        first), or null. */
    Note* findNoteLocked (int id);
    /** The note with the id for reading, or null. */
    const Note* readNoteLocked (int id) const noexcept;
    /** The lane with the id for changing (a private copy, as for notes), or null. */
    CcLane* findCcLaneLocked (int id);
    int takeNextNoteId() noexcept;
    /** The id a counter standing at `counter` gives next, the counter moved past it. */
    static int takeIdFrom (int& counter) noexcept;
    UndoEntry makeUndoEntry() const;
    /** pushUndo, lock held. */
    void pushUndoLocked (std::function<void (bool undone)> outsideStore);
    void restoreFrom (UndoEntry& entry);
    void publishLanesWithNewVersion();
    void releaseNoteSnapshot() noexcept;

    int nextLinkGroup = 1;
    std::atomic<std::uint64_t> version { 0 };
    SnapshotPublisher<NoteSnapshot> noteSnapshots;
    PlaybackExpansionCache playbackExpansion;
    int nextNoteId = 1;
    int batchDepth = 0;
    bool batchDirty = false;
    std::deque<UndoEntry> undoEntries;
    std::deque<UndoEntry> redoEntries;
    CcLaneList lanes;
    std::atomic<std::uint64_t> laneVersion { 1 };
    int nextLaneId = 1;
    SnapshotPublisher<CcLaneSnapshot> laneSnapshots;
    bool lanesDirty = false;

    // Owned by the audio thread alone (renderCcLanes, resetCcLaneCache).
    std::array<LaneCacheEntry, kLaneCacheSize> laneValueCache;
    std::uint64_t laneCacheCount = 0;
    std::uint64_t laneCacheVersion = 0;

public:
    //==============================================================================================
    // Edits by id: notes, pitch points, expression curves and LFOs
    //
    // Each locks the store for its whole run, changes the first note with the id and publishes.
    // An unknown id, a point or LFO index out of range, or a number that is not finite changes
    // nothing and publishes nothing (removeNote publishes anyway). None records undo.

    // Position, length and pitch
    void moveNote (int id, int noteNumber, double startBeat);
    void setLength (int id, double lengthBeats);
    /** New start and length; every curve, LFO span and unpinned chop range keeps its absolute beats. */
    void setNoteSpan (int id, double startBeat, double lengthBeats);
    /** New length with the start unchanged; curves keep their absolute beats, curves the user has
        not edited go back to their flat defaults. */
    void setLengthKeepingCurveTimes (int id, double lengthBeats);
    void setMicroPitch (int id, double semitones);
    void setReleaseVelocity (int id, int releaseVelocity);
    void transposePitchCurve (int id, double semitones);
    /** Moves whole semitones of the first pitch point into the note number (clamped to 0..127). */
    void rebasePitchOnFirstPoint (int id);
    /** Moves whole semitones of the curve's value at time 0 into the note number; false, changing
        nothing, when there is nothing to move or the note number would leave 0..127. */
    bool rebasePitchOnCurveStart (int id);

    // Display
    void setGhosted (int id, bool ghosted);
    void setCustomColours (int id, juce::uint32 colourA, juce::uint32 colourB);
    void clearCustomColour (int id);
    void setDesignDefault (int id, bool designDefault);
    void setExprColouring (int id, int exprColourMode, int exprGradient);
    void setGradientStops (int id, const std::vector<GradientStop>& stops);
    void setExprCcLane (int id, int laneId);
    void setLineWidth (int id, float lineWidth);
    void setPointColour (int id, juce::uint32 colour);
    void clearPointColour (int id);

    // Whole note and link groups
    /** The stored note becomes a copy of the given one but keeps its own id. */
    void replaceNote (int id, const Note& note);
    /** Sets start (0 or later), length (the shortest note or longer) and velocity (1..127) in one
        edit, leaving the curves alone; a note already timed so is not copied or published. */
    void setNoteTiming (int id, double startBeat, double lengthBeats, int velocity);
    /** Removes every note with the id; publishes even when there was none. */
    void removeNote (int id);
    void clearChop (int id);
    /** Gives the note a new link group when it has none; returns its group, 0 for an unknown id. */
    int ensureLinkGroup (int id);
    /** Copies the note onto the other members of its link group, which keep their own id, note
        number and start. */
    void propagateToLinkGroup (int id);
    /** Frees the notes from their link groups, in one publication; a group left with a single
        member frees that one too, since a group of one links nothing. Unknown ids are skipped. */
    void breakLinkGroups (const std::vector<int>& ids);

    // Pitch points
    struct PitchPointMove
    {
        double value = 0.0;
        double time = 0.0;
        int index = -1;
    };

    /** Inserts before the first point not earlier than the time; returns its index, -1 for an
        unknown id. Anchors keep naming the points they named. */
    int insertPitchPoint (int id, double time, double value);
    /** Moves a point (time clamped to 0..1), re-sorting when it passes a neighbour; returns its new
        index, -1 when nothing happened. */
    int movePitchPoint (int id, int index, double time, double value);
    /** Moves a point without letting it pass (or come within 0.001 of) its neighbours. */
    void movePitchPointBounded (int id, int index, double time, double value);
    /** Moves several points at once; moved points do not bound each other. */
    void movePitchPoints (int id, const std::vector<PitchPointMove>& moves);
    /** Removes a point; removing the first or last point trims the note to the remaining curve. */
    void deletePitchPoint (int id, int index);
    void setPitchPointValue (int id, int index, double value);
    void clearPitchPointOrigin (int id, int index);
    void setPitchPointHandles (int id, int index, double handleInX, double handleInY,
                               double handleOutX, double handleOutY);
    void setPitchPointHandle (int id, int index, bool inHandle, double x, double y);
    /** Changes only how the handles are edited, so nothing is published. */
    void setPitchPointBroken (int id, int index, bool broken);
    void clearPitchPointHandles (int id, int index);
    /** Gives the curve a point at time 0 and an origin point at time 1.0. */
    void ensurePitchEndpoints (int id);

    // Expression points (values 0..1); every change marks the curve as edited by the user
    void setPressurePoints (int id, const CurvePointList& points);
    void insertPressurePoint (int id, double time, double value);
    void movePressurePoint (int id, int index, double time, double value);
    void deletePressurePoint (int id, int index);
    void setSlidePoints (int id, const CurvePointList& points);
    void insertSlidePoint (int id, double time, double value);
    void moveSlidePoint (int id, int index, double time, double value);
    void deleteSlidePoint (int id, int index);
    void setPanPoints (int id, const CurvePointList& points);
    void insertPanPoint (int id, double time, double value);
    void movePanPoint (int id, int index, double time, double value);
    void deletePanPoint (int id, int index);

    // Pitch LFOs (the index names an entry of pitchLfos); none of these renders the LFO again
    /** Removes the pitch LFOs whose span overlaps the new one's, then appends a copy. */
    void setPitchLfo (int id, const CurveLfo& lfo);
    void removePitchLfo (int id, int index);
    /** Writes the LFO's generated points into the pitch curve in place of the points under its
        span, and removes the LFO. */
    void bakePitchLfo (int id, int index);
    void setPitchLfoCycles (int id, int index, double cycles);
    void setPitchLfoDepth (int id, int index, double depth);
    void setPitchLfoShapePoints (int id, int index, const CurvePointList& points);
    void setPitchLfoDepthPoints (int id, int index, const CurvePointList& points);
    void setPitchLfoEnvelopePoints (int id, int index, const CurvePointList& points);
    void setPitchLfoGeneratedPoints (int id, int index, const CurvePointList& points);

    // Expression LFOs (the index names an entry of exprLfos)
    /** Removes the expression LFOs of the same type whose span overlaps the new one's, then
        appends a copy. */
    void setExprLfo (int id, const ExprLfo& lfo);
    void removeExprLfo (int id, int index);

private:
    /** Locks, runs the edit on the first note with the id and publishes when the edit returns
        true; returns false for an unknown id. */
    template <typename Edit>
    bool editNoteById (int id, Edit&& edit)
    {
        const std::lock_guard<std::mutex> lock (mutex);

        auto* note = findNoteLocked (id);

        if (note == nullptr)
            return false;

        if (edit (*note))
            publishSnapshot();

        return true;
    }

    void setExpressionPoints (int id, int curveType, const CurvePointList& points);
    void insertExpressionPoint (int id, int curveType, double time, double value);
    void moveExpressionPoint (int id, int curveType, int index, double time, double value);
    void deleteExpressionPoint (int id, int curveType, int index);
    void setPitchLfoPointList (int id, int index, CurvePointList CurveLfo::*list, const CurvePointList& points);

public:
    //==============================================================================================
    // Chop, replace, split and retune
    //
    // None records undo: the caller calls pushUndo first, and wraps several calls in a batch.

    /** Turns the note's chop into real notes (head, slices, tail) in place of the note; returns
        their new ids, ascending. Empty, changing nothing, for an unknown id, a note without chop
        or a slice chop with fewer than two positions. The curves are sampled without the lock. */
    std::set<int> applyChop (int id);

    /** Removes the notes with the given ids and appends the new notes, in one publication. Each new
        note receives its id and expression defaults in the caller's list too; returns those ids. */
    std::set<int> replaceNotesById (const std::set<int>& ids, std::vector<Note>& newNotes);

    /** Cuts the note in two at the beat: {leftId, rightId}, or {-1, -1} when no note has the id, the
        cut lies within 0.01 beat of either end or a piece would be shorter than kMinNoteLength. Pitch LFOs go with the piece that holds them
        (the caller re-renders them); one across the cut, and expression LFOs, are dropped. */
    std::pair<int, int> splitNoteAt (int id, double beat);

    /** Splits an expression curve at time g (0 < g < 1): each side gets its points rescaled to 0..1,
        and both meet at the curve's straight-line value at g. */
    static void splitCurvePointsAt (const CurvePointList& points, double g, CurvePointList& leftOut,
                                    CurvePointList& rightOut);

    /** Bends the note onto the tuning: a flat pitch curve at the note's offset when it has no pitch
        points, else each point moved to its tuned pitch. root is a pitch class 0..11, or negative to
        take the lowest other note of the context sounding under the note (the chord root). refHz is
        the pitch of A4. Returns whether the note changed. Publishes once per point it writes.
        floors, when given, keeps what the chord-root search learns of the context's notes for the
        next call: an action retuning many notes against one unchanging set of notes passes one. */
    bool applyTuningToNote (int id, const Tuning& tuning, const std::vector<Note>& context, double refHz, int root,
                            PitchFloorMemo* floors = nullptr);
};
