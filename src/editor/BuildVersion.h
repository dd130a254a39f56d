#pragma once

/** The build's own version: what the update check compares with, what the usage ping reports
    and what the What's New start-up rule records as the last version seen. */
inline constexpr const char* kBuildVersion = "0.9.9.5";
