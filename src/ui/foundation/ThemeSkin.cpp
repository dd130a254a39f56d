/*
 * Holds the built-in skin data and gives access to a skin's colours by role number. One table of
 * member pointers turns a number into a field, and reading, writing and copying all go through it,
 * so they agree on the order. The skin list is built from plain ARGB numbers by a small helper,
 * with the editable Custom skin at the end.
 */
#include "ui/foundation/ThemeSkin.h"

namespace
{
// The eight colours are ARGB values in role order. They share one type, so two swapped arguments
// would still compile.
ThemeSkin makeSkin (const char* name,
                    juce::uint32 background, juce::uint32 headerBg, juce::uint32 accent, juce::uint32 accent2,
                    juce::uint32 noteDefault, juce::uint32 gridLine, juce::uint32 playhead, juce::uint32 play,
                    float gridOpacity)
{
    ThemeSkin skin;
    skin.name = name;
    skin.background = juce::Colour (background);
    skin.headerBg = juce::Colour (headerBg);
    skin.accent = juce::Colour (accent);
    skin.accent2 = juce::Colour (accent2);
    skin.noteDefault = juce::Colour (noteDefault);
    skin.gridLine = juce::Colour (gridLine);
    skin.playheadColor = juce::Colour (playhead);
    skin.playColor = juce::Colour (play);
    skin.gridOpacity = gridOpacity;
    return skin;
}

// The index is the role number. ThemeStore's attribute names use the same numbering, so changing
// the order here alone would save and load colours under the wrong names. A new role needs an
// entry here as well as a higher numColourRoles, or its pointer would be null.
juce::Colour ThemeSkin::* const roleMembers[ThemeSkin::numColourRoles] = {
    &ThemeSkin::background, &ThemeSkin::headerBg,    &ThemeSkin::accent,        &ThemeSkin::accent2,
    &ThemeSkin::noteDefault, &ThemeSkin::gridLine,   &ThemeSkin::playheadColor, &ThemeSkin::playColor
};
} // namespace

juce::Colour ThemeSkin::getRole (int role) const noexcept
{
    // Turns away negative numbers as well as 8 and above before the table is indexed.
    if (! juce::isPositiveAndBelow (role, numColourRoles))
        return {};

    return this->*roleMembers[role];
}

// The result lets ThemeStore::setCustomColour update its document copy only when a colour was
// really set.
bool ThemeSkin::setRole (int role, juce::Colour colour) noexcept
{
    if (! juce::isPositiveAndBelow (role, numColourRoles))
        return false;

    this->*roleMembers[role] = colour;
    return true;
}

void ThemeSkin::copyColoursFrom (const ThemeSkin& other) noexcept
{
    // Copies colours only: taking over Verdant, whose grid opacity is 0.3, leaves the Custom skin
    // at its own 0.65.
    for (auto member : roleMembers)
        this->*member = other.*member;
}

bool ThemeSkin::isLight (const ThemeSkin& skin) noexcept
{
    // Only the largest channel counts. Cloudscape's 7ec8f0 gives 240 / 255, about 0.94, and is
    // light; Slate's 1e1e2e gives 46 / 255, about 0.18, and is dark.
    return skin.background.getBrightness() > 0.5f;
}

ThemeSkin ThemeSkin::createCustomSkin()
{
    return makeSkin ("Custom", 0xff0f172a, 0xff0a0f1a, 0xff22c55e, 0xff3b82f6, 0xff52ba63, 0xff1e293b,
                     0xfffbbf24, 0xff22c55e, 0.65f);
}

std::vector<ThemeSkin> ThemeSkin::createBuiltInSkins()
{
    // Documents store a skin by its position in this list, so inserting or moving an entry changes
    // what a saved index selects. Custom has to stay last, since ThemeStore edits it through
    // skins.back(), and the first entry is the one a new store starts with.
    return {
        makeSkin ("Midnight",   0xff090d18, 0xff000000, 0xff22c534, 0xff3b82f6, 0xff41cc58, 0xff141a25, 0xfffbbf24, 0xff22c55e, 0.65f),
        makeSkin ("Verdant",    0xffffffff, 0xff111811, 0xff18cb1b, 0xff0aa9d8, 0xff3fcd1c, 0xff9aa4ad, 0xffffad00, 0xff22c55e, 0.3f),
        makeSkin ("Obsidian",   0xff111111, 0xff0a0a0a, 0xffa78bfa, 0xff2dd4bf, 0xff8b5cf6, 0xff222222, 0xfff472b6, 0xff22c55e, 0.65f),
        makeSkin ("Deep Ocean", 0xff03060b, 0xff020408, 0xff38bdf8, 0xfff59e0b, 0xff0ea5e9, 0xff162640, 0xff67e8f9, 0xff22c55e, 0.65f),
        makeSkin ("Ember",      0xff1a0a0a, 0xff120606, 0xfff97316, 0xff38bdf8, 0xffea580c, 0xff2a1515, 0xffef4444, 0xff22c55e, 0.65f),
        makeSkin ("Slate",      0xff1e1e2e, 0xff151520, 0xff94a3b8, 0xff60a5fa, 0xff64748b, 0xff2a2a3a, 0xfff1f5f9, 0xff22c55e, 0.65f),
        makeSkin ("Sakura",     0xff1a0f1a, 0xff130a13, 0xfff472b6, 0xffa78bfa, 0xffec4899, 0xff2a1a2a, 0xffa78bfa, 0xff22c55e, 0.65f),
        makeSkin ("Yams",       0xffffffff, 0xff271301, 0xfff98107, 0xff0d9488, 0xffff7a02, 0xffc7b8b2, 0xffef4444, 0xff22c55e, 0.65f),
        makeSkin ("B/W",        0xfff0f0f0, 0xffdedede, 0xffffffff, 0xff666666, 0xff333333, 0xffcccccc, 0xffef4444, 0xff22c55e, 0.65f),
        makeSkin ("Crimson",    0xff000000, 0xff120404, 0xffbd3131, 0xfffbbf24, 0xffb91c1c, 0xff270000, 0xfffbbf24, 0xff22c55e, 0.65f),
        makeSkin ("Neon",       0xff070915, 0xff040610, 0xff91f61b, 0xfff472b6, 0xff7ddd15, 0xff0e1225, 0xff22c55e, 0xff22c55e, 0.65f),
        makeSkin ("Cloudscape", 0xff7ec8f0, 0xff2d4a61, 0xff1c7ab8, 0xff3fbf5f, 0xfff2fbff, 0xff4aa8de, 0xffffffff, 0xff34a853, 0.3f),
        createCustomSkin(),
    };
}
