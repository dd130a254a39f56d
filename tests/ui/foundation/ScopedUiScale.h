#pragma once

#include "support/TempUserFolder.h"
#include "ui/foundation/Settings.h"

namespace nvtest
{
/** Sets the process-wide UI scale for a test's life (inside a temporary user folder, since the
    setter saves the settings file) and puts 100 % back afterwards. */
class ScopedUiScale
{
public:
    explicit ScopedUiScale (int percent)     { Settings::get().setUiScalePercent (percent); }
    ~ScopedUiScale()                         { Settings::get().setUiScalePercent (100); }

    ScopedUiScale (const ScopedUiScale&) = delete;
    ScopedUiScale& operator= (const ScopedUiScale&) = delete;

private:
    TempUserFolder home;   // constructed first, so the saves above land in it
};
} // namespace nvtest
