/*
 * Shows a floating panel that edits one route's transfer curve and output range, with a marker for
 * the live input. setRoute copies a route in; after that the canvas holds the points, outMin and
 * outMax hold the range, and edits are reported through onCurveEdited. resized computes the
 * rectangles that paint draws and pressAt tests, so drawing and clicking share one layout. The
 * timer repaints while a live input is connected, and paintOverChildren then places the marker on
 * the curve.
 */
#include "live/ModCurveEditor.h"

#include "model/CurveEval.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
using juce::Colour;
using juce::Justification;

const Colour kCurvePanelTop { 0xF20E1220 };
const Colour kCurvePanelBottom { 0xF2060A12 };
const Colour kCurvePanelOutline { 0xFF334155 };
const Colour kGripDots { 0x40FFFFFF };
const Colour kHintText { 0xFF94A3B8 };
const Colour kScaleText { 0xFFA0AEC0 };
const Colour kUnit { 0xFF64748B };
const Colour kPresetHot { 0xFF1E293B };
const Colour kPreset { 0xFF141A26 };
const Colour kPresetOutline { 0xFF475569 };
const Colour kGreen { 0xFF22C55E };
const Colour kCancelRed { 0xFFEF4444 };
const Colour kFieldOutline { 0xFF3A3A48 };
const Colour kFieldBackground { 0xFF0F0F14 };

// In the order of the Preset enum: paint picks a label and pressAt casts to a Preset from the same
// button index, so a change here must be made there too.
const char* const kPresetNames[] = { "Linear", "Invert", "S-Curve", "Steps" };
const juce::String kArrow = juce::String::charToString ((juce::juce_wchar) 0x2192);

float uiScale()
{
    return Settings::get().getUiScale();
}

/** A colour moved 1/6 of the way toward white per channel, as the buttons' labels are. */
Colour lightened (Colour c)
{
    // The step is a sixth of the distance left to 255, so a channel cannot overflow: kGreen's red
    // 34 gains 221 / 6 = 36 and becomes 70. Alpha is not carried over; the result is opaque.
    const auto up = [] (juce::uint8 v) { return (juce::uint8) (v + (255 - v) / 6); };
    return Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()));
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}
} // namespace

//==================================================================================================
ModCurveEditor::ModCurveEditor()
{
    // The curve is stored normalised. The output range is applied only when a value is shown, so
    // editing outMin or outMax does not change the points.
    canvas.minValue = 0.0;
    canvas.maxValue = 1.0;
    canvas.xDivisions = 8;
    canvas.yDivisions = 8;
    canvas.endpointsLinked = false;
    // setRoute raises loadingRoute while it fills the canvas, which keeps a load from reaching the
    // owner as an edit; the repaint happens in both cases.
    canvas.onChange = [this]
    {
        if (onCurveEdited && ! loadingRoute)
            onCurveEdited();

        repaint();
    };
    addAndMakeVisible (canvas);

    for (auto* field : { &minField, &maxField })
    {
        field->setFont (VoiceStyle::juraMedium (13.0f));
        field->setColour (juce::Label::textColourId, kScaleText);
        field->setJustificationType (Justification::centred);
        field->setEditable (true, false, false);
        field->setColour (juce::Label::outlineWhenEditingColourId, kFieldOutline);
        field->setColour (juce::TextEditor::backgroundColourId, kFieldBackground);
        field->setColour (juce::TextEditor::textColourId, kScaleText);
        addAndMakeVisible (*field);
    }

    minField.onTextChange = [this] { rangeTextChanged (minField, outMin); };
    maxField.onTextChange = [this] { rangeTextChanged (maxField, outMax); };
    startTimer (kTimerIntervalMs);
}

ModCurveEditor::~ModCurveEditor()
{
    stopTimer();
}

// Copies the route's values, then refreshes what is derived from them. The grid rows need the kind
// and both range ends, and resized runs last because the gutter beside the canvas depends on the
// width of the new range's scale texts.
void ModCurveEditor::setRoute (const TriggerModRoute& route, int targetCode)
{
    targetKind = targetCode;
    outMin = route.outMin;
    outMax = route.outMax;
    {
        // Loading is no edit: the route already holds what the canvas is given.
        const juce::ScopedValueSetter<bool> loading (loadingRoute, true);
        canvas.setPoints (route.curve.empty() ? TriggerModRoute::identityCurve() : route.curve);
    }
    // Silent, since a notification would run rangeTextChanged: it would report an edit and read
    // back the rounded text, turning 1.26 into 1.3.
    minField.setText (formatRangeValue (outMin), juce::dontSendNotification);
    maxField.setText (formatRangeValue (outMax), juce::dontSendNotification);
    updateGridRows();
    resized();
}

