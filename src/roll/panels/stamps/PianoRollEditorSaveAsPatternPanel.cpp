// The Save-as-Pattern card: the phrase's thumbnail and summary, the name field, the tag chips and
// the two buttons, in unscaled pixels around the roll's centre. The chips come from the same
// layout the presses and the hover walk.

#include "roll/view/PianoRollEditor.h"

#include "roll/panels/stamps/SaveAsPatternSummary.h"
#include "roll/panels/stamps/StampLibrary.h"
#include "roll/panels/stamps/StampPanelColours.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
// Paints the save dialog from top to bottom over a dimmed roll. Everything down to the "Tags"
// caption, and the two buttons, sit at fixed offsets from the card's corner; the lines between
// chips and buttons follow a running y, because the chips can take more or less room. The painter
// also changes state: it renders a stale thumbnail and may move the keyboard focus to the name
// field. The pending pattern and its chosen tags come from the stamp state, the list of tags from
// the library.
const juce::Colour kFieldFill (0xff0d1117);

// Every line shares the 280 pixel column of the picture and the name field; longer text ends in an
// ellipsis.
void drawLine (juce::Graphics& g, const juce::String& text, float x, float y, float height, const juce::Font& font,
               juce::Colour colour)
{
    g.setFont (font);
    g.setColour (colour);
    g.drawText (text, juce::Rectangle<float> (x, y, 280.0f, height), juce::Justification::centredLeft, true);
}
} // namespace

// Eight notes over four beats that span an octave read "8 notes | 4.0 beats | 12st span".
juce::String describePatternForSaving (const PatternStamp& pattern)
{
    return juce::String (pattern.noteCount) + " notes | " + juce::String (pattern.totalBeats, 1) + " beats | "
         + juce::String (pattern.pitchSpan) + "st span";
}

