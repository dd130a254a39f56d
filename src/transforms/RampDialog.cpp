/*
 * Runs the ramp dialog: the canvas, sliders, shape buttons and painted switches change the shape
 * or its settings, and pushPreview then lays the shape onto a reference note and hands the points
 * to onPreview. The Start/End, time, On/Off and New Seed controls are not child components.
 * resized computes their rectangles, paint draws them and mouseDown tests clicks against them, so
 * the three must agree. The dialog sets its own height, which grows while the free time slider is
 * shown.
 */
#include "transforms/RampDialog.h"

#include "transforms/DurationText.h"
#include "transforms/RampCurve.h"
#include "transforms/SegmentStripPainter.h"
#include "ui/foundation/KeyBindings.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
constexpr double kMinDepth = 1.0;
constexpr double kMaxDepth = 48.0;
constexpr double kDepthStep = 0.5;
constexpr double kInitialDepth = 7.0;
// In beats, and also the slider's step, so free times chosen on the slider are multiples of 1/16.
constexpr double kMinFreeTime = 1.0 / 16.0;
constexpr double kMaxFreeTime = 4.0;
/** A preset is lit when the time lies this close to it. */
constexpr double kPresetTolerance = 0.001;
/** The share of the time strip that "FREE" takes. */
constexpr float kFreeShare = 0.175f;

const juce::Colour kRampCardTop { 0xF20E1220 };
const juce::Colour kRampCardBottom { 0xF2060A12 };
const juce::Colour kRampOutline { 0xFF334155 };
const juce::Colour kSubtitle { 0xFF64748B };
const juce::Colour kRampMuted { 0xFF94A3B8 };
const juce::Colour kValueText { 0xFFA0AEC0 };
const juce::Colour kRampRule { 0xFF252530 };

const juce::String kHint { "Click: add  |  Right: del  |  Mid: bezier  |  Shift: snap" };

int rampPx (float s, float units) noexcept
{
    // Cuts to whole pixels: 11 units at scale 1.25 are 13.75 and become 13. A sum of two calls can
    // therefore differ by a pixel from one call with the summed units.
    return (int) (units * s);
}

bool inside (const juce::Rectangle<int>& r, juce::Point<int> p) noexcept
{
    // The right and bottom edges do not belong to the rectangle, so a point on the border of two
    // touching segments hits only the second. An empty rectangle is never hit.
    return r.getWidth() > 0 && r.getHeight() > 0 && p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY()
           && p.y < r.getBottom();
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}

CurvePoint handled (double time, double value, double inX, double inY, double outX, double outY)
{
    CurvePoint p (time, value);
    p.handleInX = inX;
    p.handleInY = inY;
    p.handleOutX = outX;
    p.handleOutY = outY;
    return p;
}

juce::Colour lightened (juce::Colour c)
{
    // Moves each channel about a sixth of the way to white: 100 becomes 125, and 255 stays. The
    // result is opaque whatever the alpha of the input.
    const auto lift = [] (juce::uint8 v) { return (juce::uint8) (255.0 - (255.0 - v) * 0.8333); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()));
}
} // namespace

CurvePointList RampDialog::shapePoints (int k)
{
    // All shapes are written for the start of a note and end at (1, 0), so the ramp runs into the
    // base pitch. Shape 1 comes down from above, the others rise from below. Shape 2 gets its S
    // form from its two handles, while 3 and 4 bend through extra points. An index without a case
    // gives the default shape.
    switch (k)
    {
        case 1:  return { CurvePoint (0.0, 1.0), CurvePoint (1.0, 0.0) };
        case 2:  return { handled (0.0, -1.0, 0.0, 0.0, 0.3, 0.0), handled (1.0, 0.0, -0.3, 0.0, 0.0, 0.0) };
        case 3:  return { CurvePoint (0.0, -1.0), CurvePoint (0.5, -0.75), CurvePoint (0.8, -0.35), CurvePoint (1.0, 0.0) };
        case 4:  return { CurvePoint (0.0, -1.0), CurvePoint (0.2, -0.35), CurvePoint (0.5, -0.1), CurvePoint (1.0, 0.0) };
        default: return defaultRampShape();
    }
}

