#include "voice/panel/routes/RouteRules.h"

#include <gtest/gtest.h>

// The destination codes and the destination box's items both ways, the short names a message
// gives a destination, and the route names, as plain values.

TEST (RouteRules, EveryStoredCodeHasAnItemAndEveryItemACode)
{
    // code, the item it shows, the code that item stores again, the destination's short name
    struct Case
    {
        int code, item, storedAgain;
        const char* name;
    };

    const Case cases[] {
        { -1, 1, -1, "Pressure (Z)" },   { -2, 1, -1, "Pressure (Z)" },  { -999, 1, -1, "Pressure (Z)" },
        { 74, 2, 74, "Slide CC74 (Y)" }, { 1, 3, 1, "CC1 Mod" },         { 2, 4, 2, "CC2 Breath" },
        { 3, 5, 3, "CC3" },              { 11, 6, 11, "CC11" },          { 16, 7, 16, "CC16" },
        { 10, 8, 10, "CC10 Pan" },       { 75, 9, 75, "CC75" },          { 76, 10, 76, "CC76" },
        { 0, 10, 76, "CC0" },            { 127, 10, 76, "CC127" },       { 200, 10, 76, "CC200" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.code);
        EXPECT_EQ (routerules::routeTargetItemId (c.code), c.item);
        EXPECT_EQ (routerules::routeTargetCode (c.item), c.storedAgain);
        EXPECT_EQ (routerules::routeTargetName (c.code), juce::String (c.name));
    }

    // Ids off the box store CC76.
    for (int id : { 0, -3, 11, 99 })
        EXPECT_EQ (routerules::routeTargetCode (id), 76) << id;
}

TEST (RouteRules, RouteNamesAndTextsAreKeptWithinTheElevenRoutes)
{
    EXPECT_STREQ (routerules::voiceRouteName (-1), "LOUD");
    EXPECT_STREQ (routerules::voiceRouteName (6), "GROWL");
    EXPECT_STREQ (routerules::voiceRouteName (11), "PUNCH");
    EXPECT_STREQ (routerules::routeSmoothCaption (10), "Decay");
    EXPECT_STREQ (routerules::routeSmoothCaption (99), "Decay");
    EXPECT_STREQ (routerules::routeSmoothCaption (9), "Smooth");
    EXPECT_STREQ (routerules::routeToggleTip (-4), routerules::routeToggleTip (0));
    EXPECT_STREQ (routerules::routeSmoothTip (7), "Lag on the Reso output.");
}
