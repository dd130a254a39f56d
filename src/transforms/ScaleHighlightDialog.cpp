/*
 * Draws the scale highlight panel and turns mouse presses on it into settings. Painting first runs
 * layOut, which stores a rectangle for each control; the mouse handlers then test the pointer
 * against those same rectangles, so what is drawn and what answers a click stay in step. A press
 * on a setting writes its field and goes through changed(), which tells the owner by onChange and
 * asks for a repaint. While scaleHighlight is off, the controls below the first switch are neither
 * drawn nor clickable. Closing is left to the owner: the close mark and the Done button just call
 * onClose.
 */
#include "transforms/ScaleHighlightDialog.h"

#include "roll/view/RollScale.h"
#include "ui/foundation/DialogCardFrame.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <cmath>

namespace
{
// Both the roots and the scales number twelve, so single loops over this count index both arrays.
constexpr int kChoices = 12;
constexpr int kScalesPerRow = 6;

// Colours are ARGB with alpha first: 0xF2 is 242 of 255, so the panel lets about 5% of what lies
// behind show through.
const juce::Colour kPanelTop { 0xF20E1220 }, kPanelBottom { 0xF2060A12 };
const juce::Colour kHighlightOutline { 0xFF334155 }, kTopLine { 0x12FFFFFF };
const juce::Colour kHighlightLabel { 0xFFE2E8F0 }, kHighlightMuted { 0xFF64748B }, kDim { 0xFF94A3B8 };
const juce::Colour kSwitchOffFill { 0xFF1E293B }, kSwitchOffOutline { 0xFF475569 };
const juce::Colour kPredictorColour { 0xFFEF4444 }, kLockColour { 0xFFFBBF24 }, kRowNamesColour { 0xFF38BDF8 };

// These texts are both measured in layOut and drawn in paint, so a longer one pushes the switch
// column to the right for every row.
const char* const kScaleLabel = "Scale";
const char* const kPredictorLabel = "Predictor";
const char* const kLockLabel = "Lock to Scale";
const char* const kRowNamesLabel = "Name rows 1-7";

float uiScale() { return VoiceStyle::uiScale(); }
} // namespace

ScaleHighlightDialog::ScaleHighlightDialog()
{
    // The rounded corners and the translucent fill don't cover every pixel, so JUCE has to draw
    // what is behind the panel first.
    setOpaque (false);
}

ScaleHighlightDialog::~ScaleHighlightDialog() = default;

//==================================================================================================
void ScaleHighlightDialog::layOut()
{
    // Positions are design units multiplied by the interface scale. The content column keeps a
    // margin of 18 units on both sides.
    const float s = uiScale();
    const float w = (float) getWidth(), h = (float) getHeight();
    const float left = 18.0f * s, content = w - 36.0f * s;

    const auto labelFont = VoiceStyle::juraMedium (14.0f);
    float widest = 0.0f;

    // The widest label sets one shared column, so all the switches line up under each other. The
    // font here must match the one in paintSwitchRow, or labels may no longer fit.
    for (const auto* label : { kScaleLabel, kPredictorLabel, kLockLabel, kRowNamesLabel })
        widest = std::max (widest, labelFont.getStringWidthFloat (label));

    // At scale 1 a widest label of 90.3 gives 91 + 8 = 99, which puts switchX at 18 + 99 = 117.
    const float labelColumn = std::ceil (widest) + 8.0f * s;
    areas.switchX = left + labelColumn;

    areas.close = { w - 34.0f * s, 8.0f * s, 24.0f * s, 24.0f * s };
    areas.scaleRow = { left, 50.0f * s, content, 28.0f * s };

    // Roots fill one row of twelve and scales two rows of six; each button is 2 units narrower
    // than its step, which leaves the gap. At scale 1 and width 336 the content is 300: root steps
    // are 25 with buttons 23 wide, scale steps 50 with buttons 48 wide. Scale 7 falls in the
    // second row, column 1, at x 68 and y 182.
    for (int i = 0; i < kChoices; ++i)
    {
        const float rootStep = content / 12.0f;
        areas.roots[(size_t) i] = { left + rootStep * (float) i, 104.0f * s, rootStep - 2.0f * s, 26.0f * s };

        const float scaleStep = content / (float) kScalesPerRow;
        const float scaleY = (i < kScalesPerRow ? 154.0f : 182.0f) * s;
        areas.scales[(size_t) i] = { left + scaleStep * (float) (i % kScalesPerRow), scaleY, scaleStep - 2.0f * s, 24.0f * s };
    }

    areas.predictorRow = { left, 216.0f * s, content, 28.0f * s };
    areas.lockRow = { left, 248.0f * s, content, 28.0f * s };
    areas.rowNamesRow = { left, 280.0f * s, content, 28.0f * s };
    // Starts 6 units past switchX, the radius of the thumb, so at the minimum the thumb's left
    // edge sits right on switchX. It stops 50 units before the content's right edge, which leaves
    // room for the value text: a gap of 8 and a width of 40.
    areas.brightnessTrack = { left + labelColumn + 6.0f * s, 312.0f * s, content - labelColumn - 56.0f * s, 28.0f * s };
    // Placed from the bottom edge while the rows above are placed from the top. The brightness
    // track ends at 340 units and this button starts 42 above the bottom, so a height under 382
    // units would make them overlap.
    areas.done = { left + (content - 96.0f * s) * 0.5f, h - 12.0f * s - 30.0f * s, 96.0f * s, 30.0f * s };
}