void PianoRollEditor::paintSaveAsPatternPanel (juce::Graphics& g)
{
    const auto accent = ThemeStore::get().getAccent();
    const auto card = getSaveAsPatternCard();
    const float cx = card.getX();
    const float cy = card.getY();
    const float left = cx + 20.0f;
    // Not const, because the thumbnail may be rendered into it below.
    auto& pattern = stamp.pendingPattern;

    // Black at 0x99 of 0xff, or 60 percent, dims the whole roll. It has to come first, or it would
    // dim the card as well.
    g.setColour (juce::Colour (0x99000000));
    g.fillRect (getLocalBounds());

    juce::ColourGradient body (juce::Colour (0xf20e1220), 0.0f, cy, juce::Colour (0xf2060a12), 0.0f, card.getBottom(), false);
    g.setGradientFill (body);
    g.fillRoundedRectangle (card, 3.0f);
    g.setColour (juce::Colour (0xff334155));
    // A stroke is centred on its path, so pulling the rectangle in by half the line width keeps
    // the border inside the card. The other frames here do the same.
    g.drawRoundedRectangle (card.reduced (0.5f), 3.0f, 1.0f);
    g.setColour (juce::Colour (0x12ffffff));
    // A faint one-pixel highlight under the top edge, shortened by the corner radius of 3 at both
    // ends so that it stays off the rounded corners.
    g.fillRect (cx + 3.0f, cy + 1.0f, card.getWidth() - 6.0f, 1.0f);

    drawLine (g, "Save as Pattern", left, cy + 16.0f, 18.0f, VoiceStyle::juraSemiBold (16.0f), juce::Colours::white);

    // The phrase's picture, drawn once at its size.
    const juce::Rectangle<float> picture (left, cy + 44.0f, 280.0f, 60.0f);

    // Rendered at exactly the size of the picture rectangle, so stretchToFit below has nothing to
    // scale at this size.
    if (pattern.thumbnailStale)
        pattern.renderThumbnail (280, 60);

    // Without a valid image the frame is left out too. The rows below do not move up, as their
    // offsets are fixed.
    if (pattern.thumbnail != nullptr && pattern.thumbnail->isValid())
    {
        g.setColour (kFieldFill);
        g.fillRoundedRectangle (picture, 3.0f);
        g.drawImage (*pattern.thumbnail, picture, juce::RectanglePlacement::stretchToFit);
        g.setColour (StampPanelColours::chipBorder);
        g.drawRoundedRectangle (picture.reduced (0.5f), 3.0f, 1.0f);
    }

    drawLine (g, "Name", left, cy + 112.0f, 14.0f, VoiceStyle::juraMedium (10.0f), StampPanelColours::greyText);

    if (patternNameEditor != nullptr)
    {
        // The name is typed at once: an empty field without the keys takes them, but never from a
        // window in front (the "+ Add" tag prompt), whose own field must keep the keys.
        if (! patternNameEditor->hasKeyboardFocus (false) && patternNameEditor->isEmpty()
            && patternNameEditor->isShowing() && juce::Component::getCurrentlyModalComponent() == nullptr)
            patternNameEditor->grabKeyboardFocus();
    }
    else
    {
        // Without a name editor an empty frame is painted in the field's place, so the card has no
        // hole there.
        const juce::Rectangle<float> stand (left, cy + 128.0f, 280.0f, 24.0f);
        g.setColour (kFieldFill);
        g.fillRoundedRectangle (stand, 4.0f);
        g.setColour (StampPanelColours::chipBorder);
        g.drawRoundedRectangle (stand.reduced (0.5f), 4.0f, 1.0f);
    }

    drawLine (g, "Tags", left, cy + 160.0f, 14.0f, VoiceStyle::juraMedium (10.0f), StampPanelColours::greyText);

    // Chips and tags are matched by index, so both must describe the same tag list. The layout has
    // one chip more than there are tags: with three tags, chips 0 to 2 are tags and chip 3 is "+
    // Add".
    const auto chips = getSaveAsPatternChips();
    const auto& tags = StampLibrary::getInstance().getAllTags();

    for (size_t i = 0; i < chips.size(); ++i)
    {
        const auto chip = chips[i];
        const bool isAdd = static_cast<int> (i) == tags.size();
        // The isAdd test comes first because the last chip has no tag to look up. The comparison
        // is case-sensitive, the StringArray default.
        const bool chosen = ! isAdd && stamp.pendingPatternTags.contains (tags[static_cast<int> (i)]);

        if (isAdd)
        {
            g.setColour (StampPanelColours::chipFill);
            g.fillRoundedRectangle (chip, 3.0f);
            g.setColour (accent.withAlpha (0.5f));
            g.drawRoundedRectangle (chip.reduced (0.5f), 3.0f, 1.0f);
            g.setColour (accent.withAlpha (0.7f));
            g.setFont (VoiceStyle::juraMedium (9.0f));
            g.drawText ("+ Add", chip, juce::Justification::centred, false);
            continue;
        }

        // The cast picks the 0 to 255 overload of withAlpha, where 64 is about 25 percent; a plain
        // int would be ambiguous between it and the float one.
        g.setColour (chosen ? accent.withAlpha ((juce::uint8) 64) : StampPanelColours::chipFill);
        g.fillRoundedRectangle (chip, 3.0f);
        g.setColour (chosen ? accent : StampPanelColours::chipBorder);
        const float border = chosen ? 1.0f : 0.5f;
        g.drawRoundedRectangle (chip.reduced (border / 2.0f), 3.0f, border);
        g.setColour (chosen ? accent : StampPanelColours::greyText);
        g.setFont (chosen ? VoiceStyle::juraSemiBold (9.0f) : VoiceStyle::juraMedium (9.0f));
        g.drawText (tags[static_cast<int> (i)], chip, juce::Justification::centred, false);
    }

    // back() needs at least one chip, so the layout must yield the "+ Add" chip even when there
    // are no tags. The 26 pixels count from the top of the last chip, not from its bottom.
    float y = chips.back().getY() + 26.0f;

    if (! stamp.pendingPatternTags.isEmpty())
    {
        drawLine (g, "Selected: " + stamp.pendingPatternTags.joinIntoString (", "), left, y, 12.0f,
                  VoiceStyle::juraMedium (9.0f), accent.withAlpha ((juce::uint8) 153));
        // The extra line pushes the rest down. With the last chip at 200 the summary sits at 242
        // instead of 226, and the tip at 272 instead of 256.
        y += 16.0f;
    }

    drawLine (g, describePatternForSaving (pattern), left, y, 14.0f, VoiceStyle::juraMedium (9.5f),
              StampPanelColours::greyText.withAlpha ((juce::uint8) 153));
    y += 18.0f;
    drawLine (g, "> Pitch curves, MPE (Pressure/Slide/Pan) & velocity saved", left, y, 12.0f,
              VoiceStyle::juraMedium (8.5f), accent.withAlpha ((juce::uint8) 115));
    y += 12.0f;
    drawLine (g, "Tip: Bake LFOs | Chops | Ramps before saving to preserve them", left, y, 12.0f,
              VoiceStyle::juraMedium (8.5f), StampPanelColours::greyText.withAlpha ((juce::uint8) 102));

    // The buttons ignore the running y and stay put however many chips there are. They span 20 to
    // 156 and 164 to 300 from the card's left edge, which fills the 280 pixel column with a gap of
    // 8.
    const juce::Rectangle<float> cancel (left, cy + 324.0f, 136.0f, 30.0f);
    g.setColour (StampPanelColours::chipFill);
    g.fillRoundedRectangle (cancel, 3.0f);
    g.setColour (StampPanelColours::chipBorder);
    g.drawRoundedRectangle (cancel.reduced (0.5f), 3.0f, 1.0f);
    g.setColour (StampPanelColours::greyText);
    g.setFont (VoiceStyle::juraMedium (12.0f));
    g.drawText ("Cancel", cancel, juce::Justification::centred, false);

    const juce::Rectangle<float> save (cx + 164.0f, cy + 324.0f, 136.0f, 30.0f);
    g.setColour (accent.withAlpha ((juce::uint8) 64));
    g.fillRoundedRectangle (save, 3.0f);
    g.setColour (accent);
    g.drawRoundedRectangle (save.reduced (0.75f), 3.0f, 1.5f);
    g.setColour (StampPanelColours::lightened (accent));
    g.setFont (VoiceStyle::juraSemiBold (12.0f));
    g.drawText ("Save", save, juce::Justification::centred, false);
}
