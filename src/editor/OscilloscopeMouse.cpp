/*
 * Turns mouse events on the oscilloscope window into changes of its view, wave, phase, colour and
 * fade settings, or into moves and resizes. A press is tested against the rectangles in layout in
 * a fixed order, and the first match wins; if it starts a gesture, that is noted in drag together
 * with the values at the press. mouseDrag continues the noted gesture from those values, and
 * mouseUp clears it. While the window is locked, presses, drags and releases go to the parent,
 * except for the context menu.
 */
#include "editor/Oscilloscope.h"

#include "ui/foundation/VoiceStyle.h"

namespace
{
// A drag of 100 pixels turns the view by 0.8 radians, about 46 degrees.
constexpr float kOrbitRadiansPerPixel = 0.008f;
// Just short of a right angle (1.57), so the view never tips over the top.
constexpr float kMaxOrbitPitch = 1.4f;
constexpr float kWheelDistanceFactor = 1.5f;
constexpr float kMinCameraDistance = 0.8f;
constexpr float kMaxCameraDistance = 8.0f;
constexpr float kMinFadeSeconds = 0.15f;
// The minimum plus this span is 4.0, so the slider's right end lands exactly on the maximum.
constexpr float kFadeSpanSeconds = 3.85f;
constexpr float kMaxFadeSeconds = 4.0f;

bool hit (const juce::Rectangle<float>& box, juce::Point<float> p) noexcept
{
    // An empty box never takes a press, so a control without a rectangle cannot be hit.
    return ! box.isEmpty() && box.contains (p);
}

// Returns the first box that holds the point, or -1. Callers use the index directly as a mode,
// pitch source, division or parameter number, so the order of the boxes carries meaning.
template <size_t N>
int hitIndex (const std::array<juce::Rectangle<float>, N>& boxes, juce::Point<float> p) noexcept
{
    for (size_t i = 0; i < N; ++i)
        if (hit (boxes[i], p))
            return (int) i;

    return -1;
}

float fractionAcross (const juce::Rectangle<float>& box, float x) noexcept
{
    // Clamped, so a drag past either end holds the end value. The box must have a width; on a
    // press, hit has already ruled out empty ones.
    return juce::jlimit (0.0f, 1.0f, (x - box.getX()) / box.getWidth());
}
} // namespace

void Oscilloscope::forwardToRoll (const juce::MouseEvent& e, void (juce::Component::*handler) (const juce::MouseEvent&))
{
    // The event is rewritten into the parent's coordinates. The member pointer still dispatches
    // virtually, so the parent's own override runs. Without a parent the event is dropped.
    if (auto* roll = getParentComponent())
        (roll->*handler) (e.getEventRelativeTo (roll));
}

void Oscilloscope::mouseMove (const juce::MouseEvent& e)
{
    const float s = VoiceStyle::uiScale();
    // The same margin as in startMoveOrResize, so the cursor changes exactly where a press would
    // resize.
    const bool overGrip = layout.resizeGrip.expanded (4.0f * s).contains (e.position);
    setMouseCursor (overGrip ? juce::MouseCursor::BottomRightCornerResizeCursor : juce::MouseCursor::NormalCursor);
}

void Oscilloscope::mouseDown (const juce::MouseEvent& e)
{
    // The menu opens even on a locked window: it is the way to unlock it.
    if (e.mods.isPopupMenu())
    {
        showContextMenu (e);
        return;
    }

    if (view.locked)
    {
        forwardToRoll (e, &juce::Component::mouseDown);
        return;
    }

    const auto p = e.position;

    // Returns before the picker, close and mode tests, so with the controls hidden a press can
    // only bring them back, move or resize.
    if (view.controlsHidden)
    {
        if (! pressWithControlsHidden (p))
            startMoveOrResize (p, e);

        return;
    }

    // Tested before the other controls, so that a press on the picker is not taken by something
    // beneath its panel.
    if (view.pickerOpen && pressPicker (p))
        return;

    if (hit (layout.hideButton, p))
    {
        setControlsHidden (true);
        return;
    }

    if (hit (layout.closeButton, p))
    {
        if (onClose)
            onClose();

        // Returns straight after the callback, so no member is used once the owner has been told
        // to close.
        return;
    }

    if (pressModeControls (p))
        return;

    startMoveOrResize (p, e);
}