//==================================================================================================
void ScaleHighlightDialog::changed()
{
    // Callers set their field before coming here, so the callback reads the new value. Calling an
    // empty std::function would throw, hence the test.
    if (onChange)
        onChange();

    repaint();
}

void ScaleHighlightDialog::setBrightnessFromX (float x)
{
    // Maps x linearly along the track onto the brightness range. With a track from 100 to 300, x
    // 150 gives a fraction of 0.25, and x 400 is held at 1, so a drag past either end stays at the
    // limit. The floor of 1 on the width avoids dividing by zero before the track has been laid
    // out.
    const auto track = areas.brightnessTrack;
    const float fraction = juce::jlimit (0.0f, 1.0f, (x - track.getX()) / std::max (track.getWidth(), 1.0f));
    brightness = kMinBrightness + (kMaxBrightness - kMinBrightness) * fraction;
    changed();
}

void ScaleHighlightDialog::mouseDown (const juce::MouseEvent& event)
{
    const auto at = event.position;
    const float s = uiScale();
    // A switch row answers from switchX to its right end, not just on the pill; a press on the
    // label does nothing.
    const auto rightOfSwitch = [&at, this] (juce::Rectangle<float> row)
    { return row.contains (at) && at.x >= areas.switchX; };

    // Tested before the header strip, because the close mark spans 8 to 32 units down and so lies
    // inside it; the other way round a press on it would start a drag.
    if (areas.close.contains (at))
    {
        if (onClose)
            onClose();

        return;
    }

    // The top 42 units move the panel, and returning here keeps such a press from reaching any
    // control.
    if (at.y < 42.0f * s)
    {
        headerDrag.begin (*this, event);
        return;
    }

    // Comes before the scaleHighlight test so that Done works with the highlight off.
    if (areas.done.contains (at))
    {
        if (onClose)
            onClose();

        return;
    }

    if (rightOfSwitch (areas.scaleRow))
    {
        scaleHighlight = ! scaleHighlight;
        return changed();
    }

    // The lower controls are hidden while the highlight is off: their places answer nothing.
    if (! scaleHighlight)
        return;

    // The index found is stored as the setting itself, and paint uses the same index for the name
    // and the selected look. A press in the gap between two buttons matches none and falls
    // through.
    for (int i = 0; i < kChoices; ++i)
    {
        if (areas.roots[(size_t) i].contains (at))
        {
            scaleRoot = i;
            return changed();
        }
    }

    for (int i = 0; i < kChoices; ++i)
    {
        if (areas.scales[(size_t) i].contains (at))
        {
            scaleMode = i;
            return changed();
        }
    }

    if (rightOfSwitch (areas.predictorRow))
    {
        scalePredictor = ! scalePredictor;
        return changed();
    }

    if (rightOfSwitch (areas.rowNamesRow))
    {
        scaleRowNames = ! scaleRowNames;
        return changed();
    }

    if (rightOfSwitch (areas.lockRow))
    {
        scaleLock = ! scaleLock;
        return changed();
    }

    if (areas.brightnessTrack.contains (at))
    {
        // The flag keeps the slider following the pointer after it leaves the track, until the
        // button is released. The press itself already moves the value.
        draggingBrightness = true;
        setBrightnessFromX (at.x);
    }
}

void ScaleHighlightDialog::mouseDrag (const juce::MouseEvent& event)
{
    // Once a brightness drag has begun, the pointer's x alone counts. Other drags go to
    // headerDrag, including those whose press landed on a control and never called begin.
    if (draggingBrightness)
        setBrightnessFromX (event.position.x);
    else
        headerDrag.follow (*this, event);
}

