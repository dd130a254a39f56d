#pragma once

#include "ui/foundation/Settings.h"

namespace nvbench
{
/** The standalone's UI scale (no plug-in scale over it) set to scale × 100 % for a benchmark, and
    put back when the benchmark ends. */
struct UiScaleGuard
{
    explicit UiScaleGuard (int scale) : saved (Settings::get().uiScale.load())
    {
        auto& settings = Settings::get();
        settings.uiScale = 100 * scale;
        settings.uiScalePlugin = -1;
    }

    ~UiScaleGuard() { Settings::get().uiScale = saved; }

    UiScaleGuard (const UiScaleGuard&) = delete;
    UiScaleGuard& operator= (const UiScaleGuard&) = delete;

    const int saved;
};
} // namespace nvbench
