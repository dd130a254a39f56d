#pragma once

/** The build's own version: written into every saved state, compared by the update check,
    reported by the usage ping and recorded by What's New as the last version seen. */
inline constexpr const char* kBuildVersion = "0.9.9.5";
