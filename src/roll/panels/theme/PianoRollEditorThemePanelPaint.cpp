// The Design panel's painting, on the layout its presses test: the card, UI Scale, the theme
// grid, saved themes, CUSTOM COLORS, LAYOUT and OPTIONS, clipped and scrolled under the title.

#include "roll/panels/theme/ThemePanelInput.h"

#include "roll/panels/RollFloatingPanels.h"
#include "roll/panels/theme/DesignPanelTexts.h"

#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/UserThemes.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
const juce::Colour kLabel { 0xFFCBD5E1 };
const juce::Colour kDimText { 0xFF64748B };
const juce::Colour kCardTop { 0xF2141418 }, kCardBottom { 0xF20A0A0E };
const juce::Colour kOutline { 0xFF334155 };
const juce::Colour kTopHighlight { 0x12FFFFFF };
const juce::Colour kVeil { 0xCC0A0F1A };
constexpr auto kLeft = juce::Justification::centredLeft;
constexpr auto kCentred = juce::Justification::centred;

// Indexed by the same number as the swatches and getRole, so the order is that of the roles. Slots
// 4 and 6, Note and Playhead, are the two that setCustomThemeColour treats specially.
const char* const kSlotLabels[] { "Bg", "Header", "Accent", "Acc 2", "Note", "Grid", "Playhead", "Play" };

void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, juce::Justification j)
{
    // The last argument lets a text too long for its box end in an ellipsis.
    g.drawText (text, box, j, true);
}

void drawSectionRule (juce::Graphics& g, float x, float y, float w, juce::Colour accent)
{
    g.setColour (accent.withAlpha (0.2f));
    // Two lines of one pixel with one pixel between them; neither the thickness nor the gap grows
    // with the UI scale.
    g.fillRect (x, y, w, 1.0f);
    g.fillRect (x, y + 2.0f, w, 1.0f);
}

void drawHeader (juce::Graphics& g, const juce::String& text, float x, float y, float w, float s, juce::Colour accent)
{
    g.setColour (accent);
    g.setFont (VoiceStyle::juraSemiBold (13.0f));
    drawText (g, text, { x, y, w, 16.0f * s }, kLeft);
}

void drawScaleRow (juce::Graphics& g, const ThemePanelLayout& l, juce::Colour accent)
{
    const float s = l.s;
    g.setColour (kLabel);
    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    drawText (g, "UI Scale", { l.contentX, l.uiScaleRowY, l.contentWidth / 2.0f, 24.0f * s }, kLeft);

    // The first and last segments span the whole group, which gives one shadow for all of them. It
    // is drawn before the segments so that they cover its inner part.
    const auto group = l.scaleSegments.front().getUnion (l.scaleSegments.back());
    juce::DropShadow (juce::Colours::black.withAlpha (0.25f), 3, { 0, 2 }).drawForRectangle (g, group.toNearestInt());

    const int current = Settings::get().getUiScalePercent();
    const float corner = 2.5f;

    for (size_t k = 0; k < l.scaleSegments.size(); ++k)
    {
        const auto r = l.scaleSegments[k];
        const bool first = k == 0, last = k + 1 == l.scaleSegments.size();
        // Compared by percentage and not by index: a current scale that is not in the table leaves
        // all segments unselected.
        const bool selected = Settings::kUiScalePercents[k] == current;

        juce::Path shape;
        // The four flags are top left, top right, bottom left and bottom right, so only the outer
        // corners of the group are rounded and the segments meet with straight edges.
        shape.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), corner, corner, first, last, first, last);
        g.setGradientFill (selected ? juce::ColourGradient (accent.withMultipliedBrightness (0.9090909f), 0.0f, r.getY(),
                                                            accent.withMultipliedBrightness (0.71428573f), 0.0f, r.getBottom(), false)
                                    : juce::ColourGradient (juce::Colour (0xE0080C14), 0.0f, r.getY(),
                                                            juce::Colour (0xF0040810), 0.0f, r.getBottom(), false));
        g.fillPath (shape);
        g.setColour (selected ? accent.withMultipliedBrightness (0.6666667f) : juce::Colour (0xFF475569));
        g.strokePath (shape, juce::PathStrokeType (1.0f));

        g.setColour (selected ? juce::Colours::white : juce::Colour (0xFF94A3B8));
        g.setFont (VoiceStyle::juraSemiBold (11.0f));
        drawText (g, juce::String (Settings::kUiScalePercents[k]) + "%", r, kCentred);

        if (! last)
        {
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.fillRect (r.getRight() - 0.5f, r.getY() + 2.0f, 1.0f, r.getHeight() - 4.0f);
        }
    }
}

