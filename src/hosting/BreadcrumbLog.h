#pragma once

#include <juce_core/juce_core.h>

/** A log of time-stamped lines that survives the process: every step of loading a hosted plug-in
    leaves one, so that after a crash the last line names the step that failed.

    Each line is the local time "HH:MM:SS.mmm", two blanks, the text and CRLF. The log's size is
    looked at once, at its first append: above kRotateBytes it is emptied to kRotatedLine, so a
    log only ever restarts between processes and a crash's own trail is never cut.

    Any thread may append. One lock, shared by every log of the process, keeps lines whole when
    the message thread and a scan thread write at the same moment; a line that cannot be written
    is lost without a word. */
class BreadcrumbLog
{
public:
    explicit BreadcrumbLog (juce::File file);

    void append (const juce::String& text);

    const juce::File& getFile() const noexcept { return file; }

    static constexpr juce::int64 kRotateBytes = 2 * 1024 * 1024;
    static constexpr const char* kRotatedLine = "(rotated - older breadcrumbs discarded)";

    /** One log line for a local time: "HH:MM:SS.mmm", two blanks, the text and CRLF. */
    static juce::String formatLine (juce::Time localTime, const juce::String& text);

private:
    juce::File file;
    bool sizeChecked = false;
};
