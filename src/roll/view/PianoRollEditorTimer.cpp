#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "processor/InstanceRegistry.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"

#include <cmath>

namespace
{
/** Signed difference of two millisecond-counter times, correct across the counter's wrap. */
juce::int32 millisecondsSince (juce::uint32 now, juce::uint32 then) noexcept
{
    return static_cast<juce::int32> (now - then);
}

/** How long the view must hold still before a stretched note picture is drawn sharp: less than a
    tick, so the first tick after the last moving frame does it. */
constexpr juce::int32 kNoteLayerSettleMs = 25;
} // namespace

void PianoRollEditor::startTick (int intervalMs)
{
    startTimer (intervalMs);
}

void PianoRollEditor::timerCallback()
{
    // Previews that found the ring full go first, ahead of what this tick sends.
    const bool previewsWaiting = processor != nullptr && processor->flushPreviewMidi();

    stepToolColour();
    stepExpressionPanelAnimation();
    stepCursorRestore();
    stepSpectrogramRefreshes();
    stepProcessorFlags();
    stepHostPlayHead();
    noteStore->collectGarbage();
    tick.beatsPerBarCache = getBeatsPerBar();
    stepHostTimeSignature();
    stepRecArmedBadge();
    stepLinkFlash();
    stepPendingLinkSync();
    followSmartCopyEdits();
    syncCcLanes();
    view.laneStripHeight = laneStripHeightForScale (Settings::get().getUiScale());
    syncNoteCache();
    stepNotesLink();
    stepVisualizerFocus();
    stepOtherInstances();
    stepLinkNotice();
    stepHelpAnimation();
    openHeldContextMenus();
    stepLongPress();
    stepStampPreview();
    stepCountIn();

    if (stepPerformRecording())
        return;

    const bool keysHeld = stepBuiltInKeys();

    if (stepAudioScan())
        return;

    const bool settling = stepNoteLayerSettle();
    stepIdleStop (keysHeld || settling || previewsWaiting);
}

//==================================================================================================
void PianoRollEditor::stepToolColour()
{
    if (ThemeStore::get().getNoteColour().getARGB() != cursors.cursorColour)
        rebuildPencilCursor();
}

void PianoRollEditor::stepCursorRestore()
{
    if (cursors.cursorRestoreMs == 0 || millisecondsSince (clocks.getMillisecondCounter(), cursors.cursorRestoreMs) < 0)
        return;

    cursors.cursorRestoreMs = 0;
    const auto current = getMouseCursor();

    if (current == cursors.resizeColumnsCursor || current == cursors.resizeRowsCursor)
        setMouseCursor (cursors.cursorBeforeZoom);
}

void PianoRollEditor::stepSpectrogramRefreshes()
{
    const auto now = clocks.getMillisecondCounter();

    // The spectrogram painter clears the flags when it draws, so a request repaints until served.
    if (tick.spectroRefreshPending && now - tick.spectroRefreshMs >= 160)
        repaintRoll();

    if (tick.spectroHoverPending && now - tick.spectroHoverMs >= 200)
        repaintRoll();
}

void PianoRollEditor::stepProcessorFlags()
{
    if (processor == nullptr)
        return;

    if (gestures.editGestureKind == 0)
        processor->processorGestureFlag.store (false);

    // The capture panel opens when recording is armed and closes when it is disarmed; in between
    // the user may close it and it stays closed.
    const bool recordEnabled = processor->midiTakeRecorder.recordMidiNotes.load();

    if (recordEnabled && ! tick.lastRecordEnabled)
        panels.capturePanelOpen = true;
    else if (! recordEnabled && tick.lastRecordEnabled)
        panels.capturePanelOpen = false;

    tick.lastRecordEnabled = recordEnabled;
}

