#pragma once

#include <juce_core/juce_core.h>

namespace nvtest
{
/** Points HOME and XDG_CONFIG_HOME at a fresh temporary folder for its lifetime, so tests
    never read or write the real per-user files. */
class TempUserFolder
{
public:
    TempUserFolder();
    ~TempUserFolder();

    TempUserFolder (const TempUserFolder&) = delete;
    TempUserFolder& operator= (const TempUserFolder&) = delete;

    const juce::File& home() const { return root; }
    juce::File configFolder() const { return root.getChildFile (".config"); }

private:
    juce::File root;
    juce::String oldHome, oldConfig;
    bool hadHome, hadConfig;
};
} // namespace nvtest
