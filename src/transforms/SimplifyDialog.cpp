/*
 * Draws the point-reduction panel and turns pointer and key input into field changes and
 * callbacks. The rectangles are computed afresh from the current size and UI scale, so painting,
 * hit testing and the cursor agree without a cached layout. A press in the header band starts a
 * panel move; other presses go through pointerPressed(), where one on the slider also starts a
 * drag that lasts until release. Fields are updated before their callback runs, so the opener can
 * read them from inside it. Applying and cancelling are only reported; the panel doesn't close
 * itself here.
 */
#include "transforms/SimplifyDialog.h"

#include "transforms/DialogKeys.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
// Measures at 100 % scale.
constexpr float kEdge = 20.0f;
// 38 from the right edge less the 24 of the box leaves a margin of 14, the same as above it.
constexpr float kCloseBoxSize = 24.0f;
constexpr float kCloseBoxFromRight = 38.0f;
constexpr float kHeaderTop = 14.0f;
/** A press above this moves the panel. */
constexpr float kHeaderBandHeight = 42.0f;
constexpr float kSliderTop = 76.0f;
constexpr float kSliderHeight = 24.0f;
// The slider's press area ends at 100 and its end labels at 104, so the options start just below.
// Their two rows reach 150 and the buttons take the bottom 42, so the panel needs a height of at
// least 192 at 100 % to keep them apart.
constexpr float kOptionTop = 110.0f;
constexpr float kOptionRowHeight = 20.0f;
constexpr float kOptionBoxSize = 13.0f;
constexpr float kOptionWidth = 150.0f;
constexpr float kButtonWidth = 90.0f;
constexpr float kButtonHeight = 28.0f;
constexpr float kButtonGap = 10.0f;

const juce::Colour kSimplifyOutline { 0xFF334155 };
const juce::Colour kTrack { 0xFF1E293B };
const juce::Colour kMutedText { 0xFF94A3B8 };
const juce::Colour kLabelText { 0xFFB0BEC5 };
const juce::Colour kEndLabelText { 0xFF64748B };
const juce::Colour kCancelRed { 0xFFEF4444 };
const juce::Colour kApplyGreen { 0xFF22C55E };
} // namespace

//==================================================================================================
SimplifyDialog::SimplifyDialog()
{
    // The panel has no child components, so it must be able to take the focus itself for
    // keyPressed() to receive Return and Escape.
    setWantsKeyboardFocus (true);
}

SimplifyDialog::~SimplifyDialog()
{
    onTargetChanged = nullptr;
    onApply = nullptr;
    onCancel = nullptr;
}

// Depends on nothing but its arguments, so a layout can be worked out for any size without a
// panel. The buttons hang from the right and bottom edges, the close box from the right; the
// slider stretches with the width and the options stay at the left.
SimplifyDialog::Layout SimplifyDialog::layoutFor (juce::Rectangle<float> bounds, float s)
{
    Layout layout;
    const float w = bounds.getWidth();
    const float h = bounds.getHeight();

    layout.sliderMargin = kEdge * s;
    layout.closeBox = { w - kCloseBoxFromRight * s, kHeaderTop * s, kCloseBoxSize * s, kCloseBoxSize * s };
    layout.slider = { layout.sliderMargin, kSliderTop * s, w - 2.0f * layout.sliderMargin, kSliderHeight * s };
    layout.removeBeziersBox = { kEdge * s, kOptionTop * s, kOptionWidth * s, kOptionRowHeight * s };
    layout.roundToSemitoneBox = layout.removeBeziersBox.translated (0.0f, kOptionRowHeight * s);
    layout.header = { 0.0f, 0.0f, w, kHeaderBandHeight * s };

    // Leaves 14 units under the buttons: at 100 % and a height of 200 they span 158 to 186.
    const float buttonY = h - (kHeaderTop + kButtonHeight) * s;
    layout.apply = { w - (kEdge + kButtonWidth) * s, buttonY, kButtonWidth * s, kButtonHeight * s };
    layout.cancel = layout.apply.translated (-(kButtonWidth + kButtonGap) * s, 0.0f);
    return layout;
}

SimplifyDialog::Layout SimplifyDialog::getLayout() const
{
    return layoutFor (getLocalBounds().toFloat(), VoiceStyle::uiScale());
}

// Linear from the left end of the track. At 100 %, a width of 300 and maximum 64, the track is 260
// wide from x = 20; x = 150 gives t = 0.5, so 62 * 0.5 + 2 = 33.
int SimplifyDialog::targetForX (float x) const
{
    const auto layout = getLayout();
    const float trackWidth = (float) getWidth() - 2.0f * layout.sliderMargin;
    // A panel too narrow for a track, or not sized yet, gives t = 0 instead of a division by zero.
    const float t = trackWidth > 0.0f ? juce::jlimit (0.0f, 1.0f, (x - layout.sliderMargin) / trackWidth) : 0.0f;
    // With a maximum below 2 the sum would still be 2, so the outer min brings it down to maximum.
    return std::min (maximum, juce::roundToInt ((float) (maximum - 2) * t) + 2);
}

