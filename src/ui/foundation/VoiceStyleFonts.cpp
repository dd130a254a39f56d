#include "ui/foundation/VoiceStyle.h"

#include "ui/foundation/Settings.h"

#include <NorvalentoFonts.h>

#include <array>
#include <cstring>

namespace
{
constexpr float extraKerning = 0.01f;

// The framework's font loader cannot tell bad bytes from a font and fails hard on them, so only
// data that begins like an OpenType, TrueType or WOFF font is handed to it.
bool looksLikeFontData (const char* data, int size)
{
    if (data == nullptr || size < 4)
        return false;

    for (const char* signature : { "OTTO", "wOFF", "true", "\x00\x01\x00\x00" })
        if (std::memcmp (data, signature, 4) == 0)
            return true;

    return false;
}

juce::Typeface::Ptr loadTypeface (const char* data, int size)
{
    if (! looksLikeFontData (data, size))
    {
        jassertfalse;  // the embedded font data is damaged: fonts fall back to the default typeface
        return nullptr;
    }

    return juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
}

/** The fonts made last, by face and height. Painters ask for their fonts every frame, and a font
    made anew takes memory for its shared state each time; a copy of one made before only counts a
    reference. Each thread keeps its own. */
struct RecentFonts
{
    struct Entry
    {
        const juce::Typeface* face = nullptr;
        float height = 0.0f;
        juce::Font font;
        bool used = false;
    };

    static constexpr int kKept = 96;
    std::array<Entry, kKept> entries;
    int next = 0;
};

juce::Font makeScaledFont (const juce::Typeface::Ptr& typeface, float size, float sizeFactor)
{
    thread_local RecentFonts recent;
    const float height = size * sizeFactor * VoiceStyle::uiScale();

    for (const auto& entry : recent.entries)
        if (entry.used && entry.face == typeface.get() && entry.height == height)
            return entry.font;

    juce::Font font = typeface != nullptr ? juce::Font (typeface) : juce::Font();
    font.setHeight (height);
    font.setExtraKerningFactor (extraKerning);

    auto& entry = recent.entries[(size_t) recent.next];
    recent.next = (recent.next + 1) % RecentFonts::kKept;
    entry = { typeface.get(), height, font, true };
    return font;
}
} // namespace

float VoiceStyle::uiScale()
{
    return Settings::get().getUiScale();
}

juce::Font VoiceStyle::fontWithUiScaleRemoved (const juce::Font& font)
{
    const float scale = std::max (uiScale(), 0.5f);
    return scale > 0.01f ? font.withHeight (font.getHeight() / scale) : font;
}

juce::Font VoiceStyle::juraMedium (float size)
{
    static const auto typeface = loadTypeface (NorvalentoFonts::JuraMedium_otf, NorvalentoFonts::JuraMedium_otfSize);
    return makeScaledFont (typeface, size, 1.0f);
}

juce::Font VoiceStyle::juraSemiBold (float size)
{
    static const auto typeface = loadTypeface (NorvalentoFonts::JuraSemiBold_otf, NorvalentoFonts::JuraSemiBold_otfSize);
    return makeScaledFont (typeface, size, 1.0f);
}

juce::Font VoiceStyle::juraBold (float size)
{
    static const auto typeface = loadTypeface (NorvalentoFonts::JuraBold_otf, NorvalentoFonts::JuraBold_otfSize);
    return makeScaledFont (typeface, size, 1.0f);
}

juce::Font VoiceStyle::sairaRegular (float size)
{
    static const auto typeface = loadTypeface (NorvalentoFonts::sairasemicondensedlatin400normal_woff,
                                               NorvalentoFonts::sairasemicondensedlatin400normal_woffSize);
    return makeScaledFont (typeface, size, sairaSizeFactor);
}

juce::Font VoiceStyle::sairaSemiBold (float size)
{
    static const auto typeface = loadTypeface (NorvalentoFonts::sairasemicondensedlatin600normal_woff,
                                               NorvalentoFonts::sairasemicondensedlatin600normal_woffSize);
    return makeScaledFont (typeface, size, sairaSizeFactor);
}

juce::Font VoiceStyle::sairaBold (float size)
{
    static const auto typeface = loadTypeface (NorvalentoFonts::sairasemicondensedlatin700normal_woff,
                                               NorvalentoFonts::sairasemicondensedlatin700normal_woffSize);
    return makeScaledFont (typeface, size, sairaSizeFactor);
}

juce::Font VoiceStyle::withGlyphFallback (const juce::Font& font, const juce::String& text)
{
    auto* typeface = font.getTypefacePtr().get();

    if (typeface == nullptr)
        return font;

    // A character the face lacks comes out as the face's "missing" box: the same outline as a
    // private-use character that no face carries.
    juce::Path missing;
    typeface->getOutlineForGlyph (0x10FFFD, missing);

    for (const auto c : text)
    {
        juce::Path outline;
        typeface->getOutlineForGlyph ((int) c, outline);

        if (c > 0x7F && outline.toString() == missing.toString())
            return juce::Font (font.getHeight());
    }

    return font;
}
