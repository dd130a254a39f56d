/*
 * Sorts a press in a fixed order: the REC panel's button first, then the open panel, then the roll
 * itself. Panel presses write straight to the shared settings, while roll presses fill the
 * `perform` state and start the tick. A slider press leaves its index in
 * `perform.recActiveSlider`, which later drags read to keep moving the same slider.
 */
#include "roll/view/PianoRollEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "roll/editing/RollPress.h"
#include "ui/foundation/Settings.h"

#include <cmath>

// The Perform tool records a sliding pitch at the play head: while the transport plays, a press
// starts the take the roll's tick samples (PianoRollEditorPerform.cpp); while stopped it only
// sounds the pitch. Its REC panel sets how the take is simplified.

namespace
{
constexpr juce::uint8 kPerformVelocity = 100;
constexpr int kStrengthSlider = 0;
constexpr int kExpressionSlider = 1;
/** A slider answers a little beyond its drawn track. */
constexpr float kSliderReachX = 2.0f;
constexpr float kSliderReachY = 4.0f;
} // namespace

PianoRollEditor::PressOutcome PianoRollEditor::pressPerformTool (const RollPress& press)
{
    const juce::Point<float> p (press.x, press.y);

    if (perform.recPanelButtonRect.contains (p))
    {
        perform.recPanelOpen = ! perform.recPanelOpen;
        return PressOutcome::handled;
    }

    // A press outside the open panel closes it and then carries on as a roll press, so one left
    // click both dismisses the panel and sounds a pitch. Other buttons only dismiss it and are
    // passed on.
    if (perform.recPanelOpen)
    {
        if (! perform.recPanelRect.contains (p))
        {
            perform.recPanelOpen = false;
            repaintRoll();
        }
        else
            return pressPerformPanel (press);
    }

    if (! press.left())
        return PressOutcome::passed;

    double pitch = pitchUnderPointer (press.y);

    // Ctrl or an active pitch division bypasses the scale lock. Otherwise the pitch is rounded to
    // a whole note before snapping.
    if (scale.scaleHighlight && scale.scaleLock && ! isPitchDivisionActive() && ! press.ctrl())
        pitch = snapPitchToScale (static_cast<int> (std::round (pitch)));

    // Only the stored note number is rounded and clamped; the sample and the note-on keep the
    // fraction. An unsnapped 60.4 is recorded as 60.4 with note number 60.
    const int note = juce::jlimit (0, 127, static_cast<int> (std::round (pitch)));

    if (timeline.isPlaying)
    {
        // The old take is dropped first, so the new one begins with the press itself.
        perform.performSamples.clear();
        perform.performSamples.push_back ({ timeline.playheadBeat, pitch, perform.performExprValue });
        perform.performRecording = true;
    }
    else
        perform.performArmed = true;

    if (processor != nullptr)
    {
        sendChannel16NoteOn (pitch, kPerformVelocity);
        perform.performNoteNumber = note;
    }

    startTick (kTickIntervalMs);
    return PressOutcome::handled;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressPerformPanel (const RollPress& press)
{
    const juce::Point<float> p (press.x, press.y);

    for (int mode = 0; mode < static_cast<int> (perform.recModeRects.size()); ++mode)
        if (perform.recModeRects[(size_t) mode].contains (p))
        {
            Settings::get().setRecordSimplifyMode (mode);
            return PressOutcome::handled;
        }

    if (perform.recCaptureLfosRect.contains (p))
    {
        Settings::get().setRecordCaptureLfos (! Settings::get().isRecordCaptureLfos());
        return PressOutcome::handled;
    }

    // An empty rectangle must be refused before growing, or it would become a small target that
    // answers presses.
    const auto reach = [p] (juce::Rectangle<float> r) {
        return ! r.isEmpty() && r.expanded (kSliderReachX, kSliderReachY).contains (p);
    };

    if (reach (perform.recStrengthRect))
        perform.recActiveSlider = kStrengthSlider;
    else if (reach (perform.recStrengthExprRect))
        perform.recActiveSlider = kExpressionSlider;
    else
        return PressOutcome::handledQuietly;

    setPerformSlider (perform.recActiveSlider, press.x, true);
    return PressOutcome::handled;
}

void PianoRollEditor::setPerformSlider (int slider, float x, bool)
{
    // The grown reach lets x fall outside the track, hence the clamp: on an 80-pixel track, 20
    // pixels in gives 0.25 and 2 pixels before it gives 0. The minimum width of 1 prevents
    // division by zero.
    const auto& r = slider == kExpressionSlider ? perform.recStrengthExprRect : perform.recStrengthRect;
    const float value = juce::jlimit (0.0f, 1.0f, (x - r.getX()) / std::max (1.0f, r.getWidth()));

    if (slider == kExpressionSlider)
        Settings::get().setRecordSimplifyStrengthExpr (value, false);
    else
        Settings::get().setRecordSimplifyStrength (value, false);
}

bool PianoRollEditor::dragPerformSlider (const RollPress& press)
{
    // A negative index means no slider is held, so the drag is left to the caller.
    if (perform.recActiveSlider < 0)
        return false;

    setPerformSlider (perform.recActiveSlider, press.x, false);
    repaintRoll();
    return true;
}
