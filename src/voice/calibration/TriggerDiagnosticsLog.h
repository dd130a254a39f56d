#pragma once

#include <juce_core/juce_core.h>

/** The trigger logs, "trig_diag.log" (every decided hit) and "trig_teach.log" (every taught take),
    in the program's folder of the user's application data. A line is appended only while the file
    is under 2 MiB: the logs are for reading back a session, and are never rotated or cut here,
    so a log the user keeps stays whole. A line that cannot be written is dropped quietly; a log
    never changes what the panel does. */
namespace triggerlog
{
constexpr juce::int64 kLogLimitBytes = 2097152;

/** The Norvalento folder of the application data; not created here. */
juce::File logFolder();
juce::File diagLogFile();
juce::File teachLogFile();

/** "%H:%M:%S  " of when, then line, then CR LF. */
juce::String stampedLine (const juce::String& line, juce::Time when);

/** Appends the stamped line while file is under the limit (a missing file counts as empty);
    true when it was written. */
bool append (const juce::File& file, const juce::String& line, juce::Time when);
} // namespace triggerlog
