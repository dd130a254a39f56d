// The tick's playing state and play head: whether the sketch plays and where, folded into the
// loops the audio thread plays, handed to the roll, and the least of the roll repainted to move it.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "editor/EditorPlayhead.h"
#include "processor/NorvalentoAudioProcessor.h"

#include <algorithm>

// Reads the transport and the trigger voices, settles on one beat to show, and repaints the parts
// of the editor that a change affects. stepPlayState writes the beat and the playing flag into
// roll.timeline and stepPlayheadStrip reads them from there, so the first has to run earlier in a
// tick or the strips lag one tick behind. tickState carries what was last shown from tick to tick,
// and the steps compare against it to tell what changed. In playback mode 1 the host's transport
// counts for neither the playing state nor the position.
bool NorvalentoAudioProcessorEditor::isSketchPlaying() const noexcept
{
    const auto& transport = processor.transport;
    const bool ownPlaying = transport.transportPlaying.load();

    // Trigger cues play through their own voices, on the own transport, whatever the host does.
    if (processor.playbackMode.load() == 1)
    {
        for (const auto& voice : processor.triggerPlayback.triggerVoiceStatus)
            if (voice.active.load (std::memory_order_acquire))
                return true;

        return ownPlaying;
    }

    return transport.hostPlaying.load() || ownPlaying;
}

double NorvalentoAudioProcessorEditor::getPlayPosition() const noexcept
{
    const auto& transport = processor.transport;

    if (transport.hostPlaying.load() && processor.playbackMode.load() != 1)
        return transport.hostPpq.load();

    return transport.transportBeat.load();
}

void NorvalentoAudioProcessorEditor::stepPlayState()
{
    const bool playing = isSketchPlaying();
    const auto& timeline = roll.timeline;

    EditorPlayhead::Input in;
    in.position = getPlayPosition();
    in.playbackMode = processor.playbackMode.load();
    // Masked with the mode just as in getPlayPosition, so the flag tells which clock in.position
    // was read from.
    in.hostPlaying = processor.transport.hostPlaying.load() && in.playbackMode != 1;
    in.loopStartBar = timeline.loopStartBar;
    in.beatsPerBar = roll.getBeatsPerBar();
    in.rangeLoopOn = timeline.playRangeLoopOn;
    in.rangeStart = timeline.playRangeStartBeat;
    in.rangeEnd = timeline.playRangeEndBeat;
    in.songEnd = roll.getSongEndBeat();
    in.loopWrapStart = roll.tools.loopWrapStart;
    in.loopCount = timeline.loopCount;

    const double beat = EditorPlayhead::smoothedBeat (tickState.shownBeat, EditorPlayhead::shownBeat (in), playing,
                                                      processor.tempoBpm.load());

    if (playing)
    {
        tickState.shownBeat = beat;
    }
    else if (tickState.wasPlaying)
    {
        tickState.shownBeat = 0.0;

        // In follow mode stepPlayheadStrip repaints the whole roll and keeps hasPlayheadX false,
        // so it has nothing to erase when playing stops; the last play head is wiped here.
        if (roll.tools.followMode != 0)
            roll.repaintRoll();
    }

    roll.timeline.playheadBeat = beat;
    roll.timeline.isPlaying = playing;

    if (playing != tickState.wasPlaying)
    {
        playButton.playing = playing;
        playButton.repaint();
    }

    // Stored last, because the stop branch and the button test above both need the previous tick's
    // value.
    tickState.wasPlaying = playing;
}

void NorvalentoAudioProcessorEditor::stepStatusChip()
{
    const bool local = processor.transport.transportPlaying.load();
    const bool host = processor.transport.hostPlaying.load();

    if (local == tickState.chipLocalPlaying && host == tickState.chipHostPlaying)
        return;

    tickState.chipLocalPlaying = local;
    tickState.chipHostPlaying = host;

    if (! statusChipBounds.isEmpty())
        repaint (statusChipBounds.getSmallestIntegerContainer());
}

