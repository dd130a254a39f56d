/*
 * Appends time-stamped lines to a text file, opening and closing it for each line, under one lock
 * shared by all instances in the process.
 */
#include "hosting/BreadcrumbLog.h"

#include "hosting/CrlfTextFile.h"

#include <mutex>

namespace
{
std::mutex& logLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

BreadcrumbLog::BreadcrumbLog (juce::File logFile)
    : file (std::move (logFile))
{
}

juce::String BreadcrumbLog::formatLine (juce::Time localTime, const juce::String& text)
{
    return localTime.formatted ("%H:%M:%S.") + juce::String (localTime.getMilliseconds()).paddedLeft ('0', 3)
           + "  " + withCrlfLineEnds (text) + "\r\n";
}

void BreadcrumbLog::append (const juce::String& text)
{
    const std::lock_guard<std::mutex> guard (logLock());

    if (! sizeChecked)
    {
        // Set before the work, so the folder and size check runs once per object, even if it
        // fails.
        sizeChecked = true;
        file.getParentDirectory().createDirectory();

        if (file.existsAsFile() && file.getSize() > kRotateBytes)
            replaceFileWithCrlfText (file, juce::String (kRotatedLine) + "\n");
    }

    const auto line = formatLine (juce::Time::getCurrentTime(), text);
    // JUCE opens an existing file positioned at its end, so earlier lines stay; if opening fails,
    // the line is dropped.
    juce::FileOutputStream out (file);

    if (out.openedOk())
        out.write (line.toRawUTF8(), line.getNumBytesAsUTF8());
}
