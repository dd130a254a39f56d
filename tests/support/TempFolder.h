#pragma once

#include <juce_core/juce_core.h>

namespace nvtest
{
/** A fresh folder in the system's temporary folder, deleted with everything in it at the end of
    its scope. The name is unique across processes, since ctest runs tests in parallel. */
class TempFolder
{
public:
    TempFolder()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("nv-test-" + juce::Uuid().toString()))
    {
        root.createDirectory();
    }

    ~TempFolder() { root.deleteRecursively(); }

    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;

    const juce::File& folder() const noexcept { return root; }
    juce::File file (const juce::String& name) const { return root.getChildFile (name); }

private:
    juce::File root;
};
} // namespace nvtest
