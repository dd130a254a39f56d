#pragma once

#include "roll/view/PianoRollEditor.h"
#include "support/FakeRollClocks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace nvtest
{
/** Sends the roll real juce::MouseEvents through its mouse callbacks, as a person with one mouse
    would: a press, drags with the button held, a release, wheels and pinches, with modifier keys,
    click counts and a test clock that moves between events. Desktop's main mouse source needs no
    display. */
class RollMouseDriver
{
public:
    /** Milliseconds the clocks move before every event. */
    int msPerEvent = 16;

    RollMouseDriver (PianoRollEditor& rollToDrive, FakeRollClocks& clocksToMove)
        : roll (rollToDrive), clocks (clocksToMove)
    {
    }

    /** A press of `button` (left unless said) with the keys of `keys` held. */
    void press (float x, float y, juce::ModifierKeys keys = {}, int clicks = 1,
                juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
    {
        held = keys.withFlags (button);
        downPosition = { x, y };
        clicks_ = clicks;
        dragged = false;
        tick();
        downTime = now();
        roll.mouseDown (makeEvent (x, y, held));
    }

    /** A drag to (x, y) with the pressed button; keys, when given, replace the held ones. */
    void drag (float x, float y, std::optional<juce::ModifierKeys> keys = {})
    {
        if (keys)
            held = keys->withFlags (held.getRawFlags() & juce::ModifierKeys::allMouseButtonModifiers);

        dragged = true;
        tick();
        roll.mouseDrag (makeEvent (x, y, held));
    }

    void release (float x, float y)
    {
        tick();
        // JUCE reports the buttons that were down as the release's modifiers.
        roll.mouseUp (makeEvent (x, y, held));
        held = {};
    }

    void click (float x, float y, juce::ModifierKeys keys = {}, int clicks = 1)
    {
        press (x, y, keys, clicks);
        release (x, y);
    }

    /** A move to (x, y) with no button held (a hover), with the keys of `keys` held. */
    void move (float x, float y, juce::ModifierKeys keys = {})
    {
        tick();
        roll.mouseMove (makeEvent (x, y, keys));
    }

    /** A double-click as the framework reports it: a click, a press counted as the second click
        (or the third, ...), its release, then the double-click itself. */
    void doubleClick (float x, float y, juce::ModifierKeys keys = {}, int clicks = 2)
    {
        click (x, y, keys);
        press (x, y, keys, clicks);
        release (x, y);
        doubleClickEvent (x, y, keys, clicks);
    }

    /** Only the double-click callback, without the presses and releases before it. */
    void doubleClickEvent (float x, float y, juce::ModifierKeys keys = {}, int clicks = 2)
    {
        tick();
        clicks_ = clicks;
        roll.mouseDoubleClick (makeEvent (x, y, keys.withFlags (juce::ModifierKeys::leftButtonModifier)));
    }

    /** A wheel event at (x, y): notched unless smooth (a trackpad), with the keys of `keys` held. */
    void wheel (float x, float y, float deltaX, float deltaY, juce::ModifierKeys keys = {}, bool smooth = false)
    {
        juce::MouseWheelDetails details;
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = smooth;
        details.isInertial = false;
        tick();
        roll.mouseWheelMove (makeEvent (x, y, keys), details);
    }

    /** A trackpad pinch at (x, y) by the scale factor. */
    void pinch (float x, float y, float scaleFactor)
    {
        tick();
        roll.mouseMagnify (makeEvent (x, y, {}), scaleFactor);
    }

    /** Press, one drag to the end point, release there. */
    void dragFromTo (float x0, float y0, float x1, float y1, juce::ModifierKeys keys = {})
    {
        press (x0, y0, keys);
        drag (x1, y1);
        release (x1, y1);
    }

    static juce::ModifierKeys shift() { return juce::ModifierKeys (juce::ModifierKeys::shiftModifier); }
    static juce::ModifierKeys ctrl()  { return juce::ModifierKeys (juce::ModifierKeys::ctrlModifier); }
    static juce::ModifierKeys alt()   { return juce::ModifierKeys (juce::ModifierKeys::altModifier); }

private:
    void tick() { clocks.advance (msPerEvent); }
    juce::Time now() const { return juce::Time (clocks.wallMs); }

    juce::MouseEvent makeEvent (float x, float y, juce::ModifierKeys mods) const
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &roll, &roll, now(), downPosition, downTime,
                                 clicks_, dragged);
    }

    PianoRollEditor& roll;
    FakeRollClocks& clocks;
    juce::ModifierKeys held;
    juce::Point<float> downPosition;
    juce::Time downTime;
    int clicks_ = 1;
    bool dragged = false;
};
} // namespace nvtest
