#pragma once

#include "live/TriggerCueWorkingList.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/RollPaintTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace nvtest
{
/** A stand-in for an open MIDI Triggers window: its working cues and selection, never shown. */
class FakeTriggerWindow final : public juce::Component, public TriggerCueWorkingList
{
public:
    const std::vector<TriggerCue>& getWorkingCues() const override { return cues; }
    int getSelectedCueIndex() const override { return selected; }

    std::vector<TriggerCue> cues;
    int selected = -1;
};

inline TriggerCue makeCue (double beat, int colourIndex, double endBeat = -1.0, bool enabled = true,
                           const juce::String& name = {})
{
    TriggerCue cue;
    cue.beat = beat;
    cue.colorIndex = colourIndex;
    cue.endBeat = endBeat;
    cue.enabled = enabled;
    cue.name = name;
    return cue;
}

/** Puts the camera settings back at the end of a test. */
class ScopedCameraSettings
{
public:
    ScopedCameraSettings()
        : smoothing (Settings::get().getCameraFollowSmoothing()), shake (Settings::get().getCameraShakeAmount())
    {
    }

    ~ScopedCameraSettings()
    {
        Settings::get().setCameraFollowSmoothing (smoothing);
        Settings::get().setCameraShakeAmount (shake);
    }

    ScopedCameraSettings (const ScopedCameraSettings&) = delete;
    ScopedCameraSettings& operator= (const ScopedCameraSettings&) = delete;

private:
    float smoothing, shake;
};

/** A roll of 1000 x 600 watching a processor of its own, the processor's tempo wired as the editor
    window wires it. */
struct ProcessorRollRig
{
    ProcessorRollRig()
    {
        rig.roll.processor = &processor;
        rig.roll.timeMarks.tempoSource = &processor.tempoBpm;
    }

    PianoRollEditor& roll() { return rig.roll; }

    NorvalentoAudioProcessor processor;
    RollTestRig rig { processor.noteStore };
};

/** A rising pitch curve of two points: 0 at the start, `rise` semitones at the end. */
inline CurvePointList risingCurve (double rise)
{
    return { CurvePoint (0.0, 0.0), CurvePoint (1.0, rise) };
}
} // namespace nvtest
