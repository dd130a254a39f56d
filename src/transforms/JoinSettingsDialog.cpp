/*
 * Edits how long the slide between joined notes takes, either as one fixed step or as a random
 * range between two steps with a seed. A fixed step is written at once through transitionLength,
 * while the range and the seed stay in the dialog's own fields. The randomize flag chooses between
 * the two and changes the layout: resized() stores the row positions, and paint() and the mouse
 * handlers read them, so it must run after every change of the flag. Join and Done only forward to
 * callbacks.
 */
#include "transforms/JoinSettingsDialog.h"

#include "ui/foundation/DialogCardFrame.h"
#include "ui/foundation/KeyBindings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr juce::uint32 kJoinGlow = 0xFF22C55E;
constexpr juce::uint32 kDoneGlow = 0xFF64748B;
constexpr int kJoinMode = 1, kDoneMode = 2;
// A length this close to a step, in beats, lights that step, so small rounding differences do not
// leave the grid unlit.
constexpr double kMatchTolerance = 0.001;
// A length of 0.04 reads "Instant", and 0.05 reads "0.050 beats".
constexpr double kInstantBelow = 0.05;

// The same index picks a label here and a length in kStepBeats, so both lists need the same order.
// stepLabel() checks only against kNumSteps, so there must be at least that many labels.
const char* const kStepLabels[] = { "Inst", "1/16", "1/8", "1/4", "1/2", "1", "2", "4" };

const juce::Colour kJoinPanelTop { 0xF20E1220 }, kJoinPanelBottom { 0xF2060A12 };
const juce::Colour kJoinOutline { 0xFF334155 }, kJoinTopLine { 0x12FFFFFF };
const juce::Colour kJoinMuted { 0xFF64748B }, kJoinDim { 0xFF94A3B8 };
const juce::Colour kDarkTop { 0xE0080C14 }, kDarkBottom { 0xF0040810 };

float uiScale() { return VoiceStyle::uiScale(); }
// Each distance is rounded to whole pixels on its own, and positions are then added up from
// rounded parts.
int px (float design) { return juce::roundToInt (design * uiScale()); }
} // namespace

// Each dialog starts with a fresh seed, so two openings normally give different random results.
JoinSettingsDialog::JoinSettingsDialog() : seed (juce::Random::getSystemRandom().nextInt())
{
    joinButton.setText ("Join");
    joinButton.setGlowColour (juce::Colour (kJoinGlow));
    joinButton.setMode (kJoinMode);
    // The callback is looked up at the click, so the owner may set it after construction, and an
    // unset one does nothing.
    joinButton.onClick = [this] { if (onJoin) onJoin(); };
    doneButton.setText ("Done");
    doneButton.setGlowColour (juce::Colour (kDoneGlow));
    doneButton.setMode (kDoneMode);
    doneButton.onClick = [this] { if (onDone) onDone(); };
    joinButton.setEnabled (joinEnabled);
    addAndMakeVisible (joinButton);
    addAndMakeVisible (doneButton);
    setOpaque (false);
}

JoinSettingsDialog::~JoinSettingsDialog() = default;

// An index out of range shows "?" here, while stepBeats() takes the nearest valid step instead.
juce::String JoinSettingsDialog::stepLabel (int index)
{
    return juce::isPositiveAndBelow (index, kNumSteps) ? juce::String (kStepLabels[index]) : juce::String ("?");
}

// The clamp turns -1 into the first step and a too large index into the last, so the array is
// never read outside its bounds.
double JoinSettingsDialog::stepBeats (int index) noexcept
{
    return kStepBeats[(size_t) juce::jlimit (0, kNumSteps - 1, index)];
}

// The flag is kept as well as passed on, because resized() applies it to the button again.
void JoinSettingsDialog::setJoinEnabled (bool enabled)
{
    joinEnabled = enabled;
    joinButton.setEnabled (enabled);
}

