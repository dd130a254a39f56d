#include "support/GuiBenchEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace nvbench
{
namespace
{
juce::File& benchHome()
{
    static juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                   .getNonexistentChildFile ("norvalento-bench-home", "");
    return folder;
}

struct GuiEnvironment
{
    GuiEnvironment()
    {
        benchHome().createDirectory();
        setenv ("HOME", benchHome().getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", benchHome().getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        std::atexit ([] { benchHome().deleteRecursively(); });
    }

    juce::ScopedJuceInitialiser_GUI gui;
};
} // namespace

void ensureGuiEnvironment()
{
    // Never shut down: the framework's shutdown deletes objects that the benchmarks' own statics,
    // made later and so destroyed earlier at exit, have already taken down with them.
    static const auto* environment = new GuiEnvironment();
    juce::ignoreUnused (environment);
}
} // namespace nvbench