// Returns false for a press elsewhere, which mouseDown then turns into a move or resize.
bool Oscilloscope::pressWithControlsHidden (juce::Point<float> p)
{
    if (! hit (layout.hideButton, p))
        return false;

    setControlsHidden (false);
    return true;
}

bool Oscilloscope::pressPicker (juce::Point<float> p)
{
    if (hit (layout.pickerSquare, p))
    {
        // The press sets a colour at once, and the flag lets mouseDrag go on from there.
        drag.pickerSquare = true;
        setPickerFromSquare (p);
        return true;
    }

    if (hit (layout.pickerStrip, p))
    {
        drag.pickerStrip = true;
        setPickerFromStrip (p);
        return true;
    }

    if (hit (layout.pickerReset, p))
    {
        // Only the flag is cleared; the custom colour itself and the picker's hue, saturation and
        // brightness keep their values.
        colours.hasCustomColour = false;
        view.pickerOpen = false;
        repaint();
        return true;
    }

    // Elsewhere on the panel the press falls through; outside it (but not on the swatch, which
    // toggles it itself) it closes the picker first.
    if (! hit (layout.pickerPanel, p) && ! hit (layout.swatch, p))
    {
        view.pickerOpen = false;
        repaint();
    }

    // The press is not used up, so the click that closes the picker can also switch a tab or start
    // a move.
    return false;
}

bool Oscilloscope::pressModeControls (juce::Point<float> p)
{
    // The slider's margin is tested ahead of the tabs and so wins where they overlap. Emptiness
    // has to be checked first, because expanding an empty rectangle would give it an area that
    // takes presses.
    if (view.displayMode == DisplayMode::groove && ! layout.fadeSlider.isEmpty()
        && layout.fadeSlider.expanded (6.0f * VoiceStyle::uiScale()).contains (p))
    {
        drag.fading = true;
        setFadeFromMouse (p.x);
        repaint();
        return true;
    }

    if (const int tab = hitIndex (layout.tabs, p); tab >= 0)
    {
        view.displayMode = (DisplayMode) tab;

        // XY and XYZ start their trails afresh.
        if (view.displayMode == DisplayMode::xy || view.displayMode == DisplayMode::xyz)
            phase.persistImage = {};

        repaint();
        return true;
    }

    if (hit (layout.learnButton, p))
    {
        // Arming also selects MIDI as the pitch source; disarming leaves that choice in place.
        if (wave.learnArmed)
        {
            wave.learnArmed = false;
        }
        else
        {
            wave.pitchSource = PitchSource::midi;
            wave.learnArmed = true;
        }

        repaint();
        return true;
    }

    if (hit (layout.swatch, p))
    {
        view.pickerOpen = ! view.pickerOpen;

        // Opening loads the custom colour back into the picker, so its values start from the
        // colour in use. Without one they stay as they were last set.
        if (view.pickerOpen && colours.hasCustomColour)
        {
            colours.pickerHue = colours.customColour.getHue();
            colours.pickerSaturation = colours.customColour.getSaturation();
            colours.pickerBrightness = colours.customColour.getBrightness();
        }

        repaint();
        return true;
    }

    switch (view.displayMode)
    {
        case DisplayMode::xy:
            if (const int slider = hitIndex (layout.xySliders, p); slider >= 0)
            {
                // The index is kept so the drag follows this slider even when the pointer leaves
                // its box; -1 means none.
                drag.activeXySlider = slider;
                setXYParam (slider, fractionAcross (layout.xySliders[(size_t) slider], p.x));
                repaint();
                return true;
            }
            break;

        case DisplayMode::xyz:
            if (const int slider = hitIndex (layout.xyzSliders, p); slider >= 0)
            {
                drag.activeXyzSlider = slider;
                setXYZParam (slider, fractionAcross (layout.xyzSliders[(size_t) slider], p.x));
                repaint();
                return true;
            }

            // Tested after the sliders, so a slider over the display still works. Taking the press
            // here also means that dragging the display turns the view and does not move the
            // window.
            if (hit (layout.displayArea, p))
            {
                drag.orbiting = true;
                drag.downPosition = p;
                drag.downYaw = phase.orbitYaw;
                drag.downPitch = phase.orbitPitch;
                return true;
            }
            break;

        case DisplayMode::wave:
            if (const int source = hitIndex (layout.sourceButtons, p); source >= 0)
            {
                wave.pitchSource = (PitchSource) source;
                repaint();
                return true;
            }

            // Only the chosen source's own buttons are tested: divisions for Snap, low or high for
            // Follow.
            if (wave.pitchSource == PitchSource::snap)
            {
                if (const int division = hitIndex (layout.snapButtons, p); division >= 0)
                {
                    wave.snapDivision = division;
                    repaint();
                    return true;
                }
            }
            else if (wave.pitchSource == PitchSource::follow)
            {
                if (const int side = hitIndex (layout.lowHighButtons, p); side >= 0)
                {
                    wave.followHigh = side == 1;
                    repaint();
                    return true;
                }
            }
            break;

        case DisplayMode::groove:
            // Its fade slider was handled at the top, so any other press falls through to moving
            // the window.
            break;
    }

    return false;
}

