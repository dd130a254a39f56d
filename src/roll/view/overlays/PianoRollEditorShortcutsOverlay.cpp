// The shortcuts sheet (paint pass step 56): a modal panel over the whole roll with the list of
// every gesture and key command (searchable, by category, its key texts from the current
// bindings) or, in its customize view, the rebinding of keys and gesture modifiers
// (PianoRollEditorShortcutsCustomize.cpp). Typing, clicks, scrolling and key capture belong to the
// key and mouse code, which reads the rectangles stored here.

#include "roll/view/PianoRollEditor.h"

#include "roll/view/overlays/RollShortcutRows.h"
#include "ui/foundation/KeyBindings.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
// Computes the sheet's layout from the roll's size and the UI scale, draws the veil and panel,
// then hands the same layout to one of two views. The list view rebuilds and filters its rows on
// each paint, settles the scroll against their total height, and only then draws them. Both the
// list and the Keys tab end in the same scrollbar method, which clamps the scroll and stores the
// track and thumb. Paint therefore changes the shared sheet state, and input handling relies on
// what the last paint left there.
const juce::Colour kMutedText { 0xFF64748B };
const juce::Colour kSoftText { 0xFF94A3B8 };
const juce::Colour kBrightText { 0xFFE2E8F0 };
const juce::Colour kStripe { 0x0CFFFFFF };

// Position and size are rounded separately, so the far edge can differ from its own rounding: y
// 10.4 with height 20.4 gives 10 and 20, ending at 30 although the exact edge is 30.8.
juce::Rectangle<int> whole (float x, float y, float w, float h)
{
    return juce::Rectangle<float> (x, y, w, h).toNearestInt();
}

// Leaves its font and colour set on g, so drawing that follows a call must choose its own.
void text (juce::Graphics& g, const juce::String& t, juce::Rectangle<int> box, juce::Justification j, juce::Colour c,
           const juce::Font& font)
{
    g.setFont (font);
    g.setColour (c);
    g.drawText (t, box, j, true);
}
} // namespace

// The veil and panel come first because neither view paints a background of its own. The scale is
// read once here and reaches both views through layout.s.
void PianoRollEditor::paintShortcutsOverlay (juce::Graphics& g)
{
    const float s = Settings::get().getUiScale();
    const auto layout = RollShortcutRows::sheetLayout ((float) getWidth(), (float) getHeight(), s);
    const auto panel = layout.panel;

    // 1, 2. The veil and the panel.
    g.fillAll (juce::Colour (0xCC000000));
    g.setGradientFill ({ juce::Colour (0xF2141418), 0.0f, panel.getY(), juce::Colour (0xF20A0A0E), 0.0f,
                         panel.getBottom(), false });
    g.fillRoundedRectangle (panel, 4.0f * s);
    g.setColour (juce::Colour (0xFF334155));
    // The outline is centred on its path, so moving the path in by half its thickness keeps it
    // inside the panel. At s = 2 the path lies 1 pixel in and the stroke covers pixels 0 to 2.
    g.drawRoundedRectangle (panel.reduced (s / 2.0f), 4.0f * s, s);
    g.setColour (juce::Colour (0x12FFFFFF));
    g.fillRect (panel.getX() + 4.0f * s, panel.getY(), panel.getWidth() - 8.0f * s, s);

    // One view is painted per pass, and button rectangles of the other keep their last values. A
    // click has to be matched against the view this flag selects.
    if (shortcuts.shortcutsCustomizing)
        paintShortcutsCustomize (g, layout);
    else
        paintShortcutsList (g, layout);
}

