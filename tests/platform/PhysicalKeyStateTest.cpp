/*
 * Asks the null and the X11 key state about keys nobody is pressing and expects each to be
 * reported as up.
 */
#include "platform/PhysicalKeyState.h"
#include "support/ScopedIgnoreXErrors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

TEST (PhysicalKeyState, TheNullStateReportsTheKeysUp)
{
    EXPECT_FALSE (PhysicalKeyState::createNull()->isKeyDown ('a'));
}

// The X11 key map; needs a display (for example under xvfb-run), where nobody holds the space bar.
TEST (PhysicalKeyStateX11, ReadsTheKeyMapOfTheDisplay)
{
    // An empty DISPLAY and a createX11 that returns null both end in the same skip, so the state
    // is never used without a connection.
    auto state = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty() ? nullptr
                                                                                      : PhysicalKeyState::createX11();

    if (state == nullptr)
        GTEST_SKIP() << "no X display";

    nvtest::ScopedIgnoreXErrors hostLikeErrorHandling;
    EXPECT_FALSE (state->isSpaceKeyDown());
    EXPECT_FALSE (state->isSpaceKeyDown()) << "asked again over the same connection";
    EXPECT_FALSE (state->isKeyDown ('Z')) << "a letter, by its upper-case code";
    EXPECT_FALSE (state->isKeyDown (juce::KeyPress::leftKey)) << "a special key";
}
