#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "model/CurveLfoRender.h"
#include "model/NoteStore.h"
#include "roll/commands/LfoCurveMaths.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"

#include <cmath>
#include <optional>

// Keeping a note's LFOs on its curves after their points were edited, and the open LFO dialog on
// its note while the note changes under it.

namespace
{
constexpr double kChanged = 1e-9;
constexpr double kDiffers = 1e-6;
constexpr double kHeldTolerance = 1e-6;

/** Where note point i lies in the session's copy: its own index up to the range's start, skipped
    inside the range (diff points were added there), shifted back by diff after it; -1 when outside. */
int sessionIndexOf (int i, int from, int to, int diff, int m) noexcept
{
    int j = i;

    if (i > from)
    {
        if (i < to + diff)
            return -1;

        j = i - diff;
    }

    return j >= 0 && j < m ? j : -1;
}

/** The open LFO dialog's range over its note's cached curve, when the two still match: none when
    no dialog edits a note, the range is empty, points were removed inside it or it runs beyond
    the session's copy (the dialog then keeps its state). */
struct SessionCurve
{
    LFODialog* dialog = nullptr;
    const CurvePointList* points = nullptr;
    int from = 0, to = 0, m = 0, n = 0;
};

std::optional<SessionCurve> sessionCurveOf (const PianoRollEditor& roll)
{
    auto* dialog = roll.getOpenLfoDialog();

    if (dialog == nullptr || dialog->noteId < 0)
        return std::nullopt;

    SessionCurve session { dialog, nullptr, dialog->firstPoint, dialog->lastPoint,
                           static_cast<int> (dialog->workingCurve.size()), 0 };
    const auto* note = roll.findCachedNote (dialog->noteId);

    if (session.from < 0 || session.from >= session.to || note == nullptr)
        return std::nullopt;

    session.points = &note->pitchPoints;
    session.n = static_cast<int> (note->pitchPoints.size());

    if (session.n < session.m || session.to >= session.m)
        return std::nullopt;

    return session;
}
} // namespace

void PianoRollEditor::reanchorNoteLfos (int noteId)
{
    syncNoteCache();
    resyncLfoSession (true);

    const auto* cached = findCachedNote (noteId);

    if (cached == nullptr || cached->pitchLfos.empty())
        return;

    const auto points = cached->pitchPoints;
    const auto lfos = cached->pitchLfos;
    const bool dialogOnNote = getLfoDialogOpenOn (noteId) != nullptr;

    for (size_t i = 0; i < lfos.size(); ++i)
    {
        // The LFO the open dialog edits is the dialog's to render.
        if (dialogOnNote && static_cast<int> (i) == selection.lfoDialogLfoIndex)
            continue;

        const auto& lfo = lfos[i];
        const auto span = LfoCurveMaths::resolveAnchors (lfo.startT, lfo.endT, lfo.startAnchor, lfo.endAnchor, points);
        auto moved = lfo;
        moved.startT = span.start;
        moved.endT = span.end;
        moved.startValue = evalPitchCurve (points, span.start);
        moved.endValue = evalPitchCurve (points, span.end);
        auto rendered = renderCurveLfo (moved, LfoCurveMaths::pitchSampler (points));

        // Rendered on copies; the store's note is looked up again and written in one step.
        if (const auto* stored = noteStore->findNote (noteId); stored != nullptr && i < stored->pitchLfos.size())
        {
            Note updated = *stored;
            auto& target = updated.pitchLfos[i];
            target.startT = moved.startT;
            target.endT = moved.endT;
            target.startValue = moved.startValue;
            target.endValue = moved.endValue;
            target.generatedPoints = std::move (rendered);
            noteStore->replaceNote (noteId, updated);
        }
    }

    syncNoteCache();
}

void PianoRollEditor::reanchorNoteExprLfos (int noteId)
{
    syncNoteCache();
    const auto* cached = findCachedNote (noteId);

    if (cached == nullptr || cached->exprLfos.empty())
        return;

    const Note note = *cached;

    for (size_t i = 0; i < note.exprLfos.size(); ++i)
    {
        const auto& lfo = note.exprLfos[i];
        const auto& curve = lfo.type == ExprLfo::kPressure ? note.pressurePoints
                          : lfo.type == ExprLfo::kSlide  ? note.slidePoints
                                                         : note.panPoints;

        if (curve.empty())
            continue;

        const auto span = LfoCurveMaths::resolveAnchors (lfo.startT, lfo.endT, lfo.startAnchor, lfo.endAnchor, curve);
        const double v0 = evalExpressionCurve (curve, span.start);
        const double v1 = evalExpressionCurve (curve, span.end);

        const auto render = LfoCurveMaths::semitoneViewOf (span.start, span.end, v0, v1, lfo);

        CurvePointList converted;

        for (const auto& p : renderCurveLfo (render, LfoCurveMaths::expressionSampler (curve)))
            converted.push_back (LfoCurveMaths::fromSemitonePoint (p));

        if (const auto* stored = noteStore->findNote (noteId); stored != nullptr && i < stored->exprLfos.size())
        {
            Note updated = *stored;
            auto& target = updated.exprLfos[i];
            target.startT = span.start;
            target.endT = span.end;
            target.startValue = v0;
            target.endValue = v1;
            target.generatedPoints = std::move (converted);
            noteStore->replaceNote (noteId, updated);
        }
    }

    syncNoteCache();
}

