#include "model/CurveEval.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/PianoRollEditor.h"
#include "support/DenseRollView.h"
#include "support/FrameEnvironment.h"
#include "support/HeapCounter.h"
#include "ui/foundation/Settings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <string>
#include <vector>

// Frames of the whole roll at 1400 x 850 while the view moves, against the still frame of the same
// sketch: horizontal and vertical scroll, time and pitch zoom (the wheel handlers, one event per
// frame), a note drag and a pitch-point drag (the mouse handlers), each over 60 successive frames;
// for 200, 2,000 and 20,000 notes, plain or with curves (the dense sketch's mix of bends, LFOs,
// width ribbons, chops and gradients), all in view or spread over 64 beats with a quarter of them
// on screen. Each run reports the median and worst frame (input event and paint), the median of
// every paint section the performance display shows, and the heap blocks taken per frame; times
// are the thread's processor time. The budget of a moving frame is 16.7 ms (60 frames a second).
//
// Besides: a frame at the widest zoom-out with a note 400,000 beats away, and the model work of
// one drag event (the store's edit, the roll's resync and a hit test at the pointer) at 20 and at
// 2,000 curve notes.
namespace
{
constexpr int kWidth = 1400;
constexpr int kHeight = 850;
constexpr int kFrames = 60;

/** The processor time this thread has used, in milliseconds. Frames and paint sections are timed
    by it rather than by the wall clock: on a machine busy with other work the wall clock counts
    the waits for a processor too, and the figures would follow the machine's load. */
double threadMs() noexcept
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

/** The page faults this thread has taken so far. */
long threadPageFaults() noexcept
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

/** Paint timing by the thread's processor time, and event clocks that move 16 ms per event. */
class BenchClocks final : public RollClocks
{
public:
    juce::uint32 counterMs = 100000;
    juce::int64 wallMs = 1700000000000;

    juce::uint32 getMillisecondCounter() const noexcept override { return counterMs; }
    juce::int64 getWallClockMs() const noexcept override { return wallMs; }
    double getHighResolutionMs() const noexcept override { return threadMs(); }

    void advance (int ms)
    {
        counterMs += (juce::uint32) ms;
        wallMs += ms;
    }
};

enum class Motion { still, scrollTime, scrollPitch, zoomTime, zoomPitch, noteDrag, pointDrag };
enum class Layout { inView, spread };

const char* nameOf (Motion m)
{
    switch (m)
    {
        case Motion::still:       return "still";
        case Motion::scrollTime:  return "scrollTime";
        case Motion::scrollPitch: return "scrollPitch";
        case Motion::zoomTime:    return "zoomTime";
        case Motion::zoomPitch:   return "zoomPitch";
        case Motion::noteDrag:    return "noteDrag";
        case Motion::pointDrag:   return "pointDrag";
    }

    return "";
}

/** The roll on a processor (so the paint sections are timed), with its sketch and its view. */
struct MovingRoll
{
    MovingRoll (int count, bool curves, Layout layout) : renderer (false)
    {
        Settings::get().assignWidthSrc = 1;
        processor.noteStore.replaceAllNotes (nvtest::denseVisibleSketch (count, curves));
        roll.processor = &processor;
        roll.setSize (kWidth, kHeight);
        roll.onRepaintRequest = [] (juce::Rectangle<int>) {};
        roll.postAsync = [] (std::function<void()>) {};
        // The app has its desktop from the start; made here, not by the first event of a motion
        // (making it asks the system for its theme in a child process).
        juce::Desktop::getInstance();
        processor.perf.perfTimingEnabled.store (true);
        paint();
        nvtest::showWholeDenseVisibleSketch (roll);

        // Spread: a quarter of the 64 beats on screen, from beat 24.
        if (layout == Layout::spread)
        {
            roll.view.zoomX *= 4.0f;
            roll.view.scrollX = 24.0f;
        }

        paint();
        paint();
    }

    ~MovingRoll() { Settings::get().assignWidthSrc = 0; }

