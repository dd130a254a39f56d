#include "support/TempUserFolder.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

// JUCE's message manager runs headless here: no display is needed for components that
// are painted into images, and tests drive timers and callbacks by hand.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Process-wide services (settings, themes, logs) must never touch the real home folder,
    // even when a test reaches them without its own temporary folder.
    nvtest::TempUserFolder userFolderForTheWholeRun;

    // Nor may anything reach the maker's real service: a request that a test did not point at
    // its own loopback server goes to a closed port on this machine and is refused at once.
    ::setenv ("NORVALENTO_SERVICE_URL", "http://127.0.0.1:1", 1);

    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