void drawThemeTile (juce::Graphics& g, const ThemeSkin& skin, juce::Rectangle<float> r, bool current, float s)
{
    // The preview takes the top 44 units and the name the 16 below it, so a tile needs 60 units of
    // height in all.
    const auto tile = r.withHeight (44.0f * s);

    // Drawn before the background, which then covers the middle and leaves a glow around the
    // current tile.
    if (current)
        juce::DropShadow (skin.accent.withAlpha (0.4f), 6, {}).drawForRectangle (g, tile.toNearestInt());

    // The preview is painted with the colours of the skin passed in, not those of the current
    // theme, so each tile shows what choosing it would bring.
    g.setColour (skin.background);
    g.fillRoundedRectangle (tile, 5.0f * s);
    g.setColour (skin.noteDefault);
    g.fillRoundedRectangle ({ tile.getX() + 4.0f * s, tile.getY() + 6.0f * s, 18.0f * s, 4.0f * s }, 1.5f);
    g.setColour (skin.noteDefault.withMultipliedAlpha (0.6f));
    g.fillRoundedRectangle ({ tile.getX() + 12.0f * s, tile.getY() + 14.0f * s, 14.0f * s, 4.0f * s }, 1.5f);
    g.setColour (skin.gridLine);

    for (const float below : { 22.0f, 30.0f })
        g.fillRect (tile.getX() + 4.0f * s, tile.getY() + below * s, tile.getWidth() - 8.0f * s, 1.0f);

    g.setColour (skin.accent);
    // The bar starts 11 units above the bottom and is 3 high, so in a tile of 44 units it runs
    // from 33 to 36, below the two grid lines at 22 and 30.
    g.fillRoundedRectangle ({ tile.getX() + 4.0f * s, tile.getBottom() - 8.0f * s - 3.0f * s, tile.getWidth() - 8.0f * s, 3.0f * s }, 1.5f);

    g.setColour (current ? skin.accent.withAlpha (0.9f) : juce::Colour (0x30FFFFFF));
    g.drawRoundedRectangle (tile, 5.0f * s, current ? 2.0f : 0.8f);

    g.setColour (current ? juce::Colours::white : juce::Colour (0xFF94A3B8));
    g.setFont (VoiceStyle::juraMedium (9.0f));
    drawText (g, skin.name, { r.getX(), tile.getBottom(), r.getWidth(), 16.0f * s }, juce::Justification::centredTop);
}

