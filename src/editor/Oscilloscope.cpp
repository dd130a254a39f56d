/*
 * Turns the processor's sound feeds into one of four pictures: wave, XY, XYZ or groove. On each
 * tick timerCallback settles the tracked pitch, copies the sound rings into snapshot and lets the
 * chosen mode's step method derive its window, path and colour from that copy; groove works from
 * the playhead and note onsets instead. The results stay in member structs for the repaint that
 * follows. The slider setters change values that later ticks read, and the context menu toggles
 * the lock and the controls or asks the owner to close.
 */
#include "editor/Oscilloscope.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/ThemeStore.h"

#include <algorithm>

namespace
{
// Applied once per wave tick: a 2 ms peak falls to 1.99 ms on the next quicker tick, and to half
// after about 138 ticks.
constexpr double kTimingPeakDecay = 0.995;

void showMenuAsync (juce::PopupMenu menu, juce::Point<int> screenPosition, std::function<void (int)> onResult)
{
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ screenPosition.x, screenPosition.y, 1, 1 }),
                        std::move (onResult));
}
} // namespace

Oscilloscope::Oscilloscope (NorvalentoAudioProcessor* processorToRead)
    : launchMenu (&showMenuAsync),
      clock ([] { return juce::Time::getMillisecondCounterHiRes(); }),
      processor (processorToRead)
{
    setOpaque (true);
}

Oscilloscope::~Oscilloscope()
{
    stopTimer();
}

double Oscilloscope::nowMs() const
{
    return clock ? clock() : juce::Time::getMillisecondCounterHiRes();
}

//==================================================================================================
// The tick

void Oscilloscope::timerCallback()
{
    const double startMs = nowMs();

    if (processor != nullptr)
        snapshot.sampleRate = processor->getSampleRate();

    // Learn stays armed over as many ticks as it takes for a note to gain focus, then locks onto
    // that note once and disarms.
    if (wave.learnArmed && getFocusedNote)
    {
        const auto focused = getFocusedNote();

        if (focused.noteId >= 0)
        {
            wave.lockedNoteId = focused.noteId;
            wave.lockedMidiNote = focused.midiNote;
            wave.lockedNoteHz = OscilloscopeMaths::midiNoteHz (focused.midiNote);
            wave.learnArmed = false;
            wave.pitchSource = PitchSource::midi;
            repaint();
        }
    }

    float hz = 0.0f;

    // A locked note is looked up by its id. Otherwise the processor's last note frequency is
    // taken, whatever the pitch source, so trackedHz keeps up even while another source is shown.
    if (wave.pitchSource == PitchSource::midi && wave.lockedNoteId >= 0 && getNoteFrequency)
        hz = getNoteFrequency (wave.lockedNoteId);
    else if (processor != nullptr)
        hz = processor->monitoring.lastNoteFrequency.load (std::memory_order_relaxed);

    // A note that is gone reads 0: the last real pitch stays.
    if (hz > OscilloscopeMaths::kMinPitchHz)
        wave.trackedHz = hz;

    // Groove reads no samples, so it leaves before the ring copy.
    if (view.displayMode == DisplayMode::groove)
    {
        stepGroove();
        repaint();
        return;
    }

    takeSnapshot();

    switch (view.displayMode)
    {
        case DisplayMode::xy:      stepXY(); break;
        case DisplayMode::xyz:     stepXYZ(); break;
        case DisplayMode::wave:
        case DisplayMode::groove:  stepWave(); break;
    }

    repaint();

    if (view.displayMode == DisplayMode::wave)
        timing.timerPeakMs = std::max (timing.timerPeakMs * kTimingPeakDecay, nowMs() - startMs);
}

void Oscilloscope::takeSnapshot() noexcept
{
    if (processor == nullptr)
        return;

    // Samples keep their place in the ring, so index 0 is not the oldest; windows are placed from
    // copyWriteIndex. Only the left feed's index is kept, and it serves both channels.
    const auto& feeds = processor->monitoring;

    for (size_t i = 0; i < (size_t) kRingSize; ++i)
    {
        snapshot.leftCopy[i] = feeds.visualizerLeft.samples[i].load (std::memory_order_relaxed);
        snapshot.rightCopy[i] = feeds.visualizerRight.samples[i].load (std::memory_order_relaxed);
    }

    snapshot.copyWriteIndex = feeds.visualizerLeft.writeIndex.load (std::memory_order_acquire);
}

