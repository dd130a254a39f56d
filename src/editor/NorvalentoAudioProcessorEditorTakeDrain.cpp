// What the audio thread recorded reaches the sketch here: finished MIDI notes from the processor's
// note ring, and controller events of armed lanes as points of those lanes. Both rings are small
// and the audio thread drops what does not fit, so the tick empties them every time it runs.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "processor/NorvalentoAudioProcessor.h"

#include <cmath>

namespace
{
/** Half a 7-bit controller step: smaller changes within a millisecond are the same value. */
constexpr double kHalfControllerStep = 0.5 / 127.0;
} // namespace

void NorvalentoAudioProcessorEditor::stepDrainRecordedNotes()
{
    auto& store = processor.noteStore;
    Note note;
    int drained = 0;

    // One undo step takes back everything a tick brought in.
    while (drained < kMaxDrainedNotesPerTick && processor.serviceAudioEvents (note))
    {
        if (drained == 0)
            store.pushUndo();

        store.addNoteWithData (note);
        ++drained;
    }

    if (drained > 0)
    {
        roll.syncNoteCache();
        roll.repaintRoll();
    }
}

void NorvalentoAudioProcessorEditor::stepDrainRecordedEvents()
{
    auto& take = tickState.ccTake;
    auto& store = processor.noteStore;
    std::map<int, CurvePointList> appended;
    NorvalentoAudioProcessor::RecordedEvent event;
    const double tempo = juce::jlimit (20.0, 400.0, processor.tempoBpm.load());

    while (processor.popRecordedEvent (event))
    {
        if (store.getCcLaneVersion() != take.laneVersion)
        {
            take.laneVersion = store.getCcLaneVersion();
            take.laneOf.clear();

            for (const auto& lane : store.copyCcLanes())
                take.laneOf.emplace (std::make_pair (lane.ccNumber, lane.channel), lane.id);
        }

        const auto found = take.laneOf.find ({ event.code, event.channel });

        if (found == take.laneOf.end())
            continue;

        const int laneId = found->second;

        // A repeated value, or a change too small to hear within a millisecond, adds no point.
        if (const auto last = take.lastKept.find (laneId); last != take.lastKept.end())
        {
            const double step = event.beat - last->second.first;
            const double change = std::abs (event.value - last->second.second);

            if (change < 1e-9 || (step >= 0.0 && step < tempo / 60.0 * 0.001 && change < kHalfControllerStep))
                continue;
        }

        take.lastKept[laneId] = { event.beat, event.value };

        if (! take.active)
        {
            store.pushUndo();
            take.active = true;
        }

        CurvePoint point;
        point.time = event.beat;
        point.value = juce::jlimit (0.0, 1.0, event.value);
        appended[laneId].push_back (point);
    }

    for (const auto& [laneId, points] : appended)
        store.appendCcLanePoints (laneId, points);

    // The take closes when recording stops, or after about five seconds without anything new.
    const bool recording = processor.midiTakeRecorder.recordMidiNotes.load() && roll.timeline.isPlaying;

    if (take.active)
    {
        bool closes = false;

        if (take.wasRecording && ! recording)
            closes = true;
        else if (take.wasRecording || recording || ! appended.empty())
            take.idleTicks = 0;
        else
            closes = ++take.idleTicks > kCcTakeIdleTicks;

        if (closes)
        {
            take.active = false;
            take.idleTicks = 0;
            take.lastKept.clear();
        }
    }

    take.wasRecording = recording;

    if (! appended.empty())
    {
        roll.syncCcLanes();
        roll.repaintRoll();
    }
}
