/*
 * Keeps the theme in two copies: the skins and index that painters read without a lock, and
 * documentTheme, which saving and loading use under documentLock. Edits change the painters' copy
 * first and then call rememberForDocuments to carry it over. Loading goes the other way, filling
 * documentTheme at once and then running applyDocumentTheme, if need be later on the message
 * thread. The derived colours are worked out from the current skin on each call, so they follow a
 * change without any cache to refresh.
 */
#include "ui/foundation/ThemeStore.h"

namespace
{
// The Custom skin's colour attributes of the "Theme" element, in role order.
constexpr const char* customColourAttributes[ThemeSkin::numColourRoles] = {
    "customBg", "customHeader", "customAccent", "customAccent2",
    "customNote", "customGrid", "customPlayhead", "customPlay"
};

// A tone this close to 0 leaves grid lines exactly as the skin has them.
constexpr float gridToneDeadZone = 0.001f;

// XML integer attributes are signed, so an opaque colour is written as a negative number:
// 0xff0f172a becomes -15788246. The cast in loadFromXml restores the same bits.
int toSignedArgb (juce::Colour colour) noexcept
{
    return static_cast<int> (colour.getARGB());
}
} // namespace

//==============================================================================
ThemeStore& ThemeStore::get()
{
    // A local static is initialised once even if two threads arrive together, which matters
    // because a host's thread may be the first to ask for the store.
    static ThemeStore instance;
    return instance;
}

ThemeStore::ThemeStore()
    : skins (ThemeSkin::createBuiltInSkins())
{
    // Fills the document copy with the Custom skin's starting colours. Without it, a save before
    // any edit would write zeros, and a load would fall back to zeros for missing colours.
    rememberForDocuments();
}

void ThemeStore::setSkinIndex (int index) noexcept
{
    // getCurrentSkin does not check its index, so the range has to be kept here.
    if (juce::isPositiveAndBelow (index, getSkinCount()))
    {
        skinIndex = index;
        rememberForDocuments();
    }
}

void ThemeStore::rememberForDocuments()
{
    // The lock protects documentTheme only. The skins are read here without it, so this must run
    // on the thread that changes them.
    const std::lock_guard<std::mutex> lock (documentLock);
    documentTheme.skinIndex = skinIndex;

    for (int role = 0; role < ThemeSkin::numColourRoles; ++role)
        documentTheme.customColours[(size_t) role] = getCustomSkin().getRole (role).getARGB();
}

// Applies whatever documentTheme holds when it runs, not what it held when it was posted. After
// two quick loads, both posted calls therefore apply the newer theme.
void ThemeStore::applyDocumentTheme()
{
    const std::lock_guard<std::mutex> lock (documentLock);
    skinIndex = documentTheme.skinIndex;

    for (int role = 0; role < ThemeSkin::numColourRoles; ++role)
        skins.back().setRole (role, juce::Colour (documentTheme.customColours[(size_t) role]));
}

//==============================================================================
void ThemeStore::setGridTone (float tone) noexcept
{
    gridTone = juce::jlimit (-1.0f, 1.0f, tone);
}

juce::Colour ThemeStore::applyGridTone (juce::Colour colour) const noexcept
{
    juce::Colour mixed;

    // Tones from -0.001 to 0.001 match neither branch and return the colour unchanged. Otherwise
    // the tone's size is the share of white or black: -0.25 goes a quarter of the way to black.
    if (gridTone > gridToneDeadZone)
        mixed = colour.interpolatedWith (juce::Colour (0xffffffff), gridTone);
    else if (gridTone < -gridToneDeadZone)
        mixed = colour.interpolatedWith (juce::Colour (0xff000000), -gridTone);
    else
        return colour;

    // White and black are opaque here, so mixing would make a translucent line more solid. Putting
    // the alpha back prevents that.
    return mixed.withAlpha (colour.getAlpha());
}

//==============================================================================
void ThemeStore::copyPresetToCustom (int index) noexcept
{
    // The limit is Custom's own index: with thirteen skins, 0..11 pass and 12, a copy onto itself,
    // is refused.
    if (juce::isPositiveAndBelow (index, getCustomSkinIndex()))
    {
        skins.back().copyColoursFrom (skins[static_cast<size_t> (index)]);
        rememberForDocuments();
    }
}