//==================================================================================================
double ModCurveEditor::readRangeText (const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    // strtod reads the longest number at the start and ignores the rest: "7 st" gives 7, "abc"
    // gives 0. It also accepts "inf" and "nan" and returns infinity for "1e999", which the finite
    // test below turns into 0.
    const double value = std::strtod (utf8.c_str(), nullptr);
    return std::isfinite (value) ? value : 0.0;
}

juce::String ModCurveEditor::formatRangeValue (double value)
{
    // Below 1e15 a whole double is exact and fits an int64, so the cast loses nothing: -12.0 shows
    // as -12. Infinity and NaN fail this test and take the decimal path.
    if (value == std::floor (value) && std::abs (value) < 1.0e15)
        return juce::String ((juce::int64) value);

    return juce::String (value, 1);
}

void ModCurveEditor::rangeTextChanged (juce::Label& field, double& value)
{
    // value refers to outMin or outMax. It is set first because the grid rows are computed from it
    // and the owner reads it back through the getters inside onCurveEdited.
    value = readRangeText (field.getText());
    updateGridRows();

    if (onCurveEdited)
        onCurveEdited();

    repaint();
}

void ModCurveEditor::updateGridRows()
{
    int rows = kDefaultSteps;

    if (targetKind == TriggerModRoute::kTgtPitch)
    {
        // Clamped while still a double: a span of 1e12 or more must not reach the conversion.
        const double span = std::abs (outMax - outMin);
        // A range of -12 to 12 gives 24 rows, 0 to 0.5 is raised to 2 and -48 to 48 is cut to 48;
        // fractions are dropped. NaN would pass through std::clamp unchanged and its conversion to
        // int is undefined, so it is replaced by 0 first.
        rows = (int) std::clamp (std::isnan (span) ? 0.0 : span, (double) kMinPitchRows, (double) kMaxPitchRows);
    }

    canvas.yDivisions = rows;
    canvas.repaint();
}

CurvePointList ModCurveEditor::presetPoints (Preset preset, int steps)
{
    switch (preset)
    {
        case Preset::linear:
            return { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) };

        case Preset::invert:
            return { CurvePoint (0.0, 1.0), CurvePoint (1.0, 0.0) };

        case Preset::sCurve:
        {
            CurvePoint start (0.0, 0.0), end (1.0, 1.0);
            start.handleOutX = 0.25;
            end.handleInX = -0.25;
            return { start, end };
        }

        case Preset::steps:
        {
            // Makes 2n + 1 points; n is at least 1 because it divides below. With n = 2 they are
            // (0, 0), (0.499, 0), (0.5, 0.5), (0.999, 0.5) and (1, 1).
            const int n = std::max (1, steps);
            CurvePointList points;

            for (int i = 0; i <= n; ++i)
            {
                points.emplace_back ((double) i / n, (double) i / n);

                // Hold each level up to just before the next step.
                if (i < n)
                    points.emplace_back ((double) (i + 1) / n - 0.001, (double) i / n);
            }

            return points;
        }
    }

    return {};
}

void ModCurveEditor::applyPreset (Preset preset)
{
    // For pitch there is one step per grid row: over -12 to 12 that is 24 steps, each one semitone
    // high.
    const int steps = targetKind == TriggerModRoute::kTgtPitch ? canvas.yDivisions : kDefaultSteps;
    canvas.setPoints (presetPoints (preset, steps));
    repaint();
}

double ModCurveEditor::curveAt (double x) const noexcept
{
    const auto& points = canvas.getPoints();

    if (points.size() < 2)
        return 0.0;

    return std::clamp (evaluatePitchPointCurve (points, x), 0.0, 1.0);
}

