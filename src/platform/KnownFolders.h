#pragma once

#include <juce_core/juce_core.h>

/** The per-user folders the program keeps its files in or offers to the user.

    Each answer is the folder the operating system names for the current user; none of them is
    created here. A folder the system cannot name comes back as an empty juce::File.
*/
struct KnownFolders
{
    /** Per-user application data: the roaming application-data folder on Windows, the XDG
        config home (normally ~/.config) on Linux, Application Support on macOS. */
    static juce::File userApplicationData();

    /** The user's documents folder. */
    static juce::File userDocuments();

    /** The user's desktop folder. */
    static juce::File userDesktop();

    /** The folder for temporary files. */
    static juce::File temporary();
};
