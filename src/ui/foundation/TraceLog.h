#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

/** The optional diagnostic log of MIDI events, "mpe_record.log" in the per-user folder.

    Off until the user puts a file named "MPE_RECORD_LOG" on the desktop; a file named
    "MPE_RECORD_STOP" switches it off again. The editor's timer polls for them. Each event is
    one line: the whole milliseconds since the log started, "ms", two blanks and the text.

    Writers test `enabled` before they build an event text, so a log that is off costs one
    atomic read per event.
*/
class TraceLog
{
public:
    using Clock = std::chrono::steady_clock;
    using ClockFunction = Clock::time_point (*)();

    static constexpr const char* logFileName = "mpe_record.log";
    static constexpr const char* startMarkerName = "MPE_RECORD_LOG";
    static constexpr const char* stopMarkerName = "MPE_RECORD_STOP";

    /** The one log, created closed and off. */
    static TraceLog& get();

    /** A closed, switched-off log; get() is the normal way in. The clock is replaceable so
        tests can drive time. */
    explicit TraceLog (ClockFunction clock = &Clock::now);
    ~TraceLog();

    /** Writes one event line when the log is on. */
    void write (const char* text);

    /** As write(), with the string's UTF-8 text. */
    void writeString (const juce::String& text);

    /** Starts a new log file (the previous one is replaced) and switches the log on. */
    void start();

    /** Acts on the desktop marker files: starts on "MPE_RECORD_LOG" while off, stops on
        "MPE_RECORD_STOP" while on, deleting each marker it acts on. */
    void pollMarkerFiles();

    /** Pushes buffered lines to the file; the editor calls it after every poll. */
    void flush();

    juce::File getLogFile() const;

    std::atomic<bool> enabled { false };

private:
    void stop();
    juce::int64 elapsedMs() const noexcept;

    ClockFunction clock;
    std::mutex lock;
    std::unique_ptr<juce::FileOutputStream> stream;
    std::atomic<Clock::rep> startTime { 0 };   // clock ticks; read by writers before they lock

    JUCE_DECLARE_NON_COPYABLE (TraceLog)
};
