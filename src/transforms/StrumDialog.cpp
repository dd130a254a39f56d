/*
 * Gathers the settings of a strum (direction, curve, amount, end mode, seed) and reports each
 * change through onChange, with applying and cancelling left to callbacks. The curve canvas, curve
 * buttons, amount slider and the two bottom buttons are child components with their own handlers.
 * Direction, presets and end mode are only painted: resized() stores their areas, paint() draws
 * them and mouseDown() tests presses against the same areas. The amount lives in both the slider
 * and amountBeats, which have to be changed together, and amountIsCustom decides whether a preset
 * may light up.
 */
#include "transforms/StrumDialog.h"

#include "transforms/DurationText.h"
#include "transforms/SegmentStripPainter.h"
#include "ui/foundation/KeyBindings.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
// In beats, and also the slider's step, so 1/32 to 2 gives 64 positions. The initial 0.125 is the
// fourth of them.
constexpr double kMinAmount = 1.0 / 32.0;
constexpr double kMaxAmount = 2.0;
constexpr double kInitialAmount = 0.125;
// Absorbs floating point error, yet is far below the step of 0.03125, so neighbouring slider
// values can't be confused.
constexpr double kPresetTolerance = 0.001;

const juce::Colour kStrumCardTop { 0xF20E1220 };
const juce::Colour kStrumCardBottom { 0xF2060A12 };
const juce::Colour kStrumOutline { 0xFF334155 };
const juce::Colour kStrumSubtitle { 0xFF64748B };
const juce::Colour kStrumMuted { 0xFF94A3B8 };

// Cuts off fractions: 30 units at scale 1.25 are 37.5 and become 37. Sums of cut values can differ
// from a cut sum, so touching areas must be chained by getRight() instead of being computed
// separately.
int strumPx (float s, float units) noexcept
{
    return (int) (units * s);
}

// The right and bottom edges don't count, so a press on the border of two touching segments
// belongs to just one of them. An empty area, as before the first layout, is never hit.
bool hitInside (const juce::Rectangle<int>& r, juce::Point<int> p) noexcept
{
    return r.getWidth() > 0 && r.getHeight() > 0 && p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY()
           && p.y < r.getBottom();
}

// Looks the key up on each call, and paint() calls it, so a changed binding shows at the next
// repaint.
juce::String subtitleText()
{
    const auto key = KeyBindings::get().getKeyLetter (KeyBindings::strum).toUpperCase();
    return "Quick Apply: " + key + "   Settings: Ctrl+" + key;
}
} // namespace

// The shapes run from -1 at x = 0 to 0 at x = 1 and differ in between: near the middle, x = 0.5,
// shape 1 is still at -0.75 and shape 2 already at -0.1. Any other k gives the straight line.
CurvePointList StrumDialog::curvePoints (int k)
{
    switch (k)
    {
        case 1:  return { CurvePoint (0.0, -1.0), CurvePoint (0.5, -0.75), CurvePoint (0.8, -0.35), CurvePoint (1.0, 0.0) };
        case 2:  return { CurvePoint (0.0, -1.0), CurvePoint (0.2, -0.35), CurvePoint (0.5, -0.1), CurvePoint (1.0, 0.0) };
        default: return { CurvePoint (0.0, -1.0), CurvePoint (1.0, 0.0) };
    }
}

// Drawn on the buttons only, with points of its own to suggest a smooth bend. It isn't derived
// from curvePoints(), so a changed shape has to be changed in both.
std::vector<juce::Point<float>> StrumDialog::curveIconPoints (int k)
{
    switch (k)
    {
        case 1:  return { { 0.0f, -1.0f }, { 0.25f, -0.9f }, { 0.5f, -0.7f }, { 0.75f, -0.3f }, { 1.0f, 0.0f } };
        case 2:  return { { 0.0f, -1.0f }, { 0.25f, -0.3f }, { 0.5f, -0.1f }, { 0.75f, -0.02f }, { 1.0f, 0.0f } };
        default: return { { 0.0f, -1.0f }, { 1.0f, 0.0f } };
    }
}

