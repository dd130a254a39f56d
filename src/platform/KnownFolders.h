#pragma once

#include <juce_core/juce_core.h>

/** The per-user folders the program keeps its files in or offers to the user.

    Each answer is the folder the operating system names for the current user; none of them is
    created here. A folder the system cannot name comes back as an empty juce::File.

    On Linux the answers follow the XDG rules, read afresh on every call so that a changed HOME or
    XDG_CONFIG_HOME (as tests set them) is seen at once: the config home is $XDG_CONFIG_HOME when
    it is an absolute path, else ~/.config; the documents and desktop folders are the ones named in
    the config home's "user-dirs.dirs" when they exist, else ~/Documents and ~/Desktop.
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
