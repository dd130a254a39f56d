#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"

void PianoRollEditor::syncNoteCache()
{
    // The version is read before the copy: an edit landing in between is already in the copy
    // while the older version is recorded, so the next call copies once more and nothing is missed.
    const auto version = static_cast<std::int64_t> (noteStore->getVersion());

    if (version == noteCacheVersion)
        return;

    noteCache = noteStore->copyNotes();
    ccLaneCache = noteStore->copyCcLanes();
    noteCacheVersion = version;
}

void PianoRollEditor::syncCcLanes()
{
    const auto version = static_cast<std::int64_t> (noteStore->getCcLaneVersion());

    if (version == ccLaneCacheVersion)
        return;

    ccLaneCache = noteStore->copyCcLanes();
    ccLaneCacheVersion = version;
}

void PianoRollEditor::addParameterLane (int parameterIndex, const juce::String& name)
{
    const int controller = CcLane::kParameterBase - parameterIndex;

    ccLaneCache = noteStore->copyCcLanes();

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
        ccLaneCache = noteStore->copyCcLanes();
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