void Oscilloscope::startMoveOrResize (juce::Point<float> p, const juce::MouseEvent& e)
{
    const float s = VoiceStyle::uiScale();
    drag.downPosition = p;
    // Resizing measures in screen coordinates, because the window's own origin can shift while it
    // is being resized.
    drag.downScreenPosition = e.getScreenPosition();
    drag.downBounds = getBounds();

    if (layout.resizeGrip.expanded (4.0f * s).contains (p))
        drag.resizing = true;
    else
        drag.moving = true;
}

void Oscilloscope::mouseDrag (const juce::MouseEvent& e)
{
    if (view.locked)
    {
        forwardToRoll (e, &juce::Component::mouseDrag);
        return;
    }

    const auto p = e.position;
    auto* parent = getParentComponent();
    // Without a parent the window's present size serves as the limit.
    const int parentWidth = parent != nullptr ? parent->getWidth() : getWidth();
    const int parentHeight = parent != nullptr ? parent->getHeight() : getHeight();

    if (drag.fading)
    {
        setFadeFromMouse (p.x);
        repaint();
    }
    else if (drag.pickerSquare)
    {
        setPickerFromSquare (p);
    }
    else if (drag.pickerStrip)
    {
        setPickerFromStrip (p);
    }
    else if (drag.activeXySlider >= 0)
    {
        setXYParam (drag.activeXySlider, fractionAcross (layout.xySliders[(size_t) drag.activeXySlider], p.x));
        repaint();
    }
    else if (drag.activeXyzSlider >= 0)
    {
        setXYZParam (drag.activeXyzSlider, fractionAcross (layout.xyzSliders[(size_t) drag.activeXyzSlider], p.x));
        repaint();
    }
    else if (drag.orbiting)
    {
        // Both angles are worked out from the values at the press, not added up event by event.
        // Pitch therefore follows the pointer again as soon as it comes back within the limit.
        phase.orbitYaw = drag.downYaw + (p.x - drag.downPosition.x) * kOrbitRadiansPerPixel;
        phase.orbitPitch = juce::jlimit (-kMaxOrbitPitch, kMaxOrbitPitch,
                                         drag.downPitch + (p.y - drag.downPosition.y) * kOrbitRadiansPerPixel);
        repaint();
    }
    else if (drag.resizing)
    {
        // The whole movement since the press is applied to the bounds at the press, so clamping in
        // one event leaves no error in the next.
        setBounds (OscilloscopeMaths::resizedBounds (drag.downBounds, e.getScreenPosition() - drag.downScreenPosition,
                                                     parentWidth, parentHeight, VoiceStyle::uiScale()));
    }
    else if (drag.moving)
    {
        // The pointer's position is relative to a window that moves along with it, so getX is
        // added to get parent coordinates. Grabbed at 30 in a window at 100, with the pointer now
        // at 45, the new left edge is 115.
        const juce::Point<int> topLeft ((int) (p.x + (float) getX() - drag.downPosition.x),
                                        (int) (p.y + (float) getY() - drag.downPosition.y));
        setBounds (OscilloscopeMaths::movedBounds (getBounds(), topLeft, parentWidth, parentHeight));
    }
}

