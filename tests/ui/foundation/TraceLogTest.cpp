/*
 * Drives the trace log with a hand-moved clock and a temporary user folder, so time stamps and
 * file contents are exact. The log is switched either by calling start() or by dropping marker
 * files on the desktop and calling pollMarkerFiles(), which acts on a marker that fits the current
 * state and then deletes it. Tests that read the file while the log is still on flush it first.
 */
#include "ui/foundation/TraceLog.h"

#include "support/AllocationCounter.h"
#include "support/TempUserFolder.h"
#include "ui/foundation/Settings.h"

#include <gtest/gtest.h>

namespace
{
// Sits at namespace scope because the log receives its clock as a plain function pointer, which
// cannot carry state of its own.
TraceLog::Clock::time_point fakeNow;

TraceLog::Clock::time_point readFakeClock() { return fakeNow; }

void advance (std::chrono::microseconds step) { fakeNow += step; }

class TraceLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A start far from zero, so stamps counted from the clock's origin instead of from start()
        // would be plainly wrong. It also undoes what the previous test advanced.
        fakeNow = TraceLog::Clock::time_point (std::chrono::hours (5));
        ASSERT_TRUE (desktop().createDirectory());
    }

    juce::File desktop() const { return home.home().getChildFile ("Desktop"); }
    juce::File logFile() const { return home.configFolder().getChildFile ("Norvalento/mpe_record.log"); }

    void placeMarker (const char* name) const { ASSERT_TRUE (desktop().getChildFile (name).create()); }
    bool markerExists (const char* name) const { return desktop().getChildFile (name).existsAsFile(); }

    juce::StringArray logLines() const
    {
        juce::StringArray lines;
        // Splitting on both characters leaves an empty token inside each CR LF pair, which the
        // next step removes; blank lines in the log vanish with them.
        lines.addTokens (logFile().loadFileAsString(), "\r\n", "");   // tokens split on CR or LF
        lines.removeEmptyStrings();
        return lines;
    }

    // Declared before the log so that it is built first and destroyed last: the log's file lies
    // inside this folder.
    nvtest::TempUserFolder home;
    TraceLog log { &readFakeClock };
};
} // namespace

TEST_F (TraceLogTest, LinesCarryWholeMillisecondsSinceTheStartAndEndInCrLf)
{
    log.start();
    ASSERT_TRUE (log.enabled.load());
    EXPECT_EQ (log.getLogFile(), logFile());

    advance (std::chrono::microseconds (1999));   // 1.999 ms is still 1 ms
    log.write ("ENG path=MPE");
    // Brings the total to 1999 + 1531001 = 1533000 microseconds, exactly 1533 ms. Adding up steps
    // already cut to whole milliseconds would give 1532.
    advance (std::chrono::microseconds (1531001));
    log.writeString (juce::String (juce::CharPointer_UTF8 ("MIDI-IN [ON ] Ke\xc3\xbd")));
    log.flush();

    EXPECT_EQ (logFile().loadFileAsString(),
               juce::String (juce::CharPointer_UTF8 ("=== MPE Record Log Started ===\r\n"
                                                     "1ms  ENG path=MPE\r\n"
                                                     "1533ms  MIDI-IN [ON ] Ke\xc3\xbd\r\n")));
}

TEST_F (TraceLogTest, BothMarkersInOnePollStartAndStopTheLogAndAreDeleted)
{
    placeMarker (TraceLog::startMarkerName);
    placeMarker (TraceLog::stopMarkerName);

    // The poll has to look at the start marker first. In the other order the stop marker would
    // meet a log that is off and stay on the desktop.
    log.pollMarkerFiles();

    EXPECT_FALSE (log.enabled.load());
    EXPECT_FALSE (markerExists (TraceLog::startMarkerName));
    EXPECT_FALSE (markerExists (TraceLog::stopMarkerName));
    EXPECT_EQ (logLines(), juce::StringArray ({ "=== MPE Record Log Started ===", "=== STOPPED ===" }));
}

TEST_F (TraceLogTest, MarkersThatDoNotMatchTheStateStayOnTheDesktop)
{
    placeMarker (TraceLog::stopMarkerName);
    log.pollMarkerFiles();
    EXPECT_FALSE (log.enabled.load());
    EXPECT_TRUE (markerExists (TraceLog::stopMarkerName));
    // Cleared away before the log goes on, or the next poll would find it and stop the log.
    ASSERT_TRUE (desktop().getChildFile (TraceLog::stopMarkerName).deleteFile());

    log.start();
    placeMarker (TraceLog::startMarkerName);
    log.pollMarkerFiles();
    EXPECT_TRUE (log.enabled.load());
    EXPECT_TRUE (markerExists (TraceLog::startMarkerName));

    // A folder with a marker's name is not a marker.
    ASSERT_TRUE (desktop().getChildFile (TraceLog::stopMarkerName).createDirectory());
    log.pollMarkerFiles();
    EXPECT_TRUE (log.enabled.load());
}

TEST_F (TraceLogTest, ARestartReplacesThePreviousFileAndRestartsTheClock)
{
    log.start();
    advance (std::chrono::seconds (3));
    log.write ("first run");
    placeMarker (TraceLog::stopMarkerName);
    log.pollMarkerFiles();

    advance (std::chrono::seconds (10));
    placeMarker (TraceLog::startMarkerName);
    log.pollMarkerFiles();
    // Had the clock kept running from the first start, the line below would be stamped 13004 ms.
    advance (std::chrono::milliseconds (4));
    log.write ("second run");
    log.flush();

    EXPECT_EQ (logLines(), juce::StringArray ({ "=== MPE Record Log Started ===", "4ms  second run" }));
}

TEST_F (TraceLogTest, AnOffLogWritesNothingAndAllocatesNothing)
{
    {
        // The inner scope keeps the counter to this one call, so the file work further down is not
        // counted.
        nvtest::AllocationCounter allocations;
        log.write ("ignored");
        EXPECT_EQ (allocations.count(), 0u);
    }

    EXPECT_FALSE (logFile().exists());

    log.start();
    placeMarker (TraceLog::stopMarkerName);
    log.pollMarkerFiles();
    log.write ("after stop");

    EXPECT_EQ (logLines(), juce::StringArray ({ "=== MPE Record Log Started ===", "=== STOPPED ===" }));
}

TEST_F (TraceLogTest, AnUnopenableFileLeavesTheLogOnButSilent)
{
    // A folder where the log file should be: the stream cannot open.
    ASSERT_TRUE (logFile().getChildFile ("blocker").createDirectory());

    // The flag says that logging was asked for, not that a file is open; writing and flushing must
    // cope with there being no stream.
    log.start();
    EXPECT_TRUE (log.enabled.load());
    log.write ("lost");
    log.flush();
    EXPECT_TRUE (logFile().isDirectory());
}