StrumDialog::StrumDialog()
{
    // nextInt() without arguments covers the whole 32 bit range, so a seed can be negative or
    // zero.
    drawSeed = [] { return static_cast<std::int32_t> (juce::Random::getSystemRandom().nextInt()); };

    canvas.minValue = -1.0;
    canvas.maxValue = 1.0;
    canvas.xDivisions = 8;
    canvas.yDivisions = 4;
    // Loaded before the handler is attached, so setting the first curve finds no handler to call.
    // Shape 0 matches the button marked as selected below.
    canvas.setPoints (curvePoints (0));
    // Looks up onChange when it runs, not now, so a callback installed after construction is still
    // reached, and an unset one is skipped.
    canvas.onChange = [this] { juce::NullCheckedInvocation::invoke (onChange); };
    addAndMakeVisible (canvas);

    for (int k = 0; k < curveCount; ++k)
    {
        auto& button = curveButtons[(size_t) k];
        button.setPoints (curveIconPoints (k));
        button.selected = k == 0;
        button.onClick = [this, k] { chooseCurve (k); };
        addAndMakeVisible (button);
    }

    amountCaption.setText ("Amount", juce::dontSendNotification);
    amountCaption.setFont (VoiceStyle::juraMedium (15.0f));
    amountCaption.setColour (juce::Label::textColourId, juce::Colours::white);
    // Removes the label's own inset, so the text starts at the margin like the painted "Direction"
    // caption.
    amountCaption.setBorderSize ({});
    addAndMakeVisible (amountCaption);

    amountReadout.setFont (VoiceStyle::juraMedium (15.0f));
    amountReadout.setColour (juce::Label::textColourId, ThemeStore::get().getAccent());
    amountReadout.setJustificationType (juce::Justification::centredRight);
    amountReadout.setBorderSize ({});
    addAndMakeVisible (amountReadout);

    amountSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    amountSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    amountSlider.setLookAndFeel (&sliderLook);
    amountSlider.setRange (kMinAmount, kMaxAmount, kMinAmount);
    // Any value the slider announces counts as custom and puts out the lit preset. Code that sets
    // the slider for a preset must therefore do so without notification.
    amountSlider.onValueChange = [this]
    {
        amountBeats = amountSlider.getValue();
        amountIsCustom = true;
        updateAmountLabel();
        juce::NullCheckedInvocation::invoke (onChange);
    };
    // Announced on the message loop: the first preview reaches callbacks installed after this.
    amountSlider.setValue (kInitialAmount, juce::sendNotificationAsync);
    addAndMakeVisible (amountSlider);

    applyButton.setText ("Apply");
    applyButton.setGlowColour (juce::Colour (0xFF22C55E));
    applyButton.setMode (1);
    applyButton.onClick = [this] { juce::NullCheckedInvocation::invoke (onApply); };
    cancelButton.setText ("Cancel");
    cancelButton.setGlowColour (juce::Colour (0xFFEF4444));
    cancelButton.setMode (2);
    cancelButton.onClick = [this] { juce::NullCheckedInvocation::invoke (onCancel); };
    addAndMakeVisible (applyButton);
    addAndMakeVisible (cancelButton);

    updateAmountLabel();
}

StrumDialog::~StrumDialog()
{
    // The slider holds a plain pointer to sliderLook, so it must let go before the members are
    // destroyed, whichever of the two goes first.
    amountSlider.setLookAndFeel (nullptr);
}

// The text depends on the tempo as well as the amount, so this has to run after either changes.
// The repaint is for the preset strip, whose lit cell may have changed too.
void StrumDialog::updateAmountLabel()
{
    amountReadout.setText (formatBeatsAsDuration (amountBeats, bpm), juce::dontSendNotification);
    repaint();
}