    void paint()
    {
        juce::Graphics g (image);
        roll.paint (g);
    }

    juce::Point<float> gridCentre() const
    {
        const auto grid = roll.getGridArea();
        return grid.getCentre();
    }

    juce::MouseEvent event (juce::Point<float> at, juce::ModifierKeys mods, bool dragged)
    {
        clocks.advance (16);
        const juce::Time now (clocks.wallMs);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &roll, &roll, now, pressAt, pressTime, 1,
                                 dragged);
    }

    void wheel (float deltaX, float deltaY, juce::ModifierKeys mods)
    {
        juce::MouseWheelDetails details { deltaX, deltaY, false, false, false };
        roll.mouseWheelMove (event (gridCentre(), mods, false), details);
    }

    void press (juce::Point<float> at)
    {
        pressAt = at;
        pressTime = juce::Time (clocks.wallMs + 16);
        roll.mouseDown (event (at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), false));
    }

    void drag (juce::Point<float> at)
    {
        roll.mouseDrag (event (at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), true));
    }

    void release (juce::Point<float> at)
    {
        roll.mouseUp (event (at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), true));
    }

    /** The plainest note nearest the grid's centre (the second nearest with `rank` 1): no chop,
        LFO or colouring, which a drag would only make costlier in ways its own tests cover. */
    const Note* noteNearCentre (int rank = 0) const
    {
        const auto centre = gridCentre();
        std::vector<std::pair<float, const Note*>> near;

        for (const auto& note : roll.noteCache)
        {
            if (note.hasChop || ! note.pitchLfos.empty() || note.exprColourMode != 0)
                continue;

            const juce::Point<float> at (roll.beatToX (note.startBeat + note.lengthBeats * 0.3),
                                         roll.pitchToY (note.noteNumber) + roll.getRowHeight() / 2.0f);
            near.push_back ({ at.getDistanceFrom (centre), &note });
        }

        std::sort (near.begin(), near.end());
        return (int) near.size() > rank ? near[(size_t) rank].second : nullptr;
    }

    /** Where the note's curve passes at a share of its length. */
    juce::Point<float> onNote (const Note& note, double t) const
    {
        const double value = note.pitchPoints.empty() ? 0.0 : evalPitchCurve (note.pitchPoints, t);
        return { roll.beatToX (note.startBeat + note.lengthBeats * t),
                 roll.pitchToY (note.noteNumber) + roll.getRowHeight() / 2.0f - (float) value * roll.getRowHeight() };
    }

    nvbench::RendererChoice renderer;
    BenchClocks clocks;
    NorvalentoAudioProcessor processor;
    PianoRollEditor roll { processor.noteStore, clocks };
    juce::Image image { juce::Image::ARGB, kWidth, kHeight, true };
    juce::Point<float> pressAt;
    juce::Time pressTime;
};

/** The input of frame i of a motion (nothing for the still frame). */
std::function<void (int)> stepOf (MovingRoll& r, Motion motion)
{
    // Thirty frames one way and thirty back, so the view stays in range.
    const auto sign = [] (int i) { return i < kFrames / 2 ? 1.0f : -1.0f; };
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);

    switch (motion)
    {
        case Motion::still:
            return [] (int) {};
        case Motion::scrollTime:
            // 1.5 % of the visible beats per frame, a brisk trackpad swipe.
            return [&r, sign] (int i) { r.wheel (-0.25f * sign (i), 0.0f, {}); };
        case Motion::scrollPitch:
            return [&r, sign] (int i) { r.wheel (0.0f, 0.25f * sign (i), {}); };
        case Motion::zoomTime:
            return [&r, sign, ctrl] (int i) { r.wheel (0.0f, 0.1f * sign (i), ctrl); };
        case Motion::zoomPitch:
            return [&r, sign, alt] (int i) { r.wheel (0.0f, 0.1f * sign (i), alt); };
        case Motion::noteDrag:
        case Motion::pointDrag:
            break;
    }

    const auto* note = r.noteNearCentre();

    if (note == nullptr)
        return [] (int) {};

    juce::Point<float> from;

    if (motion == Motion::noteDrag)
    {
        // Two notes selected move together (a single curved note would bend its segment).
        r.roll.tools.currentTool = RollToolState::pencilTool;
        const auto* neighbour = r.noteNearCentre (1);
        r.roll.selection.selectedNoteIds = { note->id, neighbour != nullptr ? neighbour->id : note->id };
        r.roll.selection.focusNoteId = note->id;
        from = r.onNote (*note, 0.3);
    }
    else
    {
        if (note->pitchPoints.size() < 2)
            return [] (int) {};

        r.roll.tools.currentTool = RollToolState::pointTool;
        from = r.onNote (*note, note->pitchPoints[1].time);
    }

    r.press (from);
    r.paint();
    const juce::Point<float> step = motion == Motion::noteDrag ? juce::Point<float> (4.0f, 1.0f) : juce::Point<float> (1.0f, -1.0f);
    return [&r, from, step] (int i) { r.drag (from + step * (float) (i + 1)); };
}

