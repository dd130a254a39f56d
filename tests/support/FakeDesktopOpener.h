#pragma once

#include "support/TempFolder.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace nvtest
{
/** A stand-in for the desktop's opener: an "xdg-open" first on PATH that only writes down the
    arguments it was started with, each call in a file of its own. For its lifetime it is also the
    working folder, so that a command smuggled into an address or a folder's name ("touch P")
    would leave its file here for markerExists() to find. PATH and the working folder are put back
    at the end. */
class FakeDesktopOpener
{
public:
    /** The file an injected "touch P" would create. */
    static constexpr const char* markerName = "P";

    FakeDesktopOpener();
    ~FakeDesktopOpener();

    FakeDesktopOpener (const FakeDesktopOpener&) = delete;
    FakeDesktopOpener& operator= (const FakeDesktopOpener&) = delete;

    /** The argument lists of the calls since the last take, after waiting for the openers started
        to exit. */
    std::vector<juce::StringArray> takeCalls();

    /** Whether any command wrote the marker into the working folder. */
    bool markerExists() const;

    /** A folder for the test's own files, apart from the opener's. */
    juce::File workFolder() const { return temp.file ("work"); }

private:
    TempFolder temp;
    juce::String oldPath;
    juce::File oldWorkingFolder;
};
} // namespace nvtest