void ScaleHighlightDialog::mouseUp (const juce::MouseEvent&)
{
    // Both kinds of drag are ended without asking which one was running.
    draggingBrightness = false;
    headerDrag.end();
}

juce::MouseCursor ScaleHighlightDialog::cursorAt (juce::Point<float> at) const
{
    // Close, Done and the first row count in either state; the controls below are added just while
    // they are shown.
    bool pointing = areas.close.contains (at) || areas.done.contains (at) || areas.scaleRow.contains (at);

    if (scaleHighlight)
    {
        for (int i = 0; i < kChoices; ++i)
            pointing = pointing || areas.roots[(size_t) i].contains (at) || areas.scales[(size_t) i].contains (at);

        pointing = pointing || areas.predictorRow.contains (at) || areas.lockRow.contains (at);
    }

    return pointing ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor;
}

void ScaleHighlightDialog::mouseMove (const juce::MouseEvent& event)
{
    const auto at = event.position;
    // -1 means that no button is under the pointer, and with the highlight off it stays so for the
    // hidden ones.
    int root = -1, mode = -1;

    if (scaleHighlight)
    {
        for (int i = 0; i < kChoices; ++i)
        {
            if (areas.roots[(size_t) i].contains (at))
                root = i;

            if (areas.scales[(size_t) i].contains (at))
                mode = i;
        }
    }

    const bool overClose = areas.close.contains (at), overDone = areas.done.contains (at);
    // Compared before the old values are overwritten. Moves arrive for nearly each pixel, so the
    // panel is repainted just when the pointer enters or leaves a hover area, while the cursor is
    // set every time.
    const bool changedHover = root != hoveredRoot || mode != hoveredScale || overClose != closeHovered
                              || overDone != doneHovered;
    hoveredRoot = root;
    hoveredScale = mode;
    closeHovered = overClose;
    doneHovered = overDone;
    setMouseCursor (cursorAt (at));

    if (changedHover)
        repaint();
}

void ScaleHighlightDialog::mouseExit (const juce::MouseEvent&)
{
    // Read before the reset below, which would otherwise make it false.
    const bool hadHover = hoveredRoot >= 0 || hoveredScale >= 0 || closeHovered || doneHovered;
    hoveredRoot = hoveredScale = -1;
    closeHovered = doneHovered = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);

    if (hadHover)
        repaint();
}

//==================================================================================================
void ScaleHighlightDialog::paint (juce::Graphics& g)
{
    // Laying out on every paint picks up a new size or interface scale without a separate step,
    // and must come before anything that reads areas.
    layOut();

    const float s = uiScale();
    const float w = (float) getWidth();
    const float left = 18.0f * s, content = w - 36.0f * s;
    const auto accent = ThemeStore::get().getAccent();

    paintPanel (g, s);

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (20.0f));
    g.drawText ("Scale Highlight", juce::Rectangle<float> (left, 8.0f * s, content, 24.0f * s),
                juce::Justification::centredLeft, false);

    const auto closeMark = juce::String::charToString ((juce::juce_wchar) 0x2715);
    g.setFont (VoiceStyle::withGlyphFallback (VoiceStyle::juraSemiBold (14.0f), closeMark));
    g.setColour (closeHovered ? juce::Colours::white : kHighlightMuted);
    g.drawText (closeMark, areas.close, juce::Justification::centred, false);

    g.setColour (accent);
    g.setFont (VoiceStyle::juraMedium (10.5f));
    g.drawText ("Live preview on the roll", juce::Rectangle<float> (left, 32.0f * s, content, 13.0f * s),
                juce::Justification::centredLeft, false);

    paintSwitchRow (g, areas.scaleRow, kScaleLabel, scaleHighlight, accent, s);

    if (scaleHighlight)
    {
        // The cast to uint8 picks the overload of withAlpha that takes 0 to 255, so 0x2E is about
        // 18%. The captions below pass a float, which is a fraction from 0 to 1.
        const auto rule = [&g, &accent, s, w] (float y)
        {
            g.setColour (accent.withAlpha ((juce::uint8) 0x2E));
            g.fillRect (juce::Rectangle<float> (14.0f * s, y, w - 28.0f * s, 1.0f));
        };

        const auto caption = [&g, &accent, left, content, s] (const char* text, float y)
        {
            g.setColour (accent.withAlpha (0.85f));
            g.setFont (VoiceStyle::sairaSemiBold (10.0f));
            g.drawText (text, juce::Rectangle<float> (left, y, content, 16.0f * s), juce::Justification::centredLeft,
                        false);
        };

        // The heights here are tied to those in layOut and must move with them: this caption ends
        // at 102 units and the roots start at 104; the next ends at 152 and the scales start at
        // 154. The second rule at 210 lies between the last scale row, ending at 206, and the
        // predictor row at 216.
        rule (80.0f * s);
        caption ("ROOT NOTE", 86.0f * s);

        for (int i = 0; i < kChoices; ++i)
            paintChoiceButton (g, areas.roots[(size_t) i], RollScale::getPitchClassName (i), i == scaleRoot,
                               i == hoveredRoot, s);

        caption ("SCALE", 136.0f * s);

        for (int i = 0; i < kChoices; ++i)
            paintChoiceButton (g, areas.scales[(size_t) i], RollScale::getScaleShortLabel (i), i == scaleMode,
                               i == hoveredScale, s);

        rule (210.0f * s);
        paintSwitchRow (g, areas.predictorRow, kPredictorLabel, scalePredictor, kPredictorColour, s);
        paintSwitchRow (g, areas.lockRow, kLockLabel, scaleLock, kLockColour, s);
        paintSwitchRow (g, areas.rowNamesRow, kRowNamesLabel, scaleRowNames, kRowNamesColour, s);
        paintBrightness (g, s);
    }

    paintDone (g, s);
}

