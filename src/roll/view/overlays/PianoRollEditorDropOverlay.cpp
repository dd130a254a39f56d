// The file drop overlay while a file is dragged over the roll (paint pass step 57) and the synth
// swap prompt (step 63).
//
// A MIDI or MPE file shows its notes where they would land, so the user can aim the drop by beat
// and octave; any other file shows what the roll does with audio and pictures. The swap prompt is
// a small confirmation card over the darkened roll; the mouse code tests the buttons it stores.

#include "roll/view/PianoRollEditor.h"

#include "roll/view/overlays/RollDropOverlay.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
// kCyan, kWarning and kSwapGreen are opaque here and get their transparency where they are used,
// while kPillFill carries its own alpha.
const juce::Colour kCyan { 0xFF00E5FF };
const juce::Colour kPillFill { 0xE0080C14 };
const juce::Colour kTitle { 0xFFF1F5F9 };
const juce::Colour kBodyText { 0xFFCBD5E1 };
const juce::Colour kDimText { 0xFF64748B };
const juce::Colour kHelpText { 0xFF94A3B8 };
const juce::Colour kWarning { 0xFFF59E0B };
const juce::Colour kWarningText { 0xFFFBBF24 };
const juce::Colour kSwapGreen { 0xFF22C55E };

/** A warning triangle with an exclamation mark, fitted into the square. */
void drawWarningSign (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    // The half-pixel inset leaves room for the stroke, which reaches about 0.55 pixels beyond the
    // triangle's edge.
    juce::Path triangle;
    triangle.addTriangle (area.getCentreX(), area.getY() + 0.5f, area.getX() + 0.5f, area.getBottom() - 0.5f,
                          area.getRight() - 0.5f, area.getBottom() - 0.5f);
    g.setColour (colour);
    g.strokePath (triangle, juce::PathStrokeType (1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const float cx = area.getCentreX();
    const float h = area.getHeight();
    // The mark's positions are fractions of the height, so they scale with the sign, while the
    // line widths and the dot's size stay fixed.
    g.drawLine (cx, area.getY() + h * 0.38f, cx, area.getY() + h * 0.66f, 1.2f);
    g.fillEllipse (cx - 0.7f, area.getY() + h * 0.76f, 1.4f, 1.4f);
}

/** A cut-corner button with a vertical gradient and a centred label. */
void promptButton (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top, juce::Colour bottom,
                   juce::Colour stroke, const juce::String& label, juce::Colour labelColour)
{
    const auto shape = VoiceStyle::makeCutCornerPath (area, 3.0f, 6.0f);
    // Both gradient points share x = 0, so the colour changes only downwards. They use the
    // button's own top and bottom, which gives it the full range wherever it stands.
    g.setGradientFill (juce::ColourGradient (top, 0.0f, area.getY(), bottom, 0.0f, area.getBottom(), false));
    g.fillPath (shape);
    g.setColour (stroke);
    g.strokePath (shape, juce::PathStrokeType (0.8f));
    g.setColour (labelColour);
    g.setFont (VoiceStyle::juraSemiBold (13.0f));
    g.drawText (label, area, juce::Justification::centred, false);
}
} // namespace

// Draws one of two pictures: the frame with a hint, which returns early, or the note preview with
// its start line and count label. It only reads fileDrop, so the preview has to be up to date
// before painting.
void PianoRollEditor::paintFileDropOverlay (juce::Graphics& g)
{
    const auto geometry = getGeometry();
    const auto grid = geometry.getGridArea();
    const auto& drop = fileDrop;

    if (! RollDropOverlay::showsNotePreview (drop))
    {
        const auto accent = ThemeStore::get().getAccent();
        g.setColour (accent.withAlpha (0.05f));
        g.fillRect (grid);
        g.setColour (accent.withAlpha (0.55f));
        g.drawRoundedRectangle (grid.reduced (3.0f), 8.0f, 1.6f);

        const auto font = VoiceStyle::sairaSemiBold (14.0f);
        const juce::String hint (RollDropOverlay::kDropHint);
        // The 36 extra pixels leave 18 on each side of the text. The corner radius of 19 is half
        // the height of 38, which makes the pill's ends round.
        const float w = font.getStringWidthFloat (hint) + 36.0f;
        const juce::Rectangle<float> pill (grid.getCentreX() - w * 0.5f, grid.getCentreY() - 19.0f, w, 38.0f);

        g.setColour (kPillFill);
        g.fillRoundedRectangle (pill, 19.0f);
        g.setColour (accent.withAlpha (0.5f));
        g.drawRoundedRectangle (pill.reduced (0.5f), 19.0f, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.92f));
        g.setFont (font);
        g.drawText (hint, pill, juce::Justification::centred, false);
        return;
    }

    g.setColour (kCyan.withAlpha (0.06f));
    g.fillRect (grid);

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (grid.getSmallestIntegerContainer());

        // The clip is read after it was reduced to the grid, so only boxes in the part of the grid
        // being repainted are asked for. Reading it earlier would give the same boxes only because
        // of the intersection, so keep both steps together.
        const auto boxes = RollDropOverlay::visiblePreviewNoteBoxes (geometry, drop,
                                                                      grid.getIntersection (g.getClipBounds().toFloat()));
        // Rounded fills and outlines cost more than plain rectangles, so above the limit each box
        // becomes a single fillRect. Those boxes have no outline and get the stronger alpha of
        // 0.35 instead of 0.2.
        const bool plain = boxes.size() > RollDropOverlay::kMaxRoundedPreviewBoxes;

        for (const auto& box : boxes)
        {
            g.setColour (kCyan.withAlpha (plain ? 0.35f : 0.2f));

            if (plain)
            {
                g.fillRect (box);
                continue;
            }

            g.fillRoundedRectangle (box, 3.0f);
            g.setColour (kCyan.withAlpha (0.5f));
            g.drawRoundedRectangle (box, 3.0f, 1.0f);
        }

        // The dashed line marks the beat at which the dropped file would start. It is drawn after
        // the boxes, so that they cannot cover it, and inside the same clip.
        const float x = geometry.beatToX (drop.dropPreviewStartBeat);
        const float dashes[] = { 6.0f, 4.0f };
        g.setColour (kCyan.withAlpha (0.65f));
        g.drawDashedLine ({ x, grid.getY(), x, grid.getBottom() }, dashes, 2, 1.5f);
    }

    // The label is drawn after the grid clip has been lifted, so the grid's edge does not cut it
    // off.
    const auto label = RollDropOverlay::noteCountLabelBox (drop);
    g.setColour (juce::Colour (0xDD0F172A));
    g.fillRoundedRectangle (label, 4.0f);
    g.setColour (kCyan.withAlpha (0.7f));
    g.drawRoundedRectangle (label, 4.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    // The count covers all notes of the preview, not just the boxes that are in view.
    g.drawText (RollDropOverlay::noteCountLabel (static_cast<int> (drop.dropPreviewNotes.size())), label,
                juce::Justification::centred, false);
}