// Turns the chosen step indices into beats. It has to follow every change of minStep or maxStep,
// or the beats would lag behind the range that valueText() shows.
void JoinSettingsDialog::refreshRandomRange()
{
    randomMin = stepBeats (minStep);
    randomMax = stepBeats (maxStep);
}

juce::String JoinSettingsDialog::valueText() const
{
    // The range is shown with step labels, a fixed length as a number with three decimals.
    if (randomize)
        return stepLabel (minStep) + juce::String::fromUTF8 (" \xe2\x80\x93 ") + stepLabel (maxStep);

    // A missing target counts as 0 and so reads "Instant".
    const double length = transitionLength != nullptr ? *transitionLength : 0.0;
    return length < kInstantBelow ? juce::String ("Instant") : juce::String (length, 3) + " beats";
}

// Gives the first step that matches the current length, or -1 when there is no target or the
// length lies between steps, in which case no cell is lit.
int JoinSettingsDialog::litStep() const
{
    if (transitionLength == nullptr)
        return -1;

    for (int i = 0; i < kNumSteps; ++i)
        if (std::abs (*transitionLength - kStepBeats[(size_t) i]) <= kMatchTolerance)
            return i;

    return -1;
}

//==================================================================================================
void JoinSettingsDialog::resized()
{
    // With Randomize off, at scale 1, the two grid rows fill y 74 to 138 and the Randomize row
    // follows at 146. With it on the grid is gone and that row moves up to 74, with Min at 108 and
    // Max at 142.
    layout.transitionY = px (46.0f);
    layout.gridY = px (74.0f);
    layout.randomizeY = px (randomize ? 74.0f : 146.0f);
    layout.minY = layout.randomizeY + px (34.0f);
    layout.maxY = layout.randomizeY + px (68.0f);
    layout.helpY = layout.randomizeY + px (randomize ? 102.0f : 34.0f);

    // The three segments touch each other: On ends at 180, where Off starts, and Seed starts at
    // 230.
    const int segmentY = layout.randomizeY + px (1.0f);
    layout.on = { px (130.0f), segmentY, px (50.0f), px (28.0f) };
    layout.off = { px (180.0f), segmentY, px (50.0f), px (28.0f) };
    layout.seedArea = { px (230.0f), segmentY, px (55.0f), px (28.0f) };

    const int buttonsY = layout.helpY + px (24.0f);
    joinButton.setBounds (px (14.0f), buttonsY, px (110.0f), px (36.0f));
    doneButton.setBounds (getWidth() - px (14.0f) - px (110.0f), buttonsY, px (110.0f), px (36.0f));
    joinButton.setEnabled (joinEnabled);

    // At scale 1 the height comes to 252 with Randomize off and 248 with it on.
    panelHeight = buttonsY + px (36.0f) + px (12.0f);

    // setSize() calls resized() again when the size changes. The height computed above does not
    // depend on the current one, so the second pass finds it equal and the recursion ends.
    if (getHeight() != panelHeight)
        setSize (getWidth(), panelHeight);
}

// Maps a point to a step index, or -1 for a miss. The geometry follows randomize: a single row
// right of its caption when on, a grid of two rows of four when off. It repeats the measures used
// in painting, so the two must change together.
int JoinSettingsDialog::stepAt (juce::Point<float> position, int rowTop) const
{
    const float s = uiScale();
    const float x = position.x, y = position.y - (float) rowTop;

    if (randomize)
    {
        const float left = 56.0f * s, right = (float) getWidth() - 14.0f * s;

        if (y < 0.0f || y >= 26.0f * s || x < left || x >= right)
            return -1;

        // The clamp covers rounding in the division close to the right edge, which could otherwise
        // give kNumSteps.
        return juce::jlimit (0, kNumSteps - 1, (int) ((x - left) / ((right - left) / (float) kNumSteps)));
    }

    // For a width of 308 at scale 1 a column is 70 wide. A point at x 160, 40 below the grid's
    // top, is in row 1 and column 2, which is step 6.
    const float left = 14.0f * s, column = ((float) getWidth() - 28.0f * s) / 4.0f;
    const float rowHeight = 30.0f * s, rowPitch = 34.0f * s;

    // A negative y must be refused here, because the cast below rounds towards zero and would take
    // a point just above the grid for row 0.
    if (x < left || x >= left + 4.0f * column || y < 0.0f)
        return -1;

    const int row = (int) (y / rowPitch);

    // Rows are 30 high but 34 apart, so a press in the gap between them is a miss.
    if (row > 1 || y - (float) row * rowPitch >= rowHeight)
        return -1;

    return row * 4 + juce::jlimit (0, 3, (int) ((x - left) / column));
}

