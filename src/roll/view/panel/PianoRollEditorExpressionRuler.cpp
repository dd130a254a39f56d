// The EXPRESSION panel's 18-pixel ruler between its header strip and its body: bars and beats with
// bar numbers, the focus note's span, and the range and paste cursor the user sets in it to copy
// and paste expression (inside the focus note for the note lanes, in beats for a CC lane).

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/view/panel/ExpressionPanelPainting.h"
#include "roll/view/panel/ExpressionPanelRuler.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
// Draws the strip of time marks from the back forward: background and edges, bar and beat ticks,
// the focus note's span, then the range and the paste cursor on top. Positions come from the
// roll's geometry, so the marks scroll and zoom with the grid, and spans and cursors are held
// between the keyboard's right edge and the editor's. Note ranges are stored as fractions of the
// focus note, while those of a CC lane are stored in beats. The code only reads editor state and
// writes none back.
const juce::Colour kRangeFill { 0x55FF3333 };
const juce::Colour kRangeEdge { 0xCCFF3333 };
const juce::Colour kFocusFill { 0x1852A0FF };
const juce::Colour kFocusEdge { 0x6652A0FF };
const juce::Colour kLockedFocusFill { 0x20F59E0B };
const juce::Colour kLockedFocusEdge { 0x88F59E0B };
constexpr float kRulerHeight = static_cast<float> (RollGeometry::kPanelRulerHeight);
} // namespace