// Fixed parts come first, then the rows under a clip, then the scrollbar and footer outside it.
// Column widths and scroll depend on the filtered rows, so filtering must come before both.
void PianoRollEditor::paintShortcutsList (juce::Graphics& g, const RollShortcutRows::SheetLayout& layout)
{
    auto& sheet = shortcuts;
    const float s = layout.s;
    const auto panel = layout.panel;
    const float x0 = panel.getX(), y0 = panel.getY(), w = panel.getWidth(), h = panel.getHeight();
    const float L = layout.contentLeft, W = layout.contentWidth;

    // 1. Title and hint.
    text (g, "Norvalento Shortcuts", whole (L, y0 + 16.0f * s, W, 20.0f * s), juce::Justification::centredLeft,
          juce::Colours::white, VoiceStyle::juraSemiBold (16.0f));
    text (g, "Press ? to close  |  Type to search", whole (x0 + w - 220.0f * s, y0 + 16.0f * s, 200.0f * s, 20.0f * s),
          juce::Justification::centredRight, kMutedText, VoiceStyle::juraMedium (10.0f));

    // 2. Search box.
    {
        const auto box = juce::Rectangle<float> (L, y0 + 44.0f * s, W, 26.0f * s);
        g.setColour (juce::Colour (0xFF0F172A));
        g.fillRoundedRectangle (box, 6.0f * s);
        g.setColour (juce::Colour (0xFF475569));
        g.drawRoundedRectangle (box, 6.0f * s, s);
        const bool empty = sheet.shortcutsSearch.isEmpty();
        // The two leading spaces are the text's left margin, since it is drawn into the same
        // rectangle as the box.
        text (g, empty ? juce::String ("  Search shortcuts...") : "  " + sheet.shortcutsSearch, box.toNearestInt(),
              juce::Justification::centredLeft, empty ? kMutedText : juce::Colours::white, VoiceStyle::juraMedium (12.0f));
    }

    // 3. Category tabs.
    {
        // Set once for all tabs, as the fills and colour changes in the loop leave the font alone.
        g.setFont (VoiceStyle::juraSemiBold (9.0f));

        for (int c = 0; c < RollShortcutRows::numCategories; ++c)
        {
            const auto tab = layout.categoryTab (c);
            // The tab index is compared directly with shortcutsCategory, the value filterRows also
            // receives, so tab order and category numbers must agree.
            const bool chosen = sheet.shortcutsCategory == c;
            g.setColour (chosen ? ThemeStore::get().getAccent() : juce::Colour (0xFF263345));
            g.fillRoundedRectangle (tab, 4.0f * s);
            g.setColour (chosen ? juce::Colours::white : kSoftText);
            g.drawText (RollShortcutRows::categoryLabel (c), tab.toNearestInt(), juce::Justification::centred, true);
        }
    }

    // 4, 5. The rows shown, clipped to the list area.
    const auto rows = RollShortcutRows::filterRows (RollShortcutRows::buildRows (KeyBindings::get()),
                                                    sheet.shortcutsCategory, sheet.shortcutsSearch);
    const float T = y0 + 106.0f * s;
    // Comes to h - 176 units: 424 for a panel 600 high at scale 1. It turns negative for a panel
    // lower than 176, which the clip below guards against.
    const float H = y0 + h - T - 70.0f * s;
    const float pitch = 32.0f * s;
    const auto keyFont = VoiceStyle::juraSemiBold (14.0f);
    const auto descriptionFont = VoiceStyle::juraMedium (14.0f);

    float widestKey = 0.0f;
    // Only the filtered rows are measured, so the key column can change width while the user types
    // a search.
    for (const auto& row : rows)
        widestKey = std::max (widestKey, keyFont.getStringWidthFloat (row.key));

    // The column is at least 220 units, but half the panel is the final limit. At scale 1 and w =
    // 800, a widest key of 250 gives 262, while one of 500 gives 400 and is shortened when drawn.
    const float K = std::min (std::max (220.0f * s, 12.0f * s + widestKey), w / 2.0f);
    const float keyX = L + 10.0f * s;
    const float descriptionX = keyX + K + 5.0f * s;
    // With w = 800 and K = 262 at scale 1 this is 800 - 40 - 277 = 483. The floor of 40 is in
    // pixels, not scaled, and keeps the box from going negative.
    const float descriptionWidth = std::max (40.0f, L + w - 40.0f * s - descriptionX);

    // The scrollbar settles the scroll first, so a list that shrank is drawn from its new place.
    const float contentHeight = pitch * (float) rows.size();
    const auto scrollbar = RollShortcutRows::computeScrollbar (x0 + w - 28.0f * s, T, H, contentHeight,
                                                               sheet.shortcutsScroll, s);
    // paintShortcutsScrollbar repeats this calculation later from the stored value. Both calls
    // need the same position and heights, or the thumb would not match the rows.
    sheet.shortcutsScroll = scrollbar.scroll;

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (juce::Rectangle<float> (L, T, W, std::max (0.0f, H)).toNearestInt());

        for (size_t k = 0; k < rows.size(); ++k)
        {
            // A larger scroll moves rows up: with a scroll of 40 and a pitch of 32, row 2 starts
            // at T - 40 + 64 = T + 24.
            const float top = T - sheet.shortcutsScroll + pitch * (float) k;

            // Rows more than one pitch outside are skipped. At a scroll of 100 and a pitch of 32,
            // row 1 ends at T - 36 and is dropped, while row 2 ends at T - 4 and is left to the
            // clip.
            if (top + pitch < T - pitch || top > T + H + pitch)
                continue;

            if (k % 2 == 0)
            {
                g.setColour (kStripe);
                g.fillRect (L, top, W, pitch);
            }

            text (g, rows[k].key, whole (keyX, top, K, pitch), juce::Justification::centredLeft, kBrightText, keyFont);
            text (g, rows[k].description, whole (descriptionX, top, descriptionWidth, pitch),
                  juce::Justification::centredLeft, kSoftText, descriptionFont);
        }
    }

    // 6. Scrollbar.
    paintShortcutsScrollbar (g, x0 + w - 28.0f * s, T, H, contentHeight);

    // 7. Counter.
    text (g, juce::String ((int) rows.size()) + " commands", whole (x0 + w - 140.0f * s, y0 + h - 50.0f * s, 120.0f * s, 20.0f * s),
          juce::Justification::centredRight, juce::Colour (0xFF475569), VoiceStyle::juraMedium (11.0f));

    // 8. Customize button.
    {
        const juce::String label ("Customize Shortcuts");
        const auto font = VoiceStyle::juraSemiBold (16.0f);
        // Grows with the label when its measured width plus 16 units on each side exceeds 240
        // units, so the text is not cut.
        const float buttonWidth = std::max (240.0f * s, font.getStringWidthFloat (label) + 32.0f * s);
        const auto button = juce::Rectangle<float> (L, y0 + h - 52.0f * s, buttonWidth, 40.0f * s);
        sheet.customizeButtonRect = button;
        g.setColour (juce::Colour (0xFF334155));
        g.fillRoundedRectangle (button, 6.0f * s);
        g.setColour (kSoftText);
        g.drawRoundedRectangle (button, 6.0f * s, s);
        text (g, label, button.toNearestInt(), juce::Justification::centred, kBrightText, font);
    }
}

