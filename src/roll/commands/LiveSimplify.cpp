#include "roll/commands/LiveSimplify.h"

#include "model/CurveLfoRender.h"
#include "model/NoteStore.h"
#include "model/PointReduction.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr int kPanelWidth = 340;
constexpr int kPanelHeight = 196;
/** The panel's middle sits low in the roll, over the expression lanes and clear of most notes. */
constexpr float kPanelCentreFromTop = 0.72f;

/** A first simplify keeps three quarters of the points: visibly simpler, still close to the shape. */
constexpr float kFirstAmountFraction = 0.75f;

/** A curve of two points has nothing to give up. */
constexpr int kMinCurvePointsToReduce = 3;

/** A run whose ends share a time is still fitted over a span that can be sampled. */
constexpr double kMinSpanLength = 0.001;

/** Rounds to the nearest integer, ties to even, as the default floating-point mode does. */
int roundTiesToEven (float x) noexcept
{
    return (int) std::nearbyint (x);
}

void applyOptions (CurvePointList& points, SimplifyOptions options) noexcept
{
    for (auto& p : points)
    {
        if (options.removeBeziers)
        {
            p.handleInX = p.handleInY = p.handleOutX = p.handleOutY = 0.0;
            p.handlesBroken = false;
        }

        // std::round takes halves away from zero: -0.5 goes to -1, as +0.5 goes to +1.
        if (options.roundToSemitone)
            p.value = std::round (p.value);
    }
}

bool isValidIndex (int index, const CurvePointList& points) noexcept
{
    return index >= 0 && (size_t) index < points.size();
}
} // namespace

//==================================================================================================
int simplifyTargetCount (int count, int remembered)
{
    const int c = juce::jlimit (LiveSimplify::kMinAmount, LiveSimplify::kMaxAmount, count);

    if (remembered >= LiveSimplify::kMinAmount)
        return std::min (c, remembered);

    const int firstAmount = roundTiesToEven ((float) c * kFirstAmountFraction);
    return std::max (LiveSimplify::kMinAmount, std::min (c, firstAmount));
}

const CurvePointList* expressionCurveOfKind (const Note& note, int kind)
{
    const CurvePointList* curve = kind == LiveSimplify::kPressure ? &note.pressurePoints
                                : kind == LiveSimplify::kSlide    ? &note.slidePoints
                                : kind == LiveSimplify::kPan      ? &note.panPoints
                                                                  : nullptr;

    return curve != nullptr && ! curve->empty() ? curve : nullptr;
}

juce::Rectangle<int> getSimplifyPanelBounds (int rollWidth, int rollHeight, float uiScale)
{
    const int width = (int) ((float) kPanelWidth * uiScale);
    const int height = (int) ((float) kPanelHeight * uiScale);
    const int x = std::max (0, (rollWidth - width) / 2);
    const int centreY = roundTiesToEven ((float) rollHeight * kPanelCentreFromTop);
    const int y = juce::jlimit (0, std::max (0, rollHeight - height), centreY - height / 2);
    return { x, y, width, height };
}

//==================================================================================================
void LiveSimplify::remember (int amount, SimplifyOptions options) noexcept
{
    state.rememberedAmount = amount;
    state.rememberedOptions = options;
}

void LiveSimplify::beginSimplify()
{
    roll.getNoteStore().pushUndo();

    state.savedPitchPoints.clear();
    state.savedExpressionPoints.clear();
    state.savedLanePoints.clear();
    state.savedLaneLfos.clear();
    state.simplifiedLaneId = -1;
}

LiveSimplify::Opening LiveSimplify::makeOpening (int curveCount, int pointCount, int largestCount) const
{
    Opening opening;
    opening.maximum = juce::jlimit (kMinAmount, kMaxAmount, largestCount);
    opening.target = juce::jlimit (kMinAmount, opening.maximum, simplifyTargetCount (largestCount, state.rememberedAmount));
    opening.curveCount = curveCount;
    opening.pointCount = pointCount;
    opening.options = state.rememberedOptions;
    return opening;
}

const Note* LiveSimplify::findInNoteCopy (int id) const noexcept
{
    for (const auto& n : roll.getNoteCopy())
        if (n.id == id)
            return &n;

    return nullptr;
}

Note LiveSimplify::withSavedCurve (const Note& current, const PitchCurveState& saved)
{
    Note note = current;
    saved.writeInto (note);
    return note;
}

