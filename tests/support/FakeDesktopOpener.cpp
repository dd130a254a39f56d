/*
 * Puts a recording shell script ahead of the real opener on PATH and moves the process into a
 * temporary work folder. Each launch leaves one file of arguments, which takeCalls turns back into
 * string lists. PATH and the working folder belong to the whole process, so two of these objects
 * must not overlap unless they are destroyed in reverse order.
 */
#include "support/FakeDesktopOpener.h"

#include "platform/DesktopLauncher.h"

#include <cstdlib>

namespace nvtest
{
FakeDesktopOpener::FakeDesktopOpener()
    : oldPath (juce::SystemStats::getEnvironmentVariable ("PATH", {})),
      oldWorkingFolder (juce::File::getCurrentWorkingDirectory())
{
    const auto bin = temp.file ("bin");
    const auto log = temp.file ("calls");
    bin.createDirectory();
    log.createDirectory();
    workFolder().createDirectory();

    // Each argument is written as it came, ended by a NUL byte, so nothing in it is interpreted.
    const auto opener = bin.getChildFile (DesktopLauncher::openerProgram);
    opener.replaceWithText ("#!/bin/sh\n"
                            "call=$(mktemp '" + log.getFullPathName() + "/call.XXXXXX')\n"
                            "printf '%s\\0' \"$@\" > \"$call\"\n",
                            false, false, "\n");
    opener.setExecutePermission (true);

    ::setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    workFolder().setAsCurrentWorkingDirectory();
}

FakeDesktopOpener::~FakeDesktopOpener()
{
    // Openers still running write into the temporary folder, so they are waited for before the
    // environment is restored and the folder member is destroyed.
    DesktopLauncher::waitForOpenersToExit (10000);
    oldWorkingFolder.setAsCurrentWorkingDirectory();
    ::setenv ("PATH", oldPath.toRawUTF8(), 1);
}

std::vector<juce::StringArray> FakeDesktopOpener::takeCalls()
{
    DesktopLauncher::waitForOpenersToExit (10000);
    std::vector<juce::StringArray> result;

    // The script's file names are random, so the order of the lists does not tell the order of the
    // calls.
    for (const auto& call : temp.file ("calls").findChildFiles (juce::File::findFiles, false, "call.*"))
    {
        juce::MemoryBlock bytes;
        call.loadFileAsData (bytes);
        juce::StringArray arguments;
        const auto* data = static_cast<const char*> (bytes.getData());
        size_t start = 0;

        for (size_t i = 0; i < bytes.getSize(); ++i)
        {
            // For the bytes "ab", NUL, "c", NUL, index 2 adds "ab" and moves start to 3, then
            // index 4 adds "c". An empty argument survives as an empty string.
            if (data[i] == 0)
            {
                arguments.add (juce::String::fromUTF8 (data + start, (int) (i - start)));
                start = i + 1;
            }
        }

        result.push_back (arguments);
        call.deleteFile();
    }

    return result;
}

bool FakeDesktopOpener::markerExists() const
{
    DesktopLauncher::waitForOpenersToExit (10000);
    return workFolder().getChildFile (markerName).exists();
}
} // namespace nvtest