// Updates the scroll state first and draws second. The x, top and heights must be those the caller
// used for its rows.
void PianoRollEditor::paintShortcutsScrollbar (juce::Graphics& g, float x, float top, float viewHeight, float contentHeight)
{
    auto& sheet = shortcuts;
    const float s = Settings::get().getUiScale();
    const auto bar = RollShortcutRows::computeScrollbar (x, top, viewHeight, contentHeight, sheet.shortcutsScroll, s);
    // Stored before the early return, so a list that now fits also replaces the range and
    // rectangles left by a longer one.
    sheet.shortcutsMaxScroll = bar.maxScroll;
    sheet.shortcutsScroll = bar.scroll;
    sheet.shortcutsTrackRect = bar.track;
    sheet.shortcutsThumbRect = bar.thumb;

    if (bar.maxScroll <= 0.0f)
        return;

    g.setColour (juce::Colour (0x28000000));
    g.fillRoundedRectangle (bar.track, 4.0f * s);

    const auto accent = ThemeStore::get().getAccent();
    const bool lit = sheet.shortcutsThumbDragging || sheet.shortcutsThumbHover;
    // Dragging wins over hover, so the thumb keeps its full accent colour when the pointer slips
    // off it during a drag.
    g.setColour (sheet.shortcutsThumbDragging ? accent.withAlpha (1.0f)
                 : sheet.shortcutsThumbHover  ? accent.withAlpha (0.85f)
                                              : juce::Colour (0xFF475569));
    const auto thumb = bar.thumb;
    // The thumb is drawn 1 pixel smaller on each side than the stored rectangle: 8 by 30 becomes 6
    // by 28. The radius shrinks by the same pixel to match.
    g.fillRoundedRectangle (thumb.getX() + 1.0f, thumb.getY() + 1.0f, std::max (0.0f, thumb.getWidth() - 2.0f),
                            std::max (0.0f, thumb.getHeight() - 2.0f), 4.0f * s - 1.0f);

    if (lit)
    {
        // The cast picks the overload that takes alpha as 0 to 255, here 56 or about 22 percent;
        // the float overload expects 0 to 1.
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x38));
        g.fillRoundedRectangle (thumb.getX() + 1.0f, thumb.getY() + 1.0f, thumb.getWidth() - 2.0f, 2.0f, 1.0f);
    }
}
