/*
 * Checks a status bar's message through its whole life: shown at full strength, faded by ticks,
 * split into label and rest, and led by a badge or icon. The fade tests call showMessage,
 * clearMessage and tickFade by hand and read the bar's fields, so they need no timer. The drawing
 * tests fix the skin first, paint the bar into an image, then scan it by colour to learn where
 * label and text landed. A final test checks that the bar does not take the mouse from its parent.
 */
#include "editor/EditorTestRig.h"
#include "editor/StatusBar.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

namespace
{
/** The skin in force for a test, put back afterwards. */
struct ScopedSkin
{
    // The initialiser reads the old index before the body changes it; the other way round, the
    // destructor would restore the test's own skin.
    explicit ScopedSkin (int index) : previous (ThemeStore::get().getSkinIndex()) { ThemeStore::get().setSkinIndex (index); }
    ~ScopedSkin() { ThemeStore::get().setSkinIndex (previous); }
    int previous;
};

/** The first and last columns holding a pixel near the colour (ignoring alpha), or -1. */
juce::Range<int> columnsNear (const juce::Image& image, juce::Colour colour, int tolerance = 40)
{
    // -1 marks "no match yet" and is also what a caller sees when no column matches, so a
    // lower-bound check on the start fails for missing text too.
    int first = -1, last = -1;

    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto c = image.getPixelAt (x, y);

            // The tolerance is exclusive and applies to each channel on its own: with 40, a red of
            // 200 accepts 161 to 239.
            if (c.getAlpha() > 150 && std::abs (c.getRed() - colour.getRed()) < tolerance
                && std::abs (c.getGreen() - colour.getGreen()) < tolerance
                && std::abs (c.getBlue() - colour.getBlue()) < tolerance)
            {
                first = first < 0 ? x : first;
                last = x;
                // One matching pixel settles the column, so the scan moves on to the next x.
                break;
            }
        }

    // The end is the last matching column itself, not one past it as is usual for a juce::Range; a
    // single match at 9 gives { 9, 9 }.
    return { first, last };
}

juce::Image paintBar (StatusBar& bar, const juce::String& name)
{
    // The image is cleared, and the inner block ends the Graphics before the image is handed on to
    // be saved.
    juce::Image image (juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true);
    {
        juce::Graphics g (image);
        // The opaque backdrop gives every pixel full alpha, so in columnsNear the colour alone
        // decides.
        g.fillAll (juce::Colour (0xFF0A0F1A));
        bar.paintEntireComponent (g, true);
    }
    return nvtest::saveImageSnapshot (image, name);
}
} // namespace

TEST (StatusBar, ANewMessageShowsAtOnceAndAClearedOneFadesOutOver17Ticks)
{
    StatusBar bar;
    bar.showMessage ({}, "Pencil  |  Draw", {});
    EXPECT_FLOAT_EQ (bar.alpha, 1.0f);
    EXPECT_EQ (bar.text, "Pencil  |  Draw");

    // One clearMessage starts the fade; the ticks after it go on lowering alpha by 0.06 without
    // another call.
    bar.clearMessage();
    bar.tickFade();
    EXPECT_NEAR (bar.alpha, 0.94f, 1.0e-6f);

    // Sixteen ticks take off 16 x 0.06 = 0.96 and leave about 0.04, the last step at which the
    // text must still be there.
    for (int tick = 2; tick <= 16; ++tick)
        bar.tickFade();

    EXPECT_GT (bar.alpha, 0.0f);
    EXPECT_FALSE (bar.text.isEmpty()) << "still fading after 16 ticks";
    // The 17th step would pass below zero, so alpha stops at exactly 0, and text and badge are
    // emptied in the same tick.
    bar.tickFade();
    EXPECT_FLOAT_EQ (bar.alpha, 0.0f);
    EXPECT_TRUE (bar.text.isEmpty() && bar.badge.isEmpty());
}

TEST (StatusBar, AMessageAskedForAgainFadesBackInAndAnotherIconCountsAsNew)
{
    const juce::Image icon (juce::Image::ARGB, 16, 16, true), otherIcon (juce::Image::ARGB, 16, 16, true);
    StatusBar bar;
    bar.showMessage ({}, "Camera", icon);

    // Clearing again before each tick must not restart or speed up the fade: 1 - 5 x 0.06 = 0.7.
    for (int tick = 0; tick < 5; ++tick)
    {
        bar.clearMessage();
        bar.tickFade();
    }

    EXPECT_NEAR (bar.alpha, 0.7f, 1.0e-5f);

    // The same text, badge and picture: the fade turns back, 0.1 a tick.
    bar.showMessage ({}, "Camera", icon);
    EXPECT_NEAR (bar.alpha, 0.7f, 1.0e-5f);
    bar.tickFade();
    EXPECT_NEAR (bar.alpha, 0.8f, 1.0e-5f);

    // 0.8 plus five steps of 0.1 would be 1.3; the fade in stops at 1.
    for (int tick = 0; tick < 5; ++tick)
        bar.tickFade();

    EXPECT_FLOAT_EQ (bar.alpha, 1.0f);

    // Another picture object (even an equal one) is another message.
    bar.clearMessage();
    // This tick brings alpha down to 0.94, so the 1.0 below can come only from the message
    // counting as new; the same picture would have kept 0.94.
    bar.tickFade();
    bar.showMessage ({}, "Camera", otherIcon);
    EXPECT_FLOAT_EQ (bar.alpha, 1.0f);
    EXPECT_EQ (bar.icon, otherIcon);

    // Faded out, the picture stays stored but nothing is drawn.
    for (int tick = 0; tick < 20; ++tick)
    {
        bar.clearMessage();
        bar.tickFade();
    }

    EXPECT_EQ (bar.icon, otherIcon);
    EXPECT_TRUE (bar.text.isEmpty());
}