void PianoRollEditor::stepHostPlayHead()
{
    if (processor == nullptr || timeline.isPlaying
        || processor->wrapperType == juce::AudioProcessor::wrapperType_Standalone
        || ! processor->transport.hostPpqValid.load())
        return;

    const double beat = processor->transport.lastHostPpq.load() - getLoopStartBeat();

    if (std::abs (beat - tick.lastHostPlayheadBeat) <= 1e-6)
        return;

    const double old = tick.lastHostPlayheadBeat;
    tick.lastHostPlayheadBeat = beat;

    // Only the two thin strips under the old and new play head and their navigator markers
    // change, not the roll.
    const auto grid = getGridArea();
    const float width = 12.0f + 4.0f * view.playheadThickness;

    for (const double b : { old, beat })
    {
        const auto column = juce::Rectangle<float> (beatToX (b) - width / 2.0f, grid.getY(), width, grid.getHeight())
                                .getSmallestIntegerContainer();

        if (const auto shown = column.getIntersection (getLocalBounds()); ! shown.isEmpty())
            repaintRoll (shown);
    }

    for (const double b : { old, beat })
        repaintRoll (getNavigatorMarkerRect (b));

    if (tools.followMode != 0 && beat >= 0.0)
    {
        const float span = static_cast<float> (view.visibleBeats) / view.zoomX;

        // The play head is re-centred as soon as it leaves the middle 80 % of the view.
        if (beat < view.scrollX + 0.1 * span || beat > view.scrollX + 0.9 * span)
        {
            view.scrollX = clampScrollBeat (static_cast<float> (beat - 0.5 * span),
                                            std::max (0.0f, static_cast<float> (view.visibleBeats) - span));
            repaintRoll();
        }
    }
}

void PianoRollEditor::stepHostTimeSignature()
{
    stepPendingTimeSignature();

    if (processor == nullptr)
        return;

    const auto& transport = processor->transport;
    const int packed = transport.hostTimeSignature.load();

    if (packed == 0 || ! transport.timeSigFollowHost)
        return;

    const auto host = unpackTimeSignature (packed);

    if (host.numerator == timeline.timeSigNumerator && host.denominator == timeline.timeSigDenominator)
        return;

    // Bars may not move under a running transport: a change made while playing lands on the
    // first tick after both transports stopped.
    if (transport.hostPlaying.load() || transport.transportPlaying.load())
        return;

    setTimeSignature (host.numerator, host.denominator, true);
}

void PianoRollEditor::stepRecArmedBadge()
{
    if (processor != nullptr && processor->midiTakeRecorder.recordMidiNotes.load()
        && ! tick.recArmedBadgeBounds.isEmpty())
        repaintRoll (tick.recArmedBadgeBounds.getSmallestIntegerContainer().expanded (2));
}

void PianoRollEditor::stepLinkFlash()
{
    if (std::abs (tick.linkFlashAlpha) <= 0.004f)
        return;

    tick.linkFlashAlpha += (0.0f - tick.linkFlashAlpha) * 0.35f;

    if (std::abs (tick.linkFlashAlpha) <= 0.004f)
        tick.linkFlashAlpha = 0.0f;

    repaintRoll();
}

void PianoRollEditor::syncLinkGroupOf (int noteId)
{
    noteStore->rebasePitchOnFirstPoint (noteId);
    noteStore->propagateToLinkGroup (noteId);
    syncNoteCache();
    repaintRoll();
}

void PianoRollEditor::stepPendingLinkSync()
{
    if (gestures.pendingLinkSyncNoteId < 0 || gestures.editGestureKind != 0)
        return;

    const int id = gestures.pendingLinkSyncNoteId;
    gestures.pendingLinkSyncNoteId = -1;
    syncLinkGroupOf (id);
}

void PianoRollEditor::followSmartCopyEdits()
{
    // Without a focused note nothing is taken as seen, so the focus's next edit is not missed.
    if (selection.focusNoteId < 0 || gestures.editGestureKind != 0)
        return;

    // A new publication is told by the store's version: a snapshot's address can be reused once
    // the old one is freed, which would silently skip a propagation.
    if (noteStore->getVersion() == tick.smartCopySeenVersion)
        return;

    const auto* focus = noteCache.findById (selection.focusNoteId);

    if (focus != nullptr && focus->linkGroup >= 1)
        syncLinkGroupOf (selection.focusNoteId);

    // Read after the propagation, so its own publication does not start the step again.
    tick.smartCopySeenVersion = noteStore->getVersion();
}

void PianoRollEditor::stepNotesLink()
{
    if (processor == nullptr || isGestureActive())
        return;

    const auto& link = processor->instanceLink;

    if (link.getNotesLinkSource() != nullptr && processor->noteStore.getVersion() != link.getNotesLinkVersion())
        processor->syncNotesToLinkedInstance();
}

