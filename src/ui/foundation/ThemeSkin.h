#pragma once

#include <juce_graphics/juce_graphics.h>

/** One colour skin of the interface: a name, eight colour roles and the skin's own grid opacity.

    The roles are numbered 0..7 in declaration order (background .. playColor); that order is
    also the order of the "Theme" element's colour attributes and of theme files.
*/
struct ThemeSkin
{
    static constexpr int numColourRoles = 8;

    static inline const juce::Colour defaultPlayheadColour { 0xfffbbf24 };
    static inline const juce::Colour defaultPlayColour     { 0xff22c55e };
    static constexpr float defaultGridOpacity = 0.65f;

    juce::String name;
    juce::Colour background;
    juce::Colour headerBg;
    juce::Colour accent;
    juce::Colour accent2;
    juce::Colour noteDefault;
    juce::Colour gridLine;
    juce::Colour playheadColor = defaultPlayheadColour;
    juce::Colour playColor = defaultPlayColour;
    float gridOpacity = defaultGridOpacity;

    /** The colour of role 0..7; transparent black for any other role. */
    juce::Colour getRole (int role) const noexcept;

    /** Sets the colour of role 0..7; any other role changes nothing. Returns whether it set. */
    bool setRole (int role, juce::Colour colour) noexcept;

    /** Copies the eight colours of another skin; the name and grid opacity stay. */
    void copyColoursFrom (const ThemeSkin& other) noexcept;

    /** Light when the background's brightness, max (R, G, B) / 255, is greater than 0.5. */
    static bool isLight (const ThemeSkin& skin) noexcept;

    /** The twelve fixed skins followed by "Custom", in their fixed order. */
    static std::vector<ThemeSkin> createBuiltInSkins();

    /** The Custom skin as it is at creation; its colours are also the fallbacks of theme files. */
    static ThemeSkin createCustomSkin();
};