TEST (StatusBar, ALabelBeforeTheFirstBarIsDrawnInTheAccentThenTheRest)
{
    juce::String label, rest;
    // Only the first bar splits the text. The label loses its trailing spaces and gains a colon,
    // while later bars stay in the rest.
    ASSERT_TRUE (StatusBar::splitLabel ("Camera  |  Click: Add pt  |  Drag: Move  |  RClick: Delete", label, rest));
    EXPECT_EQ (label, "Camera:");
    EXPECT_EQ (rest, "Click: Add pt  |  Drag: Move  |  RClick: Delete");
    EXPECT_FALSE (StatusBar::splitLabel ("|x", label, rest)) << "a leading bar is drawn whole";
    EXPECT_FALSE (StatusBar::splitLabel ("no label here", label, rest));

    nvtest::ScopedEditorSettings settings (100);
    // Must come before the colours are read, since the accent and text colour looked for have to
    // be those the bar is painted with.
    const ScopedSkin skin (0);
    const auto accent = ThemeStore::get().getAccent();
    const auto textColour = ThemeStore::get().getTextColour();

    StatusBar bar;
    bar.setSize (600, 22);
    bar.showMessage ({}, "Camera  |  Click: Add pt  |  Drag: Move  |  RClick: Delete", {});
    const auto image = paintBar (bar, "status-bar-label");

    const auto accentColumns = columnsNear (image, accent);
    const auto textColumns = columnsNear (image, textColour);
    ASSERT_GE (accentColumns.getStart(), 8) << "the label starts at 8 without badge or icon";
    EXPECT_LT (accentColumns.getStart(), 12);
    EXPECT_LT (accentColumns.getEnd(), 60) << "only \"Camera:\" is in the accent";
    // A strict comparison is right because the accent range ends on its last coloured column.
    EXPECT_GT (textColumns.getStart(), accentColumns.getEnd()) << "the rest follows the label";
    EXPECT_GT (textColumns.getEnd(), 200);

    // A text that begins with the bar is drawn whole, in the text colour.
    bar.showMessage ({}, "|x", {});
    const auto whole = paintBar (bar, "status-bar-leading-bar");
    EXPECT_EQ (columnsNear (whole, accent).getStart(), -1);
    EXPECT_GE (columnsNear (whole, textColour).getStart(), 8);
}

TEST (StatusBar, ABadgeLeadsTheMessageAndAnIconReplacesIt)
{
    nvtest::ScopedEditorSettings settings (100);
    const ScopedSkin skin (0);
    StatusBar bar;
    bar.setSize (400, 22);
    const auto textColour = ThemeStore::get().getTextColour();

    bar.showMessage (juce::String::charToString ((juce::juce_wchar) 0x266B), "C major  -  Key: C", {});
    const auto withBadge = paintBar (bar, "status-bar-badge");
    EXPECT_GE (columnsNear (withBadge, textColour).getStart(), 26) << "the message starts at 20 s + 6";

    // The image starts with undefined pixels, so the clear on the next line has to fill all of it.
    juce::Image icon (juce::Image::ARGB, 8, 8, false);
    icon.clear (icon.getBounds(), juce::Colours::red);
    bar.showMessage ("badge text", "Camera", icon);
    const auto withIcon = paintBar (bar, "status-bar-icon");
    // (14, 11) is the middle of the icon square: 6 + 16 / 2 across and 22 / 2 down. The backdrop's
    // red is only 10, so a value above 200 comes from the icon.
    EXPECT_GT (withIcon.getPixelAt (14, 11).getRed(), 200) << "the icon fills 16 s square at x 6";
    EXPECT_GE (columnsNear (withIcon, textColour).getStart(), 26);
}

TEST (StatusBar, ClicksPassThroughToWhatLiesBehind)
{
    // The parent must be visible, because getComponentAt returns null for a hidden component.
    juce::Component behind;
    behind.setSize (200, 40);
    behind.setVisible (true);
    StatusBar bar;
    behind.addAndMakeVisible (bar);
    bar.setBounds (0, 10, 200, 20);
    bar.showMessage ({}, "Pencil", {});

    // The point lies inside the bar, which covers y 10 to 29 and has a message showing, yet the
    // parent is what is found.
    EXPECT_EQ (behind.getComponentAt (50, 20), &behind);
}