void LiveSimplify::writeNewPitchPoints (Note fromSaved, CurvePointList newPoints)
{
    // The new points are laid on the saved curve with its LFOs and chop range as they were, and
    // re-anchored and refitted from there the way the store replaces pitch points. Starting over
    // from the saved state every time keeps the LFOs from drifting one preview after another.
    setNotePitchPoints (fromSaved, std::move (newPoints));
    roll.getNoteStore().setPitchCurveState (fromSaved.id, PitchCurveState::of (fromSaved));
}

//==================================================================================================
std::optional<LiveSimplify::Opening> LiveSimplify::startPitchSimplify (const std::vector<int>& noteIds)
{
    roll.syncNoteCache();

    std::map<int, PitchCurveState> saved;

    for (const int id : noteIds)
        if (const auto* n = findInNoteCopy (id); n != nullptr && ! n->pitchPoints.empty())
            saved[id] = PitchCurveState::of (*n);

    if (saved.empty())
        return std::nullopt;

    beginSimplify();
    state.savedPitchPoints = std::move (saved);

    int total = 0, largest = 0;

    for (const auto& entry : state.savedPitchPoints)
    {
        const int count = (int) entry.second.points.size();
        total += count;
        largest = std::max (largest, count);
    }

    auto opening = makeOpening ((int) state.savedPitchPoints.size(), total, largest);
    opening.preview = [this] (int amount, SimplifyOptions options) { previewPitchSimplify (amount, options); };
    opening.apply = [this] { applyPitchSimplify(); };
    opening.cancel = [this] { cancelPitchSimplify(); };
    opening.preview (opening.target, opening.options);
    return opening;
}

std::optional<LiveSimplify::Opening> LiveSimplify::startPointRangeSimplify (int noteId, std::vector<int> selectedIndices)
{
    roll.syncNoteCache();

    const auto* n = findInNoteCopy (noteId);

    if (n == nullptr)
        return std::nullopt;

    selectedIndices.erase (std::remove_if (selectedIndices.begin(), selectedIndices.end(),
                                           [n] (int i) { return ! isValidIndex (i, n->pitchPoints); }),
                           selectedIndices.end());
    std::sort (selectedIndices.begin(), selectedIndices.end());
    selectedIndices.erase (std::unique (selectedIndices.begin(), selectedIndices.end()), selectedIndices.end());

    if (selectedIndices.empty())
        return std::nullopt;

    auto savedCurve = PitchCurveState::of (*n);
    beginSimplify();
    state.savedPitchPoints[noteId] = std::move (savedCurve);

    const int count = (int) selectedIndices.size();
    const int first = selectedIndices.front();
    const int last = selectedIndices.back();

    auto opening = makeOpening (1, count, count);
    opening.preview = [this, noteId, first, last, indices = std::move (selectedIndices)] (int amount, SimplifyOptions options)
    {
        previewPointRangeSimplify (noteId, first, last, indices, amount, options);
    };
    opening.apply = [this] { applyPointRangeSimplify(); };
    opening.cancel = [this, noteId] { cancelPointRangeSimplify (noteId); };
    opening.preview (opening.target, opening.options);
    return opening;
}

std::optional<LiveSimplify::Opening> LiveSimplify::startExpressionSimplify (const std::vector<int>& noteIds)
{
    const int kind = roll.getExpressionPanelChoice();

    if (kind != kPressure && kind != kSlide && kind != kPan)
        return std::nullopt;

    roll.syncNoteCache();

    std::map<int, CurvePointList> saved;

    for (const int id : noteIds)
        if (const auto* n = findInNoteCopy (id))
            if (const auto* curve = expressionCurveOfKind (*n, kind); curve != nullptr && (int) curve->size() >= kMinCurvePointsToReduce)
                saved[id] = *curve;

    if (saved.empty())
        return std::nullopt;

    beginSimplify();
    state.savedExpressionPoints = std::move (saved);

    int total = 0, largest = 0;

    for (const auto& entry : state.savedExpressionPoints)
    {
        const int count = (int) entry.second.size();
        total += count;
        largest = std::max (largest, count);
    }

    auto opening = makeOpening ((int) state.savedExpressionPoints.size(), total, largest);
    opening.preview = [this, kind] (int amount, SimplifyOptions options) { previewExpressionSimplify (kind, amount, options); };
    opening.apply = [this] { applyExpressionSimplify(); };
    opening.cancel = [this, kind] { cancelExpressionSimplify (kind); };
    opening.preview (opening.target, opening.options);
    return opening;
}