juce::String ModCurveEditor::readoutText (double input) const
{
    const double x = std::clamp (input, 0.0, 1.0);
    const double y = curveAt (x);
    const juce::String unit = targetKind == TriggerModRoute::kTgtPitch ? " st" : "";

    if (overrideMode)
        return "In: " + juce::String (x, 2) + "  Out: " + juce::String (outMin + (outMax - outMin) * y, 1) + unit;

    // Relative to the curve's own height at the anchor, so only the width of the range counts, not
    // where it lies. With the identity curve, anchor 0.5 and input 0.75, a range of -12 to 12
    // shows 24 * 0.25 = +6.0.
    const double offset = (outMax - outMin) * (y - curveAt (anchor));
    return "In: " + juce::String (x, 2) + "  Offset: " + (offset >= 0.0 ? "+" : "") + juce::String (offset, 1) + unit;
}

juce::String ModCurveEditor::valueScaleText (double value) const
{
    return formatRangeValue (value) + (targetKind == TriggerModRoute::kTgtPitch ? " st" : "");
}

//==================================================================================================
void ModCurveEditor::resized()
{
    const float s = uiScale();
    const int m = (int) (14.0f * s);
    const int w = getWidth(), h = getHeight();

    headerHeight = (int) (42.0f * s);
    rangeLabelWidth = (int) std::ceil (textWidth (VoiceStyle::juraMedium (12.0f), "Output Range:")) + (int) (2.0f * s);

    const auto scaleFont = VoiceStyle::juraSemiBold (9.0f);
    valueLabelWidth = (int) std::ceil (std::max (textWidth (scaleFont, valueScaleText (outMax)),
                                                 textWidth (scaleFont, valueScaleText (outMin))));
    valueGutter = std::max ((int) (28.0f * s), valueLabelWidth + (int) (4.0f * s));

    const int cw = w - 2 * m - valueGutter;
    // The 210 units are kept for the header and the rows below the canvas, and the canvas is never
    // taller than wide. At scale 1 with a gutter of 28, a 400 x 500 panel gets min (290, 344) =
    // 290, a 400 x 600 panel 344. Panels that are too small get 0, not a negative size.
    const int ch = std::max (0, std::min (h - (int) (210.0f * s), cw));
    canvas.setBounds (m + valueGutter, headerHeight, std::max (0, cw), ch);

    // The 28 units hold the axis name and, below it, the live readout, which ends at 13 + 14 = 27.
    rangeRowY = ch + headerHeight + (int) (28.0f * s);
    const int fieldW = (int) (55.0f * s), fieldH = (int) (24.0f * s);
    minField.setBounds (m + rangeLabelWidth + (int) (16.0f * s), rangeRowY, fieldW, fieldH);
    maxField.setBounds (minField.getX() + fieldW + (int) (40.0f * s), rangeRowY, fieldW, fieldH);

    // Four buttons with three gaps of 4 between the margins: at scale 1 and width 400 this is (400
    // - 12 - 28) / 4 = 90, and the last button ends at 296 + 90 = 386, the right margin.
    const int u = (w - (int) (12.0f * s) - 2 * m) / 4;
    const float presetY = (float) (rangeRowY + (int) (32.0f * s));

    for (int i = 0; i < kNumPresets; ++i)
        presetButtons[(size_t) i] = { (float) (m + i * (u + (int) (4.0f * s))), presetY, (float) u, 26.0f * s };

    const int buttonW = (int) (90.0f * s);
    const float buttonY = (float) (rangeRowY + (int) (32.0f * s) + (int) (34.0f * s));
    applyButton = { (float) (w - 2 * buttonW - (int) (8.0f * s) - m), buttonY, (float) buttonW, 30.0f * s };
    cancelButton = { (float) (w - buttonW - m), buttonY, (float) buttonW, 30.0f * s };
}