void ThemeStore::setCustomColour (int role, juce::Colour colour) noexcept
{
    if (skins.back().setRole (role, colour))
        rememberForDocuments();
}

void ThemeStore::setCustomSkinName (const juce::String& name)
{
    // The name is not part of documentTheme, so there is nothing to carry over and saveToXml does
    // not write it.
    skins.back().name = name;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> ThemeStore::saveToXml() const
{
    // Copied under the lock and turned into XML after its release, so the lock is held only
    // briefly. Reading documentTheme rather than the skins is what allows this on other threads.
    DocumentTheme theme;

    {
        const std::lock_guard<std::mutex> lock (documentLock);
        theme = documentTheme;
    }

    auto element = std::make_unique<juce::XmlElement> (themeTag);
    element->setAttribute ("skinIndex", theme.skinIndex);

    for (int role = 0; role < ThemeSkin::numColourRoles; ++role)
        element->setAttribute (customColourAttributes[role], toSignedArgb (juce::Colour (theme.customColours[(size_t) role])));

    return element;
}

void ThemeStore::loadFromXml (const juce::XmlElement& element)
{
    if (! element.hasTagName (themeTag))
        return;

    {
        // Set at once, on whatever thread loads: a host that saves right after loading gets the
        // loaded theme back.
        const std::lock_guard<std::mutex> lock (documentLock);
        // A missing attribute reads as 0 and selects the first skin, whereas a number outside the
        // list, such as 13, keeps the present index.
        const int index = element.getIntAttribute ("skinIndex", 0);

        if (juce::isPositiveAndBelow (index, getSkinCount()))
            documentTheme.skinIndex = index;

        // The first colour's attribute stands for the whole set: without it, the other seven are
        // ignored even if present.
        if (element.hasAttribute (customColourAttributes[0]))
        {
            for (int role = 0; role < ThemeSkin::numColourRoles; ++role)
            {
                auto& colour = documentTheme.customColours[(size_t) role];
                // The present value is passed as the default, so a missing attribute writes the
                // same colour back.
                colour = (juce::uint32) element.getIntAttribute (customColourAttributes[role], (int) colour);
            }
        }
    }

    // The painters read the skins without a lock, so only the message thread changes the
    // process-wide store's skins (a store of one's own is applied at once).
    const bool postToMessageThread = this == &get()
                                  && juce::MessageManager::getInstanceWithoutCreating() != nullptr
                                  && ! juce::MessageManager::existsAndIsCurrentThread();

    // Both paths run after the block above has released documentLock. applyDocumentTheme takes it
    // again, and a std::mutex locked twice by one thread would deadlock. The posted function
    // captures nothing and goes through get(), so it fits only the process-wide store.
    if (postToMessageThread)
        juce::MessageManager::callAsync ([] { get().applyDocumentTheme(); });
    else
        applyDocumentTheme();
}

//==============================================================================
juce::Colour ThemeStore::getSurfaceColour() const noexcept
{
    const auto bg = getBackground();
    // Light skins step darker because white has no room to brighten: darker (0.08f) divides each
    // channel by 1.08, taking 255 to about 236.
    return isCurrentSkinLight() ? bg.darker (0.08f) : bg.brighter (0.08f);
}

juce::Colour ThemeStore::getShadeColour() const noexcept
{
    const auto bg = getBackground();
    // Darker on both kinds of skin. Dark skins get the larger amount because dividing an already
    // small channel changes it little.
    return isCurrentSkinLight() ? bg.darker (0.05f) : bg.darker (0.15f);
}

juce::Colour ThemeStore::getBorderColour() const noexcept
{
    const auto bg = getBackground();
    return isCurrentSkinLight() ? bg.darker (0.12f) : bg.brighter (0.1f);
}

juce::Colour ThemeStore::getBackgroundContrastShade() const noexcept
{
    const auto bg = getBackground();
    // The largest step among the background shades that treat light and dark skins differently.
    return isCurrentSkinLight() ? bg.darker (0.18f) : bg.brighter (0.18f);
}

juce::Colour ThemeStore::getBackgroundShadeSoft() const noexcept
{
    const auto bg = getBackground();
    return isCurrentSkinLight() ? bg.darker (0.02f) : bg.brighter (0.08f);
}

juce::Colour ThemeStore::getBackgroundShadeFaint() const noexcept
{
    const auto bg = getBackground();
    // On dark skins this is a smaller step than getBackgroundShadeSoft, 0.03 against 0.08, but on
    // light skins a larger one, 0.07 against 0.02.
    return isCurrentSkinLight() ? bg.darker (0.07f) : bg.brighter (0.03f);
}

juce::Colour ThemeStore::getBackgroundShadeSlight() const noexcept
{
    const auto bg = getBackground();
    // The saturation factor belongs to the dark branch only. Brightening mixes in white and washes
    // the colour out, and the factor puts a little of it back.
    return isCurrentSkinLight() ? bg.darker (0.01f) : bg.brighter (0.06f).withMultipliedSaturation (1.1f);
}

juce::Colour ThemeStore::getBackgroundDarkenedSlightly() const noexcept
{
    const auto bg = getBackground();
    return isCurrentSkinLight() ? bg.darker (0.04f) : bg.darker (0.02f);
}

// These four apply the same step to light and dark skins alike.
juce::Colour ThemeStore::getBackgroundLightened() const noexcept   { return getBackground().brighter (0.12f); }
juce::Colour ThemeStore::getBackgroundDarkened() const noexcept    { return getBackground().darker (0.35f); }
juce::Colour ThemeStore::getNoteColourLightened() const noexcept   { return getNoteColour().brighter (0.2f); }
juce::Colour ThemeStore::getNoteColourPale() const noexcept        { return getNoteColour().brighter (0.5f).withAlpha (0.95f); }

juce::Colour ThemeStore::getTextColour() const noexcept
{
    return juce::Colour (isCurrentSkinLight() ? 0xff111111 : 0xfff1f5f9);
}

juce::Colour ThemeStore::getSecondaryTextColour() const noexcept
{
    return juce::Colour (isCurrentSkinLight() ? 0xff555555 : 0xffb0bec5);
}

juce::Colour ThemeStore::getDimTextColour() const noexcept
{
    return juce::Colour (isCurrentSkinLight() ? 0xff777777 : 0xff8896a4);
}

juce::Colour ThemeStore::getTonedGridLine() const noexcept
{
    return applyGridTone (getCurrentSkin().gridLine);
}

juce::Colour ThemeStore::getTonedGridLineDim() const noexcept
{
    const auto grid = getCurrentSkin().gridLine;
    // Steps darker on light skins and brighter on dark ones. The grid tone comes last, so it acts
    // on the finished shade.
    return applyGridTone (isCurrentSkinLight() ? grid.darker (0.45f) : grid.brighter (0.45f));
}

juce::Colour ThemeStore::getTonedGridLineDimmer() const noexcept
{
    const auto grid = getCurrentSkin().gridLine;
    return applyGridTone (isCurrentSkinLight() ? grid.darker (0.75f) : grid.brighter (0.75f));
}

juce::Colour ThemeStore::getTonedGridLineMid() const noexcept
{
    const auto grid = getCurrentSkin().gridLine;
    // The order of the grid shades depends on the skin: on light skins this step is just under
    // getTonedGridLineDim's, 0.4 against 0.45, while on dark ones 0.9 exceeds even
    // getTonedGridLineDimmer's 0.75.
    return applyGridTone (isCurrentSkinLight() ? grid.darker (0.4f) : grid.brighter (0.9f));
}

//==============================================================================
juce::Colour currentThemeBackground()      { return ThemeStore::get().getBackground(); }
juce::Colour currentNoteColourLightened()  { return ThemeStore::get().getNoteColourLightened(); }

// The four lane colours are constants that do not touch the store, so neither the skin nor the
// grid tone affects them.
juce::Colour velocityLaneColour()          { return juce::Colour (0xffeab308); }
juce::Colour pressureLaneColour()          { return juce::Colour (0xfff97316); }
juce::Colour slideLaneColour()             { return juce::Colour (0xff8b5cf6); }
juce::Colour panLaneColour()               { return juce::Colour (0xff22d3ee); }
