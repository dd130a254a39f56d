#include "support/TempUserFolder.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// JUCE's message manager runs headless here: no display is needed for components that
// are painted into images, and tests drive timers and callbacks by hand.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Process-wide services (settings, themes, logs) must never touch the real home folder,
    // even when a test reaches them without its own temporary folder.
    nvtest::TempUserFolder userFolderForTheWholeRun;

    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
