// What the note menu's items do. Each editing action records one undo step before its first
// change and changes the store one note at a time by id; openers only open their dialog or panel
// (which records its own step when it applies). A note gone since the menu opened is skipped.

#include "roll/commands/RollNoteMenu.h"

#include "model/NoteStore.h"
#include "roll/commands/RollSelectionCommands.h"
#include "roll/view/PianoRollEditor.h"
#include "roll/view/RollSubsystems.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
constexpr int kStatusMs = 4000;
// The reasons for a missed capture are longer to read than the other messages, so they stay up
// longer.
constexpr int kNoCaptureStatusMs = 6000;
/** A baked chop slice with more points than this is thinned to kThinnedSlicePoints. */
constexpr int kMostSlicePoints = 12;
// thinBakedSlicePoints divides by 9.0, which is this count minus one; change the two together.
constexpr int kThinnedSlicePoints = 10;
/** An LFO's range end this close to a point's time is anchored on that point. */
constexpr double kLfoAnchorReach = 0.005;
/** The beat grid a polished take's points move onto. */
constexpr double kTakePolishGridBeats = 0.25;
/** Up to this many turning points the message counts them rather than explaining the fit. */
constexpr int kFewestUsefulSwings = 6;

// Halves move away from zero: 60.5 gives 61, -0.5 gives -1.
int roundHalfAway (double value)
{
    return static_cast<int> (std::round (value));
}

juce::String generalNumber (double value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%g", value);
    return text;
}

// Explains why detectLfos captured nothing. The tests run from the earliest obstacle to the latest
// and the first that fits wins: too few turning points, then no candidate run, then a candidate
// whose fit was too far off.
juce::String noCaptureMessage (const LfoDetectStats& stats)
{
    if (stats.extremaCount <= kFewestUsefulSwings)
        return "No capture: only " + juce::String (stats.extremaCount) + " swings detected";

    if (stats.candidateCount == 0 && stats.irregularRuns > 0)
        return "No capture: wobble too irregular (period spread)";

    // Two run entries make one cycle, and the integer division drops a half one: a run of 5 reads
    // as 2 cycles.
    if (stats.candidateCount == 0)
        return "No capture: longest steady run " + juce::String (stats.longestRun / 2) + " cycles (need 3)";

    // A negative bestRms means no fit was measured. Errors are in semitones, hence the factor of
    // 100 for cents.
    if (stats.bestRms >= 0.0)
        return "No capture: fit off by " + generalNumber (stats.bestRms * 100.0) + " cents (allowed "
               + generalNumber (stats.bestTolerance * 100.0) + ")";

    return "No capture: no steady vibrato found";
}

} // namespace

// Picks points by index, not by time, so dense stretches of the curve stay denser. Needs at least
// 3 points, or the range 1 .. n - 2 is empty; bakeChop calls it only above kMostSlicePoints.
CurvePointList thinBakedSlicePoints (const CurvePointList& points)
{
    const int n = static_cast<int> (points.size());
    CurvePointList kept;
    kept.push_back (points.front());

    for (int i = 1; i <= kThinnedSlicePoints - 2; ++i)
    {
        // The cast truncates. With 20 points the indices are 2, 4, 6, 8, 10, 12, 14 and 16,
        // between the ends 0 and 19. From 11 points up the step is above one, so no index comes
        // twice.
        const int index = juce::jlimit (1, n - 2, static_cast<int> (i / 9.0 * (n - 1)));
        kept.push_back (points[(size_t) index]);
    }

    kept.push_back (points.back());
    return kept;
}

