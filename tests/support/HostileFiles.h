#pragma once

#include "support/TempFolder.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

namespace nvtest
{
/** The kinds of file that arrive from outside and must neither crash, hang nor eat the machine:
    a reader's table of hostile inputs runs one row per kind. */
enum class Hostile
{
    damaged,
    truncated,
    deepNesting,
    device,
    fifo,
    symlinkLoop,
    danglingLink,
    folder,
    noPermission,
    huge
};

const char* nameOf (Hostile kind);

/** What the regular-file gate says of a kind that is no regular file (a device, a pipe, a link
    loop or one to nothing, a folder, a file without permission); empty for the kinds whose content
    is hostile, which only a reader can judge. */
juce::String gateReasonOf (Hostile kind);

/** Every kind, in order, for a parameterized table. */
extern const Hostile kAllHostileKinds[10];

/** The bytes a reader's content rows use. The file without permission holds the good bytes. A
    huge file is either the bytes given or, when hugeSparseBytes is set, a file of that many zero
    bytes that takes no room on the disk. */
struct HostileContent
{
    juce::MemoryBlock good;
    juce::MemoryBlock damaged;
    juce::MemoryBlock truncated;
    juce::MemoryBlock deepNesting;
    juce::MemoryBlock huge;
    juce::int64 hugeSparseBytes = 0;
};

/** Makes the hostile path named fileName in the folder: content rows write their bytes; device is
    a link to /dev/zero, so the reader sees the name it expects; the rest are what they say. */
juce::File makeHostile (const juce::File& folder, Hostile kind, const juce::String& fileName, const HostileContent& content);
juce::File makeHostile (const TempFolder& temp, Hostile kind, const juce::String& fileName, const HostileContent& content);

/** True when this process reads any file whatever its permissions (root), so a row about a file
    it may not read cannot be shown here. */
bool readsEverything();

/** Runs the read in a child process bounded in time (a hang is killed) and, outside the address
    sanitizer's builds, in address space above what the process holds now (an allocation past it
    fails). The read returns its failures as text, empty when the row held. Returns what went wrong:
    the read's failures, or how the child ended (killed after the time, crashed). */
std::string runBounded (const std::function<std::string()>& read, int seconds, juce::int64 extraBytes);

/** Text of the bytes, for the content rows. */
juce::MemoryBlock bytesOf (const juce::String& text);
/** Text nested count brackets deep: "[[[...]]]". */
juce::MemoryBlock nestedBrackets (int count, const juce::String& prefix = {}, const juce::String& suffix = {});
} // namespace nvtest
