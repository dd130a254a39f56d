#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The take drain's step-by-step diagnostic log: one line per call, "HH:MM:SS " and the text,
    every line ended by CR LF. The file is opened and closed for each line, so a crash loses
    nothing written before it. Write errors are ignored: the log must never disturb a take.

    The first line a log writes checks the file once: one larger than kRotateAboveBytes is
    replaced by a file holding only "(rotated)", written beside it and moved over it, with up to
    kMoveAttempts tries kRetryWaitMs apart (another program may hold the file for a moment). */
class DrainBreadcrumbLog
{
public:
    static constexpr juce::int64 kRotateAboveBytes = 1024 * 1024;
    static constexpr int kMoveAttempts = 5;
    static constexpr int kRetryWaitMs = 100;
    static constexpr int kWriteBufferBytes = 16 * 1024;
    static constexpr const char* kFileName = "record_drain_breadcrumbs.log";

    using Wait = std::function<void (int milliseconds)>;

    explicit DrainBreadcrumbLog (juce::File logFile, Wait waitBetweenAttempts = {});

    /** Appends one line stamped with the local time now. */
    void write (const juce::String& text);

    /** One line as written: "HH:MM:SS " and the text, each LF written as CR LF (an existing
        CR LF unchanged), then CR LF. */
    static juce::String formatLine (const juce::String& text, juce::Time when);

    /** "Norvalento/record_drain_breadcrumbs.log" in the user's application-data folder. */
    static juce::File defaultFile();

    const juce::File& getFile() const noexcept { return file; }

private:
    void rotateIfLarge();

    juce::File file;
    Wait wait;
    bool checked = false;
};

/** Writes one line to the process's breadcrumb log, only while the `keepTakeOriginal` setting is
    on; the log's place is fixed at the first line. Message thread only. */
void writeDrainBreadcrumb (const juce::String& text);
