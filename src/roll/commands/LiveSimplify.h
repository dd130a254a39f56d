#pragma once

#include "model/CcLane.h"
#include "model/CurveLfo.h"
#include "model/CurvePoint.h"
#include "model/Note.h"
#include "model/NoteListView.h"
#include "model/PitchCurveState.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class NoteStore;

/** The simplify panel's two options as they stood when its amount last changed. */
struct SimplifyOptions
{
    bool removeBeziers = false;
    bool roundToSemitone = false;
};

/** The amount a live simplify starts at for a largest curve of `count` points: the amount used
    last (`remembered`, when at least 2) limited to the count, else three quarters of the count
    (ties to even), the count always taken within 2..64. */
int simplifyTargetCount (int count, int remembered);

/** The note's pressure (kind 1), slide (2) or pan (3) points; null when that curve is empty or the
    kind names no expression curve. */
const CurvePointList* expressionCurveOfKind (const Note& note, int kind);

/** Where the simplify panel sits in a roll of this size: 340 x 196 at the UI scale, centred
    across, its middle at 72 % of the roll's height, kept inside the roll. */
juce::Rectangle<int> getSimplifyPanelBounds (int rollWidth, int rollHeight, float uiScale);

/** The piano roll's live simplify: while the simplify panel is open every change of its amount
    or options rebuilds the reduced curves from the curves saved when the simplify began and writes
    them into the store at once, so the roll shows and the processor plays the result. Apply keeps
    it; Cancel gives back exactly what was saved. Four kinds share the state: the pitch curves of
    notes, a run of pitch points of one note, one expression curve of notes, and a controller lane.

    No preview records undo: the start records one step, so one undo after Apply returns every
    curve to where it was before the simplify began.

    GUI-free: the roll lends what is needed through Roll, and wires the panel's callbacks to the
    Opening a start returns. Message thread only. */
class LiveSimplify
{
public:
    static constexpr int kMinAmount = 2;
    static constexpr int kMaxAmount = 64;

    /** Expression kinds, as the roll's expression-panel choice names them. */
    static constexpr int kPressure = 1;
    static constexpr int kSlide = 2;
    static constexpr int kPan = 3;

    /** What the live simplify needs of the piano roll that owns it. */
    class Roll
    {
    public:
        virtual ~Roll() = default;

        virtual NoteStore& getNoteStore() = 0;

        /** The roll's copy of the notes, refreshed from the store by syncNoteCache. */
        virtual NoteListView getNoteCopy() const = 0;

        /** The roll's copy of the controller lanes; lane simplify refreshes it from the store. */
        virtual std::vector<CcLane>& getLaneCopy() = 0;

        /** The selected pitch points (note id, point index) and curve segments (note id, segment
            index): a run of points that was simplified no longer holds those indices. */
        virtual void clearPitchPointSelection() = 0;
        virtual void clearSegmentSelection() = 0;

        /** 0 no curve panel, 1 pressure, 2 slide, 3 pan, 4 controller lanes. */
        virtual int getExpressionPanelChoice() const = 0;

        /** Copies the store's notes and lanes into the roll when the store's version moved on. */
        virtual void syncNoteCache() = 0;

        virtual void repaintRoll() = 0;

        /** Closes the open simplify panel (dismissSimplifyDialog on the roll's panel slot); called
            from inside the panel's own callbacks. */
        virtual void dismissSimplifyPanel() = 0;
    };

    /** What the opener hands the panel once a simplify has started: its slider range and starting
        amount, the counts it shows, the options to show, and the three callbacks to install. The
        first preview has already run. */
    struct Opening
    {
        int maximum = kMinAmount;
        int target = kMinAmount;
        int curveCount = 0;
        int pointCount = 0;
        SimplifyOptions options;
        std::function<void (int amount, SimplifyOptions options)> preview;
        std::function<void()> apply;
        std::function<void()> cancel;
    };

    /** Lives as long as the roll: the remembered amount and options seed every later simplify. */
    struct State
    {
        int rememberedAmount = -1;
        SimplifyOptions rememberedOptions;
        /** Each note's pitch points as they were, with the LFOs and chop range pinned to them:
            every preview re-anchors from this, never from the previous preview. */
        std::map<int, PitchCurveState> savedPitchPoints;
        std::map<int, CurvePointList> savedExpressionPoints;
        CurvePointList savedLanePoints;
        /** The lane's LFOs as they were: a preview may drop one whose anchor point it reduced away. */
        std::vector<CurveLfo> savedLaneLfos;
        int simplifiedLaneId = -1;
    };

    explicit LiveSimplify (Roll& owner) noexcept : roll (owner) {}

    LiveSimplify (const LiveSimplify&) = delete;
    LiveSimplify& operator= (const LiveSimplify&) = delete;

    const State& getState() const noexcept { return state; }

    //==============================================================================================
    // Starting: each records one undo step, saves its curves, runs the first preview and returns
    // what the panel needs; nothing (and no undo step) when there is nothing to simplify. A start
    // ends any simplify still running, keeping its preview.

    /** The pitch curves of these notes (those with pitch points). */
    std::optional<Opening> startPitchSimplify (const std::vector<int>& noteIds);

    /** The run of selected pitch points of one note, from the first to the last selected index. */
    std::optional<Opening> startPointRangeSimplify (int noteId, std::vector<int> selectedIndices);

    /** The curve the expression panel shows (pressure, slide or pan) of these notes, where it has
        at least 3 points. */
    std::optional<Opening> startExpressionSimplify (const std::vector<int>& noteIds);

    /** The points of one controller lane. */
    std::optional<Opening> startCcLaneSimplify (int laneId);

    //==============================================================================================
    // The panel's callbacks, by kind. Captured values (the note id and point run, the expression
    // kind, the lane id) are the ones the start handed to its Opening.

    void previewPitchSimplify (int amount, SimplifyOptions options);
    void applyPitchSimplify();
    void cancelPitchSimplify();

    void previewPointRangeSimplify (int noteId, int firstIndex, int lastIndex,
                                    const std::vector<int>& selectedIndices, int amount, SimplifyOptions options);
    void applyPointRangeSimplify();
    void cancelPointRangeSimplify (int noteId);

    void previewExpressionSimplify (int kind, int amount, SimplifyOptions options);
    void applyExpressionSimplify();
    void cancelExpressionSimplify (int kind);

    void previewCcLaneSimplify (int laneId, int amount, SimplifyOptions options);
    void applyCcLaneSimplify();
    void cancelCcLaneSimplify (int laneId);

private:
    void remember (int amount, SimplifyOptions options) noexcept;
    void beginSimplify();
    Opening makeOpening (int curveCount, int pointCount, int largestCount) const;
    const Note* findInNoteCopy (int id) const noexcept;
    /** The note as the roll holds it, with its pitch curve, pitch LFOs and chop range as saved. */
    static Note withSavedCurve (const Note& current, const PitchCurveState& saved);
    void writeNewPitchPoints (Note fromSaved, CurvePointList newPoints);
    void setExpressionCurve (int id, int kind, const CurvePointList& points);
    void writeLaneFromSaved (int laneId, const CurvePointList& newPoints);
    void refreshLaneCopy();

    Roll& roll;
    State state;
};
