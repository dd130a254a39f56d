#include "voice/calibration/TriggerDiagnosticsLog.h"

#include "platform/KnownFolders.h"

namespace triggerlog
{
juce::File logFolder()
{
    return KnownFolders::userApplicationData().getChildFile ("Norvalento");
}

juce::File diagLogFile()
{
    return logFolder().getChildFile ("trig_diag.log");
}

juce::File teachLogFile()
{
    return logFolder().getChildFile ("trig_teach.log");
}

juce::String stampedLine (const juce::String& line, juce::Time when)
{
    return when.formatted ("%H:%M:%S  ") + line + "\r\n";
}

bool append (const juce::File& file, const juce::String& line, juce::Time when)
{
    // getSize is 0 for a missing file.
    if (file == juce::File() || file.getSize() >= kLogLimitBytes)
        return false;

    // The folder is not made here: without it the line is dropped.
    if (! file.getParentDirectory().isDirectory())
        return false;

    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    out.writeText (stampedLine (line, when), false, false, nullptr);
    out.flush();
    return out.getStatus().wasOk();
}
} // namespace triggerlog
