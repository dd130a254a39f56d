#include "ui/foundation/TraceLog.h"

#include "platform/KnownFolders.h"
#include "ui/foundation/Settings.h"

namespace
{
// The file is read on Windows machines as well; CR LF keeps it readable everywhere.
constexpr const char* lineEnd = "\r\n";
}

TraceLog& TraceLog::get()
{
    static TraceLog instance;
    return instance;
}

TraceLog::TraceLog (ClockFunction clockToUse)
    : clock (clockToUse)
{
}

TraceLog::~TraceLog()
{
    const std::lock_guard<std::mutex> guard (lock);
    stream.reset();
}

juce::File TraceLog::getLogFile() const
{
    return getAppDataFolder().getChildFile (logFileName);
}

juce::int64 TraceLog::elapsedMs() const noexcept
{
    const auto started = Clock::time_point (Clock::duration (startTime.load()));
    return std::chrono::duration_cast<std::chrono::milliseconds> (clock() - started).count();
}

// audio thread: no allocation, no waiting (while the log is off; once a user switches it on,
// each line is formatted and written under the lock)
void TraceLog::write (const char* text)
{
    if (! enabled.load())
        return;

    // Timed before the lock so a line carries the moment its writer asked.
    const auto ms = elapsedMs();

    const std::lock_guard<std::mutex> guard (lock);

    if (stream != nullptr)
        *stream << juce::String (ms) << "ms  " << (text != nullptr ? text : "") << lineEnd;
}

void TraceLog::writeString (const juce::String& text)
{
    if (enabled.load())
        write (text.toRawUTF8());
}

void TraceLog::start()
{
    const auto folder = getAppDataFolder();
    folder.createDirectory();
    const auto file = folder.getChildFile (logFileName);

    {
        const std::lock_guard<std::mutex> guard (lock);

        // A stream still open is kept: deleting its file underneath it would lose every line.
        if (stream == nullptr)
        {
            file.deleteFile();  // every start begins a new file

            auto opened = std::make_unique<juce::FileOutputStream> (file);

            if (opened->openedOk())
                stream = std::move (opened);
        }

        startTime = clock().time_since_epoch().count();

        if (stream != nullptr)
            *stream << "=== MPE Record Log Started ===" << lineEnd;
    }

    enabled = true;
}

void TraceLog::stop()
{
    enabled = false;

    const std::lock_guard<std::mutex> guard (lock);

    if (stream != nullptr)
    {
        *stream << "=== STOPPED ===" << lineEnd;
        stream.reset();
    }
}

void TraceLog::pollMarkerFiles()
{
    const auto desktop = KnownFolders::userDesktop();

    if (const auto marker = desktop.getChildFile (startMarkerName); marker.existsAsFile() && ! enabled.load())
    {
        marker.deleteFile();
        start();
    }

    if (const auto marker = desktop.getChildFile (stopMarkerName); marker.existsAsFile() && enabled.load())
    {
        marker.deleteFile();
        stop();
    }
}

void TraceLog::flush()
{
    const std::lock_guard<std::mutex> guard (lock);

    if (stream != nullptr)
        stream->flush();
}