void ModCurveEditor::paint (juce::Graphics& g)
{
    const float s = uiScale();
    const int m = (int) (14.0f * s);
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto mouse = isMouseOver (true) ? getMouseXYRelative().toFloat() : juce::Point<float> (-1.0e6f, -1.0e6f);
    const auto bounds = getLocalBounds().toFloat();

    // 1. Background.
    g.setGradientFill (juce::ColourGradient (kCurvePanelTop, 0.0f, 0.0f, kCurvePanelBottom, 0.0f, h, false));
    g.fillRoundedRectangle (bounds, 5.0f * s);
    g.setColour (kCurvePanelOutline);
    g.drawRoundedRectangle (bounds.reduced (0.5f), 5.0f * s, 1.0f);

    // 2. Title.
    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::withGlyphFallback (VoiceStyle::juraSemiBold (14.0f), kArrow));
    g.drawText (inputLabel + "  " + kArrow + "  " + outputLabel,
                juce::Rectangle<float> ((float) m, (float) (int) (8.0f * s), w - 2.0f * (float) m, (float) (int) (20.0f * s)),
                Justification::centredLeft, true);

    // 3. Grip.
    g.setColour (kGripDots);

    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            g.fillEllipse (w - (44.0f - 10.0f * (float) i) * s, (10.0f + 8.0f * (float) j) * s, 4.0f * s, 4.0f * s);

    // 4. Hint.
    g.setColour (kHintText);
    g.setFont (VoiceStyle::juraMedium (10.0f));
    g.drawText ("Click: add  |  Right: del  |  Mid: bezier  |  Shift: snap",
                juce::Rectangle<float> ((float) m, (float) (int) (26.0f * s), w - 2.0f * (float) m, (float) m),
                Justification::centredLeft, true);

    // 5. Axis names.
    const auto c = canvas.getBounds().toFloat();
    g.setFont (VoiceStyle::juraSemiBold (9.0f));
    g.drawText (inputLabel, juce::Rectangle<float> (c.getX(), c.getBottom() + (float) (int) s, c.getWidth(), (float) (int) (12.0f * s)),
                Justification::centred, true);
    {
        // Confines the rotation to this block; the texts drawn later need the unrotated
        // coordinates.
        juce::Graphics::ScopedSaveState rotated (g);
        const juce::Point<float> pivot (c.getX() - 16.0f * s, c.getCentreY());
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, pivot.x, pivot.y));
        g.drawText (outputLabel, juce::Rectangle<float> (120.0f * s, 12.0f * s).withCentre (pivot), Justification::centred, true);
    }

    // 6. Value scale.
    g.setColour (kScaleText);
    const auto scaleFont = VoiceStyle::juraSemiBold (9.0f);
    g.setFont (scaleFont);
    const auto scaleBox = [&] (const juce::String& text, float y)
    {
        // The range may have been edited since the last layout, so the text is measured again and
        // the box grows to the left if it needs more room.
        const float boxW = std::max ((float) valueLabelWidth, textWidth (scaleFont, text));
        g.drawText (text, juce::Rectangle<float> (c.getX() - (float) (int) (2.0f * s) - boxW, y, boxW, (float) (int) (12.0f * s)),
                    Justification::centredRight, false);
    };
    scaleBox (valueScaleText (outMax), c.getY());
    scaleBox (valueScaleText (outMin), c.getBottom() - (float) (int) (12.0f * s));

    // 7. Range row.
    g.setColour (kHintText);
    g.setFont (VoiceStyle::juraMedium (12.0f));
    g.drawText ("Output Range:", juce::Rectangle<float> ((float) m, (float) rangeRowY, (float) rangeLabelWidth, (float) (int) (26.0f * s)),
                Justification::centredLeft, false);

    const bool pitch = targetKind == TriggerModRoute::kTgtPitch;
    g.setColour (kUnit);
    g.setFont (VoiceStyle::juraMedium (11.0f));
    const float unitBoxW = (float) (int) (20.0f * s);
    const auto mf = minField.getBounds().toFloat(), xf = maxField.getBounds().toFloat();

    if (pitch)
        for (const auto& f : { mf, xf })
            g.drawText ("st", juce::Rectangle<float> (f.getRight() + 2.0f * s, f.getY(), unitBoxW, f.getHeight()),
                        Justification::centredLeft, false);

    // With units shown the word starts after them: 2 units of gap plus the 20 wide unit box make
    // 22.
    const float toX = mf.getRight() + (float) (pitch ? (int) (22.0f * s) : (int) (4.0f * s));
    g.drawText ("to", juce::Rectangle<float> (toX, mf.getY(), unitBoxW, mf.getHeight()), Justification::centred, false);

    // 8. Preset buttons.
    for (int i = 0; i < kNumPresets; ++i)
    {
        const auto b = presetButtons[(size_t) i];
        const bool hot = b.contains (mouse);
        g.setColour (hot ? kPresetHot : kPreset);
        g.fillRoundedRectangle (b, 3.0f * s);
        g.setColour (kPresetOutline);
        g.drawRoundedRectangle (b, 3.0f * s, 0.6f);
        g.setColour (hot ? juce::Colours::white : kHintText);
        g.setFont (VoiceStyle::juraSemiBold (11.0f));
        g.drawText (kPresetNames[i], b, Justification::centred, false);
    }

    // 9. Apply and Cancel.
    const auto button = [&] (juce::Rectangle<float> b, Colour colour, const char* text)
    {
        const bool hot = b.contains (mouse);
        g.setColour (colour.withAlpha (hot ? 0.3f : 0.15f));
        g.fillRoundedRectangle (b, 4.0f * s);
        g.setColour (colour.withAlpha ((juce::uint8) 0x99));
        g.drawRoundedRectangle (b, 4.0f * s, 0.8f);
        g.setColour (lightened (colour));
        g.setFont (VoiceStyle::juraSemiBold (12.0f));
        g.drawText (text, b, Justification::centred, false);
    };
    button (applyButton, kGreen, "Apply");
    button (cancelButton, kCancelRed, "Cancel");
}

