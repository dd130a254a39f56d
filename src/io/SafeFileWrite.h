#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>

/** Puts a finished file at the place the user chose so that the chosen file ends up either the
    complete new file or exactly as it was.

    The content goes to a temporary sibling of the target (the target's name, ".tmp-" and 32
    hexadecimal digits) through a checked stream: every write, the final flush and the file's size
    are checked, so a full disk or a write the system cut short fails here instead of passing for
    success. Only then does the sibling replace the target in one file-system operation. On false
    the target is untouched and no temporary file is left behind.

    A missing parent folder is created with its parents. A target that is a folder, or whose
    parent is a file, fails. Blocks the calling thread for the copy; reports nothing itself. */
bool saveFileSafely (const juce::File& source, const juce::File& target);

/** The same for content held in memory (a sketch's bytes, a template's text). */
bool saveFileSafely (const juce::File& target, const void* data, size_t numBytes);

/** How a replacement treats files that other programs list or hold open. */
struct SafeWriteOptions
{
    /** The temporary sibling's name starts with a dot, so that a program listing the folder (a
        scan of a cache folder) never takes it for an entry. */
    bool hiddenTemporary = false;
    /** A move that fails (a reader on another system holding the target open) is tried again
        this many times in all, moveRetryMs apart; the call blocks for at most the retries. */
    int moveTries = 1;
    int moveRetryMs = 0;
};

/** saveFileSafely for content in memory, with those options. */
bool saveFileSafely (const juce::File& target, const void* data, size_t numBytes, const SafeWriteOptions& options);

/** Why a safe write failed, in words for the user. */
struct SafeWriteReason
{
    static constexpr const char* kTargetIsFolder = "There is a folder of that name.";
    static constexpr const char* kNoFolder = "Its folder cannot be made.";
    static constexpr const char* kFolderNotWritable = "Its folder cannot be written to.";
    static constexpr const char* kIncomplete = "Not all of it could be written: the disk may be full.";
    static constexpr const char* kNotReplaced = "The new file could not take the old one's place.";
};

/** The same safe replacement for content that write produces straight into the stream (a
    document too large to hold twice). write returns false when it could not hand over
    everything, or gave up; the failure then carries SafeWriteReason::kIncomplete. Any failure
    carries a reason, the system's own words added where it gave some. */
juce::Result writeFileSafely (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write,
                              const SafeWriteOptions& options = {});

/** The name a save-type command writes to: the chosen file when its extension (the text from the
    last dot of its name) equals the command's, compared without regard to case; otherwise the
    chosen file with the command's extension replacing its own, or appended when it has none.
    extension: with or without its leading dot (".nv", "mid"). */
juce::File withForcedExtension (const juce::File& chosen, const juce::String& extension);
