#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/ScopedCardSettings.h"
#include "ui/foundation/ThemeStore.h"

// The pen takes the design of the note last pressed: a note of its own fixed design lends all but
// its colours, a design-default note its colours, a plain note the theme's; notes that follow the
// default design change with the pen's colours, never the pressed note, and only when they change.

namespace nvtest
{
class PenDesignTest : public RollEditingFixture
{
public:
    PenDesignTest()
    {
        ThemeStore::get().setSkinIndex (0);
        roll.design.designColourA = 0xFF101010;
        roll.design.designColourB = 0xFF202020;
        roll.design.designGradient = true;
    }

    juce::uint32 colourAOf (int id) { return store().findNote (id)->colourA; }

    ScopedCardSettings keep;
};

TEST_F (PenDesignTest, EachKindOfNoteLendsThePenWhatItOwns)
{
    const auto theme = ThemeStore::get().getNoteColour();
    const auto shade = [] (juce::uint8 v) { return static_cast<juce::uint8> (v * 0.8695652f); };
    const auto themeShade = juce::Colour (shade (theme.getRed()), shade (theme.getGreen()), shade (theme.getBlue()), theme.getAlpha()).getARGB();

    const int fixed = addNote (60, 0.0, 1.0);
    store().setCustomColours (fixed, 0xFFAA0000, 0xFF550000);
    store().setLineWidth (fixed, 0.8f);
    store().setPointColour (fixed, 0xFFEF4444);
    store().setExprColouring (fixed, 4, 2);
    const int following = addNote (62, 1.0, 1.0);
    store().setCustomColours (following, 0xFF00AA00, 0xFF005500);
    store().setDesignDefault (following, true);
    const int plain = addNote (64, 2.0, 1.0);
    roll.syncNoteCache();

    const struct { int id; juce::uint32 a, b; float width; } cases[] {
        { fixed, 0xFF101010, 0xFF202020, 0.8f },          // colours kept, the rest taken
        { following, 0xFF00AA00, 0xFF005500, -1.0f },     // its own colours
        { plain, theme.getARGB(), themeShade, -1.0f } };  // the theme's note colour and its 20/23

    for (const auto& c : cases)
    {
        roll.adoptNoteDesign (c.id);
        EXPECT_EQ (roll.design.designColourA, c.a) << c.id;
        EXPECT_EQ (roll.design.designColourB, c.b) << c.id;
        EXPECT_EQ (roll.design.designGradient, c.a != c.b) << c.id;
        EXPECT_FLOAT_EQ (roll.design.designLineWidth, c.width) << c.id;
        EXPECT_TRUE (roll.design.noteDesignEnabled);
    }

    roll.adoptNoteDesign (fixed);
    EXPECT_TRUE (roll.design.designPointColourSet);
    EXPECT_EQ (roll.design.designPointColour, 0xFFEF4444u);
    EXPECT_EQ (roll.design.designExprColour, 4);
    EXPECT_EQ (roll.design.designExprGradient, 2);
}

TEST_F (PenDesignTest, FollowersTakeNewPenColoursOnceAndThePressedNoteNever)
{
    const int pressed = addNote (60, 0.0, 1.0);
    store().setCustomColours (pressed, 0xFF00AA00, 0xFF005500);
    store().setDesignDefault (pressed, true);
    const int follower = addNote (62, 1.0, 1.0);
    store().setCustomColours (follower, 0xFF123456, 0xFF123456);
    store().setDesignDefault (follower, true);
    const int ownDesign = addNote (64, 2.0, 1.0);
    store().setCustomColours (ownDesign, 0xFF777777, 0xFF777777);
    roll.syncNoteCache();

    const auto version = store().getVersion();
    EXPECT_TRUE (roll.adoptNoteDesign (pressed));
    EXPECT_EQ (store().getVersion(), version + 1) << "the followers publish once, together";
    EXPECT_EQ (colourAOf (follower), 0xFF00AA00u);
    EXPECT_EQ (store().findNote (follower)->colourB, 0xFF005500u);
    EXPECT_TRUE (store().findNote (follower)->designDefault) << "still following";
    EXPECT_EQ (colourAOf (ownDesign), 0xFF777777u);
    EXPECT_EQ (colourAOf (pressed), 0xFF00AA00u);

    // The same note again changes no colour of the pen: nothing is recoloured.
    store().setCustomColours (follower, 0xFF123456, 0xFF123456);
    store().setDesignDefault (follower, true);
    roll.syncNoteCache();
    EXPECT_FALSE (roll.adoptNoteDesign (pressed));
    EXPECT_EQ (colourAOf (follower), 0xFF123456u);
}
} // namespace nvtest