std::optional<LiveSimplify::Opening> LiveSimplify::startCcLaneSimplify (int laneId)
{
    refreshLaneCopy();

    const auto& lanes = roll.getLaneCopy();
    const auto lane = std::find_if (lanes.begin(), lanes.end(), [laneId] (const CcLane& l) { return l.id == laneId; });

    if (lane == lanes.end())
        return std::nullopt;

    auto savedPoints = lane->points;
    auto savedLfos = lane->lfos;

    beginSimplify();
    state.savedLanePoints = std::move (savedPoints);
    state.savedLaneLfos = std::move (savedLfos);
    state.simplifiedLaneId = laneId;

    const int count = (int) state.savedLanePoints.size();

    auto opening = makeOpening (1, count, count);
    opening.preview = [this, laneId] (int amount, SimplifyOptions options) { previewCcLaneSimplify (laneId, amount, options); };
    opening.apply = [this] { applyCcLaneSimplify(); };
    opening.cancel = [this, laneId] { cancelCcLaneSimplify (laneId); };
    opening.preview (opening.target, opening.options);
    return opening;
}

//==================================================================================================
void LiveSimplify::previewPitchSimplify (int amount, SimplifyOptions options)
{
    remember (amount, options);

    for (const auto& [id, saved] : state.savedPitchPoints)
    {
        // A note deleted while the panel is open stays deleted.
        const auto* current = findInNoteCopy (id);

        if (current == nullptr)
            continue;

        auto source = withSavedCurve (*current, saved);
        auto points = amount < (int) saved.points.size() ? simplifyNotePitchToCount (source, amount) : saved.points;

        // The options apply even to a curve kept whole: Round to Semitone alone is a use of its own.
        applyOptions (points, options);
        writeNewPitchPoints (std::move (source), std::move (points));
    }

    roll.syncNoteCache();
    roll.repaintRoll();
}

void LiveSimplify::applyPitchSimplify()
{
    state.savedPitchPoints.clear();
    roll.dismissSimplifyPanel();
    roll.repaintRoll();
}

void LiveSimplify::cancelPitchSimplify()
{
    for (const auto& [id, saved] : state.savedPitchPoints)
        roll.getNoteStore().setPitchCurveState (id, saved);

    state.savedPitchPoints.clear();
    roll.dismissSimplifyPanel();
    roll.syncNoteCache();
    roll.repaintRoll();
}

//==================================================================================================
void LiveSimplify::previewPointRangeSimplify (int noteId, int firstIndex, int lastIndex,
                                              const std::vector<int>& selectedIndices, int amount, SimplifyOptions options)
{
    remember (amount, options);

    const auto entry = state.savedPitchPoints.find (noteId);

    if (entry == state.savedPitchPoints.end())
        return;

    const auto& saved = entry->second;

    if (amount >= (int) selectedIndices.size())
    {
        // Asking for every selected point gives back the run as it was, options and all.
        roll.getNoteStore().setPitchCurveState (noteId, saved);
    }
    else if (const auto* current = findInNoteCopy (noteId);
             current != nullptr && isValidIndex (firstIndex, saved.points) && isValidIndex (lastIndex, saved.points)
                 && firstIndex <= lastIndex)
    {
        const double spanStart = saved.points[(size_t) firstIndex].time;
        const double spanLength = std::max (kMinSpanLength, saved.points[(size_t) lastIndex].time - spanStart);

        auto source = withSavedCurve (*current, saved);
        auto spanPoints = simplifyPitchSpanToCount (source, spanStart, spanLength, amount);
        applyOptions (spanPoints, options);

        CurvePointList points (saved.points.begin(), saved.points.begin() + firstIndex);
        points.insert (points.end(), spanPoints.begin(), spanPoints.end());
        points.insert (points.end(), saved.points.begin() + lastIndex + 1, saved.points.end());

        writeNewPitchPoints (std::move (source), std::move (points));
    }

    roll.syncNoteCache();
    roll.repaintRoll();
}

