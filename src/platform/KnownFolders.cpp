#include "platform/KnownFolders.h"

#include <cstdlib>

namespace
{
#if JUCE_LINUX || JUCE_BSD
juce::File homeFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

/** $XDG_CONFIG_HOME when it is absolute (the XDG rules ignore a relative one), else ~/.config. */
juce::File configHome()
{
    if (const char* configured = std::getenv ("XDG_CONFIG_HOME"))
    {
        const juce::String path { juce::CharPointer_UTF8 (configured) };

        if (juce::File::isAbsolutePath (path))
            return juce::File (path);
    }

    return homeFolder().getChildFile (".config");
}

/** A folder named by "user-dirs.dirs" in the config home, as XDG_DOCUMENTS_DIR="$HOME/Documents"
    or an absolute path; the framework's own lookup reads that file from ~/.config only, so a
    user with another config home would get the wrong folder. A name that is missing, or that
    names no existing folder, gives ~/<fallbackName>. */
juce::File userDirectory (const juce::String& key, const juce::String& fallbackName)
{
    juce::StringArray lines;
    configHome().getChildFile ("user-dirs.dirs").readLines (lines);

    for (const auto& rawLine : lines)
    {
        const auto line = rawLine.trimStart();

        if (! line.startsWith (key + "="))
            continue;

        const auto value = line.fromFirstOccurrenceOf ("=", false, false).trim().unquoted();
        juce::String path;

        if (value.startsWith ("$HOME/"))
            path = homeFolder().getFullPathName() + value.substring (5);
        else if (value == "$HOME")
            path = homeFolder().getFullPathName();
        else if (juce::File::isAbsolutePath (value) && ! value.startsWith ("~"))
            path = value;

        if (path.isNotEmpty())
            if (const juce::File folder (path); folder.isDirectory())
                return folder;
    }

    return homeFolder().getChildFile (fallbackName);
}
#endif
} // namespace

juce::File KnownFolders::userApplicationData()
{
   #if JUCE_LINUX || JUCE_BSD
    return configHome();
   #else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
   #endif
}

juce::File KnownFolders::userDocuments()
{
   #if JUCE_LINUX || JUCE_BSD
    return userDirectory ("XDG_DOCUMENTS_DIR", "Documents");
   #else
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
   #endif
}

juce::File KnownFolders::userDesktop()
{
   #if JUCE_LINUX || JUCE_BSD
    return userDirectory ("XDG_DESKTOP_DIR", "Desktop");
   #else
    return juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
   #endif
}

juce::File KnownFolders::temporary()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory);
}