/** What the note layer did in a frame, for the per-frame listing: redrew all (R), drew straight
    onto the frame (D), moved (M) or stretched (S) its picture, and how many items it drew. */
std::string describeLayerWork (const NoteLayerCache::UpdateStats& s)
{
    std::string what = s.redrewAll ? "R" : s.drewDirectly ? "D" : s.stretched ? "S" : s.moved ? "M" : "";
    return "[" + what + std::to_string (s.itemsDrawn) + "]";
}

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;

    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

/** Runs the motion's 60 frames and reports their figures. */
void runFrames (benchmark::State& state, MovingRoll& r, const std::function<void (int)>& step, const std::string& name)
{
    std::vector<double> frames, wallFrames, faults;
    std::vector<std::string> layerWork;
    std::vector<std::vector<double>> sections (RollPaintState::numSections);
    std::size_t heapBlocks = 0;
    const auto versionBefore = r.processor.noteStore.getVersion();

    for (auto _ : state)
    {
        frames.clear();
        wallFrames.clear();
        layerWork.clear();
        faults.clear();

        for (auto& s : sections)
            s.clear();

        heapBlocks = 0;

        for (int i = 0; i < kFrames; ++i)
        {
            r.roll.paintState.paintTimes.fill (0.0f);
            nvbench::HeapCounter heap;
            const double start = threadMs();
            const double wallStart = juce::Time::getMillisecondCounterHiRes();
            const long faultsBefore = threadPageFaults();
            step (i);
            r.paint();
            faults.push_back ((double) (threadPageFaults() - faultsBefore));
            frames.push_back (threadMs() - start);
            wallFrames.push_back (juce::Time::getMillisecondCounterHiRes() - wallStart);
            heapBlocks += heap.count();
            layerWork.push_back (describeLayerWork (r.roll.notePaint.layerCache.lastUpdate()));

            for (size_t s = 0; s < sections.size(); ++s)
                sections[s].push_back (r.roll.paintState.paintTimes[s]);
        }
    }

    if (std::getenv ("NV_BENCH_FRAMES") != nullptr)
    {
        std::string line = name + ":";

        for (size_t i = 0; i < frames.size(); ++i)
            line += " " + std::to_string ((int) (frames[i] * 10.0) / 10.0).substr (0, 5) + layerWork[i];

        std::fprintf (stderr, "%s\n", line.c_str());
    }

    state.counters["median_ms"] = median (frames);
    state.counters["worst_ms"] = *std::max_element (frames.begin(), frames.end());
    // The same by the wall clock, to compare with runs timed that way; it follows the machine's load.
    state.counters["wall_median_ms"] = median (wallFrames);
    state.counters["wall_worst_ms"] = *std::max_element (wallFrames.begin(), wallFrames.end());
    state.counters["heap_per_frame"] = (double) heapBlocks / kFrames;
    // Memory first touched in a frame costs a page fault per page, which can take a frame long.
    state.counters["page_faults_first"] = faults.front();
    state.counters["page_faults_median"] = median (faults);
    // How many publications the motion made: a drag that missed its note makes none.
    state.counters["edits"] = (double) (r.processor.noteStore.getVersion() - versionBefore);

    for (size_t s = 0; s < sections.size(); ++s)
        state.counters[std::string ("ms_") + RollPaintState::kSectionLabels[s]] = median (sections[s]);
}