void drawSavedThemes (juce::Graphics& g, const ThemePanelLayout& l, const PianoRollEditor& roll, juce::Colour accent)
{
    const float s = l.s;
    const auto& saved = getUserThemeList();

    g.setColour (accent.withAlpha (0.2f));
    g.fillRoundedRectangle (l.saveButton, 3.0f);
    g.setColour (accent);
    g.drawRoundedRectangle (l.saveButton, 3.0f, 1.0f);
    g.setFont (VoiceStyle::juraSemiBold (10.0f));
    drawText (g, "+ Save", l.saveButton, kCentred);

    // The name field is painted by hand from the roll's text entry state; there is no text
    // component behind it here.
    if (roll.textEntry.themeNameEditing)
    {
        g.setColour (juce::Colour (0xFF1E293B));
        g.fillRoundedRectangle (l.nameField, 3.0f);
        g.setColour (accent);
        g.drawRoundedRectangle (l.nameField, 3.0f, 1.0f);
        g.setColour (juce::Colours::white);
        g.setFont (VoiceStyle::juraMedium (11.0f));
        const auto& typed = roll.textEntry.themeNameText;
        // The underscore stands in for a caret. An empty text shows the default name, which is
        // also the one saveNamedTheme would give it.
        drawText (g, (typed.isEmpty() ? juce::String (UserThemes::defaultThemeName) : typed) + "_",
                  { l.nameField.getX() + 6.0f, l.nameField.getY(), l.contentWidth - 50.0f * s, l.nameField.getHeight() }, kLeft);

        g.setColour (accent.withAlpha (0.3f));
        g.fillRoundedRectangle (l.okButton, 3.0f);
        g.setColour (accent);
        g.setFont (VoiceStyle::juraSemiBold (10.0f));
        drawText (g, "OK", l.okButton, kCentred);
    }

    // An empty list shows one line of text in place of the rows.
    if (saved.isEmpty())
    {
        g.setColour (juce::Colour (0xFF475569));
        g.setFont (VoiceStyle::juraMedium (9.0f));
        drawText (g, "No saved themes yet", { l.contentX, l.emptySavedY, l.contentWidth, 14.0f * s }, kLeft);
        return;
    }

    // The rows come from the layout and the themes from the list; testing both lengths keeps the
    // index valid in each.
    for (int k = 0; k < static_cast<int> (l.savedRows.size()) && k < saved.size(); ++k)
    {
        const auto row = l.savedRows[(size_t) k];
        g.setColour (juce::Colour (0xFF141C2A));
        g.fillRoundedRectangle (row, 4.0f);
        g.setColour (juce::Colour (0xFF1E293B));
        g.drawRoundedRectangle (row, 4.0f, 0.5f);

        // Background, header, accent, note and grid.
        const int roles[] { 0, 1, 2, 4, 5 };

        for (int i = 0; i < 5; ++i)
        {
            g.setColour (saved[k].getRole (roles[i]));
            // Chips of 14 units at a step of 16 leave gaps of 2. The first starts at 6 and the
            // fifth ends at 6 + 64 + 14 = 84.
            g.fillRoundedRectangle ({ row.getX() + 6.0f * s + i * 16.0f * s, row.getCentreY() - 6.0f * s, 14.0f * s, 12.0f * s }, 2.0f);
        }

        g.setColour (kLabel);
        g.setFont (VoiceStyle::juraMedium (9.5f));
        // The name starts 8 units after the last chip. Taking 114 off the width, 92 on the left
        // and 22 on the right, keeps it clear of the delete button.
        drawText (g, saved[k].name, { row.getX() + 92.0f * s, row.getY(), row.getWidth() - 114.0f * s, row.getHeight() }, kLeft);

        const auto del = l.savedDeleteButtons[(size_t) k];
        g.setColour (juce::Colour (0x44EF4444));
        g.fillRoundedRectangle (del, 2.0f);
        g.setColour (juce::Colour (0xFFEF4444));
        g.setFont (VoiceStyle::juraSemiBold (9.0f));
        // The bytes are UTF-8 and have to be marked as such, because a juce::String made from a
        // plain char pointer expects ASCII.
        drawText (g, juce::String (juce::CharPointer_UTF8 ("\xc3\x97")), del, kCentred);
    }
}