std::vector<juce::Point<float>> RampDialog::shapeIconPoints (int k)
{
    // Plain points for the small button pictures, without handles, so the S of shape 2 is traced
    // through five points. These are separate from shapePoints: a changed shape needs its icon
    // changed here as well.
    switch (k)
    {
        case 1:  return { { 0.0f, 1.0f }, { 1.0f, 0.0f } };
        case 2:  return { { 0.0f, -1.0f }, { 0.25f, -0.95f }, { 0.5f, -0.5f }, { 0.75f, -0.05f }, { 1.0f, 0.0f } };
        case 3:  return { { 0.0f, -1.0f }, { 0.25f, -0.9f }, { 0.5f, -0.7f }, { 0.75f, -0.3f }, { 1.0f, 0.0f } };
        case 4:  return { { 0.0f, -1.0f }, { 0.25f, -0.3f }, { 0.5f, -0.1f }, { 0.75f, -0.02f }, { 1.0f, 0.0f } };
        default: return { { 0.0f, -1.0f }, { 1.0f, 0.0f } };
    }
}

juce::String RampDialog::subtitleText()
{
    // Looked up on every call. layoutHeader measures this text and paint draws it, so a new key
    // binding shows at the next repaint, but the room for it is only measured again by the next
    // resized.
    const auto key = KeyBindings::get().getKeyLetter (KeyBindings::quickRamp).toUpperCase();
    return "Quick Apply: " + key + "   Settings: Ctrl+" + key;
}

RampDialog::RampDialog()
{
    // Set before its first use on the next line; the New Seed button draws through the same
    // function.
    drawSeed = [] { return static_cast<std::int32_t> (juce::Random::getSystemRandom().nextInt()); };
    seed = drawSeed();

    canvas.minValue = -1.0;
    canvas.maxValue = 1.0;
    canvas.xDivisions = 8;
    canvas.yDivisions = 4;
    // The points go in before onChange is installed, so filling the canvas here cannot start a
    // preview.
    canvas.setPoints (shapePoints (0));
    canvas.onChange = [this] { pushPreview(); };
    addAndMakeVisible (canvas);

    for (int k = 0; k < shapeCount; ++k)
    {
        auto& button = shapeButtons[(size_t) k];
        button.selected = k == 0;
        // k is captured by value, because the loop variable is gone by the time a button is
        // clicked.
        button.onClick = [this, k] { chooseShape (k); };
        addAndMakeVisible (button);
    }

    updateShapeIcons();

    const auto setUpLabel = [this] (juce::Label& label, const juce::String& text, juce::Font font, juce::Colour colour,
                                    juce::Justification justification)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (font);
        label.setColour (juce::Label::textColourId, colour);
        label.setJustificationType (justification);
        label.setBorderSize ({});
        addAndMakeVisible (label);
    };

    setUpLabel (depthCaption, "Depth (st)", VoiceStyle::juraSemiBold (16.0f), juce::Colours::white, juce::Justification::centredLeft);
    setUpLabel (depthValue, juce::String (kInitialDepth, 1), VoiceStyle::juraMedium (16.0f), kValueText,
                juce::Justification::centredRight);
    setUpLabel (timeCaption, "Time", VoiceStyle::juraSemiBold (16.0f), juce::Colours::white, juce::Justification::centredLeft);
    setUpLabel (timeReadout, {}, VoiceStyle::juraMedium (16.0f), kValueText, juce::Justification::centredRight);

    // One click opens the editor, and losing focus keeps the typed text, which then reaches
    // depthTyped.
    depthValue.setEditable (true, false, false);
    depthValue.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xFF0F0F14));
    depthValue.setColour (juce::Label::textWhenEditingColourId, kValueText);
    depthValue.setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (0xFF3A3A48));
    depthValue.onTextChange = [this] { depthTyped(); };

    for (auto* slider : { &depthSlider, &timeSlider })
    {
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider->setLookAndFeel (&sliderLook);
        // Both sliders are added hidden. Depth is shown a few lines below; the time slider's
        // visibility follows freeTime in resized and mouseDown.
        addChildComponent (*slider);
    }

    depthSlider.setRange (kMinDepth, kMaxDepth, kDepthStep);
    depthSlider.onValueChange = [this] { depthChanged(); };
    depthSlider.setVisible (true);
    // Announced on the message loop, so the first preview reaches callbacks installed after this.
    depthSlider.setValue (kInitialDepth, juce::sendNotificationAsync);

    timeSlider.setRange (kMinFreeTime, kMaxFreeTime, kMinFreeTime);
    // Silent, so that a timeBeats the slider has to round to its step is not overwritten by the
    // rounded value.
    timeSlider.setValue (timeBeats, juce::dontSendNotification);
    timeSlider.onValueChange = [this]
    {
        timeBeats = timeSlider.getValue();
        updateTimeLabel();
        pushPreview();
    };

    applyButton.setText ("Apply");
    applyButton.setGlowColour (juce::Colour (0xFF22C55E));
    applyButton.setMode (1);
    // Does nothing while no callback is set. The dialog neither applies the ramp nor closes itself
    // here; that is left to the callback.
    applyButton.onClick = [this] { juce::NullCheckedInvocation::invoke (onApply); };
    cancelButton.setText ("Cancel");
    cancelButton.setGlowColour (juce::Colour (0xFFEF4444));
    cancelButton.setMode (2);
    cancelButton.onClick = [this] { juce::NullCheckedInvocation::invoke (onCancel); };
    addAndMakeVisible (applyButton);
    addAndMakeVisible (cancelButton);

    updateTimeLabel();
}

