#pragma once

#include <juce_graphics/juce_graphics.h>

/** The drawing pieces the toolbar widgets share. All measures are in the widget's own pixels;
    w and h are its width and height. Icons are designed in a 24-unit box. */
namespace ToolbarLook
{
/** Colours the panel look and the pair use. */
inline constexpr juce::uint32 kPanelTop = 0xE0080C14;
inline constexpr juce::uint32 kPanelTopHot = 0xE8101820;
inline constexpr juce::uint32 kPanelBottom = 0xF0040810;
inline constexpr juce::uint32 kPanelSheen = 0x15FFFFFF;
inline constexpr juce::uint32 kPanelBorder = 0xFF475569;
inline constexpr juce::uint32 kPanelText = 0xFFD0D8E0;
/** Grey of idle icons. */
inline constexpr juce::uint32 kIdleIcon = 0xFF94A3B8;
inline constexpr juce::uint32 kRecordRed = 0xFFEF4444;

//==================================================================================================
// The panel look: a cut-corner outline (rounded top-left and bottom-right, cut top-right and
// bottom-left), a dark vertical gradient, a one-pixel sheen along the top and a thin border.

/** The outline of the rectangle (0.5, 0.5, w - 1, h - 1), corner radius 4, cut 7. */
juce::Path panelOutline (float w, float h);

/** The vertical gradient from y 0.5 (top colour) to h - 0.5 (bottom colour), filling the outline. */
void fillPanel (juce::Graphics& g, const juce::Path& outline, float h, juce::Colour top, juce::Colour bottom);

/** The sheen: the rectangle (4.5, 0.5, w - widthLess, 1). */
void paintPanelSheen (juce::Graphics& g, float w, float widthLess);

/** The outline stroked with mitred joins and flat ends. */
void strokePanelBorder (juce::Graphics& g, const juce::Path& outline, juce::Colour colour, float width);

/** Outline, gradient (hot top when hovered), sheen of w - sheenTrim and border, in one call. */
void paintPanel (juce::Graphics& g, float w, float h, bool hovered, juce::Colour border = juce::Colour (kPanelBorder),
                 float borderWidth = 0.8f, float sheenTrim = 10.0f);

//==================================================================================================
// Colour arithmetic of the transport icons and the pair.

/** Each colour channel multiplied by factor (truncated, at most 255); alpha kept. */
juce::Colour scaleChannels (juce::Colour c, float factor) noexcept;

/** Each channel c moved to 255 - (255 - c) x keep (truncated); alpha kept. */
juce::Colour towardWhite (juce::Colour c, float keep) noexcept;

//==================================================================================================
// Icons of the 24-unit design box.

/** Strokes a design-box path scaled by size / 24 and centred in the target rectangle, 2 design
    units wide with rounded joins and round ends. */
void strokeIconInRect (juce::Graphics& g, const juce::Path& icon, juce::Rectangle<float> target, float size,
                       juce::Colour colour);

/** The same, clipped to the left or right half of the target (split at its horizontal centre,
    the clip widened to whole pixels). */
void strokeIconHalfInRect (juce::Graphics& g, const juce::Path& icon, juce::Rectangle<float> target, float size,
                           juce::Colour colour, bool leftHalf);

/** The transform that puts a design-box path of the given size centred into the target. */
juce::AffineTransform iconTransform (juce::Rectangle<float> target, float size);

//==================================================================================================
// The segmented Follow / Reveal pair: two halves of one cut-corner shape.

/** The left half's shape (Follow) or the right half's (Reveal). */
juce::Path pairShape (float w, float h, bool leftHalf);

/** Shadow, lit or unlit fill, sheen, border and divider of one half. */
void paintPairHalf (juce::Graphics& g, float w, float h, bool leftHalf, bool lit, bool hovered, juce::Colour accent);
} // namespace ToolbarLook