void PianoRollEditor::resyncLfoSession (bool push)
{
    const auto session = sessionCurveOf (*this);

    if (! session)
        return;

    auto* dialog = session->dialog;
    auto& copy = dialog->workingCurve;
    const auto& points = *session->points;
    const int from = session->from, to = session->to, m = session->m, n = session->n, diff = n - m;
    auto& ls = lfoSession;
    bool changed = false;

    for (int i = 0; i < n; ++i)
    {
        const int j = sessionIndexOf (i, from, to, diff, m);

        if (j < 0)
            continue;

        const auto& p = points[(size_t) i];
        auto& s = copy[(size_t) j];

        if (j != from && j != to)
        {
            if (std::abs (p.time - s.time) > kChanged || std::abs (p.value - s.value) > kChanged)
                changed = true;

            s = p;
            continue;
        }

        s.time = p.time;

        if (j == to && std::abs (p.value - ls.heldEndValue) <= kHeldTolerance)
            continue;

        if (std::abs (p.value - s.value) > kChanged)
        {
            s.value = p.value;
            s.isOrigin = false;
            changed = true;
        }
    }

    const auto& a = copy[(size_t) from];
    const auto& b = copy[(size_t) to];
    selection.lfoPreviewT0 = a.time;
    selection.lfoPreviewT1 = b.time;
    selection.lfoDialogBasePoints = copy;

    if (push)
    {
        dialog->setRange (a.time, a.value, b.time, b.value);
        dialog->setBaseCurve (LfoCurveMaths::pitchSampler (selection.lfoDialogBasePoints));
        ls.pendingRefresh = false;

        if (changed)
            dialog->refreshPreview();
    }
    else
    {
        // The dialog's range follows at once; its refresh waits for the next poll.
        dialog->t0 = a.time;
        dialog->p0 = a.value;
        dialog->t1 = b.time;
        dialog->p1 = b.value;

        if (changed)
            ls.pendingRefresh = true;
    }
}

void PianoRollEditor::updateLfoPreview()
{
    // The drags poll this right after their store edits, before the roll's copy is refreshed.
    syncNoteCache();
    const auto session = sessionCurveOf (*this);

    if (! session)
        return;

    auto* dialog = session->dialog;
    const auto& copy = dialog->workingCurve;
    const auto& points = *session->points;
    const int from = session->from, to = session->to, m = session->m, n = session->n, diff = n - m;
    bool valueDiffers = false;

    for (int i = 0; i < n; ++i)
    {
        const int j = sessionIndexOf (i, from, to, diff, m);

        if (j < 0)
            continue;

        const auto& p = points[(size_t) i];
        const auto& s = copy[(size_t) j];

        if (std::abs (p.time - s.time) > kDiffers)
        {
            resyncLfoSession (true);
            return;
        }

        const bool heldEnd = j == to && std::abs (p.value - lfoSession.heldEndValue) <= kHeldTolerance;

        if (! heldEnd && std::abs (p.value - s.value) > kDiffers)
            valueDiffers = true;
    }

    if (valueDiffers)
    {
        resyncLfoSession (true);
        return;
    }

    if (lfoSession.pendingRefresh)
    {
        lfoSession.pendingRefresh = false;
        dialog->setRange (copy[(size_t) from].time, copy[(size_t) from].value, copy[(size_t) to].time,
                          copy[(size_t) to].value);
        dialog->setBaseCurve (LfoCurveMaths::pitchSampler (selection.lfoDialogBasePoints));
        dialog->refreshPreview();
    }
}

void PianoRollEditor::finishPointDrag (int noteId)
{
    reanchorNoteLfos (noteId);

    // Re-anchoring publishes only when the note has LFOs; the edit is published either way.
    {
        const std::lock_guard<std::mutex> lock (noteStore->mutex);
        noteStore->publishSnapshot();
    }

    syncNoteCache();
}

void PianoRollEditor::rescaleLfoSession (int noteId, double newLength)
{
    auto* dialog = getLfoDialogOpenOn (noteId);

    if (dialog == nullptr)
        return;

    const double oldLength = dialog->noteBeats;

    if (! (oldLength > 1e-9) || ! (newLength > 1e-9))
        return;

    // The note's curve keeps its beats while the note grows or shrinks, so the session's note
    // times (and the handles' widths) shrink or grow by the inverse.
    const double k = oldLength / newLength;

    if (std::abs (k - 1.0) < 1e-12)
        return;

    dialog->noteBeats = newLength;

    for (auto* list : { &dialog->workingCurve, &selection.lfoDialogBasePoints })
        for (auto& p : *list)
        {
            p.time *= k;
            p.handleInX *= k;
            p.handleOutX *= k;
        }

    selection.lfoPreviewT0 = dialog->t0 * k;
    selection.lfoPreviewT1 = dialog->t1 * k;
    dialog->setRange (dialog->t0 * k, dialog->p0, dialog->t1 * k, dialog->p1);
    dialog->updateRateReadout (1.0);
    dialog->setBaseCurve (LfoCurveMaths::pitchSampler (selection.lfoDialogBasePoints));
}

void PianoRollEditor::rescaleLfoDialogForNote (int noteId, double newLength)
{
    rescaleLfoSession (noteId, newLength);
}
