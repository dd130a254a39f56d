// The shortcuts sheet's customize view: the 19 bindable actions with their two keys (Keys tab) or
// the two gesture modifiers with their conflicts (Modifiers tab), "Reset Defaults" and "Done" (shown
// disabled while two gestures share a modifier), and the header drawn over the scrolled content.

#include "roll/view/PianoRollEditor.h"

#include "ui/foundation/KeyBindings.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
// Paints the customize view onto a panel that is already drawn, placing nearly everything from the
// SheetLayout it is handed. The chosen tab decides the body: key rows read from KeyBindings and
// shifted by the stored scroll, or gesture rows at fixed places. The footer and the header with
// its tabs follow for both, the header late so that it covers rows beneath it. Painting also
// writes to the sheet state: the button rectangles and the scroll values that input handling
// reads. The small helpers at the top only draw and hold no state.
const juce::Colour kStripe { 0x0CFFFFFF };
// Slate marks a binding still at its default and blue one that was changed; both tabs use the
// pair, and a gesture conflict overrides it with red.
const juce::Colour kAtDefault { 0xFF334155 };
const juce::Colour kChanged { 0xFF2563EB };
const juce::Colour kRed { 0xFFEF4444 };

// Rounds x, y, width and height to whole pixels and shortens text that does not fit with an
// ellipsis. The font and colour stay set on g afterwards, so later drawing has to set its own.
void text (juce::Graphics& g, const juce::String& t, juce::Rectangle<float> box, juce::Justification j, juce::Colour c,
           const juce::Font& font)
{
    g.setFont (font);
    g.setColour (c);
    g.drawText (t, box.toNearestInt(), j, true);
}

/** A key box: filled, with its text centred. */
void keyBox (juce::Graphics& g, juce::Rectangle<float> box, float corner, juce::Colour fill, const juce::String& label,
             juce::Colour textColour, const juce::Font& font)
{
    g.setColour (fill);
    g.fillRoundedRectangle (box, corner);
    text (g, label, box, juce::Justification::centred, textColour, font);
}

/** A cut-corner button or tab with its gradient, stroke and label. */
void cutCornerButton (juce::Graphics& g, juce::Rectangle<float> area, float corner, float cut, juce::Colour top,
                      juce::Colour bottom, juce::Colour stroke, float strokeWidth, const juce::String& label,
                      juce::Colour labelColour, const juce::Font& font)
{
    const auto shape = VoiceStyle::makeCutCornerPath (area, corner, cut);
    // Both gradient points share x = 0, so the blend runs straight down from the top edge to the
    // bottom edge.
    g.setGradientFill ({ top, 0.0f, area.getY(), bottom, 0.0f, area.getBottom(), false });
    g.fillPath (shape);
    g.setColour (stroke);
    g.strokePath (shape, juce::PathStrokeType (strokeWidth));
    text (g, label, area, juce::Justification::centred, labelColour, font);
}
} // namespace

