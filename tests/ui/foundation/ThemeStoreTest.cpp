/*
 * Pins down the theme store: its thirteen skins, the colours it derives from the current skin, the
 * grid tone, edits to the Custom skin and the XML it is saved in. The tests work on a ThemeStore
 * of their own, so the skin they select does not reach the shared store behind ThemeStore::get().
 * To try a background of its choice, a test puts it in the Custom skin's colour slot 0 and then
 * selects that skin, because the derived getters read the current one. The results are compared
 * exactly with darkerRef and brighterRef.
 */
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Getter = juce::Colour (ThemeStore::*)() const noexcept;

// The value is laid out as AARRGGBB, so 0x80405060 has alpha 80, red 40, green 50 and blue 60.
// Leaving out the leading ff gives a transparent colour, not an opaque one.
juce::Colour argb (juce::uint32 value) { return juce::Colour (value); }

// The framework's darker and brighter, written out so the derived colours are checked against
// the formula rather than against the same calls.
juce::Colour darkerRef (juce::Colour c, float k)
{
    // An amount k scales the channels by 1 / (1 + k). With k = 0.25 the factor is 0.8 and a
    // channel of 200 becomes 160; k = 0 changes nothing.
    const float f = 1.0f / (1.0f + k);
    // The cast cuts the fraction off instead of rounding. The tests compare with EXPECT_EQ, so
    // rounding here would put some channels one step out.
    auto channel = [f] (juce::uint8 v) { return static_cast<juce::uint8> (static_cast<float> (v) * f); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

juce::Colour brighterRef (juce::Colour c, float k)
{
    const float f = 1.0f / (1.0f + k);
    // Shrinks the distance to 255 by the factor, not the channel itself: with k = 0.25, a channel
    // of 55 is 200 away from white, 160 after scaling, and ends as 95. A channel at 255 stays
    // there, so nothing can overflow.
    auto channel = [f] (juce::uint8 v) { return static_cast<juce::uint8> (255.0f - (255.0f - static_cast<float> (v)) * f); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

void selectCustomWithBackground (ThemeStore& store, juce::Colour background)
{
    // Slot 0 is the background. Both steps are needed: without the selection below, the store
    // would go on deriving its colours from the skin it was on.
    store.setCustomColour (0, background);
    store.setSkinIndex (store.getCustomSkinIndex());
}

// Compares the colour slots and leaves out name and grid opacity on purpose: copying a preset does
// not carry those two over, and the editing test checks them separately.
void expectCustomColours (const ThemeSkin& skin, const ThemeSkin& expected)
{
    for (int role = 0; role < ThemeSkin::numColourRoles; ++role)
        EXPECT_EQ (skin.getRole (role), expected.getRole (role)) << "role " << role;
}
} // namespace

//==============================================================================
TEST (ThemeStore, FreshStoreIsMidnightWithTheCustomSkinLast)
{
    ThemeStore store;

    EXPECT_EQ (store.getSkinIndex(), 0);
    EXPECT_EQ (store.getCurrentSkin().name, "Midnight");
    EXPECT_EQ (store.getBackground(), argb (0xff090d18));
    // The free function is compared with the shared store, not with the local one, so this holds
    // whichever skin the shared store happens to be on.
    EXPECT_EQ (currentThemeBackground(), ThemeStore::get().getBackground());
    EXPECT_EQ (store.getSkinCount(), 13);
    EXPECT_EQ (store.getCustomSkinIndex(), 12);
    EXPECT_FLOAT_EQ (store.getGridTone(), 0.0f);

    const auto& custom = store.getCustomSkin();
    EXPECT_EQ (custom.name, "Custom");
    EXPECT_FLOAT_EQ (custom.gridOpacity, 0.65f);

    // Listed in slot order, the numbering that getRole and setCustomColour share: entry 0 is the
    // background and entry 4 the note colour.
    const juce::uint32 customColours[] = { 0xff0f172a, 0xff0a0f1a, 0xff22c55e, 0xff3b82f6,
                                           0xff52ba63, 0xff1e293b, 0xfffbbf24, 0xff22c55e };
    for (int role = 0; role < ThemeSkin::numColourRoles; ++role)
        EXPECT_EQ (custom.getRole (role), argb (customColours[role])) << role;
}

TEST (ThemeStore, SkinsAreInTheirFixedOrderAndOnlyTheBrightBackgroundsAreLight)
{
    struct Row { const char* name; juce::uint32 background; juce::uint32 playColor; float gridOpacity; bool light; };
    // The row order is the skin index. A saved theme stores that index as a plain number, so
    // inserting a skin in the middle or swapping two would make saved states open with a different
    // skin. Cloudscape counts as light although its red is 7E, because its blue is F0.
    const Row rows[] = {
        { "Midnight",   0xff090d18, 0xff22c55e, 0.65f, false }, { "Verdant",  0xffffffff, 0xff22c55e, 0.3f,  true },
        { "Obsidian",   0xff111111, 0xff22c55e, 0.65f, false }, { "Deep Ocean", 0xff03060b, 0xff22c55e, 0.65f, false },
        { "Ember",      0xff1a0a0a, 0xff22c55e, 0.65f, false }, { "Slate",    0xff1e1e2e, 0xff22c55e, 0.65f, false },
        { "Sakura",     0xff1a0f1a, 0xff22c55e, 0.65f, false }, { "Yams",     0xffffffff, 0xff22c55e, 0.65f, true },
        { "B/W",        0xfff0f0f0, 0xff22c55e, 0.65f, true },  { "Crimson",  0xff000000, 0xff22c55e, 0.65f, false },
        { "Neon",       0xff070915, 0xff22c55e, 0.65f, false }, { "Cloudscape", 0xff7ec8f0, 0xff34a853, 0.3f, true },
        { "Custom",     0xff0f172a, 0xff22c55e, 0.65f, false },
    };

    ThemeStore store;
    // Has to stop the test on a mismatch: the loop runs to the store's count and would read past
    // the end of rows if the store had more skins.
    ASSERT_EQ (store.getSkinCount(), static_cast<int> (std::size (rows)));

    for (int i = 0; i < store.getSkinCount(); ++i)
    {
        const auto& skin = store.getSkin (i);
        const auto& row = rows[i];
        EXPECT_EQ (skin.name, row.name);
        EXPECT_EQ (skin.background, argb (row.background)) << row.name;
        EXPECT_EQ (skin.playColor, argb (row.playColor)) << row.name;
        EXPECT_FLOAT_EQ (skin.gridOpacity, row.gridOpacity) << row.name;
        EXPECT_EQ (ThemeSkin::isLight (skin), row.light) << row.name;
    }

    ThemeSkin bare;   // a skin built without play-head, play colour or opacity
    EXPECT_EQ (bare.playheadColor, argb (0xfffbbf24));
    EXPECT_EQ (bare.playColor, argb (0xff22c55e));
    EXPECT_FLOAT_EQ (bare.gridOpacity, 0.65f);
}

TEST (ThemeStore, TextColoursFollowTheBrightnessThreshold)
{
    // The cases sit on both sides of the cut. Brightness is the largest channel over 255, so 127
    // gives 0.498 and is dark, while 128 gives 0.502 and is light. The three text colours switch
    // together with it.
    struct Case { juce::uint32 background; bool light; juce::uint32 text, secondary, dim; };
    const Case cases[] = {
        { 0xff808080, true,  0xff111111, 0xff555555, 0xff777777 },   // largest channel 80: light
        { 0xff7f7f7f, false, 0xfff1f5f9, 0xffb0bec5, 0xff8896a4 },   // 7F: dark
        { 0xff00007f, false, 0xfff1f5f9, 0xffb0bec5, 0xff8896a4 },
        { 0xff008000, true,  0xff111111, 0xff555555, 0xff777777 },   // one bright channel is enough
    };

    for (const auto& c : cases)
    {
        ThemeStore store;
        selectCustomWithBackground (store, argb (c.background));

        EXPECT_EQ (store.isCurrentSkinLight(), c.light) << std::hex << c.background;
        EXPECT_EQ (store.getTextColour(), argb (c.text)) << std::hex << c.background;
        EXPECT_EQ (store.getSecondaryTextColour(), argb (c.secondary)) << std::hex << c.background;
        EXPECT_EQ (store.getDimTextColour(), argb (c.dim)) << std::hex << c.background;
    }
}

TEST (ThemeStore, DerivedColoursDependOnLightOrDark)
{
    // One derived colour: the getter to call and the formula expected of it on a light and on a
    // dark background. Holding the getter as a member pointer lets one loop run the whole table.
    struct Derived
    {
        const char* name;
        Getter getter;
        std::function<juce::Colour (juce::Colour)> light, dark;
    };

    // The inner lambda must capture k by value, since it is stored in the table and called after
    // the outer lambda has returned.
    auto darker = [] (float k) { return [k] (juce::Colour c) { return darkerRef (c, k); }; };
    auto brighter = [] (float k) { return [k] (juce::Colour c) { return brighterRef (c, k); }; };

    // The two columns do not simply mirror each other. Shade and darkenedSlightly go darker on
    // both kinds of background, lightened and darkened ignore the kind, and the amounts often
    // differ between the columns. In the last row the saturation is raised after the brightening;
    // the other way round could give different channels.
    const Derived table[] = {
        { "surface",          &ThemeStore::getSurfaceColour,              darker (0.08f), brighter (0.08f) },
        { "shade",            &ThemeStore::getShadeColour,                darker (0.05f), darker (0.15f) },
        { "border",           &ThemeStore::getBorderColour,               darker (0.12f), brighter (0.1f) },
        { "contrast",         &ThemeStore::getBackgroundContrastShade,    darker (0.18f), brighter (0.18f) },
        { "soft",             &ThemeStore::getBackgroundShadeSoft,        darker (0.02f), brighter (0.08f) },
        { "faint",            &ThemeStore::getBackgroundShadeFaint,       darker (0.07f), brighter (0.03f) },
        { "darkenedSlightly", &ThemeStore::getBackgroundDarkenedSlightly, darker (0.04f), darker (0.02f) },
        { "lightened",        &ThemeStore::getBackgroundLightened,        brighter (0.12f), brighter (0.12f) },
        { "darkened",         &ThemeStore::getBackgroundDarkened,         darker (0.35f), darker (0.35f) },
        { "slight",           &ThemeStore::getBackgroundShadeSlight,      darker (0.01f),
          [] (juce::Colour c) { return brighterRef (c, 0.06f).withMultipliedSaturation (1.1f); } },
    };

    // One light background (largest channel D0) and one dark (40), so both columns of the table
    // are used. For the surface colour, red D0 = 208 is darkened to 208 / 1.08 = 192, and red 20 =
    // 32 is brightened to 255 - 223 / 1.08 = 48, both cut to whole numbers.
    for (const auto background : { argb (0xffd0c0b0), argb (0xff203040) })
    {
        ThemeStore store;
        selectCustomWithBackground (store, background);
        const bool light = store.isCurrentSkinLight();

        for (const auto& d : table)
            EXPECT_EQ ((store.*d.getter)(), (light ? d.light : d.dark) (background)) << d.name << (light ? " light" : " dark");
    }

    ThemeStore store;   // Midnight
    // The variants are measured from the note colour the store reports, so this part does not
    // depend on Midnight's actual value.
    const auto note = store.getNoteColour();
    EXPECT_EQ (store.getNoteColourForRoll(), note);
    EXPECT_EQ (store.getNoteColourLightened(), brighterRef (note, 0.2f));
    // The alpha is set to 0.95 after the brightening and replaces whatever alpha the note colour
    // had.
    EXPECT_EQ (store.getNoteColourPale(), brighterRef (note, 0.5f).withAlpha (0.95f));
}

TEST (ThemeStore, GridToneMixesTowardWhiteOrBlackAndKeepsAlpha)
{
    ThemeStore store;
    // A half-transparent colour, so that a mix which also moved alpha toward 255 would show up in
    // the comparisons below.
    const auto grid = argb (0x80405060);

    // So small a tone would move red 40 by (255 - 64) * 0.0005, about a tenth of a step, so the
    // colour has to come back exactly as it went in.
    store.setGridTone (0.0005f);
    EXPECT_EQ (store.applyGridTone (grid), grid);

    store.setGridTone (1.0f);
    EXPECT_EQ (store.applyGridTone (grid), argb (0x80ffffff));

    // The setter limits the tone at -1, which is full black. Without that limit the mix would run
    // past black.
    store.setGridTone (-2.0f);
    EXPECT_FLOAT_EQ (store.getGridTone(), -1.0f);
    EXPECT_EQ (store.applyGridTone (grid), argb (0x80000000));

    store.setGridTone (0.5f);
    // Halfway to white, red goes from 64 to about 159 and blue from 96 to about 175. The tolerance
    // of 1 leaves open whether the mix rounds or cuts.
    const auto half = store.applyGridTone (argb (0xff405060));
    EXPECT_NEAR (half.getRed(), (0x40 + 0xff) / 2, 1);
    EXPECT_NEAR (half.getBlue(), (0x60 + 0xff) / 2, 1);
    EXPECT_EQ (store.applyGridTone (grid).getAlpha(), 0x80);

    // The toned grid lines brighten a dark skin's grid and darken a light one's before toning.
    store.setGridTone (0.0f);
    // The tone was put back to zero first, so what is left to see is the brightening alone.
    const auto midnightGrid = store.getCurrentSkin().gridLine;
    EXPECT_EQ (store.getTonedGridLine(), midnightGrid);
    EXPECT_EQ (store.getTonedGridLineDim(), brighterRef (midnightGrid, 0.45f));
    EXPECT_EQ (store.getTonedGridLineDimmer(), brighterRef (midnightGrid, 0.75f));
    EXPECT_EQ (store.getTonedGridLineMid(), brighterRef (midnightGrid, 0.9f));

    store.setSkinIndex (1);   // Verdant, light
    const auto verdantGrid = store.getCurrentSkin().gridLine;
    EXPECT_EQ (store.getTonedGridLineDim(), darkerRef (verdantGrid, 0.45f));
    EXPECT_EQ (store.getTonedGridLineMid(), darkerRef (verdantGrid, 0.4f));
}

TEST (ThemeStore, EditingColoursTouchesOnlyTheCustomSkin)
{
    ThemeStore store;
    // This must be a copy, not a reference. A reference to the store's own skin would change along
    // with it, and the comparisons would then hold whatever happened.
    const auto original = store.getCustomSkin();

    // Index 12 is the Custom skin itself, and -1 and 13 lie just outside the list. Copying from
    // any of the three must leave the Custom colours as they were.
    for (int index : { 12, -1, 13 })
    {
        store.copyPresetToCustom (index);
        expectCustomColours (store.getCustomSkin(), original);
    }

    // Copying takes the colours and nothing else: the Custom skin keeps its name and its own
    // opacity of 0.65.
    store.copyPresetToCustom (1);
    expectCustomColours (store.getCustomSkin(), store.getSkin (1));
    EXPECT_EQ (store.getCustomSkin().name, "Custom");
    EXPECT_FLOAT_EQ (store.getCustomSkin().gridOpacity, 0.65f);   // Verdant's own is 0.3

    const auto before = store.getCustomSkin();
    // The slots run from 0 to 7, so 8 and -1 are the nearest numbers outside them; both calls are
    // ignored.
    store.setCustomColour (8, argb (0xff123456));
    store.setCustomColour (-1, argb (0xff123456));
    expectCustomColours (store.getCustomSkin(), before);

    // Done after the copy from skin 1 on purpose: it shows that the Custom skin holds its own
    // colours and that an edit does not reach back into the preset.
    store.setCustomColour (4, argb (0xff123456));
    EXPECT_EQ (store.getCustomSkin().noteDefault, argb (0xff123456));
    EXPECT_EQ (store.getSkin (1).noteDefault, argb (0xff3fcd1c));   // the preset is untouched

    // Valid indices are 0 to 12. Neither of these names a skin, so the store still stands on the
    // first one.
    store.setSkinIndex (13);
    store.setSkinIndex (-1);
    EXPECT_EQ (store.getSkinIndex(), 0);
}

//==============================================================================
TEST (ThemeStoreXml, ThemeElementRoundTripsThroughTheState)
{
    ThemeStore saved;
    saved.setSkinIndex (saved.getCustomSkinIndex());
    // Covers zero, partial alpha and values with the top bit set, which turn negative as signed
    // numbers. A reader or writer that lost the sign or forced full alpha would fail on one of
    // them.
    const juce::uint32 colours[] = { 0xff0f172a, 0x00000000, 0x7f102030, 0xffffffff,
                                     0x01020304, 0xfffbbf24, 0x80000000, 0xff22c55e };
    for (int role = 0; role < ThemeSkin::numColourRoles; ++role)
        saved.setCustomColour (role, argb (colours[role]));

    auto theme = saved.saveToXml();
    ASSERT_NE (theme, nullptr);
    EXPECT_EQ (theme->getTagName(), "Theme");
    EXPECT_EQ (theme->getStringAttribute ("skinIndex"), "12");
    // FF0F172A is 4279179050 unsigned; less 4294967296 that is -15788246. States are stored in
    // this form, so both reading and writing must keep to it.
    EXPECT_EQ (theme->getStringAttribute ("customBg"), "-15788246");   // FF0F172A as signed 32 bits
    EXPECT_EQ (theme->getStringAttribute ("customHeader"), "0");

    // Through a state document's text and back, as the plug-in stores it.
    juce::XmlElement state ("Norvalento");
    // The parent element takes ownership of the child and deletes it, so the pointer has to be
    // released here or the element would be deleted twice.
    state.addChildElement (theme.release());
    const auto reparsed = juce::parseXML (state.toString());
    ASSERT_NE (reparsed, nullptr);
    // Points into the tree that reparsed owns, so reparsed has to stay alive until the load is
    // done.
    const auto* readBack = reparsed->getChildByName ("Theme");
    ASSERT_NE (readBack, nullptr);

    ThemeStore loaded;
    loaded.loadFromXml (*readBack);
    EXPECT_EQ (loaded.getSkinIndex(), 12);
    for (int role = 0; role < ThemeSkin::numColourRoles; ++role)
        EXPECT_EQ (loaded.getCustomSkin().getRole (role), argb (colours[role])) << role;

    EXPECT_EQ (loaded.getCustomSkin().name, "Custom");   // the name is not part of the element
}

TEST (ThemeStoreXml, ReadingIgnoresWhatItCannotUse)
{
    struct Case
    {
        const char* xml;
        int expectedSkin;          // the store starts on skin 5
        juce::uint32 expectedBg;   // Custom background afterwards
        juce::uint32 expectedNote;
    };

    const juce::uint32 bg = 0xff0f172a, note = 0xff52ba63;
    // Text that is not a number reads as 0, so "abc" selects Midnight and customBg "red" gives a
    // fully transparent black, while an index that is a number but out of range leaves the skin
    // alone. The customBg attribute decides whether the custom colours are read at all: without
    // it, customNote is ignored. Once it is there, a missing colour keeps its value.
    const Case cases[] = {
        { R"(<Theme/>)",                                        0, bg, note },   // no index: Midnight
        { R"(<Theme skinIndex="-3"/>)",                         5, bg, note },
        { R"(<Theme skinIndex="13"/>)",                         5, bg, note },
        { R"(<Theme skinIndex="abc"/>)",                        0, bg, note },
        { R"(<Other skinIndex="2" customBg="1"/>)",             5, bg, note },   // wrong tag
        { R"(<Theme skinIndex="7" customNote="-1"/>)",          7, bg, note },   // no customBg: colours kept
        { R"(<Theme skinIndex="3" customBg="-1"/>)",            3, 0xffffffff, note },   // missing ones kept
        { R"(<Theme customBg="red" customNote="255"/>)",        0, 0x00000000, 0x000000ff },
    };

    for (const auto& c : cases)
    {
        ThemeStore store;
        // Starting away from 0 separates the two outcomes: an ignored index leaves 5, while a
        // missing or unreadable one gives 0.
        store.setSkinIndex (5);
        const auto element = juce::parseXML (c.xml);
        ASSERT_NE (element, nullptr) << c.xml;

        store.loadFromXml (*element);
        EXPECT_EQ (store.getSkinIndex(), c.expectedSkin) << c.xml;
        EXPECT_EQ (store.getCustomSkin().background, argb (c.expectedBg)) << c.xml;
        EXPECT_EQ (store.getCustomSkin().noteDefault, argb (c.expectedNote)) << c.xml;
    }
}

// These functions take no store and no skin, so the lanes have the same opaque colours under every
// theme.
TEST (ThemeStore, LaneColoursAreFixed)
{
    EXPECT_EQ (velocityLaneColour(), argb (0xffeab308));
    EXPECT_EQ (pressureLaneColour(), argb (0xfff97316));
    EXPECT_EQ (slideLaneColour(), argb (0xff8b5cf6));
    EXPECT_EQ (panLaneColour(), argb (0xff22d3ee));
}
