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
    const int result = RUN_ALL_TESTS();

    // ctest runs a suite to a process and shows one whose every test skipped itself (no display,
    // no plug-in) as skipped when the run ends with the code it names here.
    const auto& run = *::testing::UnitTest::GetInstance();

    if (const char* code = std::getenv ("NV_ALL_SKIPPED_EXIT_CODE");
        code != nullptr && result == 0 && run.successful_test_count() == 0 && run.skipped_test_count() > 0)
        return std::atoi (code);

    return result;
}
