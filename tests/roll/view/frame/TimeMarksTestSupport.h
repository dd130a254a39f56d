#pragma once

#include "live/MidiTriggerDialog.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/RollPaintTestSupport.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace nvtest
{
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

/** One painter of the roll alone, over a transparent image of the roll's size. */
inline juce::Image paintLayer (PianoRollEditor& roll, void (PianoRollEditor::*painter) (juce::Graphics&))
{
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    (roll.*painter) (g);
    return image;
}

/** How many pixels carry any paint. */
inline int paintedPixels (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    return count;
}

/** A pixel of a layer painted over a transparent image, compared as the renderer stores it
    (premultiplied): faint colours keep little precision once their alpha is divided out again. */
inline ::testing::AssertionResult tintIs (const juce::Image& image, int x, int y, juce::Colour expected,
                                          int tolerance = 2)
{
    const auto actual = image.getPixelAt (x, y);
    const auto a = actual.getPixelARGB();
    const auto b = expected.getPixelARGB();
    const bool close = std::abs (a.getAlpha() - b.getAlpha()) <= tolerance && std::abs (a.getRed() - b.getRed()) <= tolerance
                    && std::abs (a.getGreen() - b.getGreen()) <= tolerance && std::abs (a.getBlue() - b.getBlue()) <= tolerance;

    if (close)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual.toDisplayString (true)
                                         << ", expected " << expected.toDisplayString (true);
}

/** A rising pitch curve of two points: 0 at the start, `rise` semitones at the end. */
inline CurvePointList risingCurve (double rise)
{
    return { CurvePoint (0.0, 0.0), CurvePoint (1.0, rise) };
}
} // namespace nvtest
