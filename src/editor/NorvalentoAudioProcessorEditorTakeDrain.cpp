// What the audio thread recorded reaches the sketch here: finished MIDI notes from the processor's
// note ring, cleaned as a take, and controller events of armed lanes as points of those lanes,
// reduced when the CC take closes. Both rings are small and the audio thread drops what does not
// fit, so the tick empties them every time it runs.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"
#include "voice/CcTake.h"
#include "voice/takes/DrainBreadcrumbs.h"
#include "voice/takes/TakeDrainChain.h"

#include <cmath>

namespace
{
/** Half a 7-bit controller step: smaller changes within a millisecond are the same value. */
constexpr double kHalfControllerStep = 0.5 / 127.0;
constexpr int kCcTakeNoticeMs = 4000;
constexpr int kLfoNoticeMs = 4000;

TakeDrainSettings drainSettings (const Settings& settings, double pitchStep, bool highSample)
{
    TakeDrainSettings s;
    s.keepTakeOriginal = settings.isKeepTakeOriginal();
    s.captureLfos = settings.isRecordCaptureLfos();
    s.highSampleCapture = highSample;
    s.simplifyMode = settings.getRecordSimplifyMode();
    s.simplifyStrength = settings.getRecordSimplifyStrength();
    s.simplifyStrengthExpr = settings.getRecordSimplifyStrengthExpr();
    s.preserveFineTuning = settings.isPreserveFineTuning();
    s.pitchStepSemitones = pitchStep;
    return s;
}
} // namespace

void NorvalentoAudioProcessorEditor::stepDrainRecordedNotes()
{
    auto& store = processor.noteStore;
    const auto settings = drainSettings (Settings::get(), roll.getPitchStepSemitones(),
                                         processor.midiTakeRecorder.captureHighSample.load());
    Note note;
    int drained = 0;
    int lfosCaptured = 0;

    // One undo step takes back everything a tick brought in; the rest waits for the next tick.
    while (drained < kMaxDrainedNotesPerTick && processor.serviceAudioEvents (note))
    {
        if (drained == 0)
            store.pushUndo();

        ++drained;
        const auto result = TakeDrainChain::clean (note, settings, writeDrainBreadcrumb);
        lfosCaptured += result.lfosCaptured;

        writeDrainBreadcrumb ("  -> addNoteWithData");
        const int id = store.addNoteWithData (note);
        writeDrainBreadcrumb ("  <- note added id=" + juce::String (id));

        roll.applyNoteDesign (id);
        roll.colourNoteFromLane (id, note.noteNumber);

        if (result.original.has_value())
            store.addNoteWithData (*result.original);
    }

    if (lfosCaptured > 0)
        roll.showStatusMessage (juce::String (lfosCaptured)
                                    + (lfosCaptured == 1 ? " LFO captured from the take" : " LFOs captured from the take"),
                                kLfoNoticeMs);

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

        // The lane as it was, for ccTake to keep what lies outside the take.
        if (take.touched.insert (laneId).second)
        {
            CurvePointList before;

            for (const auto& lane : store.copyCcLanes())
                if (lane.id == laneId)
                    before = lane.points;

            take.before[laneId] = std::move (before);
        }

        CurvePoint point;
        point.time = event.beat;
        point.value = juce::jlimit (0.0, 1.0, event.value);
        take.written[laneId].push_back (point);

        auto [range, isNew] = take.cover.try_emplace (laneId, event.beat, event.beat);

        if (! isNew)
            range->second = { std::min (range->second.first, event.beat), std::max (range->second.second, event.beat) };

        if (! take.active)
        {
            store.pushUndo();
            take.active = true;
            roll.showStatusMessage ("[diag] CC take started", kCcTakeNoticeMs);
            roll.repaintRoll();
        }

        appended[laneId].push_back (point);
    }

    // The lanes show the take while it records.
    for (const auto& [laneId, points] : appended)
        store.appendCcLanePoints (laneId, points);

    stepCloseCcTake (! appended.empty());

    if (! appended.empty())
    {
        roll.syncCcLanes();
        roll.repaintRoll();
    }
}

void NorvalentoAudioProcessorEditor::stepCloseCcTake (bool lanesChanged)
{
    auto& take = tickState.ccTake;
    const bool recording = processor.midiTakeRecorder.recordMidiNotes.load() && isSketchPlaying();

    // The take's last value holds up to where the transport got while it recorded.
    if (recording)
        take.coverEnd = std::max (take.coverEnd, getPlayPosition());

    // The take closes when recording stops, or after about five seconds without anything new.
    if (take.active)
    {
        bool closes = false;

        if (take.wasRecording && ! recording)
            closes = true;
        else if (take.wasRecording || recording || lanesChanged)
            take.idleTicks = 0;
        else
            closes = ++take.idleTicks > kCcTakeIdleTicks;

        if (closes)
        {
            closeCcTake();
            take.active = false;
            take.idleTicks = 0;
        }
    }

    take.wasRecording = recording;
}

void NorvalentoAudioProcessorEditor::closeCcTake()
{
    const auto& settings = Settings::get();
    const auto notice = ccTake (tickState.ccTake, processor.noteStore,
                                { settings.getRecordSimplifyMode(), settings.getRecordSimplifyStrengthExpr() },
                                writeDrainBreadcrumb);

    if (notice.isNotEmpty())
    {
        roll.showStatusMessage (notice, kCcTakeNoticeMs);
        roll.syncCcLanes();
        roll.repaintRoll();
    }
}

void NorvalentoAudioProcessorEditor::stepArmedCcLanes()
{
    // The set of armed ids, not the arm map's size: disarming flips an entry and keeps the size.
    std::set<int> armed;

    for (const auto& [laneId, on] : roll.tools.armedLanes)
        if (on)
            armed.insert (laneId);

    const auto version = processor.noteStore.getCcLaneVersion();

    if (armed == tickState.armedLaneIds && version == tickState.armedLaneVersion)
        return;

    tickState.armedLaneIds = armed;
    tickState.armedLaneVersion = version;

    std::vector<MidiTakeRecorder::ArmedCcLane> lanes;

    for (const auto& lane : processor.noteStore.copyCcLanes())
        if (armed.count (lane.id) != 0)
            lanes.push_back ({ lane.ccNumber, lane.channel, lane.id });

    processor.midiTakeRecorder.setArmedCcLanes (lanes);
}