juce::Colour Oscilloscope::chosenTraceColour() const noexcept
{
    return colours.hasCustomColour ? colours.customColour : ThemeStore::get().getAccent();
}

float Oscilloscope::getDisplayPitchHz() const noexcept
{
    switch (wave.pitchSource)
    {
        case PitchSource::follow:  return wave.followHz;
        // Until a usable pitch has been tracked, the frequency worked out from the locked note's
        // number stands in.
        case PitchSource::midi:    return wave.trackedHz > OscilloscopeMaths::kMinPitchHz ? wave.trackedHz : wave.lockedNoteHz;
        case PitchSource::snap:
        case PitchSource::free:    break;
    }

    return 0.0f;
}

float Oscilloscope::windowRms (float start, float length) const noexcept
{
    // Loudness is judged by the left channel alone, as is the trigger in stepWave.
    return OscilloscopeMaths::windowRms (snapshot.leftCopy.data(), start, length);
}

// Runs every 33 ms: allocates nothing once the trigger scratch has the period's size.
void Oscilloscope::stepWave() noexcept
{
    using namespace OscilloscopeMaths;

    if (wave.pitchSource == PitchSource::follow && processor != nullptr)
    {
        const auto& feeds = processor->monitoring;
        const float sounding = wave.followHigh ? feeds.highestFrequency.load (std::memory_order_relaxed)
                                               : feeds.lowestFrequency.load (std::memory_order_relaxed);
        // Must come before getDisplayPitchHz, which returns followHz for this source. The previous
        // value goes in too, so the step can depend on where the pitch was.
        wave.followHz = followPitchStep (wave.followHz, sounding);
    }

    const float pitch = getDisplayPitchHz();
    const double rate = snapshot.sampleRate;
    const int writeIndex = snapshot.copyWriteIndex;
    wave.windowLength = (float) kMaxWindowSamples;

    switch (wave.pitchSource)
    {
        case PitchSource::free:
            wave.windowLength = (float) kFreeWindowSamples;
            // The window ends at the write index. Near the ring's start the difference is
            // negative, for example 100 minus a longer window, hence wrapPosition.
            wave.windowStart = (float) wrapPosition (writeIndex - kFreeWindowSamples);
            break;

        case PitchSource::snap:
            wave.windowLength = snapWindowLength (wave.tempoBpm, wave.snapDivision, rate);
            wave.windowStart = (float) wrapPosition (writeIndex - (int) wave.windowLength);
            break;

        case PitchSource::follow:
        case PitchSource::midi:
        {
            const auto window = pitchWindow (pitch, rate);
            wave.windowLength = window.length;
            wave.windowStart = triggerWindowStart (snapshot.leftCopy.data(), writeIndex, window.length, window.period,
                                                   pitch, rate, wave.triggerBuffer);
            break;
        }
    }

    // Without a custom colour the trace is coloured by the loudness of the window just placed, so
    // this must follow the switch.
    colours.traceColour = colours.hasCustomColour
                              ? colours.customColour
                              : waveTraceColour (windowRms (wave.windowStart, wave.windowLength), ThemeStore::get().getAccent());
}

void Oscilloscope::stepXY()
{
    using namespace OscilloscopeMaths;
    const auto window = phaseWindow (snapshot.sampleRate, phase.xyOffsetMs, snapshot.copyWriteIndex);
    const float peak = phasePeak (snapshot.leftCopy.data(), snapshot.rightCopy.data(), window);
    // A peak of 0.25 gives a gain of 4, so the figure keeps its size when the sound is quiet. This
    // relies on phasePeak returning more than 0.
    phase.xyGain = 1.0f / peak;
    buildXyPath (phase.xyPath, snapshot.leftCopy.data(), snapshot.rightCopy.data(), window, phase.xyGain);
    colours.traceColour = chosenTraceColour();
}

