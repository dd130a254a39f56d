#pragma once

/** The build's own version: written into every saved state, shown in the window, compared by the
    update check, reported by the usage ping and recorded by What's New as the last version seen.
    The build reads it from this line (CMakeLists.txt) as the version the plug-in bundle and the
    standalone app declare to hosts, so it stays a plain dotted number here. */
inline constexpr const char* kBuildVersion = "0.9.9.5";