void LiveSimplify::applyPointRangeSimplify()
{
    state.savedPitchPoints.clear();
    roll.clearPitchPointSelection();
    roll.clearSegmentSelection();
    roll.dismissSimplifyPanel();
    roll.repaintRoll();
}

void LiveSimplify::cancelPointRangeSimplify (int noteId)
{
    if (const auto entry = state.savedPitchPoints.find (noteId); entry != state.savedPitchPoints.end())
        roll.getNoteStore().setPitchCurveState (noteId, entry->second);

    state.savedPitchPoints.clear();
    roll.dismissSimplifyPanel();
    roll.syncNoteCache();
    roll.repaintRoll();
}

//==================================================================================================
void LiveSimplify::setExpressionCurve (int id, int kind, const CurvePointList& points)
{
    // The store ignores an id it no longer holds, so a note deleted meanwhile is skipped.
    auto& store = roll.getNoteStore();

    if (kind == kPressure)
        store.setPressurePoints (id, points);
    else if (kind == kSlide)
        store.setSlidePoints (id, points);
    else if (kind == kPan)
        store.setPanPoints (id, points);
}

void LiveSimplify::previewExpressionSimplify (int kind, int amount, SimplifyOptions options)
{
    // The options are remembered for the next simplify but not applied here: whole semitones and
    // fitted Bezier handles belong to pitch curves, not to 0..1 expression levels.
    remember (amount, options);

    for (const auto& [id, saved] : state.savedExpressionPoints)
        setExpressionCurve (id, kind, simplifyPointsToCount (saved, std::min (amount, (int) saved.size())));

    roll.syncNoteCache();
    roll.repaintRoll();
}

void LiveSimplify::applyExpressionSimplify()
{
    state.savedExpressionPoints.clear();
    roll.dismissSimplifyPanel();
    roll.repaintRoll();
}

void LiveSimplify::cancelExpressionSimplify (int kind)
{
    for (const auto& [id, saved] : state.savedExpressionPoints)
        setExpressionCurve (id, kind, saved);

    state.savedExpressionPoints.clear();
    roll.dismissSimplifyPanel();
    roll.syncNoteCache();
    roll.repaintRoll();
}

//==================================================================================================
void LiveSimplify::refreshLaneCopy()
{
    roll.getLaneCopy() = roll.getNoteStore().copyCcLanes();
}

void LiveSimplify::writeLaneFromSaved (int laneId, const CurvePointList& newPoints)
{
    // Saved points belong to the lane they were taken from, and to no other.
    if (laneId != state.simplifiedLaneId)
        return;

    auto& store = roll.getNoteStore();

    // The lane is put back as it was, LFOs included, before the new points replace its points:
    // an LFO whose anchor one amount reduced away is re-anchored again at the next amount that
    // keeps its anchor. Nothing is published in between, so playback never hears the saved lane.
    if (auto* lane = store.findCcLane (laneId))
    {
        lane->points = state.savedLanePoints;
        lane->lfos = state.savedLaneLfos;
        store.replaceCcLanePoints (laneId, newPoints);
    }
}

void LiveSimplify::previewCcLaneSimplify (int laneId, int amount, SimplifyOptions options)
{
    // Options are remembered but lane values are 0..1 controller levels: nothing to round.
    remember (amount, options);

    const auto& saved = state.savedLanePoints;
    writeLaneFromSaved (laneId, amount < (int) saved.size() ? simplifyPointsToCount (saved, amount) : saved);

    refreshLaneCopy();
    roll.repaintRoll();
}

void LiveSimplify::applyCcLaneSimplify()
{
    state.savedLanePoints.clear();
    state.savedLaneLfos.clear();
    state.simplifiedLaneId = -1;
    roll.dismissSimplifyPanel();
    refreshLaneCopy();
    roll.repaintRoll();
}

void LiveSimplify::cancelCcLaneSimplify (int laneId)
{
    auto& store = roll.getNoteStore();

    // Written back whole, without re-matching anchors: re-matching would drop an LFO that has no
    // anchors of its own, which the lane had before the simplify began.
    if (laneId == state.simplifiedLaneId)
    {
        if (auto* lane = store.findCcLane (laneId))
        {
            lane->points = state.savedLanePoints;
            lane->lfos = state.savedLaneLfos;
            store.collectGarbage();   // publishes the lane edited in place
        }
    }

    applyCcLaneSimplify();
}