void Oscilloscope::stepXYZ()
{
    using namespace OscilloscopeMaths;
    // Spin is added once per tick. Slider positions up to about 0.02 give no more than this and
    // leave the view still.
    constexpr float kMinSpin = 0.001f;

    // The user's drag owns the view while it lasts.
    if (! drag.orbiting && phase.spin > kMinSpin)
        phase.orbitYaw += phase.spin;

    const auto window = phaseWindow (snapshot.sampleRate, phase.xyOffsetMs, snapshot.copyWriteIndex);
    const float peak = phasePeak (snapshot.leftCopy.data(), snapshot.rightCopy.data(), window);
    buildXyzSegments (phase.xyzSegments, snapshot.leftCopy.data(), snapshot.rightCopy.data(), window, peak, phase.depth,
                      { phase.orbitYaw, phase.orbitPitch, phase.cameraDistance });
    colours.traceColour = chosenTraceColour();
}

void Oscilloscope::stepGroove()
{
    colours.traceColour = chosenTraceColour();
    const double now = nowMs();

    std::optional<double> playhead;

    // Both callbacks are needed, as a playhead is of no use without onsets to look up. With
    // playhead empty the dots are still stepped with the current time.
    if (getPlayheadBeat && getOnsetsBetween)
        playhead = getPlayheadBeat();

    OscilloscopeMaths::stepGrooveDots (groove.grooveDots, groove.lastPolledBeat, playhead, getOnsetsBetween, now,
                                       groove.fadeSeconds);
}

//==================================================================================================
// Sliders

void Oscilloscope::setXYParam (int index, float position) noexcept
{
    // Halfway gives an offset of 5 ms, persist 0.49 and glow 2; an unknown index changes nothing.
    // The offset also moves the XYZ window, and persist and glow are shared with the XYZ sliders.
    const float x = juce::jlimit (0.0f, 1.0f, position);

    switch (index)
    {
        case 0:  phase.xyOffsetMs = 10.0f * x; break;
        case 1:  phase.persist = 0.98f * x; break;
        case 2:  phase.glow = 4.0f * x; break;
        default: break;
    }
}

void Oscilloscope::setXYZParam (int index, float position) noexcept
{
    const float x = juce::jlimit (0.0f, 1.0f, position);

    switch (index)
    {
        // Depth runs from 0.5 to 4 and so does not reach 0: halfway gives 2.25.
        case 0:  phase.depth = 0.5f + 3.5f * x; break;
        case 1:  phase.persist = 0.98f * x; break;
        case 2:  phase.glow = 4.0f * x; break;
        case 3:  phase.spin = 0.05f * x; break;
        default: break;
    }
}

//==================================================================================================
// Context menu

juce::PopupMenu Oscilloscope::buildContextMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (lockItem, view.locked ? "Unlock" : "Lock");
    menu.addItem (hideControlsItem, view.controlsHidden ? "Show Controls" : "Hide Controls");
    menu.addSeparator();
    menu.addItem (closeItem, "Close");
    return menu;
}

void Oscilloscope::handleMenuResult (int result)
{
    switch (result)
    {
        case lockItem:
            view.locked = ! view.locked;
            repaint();
            break;

        case hideControlsItem:
            setControlsHidden (! view.controlsHidden);
            break;

        case closeItem:
            // The owner may remove this component in onClose, so nothing here or in the menu's
            // callback touches it afterwards.
            if (onClose)
                onClose();
            break;

        default:
            break;
    }
}

void Oscilloscope::showContextMenu (const juce::MouseEvent& e)
{
    if (! launchMenu)
        return;

    // The window may be closed before the choice arrives.
    juce::Component::SafePointer<Oscilloscope> safeThis (this);
    launchMenu (buildContextMenu(), e.getScreenPosition(), [safeThis] (int result)
    {
        // JUCE reports 0 when the menu is dismissed without a choice, so no item may have 0 as its
        // id.
        if (safeThis != nullptr && result != 0)
            safeThis->handleMenuResult (result);
    });
}

void Oscilloscope::setControlsHidden (bool hidden)
{
    view.controlsHidden = hidden;
    // Shown, the frame paints every pixel; hidden, the roll shows through round the trace.
    setOpaque (! hidden);
    // With the buffer on, JUCE can redraw an unchanged picture from its image when the roll behind
    // repaints, without calling paint.
    setBufferedToImage (hidden);
    view.pickerOpen = false;
    repaint();
}
