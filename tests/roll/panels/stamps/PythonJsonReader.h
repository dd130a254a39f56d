#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace nvtest
{
/** Runs a Python script with Python's own JSON reader at hand on a written file (its path is
    sys.argv[1]) and returns what it printed; nothing when there is no python3 or it failed. A
    third-party reader is the fair judge of whether a file is JSON at all. */
inline std::optional<juce::String> readWithPython (const juce::String& script, const juce::File& file)
{
    const juce::File python ("/usr/bin/python3");

    if (! python.existsAsFile())
        return std::nullopt;

    juce::ChildProcess child;

    if (! child.start (juce::StringArray { python.getFullPathName(), "-c", "import json, sys\n" + script, file.getFullPathName() },
                       juce::ChildProcess::wantStdOut))
        return std::nullopt;

    const auto output = child.readAllProcessOutput();

    if (! child.waitForProcessToFinish (30000) || child.getExitCode() != 0)
        return std::nullopt;

    return output.trim();
}
} // namespace nvtest