RampDialog::~RampDialog()
{
    // The sliders hold a plain pointer to sliderLook, so they must let go of it before the members
    // are destroyed.
    depthSlider.setLookAndFeel (nullptr);
    timeSlider.setLookAndFeel (nullptr);
}

CurvePointList RampDialog::buildRampCurve (double noteLength, double base) const
{
    // The leading :: picks the free function; without it the name would find this method, which
    // takes other arguments. The canvas already holds the mirrored shape when atEnd is set, so its
    // points are passed on as they are.
    return ::buildRampCurve (canvas.getPoints(), getDepth(), timeBeats, atEnd, noteLength, base);
}

void RampDialog::pushPreview()
{
    // The points may be empty, for instance when refLength is under 0.001 beats; the callback is
    // still called with them.
    if (onPreview)
        onPreview (buildRampCurve (refLength, refBase));
}

void RampDialog::updateTimeLabel()
{
    timeReadout.setText (formatBeatsAsDuration (timeBeats, bpm), juce::dontSendNotification);
    // The label redraws itself, but the lit time segment is painted by the dialog, so the dialog
    // needs its own repaint.
    repaint();
}

void RampDialog::updateShapeIcons()
{
    for (int k = 0; k < shapeCount; ++k)
    {
        // Starts from the unmirrored icon each time, so repeated calls do not flip it back. The
        // canvas is different: its current points are mirrored in place, and only when the side
        // changes.
        auto icon = shapeIconPoints (k);

        if (atEnd)
            for (auto& p : icon)
                p.x = 1.0f - p.x;

        shapeButtons[(size_t) k].setPoints (std::move (icon));
    }
}

int RampDialog::litTimeSegment() const
{
    // The result is an index into timeSegments: 0 for FREE, 1 and up for the presets, -1 when no
    // preset matches. While freeTime is set, FREE stays lit even if the time equals a preset, so
    // only one segment is ever lit.
    if (freeTime)
        return 0;

    for (int i = 0; i < presetCount; ++i)
        if (std::abs (timePresets[(size_t) i] - timeBeats) < kPresetTolerance)
            return i + 1;

    return -1;
}

void RampDialog::chooseShape (int k)
{
    // Replaces whatever was drawn by hand. The stored shapes are start ramps, so an end ramp is
    // mirrored before the preview goes out.
    canvas.setPoints (shapePoints (k));

    if (atEnd)
        canvas.flipHorizontally();

    for (int i = 0; i < shapeCount; ++i)
    {
        shapeButtons[(size_t) i].selected = i == k;
        shapeButtons[(size_t) i].repaint();
    }

    pushPreview();
}

void RampDialog::depthChanged()
{
    const double depth = getDepth();
    // Two grid rows per whole unit of depth: 7 gives 14, 7.5 rounds to 8 and gives 16, and from 12
    // on the limit of 24 holds. The count is always even, which keeps a grid line on value 0, the
    // base pitch.
    canvas.yDivisions = juce::jlimit (2, 24, 2 * std::max (1, (int) std::lround (depth)));
    canvas.repaint();
    depthValue.setText (juce::String (depth, 1), juce::dontSendNotification);
    pushPreview();
}

