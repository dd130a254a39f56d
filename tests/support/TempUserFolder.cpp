/*
 * Redirects the per-user folders through environment variables: the constructor notes the old
 * values, makes the folders and sets the variables, and the destructor undoes this. The
 * environment belongs to the whole process, so nested instances must end in reverse order.
 */
#include "support/TempUserFolder.h"

#include <cstdlib>

namespace nvtest
{
namespace
{
// Whether the variable existed is kept apart from its text: one that was set but empty comes back
// empty, one that was absent is removed.
void restore (const char* name, bool had, const juce::String& value)
{
    if (had)
        ::setenv (name, value.toRawUTF8(), 1);
    else
        ::unsetenv (name);
}
} // namespace

TempUserFolder::TempUserFolder()
    // ctest runs test processes in parallel: a name unique across processes keeps them apart.
    : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                .getChildFile ("nv-home-" + juce::Uuid().toString())),
      oldHome (juce::SystemStats::getEnvironmentVariable ("HOME", {})),
      oldConfig (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {})),
      hadHome (std::getenv ("HOME") != nullptr),
      hadConfig (std::getenv ("XDG_CONFIG_HOME") != nullptr)
{
    root.createDirectory();
    configFolder().createDirectory();
    ::setenv ("HOME", root.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", configFolder().getFullPathName().toRawUTF8(), 1);
}

TempUserFolder::~TempUserFolder()
{
    // Restored before the deletion, so the variables do not name a missing folder.
    restore ("HOME", hadHome, oldHome);
    restore ("XDG_CONFIG_HOME", hadConfig, oldConfig);
    root.deleteRecursively();
}
} // namespace nvtest