juce::String SimplifyDialog::getCountText() const
{
    if (curveCount == 1)
        return juce::String (pointCount) + " points on 1 note";

    return juce::String (pointCount) + " points across " + juce::String (curveCount) + " notes";
}

// Calling an empty std::function throws, hence the test. onTargetChanged takes an argument and is
// tested where it is called.
void SimplifyDialog::call (const std::function<void()>& callback)
{
    if (callback)
        callback();
}

void SimplifyDialog::setTargetFromX (float x)
{
    const int value = targetForX (x);

    // Many pointer moves fall on the same whole amount; leaving here spares the opener a new
    // preview for each of them.
    if (value == target)
        return;

    target = value;

    if (onTargetChanged)
        onTargetChanged (target);

    repaint();
}

// Takes the field itself by reference, so one function serves both options. The callback carries
// only the amount, so the opener has to read the flags from the panel, which is why the flip comes
// first.
void SimplifyDialog::toggle (bool& option)
{
    option = ! option;

    // The roll rebuilds the preview with the new option at the same amount.
    if (onTargetChanged)
        onTargetChanged (target);

    repaint();
}

juce::MouseCursor::StandardCursorType SimplifyDialog::cursorAt (juce::Point<float> position) const
{
    const auto layout = getLayout();

    // Tested before the header, because the close box lies inside the header band (14 to 38 of its
    // 42 units) and would otherwise show the dragging hand.
    for (const auto& part : { layout.closeBox, layout.slider, layout.removeBeziersBox, layout.roundToSemitoneBox,
                              layout.apply, layout.cancel })
        if (part.contains (position))
            return juce::MouseCursor::PointingHandCursor;

    return layout.header.contains (position) ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor;
}

void SimplifyDialog::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (cursorAt (e.position));
    repaint();
}

void SimplifyDialog::pointerPressed (juce::Point<float> position)
{
    const auto layout = getLayout();

    if (layout.closeBox.contains (position))
    {
        call (onCancel);
    }
    else if (layout.slider.contains (position))
    {
        // From here on pointerDragged() follows x alone, so the pointer may leave the slider's
        // height or ends and the amount still tracks it, clamped.
        draggingSlider = true;
        setTargetFromX (position.x);
    }
    else if (layout.removeBeziersBox.contains (position))
    {
        toggle (removeBeziers);
    }
    else if (layout.roundToSemitoneBox.contains (position))
    {
        toggle (roundToSemitone);
    }
    else if (layout.apply.contains (position))
    {
        call (onApply);
    }
    else if (layout.cancel.contains (position))
    {
        call (onCancel);
    }
}

void SimplifyDialog::pointerDragged (juce::Point<float> position)
{
    // The flag stays false for a press that began elsewhere, so dragging from a button or option
    // across the slider changes nothing.
    if (draggingSlider && ! headerDrag.isDragging())
        setTargetFromX (position.x);
}

// Ends both kinds of drag without asking which one was running, so no state carries over to the
// next press.
void SimplifyDialog::pointerReleased()
{
    draggingSlider = false;
    headerDrag.end();
}

void SimplifyDialog::mouseDown (const juce::MouseEvent& e)
{
    const auto layout = getLayout();

    // The header band moves the panel; its close box still closes it.
    if (layout.header.contains (e.position) && ! layout.closeBox.contains (e.position))
    {
        headerDrag.begin (*this, e);
        return;
    }

    pointerPressed (e.position);
}

void SimplifyDialog::mouseDrag (const juce::MouseEvent& e)
{
    if (headerDrag.isDragging())
    {
        // The clamp below corrects the position this leaves. In a parent 800 wide, a panel of 300
        // may have its left edge at 0 to 500; a panel larger than its parent gets the range 0 to 0
        // and is pinned to the top left.
        headerDrag.follow (*this, e);

        // This small panel stays wholly inside the roll, not only its header's reach.
        if (const auto* parent = getParentComponent())
            setTopLeftPosition (juce::jlimit (0, juce::jmax (0, parent->getWidth() - getWidth()), getX()),
                                juce::jlimit (0, juce::jmax (0, parent->getHeight() - getHeight()), getY()));
    }

    // Does nothing while the header is being dragged, since pointerDragged() checks for that
    // itself.
    pointerDragged (e.position);
}

void SimplifyDialog::mouseUp (const juce::MouseEvent&)     { pointerReleased(); }

bool SimplifyDialog::keyPressed (const juce::KeyPress& key)
{
    // The result tells JUCE whether the key was used; an unused key is passed on to the parent
    // component.
    return answerCancelOrApplyKey (key, onCancel, onApply);
}

