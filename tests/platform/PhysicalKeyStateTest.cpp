#include "platform/SpaceKeyState.h"
#include "support/ScopedIgnoreXErrors.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

TEST (SpaceKeyState, TheNullStateReportsTheKeyUp)
{
    EXPECT_FALSE (SpaceKeyState::createNull()->isSpaceKeyDown());
}

// The X11 key map; needs a display (for example under xvfb-run), where nobody holds the space bar.
TEST (SpaceKeyStateX11, ReadsTheKeyMapOfTheDisplay)
{
    auto state = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty() ? nullptr
                                                                                      : SpaceKeyState::createX11();

    if (state == nullptr)
        GTEST_SKIP() << "no X display";

    nvtest::ScopedIgnoreXErrors hostLikeErrorHandling;
    EXPECT_FALSE (state->isSpaceKeyDown());
    EXPECT_FALSE (state->isSpaceKeyDown()) << "asked again over the same connection";
}