// The card is laid out in the whole component, not just the grid. Painting also stores the
// rectangles of the card and its buttons in swapPrompt, so these match what was last drawn and are
// set only once the prompt has been painted.
void PianoRollEditor::paintSynthSwapPrompt (juce::Graphics& g)
{
    const bool restore = swapPrompt.swapRestoreMode;
    // The mode goes into the layout as well, because the two versions of the card hold different
    // content. The same flag has to choose the text below.
    const auto layout = RollDropOverlay::layoutSwapPrompt (static_cast<float> (getWidth()),
                                                           static_cast<float> (getHeight()), restore);
    const auto box = layout.box;
    const float x = box.getX();
    const float y = box.getY();

    // Black at 80 % alpha (0xCC) darkens what was painted before, so the card has to come after
    // it.
    g.fillAll (juce::Colour (0xCC000000));

    swapPrompt.swapPromptRect = box;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF141418), 0.0f, y, juce::Colour (0xFF0A0A0E), 0.0f,
                                             box.getBottom(), false));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (juce::Colour (0xFF334155));
    g.drawRoundedRectangle (box, 6.0f, 1.0f);

    // One colour stands for the mode throughout the card: the strip at the top, the button name in
    // the help text and the confirm button.
    const auto mode = restore ? ThemeStore::get().getAccent2() : kSwapGreen;
    g.setColour (mode.withAlpha (0.3f));
    // The fixed widths in this method fit a card 420 wide: 1 + 418 + 1 for the strip and 22 + 376
    // + 22 for the text. If the layout's width changes, they have to change with it.
    g.fillRect (x + 1.0f, y + 1.0f, 418.0f, 2.0f);

    g.setColour (kTitle);
    g.setFont (VoiceStyle::juraSemiBold (18.0f));
    // A title too long for the row, for example through a long peer name, is shortened with an
    // ellipsis.
    g.drawText (RollDropOverlay::swapPromptTitle (restore, swapPrompt.swapPeerName),
                juce::Rectangle<float> (x + 22.0f, y + 22.0f, 376.0f, 24.0f), juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0xFF1E293B));
    g.fillRect (x + 22.0f, y + 52.0f, 376.0f, 1.0f);

    if (restore)
    {
        g.setColour (kBodyText);
        g.setFont (VoiceStyle::juraMedium (13.0f));
        g.drawText ("Your original synth and all its settings will be restored.",
                    juce::Rectangle<float> (x + 22.0f, y + 66.0f, 376.0f, 18.0f), juce::Justification::centredLeft, true);
        g.setColour (kDimText);
        g.setFont (VoiceStyle::juraMedium (12.0f));
        g.drawText ("Parameter mappings will revert to their saved state.",
                    juce::Rectangle<float> (x + 22.0f, y + 90.0f, 376.0f, 16.0f), juce::Justification::centredLeft, true);
    }
    else
    {
        g.setColour (kBodyText);
        g.setFont (VoiceStyle::juraMedium (13.0f));
        g.drawText ("This will replace your current synth with theirs.",
                    juce::Rectangle<float> (x + 22.0f, y + 66.0f, 376.0f, 18.0f), juce::Justification::centredLeft, true);

        // The box ends at y + 122, which leaves 10 pixels before the help text at y + 132.
        const juce::Rectangle<float> warning (x + 22.0f, y + 92.0f, 376.0f, 30.0f);
        g.setColour (kWarning.withAlpha (0.15f));
        g.fillRoundedRectangle (warning, 4.0f);
        g.setColour (kWarning.withAlpha (0.35f));
        g.drawRoundedRectangle (warning, 4.0f, 0.5f);
        // The warning sign is drawn, since the embedded face has no glyph for it.
        const auto font = VoiceStyle::juraSemiBold (11.0f);
        // The sign takes its size from the font's height, so it keeps its proportion to the text
        // beside it.
        const float sign = font.getHeight();
        const juce::Rectangle<float> signArea (x + 32.0f, warning.getCentreY() - sign * 0.5f, sign, sign);
        drawWarningSign (g, signArea, kWarningText);
        g.setColour (kWarningText);
        g.setFont (font);
        // The two leading spaces make the gap after the sign. Subtracting the sign's size from the
        // width keeps the right edge at x + 388 for any font height, 10 pixels inside the warning
        // box.
        g.drawText ("  Automation & parameter mappings may change",
                    juce::Rectangle<float> (signArea.getRight(), y + 92.0f, 356.0f - sign, 30.0f),
                    juce::Justification::centredLeft, true);

        // One run of text, with the button's name in the mode colour.
        juce::AttributedString help;
        // The newline in the text forces one break, and word wrap handles the rest within 376
        // pixels. Separate drawText calls would need the position of each piece measured by hand.
        help.setJustification (juce::Justification::topLeft);
        help.setWordWrap (juce::AttributedString::byWord);
        help.append ("You can restore your original synth at any time by\nclicking the same ",
                     VoiceStyle::juraMedium (12.0f), kHelpText);
        help.append ("SYNTH", VoiceStyle::juraSemiBold (12.0f), mode);
        help.append (" button again.", VoiceStyle::juraMedium (12.0f), kHelpText);
        help.draw (g, { x + 22.0f, y + 132.0f, 376.0f, 36.0f });
    }

    // The stored rectangles are the ones the buttons are drawn in below, so a click lands on what
    // the user sees.
    swapPrompt.swapCancelRect = layout.cancel;
    swapPrompt.swapConfirmRect = layout.confirm;

    promptButton (g, layout.cancel, juce::Colour (0xE0101820), juce::Colour (0xF0040810), juce::Colour (0xFF475569),
                  "Cancel", kBodyText);

    const auto confirm = layout.confirm;
    const auto labelColour = juce::Colours::white;
    // The fill and the outline are all derived from the mode colour, each a darker shade of it, so
    // the button follows green or the accent without colours of its own.
    promptButton (g, confirm, mode.darker (0.1f), mode.darker (0.4f), mode.darker (0.5f),
                  RollDropOverlay::swapPromptConfirmLabel (restore), labelColour);
    g.setColour (juce::Colours::white.withAlpha (0.15f));
    // This thin highlight along the top edge has a fixed length of 109, not one taken from the
    // layout, so a different button width needs a new value here.
    g.fillRect (confirm.getX() + 4.0f, confirm.getY(), 109.0f, 1.2f);
}