void PianoRollEditor::stepOtherInstances()
{
    if (processor == nullptr || isGestureActive())
        return;

    // The registry takes a mutex: ask it about every 264 ms only.
    if (++tick.registryPollCounter < 8)
        return;

    tick.registryPollCounter = 0;

    if (InstanceRegistry::get().countOtherInstances (processor) > 0 || panels.linkPanelOpen)
        repaintRoll();
}

void PianoRollEditor::stepLinkNotice()
{
    if (tick.linkNoticeAlpha <= 0.0f)
        return;

    tick.linkNoticeAlpha -= 0.025f;

    // Forty single-precision steps of 0.025 leave a few millionths above zero: a notice shown
    // at full opacity is gone on the fortieth tick.
    if (tick.linkNoticeAlpha <= 1.0e-4f)
    {
        tick.linkNoticeAlpha = 0.0f;
        tick.linkNoticeText.clear();
    }

    repaintRoll();
}

void PianoRollEditor::stepHelpAnimation()
{
    if (! panels.helpOverlayOpen || ! isShowing())
        return;

    tick.helpAnimPhase += 0.018f;

    if (tick.helpAnimPhase >= 1.0f)
        tick.helpAnimPhase -= 1.0f;

    repaintRoll();
}

//==================================================================================================
bool PianoRollEditor::stepBuiltInKeys()
{
    std::uint64_t low = 0, high = 0;

    // With the built-in instrument off nothing of it sounds: a mask kept from before would keep
    // the keyboard lit and the timer running.
    if (processor != nullptr && processor->useBuiltInSynth.load())
    {
        low = processor->builtInSynth.getSoundingKeysLow();
        high = processor->builtInSynth.getSoundingKeysHigh();
    }

    if (low != tick.heldKeyMaskLow || high != tick.heldKeyMaskHigh)
    {
        tick.heldKeyMaskLow = low;
        tick.heldKeyMaskHigh = high;
        repaintRoll ({ 0, view.gridTop, view.keyboardWidth + 4, getHeight() - view.gridTop });
    }

    return low != 0 || high != 0;
}

bool PianoRollEditor::stepAudioScan()
{
    if (audioScan == nullptr)
        return false;

    if (audioScan->isImporting())
    {
        tick.scanWasRunning = true;
        repaintRoll();
        return true;
    }

    if (tick.scanWasRunning)
    {
        tick.scanWasRunning = false;
        startTick();

        // Centre the view on the scanned audio.
        if (const double pitch = audioScan->getMedianPitch(); pitch >= 0.0)
        {
            const float rows = getVisibleRowCount();
            view.scrollY = clampScrollPitch (static_cast<float> (127.0 - pitch - 0.5 * rows));
        }

        repaintRoll();
    }

    return false;
}

bool PianoRollEditor::stepNoteLayerSettle()
{
    if (! notePaint.layerCache.isApproximate())
        return false;

    // While the view keeps moving, every frame is stretched anew; once no frame came for a tick
    // the picture is drawn sharp.
    if (millisecondsSince (clocks.getMillisecondCounter(), paintState.lastPaintMs) >= kNoteLayerSettleMs)
        repaintRoll (getGridArea().getSmallestIntegerContainer());

    return true;
}

void PianoRollEditor::stepIdleStop (bool keysHeld)
{
    // A Perform take keeps the tick alive whatever the tool or transport.
    if (perform.performRecording)
        return;

    // Host playback, the link flash, the help animation and a pending held menu do not keep the
    // tick alive: the editor window's own timer keeps the play head and hints current meanwhile.
    const bool busy = keysHeld || perform.performArmed || stamp.stampFollow || stamp.stampAuditionOn
                   || stamp.stampFollowActive || tick.countInActive || gestures.longPressActive
                   || tick.linkNoticeAlpha > 0.0f || cursors.cursorRestoreMs != 0 || tick.spectroRefreshPending
                   || tick.spectroHoverPending || ! isExpressionPanelSettled() || timeline.pendingTimeSigNumerator != 0;

    if (! busy && isTimerRunning())
    {
        stopTimer();
        repaintRoll();
    }
}