void movingFrames (benchmark::State& state, Motion motion, int count, bool curves, Layout layout, std::string name)
{
    MovingRoll r (count, curves, layout);
    const auto step = stepOf (r, motion);
    runFrames (state, r, step, name);
    state.counters["notes"] = count;
}

/** The widest zoom-out, the whole timeline on screen, with one note 400,000 beats after the dense
    sketch: frames of a vertical scroll (the grid is drawn each frame). */
void BM_MovingFramesWidestZoomFarNote (benchmark::State& state)
{
    MovingRoll r (nvtest::kDenseNotes, true, Layout::inView);
    Note far;
    far.noteNumber = 60;
    far.startBeat = 400000.0;
    far.lengthBeats = 1.0;
    r.processor.noteStore.addNoteWithData (far);
    r.paint();
    r.roll.view.zoomX = 1.0f;
    r.paint();
    r.paint();
    const auto step = stepOf (r, Motion::scrollPitch);
    runFrames (state, r, step, "widest zoom-out");
    state.counters["visible_beats"] = r.roll.view.visibleBeats;
}
BENCHMARK (BM_MovingFramesWidestZoomFarNote)->Unit (benchmark::kMillisecond)->Iterations (1);

/** One drag event's model work: the store's edit (through the drag handler), the roll's resync and
    a hit test at the pointer, without painting. */
void dragEventModelWork (benchmark::State& state, Motion motion, int count)
{
    MovingRoll r (count, true, Layout::inView);
    const auto step = stepOf (r, motion);
    const auto* note = r.noteNearCentre();
    const auto at = r.onNote (*note, 0.5);
    int i = 0;

    for (auto _ : state)
    {
        // Back and forth over a few pixels: the notes stay where the view shows them.
        step ((i++ % 8 < 4) ? 0 : 2);
        r.roll.syncNoteCache();
        benchmark::DoNotOptimize (r.roll.findNoteAt (at.x, at.y, false, false));
        benchmark::DoNotOptimize (r.roll.findPitchPointAt (at.x, at.y));
    }

    state.counters["notes"] = count;
}

int registerAll()
{
    const Motion motions[] = { Motion::still, Motion::scrollTime, Motion::scrollPitch, Motion::zoomTime,
                               Motion::zoomPitch, Motion::noteDrag, Motion::pointDrag };

    for (const bool curves : { false, true })
        for (const auto layout : { Layout::inView, Layout::spread })
            for (const int count : { 200, 2000, 20000 })
                for (const auto motion : motions)
                {
                    if (motion == Motion::pointDrag && ! curves)
                        continue;

                    const auto name = std::string ("MovingFrames/") + nameOf (motion) + (curves ? "/curves" : "/plain")
                                    + (layout == Layout::inView ? "/inView/" : "/spread/") + std::to_string (count);
                    benchmark::RegisterBenchmark (name.c_str(), movingFrames, motion, count, curves, layout, name)
                        ->Unit (benchmark::kMillisecond)
                        ->Iterations (1);
                }

    for (const auto motion : { Motion::noteDrag, Motion::pointDrag })
        for (const int count : { 20, 2000 })
        {
            const auto name = std::string ("DragEventModelWork/") + nameOf (motion) + "/" + std::to_string (count);
            benchmark::RegisterBenchmark (name.c_str(), dragEventModelWork, motion, count)->Unit (benchmark::kMicrosecond);
        }

    return 0;
}

[[maybe_unused]] const int registered = registerAll();
} // namespace
