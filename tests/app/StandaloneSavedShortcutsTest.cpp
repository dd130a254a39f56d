#include "ui/foundation/KeyBindings.h"

#include <gtest/gtest.h>

// The check of the end-to-end rebinding run (tests/app/standalone_rebind_key_e2e.sh): the
// preferences the standalone app wrote, read back as the app reads them at start, give the Pencil
// the key r and leave Quick Ramp, which held it, without a key. Without the run's file there is
// nothing to check.

TEST (StandaloneSavedShortcuts, ThePencilHasTheNewKeyAndItsOldHolderLostIt)
{
    const juce::File file (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SAVED_PREFERENCES", {}));

    if (! file.existsAsFile())
        GTEST_SKIP() << "run by standalone_rebind_key_e2e.sh";

    const auto json = juce::JSON::parse (file.loadFileAsString());
    KeyBindings bindings;
    bindings.loadFromJson (json.getProperty ("shortcuts", {}));

    EXPECT_EQ (bindings.getBinding (KeyBindings::toolPencil).key, 'r');
    EXPECT_FALSE (bindings.hasKey (KeyBindings::quickRamp));
    EXPECT_FALSE (bindings.hasAltKey (KeyBindings::quickRamp));
}
