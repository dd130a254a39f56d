/*
 * Advances two timed actions by polling: a held press that turns into a note drag, and a one-bar
 * count-in that ends by starting playback. Both step functions return at once while their action
 * is inactive or not yet due, so they can be called on each tick. beginCountIn sets up the shared
 * tick state and starts the tick, and stepCountIn then uses it up click by click.
 */
#include "roll/view/PianoRollEditor.h"

#include "platform/SpaceKeyForwarder.h"
#include "processor/NorvalentoAudioProcessor.h"

void PianoRollEditor::stepLongPress()
{
    if (! gestures.longPressActive || gestures.longPressNoteId < 0)
        return;

    if (clocks.getMillisecondCounter() - gestures.longPressStartMs < kLongPressMs)
        return;

    // The press becomes a drag of the whole note with all of its pitch points.
    gestures.longPressActive = false;
    selection.selectedPoints.clear();
    selection.selectedSegments.clear();

    const auto note = std::find_if (noteCache.begin(), noteCache.end(),
                                    [id = gestures.longPressNoteId] (const Note& n) { return n.id == id; });

    // The note may have gone from the cache since the press, so the lookup is checked before each
    // use.
    if (note != noteCache.end())
        for (int i = 0; i < static_cast<int> (note->pitchPoints.size()); ++i)
            selection.selectedPoints.insert (note->id, i);

    gestures.pointHighlightActive = false;
    // The drag is measured from where the press began, together with the note's pitch and start at
    // this moment.
    gestures.dragStartX = gestures.longPressX;
    gestures.dragStartY = gestures.longPressY;

    if (note != noteCache.end())
    {
        gestures.dragOriginNoteNumber = note->noteNumber;
        gestures.dragOriginStartBeat = note->startBeat;
    }

    gestures.highlightSelecting = true;
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    repaintRoll();
}

//==================================================================================================
double PianoRollEditor::countInBeatMsFor (int denominator, double tempoBpm) noexcept
{
    const double tempo = tempoBpm > 0.0 ? tempoBpm : 120.0;
    return 4.0 / std::max (1, denominator) * 60000.0 / tempo;
}

juce::int64 PianoRollEditor::countInDueMs (int beat) const noexcept
{
    // Rounding down after multiplying keeps fractions from adding up: at 130 bpm beat 3 falls at
    // 1384 ms, not 3 * 461 = 1383.
    return tick.countInStartMs + static_cast<juce::int64> (beat * tick.countInBeatMs);
}

void PianoRollEditor::beginCountIn (double startBeat, bool startsHost)
{
    const double tempo = processor != nullptr ? processor->transport.tempoBpm.load() : 120.0;

    tick.countInBeatMs = countInBeatMsFor (timeline.timeSigDenominator, tempo);
    tick.countInStartBeat = startBeat;
    tick.countInStartsHost = startsHost;
    tick.countInBeatsLeft = std::max (0, timeline.timeSigNumerator - 1);
    tick.countInStartMs = clocks.getWallClockMs();
    // Needs the beat length and start time set above.
    tick.countInNextMs = countInDueMs (1);
    tick.countInActive = true;

    // The bar's first beat is accented, at once.
    startCountInClick (true);
    startTick();
    repaintRoll();
}

void PianoRollEditor::startCountInClick (bool accented)
{
    if (processor != nullptr)
        processor->metronome.requestClick (accented);
}

void PianoRollEditor::stepCountIn()
{
    if (! tick.countInActive || processor == nullptr)
        return;

    const auto now = clocks.getWallClockMs();

    if (now < tick.countInNextMs)
        return;

    // In 4/4 at 120 bpm the first click sounds at 0 ms, this branch clicks at 500, 1000 and 1500,
    // and playback starts at 2000. Each call handles one beat, so after a long stall missed beats
    // follow one per tick.
    if (tick.countInBeatsLeft > 0)
    {
        startCountInClick (false);
        --tick.countInBeatsLeft;

        // Due times count from the start, not from the tick that noticed this one: a tick comes
        // up to 33 ms late, and counting from it would add that to every beat.
        tick.countInNextMs = countInDueMs (std::max (1, timeline.timeSigNumerator - tick.countInBeatsLeft));
    }
    else
    {
        // Cleared before playback is requested, so a count-in begun from inside the callback is
        // not cancelled here.
        tick.countInActive = false;

        if (tick.countInStartsHost)
        {
            tick.countInStartsHost = false;
            getSpaceKeyForwarder().forwardSpaceToTopLevel (*this);
        }
        else if (callbacks.onPlayRequest)
        {
            callbacks.onPlayRequest (tick.countInStartBeat);
        }
    }

    repaintRoll();
}

SpaceKeyForwarder& PianoRollEditor::getSpaceKeyForwarder()
{
    // A forwarder set on the editor takes precedence over the platform's own.
    return spaceKeyForwarder != nullptr ? *spaceKeyForwarder : SpaceKeyForwarder::forThisPlatform();
}