void RampDialog::depthTyped()
{
    // Text that does not start with a number reads as 0, which lies outside the range.
    const double typed = depthValue.getText().trim().getDoubleValue();

    // Sent synchronously, so depthChanged has finished before the text is written again below. The
    // slider rounds to half steps, so 7.3 becomes 7.5.
    if (typed >= kMinDepth && typed <= kMaxDepth)
        depthSlider.setValue (typed, juce::sendNotificationSync);

    // Runs for refused input too: typing 60 or a word puts the current depth back in the label.
    depthValue.setText (juce::String (getDepth(), 1), juce::dontSendNotification);
}

//==================================================================================================
void RampDialog::layoutHeader (float s, int width, int& contentTop)
{
    // These fonts must match the ones paint uses for the same texts, or the measured areas no
    // longer fit.
    const auto titleFont = VoiceStyle::juraSemiBold (20.0f);
    const auto smallFont = VoiceStyle::juraMedium (11.0f);
    const auto subtitle = subtitleText();

    const int titleWidth = (int) std::ceil (textWidth (titleFont, "Ramp Generator"));
    titleArea = { rampPx (s, 14.0f), rampPx (s, 8.0f), titleWidth, (int) std::ceil (titleFont.getHeight()) };

    const int subtitleWidth = (int) std::ceil (textWidth (smallFont, subtitle));
    const int subtitleHeight = (int) std::ceil (smallFont.getHeight());
    const int besideX = titleArea.getRight() + rampPx (s, 12.0f);
    int lineBottom = titleArea.getBottom();

    // The last 44 units of the width are kept free for the dots that paint draws there. A subtitle
    // that would reach into them goes on a line of its own, which pushes the hint and all the
    // content below it down.
    if (besideX + subtitleWidth <= width - rampPx (s, 44.0f))
    {
        subtitleArea = { besideX, titleArea.getCentreY() - subtitleHeight / 2, subtitleWidth, subtitleHeight };
    }
    else
    {
        subtitleArea = { titleArea.getX(), titleArea.getBottom() + rampPx (s, 4.0f), subtitleWidth, subtitleHeight };
        lineBottom = subtitleArea.getBottom();
    }

    hintArea = { titleArea.getX(), lineBottom + rampPx (s, 4.0f), width - 2 * titleArea.getX(), subtitleHeight };
    // mouseDown treats everything above this height as the drag handle, and the content starts 6
    // units further down, so no control lies in the handle.
    dragZoneHeight = (float) hintArea.getBottom() + 2.0f * s;
    contentTop = (int) std::ceil ((float) hintArea.getBottom() + 8.0f * s);
}