void Oscilloscope::mouseUp (const juce::MouseEvent& e)
{
    if (view.locked)
        forwardToRoll (e, &juce::Component::mouseUp);

    // Cleared whether or not the window is locked, so a lock set during a drag leaves no gesture
    // behind.
    drag.moving = drag.resizing = drag.orbiting = false;
    drag.pickerSquare = drag.pickerStrip = drag.fading = false;
    drag.activeXySlider = drag.activeXyzSlider = -1;
}

void Oscilloscope::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (view.displayMode != DisplayMode::xyz || ! hit (layout.displayArea, e.position))
        return;

    // These match the defaults of XyzCamera.
    phase.orbitPitch = 0.35f;
    phase.orbitYaw = 0.0f;
    phase.cameraDistance = 2.5f;
    repaint();
}

void Oscilloscope::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (view.displayMode != DisplayMode::xyz || ! hit (layout.displayArea, e.position))
    {
        // The default passes the wheel on to the roll.
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }

    // A positive deltaY brings the camera closer: 0.2 takes the distance from 2.5 to 2.2.
    phase.cameraDistance = juce::jlimit (kMinCameraDistance, kMaxCameraDistance,
                                         phase.cameraDistance - wheel.deltaY * kWheelDistanceFactor);
    repaint();
}

//==================================================================================================
// Picker and FADE

void Oscilloscope::setPickerFromSquare (juce::Point<float> p)
{
    const auto& square = layout.pickerSquare;
    colours.pickerSaturation = juce::jlimit (0.0f, 1.0f, (p.x - square.getX()) / square.getWidth());
    // Screen y grows downwards, so the top edge is full brightness: a quarter of the way down
    // gives 0.75.
    colours.pickerBrightness = juce::jlimit (0.0f, 1.0f, 1.0f - (p.y - square.getY()) / square.getHeight());
    applyPickerColour();
}

void Oscilloscope::setPickerFromStrip (juce::Point<float> p)
{
    // Hue is circular, so both ends of the strip give red.
    colours.pickerHue = fractionAcross (layout.pickerStrip, p.x);
    applyPickerColour();
}

void Oscilloscope::applyPickerColour()
{
    colours.customColour = juce::Colour::fromHSV (colours.pickerHue, colours.pickerSaturation,
                                                  colours.pickerBrightness, 1.0f);
    // Any change in the picker switches the custom colour on; the reset button is what switches it
    // off.
    colours.hasCustomColour = true;
    // Trails in the old colour would linger for seconds.
    phase.persistImage = {};
    repaint();
}

void Oscilloscope::setFadeFromMouse (float x) noexcept
{
    const auto& slider = layout.fadeSlider;
    // Halfway along gives 0.5 * 3.85 + 0.15 = 2.075 seconds. There is no repaint here, so the
    // callers do it.
    groove.fadeSeconds = juce::jlimit (kMinFadeSeconds, kMaxFadeSeconds,
                                       (x - slider.getX()) / slider.getWidth() * kFadeSpanSeconds + kMinFadeSeconds);
}
