// The toolbar's play request. The same play logic as the space bar, without passing the key to
// the host: it never shows the pause-the-host banner and never forwards anything.

#include "roll/view/PianoRollEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"

#include <algorithm>

double PianoRollEditor::getPlayStartBeat() const
{
    double start = timeline.rulerRangeActive && timeline.rulerRangeStart < timeline.rulerRangeEnd
                       ? timeline.rulerRangeStart
                       : tools.markerBeat;

    // While following, a little of what comes before the start stays in view.
    const double offset = Settings::get().followOffset;

    if (tools.followMode != 0 && offset > 0.0)
        start = std::max (0.0, start - offset);

    return start;
}

void PianoRollEditor::requestPlay()
{
    if (playbackEnabled != nullptr && ! playbackEnabled->load())
    {
        // Playback is switched off in the top strip: say so instead of starting silence.
        showOutputDisabledBanner();
        return;
    }

    if (processor != nullptr && processor->transport.transportPlaying.load())
    {
        if (callbacks.onPlayRequest)
            callbacks.onPlayRequest (0.0);

        return;
    }

    if (tick.countInActive)
    {
        cancelCountIn();
        return;
    }

    const double start = getPlayStartBeat();

    if (isCountInWanted())
        beginCountIn (start, false);
    else if (callbacks.onPlayRequest)
        callbacks.onPlayRequest (start);
}

bool PianoRollEditor::isCountInWanted() const
{
    return tools.currentTool == RollToolState::performTool
        || (processor != nullptr && processor->midiTakeRecorder.recordMidiNotes.load() && Settings::get().getRecordCountIn());
}

void PianoRollEditor::cancelCountIn()
{
    tick.countInActive = false;
    tick.countInBeatsLeft = 0;
    tick.countInStartsHost = false;
    repaintRoll();
}
