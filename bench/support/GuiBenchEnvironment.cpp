#include "support/GuiBenchEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace nvbench
{
namespace
{
struct GuiEnvironment
{
    GuiEnvironment()
    {
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    }

    ~GuiEnvironment() { folder.deleteRecursively(); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("norvalento-bench-home", "");
    juce::ScopedJuceInitialiser_GUI gui;
};
} // namespace

void ensureGuiEnvironment()
{
    static GuiEnvironment environment;
}
} // namespace nvbench