/** One strip row: its letter, a pixel column per step of its value, an outline and a marker. */
juce::Rectangle<float> paintStrip (juce::Graphics& g, juce::Rectangle<float> strip, float s, const char* letter, float value,
                                   const std::function<juce::Colour (float)>& colourAt)
{
    g.setColour (juce::Colour (0xFF94A3B8));
    g.setFont (VoiceStyle::juraMedium (10.0f));
    drawText (g, letter, { strip.getX() - 16.0f * s, strip.getY(), 14.0f * s, 14.0f * s }, kCentred);

    // Rounded down, so no column goes past the strip's right edge; a last part of a pixel stays
    // unfilled.
    const int width = static_cast<int> (strip.getWidth());

    for (int i = 0; i < width; ++i)
    {
        // The fraction starts at 0 and stays just under 1: in a strip 200 wide the last column
        // gets 199 / 200 = 0.995.
        g.setColour (colourAt (static_cast<float> (i) / strip.getWidth()));
        g.fillRect (strip.getX() + static_cast<float> (i), strip.getY(), 1.0f, strip.getHeight());
    }

    g.setColour (kOutline);
    g.drawRoundedRectangle (strip, 2.0f, 0.6f);
    g.setColour (juce::Colours::white);
    // Set on a whole pixel so that the marker stays sharp, and one pixel taller than the strip at
    // both ends. A strip at 20 with width 200 and value 0.5 has it at 120.
    g.fillRect (std::floor (strip.getX() + strip.getWidth() * value), strip.getY() - 1.0f, 1.0f, strip.getHeight() + 2.0f);
    return strip;
}