void PianoRollEditor::paintExpressionRuler (juce::Graphics& g)
{
    namespace Ruler = ExpressionPanelRuler;

    const auto& themes = ThemeStore::get();
    const bool light = themes.isCurrentSkinLight();
    const float s = Settings::get().getUiScale();
    const auto geometry = getGeometry();
    const float R = getExpressionRulerArea().getY();
    const float W = static_cast<float> (getWidth());
    const float X0 = geometry.keyboardWidth;

    g.setColour (light ? themes.getShadeColour().darker (0.15f) : themes.getBackground().darker (0.45f));
    g.fillRect (0.0f, R, W, kRulerHeight);

    g.setColour (light ? themes.getBorderColour().withAlpha (0.6f) : themes.getAccent().withAlpha (0.28f));
    g.fillRect (0.0f, static_cast<float> (static_cast<int> (R)), W, 1.0f);
    g.setColour (themes.getBorderColour().withAlpha (0.8f));
    g.fillRect (0.0f, static_cast<float> (static_cast<int> (R + kRulerHeight)), W, 1.0f);

    // Bars and beats.
    const auto tickColour = expressionBarLineColour();
    const auto numberFont = VoiceStyle::sairaSemiBold (9.5f);
    const float numberWidth = numberFont.getStringWidthFloat ("0000");
    // The width of four digits stands in for the numbers, so whether they are shown does not flip
    // as they grow from 99 to 100 while scrolling.
    const bool numbered = Ruler::showsBarNumbers (getBeatsPerBar(), geometry.getPixelsPerBeat(), numberWidth, s);
    g.setFont (numberFont);

    for (const auto& mark : Ruler::ticks (geometry, getTimelineLengthBeats(), timeline.timeSigNumerator,
                                          timeline.timeSigDenominator, X0, W))
    {
        // Truncated so that a one-pixel line fills one whole column instead of being blurred over
        // two: 120.7 draws at 120.
        const auto x = static_cast<float> (static_cast<int> (mark.x));

        if (! mark.barLine)
        {
            g.setColour (tickColour.withAlpha ((juce::uint8) 0x4C));
            // A beat tick covers 6 to 15 below the ruler's top, while a bar line runs from 1 down
            // to the bottom edge at 18.
            g.fillRect (x, R + 6.0f, 1.0f, 9.0f);
            continue;
        }

        g.setColour (tickColour.withAlpha (0.9f));
        g.fillRect (x, R + 1.0f, 1.0f, kRulerHeight - 1.0f);

        if (numbered)
        {
            g.setColour (juce::Colour (light ? 0xFF555555u : 0xFFB0BEC5u).withAlpha (0.95f));
            // mark.bar counts from 0, so the first bar reads 1.
            g.drawText (juce::String (mark.bar + 1),
                        juce::Rectangle<float> (mark.x + 3.0f * s, static_cast<float> (static_cast<int> (R) + 1),
                                                std::ceil (numberWidth), 16.0f),
                        juce::Justification::centredLeft, false);
        }
    }

    // The accent cursor: a notch hanging from the ruler's top edge and a line down through the body.
    const auto drawCursor = [&] (float x) {
        const auto accent = themes.getAccent();
        g.setColour (accent.withAlpha (0.9f));
        g.fillRect (static_cast<float> (static_cast<int> (x)), R, 1.0f, kRulerHeight);
        g.setColour (accent.withAlpha (0.45f));
        // Continues below the ruler to the editor's bottom edge: with R = 530 and a height of 748
        // it starts at 548 and is 200 tall.
        g.fillRect (static_cast<float> (static_cast<int> (x)), R + kRulerHeight, 1.0f,
                    static_cast<float> (getHeight()) - (R + kRulerHeight));

        juce::Path notch;
        notch.addTriangle (x - 4.0f, R, x + 4.0f, R, x, R + 6.0f);
        g.setColour (accent.withAlpha (0.9f));
        g.fillPath (notch);
    };

    // A negative id means no focus note, and the lookup can come back empty, so the pointer is
    // tested before use.
    const Note* focus = selection.focusNoteId >= 0 ? noteStore->findNote (selection.focusNoteId) : nullptr;

    if (focus != nullptr)
    {
        const float x0 = geometry.beatToX (focus->startBeat);
        const float x1 = geometry.beatToX (focus->startBeat + focus->lengthBeats);
        const bool locked = view.ccPointsFollowNotes && view.expressionLaneKind == 4;

        if (const auto span = Ruler::clippedSpan (x0, x1, X0, W))
            drawExpressionSpan (g, span->first, span->second, R, kRulerHeight, locked ? kLockedFocusFill : kFocusFill,
                                locked ? kLockedFocusEdge : kFocusEdge);

        const auto& f = expressionPanel.exprRangeSelectionFractions;

        // The range belongs to one note: when the focus moves to another, the fractions would mark
        // an unrelated stretch, so nothing is drawn until the ids match again.
        if (expressionPanel.exprRangeSelectionShown && expressionPanel.exprRangeSelectionNoteId == focus->id)
            if (const auto span = Ruler::clippedSpan (Ruler::xAtFraction (x0, x1, f[0]),
                                                      Ruler::xAtFraction (x0, x1, f[1]), X0, W))
                drawExpressionSpan (g, span->first, span->second, R, kRulerHeight, kRangeFill, kRangeEdge);

        // A cursor outside the view is pinned to the nearer edge: with X0 = 80 and W = 900, x = 40
        // draws at 80.
        if (expressionPanel.exprPasteCursorShown && expressionPanel.exprPasteCursorNoteId == focus->id)
            drawCursor (juce::jlimit (X0, W, Ruler::xAtFraction (x0, x1, expressionPanel.exprPasteCursorFraction)));
    }

    // Kept outside the focus block, since a CC lane's range is in beats and needs no focus note.
    if (view.expressionLaneKind == 4)
    {
        const auto& beats = expressionPanel.ccRangeSelectionBeats;

        if (expressionPanel.ccRangeSelectionShown)
            if (const auto span = Ruler::clippedSpan (geometry.beatToX (beats[0]), geometry.beatToX (beats[1]), X0, W))
                drawExpressionSpan (g, span->first, span->second, R, kRulerHeight, kRangeFill, kRangeEdge);

        if (expressionPanel.ccPasteCursorShown)
            drawCursor (juce::jlimit (X0, W, geometry.beatToX (expressionPanel.ccPasteCursorBeat)));
    }
}