void NorvalentoAudioProcessorEditor::stepPlayheadStrip()
{
    auto& view = roll.view;
    const bool viewMoved = view.scrollX != tickState.lastScrollX || view.scrollY != tickState.lastScrollY
                        || view.zoomX != tickState.lastZoomX;
    // Remembered before the early return below, so that scrolling while stopped does not count as
    // a move on the first playing tick.
    tickState.lastScrollX = view.scrollX;
    tickState.lastScrollY = view.scrollY;
    tickState.lastZoomX = view.zoomX;

    if (! roll.timeline.isPlaying || currentPage != 0)
    {
        if (tickState.hasPlayheadX)
        {
            // One full repaint wipes the play head on a stop or a page change; with the flag down,
            // later idle ticks do nothing here.
            tickState.hasPlayheadX = false;
            tickState.navigatorMarker = {};
            roll.repaintRoll();
        }

        return;
    }

    // Whatever moves the whole picture repaints it all; otherwise only the strips the play head
    // leaves and enters change.
    if (roll.tools.followMode != 0 || roll.tools.revealMode || processor.midiTakeRecorder.recordMidiNotes.load()
        || viewMoved)
    {
        roll.repaintRoll();
        // The full repaint has already covered the old position, so the next strip repaint only
        // has to paint the new one.
        tickState.hasPlayheadX = false;
        tickState.navigatorMarker = {};
    }
    else
    {
        repaintPlayheadStrips();
    }

    if (processor.triggerPolyMode.load() == 1)
        repaintTriggerPlayheads();
}

void NorvalentoAudioProcessorEditor::repaintPlayheadStrips()
{
    // Between the roll's own ticks the play head is placed in whole pixels.
    const double beat = roll.timeline.playheadBeat;
    const float x = roll.isTickRunning() ? roll.beatToX (beat) : static_cast<float> (roll.beatToXInt (beat));
    // With a thickness of 1 this is 12, so a play head at 100.5 covers 88.5 to 112.5 and the strip
    // rounds outwards to 88 to 113.
    const float halfWidth = 8.0f + 4.0f * roll.view.playheadThickness;
    const auto strip = [&] (float at)
    {
        return juce::Rectangle<float> (at - halfWidth, 0.0f, 2.0f * halfWidth, (float) roll.getHeight())
            .getSmallestIntegerContainer();
    };

    if (tickState.hasPlayheadX && tickState.playheadX == x)
        return;

    if (tickState.hasPlayheadX)
        roll.repaintRoll (strip (tickState.playheadX));

    roll.repaintRoll (strip (x));
    tickState.playheadX = x;
    tickState.hasPlayheadX = true;

    const auto marker = roll.getNavigatorMarkerRect (roll.timeline.playheadBeat);

    if (marker != tickState.navigatorMarker)
    {
        roll.repaintRoll (tickState.navigatorMarker);
        roll.repaintRoll (marker);
        tickState.navigatorMarker = marker;
    }
}

void NorvalentoAudioProcessorEditor::repaintTriggerPlayheads()
{
    const float width = 16.0f + 8.0f * roll.view.playheadThickness;
    const float limit = (float) roll.getWidth() + 10000.0f;
    const double now = processor.transport.transportBeat.load();
    const auto strip = [&] (float at)
    {
        return juce::Rectangle<float> (at - width / 2.0f, 0.0f, width, (float) roll.getHeight()).getSmallestIntegerContainer();
    };

    for (size_t v = 0; v < tickState.triggerPlayheadX.size(); ++v)
    {
        const auto& voice = processor.triggerPlayback.triggerVoiceStatus[v];
        auto& cached = tickState.triggerPlayheadX[v];

        // The acquire load comes first so that the voice's other fields are read after it was seen
        // active.
        if (! voice.active.load (std::memory_order_acquire))
        {
            if (cached != EditorTickState::kNoPlayheadX)
                roll.repaintRoll (strip (cached));

            cached = EditorTickState::kNoPlayheadX;
            continue;
        }

        const double beat = EditorPlayhead::triggerVoiceBeat (voice.cueBeat.load(), now - voice.startBeat.load(),
                                                              voice.sectionLength.load(), voice.loopBackOffset.load());
        // Far positions collapse onto one limit: in a roll 800 wide, a voice at 50000 stays at
        // 10800 on each tick, matches the cache and costs no repaint.
        const float x = std::clamp (roll.beatToX (beat), -10000.0f, limit);

        if (x == cached)
            continue;

        if (cached != EditorTickState::kNoPlayheadX)
            roll.repaintRoll (strip (cached));

        roll.repaintRoll (strip (x));
        cached = x;
    }
}