void ScaleHighlightDialog::paintPanel (juce::Graphics& g, float s) const
{
    const auto panel = getLocalBounds().toFloat();
    g.setGradientFill (juce::ColourGradient::vertical (kPanelTop, 0.0f, kPanelBottom, panel.getBottom()));
    g.fillRoundedRectangle (panel, 6.0f);
    g.setColour (kHighlightOutline);
    // The half pixel inset keeps the 1 pixel stroke wholly inside the bounds, where its outer half
    // would otherwise be clipped.
    g.drawRoundedRectangle (panel.reduced (0.5f), 6.0f, 1.0f);
    g.setColour (kTopLine);
    // Inset by 6 at each end, the corner radius, so the light line stays on the straight part of
    // the top edge.
    g.fillRect (juce::Rectangle<float> (6.0f, 1.0f, panel.getWidth() - 12.0f, 1.0f));

    // The grip: two rows of three dots centred at the top.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
    // At scale 1 the dots are 2 wide and 3 apart, so 1 unit separates them; their centres lie at
    // -3, 0 and 3 from the middle.
    const float dot = 2.0f * s, pitch = 3.0f * s;

    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            g.fillEllipse (panel.getCentreX() + ((float) col - 1.0f) * pitch - dot * 0.5f,
                           3.0f * s + (float) row * pitch, dot, dot);
}

void ScaleHighlightDialog::paintSwitchRow (juce::Graphics& g, juce::Rectangle<float> row, const juce::String& label,
                                           bool on, juce::Colour colour, float s) const
{
    g.setFont (VoiceStyle::juraMedium (14.0f));
    g.setColour (kHighlightLabel);
    g.drawText (label, row.withRight (areas.switchX), juce::Justification::centredLeft, false);

    const juce::Rectangle<float> pill (areas.switchX + 10.0f * s, row.getY() + 2.0f * s, 44.0f * s, 22.0f * s);
    const float radius = pill.getHeight() * 0.5f;
    const float knobSize = 16.0f * s;
    const float knobInset = (pill.getHeight() - knobSize) * 0.5f;
    // At scale 1 the pill is 44 by 22 and the knob 16, so the inset is 3. The knob's left edge is
    // 3 from the pill's left when off and 44 - 3 - 16 = 25 when on.
    const float knobX = on ? pill.getRight() - knobInset - knobSize : pill.getX() + knobInset;
    const juce::Rectangle<float> knob (knobX, pill.getY() + knobInset, knobSize, knobSize);

    g.setColour (on ? colour.withAlpha ((juce::uint8) 0x4C) : kSwitchOffFill);
    g.fillRoundedRectangle (pill, radius);
    g.setColour (on ? colour : kSwitchOffOutline);
    g.drawRoundedRectangle (pill.reduced (0.5f), radius, 1.0f);
    g.setColour (on ? colour : kDim);
    g.fillEllipse (knob);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
    // A small gloss spot: taking 30% off each side leaves 6.4 of a 16 unit knob, shifted about 1.9
    // up and left.
    g.fillEllipse (knob.reduced (knobSize * 0.3f).translated (-knobSize * 0.12f, -knobSize * 0.12f));

    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    g.setColour (on ? colour : kHighlightMuted);
    g.drawText (on ? "On" : "Off", juce::Rectangle<float> (pill.getRight() + 8.0f * s, pill.getY(), 40.0f * s, pill.getHeight()),
                juce::Justification::centredLeft, false);
}

