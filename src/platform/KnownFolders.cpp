#include "platform/KnownFolders.h"

#include <cstdlib>

juce::File KnownFolders::userApplicationData()
{
   #if JUCE_LINUX || JUCE_BSD
    // The framework only looks for XDG_CONFIG_HOME in user-dirs.dirs; the environment
    // variable is where the XDG rules actually put it.
    if (const char* configHome = std::getenv ("XDG_CONFIG_HOME"))
    {
        const juce::String path { juce::CharPointer_UTF8 (configHome) };

        if (juce::File::isAbsolutePath (path))
            return juce::File (path);
    }
   #endif

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File KnownFolders::userDocuments()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::File KnownFolders::userDesktop()
{
    return juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
}

juce::File KnownFolders::temporary()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory);
}