void RampDialog::resized()
{
    const float s = Settings::get().getUiScale();
    const int W = getWidth();
    const int m = rampPx (s, 12.0f);
    const int inner = W - 2 * m;

    int top = 0;
    layoutHeader (s, W, top);

    // Start/End toggle.
    const auto toggleFont = VoiceStyle::juraSemiBold (13.0f);
    const int toggleHeight = rampPx (s, 28.0f) - rampPx (s, 2.0f);
    // The text with 22 units of padding, but never narrower than the fixed minimum.
    const int startWidth = std::max ((int) (textWidth (toggleFont, "Start") + 22.0f * s), rampPx (s, 55.0f));
    const int endWidth = std::max ((int) (textWidth (toggleFont, "End") + 22.0f * s), rampPx (s, 48.0f));
    startArea = { m, top + rampPx (s, 1.0f), startWidth, toggleHeight };
    endArea = { startArea.getRight(), startArea.getY(), endWidth, toggleHeight };

    canvas.setBounds (m, top + rampPx (s, 28.0f) + rampPx (s, 4.0f), inner, rampPx (s, 96.0f));

    // Shape buttons share the width with 4s gaps.
    const int gap = rampPx (s, 4.0f);
    const int buttonsY = canvas.getBottom() + gap;
    for (int k = 0; k < shapeCount; ++k)
    {
        // Both edges come from the full width, so rounding does not add up. For five buttons,
        // inner = 300 and gap = 4, the left edges lie at 0, 60, 121, 182 and 243 from the margin,
        // the widths are 56 and then 57, and the last button ends exactly at 300.
        const int x0 = m + (inner + gap) * k / shapeCount;
        const int x1 = m + (inner + gap) * (k + 1) / shapeCount - gap;
        shapeButtons[(size_t) k].setBounds (x0, buttonsY, x1 - x0, rampPx (s, 28.0f));
    }

    // The y positions of the dividing lines that paint draws. Each row below is placed from the
    // one above it, so a changed height moves everything that follows.
    rulePositions[0] = buttonsY + rampPx (s, 28.0f) + rampPx (s, 6.0f);

    const int depthRow = rulePositions[0] + rampPx (s, 8.0f);
    const int rowHeight = rampPx (s, 28.0f);
    const int depthCaptionWidth = std::max (rampPx (s, 95.0f),
                                            (int) (textWidth (VoiceStyle::juraSemiBold (16.0f), "Depth (st)") + 8.0f * s));
    const int valueWidth = rampPx (s, 65.0f);
    depthCaption.setBounds (m, depthRow, depthCaptionWidth, rowHeight);
    depthValue.setBounds (W - m - valueWidth, depthRow, valueWidth, rowHeight);
    depthSlider.setBounds (m + depthCaptionWidth, depthRow, depthValue.getX() - rampPx (s, 6.0f) - (m + depthCaptionWidth),
                           rowHeight);

    rulePositions[1] = depthRow + rowHeight + rampPx (s, 4.0f);

    const int timeRow = rulePositions[1] + rampPx (s, 8.0f);
    const int timeRowHeight = rampPx (s, 20.0f);
    timeCaption.setBounds (m, timeRow, rampPx (s, 55.0f), timeRowHeight);
    timeReadout.setBounds (W - m - rampPx (s, 72.0f), timeRow, rampPx (s, 72.0f), timeRowHeight);

    const int segmentsY = timeRow + timeRowHeight + rampPx (s, 6.0f);
    const int segmentHeight = rampPx (s, 24.0f);
    const int freeWidth = (int) ((float) inner * kFreeShare);
    timeSegments[0] = { m, segmentsY, freeWidth, segmentHeight };
    for (int i = 0; i < presetCount; ++i)
    {
        // No gap here: a segment's right edge is computed just like the next one's left edge, so
        // the strip has neither holes nor overlaps.
        const int x0 = m + freeWidth + (inner - freeWidth) * i / presetCount;
        const int x1 = m + freeWidth + (inner - freeWidth) * (i + 1) / presetCount;
        timeSegments[(size_t) i + 1] = { x0, segmentsY, x1 - x0, segmentHeight };
    }

    // The free slider adds a row of its own, and everything from the last rule down moves with it.
    // That is why a change of freeTime needs a new layout and not just a repaint.
    if (freeTime)
    {
        timeSlider.setBounds (m, timeSegments[0].getBottom() + rampPx (s, 6.0f), inner, rampPx (s, 28.0f));
        rulePositions[2] = timeSlider.getBottom() + rampPx (s, 4.0f);
    }
    else
    {
        timeSlider.setBounds ({});
        rulePositions[2] = timeSegments[0].getBottom() + rampPx (s, 6.0f);
    }

    timeSlider.setVisible (freeTime);

    const auto captionFont = VoiceStyle::juraMedium (15.0f);
    const float widerCaption = std::max (textWidth (captionFont, "Extend MIDI"), textWidth (captionFont, "Rand. Depth"));
    // Both switches start at the same x, set by the wider caption, so the On and Off halves line
    // up in two columns.
    const int halvesX = m + std::max (rampPx (s, 126.0f), (int) ((float) m + widerCaption));
    const int halfWidth = rampPx (s, 44.0f), halfHeight = rampPx (s, 22.0f);

    const auto layToggle = [&] (ToggleAreas& areas, int rowTop)
    {
        areas.caption = { m, rowTop, halvesX - m, rowHeight };
        areas.on = { halvesX, rowTop + rampPx (s, 3.0f), halfWidth, halfHeight };
        areas.off = { areas.on.getRight(), areas.on.getY(), halfWidth, halfHeight };
    };

    const int extendRow = rulePositions[2] + rampPx (s, 12.0f);
    const int randomRow = extendRow + rampPx (s, 28.0f) + rampPx (s, 3.0f);
    layToggle (extendAreas, extendRow);
    layToggle (randomAreas, randomRow);

    const int seedWidth = std::max ((int) (textWidth (VoiceStyle::juraSemiBold (11.0f), "New Seed") + 16.0f * s), rampPx (s, 75.0f));
    newSeedArea = { randomAreas.off.getRight() + rampPx (s, 8.0f), randomAreas.off.getY(), seedWidth, halfHeight };

    const int buttonY = randomRow + rampPx (s, 28.0f) + rampPx (s, 8.0f);
    const int buttonWidth = rampPx (s, 104.0f), buttonHeight = rampPx (s, 32.0f);
    cancelButton.setBounds (W - rampPx (s, 6.0f) - buttonWidth, buttonY, buttonWidth, buttonHeight);
    // At scale 1, Apply spans W - 224 to W - 120 and Cancel W - 110 to W - 6, which leaves 10
    // pixels between them.
    applyButton.setBounds (W - rampPx (s, 208.0f) - rampPx (s, 16.0f), buttonY, buttonWidth, buttonHeight);

    const int height = buttonY + buttonHeight + rampPx (s, 10.0f);

    // setSize calls resized again. The width is unchanged, so the second pass arrives at the same
    // height and the recursion ends there; without the test it would depend on setSize to stop it.
    if (getHeight() != height)
        setSize (W, height);
}