void ScaleHighlightDialog::paintChoiceButton (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& label,
                                              bool selected, bool hovered, float) const
{
    constexpr float corner = 4.0f;
    const auto accent = ThemeStore::get().getAccent();

    // Selection wins over hover, so a chosen button looks the same fill-wise with the pointer on
    // it.
    if (selected)
        g.setGradientFill (juce::ColourGradient::vertical (scaleDialogColour (accent, 0.909), area.getY(),
                                                           scaleDialogColour (accent, 0.714), area.getBottom()));
    else if (hovered)
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xE0101828), area.getY(),
                                                           juce::Colour (0xF0081018), area.getBottom()));
    else
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xE0080C14), area.getY(),
                                                           juce::Colour (0xF0040810), area.getBottom()));

    g.fillRoundedRectangle (area, corner);
    g.setColour (selected ? scaleDialogColour (accent, 0.667) : hovered ? kSwitchOffOutline : kHighlightOutline);
    g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);

    if (selected || hovered)
    {
        g.setColour (juce::Colours::white.withAlpha (selected ? 0.15f : 0.06f));
        // A 1 pixel sheen just under the top edge, shortened by the corner radius so that it
        // doesn't run into the rounded corners.
        g.fillRect (area.reduced (corner, 0.0f).withHeight (1.0f).translated (0.0f, 1.0f));
    }

    g.setFont (selected ? VoiceStyle::juraSemiBold (10.0f) : VoiceStyle::juraMedium (10.0f));
    g.setColour (selected ? juce::Colours::white : hovered ? juce::Colour (0xFFCBD5E1) : kDim);
    g.drawText (label, area, juce::Justification::centred, false);
}

void ScaleHighlightDialog::paintBrightness (juce::Graphics& g, float s) const
{
    const auto accent = ThemeStore::get().getAccent();
    const auto hit = areas.brightnessTrack;

    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.setColour (kDim);
    g.drawText ("Brightness", juce::Rectangle<float> (18.0f * s, hit.getY(), areas.switchX - 18.0f * s, hit.getHeight()),
                juce::Justification::centredLeft, false);

    // The drawn bar is 4 units high, centred in a hit area of 28, which makes it easier to grab.
    const auto track = hit.withSizeKeepingCentre (hit.getWidth(), 4.0f * s);
    // The inverse of setBrightnessFromX, so the thumb lands under the pointer. The limit keeps the
    // fill and thumb on the track if brightness holds a value outside its range.
    const float fraction = juce::jlimit (0.0f, 1.0f, (brightness - kMinBrightness) / (kMaxBrightness - kMinBrightness));
    g.setColour (kSwitchOffFill);
    g.fillRoundedRectangle (track, track.getHeight() * 0.5f);
    g.setColour (accent.withAlpha (0.8f));
    g.fillRoundedRectangle (track.withWidth (track.getWidth() * fraction), track.getHeight() * 0.5f);

    const float thumb = 12.0f * s;
    g.setColour (accent);
    // Centred on the end of the fill, so at either limit half of the thumb reaches past the track.
    g.fillEllipse (track.getX() + track.getWidth() * fraction - thumb * 0.5f, track.getCentreY() - thumb * 0.5f, thumb, thumb);

    g.setFont (VoiceStyle::juraSemiBold (10.0f));
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.drawText (brightnessText(),
                juce::Rectangle<float> (hit.getRight() + 8.0f * s, hit.getY(), 40.0f * s, hit.getHeight()),
                juce::Justification::centredLeft, false);
}

void ScaleHighlightDialog::paintDone (juce::Graphics& g, float) const
{
    const auto accent = ThemeStore::get().getAccent();
    const auto area = areas.done;
    // Fill and stroke share this path, so the border follows the cut corners exactly; the inset
    // leaves room for the stroke's outer half.
    const auto outline = VoiceStyle::makeCutCornerPath (area.reduced (0.5f), 4.0f, 7.0f);
    const auto top = doneHovered ? accent.brighter (0.15f) : scaleDialogColour (accent, 0.909);
    const auto bottom = doneHovered ? scaleDialogColour (accent, 0.85) : scaleDialogColour (accent, 0.714);

    g.setGradientFill (juce::ColourGradient::vertical (top, area.getY(), bottom, area.getBottom()));
    g.fillPath (outline);
    g.setColour (scaleDialogColour (accent, 0.667));
    g.strokePath (outline, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (12.5f));
    g.drawText ("Done", area, juce::Justification::centred, false);
}