// Runs the picked item on what the menu was opened on. The context dates from the click, whereas
// selection, clipboard and cache are read now, when the answer arrives. The lambdas ahead of the
// switch hold the steps that several items share.
void PianoRollEditor::handleNoteMenuResult (const NoteMenuContext& context, int itemId)
{
    namespace Item = NoteMenuItem;

    auto& store = *noteStore;
    auto& sel = selection;
    const int noteId = context.noteId;

    // The focused note counts as selected.
    auto selected = sel.selectedNoteIds;
    if (sel.focusNoteId >= 0)
        selected.insert (sel.focusNoteId);

    // Three target sets differ in how they treat the clicked note. With notes 3 and 4 selected and
    // a click on 7, selected is {3, 4}, selectionPlusNote {3, 4, 7} and selectionOrNote {3, 4}.
    // With nothing selected they are {}, {7} and {7}. Choosing another set for an item changes
    // which notes it edits.
    auto selectionPlusNote = selected;
    selectionPlusNote.insert (noteId);
    const NoteIdSet selectionOrNote = selected.empty() ? NoteIdSet { noteId } : selected;

    // For openers that work on the selection: a clicked note outside it replaces it, one inside
    // leaves it whole. The local sets above are copies and do not follow this change.
    const auto makeSelected = [&]
    {
        if (selected.count (noteId) == 0)
        {
            sel.selectedNoteIds = { noteId };
            sel.focusNoteId = noteId;
        }
    };

    const auto clearSelection = [&]
    {
        sel.selectedNoteIds.clear();
        sel.focusNoteId = -1;
    };

    // The lowest new id gets the focus. An empty list is handled apart, as min_element would then
    // return end(), which must not be dereferenced.
    const auto selectNew = [&] (const std::vector<int>& ids)
    {
        sel.selectedNoteIds = NoteIdSet (ids.begin(), ids.end());
        sel.focusNoteId = ids.empty() ? -1 : *std::min_element (ids.begin(), ids.end());
    };

    // The roll looks notes up in its cache, not in the store, so a store change has to be followed
    // by the sync before the repaint.
    const auto finish = [this]
    {
        syncNoteCache();
        repaintRoll();
    };

    // Stores starts relative to the earliest copied note: starts 4 and 6.5 become 0 and 2.5, and a
    // paste with the marker at 16 puts them at 16 and 18.5. It takes two passes because the
    // minimum must be known before the first subtraction. The old clipboard is dropped first.
    const auto copyToClipboard = [&]
    {
        auto& clipboard = aroundGrid.noteClipboard;
        clipboard.clear();
        double minStart = 1e9;

        for (const auto& note : noteCache)
            if (selectionOrNote.count (note.id) > 0)
                minStart = std::min (minStart, note.startBeat);

        for (const auto& note : noteCache)
            if (selectionOrNote.count (note.id) > 0)
            {
                clipboard.push_back (note);
                clipboard.back().startBeat -= minStart;
            }
    };

    switch (itemId)
    {
        case Item::deleteNotes:
            store.pushUndo();

            for (const int id : selected)
                store.removeNote (id);

            clearSelection();
            finish();
            return;

        case Item::copy:
            copyToClipboard();
            return;

        case Item::cut:
            // Copied before anything is removed, and without an undo step of its own, since the
            // clipboard is not part of the store.
            copyToClipboard();
            store.pushUndo();

            for (const int id : selectionOrNote)
                store.removeNote (id);

            clearSelection();
            // Selected points and segments could still refer to the notes just cut, so they go
            // too.
            sel.selectedPoints.clear();
            sel.selectedSegments.clear();
            finish();
            return;

        case Item::paste:
        {
            if (aroundGrid.noteClipboard.empty())
                return;

            store.pushUndo();
            clearSelection();

            // Taken by value, so the clipboard keeps its relative starts and can be pasted again
            // at another marker.
            for (auto note : aroundGrid.noteClipboard)
            {
                note.startBeat += tools.markerBeat;
                const int id = store.addNoteWithData (note);
                sel.selectedNoteIds.insert (id);

                // Focus was cleared above, so the first pasted note takes it and later ones leave
                // it alone.
                if (sel.focusNoteId < 0)
                    sel.focusNoteId = id;
            }

            finish();
            return;
        }

        case Item::duplicate:
        case Item::duplicateLinked:
        {
            double minStart = 1e18, maxEnd = -1e18;
            std::vector<Note> sources;

            for (const auto& note : noteCache)
                if (selectionOrNote.count (note.id) > 0)
                {
                    sources.push_back (note);
                    minStart = std::min (minStart, note.startBeat);
                    maxEnd = std::max (maxEnd, note.startBeat + note.lengthBeats);
                }

            // With no matching note the extremes keep their starting values and maxEnd lies below
            // minStart; returning here avoids an empty undo step.
            if (maxEnd <= minStart)
                return;

            // The group moves as one block. Notes at 4..6 and 5..8 span 4..8, so the offset is 4
            // and the copies start at 8 and 9; with an active ruler range from 16 the offset is 12
            // and they start at 16 and 17.
            const double destination = timeline.rulerRangeActive ? timeline.rulerRangeStart : maxEnd;
            const double offset = destination - minStart;
            std::vector<int> newIds;
            store.pushUndo();

            for (auto copyOf : sources)
            {
                const int sourceId = copyOf.id;
                copyOf.startBeat = std::max (0.0, copyOf.startBeat + offset);
                // A linked copy joins its source's group, which ensureLinkGroup supplies; a plain
                // one gets 0, so that it does not keep the group number copied along with the
                // source.
                copyOf.linkGroup = itemId == Item::duplicateLinked ? store.ensureLinkGroup (sourceId) : 0;
                newIds.push_back (store.addNoteWithData (copyOf));
            }

            syncNoteCache();
            selectNew (newIds);
            repaintRoll();
            return;
        }

        case Item::lfo:
            // Still -1 when analyseNoteClick did not find the note.
            if (context.lfoFrom < 0)
                return;

            // The session records the undo entry when it applies; a cancel leaves the note bare.
            if (context.noPoints)
                giveNoteLfoEndpoints (noteId);

            openLfoDialog (noteId, context.lfoFrom, context.lfoTo);
            return;

        case Item::editLfo:
        {
            if (context.lfoIndex < 0)
                return;

            // The curve or its LFOs may have changed while the menu was open, so the index is
            // checked against fresh data.
            syncNoteCache();
            const auto* note = findCachedNote (noteId);

            if (note == nullptr || context.lfoIndex >= static_cast<int> (note->pitchLfos.size()))
                return;

            const auto& range = note->pitchLfos[(size_t) context.lfoIndex];
            const int n = static_cast<int> (note->pitchPoints.size());
            // Starts from the whole curve; an end with no point in reach keeps that default. With
            // points at 0, 0.25, 0.75 and 1, an LFO over 0.25..0.75 opens with 1 and 2, while one
            // starting at 0.3 opens from point 0. If several points are in reach, the last wins.
            int from = 0, to = n - 1;

            for (int i = 0; i < n; ++i)
            {
                const double time = note->pitchPoints[(size_t) i].time;

                if (std::abs (time - range.startT) < kLfoAnchorReach)
                    from = i;

                if (std::abs (time - range.endT) < kLfoAnchorReach)
                    to = i;
            }

            openLfoDialog (noteId, from, to);
            return;
        }

        case Item::bakeLfo:
        case Item::deleteLfo:
            if (context.lfoIndex < 0)
                return;

            store.pushUndo();

            if (itemId == Item::bakeLfo)
                store.bakePitchLfo (noteId, context.lfoIndex);
            else
                store.removePitchLfo (noteId, context.lfoIndex);

            finish();
            return;

        case Item::editChop:
            // Unlike makeSelected, this narrows the selection to the clicked note even when that
            // note is part of a larger one.
            sel.selectedNoteIds = { noteId };
            sel.focusNoteId = noteId;
            openChopDialog (-1, -1);
            return;

        case Item::chop:
            makeSelected();
            // Both ends are -1 when the click lay on no curve segment.
            openChopDialog (context.chopFrom, context.chopTo);
            return;

        case Item::bakeChop:
        {
            store.pushUndo();
            const auto newIds = store.applyChop (noteId);
            // The slices are new to the cache, and findCachedNote below could not see them without
            // this sync. finish() syncs once more to pick up the thinned points.
            syncNoteCache();

            // A slice with 12 points is left as it is, one with 13 comes down to 10.
            for (const int id : newIds)
                if (const auto* slice = findCachedNote (id); slice != nullptr && static_cast<int> (slice->pitchPoints.size()) > kMostSlicePoints)
                    store.setPitchPoints (id, thinBakedSlicePoints (slice->pitchPoints));

            selectNew (std::vector<int> (newIds.begin(), newIds.end()));
            finish();
            return;
        }

        case Item::deleteChop:
            store.pushUndo();
            store.clearChop (noteId);
            finish();
            return;

        // These three first make the clicked note the selection if it lies outside; the openers
        // after them leave the selection as it stands.
        case Item::quantize:      makeSelected(); openQuantizeDialog(); return;
        case Item::simplifyPitch: makeSelected(); openPitchSimplify(); return;
        case Item::saveAsPattern: makeSelected(); saveSelectionAsPattern(); return;
        case Item::arpeggiate:    openArpDialog(); return;
        case Item::tune:          openTuneDialog(); return;
        case Item::unison:        openUnisonDialog(); return;
        case Item::joinPoints:    this->joinPoints(); return;
        case Item::setPitch:      openSetPitchPanel ({}, selectionPlusNote); return;

        case Item::copyPitch:
            // Kept as an absolute pitch in semitones: key 60 with a first point at 0.5 gives 60.5.
            // If the note is gone, the pitch copied earlier stays.
            if (const auto* note = findCachedNote (noteId))
                copiedPitch = note->noteNumber + (note->pitchPoints.empty() ? 0.0 : note->pitchPoints.front().value);
            return;

        case Item::pastePitch:
            // A negative value means that no pitch has been copied yet.
            if (copiedPitch < 0.0)
                return;

            store.pushUndo();

            for (const int id : selectionPlusNote)
            {
                // A fresh copy for each note: found points into it, so it stays valid while the
                // store changes below, and it shows the edits of earlier turns.
                const auto notes = store.copyNotes();
                const auto found = std::find_if (notes.begin(), notes.end(), [id] (const Note& n) { return n.id == id; });

                if (found == notes.end())
                    continue;

                // Without a curve there is nothing to hold a fraction, so the note takes the
                // nearest key: 60.5 moves it to 61.
                if (found->pitchPoints.empty())
                {
                    store.moveNote (id, juce::jlimit (0, 127, roundHalfAway (copiedPitch)), found->startBeat);
                    continue;
                }

                // A note with a curve keeps its key and the points carry the whole distance:
                // pasting 60.5 on key 57 sets each point to 3.5. setNotePitch in RollMenuAnswers
                // moves the key instead.
                for (int i = 0; i < static_cast<int> (found->pitchPoints.size()); ++i)
                    store.movePitchPoint (id, i, found->pitchPoints[(size_t) i].time, copiedPitch - found->noteNumber);
            }

            finish();
            return;

        case Item::convertVibrato:
        {
            store.pushUndo();
            LfoDetectStats stats;
            int count = 0;

            if (const auto* cached = findCachedNote (noteId))
            {
                // Detection works on a copy, and the store receives its points and LFOs only if
                // something was captured. Only the clicked note is treated, however many are
                // selected.
                Note take = *cached;
                count = getSubsystems().detectLfos (take, LfoDetectParams::lenient(), &stats);

                if (count > 0)
                {
                    store.setPitchPoints (noteId, take.pitchPoints);

                    for (const auto& captured : take.pitchLfos)
                        store.setPitchLfo (noteId, captured);

                    syncNoteCache();
                }
            }

            if (count > 0)
                showStatusMessage (juce::String (count) + (count == 1 ? " LFO captured" : " LFOs captured"), kStatusMs);
            else
                showStatusMessage (noCaptureMessage (stats), kNoCaptureStatusMs);

            repaintRoll();
            return;
        }

        case Item::polishTake:
        {
            store.pushUndo();
            TakePolishSettings settings;
            settings.pitchStep = getPitchStepSemitones();
            bool changed = false;

            if (const auto* cached = findCachedNote (noteId))
            {
                // Polished as a copy too, so a take that polishTake turns down leaves the stored
                // note as it was.
                Note take = *cached;

                if (getSubsystems().polishTake (take, kTakePolishGridBeats, settings))
                {
                    changed = true;
                    store.setPitchPoints (noteId, take.pitchPoints);

                    // The take's LFOs replace the stored ones, so the old go first. Removing from
                    // the last index down keeps the remaining indices right, and the size is read
                    // once, before the first removal, so stored is not used after the store
                    // changes.
                    if (const auto* stored = store.findNote (noteId); stored != nullptr)
                        for (int i = static_cast<int> (stored->pitchLfos.size()) - 1; i >= 0; --i)
                            store.removePitchLfo (noteId, i);

                    for (const auto& kept : take.pitchLfos)
                        store.setPitchLfo (noteId, kept);

                    // Comes after the new points and LFOs are both in the store and before the
                    // sync, so the cache receives the anchored ranges.
                    reanchorNoteLfos (noteId);
                    syncNoteCache();
                }
            }

            showStatusMessage (changed ? "Polished: 12TET levels, easy glides" : "Nothing to polish on this note", kStatusMs);
            repaintRoll();
            return;
        }

        case Item::alignNoteOn:
        {
            store.pushUndo();
            bool changed = false;

            for (const int id : selectionPlusNote)
                changed = store.rebasePitchOnCurveStart (id) || changed;

            if (changed)
                finish();

            return;
        }

        case Item::convertToStandardMidi:
            RollSelectionCommands::convertToStandardMidi (*this, selectionPlusNote);
            return;

        case Item::changeDesign:
            RollSelectionCommands::openNoteDesign (*this, noteId);
            return;

        case Item::resetColour:
            store.clearCustomColour (noteId);

            for (const int id : selected)
                store.clearCustomColour (id);

            finish();
            return;

        case Item::opacity100: case Item::opacity75: case Item::opacity50: case Item::opacity25: case Item::opacity10: case Item::resetOpacity:
        {
            // Indexed by distance from opacity100, so the ids 30 to 35 must stay consecutive and
            // in this order: opacity50 is 32, index 2, 0.5; resetOpacity is 35, index 5, 1.0.
            static constexpr float values[] = { 1.0f, 0.75f, 0.5f, 0.25f, 0.1f, 1.0f };
            const float value = juce::jlimit (0.0f, 1.0f, values[itemId - Item::opacity100]);
            store.pushUndo();

            for (const int id : selectionPlusNote)
                if (const auto* stored = store.findNote (id))
                {
                    // The stored note is read-only here, so a changed copy replaces it and its
                    // other fields carry over.
                    auto changed = *stored;
                    changed.opacity = value;
                    store.replaceNote (id, changed);
                }

            finish();
            return;
        }

        case Item::ghost:
        {
            store.pushUndo();
            bool anyGhosted = false;

            // One ghosted note is enough to unghost the whole selection; only a selection with
            // none becomes ghosted. buildNoteMenu words its label by the same test, so keep the
            // two alike.
            for (const int id : selected)
                if (const auto* note = findCachedNote (id))
                    anyGhosted = anyGhosted || note->ghosted;

            for (const int id : selected)
                store.setGhosted (id, ! anyGhosted);

            finish();
            return;
        }

        case Item::follow:
            // Toggles only for the note already followed; on another note the follow moves over to
            // it. This is view state, so there is no undo step.
            if (tools.followMode == 3 && tools.followNoteId == noteId)
            {
                tools.followMode = 0;
                tools.followNoteId = -1;
            }
            else
            {
                tools.followMode = 3;
                tools.followNoteId = noteId;
            }

            repaintRoll();
            return;

        // Also takes 0, the answer of a dismissed menu.
        default:
            return;
    }
}