// Replaces whatever was drawn on the canvas, including edits by hand. The mark shows the shape
// last chosen; editing the canvas afterwards doesn't clear it.
void StrumDialog::chooseCurve (int k)
{
    for (int i = 0; i < curveCount; ++i)
    {
        curveButtons[(size_t) i].selected = i == k;
        curveButtons[(size_t) i].repaint();
    }

    // The canvas's change announces the new curve.
    canvas.setPoints (curvePoints (k));
}

// Computes both edges from the whole width, so rounding never adds up and the cells meet without
// gaps. A width of 10 in four cells has edges 0, 2, 5, 7, 10, giving widths 2, 3, 2, 3.
juce::Rectangle<int> StrumDialog::presetCell (int k) const
{
    const int x0 = presetRow.getX() + presetRow.getWidth() * k / presetCount;
    const int x1 = presetRow.getX() + presetRow.getWidth() * (k + 1) / presetCount;
    return { x0, presetRow.getY(), x1 - x0, presetRow.getHeight() };
}

// Returns -1 for no preset. A slider value that happens to equal a preset stays unlit, because the
// flag is checked before the amounts.
int StrumDialog::litPreset() const
{
    if (amountIsCustom)
        return -1;

    for (int k = 0; k < presetCount; ++k)
        if (std::abs (amountPresets[(size_t) k] - amountBeats) < kPresetTolerance)
            return k;

    return -1;
}

// For the painted strips: no child component redraws them, so the dialog has to repaint itself.
void StrumDialog::changed()
{
    juce::NullCheckedInvocation::invoke (onChange);
    repaint();
}

//==================================================================================================
void StrumDialog::resized()
{
    const float s = Settings::get().getUiScale();
    const int W = getWidth();
    const int m = strumPx (s, 12.0f);

    directionRowTop = strumPx (s, 64.0f);
    // One unit down and 30 high centres the strip on the 32 unit row that the curve buttons fill.
    const int segmentY = directionRowTop + strumPx (s, 1.0f);
    const int segmentHeight = strumPx (s, 30.0f);
    directionAreas[0] = { strumPx (s, 104.0f), segmentY, strumPx (s, 58.0f), segmentHeight };
    directionAreas[1] = { directionAreas[0].getRight(), segmentY, strumPx (s, 58.0f), segmentHeight };
    directionAreas[2] = { directionAreas[1].getRight(), segmentY, strumPx (s, 72.0f), segmentHeight };

    const int curveWidth = strumPx (s, 30.0f), gap = strumPx (s, 4.0f);
    for (int k = 0; k < curveCount; ++k)
    {
        // Counted from the right margin, so the last button ends at W - m and each earlier one
        // lies a button and a gap further left: 34 pixels at scale 1.
        const int right = W - m - (curveCount - 1 - k) * (curveWidth + gap);
        curveButtons[(size_t) k].setBounds (right - curveWidth, directionRowTop, curveWidth, strumPx (s, 32.0f));
    }

    canvas.setBounds (m, directionRowTop + strumPx (s, 32.0f) + strumPx (s, 6.0f), W - 2 * m, strumPx (s, 110.0f));

    // From here down each row hangs from the one above, so changing one height moves everything
    // below it. The rule positions are kept for paint().
    rulePositions[0] = canvas.getBottom() + strumPx (s, 6.0f);
    const int amountRow = rulePositions[0] + strumPx (s, 10.0f);
    const int rowHeight = strumPx (s, 32.0f);
    const auto captionFont = VoiceStyle::juraMedium (15.0f);
    // Grows with the measured text, so a wide font isn't clipped; the slider then takes what is
    // left between caption and readout.
    const int captionWidth = std::max (strumPx (s, 95.0f), (int) (captionFont.getStringWidthFloat ("Amount") + 10.0f * s));
    const int readoutWidth = strumPx (s, 65.0f);
    amountCaption.setBounds (m, amountRow, captionWidth, rowHeight);
    amountReadout.setBounds (W - m - readoutWidth, amountRow, readoutWidth, rowHeight);
    amountSlider.setBounds (m + captionWidth, amountRow, amountReadout.getX() - strumPx (s, 6.0f) - (m + captionWidth), rowHeight);

    rulePositions[1] = amountRow + rowHeight + strumPx (s, 4.0f);
    presetRow = { m, rulePositions[1] + strumPx (s, 10.0f), W - 2 * m, strumPx (s, 28.0f) };

    rulePositions[2] = presetRow.getBottom() + strumPx (s, 8.0f);
    const int endRow = rulePositions[2] + strumPx (s, 10.0f);
    const int endCaptionWidth = std::max ((int) (captionFont.getStringWidthFloat ("End Mode") + 10.0f * s), strumPx (s, 100.0f));
    // Index 2 is the caption, not a choice; 0 and 1 are the segments. It is set first because the
    // segments are placed from its right edge.
    endModeAreas[2] = { m, endRow, endCaptionWidth, rowHeight };
    endModeAreas[0] = { endModeAreas[2].getRight() + strumPx (s, 8.0f), endRow + strumPx (s, 3.0f), strumPx (s, 84.0f), strumPx (s, 26.0f) };
    endModeAreas[1] = { endModeAreas[0].getRight(), endModeAreas[0].getY(), strumPx (s, 72.0f), strumPx (s, 26.0f) };

    const int buttonY = endRow + rowHeight + strumPx (s, 8.0f);
    const int buttonWidth = strumPx (s, 110.0f), buttonHeight = strumPx (s, 36.0f);
    cancelButton.setBounds (W - strumPx (s, 6.0f) - buttonWidth, buttonY, buttonWidth, buttonHeight);
    // The left edge is 236 units from the right and the button 110 wide, which leaves 10 units
    // before "Cancel" at 116.
    applyButton.setBounds (W - strumPx (s, 220.0f) - strumPx (s, 16.0f), buttonY, buttonWidth, buttonHeight);
}

