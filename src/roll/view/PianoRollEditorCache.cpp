#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/RollNoteIndex.h"

void PianoRollEditor::syncNoteCache()
{
    // The version is read before the copy: an edit landing in between is already in the copy
    // while the older version is recorded, so the next call copies once more and nothing is missed.
    const auto version = static_cast<std::int64_t> (noteStore->getVersion());

    if (version == noteCacheVersion)
        return;

    noteCache = noteStore->shareNotes();
    noteIndex->update (noteCache);
    copyCcLanesWhenChanged();
    noteCacheVersion = version;
}

void PianoRollEditor::adoptNoteCache (const NoteList& notes, std::unique_ptr<RollNoteIndex> index)
{
    const auto version = static_cast<std::int64_t> (noteStore->getVersion());
    auto live = noteStore->shareNotes();
    bool same = index != nullptr && index->size() == live.size() && notes.size() == live.size();

    if (same)
        live.forEachDifferentRecord (notes, [&same] (std::size_t) { same = false; });

    if (! same)
    {
        syncNoteCache();
        return;
    }

    noteCache = std::move (live);
    noteIndex = std::move (index);
    copyCcLanesWhenChanged();
    noteCacheVersion = version;
}

void PianoRollEditor::copyCcLanesWhenChanged()
{
    auto lanes = noteStore->shareCcLanes();

    // Most note edits leave every lane record as it was: comparing the pointers spares a copy of
    // every lane point.
    bool same = lanes.size() == ccLaneRecords.size();

    for (size_t i = 0; same && i < lanes.size(); ++i)
        same = lanes.handle (i) == ccLaneRecords.handle (i);

    if (same)
        return;

    ccLaneCache = lanes.toValues();
    ccLaneRecords = std::move (lanes);
}

const RollNoteIndex& PianoRollEditor::getNoteIndex() const
{
    // Costs a pointer per chunk of the list when the index is current.
    noteIndex->update (noteCache);
    return *noteIndex;
}

void PianoRollEditor::syncCcLanes()
{
    const auto version = static_cast<std::int64_t> (noteStore->getCcLaneVersion());

    if (version == ccLaneCacheVersion)
        return;

    copyCcLanesWhenChanged();
    ccLaneCacheVersion = version;
}

void PianoRollEditor::addParameterLane (int parameterIndex, const juce::String& name)
{
    const int controller = CcLane::kParameterBase - parameterIndex;

    copyCcLanesWhenChanged();

    int laneId = -1;

    for (const auto& lane : ccLaneCache)
        if (lane.ccNumber == controller && lane.id >= 0)
        {
            laneId = lane.id;
            break;
        }

    if (laneId < 0)
    {
        auto text = name;

        if (text.isEmpty() && processor != nullptr)
            text = NorvalentoAudioProcessor::mappedParameterLabel (*processor, parameterIndex);

        if (text.isEmpty())
            text = "Param " + juce::String (parameterIndex + 1);

        laneId = noteStore->addCcLane (controller, text);
        noteStore->setCcLaneString (laneId, text);
        copyCcLanesWhenChanged();
    }

    view.expressionLaneKind = 4;
    view.expressionLaneIndex = laneId;

    if (! view.expressionPanelOpen)
    {
        view.expressionPanelOpen = true;
        startPanelAnimation();
    }

    repaintRoll();
}