void SimplifyDialog::paint (juce::Graphics& g)
{
    const float s = VoiceStyle::uiScale();
    const auto layout = getLayout();
    // Half a pixel in, so the one pixel outline falls on whole pixels and isn't cut off at the
    // edge.
    const auto bounds = getLocalBounds().toFloat().reduced (0.5f);
    const auto accent = ThemeStore::get().getAccent();

    g.setColour (juce::Colour (0xF00F172A));
    g.fillRoundedRectangle (bounds, 10.0f * s);
    g.setColour (kSimplifyOutline);
    g.drawRoundedRectangle (bounds, 10.0f * s, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.drawHorizontalLine (1, bounds.getX() + 10.0f * s, bounds.getRight() - 10.0f * s);

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraBold (15.0f));
    g.drawText ("Simplify Pitch Points", juce::Rectangle<float> (kEdge * s, kHeaderTop * s, bounds.getWidth() - 70.0f * s, 20.0f * s),
                juce::Justification::centredLeft);
    VoiceStyle::drawCloseIcon (g, layout.closeBox, false);

    g.setColour (kMutedText);
    g.setFont (VoiceStyle::juraMedium (10.5f));
    g.drawText (getCountText(), juce::Rectangle<float> (kEdge * s, 38.0f * s, bounds.getWidth() - 2.0f * kEdge * s, 14.0f * s),
                juce::Justification::centredLeft);

    const auto labelRow = juce::Rectangle<float> (kEdge * s, 56.0f * s, bounds.getWidth() - 2.0f * kEdge * s, 16.0f * s);
    g.setColour (kLabelText);
    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.drawText ("Points", labelRow, juce::Justification::centredLeft);
    g.setColour (juce::Colours::white);
    g.drawText (juce::String (target), labelRow, juce::Justification::centredRight);

    // The visible track is 6 units high, centred in the 24 unit area that takes the press.
    const auto track = layout.slider.withSizeKeepingCentre (layout.slider.getWidth(), 6.0f * s);
    // The inverse of targetForX(): 33 of 64 gives 31 / 62 = 0.5, so the knob sits at the step
    // nearest the pointer. With a maximum of 2 there is no span to divide by and the knob rests at
    // the left.
    const float fraction = maximum > 2 ? (float) (target - 2) / (float) (maximum - 2) : 0.0f;
    g.setColour (kTrack);
    g.fillRoundedRectangle (track, 3.0f * s);
    g.setColour (accent);
    g.fillRoundedRectangle (track.withWidth (track.getWidth() * fraction), 3.0f * s);
    g.setColour (juce::Colours::white);
    g.fillEllipse (juce::Rectangle<float> (12.0f * s, 12.0f * s).withCentre ({ track.getX() + track.getWidth() * fraction, track.getCentreY() }));

    // The slider's two ends under the track.
    const auto endLabels = juce::Rectangle<float> (track.getX(), track.getBottom() + 3.0f * s, track.getWidth(), 10.0f * s);
    g.setColour (kEndLabelText);
    g.setFont (VoiceStyle::juraMedium (8.5f));
    g.drawText ("2", endLabels, juce::Justification::centredLeft);
    g.drawText (juce::String (maximum), endLabels, juce::Justification::centredRight);

    const auto drawOption = [&] (juce::Rectangle<float> row, const juce::String& label, bool on)
    {
        // Squares off the left end of the row and centres it vertically. The press area is the
        // whole row, so the label toggles the option too.
        const auto box = row.withWidth (kOptionBoxSize * s).withSizeKeepingCentre (kOptionBoxSize * s, kOptionBoxSize * s);
        g.setColour (on ? accent.withAlpha (0.25f) : kTrack);
        g.fillRoundedRectangle (box, 2.0f * s);
        g.setColour (on ? accent : kSimplifyOutline);
        g.drawRoundedRectangle (box, 2.0f * s, 1.0f);

        if (on)
        {
            g.setColour (juce::Colours::white);
            g.setFont (juce::Font (9.0f * s));
            g.drawText (juce::String::charToString ((juce::juce_wchar) 0x2713), box, juce::Justification::centred);
        }

        g.setColour (kLabelText);
        g.setFont (VoiceStyle::juraMedium (10.5f));
        g.drawText (label, row.withTrimmedLeft ((kOptionBoxSize + 6.0f) * s), juce::Justification::centredLeft);
    };

    drawOption (layout.removeBeziersBox, "Remove Beziers", removeBeziers);
    drawOption (layout.roundToSemitoneBox, "Round to Semitone", roundToSemitone);

    // Fills the same rectangles pointerPressed() tests, so what looks like a button is exactly
    // what can be pressed.
    const auto drawButton = [&] (juce::Rectangle<float> area, const juce::String& text, juce::Colour colour)
    {
        g.setColour (colour);
        g.fillRoundedRectangle (area, 6.0f * s);
        g.setColour (juce::Colours::white);
        g.setFont (VoiceStyle::juraBold (12.0f));
        g.drawText (text, area, juce::Justification::centred);
    };

    drawButton (layout.cancel, "Cancel", kCancelRed);
    drawButton (layout.apply, "Apply", kApplyGreen);
}