//==================================================================================================
void StrumDialog::mouseDown (const juce::MouseEvent& event)
{
    const auto p = event.getPosition();
    headerDrag.end();

    // The top 40 units move the dialog. The controls start at 64, so none of them loses presses to
    // this band.
    if ((float) p.y < 40.0f * Settings::get().getUiScale())
    {
        headerDrag.begin (*this, event);
        return;
    }

    if (hitInside (directionAreas[0], p) || hitInside (directionAreas[1], p))
    {
        direction = hitInside (directionAreas[0], p) ? 0 : 1;
        return changed();
    }

    if (hitInside (directionAreas[2], p))
    {
        // Every press draws anew, also when Random is already chosen.
        direction = 2;

        // Without a generator the previous seed stays, and the change is still announced.
        if (drawSeed)
            seed = drawSeed();

        return changed();
    }

    if (! presetRow.isEmpty())
    {
        for (int k = 0; k < presetCount; ++k)
        {
            if (! hitInside (presetCell (k), p))
                continue;

            // The exact preset goes into amountBeats, while the slider may snap its copy to the
            // 1/32 grid. The silent setValue() keeps the slider's handler from marking the amount
            // as custom.
            amountBeats = amountPresets[(size_t) k];
            amountSlider.setValue (amountBeats, juce::dontSendNotification);
            amountIsCustom = false;
            updateAmountLabel();
            return changed();
        }
    }

    if (hitInside (endModeAreas[0], p) || hitInside (endModeAreas[1], p))
    {
        endMode = hitInside (endModeAreas[0], p) ? 0 : 1;
        changed();
    }
}

void StrumDialog::mouseDrag (const juce::MouseEvent& event)
{
    headerDrag.follow (*this, event);
}

void StrumDialog::mouseUp (const juce::MouseEvent&)
{
    headerDrag.end();
}