//==================================================================================================
void RampDialog::mouseDown (const juce::MouseEvent& event)
{
    const auto p = event.getPosition();
    // mouseDrag follows the header drag without asking where the press began, so a press elsewhere
    // must leave no drag running.
    headerDrag.end();

    if ((float) p.y < dragZoneHeight)
    {
        headerDrag.begin (*this, event);
        return;
    }

    // The segments are empty until the first layout.
    if (! timeSegments[0].isEmpty())
    {
        for (size_t i = 0; i < timeSegments.size(); ++i)
        {
            if (! inside (timeSegments[i], p))
                continue;

            if (i == 0)
            {
                freeTime = true;
                // The time carries over from the preset. Setting the slider silently keeps
                // timeBeats exact until the user moves it.
                timeSlider.setValue (timeBeats, juce::dontSendNotification);
            }
            else
            {
                freeTime = false;
                // Segment 0 is FREE, so preset i - 1 belongs to segment i.
                timeBeats = timePresets[i - 1];
            }

            timeSlider.setVisible (freeTime);
            updateTimeLabel();
            pushPreview();
            // Called directly, because no size has changed yet: it is this layout that adds or
            // removes the slider row and then adjusts the height.
            resized();
            repaint();
            return;
        }
    }

    // Each half sets a fixed value instead of flipping the flag, so clicking the lit half changes
    // nothing, though it still sends a preview.
    const auto toggle = [this] (bool& flag, bool value)
    {
        flag = value;
        pushPreview();
        repaint();
    };

    if (inside (extendAreas.on, p))
        return toggle (extendMidi, true);
    if (inside (extendAreas.off, p))
        return toggle (extendMidi, false);
    if (inside (randomAreas.on, p))
        return toggle (randomDepth, true);
    if (inside (randomAreas.off, p))
        return toggle (randomDepth, false);

    // newSeedArea keeps its rectangle while the random depth is off, so the flag has to be tested
    // here, just as paint does before drawing the button.
    if (randomDepth && inside (newSeedArea, p))
    {
        if (drawSeed)
            seed = drawSeed();

        pushPreview();
        repaint();
        return;
    }

    // Only the half that is not lit reacts; otherwise a click on the lit one would mirror the
    // drawing and switch sides.
    if ((inside (startArea, p) && atEnd) || (inside (endArea, p) && ! atEnd))
    {
        atEnd = ! atEnd;
        // Mirrors the current drawing, so edits made by hand survive the change of side. atEnd is
        // already switched at this point, since updateShapeIcons and the preview both read it.
        canvas.flipHorizontally();
        updateShapeIcons();
        pushPreview();
        repaint();
    }
}

void RampDialog::mouseDrag (const juce::MouseEvent& event)
{
    headerDrag.follow (*this, event);
}

void RampDialog::mouseUp (const juce::MouseEvent&)
{
    headerDrag.end();
}

