#pragma once

#include <juce_core/juce_core.h>

/** Moves files into the user's trash, from where the desktop's file browser can restore them.

    On Linux this follows the XDG trash rules for the home trash: $XDG_DATA_HOME/Trash (when that
    variable is an absolute path, else ~/.local/share/Trash) with its "files" and "info" folders,
    created when missing. The file's ".trashinfo" (its original path, escaped, and the local time
    of deletion) is created first and exclusively, so that two deletions never claim one name; a
    name already taken gets a number (a.nvshape, a.2.nvshape, ...). Files from other volumes are
    copied into the home trash, which the rules allow. (The framework's own move to the trash on
    Linux writes no ".trashinfo", so the file could never be restored, and fails when the trash
    folder does not exist yet.)

    Elsewhere the framework's move to the system's recycle bin is used. Message thread or any
    other; no locking beyond the exclusive creation of the info file.
*/
struct FileTrash
{
    /** True when the file (or folder) now lies in the trash; false leaves it where it was. */
    static bool moveToTrash (const juce::File& file);

    /** The home trash folder the rules name; not created here. */
    static juce::File homeTrashFolder();

    /** The path as a ".trashinfo" records it: every UTF-8 byte outside the unreserved characters
        of RFC 2396 and "/" written as %XX. */
    static juce::String escapePath (const juce::String& path);
};
