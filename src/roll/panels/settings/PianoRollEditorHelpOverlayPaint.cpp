// The help overlay ("Quick Start // Help") as drawn: seven tabs of usage hints that name the
// user's own keys, and a strip of quick settings. Its presses are in
// editing/PianoRollEditorHelpOverlay.cpp; both walk getHelpOverlayLayout.

#include "roll/view/PianoRollEditor.h"

#include "roll/panels/settings/GradientSegments.h"
#include "roll/panels/settings/HelpHints.h"
#include "roll/panels/settings/HelpOverlayLayout.h"
#include "roll/view/overlays/RollNotices.h"
#include "ui/foundation/KeyBindings.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
const juce::Colour kCardTop (0xF20E1220), kCardBottom (0xF2060A12), kCardOutline (0xFF334155);
const juce::Colour kGrey (0xFF64748B), kCardLabel (0xFFCBD5E1), kCheckBoxOff (0xFF475569), kStripLine (0x80334155);
const juce::Colour kLinkIdle (0xFF7C8BA1);

/** The card's own colours: the night card on a dark theme; on a light one the theme's surface,
    border and text, so that the help does not stand dark in a light window. */
struct CardPalette
{
    // cardPalette fills these by position, so a new or moved colour has to be changed in both of
    // its returns. The label colour is for the texts of the quick settings strip, the hint colour
    // for the lines above it.
    juce::Colour top, bottom, outline, title, hint, label, close;
};

CardPalette cardPalette (const ThemeStore& themes)
{
    if (! themes.isCurrentSkinLight())
        return { kCardTop, kCardBottom, kCardOutline, juce::Colours::white, juce::Colours::white.withAlpha (0.9f), kCardLabel, kGrey };

    // The top is slightly brighter than the bottom for the card's gradient, and at 0.97 opacity a
    // trace of the roll shows through both.
    const auto surface = themes.getSurfaceColour();
    return { surface.brighter (0.04f).withAlpha (0.97f), surface.withAlpha (0.97f), themes.getBorderColour(),
             themes.getTextColour(), themes.getTextColour().withAlpha (0.9f), themes.getSecondaryTextColour(),
             themes.getDimTextColour() };
}

/** The startup and renderer check boxes. */
void drawCheckBox (juce::Graphics& g, juce::Rectangle<float> box, bool on, juce::Colour accent)
{
    g.setColour (on ? accent : kCheckBoxOff);
    g.fillRoundedRectangle (box, 3.0f);
    // The outline is the night card's on light themes too, as the boxes do not take the palette.
    g.setColour (kCardOutline);
    g.drawRoundedRectangle (box, 3.0f, 0.8f);

    if (on)
    {
        g.setColour (juce::Colours::white);
        g.setFont (VoiceStyle::sairaSemiBold (11.0f));
        // Starts from the font set just before, so the two calls cannot be swapped.
        g.setFont (VoiceStyle::withGlyphFallback (g.getCurrentFont(), juce::String::fromUTF8 ("\xe2\x9c\x93")));
        g.drawText (juce::String::fromUTF8 ("\xe2\x9c\x93"), box, juce::Justification::centred, false);
    }
}

/** A row of segments in the tabs' style, with their labels. */
void drawSegments (juce::Graphics& g, const juce::Rectangle<float>* areas, const juce::String* labels, int count,
                   int selected, float fontSize, juce::Colour accent)
{
    // Draws in passes: the shapes first, then the dividers, then the labels, so that no shape
    // covers a neighbour's divider or text. Both arrays must hold at least count entries. The
    // first and last flags let the outer ends differ from the inner joints, and a selected index
    // of -1 highlights none.
    for (int i = 0; i < count; ++i)
    {
        const auto shape = GradientSegments::makeSegmentPath (areas[i], 3.0f, 5.0f, i == 0, i == count - 1);
        GradientSegments::paint (g, shape, areas[i], i == selected, accent, true);
    }

    // Starts at 1 because a divider belongs between two segments: seven tabs get six.
    for (int i = 1; i < count; ++i)
        GradientSegments::paintDivider (g, areas[i]);

    g.setFont (VoiceStyle::sairaSemiBold (fontSize));

    for (int i = 0; i < count; ++i)
    {
        // A dark copy 1 px lower goes under the label to lift it off the gradient.
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawText (labels[i], areas[i].translated (0.0f, 1.0f), juce::Justification::centred, false);
        g.setColour (GradientSegments::labelColour (i == selected));
        g.drawText (labels[i], areas[i], juce::Justification::centred, false);
    }
}
} // namespace

