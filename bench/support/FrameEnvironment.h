#pragma once

#include "ui/foundation/Settings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

// What a benchmark that paints the roll sets up before the roll exists.
namespace nvbench
{
/** The GUI framework and a throw-away per-user folder, so the settings the roll reads are the
    defaults and the real user's files are never touched. */
struct FrameEnvironment
{
    FrameEnvironment()
    {
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    }

    ~FrameEnvironment() { folder.deleteRecursively(); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("norvalento-bench-home", "");
    juce::ScopedJuceInitialiser_GUI gui;
};

/** One environment for the whole benchmark run. */
inline FrameEnvironment& frameEnvironment()
{
    static FrameEnvironment env;
    return env;
}

/** The environment and the renderer choice, set up before the roll (and with it the settings)
    exists. */
struct RendererChoice
{
    explicit RendererChoice (bool compatibility)
    {
        frameEnvironment();
        Settings::get().useSoftwareRenderer = compatibility;
    }

    ~RendererChoice() { Settings::get().useSoftwareRenderer = false; }
};
} // namespace nvbench