void JoinSettingsDialog::mouseDown (const juce::MouseEvent& event)
{
    const auto at = event.position;
    const auto atInt = at.toInt();

    // The whole strip above 44 units drags the dialog, not only the painted grip. It is tested
    // first, so no control may be placed there.
    if (at.y < 44.0f * uiScale())
    {
        headerDrag.begin (*this, event);
        return;
    }

    // The grid is tested only while it shows; with Randomize on, other rows lie in the same place.
    if (! randomize)
    {
        if (const int step = stepAt (at, layout.gridY); step >= 0)
        {
            // The new length takes effect at once, without waiting for Join. With no target the
            // press is still used up but changes nothing.
            if (transitionLength != nullptr)
                *transitionLength = stepBeats (step);

            repaint();
            return;
        }
    }

    if (layout.on.contains (atInt))
    {
        randomize = true;
        // The beats are refreshed here too, so the range is current from the moment Randomize goes
        // on.
        refreshRandomRange();
        resized();
        repaint();
        return;
    }

    if (layout.off.contains (atInt))
    {
        // The steps and the seed are kept, so turning Randomize on again brings back the same
        // range.
        randomize = false;
        resized();
        repaint();
        return;
    }

    // Seed, Min and Max are hidden while Randomize is off, and their stored areas must not answer
    // then.
    if (! randomize)
        return;

    if (layout.seedArea.contains (atInt))
    {
        seed = juce::Random::getSystemRandom().nextInt();
        repaint();
        return;
    }

    if (const int step = stepAt (at, layout.minY); step >= 0)
    {
        minStep = step;
        // Keeps minStep at or below maxStep by pushing the other bound: with a range of 2 to 4,
        // pressing 6 in the Min row gives 6 to 6.
        maxStep = std::max (maxStep, step);
    }
    else if (const int top = stepAt (at, layout.maxY); top >= 0)
    {
        maxStep = top;
        // The same rule the other way: with a range of 2 to 4, pressing 1 in the Max row gives 1
        // to 1.
        minStep = std::min (minStep, top);
    }
    else
    {
        return;
    }

    refreshRandomRange();
    repaint();
}

void JoinSettingsDialog::mouseDrag (const juce::MouseEvent& event)
{
    // Has an effect only after a press on the header, since follow() ignores drags that begin()
    // did not start.
    headerDrag.follow (*this, event);
}

void JoinSettingsDialog::mouseUp (const juce::MouseEvent&)
{
    // Runs after every press, including those that started no drag, where it changes nothing.
    headerDrag.end();
}