// The marker is drawn here and not in paint because the canvas is a child and is painted over
// whatever paint drew.
void ModCurveEditor::paintOverChildren (juce::Graphics& g)
{
    if (! getLiveInput)
        return;

    const float s = uiScale();
    const double x = std::clamp (getLiveInput(), 0.0, 1.0);
    const double y = curveAt (x);
    const auto c = canvas.getBounds().toFloat();
    const float px = c.getX() + c.getWidth() * (float) x;
    // The marker uses the middle 90 percent of the height: on a canvas 200 high, y = 0 lies at
    // 190, 0.5 at 100 and 1 at 10.
    const float py = c.getY() + c.getHeight() - c.getHeight() * (float) y * 0.9f - c.getHeight() * 0.05f;

    g.setColour (Colour (0x5022C55E));
    g.fillRect (c.getX(), py - 0.5f, c.getWidth(), 1.0f);
    g.fillRect (px - 0.5f, c.getY(), 1.0f, c.getHeight());
    g.setColour (Colour (0x3022C55E));
    g.fillEllipse (juce::Rectangle<float> (14.0f * s, 14.0f * s).withCentre ({ px, py }));
    const auto dot = juce::Rectangle<float> (10.0f * s, 10.0f * s).withCentre ({ px, py });
    g.setColour (kGreen);
    g.fillEllipse (dot);
    g.setColour (juce::Colours::white);
    g.drawEllipse (dot, 1.2f * s);

    g.setColour (kGreen);
    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    g.drawText (readoutText (x), juce::Rectangle<float> (c.getX(), c.getBottom() + (float) (int) (13.0f * s), c.getWidth(),
                                                         (float) (int) (14.0f * s)),
                Justification::centred, false);
}

//==================================================================================================
void ModCurveEditor::mouseDown (const juce::MouseEvent& e)
{
    // A press in the header only starts a drag and is not tested against the buttons. The dragging
    // flag keeps a drag that began lower down from moving the panel.
    if (e.position.y < (float) headerHeight)
    {
        dragger.startDraggingComponent (this, e);
        dragging = true;
        return;
    }

    pressAt (e.position);
}

void ModCurveEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        dragger.dragComponent (this, e, nullptr);
}

void ModCurveEditor::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
}

void ModCurveEditor::pressAt (juce::Point<float> p)
{
    for (int i = 0; i < kNumPresets; ++i)
    {
        if (presetButtons[(size_t) i].contains (p))
        {
            applyPreset ((Preset) i);
            return;
        }
    }

    // The owner may delete the panel from either handler: nothing of it is touched afterwards.
    if (applyButton.contains (p))
    {
        if (onApply)
            onApply();

        return;
    }

    if (cancelButton.contains (p) && onCancel)
        onCancel();
}

void ModCurveEditor::timerCallback()
{
    // Without a live input nothing drawn here changes with time, so the repaint is saved.
    if (getLiveInput)
        repaint();
}