void drawEyedropper (juce::Graphics& g, juce::Rectangle<float> box, float s, juce::Colour colour)
{
    // A pipette on a 24-unit grid: the bulb at the top right, the glass running down to the left.
    juce::Path pipette;
    pipette.startNewSubPath (17.0f, 3.0f);
    pipette.lineTo (21.0f, 7.0f);
    pipette.startNewSubPath (14.0f, 6.0f);
    pipette.lineTo (18.0f, 10.0f);
    pipette.startNewSubPath (16.0f, 8.0f);
    pipette.lineTo (6.0f, 18.0f);
    pipette.lineTo (4.0f, 21.0f);
    pipette.lineTo (7.0f, 19.0f);
    pipette.lineTo (17.0f, 9.0f);

    const float size = 14.0f * s;
    // Scaled first and moved second, so the offset is in the roll's own pixels. At scale 1 the 24
    // units shrink to 14 pixels, and taking half of that from the box's centre puts the drawing in
    // its middle.
    pipette.applyTransform (juce::AffineTransform::scale (size / 24.0f).translated (box.getCentreX() - size / 2.0f, box.getCentreY() - size / 2.0f));
    g.setColour (colour);
    // The stroke is applied to the path already transformed, so its width follows the UI scale
    // alone and not the 24-unit grid.
    g.strokePath (pipette, juce::PathStrokeType (1.5f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawCustomColours (juce::Graphics& g, const ThemePanelLayout& l, const PianoRollEditor& roll)
{
    const float s = l.s;
    const auto& picker = roll.floatingPanels.theme;
    const auto& skin = ThemeStore::get().getCurrentSkin();

    for (int k = 0; k < ThemePanelLayout::kColourSlots; ++k)
    {
        const auto r = l.swatches[(size_t) k];
        // Read from the current skin, so a swatch changes along with the strips while
        // setCustomThemeColour writes to it.
        const auto colour = skin.getRole (k);
        g.setColour (colour);
        g.fillRoundedRectangle (r, 3.0f * s);
        const bool selected = k == picker.selectedColourSlot;
        g.setColour (selected ? juce::Colours::white : juce::Colour (0x35FFFFFF));
        g.drawRoundedRectangle (r, 3.0f * s, selected ? 1.5f : 0.6f);
        // Keeps the label readable on its swatch. Brightness is that of the HSV model, the largest
        // channel, so a pure blue counts as bright and gets black text.
        g.setColour ((colour.getBrightness() > 0.5f ? juce::Colours::black : juce::Colours::white).withAlpha (0.6f));
        g.setFont (VoiceStyle::juraSemiBold (8.0f));
        drawText (g, kSlotLabels[k], r, kCentred);
    }

    // The same condition as in press: the strips, the hex field and the pipette are painted only
    // when they can be used.
    if (picker.selectedColourSlot < 0)
        return;

    const float h = picker.pickerHue, sat = picker.pickerSaturation, bright = picker.pickerBrightness;
    // The hue strip is drawn at full saturation and brightness, so it looks the same for any
    // colour. The two after it hold the other values as picked, so a column shows the very colour
    // a drag to that point would give.
    paintStrip (g, l.strips[0], s, "H", h, [] (float t) { return juce::Colour::fromHSV (t, 1.0f, 1.0f, 1.0f); });
    paintStrip (g, l.strips[1], s, "S", sat, [h, bright] (float t) { return juce::Colour::fromHSV (h, t, bright, 1.0f); });
    paintStrip (g, l.strips[2], s, "B", bright, [h, sat] (float t) { return juce::Colour::fromHSV (h, sat, t, 1.0f); });

    // Built from the picker like the colour a drag stores, so the preview and the hex text show
    // the same value.
    const auto picked = juce::Colour::fromHSV (h, sat, bright, 1.0f);
    g.setColour (picked);
    g.fillRoundedRectangle (l.preview, 2.0f);
    g.setColour (juce::Colour (0xFF475569));
    g.drawRoundedRectangle (l.preview, 2.0f, 0.6f);

    // While the entry is open its text editor lies over this place and draws its own frame and
    // text.
    if (picker.hexColourEditor == nullptr)
    {
        g.setColour (juce::Colour (0xFF0D1117));
        g.fillRoundedRectangle (l.hexField, 3.0f);
        g.setColour (kOutline);
        g.drawRoundedRectangle (l.hexField, 3.0f, 0.6f);
        g.setColour (juce::Colour (0xFF94A3B8));
        g.setFont (VoiceStyle::juraMedium (11.0f));
        // Without alpha this is six digits, a form parseHexColour reads back as an opaque colour.
        drawText (g, "#" + picked.toDisplayString (false).toUpperCase(), l.hexField.withTrimmedLeft (6.0f), kLeft);
    }

    const bool on = picker.eyedropperActive;
    g.setColour (juce::Colour (on ? 0xFF1E3A5F : 0xFF0D1117));
    g.fillRoundedRectangle (l.eyedropperButton, 3.0f);
    g.setColour (juce::Colour (on ? 0xFF60A5FA : 0xFF334155));
    g.drawRoundedRectangle (l.eyedropperButton, 3.0f, 0.6f);
    drawEyedropper (g, l.eyedropperButton, s, juce::Colour (on ? 0xFF60A5FA : 0xFF94A3B8));
}

void drawScrollbar (juce::Graphics& g, const ThemePanelLayout& l, float scroll, juce::Colour accent)
{
    const float s = l.s;
    const float areaHeight = l.viewArea.getHeight();

    // Content that fits needs no bar. Leaving here also keeps the divisor below, content height
    // less visible height, above zero.
    if (l.contentHeight <= areaHeight)
        return;

    const juce::Rectangle<float> track (l.card.getRight() - 6.0f * s, l.viewArea.getY(), 3.0f * s, areaHeight);
    g.setColour (juce::Colour (0x15FFFFFF));
    g.fillRoundedRectangle (track, 1.5f);

    // The thumb is to the track as the visible part is to the content: 400 visible of 1000 gives
    // 160. The minimum of 20 units keeps it visible for very long content.
    const float thumbHeight = std::max (areaHeight * areaHeight / l.contentHeight, 20.0f * s);
    // The scroll's share of its range is applied to the room the thumb has left. With the numbers
    // above, a scroll of 300 out of 600 puts it 0.5 x 240 = 120 below the top, and a full scroll
    // ends exactly at the track's bottom. This relies on paint having clamped the scroll.
    const float thumbTop = track.getY() + scroll / (l.contentHeight - areaHeight) * (areaHeight - thumbHeight);
    g.setColour (accent.withAlpha (0.5f));
    g.fillRoundedRectangle (track.withY (thumbTop).withHeight (thumbHeight), 1.5f);
}
} // namespace

juce::Rectangle<float> PianoRollEditor::paintDesignSlider (juce::Graphics& g, float x, float y, float width, const juce::String& label,
                                                           float fraction, const juce::String& valueText)
{
    const float s = Settings::get().getUiScale();
    const auto accent = ThemeStore::get().getAccent();
    // Keeps the knob and the filled part on the track when a stored value lies outside the
    // slider's range; the text still shows the value it was given.
    const float f = juce::jlimit (0.0f, 1.0f, fraction);

    g.setColour (kLabel);
    g.setFont (VoiceStyle::juraMedium (11.0f));
    // Label and value share one line, the label from the left and the value from the right.
    g.drawText (label, juce::Rectangle<float> (x, y, width, 14.0f * s), kLeft, true);
    g.setColour (accent);
    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    g.drawText (valueText, juce::Rectangle<float> (x, y, width, 14.0f * s), juce::Justification::centredRight, true);

    const juce::Rectangle<float> track (x, y + 15.0f * s, width, 4.0f);
    g.setColour (juce::Colour (0x33FFFFFF));
    g.fillRoundedRectangle (track, 2.0f);
    g.setColour (accent.withAlpha (0.5f));
    g.fillRoundedRectangle (track.withWidth (width * f), 2.0f);

    // The knob's centre runs from one end of the track to the other, so half of it hangs over at 0
    // and at 1. The press maps the pointer across the same width, which puts the knob under it.
    const auto knob = juce::Rectangle<float> (10.0f * s, 10.0f * s).withCentre ({ x + width * f, track.getY() + 1.0f });
    g.setColour (accent);
    g.fillEllipse (knob);
    g.setColour (accent.withMultipliedBrightness (0.71428573f));
    g.drawEllipse (knob, 0.8f);

    // The row from the label's top down to 24 units, a little past the track, which ends 4 pixels
    // after 15 units.
    return { x, y, width, 24.0f * s };
}

// Paints one option row and moves y on to the next, so a series of calls stacks the rows without
// the caller counting them.
juce::Rectangle<float> PianoRollEditor::paintDesignSwitch (juce::Graphics& g, float x, float& y, float width, const juce::String& title,
                                                           const juce::String& description, bool state)
{
    const float s = Settings::get().getUiScale();
    const auto accent = ThemeStore::get().getAccent();
    const juce::Rectangle<float> row (x, y, width, 22.0f * s);

    g.setColour (kLabel);
    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    // The title takes the first 40 percent of the width and the description the next 40, which
    // leaves the last fifth for the switch.
    g.drawText (title, juce::Rectangle<float> (x, y, 0.4f * width, 16.0f * s), kLeft, true);
    g.setColour (kDimText);
    g.setFont (VoiceStyle::juraMedium (9.0f));
    g.drawText (description, juce::Rectangle<float> (x + 0.4f * width, y, 0.4f * width, 16.0f * s), kLeft, true);

    // The switch's place comes from the panel layout's own function and is not worked out here.
    const auto track = ThemePanelLayout::switchIn (row, s);
    g.setColour (state ? accent.withAlpha (0.4f) : juce::Colour (0x33FFFFFF));
    g.fillRoundedRectangle (track, 8.0f);

    // Two pixels less than 16 units, to go with the one-pixel inset used below: 14 pixels at scale
    // 1. Switched on, the knob sits one pixel from the right end, otherwise one from the left.
    const float knobSize = 16.0f * s - 2.0f;
    const float knobX = state ? track.getRight() - 1.0f - knobSize : track.getX() + 1.0f;
    g.setColour (state ? accent : kDimText);
    g.fillEllipse (knobX, track.getY() + 1.0f, knobSize, knobSize);

    y += 22.0f * s;
    // Larger than the painted switch, by 10 units on each side and 4 above and below.
    return track.expanded (10.0f * s, 4.0f * s);
}

void ThemePanelInput::paint (PianoRollEditor& roll, juce::Graphics& g)
{
    const auto& themes = ThemeStore::get();
    const auto& settings = Settings::get();
    const auto accent = themes.getAccent();
    auto& theme = roll.floatingPanels.theme;

    // The scroll stays within the content: the layout is taken again on the kept scroll.
    auto l = layoutFor (roll);
    // Painting corrects the stored scroll itself. The content can become shorter between two
    // paints, as when a saved theme is deleted, and the old scroll would then show empty space
    // past the end.
    roll.panels.designScroll = juce::jlimit (0.0f, l.getMaxScroll(), roll.panels.designScroll);
    l = layoutFor (roll);
    // Stored from the second layout, so the panel's state matches what is on screen after this
    // paint.
    theme.designContentHeight = l.contentHeight;
    theme.designViewArea = l.viewArea;
    const float s = l.s;

    // A veil over the roll: the panel is modal.
    g.setColour (kVeil);
    // Covers the whole roll; the card is painted over it.
    g.fillRect (roll.getLocalBounds());

    // The card.
    g.setGradientFill (juce::ColourGradient (kCardTop, 0.0f, l.card.getY(), kCardBottom, 0.0f, l.card.getBottom(), false));
    g.fillRoundedRectangle (l.card, 4.0f);
    g.setColour (kOutline);
    // Drawn half a pixel inside the card, so that the one-pixel line falls on whole pixels and
    // does not spill over the edge.
    g.drawRoundedRectangle (l.card.reduced (0.5f), 4.0f, 1.0f);
    g.setColour (kTopHighlight);
    g.fillRect (l.card.getX() + 4.0f, l.card.getY() + 1.0f, l.card.getWidth() - 8.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (20.0f));
    drawText (g, "Design", { l.card.getX() + 20.0f * s, l.card.getY(), l.card.getWidth() / 2.0f, 44.0f * s }, kLeft);
    g.setColour (juce::Colour (0x99FFFFFF));
    const auto closeGlyph = juce::String::fromUTF8 ("\xe2\x9c\x95");
    g.setFont (VoiceStyle::withGlyphFallback (VoiceStyle::juraSemiBold (14.0f), closeGlyph));
    drawText (g, closeGlyph, l.closeButton, kCentred);

    {
        // Holds the clip for this block alone. It ends at the closing brace, so the title before
        // it and the scrollbar after it are not cut to the view area.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (l.viewArea.toNearestInt());

        drawScaleRow (g, l, accent);

        drawHeader (g, "THEMES", l.contentX, l.headerY[0], l.contentWidth, s, accent);

        // A tile's index is its skin's index; the hidden skins have empty rectangles and are
        // passed over.
        for (int k = 0; k < static_cast<int> (l.tiles.size()); ++k)
            if (! l.tiles[(size_t) k].isEmpty())
                drawThemeTile (g, themes.getSkin (k), l.tiles[(size_t) k], k == themes.getSkinIndex(), s);

        drawHeader (g, "SAVED THEMES", l.contentX, l.headerY[1], l.contentWidth, s, accent);
        drawSavedThemes (g, l, roll, accent);

        drawHeader (g, "CUSTOM COLORS", l.contentX, l.headerY[2], l.contentWidth, s, accent);
        drawCustomColours (g, l, roll);

        for (const float ruleY : l.ruleY)
            drawSectionRule (g, l.contentX, ruleY, l.contentWidth, accent);

        drawHeader (g, "LAYOUT", l.contentX, l.headerY[3], l.contentWidth, s, accent);
        using L = ThemePanelLayout;
        const auto slider = [&] (int place, const juce::String& label, float fraction, const juce::String& text)
        {
            // Each slider looks up its own row, so the order of the calls below has no influence
            // on where they appear.
            const auto r = l.sliderRows[(size_t) place];
            roll.paintDesignSlider (g, r.getX(), r.getY(), r.getWidth(), label, fraction, text);
        };

        const auto& view = roll.view;
        const float tone = themes.getGridTone();
        // The skin's name is in the label because this value is stored per skin.
        slider (L::gridOpacityPlace, "Grid Opacity (" + themes.getCurrentSkin().name + ")", view.gridOpacity,
                DesignPanelTexts::wholePercentText (view.gridOpacity));
        // The knob needs the inverse of the squared map: a factor of 0.515 sits at 0.5. The text
        // takes the row height as well, to give the width in pixels.
        slider (L::noteThicknessPlace, "Note Thickness", DesignPanelTexts::noteThicknessFraction (view.noteWidthFactor),
                DesignPanelTexts::noteThicknessText (view.noteWidthFactor, roll.getRowHeight()));
        // The divisor is the largest size a drag can set, kMaxPointSize in the code for the
        // presses.
        slider (L::pointSizePlace, "Point Size", view.pitchPointSize / 24.0f, DesignPanelTexts::pointSizeText (view.pitchPointSize));
        slider (L::playheadOpacityPlace, "Playhead Opacity", view.playheadOpacity, DesignPanelTexts::wholePercentText (view.playheadOpacity));
        // Undoes the drag's 1 + 4 f: a thickness of 3 gives 0.5. The text shows this share of the
        // range, 50%, and not the thickness.
        const float sizeFraction = (view.playheadThickness - 1.0f) * 0.25f;
        slider (L::playheadSizePlace, "Playhead Size", sizeFraction, DesignPanelTexts::wholePercentText (sizeFraction));
        // Undoes 2 f - 1: a tone of 0.4 puts the knob at 0.7 and reads "+40 white".
        slider (L::gridTonePlace, "Grid Tone", (tone + 1.0f) / 2.0f, DesignPanelTexts::gridToneText (tone));

        drawHeader (g, "OPTIONS", l.contentX, l.headerY[4], l.contentWidth, s, accent);
        // Starts at the first option row, and each call below moves it on by 22 units. The presses
        // test the layout's own switch rectangles, so the calls have to keep the layout's order
        // and spacing for a switch to react where it is painted.
        float y = l.optionRows[0].getY();
        roll.paintDesignSwitch (g, l.contentX, y, l.contentWidth, "Clean UI", "Hide labels & baselines", roll.tools.cleanUi);
        roll.paintDesignSwitch (g, l.contentX, y, l.contentWidth, "Flat Background", "Uniform row colors", view.flatBackground);
        roll.paintDesignSwitch (g, l.contentX, y, l.contentWidth, "Realistic Keys", "White & black piano keyboard", settings.realisticPianoKeys);
        roll.paintDesignSwitch (g, l.contentX, y, l.contentWidth, "Point Time Rail", "Drag beside a point to move it in time", settings.pointTimeRail);
        roll.paintDesignSwitch (g, l.contentX, y, l.contentWidth, "Bar Group Shade", "Alternate 4/8/16-bar background bands", settings.barGroupShading);
    }

    // Uses the scroll clamped at the start of the paint, so the thumb stays inside its track.
    drawScrollbar (g, l, roll.panels.designScroll, accent);

    // An open hex entry sits on the field as the content scrolls.
    if (theme.hexColourEditor != nullptr)
        theme.hexColourEditor->setBounds (l.hexField.toNearestInt());
}

void PianoRollEditor::paintDesignPanel (juce::Graphics& g)
{
    if (panels.designPanelOpen)
        ThemePanelInput::paint (*this, g);
}