//==================================================================================================
void RampDialog::paint (juce::Graphics& g)
{
    const float s = Settings::get().getUiScale();
    const auto accent = ThemeStore::get().getAccent();
    const float W = (float) getWidth();
    // Pulled in by half the line width, because the outline is drawn centred on its path and would
    // otherwise be clipped at the edges.
    const auto panel = getLocalBounds().toFloat().reduced (s * 0.5f);

    g.setGradientFill (juce::ColourGradient::vertical (kRampCardTop, 0.0f, kRampCardBottom, (float) getHeight()));
    g.fillRoundedRectangle (panel, 5.0f * s);
    g.setColour (kRampOutline);
    g.drawRoundedRectangle (panel, 5.0f * s, s);

    g.setFont (VoiceStyle::juraSemiBold (20.0f));
    g.setColour (juce::Colours::white);
    // The 4 extra pixels absorb rounding in the measured width, so the text is not shortened with
    // an ellipsis.
    g.drawText ("Ramp Generator", titleArea.withWidth (titleArea.getWidth() + 4), juce::Justification::centredLeft);
    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.setColour (kSubtitle);
    g.drawText (subtitleText(), subtitleArea.withWidth (subtitleArea.getWidth() + 4), juce::Justification::centredLeft);
    g.setColour (kRampMuted);
    g.drawText (kHint, hintArea, juce::Justification::centredLeft);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
    // Two rows of three dots, from 44 to 20 units before the right edge, in the strip layoutHeader
    // keeps free of the subtitle.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            g.fillEllipse (W - 44.0f * s + (float) column * 10.0f * s, 12.0f * s + (float) row * 8.0f * s, 4.0f * s, 4.0f * s);

    g.setColour (kRampRule);
    for (const int y : rulePositions)
        if (y > 0)
            g.drawHorizontalLine (y, 12.0f * s, W - 12.0f * s);

    SegmentStripStyle strip;
    strip.accent = accent;
    strip.shadow = juce::Colour (0x55000000);
    strip.outlineWidth = 0.8f * s;
    // At least one pixel, so the label shadow does not vanish at small scales.
    strip.labelShadowDrop = (float) std::max (1, (int) std::lround (s));
    strip.corner = 3.0f * s;
    strip.fontSize = 13.0f;
    strip.semiBoldOnlyWhenChosen = false;

    paintSegmentStrip (g, { startArea, endArea }, { "Start", "End" }, atEnd ? 1 : 0, strip);

    // Names, rectangles and the lit index share one order, FREE first and then the presets. With
    // -1 no segment is the chosen one.
    paintSegmentStrip (g, { timeSegments.begin(), timeSegments.end() },
                       juce::StringArray (timeSegmentNames.data(), (int) timeSegmentNames.size()), litTimeSegment(), strip);

    // "On" comes first in the strip, so a set flag selects index 0.
    paintSegmentStrip (g, { extendAreas.on, extendAreas.off }, { "On", "Off" }, extendMidi ? 0 : 1, strip);
    paintSegmentStrip (g, { randomAreas.on, randomAreas.off }, { "On", "Off" }, randomDepth ? 0 : 1, strip);

    g.setFont (VoiceStyle::juraMedium (15.0f));
    g.setColour (kRampMuted);
    g.drawText ("Extend MIDI", extendAreas.caption, juce::Justification::centredLeft);
    g.drawText ("Rand. Depth", randomAreas.caption, juce::Justification::centredLeft);

    if (randomDepth && ! newSeedArea.isEmpty())
    {
        const auto area = newSeedArea.toFloat();
        const float corner = 4.0f * s;
        // Painted from back to front: shadow, tint, a light line along the top, outline, then the
        // text over its own dark copy one pixel lower.
        g.setColour (juce::Colour (0x55000000));
        g.fillRoundedRectangle (area.translated (0.0f, 2.0f), corner);
        g.setColour (accent.withAlpha (0.12f));
        g.fillRoundedRectangle (area, corner);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.drawHorizontalLine ((int) area.getY() + 1, area.getX() + corner, area.getRight() - corner);
        g.setColour (accent.withAlpha (0.6f));
        g.drawRoundedRectangle (area, corner, 0.8f * s);
        g.setFont (VoiceStyle::juraSemiBold (11.0f));
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawText ("New Seed", area.translated (0.0f, 1.0f), juce::Justification::centred);
        g.setColour (lightened (accent));
        g.drawText ("New Seed", area, juce::Justification::centred);
    }
}