//==================================================================================================
void JoinSettingsDialog::paintStep (juce::Graphics& g, juce::Rectangle<float> area, int index, bool lit,
                                    juce::Colour colour, float alpha, float s) const
{
    // The painted cell is narrower than its area, which leaves a gap of 4 units between
    // neighbours; a press in that gap still counts, because stepAt() divides the full width.
    const auto cell = area.reduced (2.0f * s, 0.0f);

    if (lit)
        g.setGradientFill (juce::ColourGradient::vertical (scaleDialogColour (colour, 0.909).withMultipliedAlpha (alpha),
                                                           cell.getY(),
                                                           scaleDialogColour (colour, 0.714).withMultipliedAlpha (alpha),
                                                           cell.getBottom()));
    else
        g.setGradientFill (juce::ColourGradient::vertical (kDarkTop.withMultipliedAlpha (alpha), cell.getY(),
                                                           kDarkBottom.withMultipliedAlpha (alpha), cell.getBottom()));

    g.fillRoundedRectangle (cell, 4.0f * s);
    // The alpha goes into every colour of the cell, so fill, outline and label fade together.
    g.setColour ((lit ? scaleDialogColour (colour, 0.667) : kJoinOutline).withMultipliedAlpha (alpha));
    g.drawRoundedRectangle (cell.reduced (0.5f), 4.0f * s, 1.0f);
    g.setFont (VoiceStyle::juraSemiBold (13.0f));
    g.setColour ((lit ? juce::Colours::white : kJoinDim).withMultipliedAlpha (alpha));
    g.drawText (stepLabel (index), cell, juce::Justification::centred, false);
}

void JoinSettingsDialog::paintStepRow (juce::Graphics& g, const char* caption, int rowTop, int chosen, bool dimAbove,
                                       int limit, float s) const
{
    g.setFont (VoiceStyle::juraMedium (14.0f));
    g.setColour (kJoinDim);
    g.drawText (caption, juce::Rectangle<float> (14.0f * s, (float) rowTop, 36.0f * s, 26.0f * s),
                juce::Justification::centredLeft, false);

    const auto accent2 = ThemeStore::get().getAccent2();
    // The left edge of 56, the right margin of 14 and the row height of 26 are the same as in
    // stepAt().
    const float left = 56.0f * s, segment = ((float) getWidth() - 14.0f * s - left) / (float) kNumSteps;

    for (int i = 0; i < kNumSteps; ++i)
    {
        // Steps on the far side of the other bound are shown faded; they still answer and push it.
        const bool faded = dimAbove ? i > limit : i < limit;
        paintStep (g, { left + segment * (float) i, (float) rowTop, segment, 26.0f * s }, i, i == chosen, accent2,
                   faded ? 0.3f : 1.0f, s);
    }
}