// Composes the current tab's hints only to count them, since their number sets the card's height.
// The layout is built anew at each call, so a change of tab, scale, window width or renderer row
// shows in the next one without any cache to clear.
HelpOverlayLayout PianoRollEditor::getHelpOverlayLayout() const
{
    const float s = Settings::get().getUiScale();
    const auto button = RollNotices::cornerButtons (getGridArea(), getGridBottom(), s).help;
    // The shared tab goes in unclamped, which forTab allows because it clamps the index itself.
    const auto tabHints = HelpHints::forTab (sharedHelpTab(), KeyBindings::get(), Settings::get().getRightClickMode());
    return HelpOverlayLayout::make (button, (float) getWidth(), s, tabHints.size(), cards.helpRendererRowOpen);
}

void PianoRollEditor::paintHelpOverlay (juce::Graphics& g)
{
    auto& settings = Settings::get();
    const float s = settings.getUiScale();
    const auto accent = ThemeStore::get().getAccent();
    // Clamped here as well because the index also picks the highlighted segment: 9 becomes 6, and
    // the last tab lights up together with its hints.
    const int tab = std::clamp (sharedHelpTab(), 0, HelpHints::kTabCount - 1);
    const auto tabHints = HelpHints::forTab (tab, KeyBindings::get(), settings.getRightClickMode());
    const auto l = getHelpOverlayLayout();
    const auto& card = l.card;
    const auto palette = cardPalette (ThemeStore::get());

    g.setGradientFill (juce::ColourGradient (palette.top, 0.0f, card.getY(), palette.bottom, 0.0f, card.getBottom(), false));
    g.fillRoundedRectangle (card, 6.0f);
    g.setColour (palette.outline);
    // Drawn half a pixel inside, so the 1 px stroke stays within the card instead of straddling
    // its edge.
    g.drawRoundedRectangle (card.reduced (0.5f), 6.0f, 1.0f);

    // "Quick Start // Help", each run of text starting where the last one ends.
    const auto titleFont = VoiceStyle::juraSemiBold (20.0f);
    g.setFont (titleFont);
    float x = l.title.getX();

    for (const auto& [text, colour] : { std::pair<const char*, juce::Colour> { "Quick Start ", palette.title },
                                         { "// ", accent },
                                         { "Help", palette.title } })
    {
        // Measured in the font it is drawn in, with the trailing space as the gap to the next run.
        // The box gets 2 px of slack against rounding at the last letter, but x moves on by the
        // bare width.
        const float width = titleFont.getStringWidthFloat (text);
        g.setColour (colour);
        g.drawText (text, juce::Rectangle<float> (x, l.title.getY(), width + 2.0f, l.title.getHeight()),
                    juce::Justification::centredLeft, false);
        x += width;
    }

    g.setColour (palette.close);
    g.setFont (VoiceStyle::juraSemiBold (15.0f));
    g.setFont (VoiceStyle::withGlyphFallback (g.getCurrentFont(), juce::String::fromUTF8 ("\xe2\x9c\x95")));
    g.drawText (juce::String::fromUTF8 ("\xe2\x9c\x95"), l.close, juce::Justification::centred, false);

    // The tabs over a soft shadow.
    const auto tabRow = l.tabs.front().getUnion (l.tabs.back());
    // Painted before the tabs and 2 px lower, so they cover all but its bottom edge.
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.fillRoundedRectangle (tabRow.translated (0.0f, 2.0f), 4.0f);
    std::array<juce::String, HelpHints::kTabCount> names;

    for (int i = 0; i < HelpHints::kTabCount; ++i)
        names[(size_t) i] = HelpHints::tabName (i);

    drawSegments (g, l.tabs.data(), names.data(), HelpHints::kTabCount, tab, 13.0f, accent);

    // The hints, a dot before each.
    g.setFont (VoiceStyle::juraMedium (15.0f));

    // The cells come from the layout, which composed the hints on its own, so both counts are
    // checked and neither list is read past its end.
    for (size_t k = 0; k < l.hints.size() && (int) k < tabHints.size(); ++k)
    {
        const auto& cell = l.hints[k];
        g.setColour (accent.withAlpha (0.65f));
        // 15 s is half of the 30 s row and 3.5 half of the dot, so the dot sits on the row's
        // middle; its 7 px do not scale.
        g.fillEllipse (cell.getX(), cell.getY() + 15.0f * s - 3.5f, 7.0f, 7.0f);
        g.setColour (palette.hint);
        // The text starts 14 s in, past the dot, and ends 4 s before the cell does: in a 256 px
        // cell at scale 1 it runs from 14 to 252. A longer hint is cut with an ellipsis rather
        // than running into the next column.
        g.drawText (tabHints[(int) k], cell.withTrimmedLeft (14.0f * s).withWidth (cell.getWidth() - 18.0f * s),
                    juce::Justification::centredLeft, true);
    }

    // The strip of quick settings.
    g.setColour (kStripLine);
    g.fillRect (card.getX() + 16.0f * s, l.strip.getY(), card.getWidth() - 32.0f * s, 1.0f);

    drawCheckBox (g, l.startupBox, settings.isShowQuickStartOnOpen(), accent);
    g.setColour (palette.label);
    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.drawText ("Show on Startup", l.startupLabel, juce::Justification::centredLeft, false);

    const juce::String themes[] { "Dark", "Light" };
    // The index follows the order of the labels and the layout's segments: 0 is Dark, 1 is Light.
    drawSegments (g, l.themeSegments.data(), themes, 2, ThemeStore::get().isCurrentSkinLight() ? 1 : 0, 11.0f, accent);

    std::array<juce::String, 5> scaleLabels;
    // Stays -1 when the scale matches none of the presets, and then no segment is highlighted.
    int scaleSelected = -1;

    for (size_t i = 0; i < scaleLabels.size(); ++i)
    {
        const int percent = Settings::kUiScalePercents[i];
        scaleLabels[i] = juce::String (percent) + "%";

        // Compares with a tolerance because both sides are floats: 150 percent becomes 1.5 and
        // matches a scale within about 0.01 of it.
        if (std::abs ((float) percent / 100.0f - s) <= 0.01f)
            scaleSelected = (int) i;
    }

    drawSegments (g, l.scales.data(), scaleLabels.data(), 5, scaleSelected, 11.0f, accent);

    // The layout leaves the link empty when its gap is too narrow. Where it is shown, the accent
    // marks that the renderer row is open.
    if (! l.rendererLink.isEmpty())
    {
        g.setColour (cards.helpRendererRowOpen ? accent : kLinkIdle);
        g.setFont (VoiceStyle::juraMedium (11.0f));
        g.drawText ("Laggy or glitchy?", l.rendererLink, juce::Justification::centred, false);
    }

    if (! l.rendererRow.isEmpty())
    {
        g.setColour (kStripLine);
        g.fillRect (l.rendererRow.getX(), l.rendererRow.getY(), l.rendererRow.getWidth(), 1.0f);
        drawCheckBox (g, l.rendererBox, settings.isUseSoftwareRenderer(), accent);
        g.setColour (palette.label);
        g.setFont (VoiceStyle::juraMedium (11.0f));
        // The text box starts 4 s above the check box and is 22 s high, so both share one middle
        // line: 7 s below the box's top.
        g.drawText ("Compatibility renderer - slower, fixes rare display glitches",
                    juce::Rectangle<float> (l.rendererBox.getRight() + 6.0f * s, l.rendererBox.getY() - 4.0f * s,
                                            l.rendererRow.getRight() - l.rendererBox.getRight() - 6.0f * s, 22.0f * s),
                    juce::Justification::centredLeft, true);
    }

    // Kept for the pointer, and for the quick bar, which stays above the card.
    panels.helpOverlayArea = card;
    // Like the area above, this is as of the last paint: a tab with another number of hints moves
    // the card's top, and the quick bar learns of it only when the card is painted again.
    quickBar.helpOverlayTop = card.getY();
}
