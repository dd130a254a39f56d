/*
 * Appends diagnostic lines to a text file whose size is checked once. The free function drops a
 * line while its setting is off and otherwise passes it to one log object kept for the process.
 * That object makes the folder and checks the size before its first append, then opens, writes,
 * flushes and closes the file for each line.
 */
#include "voice/takes/DrainBreadcrumbs.h"

#include "platform/KnownFolders.h"
#include "ui/foundation/Settings.h"

DrainBreadcrumbLog::DrainBreadcrumbLog (juce::File logFile, Wait waitBetweenAttempts)
    : file (std::move (logFile)), wait (std::move (waitBetweenAttempts))
{
    if (! wait)
        wait = [] (int ms) { juce::Thread::sleep (ms); };
}

juce::File DrainBreadcrumbLog::defaultFile()
{
    return KnownFolders::userApplicationData().getChildFile ("Norvalento").getChildFile (kFileName);
}

juce::String DrainBreadcrumbLog::formatLine (const juce::String& text, juce::Time when)
{
    // Bare LFs become CR LF; CR LF pairs already there stay as they are.
    const auto body = text.replace ("\r\n", "\n").replace ("\n", "\r\n");
    return when.formatted ("%H:%M:%S ") + body + "\r\n";
}

void DrainBreadcrumbLog::rotateIfLarge()
{
    if (! file.existsAsFile() || file.getSize() <= kRotateAboveBytes)
        return;

    const auto temporary = file.getSiblingFile (file.getFileName() + ".tmp");

    // If the small file can't be written, the large log stays and lines go on being appended to
    // it.
    if (! temporary.replaceWithText ("(rotated)\r\n", false, false, nullptr))
        return;

    for (int attempt = 0; attempt < kMoveAttempts; ++attempt)
    {
        if (temporary.moveFileTo (file))
            return;

        // No wait follows the last try, so five failed tries sleep four times, 400 ms in all, on
        // the calling thread.
        if (attempt + 1 < kMoveAttempts)
            wait (kRetryWaitMs);
    }

    temporary.deleteFile();
}

void DrainBreadcrumbLog::write (const juce::String& text)
{
    if (! checked)
    {
        // Set before the work, so a rotation that fails isn't tried again at the next line.
        checked = true;
        file.getParentDirectory().createDirectory();
        rotateIfLarge();
    }

    // The stream opens an existing file at its end, which makes this an append.
    juce::FileOutputStream out (file, kWriteBufferBytes);

    if (! out.openedOk())
        return;

    out.writeText (formatLine (text, juce::Time::getCurrentTime()), false, false, nullptr);
    out.flush();
}

void writeDrainBreadcrumb (const juce::String& text)
{
    if (! Settings::get().isKeepTakeOriginal())
        return;

    // Made at the first line: the file's place and its one size check hold for the process.
    static DrainBreadcrumbLog log (DrainBreadcrumbLog::defaultFile());
    log.write (text);
}
