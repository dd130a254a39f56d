#pragma once

#include "support/GuiBenchEnvironment.h"
#include "ui/foundation/Settings.h"

namespace nvbench
{
/** The environment and the renderer choice, set up before the roll (and with it the settings)
    exists. */
struct RendererChoice
{
    explicit RendererChoice (bool compatibility = false)
    {
        ensureGuiEnvironment();
        Settings::get().useSoftwareRenderer = compatibility;
    }

    ~RendererChoice() { Settings::get().useSoftwareRenderer = false; }
};
} // namespace nvbench