void JoinSettingsDialog::paint (juce::Graphics& g)
{
    const float s = uiScale();
    const auto panel = getLocalBounds().toFloat();
    const auto accent = ThemeStore::get().getAccent(), accent2 = ThemeStore::get().getAccent2();

    g.setGradientFill (juce::ColourGradient::vertical (kJoinPanelTop, 0.0f, kJoinPanelBottom, panel.getBottom()));
    g.fillRoundedRectangle (panel, 5.0f);
    g.setColour (kJoinOutline);
    g.drawRoundedRectangle (panel.reduced (0.5f), 5.0f, 1.0f);
    g.setColour (kJoinTopLine);
    g.fillRect (juce::Rectangle<float> (5.0f, 1.0f, panel.getWidth() - 10.0f, 1.0f));

    const auto titleFont = VoiceStyle::juraSemiBold (20.0f);
    const juce::String title ("Join Settings");
    g.setFont (titleFont);
    g.setColour (juce::Colours::white);
    // The title's width is measured so that the shortcut hint can start just after it.
    g.drawText (title, juce::Rectangle<float> (16.0f * s, 10.0f * s, titleFont.getStringWidthFloat (title) + 2.0f, 26.0f * s),
                juce::Justification::centredLeft, false);

    // The key is read at each paint, so a changed binding shows at the next repaint.
    const auto key = KeyBindings::get().getKeyLetter (KeyBindings::quickJoin).toUpperCase();
    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.setColour (kJoinMuted);
    g.drawText ("Quick Apply: " + key + "   Settings: Ctrl+" + key,
                juce::Rectangle<float> (16.0f * s + titleFont.getStringWidthFloat (title) + 12.0f * s, 10.0f * s,
                                        220.0f * s, 26.0f * s),
                juce::Justification::centredLeft, false);

    // The grip: six small squares at the top right.
    g.setColour (juce::Colour (0x40FFFFFF));
    // The squares are 4 wide and 7 apart, starting 40, 33 and 26 units from the right edge.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            g.fillRect (juce::Rectangle<float> (panel.getRight() - (40.0f - 7.0f * (float) col) * s,
                                                (14.0f + 7.0f * (float) row) * s, 4.0f * s, 4.0f * s));

    const float width = panel.getWidth();
    const juce::Rectangle<float> transitionRow (14.0f * s, (float) layout.transitionY, width - 28.0f * s, 24.0f * s);
    g.setFont (VoiceStyle::juraMedium (15.0f));
    g.setColour (juce::Colours::white);
    g.drawText ("Transition Length", transitionRow, juce::Justification::centredLeft, false);
    g.setFont (VoiceStyle::juraSemiBold (15.0f));
    // The value takes the colour of the controls it comes from: the second accent for a range, the
    // first for a fixed length.
    g.setColour (randomize ? accent2 : accent);
    g.drawText (valueText(), transitionRow, juce::Justification::centredRight, false);

    if (! randomize)
    {
        const float column = (width - 28.0f * s) / 4.0f;

        const int lit = litStep();

        for (int i = 0; i < kNumSteps; ++i)
        {
            // Cells sit on the grid that stepAt() reads: index 6 goes to column 2 of the second
            // row.
            paintStep (g, { 14.0f * s + column * (float) (i % 4), (float) layout.gridY + (float) (i / 4) * 34.0f * s,
                            column, 30.0f * s },
                       i, i == lit, accent, 1.0f, s);
        }
    }

    g.setFont (VoiceStyle::juraMedium (16.0f));
    g.setColour (kJoinDim);
    g.drawText ("Randomize", juce::Rectangle<float> (14.0f * s, (float) layout.randomizeY, 110.0f * s, 30.0f * s),
                juce::Justification::centredLeft, false);

    // Draws with square corners, so that the touching segments read as one strip.
    const auto segment = [&] (juce::Rectangle<int> area, const char* text, bool lit, float fontSize)
    {
        const auto r = area.toFloat();

        if (lit)
            g.setGradientFill (juce::ColourGradient::vertical (scaleDialogColour (accent2, 0.909), r.getY(),
                                                               scaleDialogColour (accent2, 0.714), r.getBottom()));
        else
            g.setGradientFill (juce::ColourGradient::vertical (kDarkTop, r.getY(), kDarkBottom, r.getBottom()));

        g.fillRect (r);
        g.setColour (lit ? scaleDialogColour (accent2, 0.667) : kJoinOutline);
        g.drawRect (r, 1.0f);
        g.setFont (VoiceStyle::juraSemiBold (fontSize));
        g.setColour (lit ? juce::Colours::white : kJoinDim);
        g.drawText (text, r, juce::Justification::centred, false);
    };

    segment (layout.on, "On", randomize, 15.0f);
    segment (layout.off, "Off", ! randomize, 15.0f);

    if (randomize)
    {
        // Seed is never lit, as it is an action and holds no on or off state.
        segment (layout.seedArea, "Seed", false, 13.0f);
        // Each row gets the other row's choice as its limit: with maxStep at 4, the Min row fades
        // the steps from 5 up, and with minStep at 2, the Max row fades 0 and 1.
        paintStepRow (g, "Min", layout.minY, minStep, true, maxStep, s);
        paintStepRow (g, "Max", layout.maxY, maxStep, false, minStep, s);
    }

    g.setFont (VoiceStyle::juraMedium (12.0f));
    g.setColour (kJoinMuted);
    g.drawText ("Controls pitch slide speed between joined notes",
                juce::Rectangle<float> (14.0f * s, (float) layout.helpY, width - 28.0f * s, 20.0f * s),
                juce::Justification::centredLeft, false);
}