//==================================================================================================
void StrumDialog::paint (juce::Graphics& g)
{
    const float s = Settings::get().getUiScale();
    const auto accent = ThemeStore::get().getAccent();
    const float W = (float) getWidth();
    const auto panel = getLocalBounds().toFloat();

    g.setGradientFill (juce::ColourGradient::vertical (kStrumCardTop, 0.0f, kStrumCardBottom, panel.getBottom()));
    g.fillRoundedRectangle (panel, 5.0f);
    g.setColour (kStrumOutline);
    g.drawRoundedRectangle (panel.reduced (0.5f), 5.0f, 1.0f);
    g.setColour (juce::Colour (0x12FFFFFF));
    g.drawHorizontalLine (1, 5.0f, W - 5.0f);

    const auto titleFont = VoiceStyle::juraSemiBold (20.0f);
    g.setFont (titleFont);
    g.setColour (juce::Colours::white);
    g.drawText ("Strum Generator", juce::Rectangle<float> (14.0f, 6.0f * s, W - 28.0f, 26.0f * s), juce::Justification::centredLeft);

    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.setColour (kStrumSubtitle);
    // Starts 12 pixels after the measured title, which itself begins at 14, and ends 50 units
    // before the right edge to stay clear of the grip dots.
    const float subtitleX = titleFont.getStringWidthFloat ("Strum Generator") + 26.0f;
    g.drawText (subtitleText(), juce::Rectangle<float> (subtitleX, 15.0f * s, W - subtitleX - 50.0f * s, 14.0f * s),
                juce::Justification::centredLeft);

    // The cast picks the 0 to 255 overload, where 0x40 is about 25 %; a bare int would be
    // ambiguous with the float one.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            g.fillEllipse (W - 44.0f * s + (float) column * 10.0f * s, 14.0f * s + (float) row * 8.0f * s, 4.0f * s, 4.0f * s);

    g.setColour (accent);
    g.setFont (VoiceStyle::juraMedium (13.0f));
    g.drawText ("Click: add  |  Right: del  |  Mid: bezier  |  Shift: snap",
                juce::Rectangle<float> (14.0f, 36.0f * s, W - 28.0f, 18.0f * s), juce::Justification::centredLeft);

    g.setColour (accent.withAlpha ((juce::uint8) 0x33));
    for (const int y : rulePositions)
    {
        // Skips positions that have not been laid out; the others get a double line, two pixels
        // apart.
        if (y < 1)
            continue;

        g.drawHorizontalLine (y, 12.0f * s, W - 12.0f * s);
        g.drawHorizontalLine (y + 2, 12.0f * s, W - 12.0f * s);
    }

    g.setFont (VoiceStyle::juraMedium (15.0f));
    g.setColour (juce::Colours::white);
    g.drawText ("Direction", juce::Rectangle<float> (12.0f * s, 64.0f * s, 86.0f * s, 32.0f * s), juce::Justification::centredLeft);
    g.setColour (kStrumMuted);
    g.drawText ("End Mode", endModeAreas[2], juce::Justification::centredLeft);

    SegmentStripStyle strip;
    strip.accent = accent;
    strip.fontSize = 15.0f;
    paintSegmentStrip (g, { directionAreas.begin(), directionAreas.end() },
                       juce::StringArray (directionNames.data(), (int) directionNames.size()), direction, strip);

    strip.fontSize = 14.0f;
    std::vector<juce::Rectangle<int>> cells;
    // The same presetCell() that mouseDown() tests, so each drawn cell is its own press area.
    for (int k = 0; k < presetCount; ++k)
        cells.push_back (presetCell (k));

    paintSegmentStrip (g, cells, juce::StringArray (amountPresetNames.data(), (int) amountPresetNames.size()), litPreset(), strip);
    // Only the first two areas go to the strip; the third holds the caption drawn above.
    paintSegmentStrip (g, { endModeAreas[0], endModeAreas[1] }, { "Maintain", "Extend" }, endMode, strip);
}
