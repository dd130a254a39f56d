#pragma once

#include "ui/foundation/ThemeSkin.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

/** The process-wide colour themes: thirteen skins (twelve fixed presets and "Custom", always
    last), the current skin, and the grid tone that every grid painter applies.

    Painters ask the store for the current skin's roles and for the colours derived from them;
    light and dark skins derive differently. Only the Custom skin's colours and name change at
    run time, so editing a colour never alters a preset.

    Message thread only, except saveToXml and loadFromXml, which the plug-in state calls on the
    host's thread too: the theme a document carries is set at once (a save right after a load
    returns it), and the skins the painters read follow on the message thread.
*/
class ThemeStore
{
public:
    /** The one store, created on first use. */
    static ThemeStore& get();

    /** A store as at creation: Midnight current, grid tone 0. get() is the normal way in. */
    ThemeStore();

    //==============================================================================
    int getSkinIndex() const noexcept                      { return skinIndex; }
    /** Selects a skin; an index outside the list changes nothing. */
    void setSkinIndex (int index) noexcept;

    int getSkinCount() const noexcept                      { return static_cast<int> (skins.size()); }
    int getCustomSkinIndex() const noexcept                { return getSkinCount() - 1; }

    const ThemeSkin& getCurrentSkin() const noexcept       { return skins[static_cast<size_t> (skinIndex)]; }
    /** The skin at an index in 0..skin count - 1. */
    const ThemeSkin& getSkin (int index) const noexcept    { return skins[static_cast<size_t> (index)]; }
    const ThemeSkin& getCustomSkin() const noexcept        { return skins.back(); }

    juce::Colour getBackground() const noexcept            { return getCurrentSkin().background; }
    juce::Colour getAccent() const noexcept                { return getCurrentSkin().accent; }
    juce::Colour getAccent2() const noexcept               { return getCurrentSkin().accent2; }
    juce::Colour getNoteColour() const noexcept            { return getCurrentSkin().noteDefault; }
    juce::Colour getNoteColourForRoll() const noexcept     { return getNoteColour(); }

    bool isCurrentSkinLight() const noexcept               { return ThemeSkin::isLight (getCurrentSkin()); }

    //==============================================================================
    float getGridTone() const noexcept                     { return gridTone; }
    /** Stores the tone clamped to -1..1: positive lightens grid lines, negative darkens them. */
    void setGridTone (float tone) noexcept;
    /** The colour mixed toward white (tone > 0) or black (tone < 0), keeping its own alpha. */
    juce::Colour applyGridTone (juce::Colour colour) const noexcept;

    //==============================================================================
    /** Copies the eight colours of preset 0..skin count - 2 into the Custom skin; its name and
        grid opacity stay. Any other index changes nothing. */
    void copyPresetToCustom (int index) noexcept;

    /** Sets role 0..7 of the Custom skin; any other role changes nothing. */
    void setCustomColour (int role, juce::Colour colour) noexcept;

    /** Names the Custom skin after an applied user theme. */
    void setCustomSkinName (const juce::String& name);

    //==============================================================================
    /** A new "Theme" element with the current skin index and the Custom skin's colours. Any thread. */
    std::unique_ptr<juce::XmlElement> saveToXml() const;

    /** Applies a "Theme" element; any other element is ignored. A skin index outside the list
        leaves the current skin; the Custom colours are read only when "customBg" is present,
        and a missing colour keeps the present one. Any thread: off the message thread the
        painters' skins take the new theme when the message thread gets to it. */
    void loadFromXml (const juce::XmlElement& element);

    //==============================================================================
    // Colours derived from the current skin.
    juce::Colour getSurfaceColour() const noexcept;
    juce::Colour getShadeColour() const noexcept;
    juce::Colour getBorderColour() const noexcept;
    juce::Colour getBackgroundContrastShade() const noexcept;
    juce::Colour getBackgroundShadeSoft() const noexcept;
    juce::Colour getBackgroundShadeFaint() const noexcept;
    juce::Colour getBackgroundShadeSlight() const noexcept;
    juce::Colour getBackgroundDarkenedSlightly() const noexcept;
    juce::Colour getBackgroundLightened() const noexcept;
    juce::Colour getBackgroundDarkened() const noexcept;
    juce::Colour getNoteColourLightened() const noexcept;
    juce::Colour getNoteColourPale() const noexcept;
    juce::Colour getTextColour() const noexcept;
    juce::Colour getSecondaryTextColour() const noexcept;
    juce::Colour getDimTextColour() const noexcept;
    juce::Colour getTonedGridLine() const noexcept;
    juce::Colour getTonedGridLineDim() const noexcept;
    juce::Colour getTonedGridLineDimmer() const noexcept;
    juce::Colour getTonedGridLineMid() const noexcept;

    static constexpr const char* themeTag = "Theme";

private:
    /** The theme as a document carries it: what saveToXml writes. */
    struct DocumentTheme
    {
        int skinIndex = 0;
        std::array<juce::uint32, ThemeSkin::numColourRoles> customColours {};
    };

    void rememberForDocuments();        // message thread: the painters' theme into the document's
    void applyDocumentTheme();          // message thread: the document's theme into the painters'

    float gridTone = 0.0f;
    std::vector<ThemeSkin> skins;
    int skinIndex = 0;

    mutable std::mutex documentLock;
    DocumentTheme documentTheme;

    JUCE_DECLARE_NON_COPYABLE (ThemeStore)
};

//==============================================================================
/** The current skin's background (the same as ThemeStore::getBackground). */
juce::Colour currentThemeBackground();
/** The current skin's note colour, brightened (the same as ThemeStore::getNoteColourLightened). */
juce::Colour currentNoteColourLightened();

/** The fixed colours of the roll's expression-lane tabs, the same in every skin. */
juce::Colour velocityLaneColour();
juce::Colour pressureLaneColour();
juce::Colour slideLaneColour();
juce::Colour panLaneColour();
