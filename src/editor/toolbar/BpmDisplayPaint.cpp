// The tempo display's painting: the panel, the two step zones, the number and the link icon.

#include "editor/toolbar/BpmDisplay.h"

#include "editor/toolbar/ToolbarLook.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Draws the tempo field from back to front, so each layer covers the one before: panel and border,
// separators, zone highlight, glyphs, then the number with its link icon. It reads the link state,
// the flashing zone and the pointer's x, and changes none of them. It does write the number's
// rectangle and font size back into the display, so those two hold the values of the last paint
// and lag behind a tempo change until the next one.
const juce::Colour kAmber { 0xFFF59E0B };
constexpr float kZone = 22.0f;
constexpr float kLinkIconSize = 11.0f;

/** The chain broken apart, with four ticks at the break. */
juce::Path makeUnlinkedIcon()
{
    // Two open sub-paths, one per half of the chain, meant to be stroked; they are left unclosed
    // so the break stays visible.
    juce::Path p;
    p.startNewSubPath (18.84f, 12.25f);
    p.lineTo (20.56f, 10.54f);
    p.cubicTo (22.0f, 9.0f, 22.0f, 5.5f, 20.44f, 3.56f);
    p.cubicTo (18.9f, 2.0f, 15.4f, 2.0f, 13.49f, 3.56f);
    p.lineTo (11.77f, 5.27f);
    p.startNewSubPath (5.17f, 11.75f);
    p.lineTo (3.46f, 13.46f);
    p.cubicTo (2.0f, 15.0f, 2.0f, 18.5f, 3.58f, 20.53f);
    p.cubicTo (5.1f, 22.0f, 8.6f, 22.0f, 10.53f, 20.53f);
    p.lineTo (12.24f, 18.82f);

    // Each row is one tick as x1, y1, x2, y2, in the same units as the curves.
    for (const auto& tick : { std::array<float, 4> { 8.0f, 2.0f, 8.0f, 5.0f }, { 2.0f, 8.0f, 5.0f, 8.0f },
                              { 16.0f, 19.0f, 16.0f, 22.0f }, { 19.0f, 16.0f, 22.0f, 16.0f } })
    {
        p.startNewSubPath (tick[0], tick[1]);
        p.lineTo (tick[2], tick[3]);
    }

    return p;
}
} // namespace

void BpmDisplay::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float W = std::max (w - 1.0f, 0.0f), H = std::max (h - 1.0f, 0.0f);
    // Left edge of the right zone: at a width of 120, W is 119 and this is 97.5, so its separator
    // lands on pixel 97.
    const float plusX = W + 0.5f - kZone;
    const auto play = ThemeStore::get().getCurrentSkin().playColor;

    // 1. The panel, its border telling linked from unlinked.
    const auto outline = ToolbarLook::panelOutline (w, h);
    ToolbarLook::fillPanel (g, outline, h, juce::Colour (isHovered() ? ToolbarLook::kPanelTopHot : ToolbarLook::kPanelTop),
                            juce::Colour (ToolbarLook::kPanelBottom));
    ToolbarLook::paintPanelSheen (g, w, 10.0f);

    if (dawLinked)
        ToolbarLook::strokePanelBorder (g, outline, juce::Colour (ToolbarLook::kPanelBorder), 0.8f);
    else
        ToolbarLook::strokePanelBorder (g, outline, kAmber.withAlpha (0.6f), 1.5f);

    // 2. The zones' separators.
    if (H + 0.5f - 3.0f > 3.5f)
    {
        // The condition above amounts to H > 6, which is exactly when the height H - 6 used here
        // is positive.
        g.setColour (juce::Colour (ToolbarLook::kPanelBorder));
        g.fillRect (juce::Rectangle<float> (kZone, 3.5f, 1.0f, H - 2.5f - 3.5f));
        g.fillRect (juce::Rectangle<float> (std::floor (plusX), 3.5f, 1.0f, H - 2.5f - 3.5f));
    }

    // 3. A flashing zone, or the zone under the pointer.
    {
        // The zone fills are square-cornered, so they are clipped to the rounded panel; the clip
        // ends with this block and leaves the glyphs and number unaffected.
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (outline);
        // Needed because the resting value of -1 would otherwise count as lying left of kZone and
        // light the left zone.
        const bool pointerOver = hoverX >= 0.0f;

        for (const int zone : { -1, 1 })
        {
            const bool hot = pointerOver && (zone < 0 ? hoverX < kZone : hoverX > std::floor (plusX));
            const juce::Rectangle<float> area (zone < 0 ? 0.5f : plusX, 0.5f, kZone, H);

            // The flash wins over the hover, since a clicked zone normally has the pointer over it
            // too.
            if (flashZone == zone)
                g.setColour (play.withAlpha (0.35f));
            else if (hot)
                g.setColour (juce::Colour (0xFF1A2030));
            else
                continue;

            g.fillRect (area);
        }
    }

    // 4. The zones' glyphs.
    g.setFont (VoiceStyle::sairaRegular (13.0f));
    const int glyphHeight = (int) std::floor (H);
    g.setColour (flashZone == -1 ? play : juce::Colour (ToolbarLook::kPanelText));
    g.drawText (juce::String::charToString ((juce::juce_wchar) 0x2212), juce::Rectangle<int> (0, 0, (int) kZone, glyphHeight),
                juce::Justification::centred, false);
    g.setColour (flashZone == 1 ? play : juce::Colour (ToolbarLook::kPanelText));
    g.drawText ("+", juce::Rectangle<int> ((int) std::floor (plusX), 0, (int) kZone, glyphHeight), juce::Justification::centred,
                false);

    // 5. The number and the link icon, centred together between the zones.
    const double shown = getShownBpm();
    const auto text = formatBpm (shown);
    textFontSize = fontSizeFor (shown);
    const auto font = VoiceStyle::sairaSemiBold (textFontSize);
    const float R = font.getStringWidthFloat (text);
    // Centres number, 3-pixel gap and icon as one group. With plusX 97.5 and R 40: (73 - 54) / 2 +
    // 23.5 = 33, so the group spans 33 to 87, 9.5 pixels from either limit (23.5 and 96.5).
    const float x0 = ((plusX - 24.5f) - (R + kLinkIconSize + 3.0f)) / 2.0f + 23.5f;
    // Whole pixels: the left edge rounds down and the width is floor(R + 1), which is never less
    // than the text's own width.
    textBounds = { (int) std::floor (x0), 0, (int) std::floor (R + 1.0f), glyphHeight };

    g.setFont (font);
    g.setColour (dawLinked ? juce::Colour (ToolbarLook::kPanelText) : kAmber);
    g.drawText (text, textBounds, juce::Justification::centred, false);

    // 6.
    const juce::Rectangle<float> iconBox (x0 + R + 3.0f, H / 2.0f + 0.5f - kLinkIconSize / 2.0f, kLinkIconSize, kLinkIconSize);
    ToolbarLook::strokeIconInRect (g, dawLinked ? VoiceStyle::makeLinkPath() : makeUnlinkedIcon(), iconBox, kLinkIconSize,
                                   (dawLinked ? play : kAmber).withAlpha (0.85f));
}
