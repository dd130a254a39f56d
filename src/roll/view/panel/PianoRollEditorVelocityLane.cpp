// The EXPRESSION panel's velocity lane: one stick per note start (per slice of a chopped note)
// whose head stands at the velocity, over reference lines at 25 % steps, and the two lookups the
// mouse code paints and drags velocities with.

#include "roll/view/PianoRollEditor.h"

#include "roll/view/panel/ExpressionPanelPainting.h"
#include "roll/view/panel/ExpressionVelocityLane.h"
#include "roll/view/RollNoteIndex.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
// Fixed rather than taken from the theme, unlike the colour of unselected sticks.
const juce::Colour kSelectedStick { 0xFF38BDF8 };

// Painting and both lookups build their inputs here, so they work from the same geometry,
// selection and release mode. The result holds a pointer to the roll's own selection set, not a
// copy, so use it at once and do not store it.
ExpressionVelocityLane::Inputs velocityLaneInputs (const PianoRollEditor& roll)
{
    ExpressionVelocityLane::Inputs in;
    in.geometry = roll.getGeometry();
    in.body = roll.getExpressionPanelArea();
    in.releaseMode = roll.expressionPanel.velocityEditMode == 1;
    in.focusNoteId = roll.selection.focusNoteId;
    in.selectedNoteIds = &roll.selection.selectedNoteIds;
    return in;
}
} // namespace

void PianoRollEditor::paintVelocityLane (juce::Graphics& g)
{
    const auto& themes = ThemeStore::get();
    const auto body = getExpressionPanelArea();

    fillExpressionBodyBackground (g, { 0.0f, body.getY(), body.getRight(), body.getHeight() });

    g.setFont (VoiceStyle::juraMedium (9.0f));

    for (const auto& line : ExpressionVelocityLane::referenceLines())
    {
        // Cut to a whole pixel so that the line fills exactly one row; the label's 12 px box
        // starts 6 px higher and so centres on it.
        const int y = static_cast<int> (velocityToY (line.velocity, body));

        if (body.getWidth() > 0.0f)
        {
            g.setColour (themes.getBorderColour().withAlpha ((juce::uint8) 0x80));
            g.fillRect (body.getX(), static_cast<float> (y), body.getWidth(), 1.0f);
        }

        g.setColour (themes.getBackgroundContrastShade());
        g.drawText (line.label, 2, y - 6, view.keyboardWidth - 4, 12, juce::Justification::centredRight, false);
    }

    juce::Graphics::ScopedSaveState saved (g);
    // Clipping starts only now because the labels above stand in the keyboard column. From here
    // on, heads and value labels that overhang the body are cut at its edges, until the saved
    // state is restored on return.
    g.reduceClipRegion (body.toNearestInt());

    for (const auto& stick : getVelocitySticks())
        drawVelocityStick (g, stick.x, stick.value, stick.noteId, stick.selected, stick.slice);
}

void PianoRollEditor::drawVelocityStick (juce::Graphics& g, float x, int value, int noteId, bool selected, bool slice)
{
    using ExpressionVelocityLane::kStickSlack;

    // The slack keeps a stick whose start is just off screen but whose head still reaches into
    // view.
    if (x < static_cast<float> (view.keyboardWidth) - kStickSlack || x > static_cast<float> (getWidth()) + kStickSlack)
        return;

    const auto& themes = ThemeStore::get();
    const auto body = getExpressionPanelArea();
    const float y = velocityToY (value, body);
    const float bottom = body.getBottom();

    auto base = selected ? kSelectedStick : themes.getBackgroundContrastShade();

    if (slice)
        base = base.withAlpha ((juce::uint8) (selected ? 0xD9 : 0xB2));

    // A value that lands on the bottom edge leaves no stem, only the head.
    if (bottom > y)
    {
        // withAlpha replaces the alpha instead of scaling it, so stems of slices and whole notes
        // look equally strong; only the head keeps the slice alpha set above.
        g.setColour (base.withAlpha ((juce::uint8) 0xB2));
        g.fillRect (static_cast<float> (static_cast<int> (x)), y, 1.0f, bottom - y);
    }

    // Matched by note id alone, so every stick carrying the pressed note's id grows and shows its
    // value, not just the one under the pointer.
    const bool pressed = expressionPanel.velocityStickPressed && expressionPanel.velocityPressedNoteId == noteId;
    const float r = pressed ? 6.0f : slice ? 3.5f : 4.5f;
    const juce::Rectangle<float> head (x - r, y - r, 2.0f * r, 2.0f * r);

    g.setColour (base);
    g.fillEllipse (head);

    if (selected)
    {
        g.setColour (themes.getTextColour().withAlpha ((juce::uint8) 0xCC));
        g.drawEllipse (head, 1.0f);
    }

    if (selected || pressed)
    {
        g.setColour (expressionValueLabelColour());
        g.setFont (VoiceStyle::juraMedium (10.0f));
        g.drawText (juce::String (value), static_cast<int> (x - 15.0f), static_cast<int> (y - 16.0f), 30, 12,
                    juce::Justification::centred, false);
    }
}

std::vector<ExpressionVelocityLane::Stick> PianoRollEditor::getVelocitySticks() const
{
    const auto in = velocityLaneInputs (*this);
    const auto grid = in.geometry.getGridArea();
    const float ppb = in.geometry.getPixelsPerBeat();

    // Written as a negation so that a NaN scale is caught as well as zero or a negative one. It
    // guards the division below; without a usable scale all notes are handed over unfiltered.
    if (! (ppb > 0.0f))
        return ExpressionVelocityLane::sticks (noteCache, in);

    // Only the notes over the grid's columns can stand in view.
    const double slack = (ExpressionVelocityLane::kStickSlack + 1.0) / ppb;
    std::vector<int> visible;
    getNoteIndex().collectInSpan (in.geometry.xToBeat (grid.getX()) - slack, in.geometry.xToBeat (grid.getRight()) + slack,
                                  visible);
    return ExpressionVelocityLane::sticks (noteCache, visible, in);
}

// Takes no y, so a hit says nothing about the pointer's height in the lane.
int PianoRollEditor::findExpressionBarAt (float x) const
{
    if (! view.expressionPanelOpen || noteCache.empty())
        return -1;

    return ExpressionVelocityLane::findBarAt (noteCache, velocityLaneInputs (*this), x);
}

int PianoRollEditor::findVelocityStickAt (float x, float y) const
{
    if (! view.expressionPanelOpen)
        return -1;

    const auto body = getExpressionPanelArea();

    // The left and top edges count as inside, the right and bottom ones as outside. The part of a
    // head that overhangs the lane therefore cannot be grabbed.
    if (x < static_cast<float> (view.keyboardWidth) || x >= static_cast<float> (getWidth()) || y < body.getY()
        || y >= body.getBottom())
        return -1;

    return ExpressionVelocityLane::findStickAt (noteCache, velocityLaneInputs (*this), x, y);
}
