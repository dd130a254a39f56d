#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <cstring>

namespace nvfuzz
{
/** Run with --write-seeds=<folder>, a fuzzer writes its seed corpus there and exits instead of
    fuzzing (scripts/fuzz.sh writes every corpus afresh this way). */
inline void writeSeedsWhenAsked (int argc, char** argv, void (*writeSeeds) (const juce::File& folder))
{
    static constexpr const char* kSeedsFlag = "--write-seeds=";

    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp (argv[i], kSeedsFlag, std::strlen (kSeedsFlag)) == 0)
        {
            writeSeeds (juce::File::getCurrentWorkingDirectory().getChildFile (argv[i] + std::strlen (kSeedsFlag)));
            std::exit (0);
        }
    }
}
} // namespace nvfuzz