// Works in three layers whose order matters: the body of the chosen tab, then the footer, then the
// header and tabs on top. Sizes are design units multiplied by s, so a new offset needs the factor
// as well.
void PianoRollEditor::paintShortcutsCustomize (juce::Graphics& g, const RollShortcutRows::SheetLayout& layout)
{
    auto& sheet = shortcuts;
    const auto& keys = KeyBindings::get();
    const float s = layout.s;
    const auto accent = ThemeStore::get().getAccent();
    const auto panel = layout.panel;
    const float x0 = panel.getX(), y0 = panel.getY(), w = panel.getWidth(), h = panel.getHeight();
    const float L = layout.contentLeft, W = layout.contentWidth;
    // Top of the footer row. The buttons are 36 units high, which leaves 14 units below them
    // inside the panel.
    const float B = y0 + h - 50.0f * s;
    const float C = layout.list.getY();

    if (sheet.customizeTab == 0)
    {
        // 1. Keys: one row per bindable action, clipped to the list area.
        const auto ids = allBindableActionIds();
        const float listHeight = layout.list.getHeight();
        const float pitch = layout.rowPitch;
        const auto keyFont = VoiceStyle::juraSemiBold (14.0f);

        // Limits the clip below to this block; without the restore, the footer, header and tabs
        // would be cut to the list area too.
        juce::Graphics::ScopedSaveState saved (g);
        // The height is held at zero or more because a very low panel can make the list height
        // negative. The right edge stops 10 units inside the panel, so the scrollbar that starts
        // 28 units in is still drawn under this clip.
        g.reduceClipRegion (juce::Rectangle<float> (x0 + 10.0f * s, C, w - 20.0f * s, std::max (0.0f, listHeight)).toNearestInt());

        for (size_t i = 0; i < ids.size(); ++i)
        {
            const int id = ids[i];
            const float top = layout.rowTop ((int) i, sheet.shortcutsScroll);

            // Skips rows lying more than one pitch outside the list. With C = 100 and a pitch of
            // 40, a row at 19 ends at 59 and is skipped, while one at 20 ends at 60 and is still
            // drawn, leaving the clip to cut it.
            if (top + pitch < C - pitch || top > C + listHeight + pitch)
                continue;

            // At most one action matches captureActionId, and capturingAltKey then tells which of
            // its two boxes is waiting for a key.
            const bool capturing = sheet.capturingKey && sheet.captureActionId == id;

            if (capturing)
            {
                g.setColour (juce::Colour (0xFF1E3A5F));
                g.fillRoundedRectangle (L, top, W, 36.0f * s, 5.0f * s);
            }
            else if (i % 2 == 0)
            {
                // The stripe follows the row's index in the list, not its place on screen, so it
                // travels with the row while scrolling.
                g.setColour (kStripe);
                g.fillRect (L, top, W, 36.0f * s);
            }

            // The layout takes the row position i, whereas KeyBindings takes the action id.
            // Swapping them would put one action's keys on another's row.
            const auto first = layout.keyCell ((int) i, sheet.shortcutsScroll);
            const auto second = layout.altKeyCell ((int) i, sheet.shortcutsScroll);
            // One answer per action colours both boxes, so each filled box turns blue once the
            // action is off its default.
            const auto keyed = keys.isAtDefault (id) ? kAtDefault : kChanged;

            // Capture is tested first, so a box waiting for a key shows "..." even if it still has
            // one. An action without a first key gets a red "none".
            if (capturing && ! sheet.capturingAltKey)
                keyBox (g, first, 5.0f * s, accent, "...", juce::Colours::white, keyFont);
            else if (keys.hasKey (id))
                keyBox (g, first, 5.0f * s, keyed, keys.getKeyLetter (id), juce::Colours::white, keyFont);
            else
                keyBox (g, first, 5.0f * s, juce::Colour (0x40EF4444), "none", kRed, VoiceStyle::juraSemiBold (12.0f));

            // Same order as the first box, but an empty second key is shown as a quiet "+" instead
            // of a warning.
            if (capturing && sheet.capturingAltKey)
                keyBox (g, second, 5.0f * s, accent, "...", juce::Colours::white, keyFont);
            else if (keys.hasAltKey (id))
                keyBox (g, second, 5.0f * s, keyed, keys.getAltKeyLetter (id), juce::Colours::white, keyFont);
            else
                keyBox (g, second, 5.0f * s, juce::Colour (0x20FFFFFF), "+", juce::Colour (0xFF64748B), keyFont);

            const auto binding = keys.getBinding (id);
            // The name box ends at 114 + W - 210 = W - 96 units from L and the category starts at
            // W - 90, so the two stay 6 units apart.
            text (g, binding.name, { L + 114.0f * s, top, W - 210.0f * s, pitch }, juce::Justification::centredLeft,
                  juce::Colour (0xFFE2E8F0), VoiceStyle::juraMedium (14.0f));
            text (g, binding.category, { L + W - 90.0f * s, top, 80.0f * s, pitch }, juce::Justification::centredRight,
                  juce::Colour (0xFF64748B), VoiceStyle::juraMedium (12.0f));
        }

        // Takes the full height of all the rows, including those skipped above; counting only
        // drawn rows would give a wrong scroll range.
        paintShortcutsScrollbar (g, x0 + w - 28.0f * s, C, listHeight, pitch * (float) ids.size());
    }
    else
    {
        // 2. Modifiers: one row per gesture, nothing scrolls.
        sheet.shortcutsTrackRect = {};
        // Track, thumb and range are all emptied here, otherwise the values from the Keys tab
        // would remain for the mouse code. The scroll position itself is left alone.
        sheet.shortcutsThumbRect = {};
        sheet.shortcutsMaxScroll = 0.0f;
        text (g, "Click modifier to cycle: Ctrl / Alt / Shift", { L, C + 4.0f * s, W, 22.0f * s },
              juce::Justification::centredLeft, juce::Colour (0xFF94A3B8), VoiceStyle::juraMedium (13.0f));

        const auto ids = allGestureIds();

        for (size_t i = 0; i < ids.size(); ++i)
        {
            const int id = ids[i];
            const auto gesture = keys.getGesture (id);
            // At scale 1 the rows start at C + 32, C + 80 and so on, below the hint that ends at C
            // + 26. Each is filled 46 high, leaving a gap of 2.
            const float top = C + 32.0f * s + 48.0f * s * (float) i;
            const bool conflict = keys.gestureHasConflict (id);
            // Starts from default or changed; a conflict replaces it below, so red wins over both.
            juce::Colour boxColour = keys.isGestureAtDefault (id) ? kAtDefault : kChanged;

            if (conflict)
            {
                g.setColour (juce::Colour (0x30EF4444));
                g.fillRoundedRectangle (L, top, W, 46.0f * s, 5.0f * s);
                boxColour = juce::Colour (0xFFDC2626);
            }
            else if (i % 2 == 0)
            {
                g.setColour (kStripe);
                g.fillRect (L, top, W, 46.0f * s);
            }

            keyBox (g, layout.modifierButton ((int) i), 5.0f * s, boxColour,
                    modifierDisplayName (gesture), juce::Colours::white, VoiceStyle::juraSemiBold (13.0f));
            text (g, gesture.name, { L + 80.0f * s, top, W - 100.0f * s, 24.0f * s }, juce::Justification::centredLeft,
                  juce::Colour (conflict ? 0xFFFCA5A5 : 0xFFE2E8F0), VoiceStyle::juraMedium (14.0f));

            const juce::Rectangle<float> second { L + 80.0f * s, top + 22.0f * s, W - 100.0f * s, 20.0f * s };

            if (conflict)
                text (g, "Conflicts with " + keys.getConflictingGestureName (id), second, juce::Justification::centredLeft,
                      kRed, VoiceStyle::juraSemiBold (12.0f));
            else
                text (g, gesture.description, second, juce::Justification::centredLeft, juce::Colour (0xFF64748B),
                      VoiceStyle::juraMedium (12.0f));
        }
    }

    // 3. Buttons and the status line.
    const bool gestureConflict = keys.hasAnyGestureConflict();
    const auto buttonFont = VoiceStyle::juraSemiBold (14.0f);
    // Reset ends 110 units from the panel's right edge and Done starts at 100, a gap of 10. Both
    // rectangles are stored even while Done is drawn disabled, so whether a click on it counts
    // must be decided where the click is handled.
    sheet.resetDefaultsRect = { x0 + w - 250.0f * s, B, 140.0f * s, 36.0f * s };
    sheet.doneButtonRect = { x0 + w - 100.0f * s, B, 80.0f * s, 36.0f * s };
    cutCornerButton (g, sheet.resetDefaultsRect, 3.0f * s, 6.0f * s, juce::Colour (0xFF5F1A1A), juce::Colour (0xFF3F0D0D),
                     kRed.withAlpha (0.4f), 0.8f * s, "Reset Defaults", juce::Colour (0xFFFCA5A5), buttonFont);

    // The conflict check covers all gestures and sits outside the tab branches, so Done is greyed
    // on the Keys tab as well.
    if (gestureConflict)
        cutCornerButton (g, sheet.doneButtonRect, 3.0f * s, 6.0f * s, juce::Colour (0xE0101820), juce::Colour (0xF0040810),
                         juce::Colour (0xFF475569), 0.8f * s, "Done", juce::Colour (0xFF94A3B8), buttonFont);
    else
        cutCornerButton (g, sheet.doneButtonRect, 3.0f * s, 6.0f * s, accent.darker (0.1f), accent.darker (0.4f),
                         accent.darker (0.5f), 0.8f * s, "Done", juce::Colours::white, buttonFont);

    // The width comes to w - 278 units, for example 322 in a panel 600 wide at scale 1. The text
    // stays clear of Reset as long as L is less than 28 units from the panel's left edge.
    const juce::Rectangle<float> status { L, B, (x0 + w - 250.0f * s) - x0 - 28.0f * s, 36.0f * s };

    // A conflict hides customizeMessage without clearing it, so the message can show again once
    // the conflict is solved.
    if (gestureConflict)
        text (g, "Resolve modifier conflicts to continue", status, juce::Justification::centredLeft, kRed,
              VoiceStyle::juraSemiBold (12.0f));
    else if (sheet.customizeMessage.isNotEmpty())
        text (g, sheet.customizeMessage, status, juce::Justification::centredLeft, juce::Colour (0xFFFBBF24),
              VoiceStyle::juraMedium (12.0f));

    // 4. The header, over whatever scrolled under it.
    g.setGradientFill ({ juce::Colour (0xF2141418), 0.0f, y0 + s, juce::Colour (0xF2121216), 0.0f, y0 + s + 102.0f * s, false });
    // Inset by one unit on the left, top and right so the panel's outline stays visible around the
    // header.
    g.fillRect (x0 + s, y0 + s, w - 2.0f * s, 102.0f * s);
    text (g, "Customize Shortcuts", { L, y0 + 10.0f * s, W, 24.0f * s }, juce::Justification::centredLeft,
          juce::Colours::white, VoiceStyle::juraSemiBold (18.0f));
    text (g, "Work in progress - rebinding may cause unexpected interactions", { L, y0 + 32.0f * s, W, 18.0f * s },
          juce::Justification::centredLeft, juce::Colour (0xFFFBBF24), VoiceStyle::juraSemiBold (12.0f));
    text (g, "Click to rebind  |  RClick clear  |  Esc cancel", { x0 + w - 320.0f * s, y0 + 12.0f * s, 300.0f * s, 22.0f * s },
          juce::Justification::centredRight, juce::Colour (0xFF64748B), VoiceStyle::juraMedium (11.0f));

    // 5. The two tabs, centred as a pair.
    const char* labels[] { "Keys", "Modifiers" };

    // The loop index is also the customizeTab value, 0 for Keys and 1 for Modifiers, so the labels
    // must keep this order.
    for (int t = 0; t < 2; ++t)
    {
        const auto tab = t == 0 ? layout.keysTab : layout.modifiersTab;
        const bool chosen = sheet.customizeTab == t;
        const auto shape = VoiceStyle::makeCutCornerPath (tab, 4.0f * s, 7.0f * s);

        if (chosen)
            g.setGradientFill ({ accent.darker (0.1f), 0.0f, tab.getY(), accent.darker (0.4f), 0.0f, tab.getBottom(), false });
        else
            g.setGradientFill ({ juce::Colour (0xE0080C14), 0.0f, tab.getY(), juce::Colour (0xF0040810), 0.0f,
                                 tab.getBottom(), false });

        g.fillPath (shape);
        g.setColour (chosen ? juce::Colours::white.withAlpha (0.18f) : juce::Colour (0x15FFFFFF));
        // The highlight starts after the 4 unit corner. Its length of 149 units is fixed, not
        // taken from the tab, so a new tab width in the layout needs a change here too.
        g.fillRect (tab.getX() + 4.0f * s, tab.getY(), 149.0f * s, chosen ? 1.2f * s : s);
        g.setColour (chosen ? accent.darker (0.5f) : juce::Colour (0xFF475569));
        g.strokePath (shape, juce::PathStrokeType (0.8f * s));
        text (g, labels[t], tab, juce::Justification::centred, chosen ? juce::Colours::white : juce::Colour (0xFF94A3B8),
              VoiceStyle::juraSemiBold (16.0f));
    }
}
