/*
 * Runs NewsStore against a loopback server, a cache file, settings and a hand-moved clock, mostly
 * supplied by one OnlineFixture per test. Some tests call the parsers or fetchNews directly and
 * can read the result on return; others use fetchOnce, which queues jobs, and must call
 * waitForJobs before looking. Copies of the entries and notes, the cache file, the seen ids and
 * the request counts show what the store accepted. Many cases first load good content, so that a
 * refused document is visible as content left unchanged.
 */
#include "editor/NewsStore.h"

#include "processor/BuildVersion.h"
#include "editor/OnlineTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <system_error>

using nvtest::LoopbackHttpServer;

namespace
{
// Numbering starts at 1, so the section at index i is "Section i+1"; each one takes two lines of
// text.
juce::String bodyWithHeadings (int headings)
{
    juce::String body;

    for (int i = 1; i <= headings; ++i)
        body << "## Section " << i << "\n- line " << i << "\n";

    return body;
}

/** A valid notes document padded with blanks to exactly the given number of bytes. */
juce::String notesDocumentOfSize (size_t bytes)
{
    // Blanks after a JSON document are insignificant and take one byte each, so padding changes
    // the size and nothing else. The requested size must not be below the document's own, or the
    // unsigned subtraction would wrap.
    auto text = nvtest::notesDocument ({ nvtest::versionJson ("1.0.0", "## New\n- A thing") });
    return text + juce::String::repeatedString (" ", static_cast<int> (bytes - text.getNumBytesAsUTF8()));
}

// The brackets are left open, so the text is both very deep and incomplete.
juce::String bracketRun (int depth)
{
    return juce::String::repeatedString ("[", depth);
}
} // namespace

//==============================================================================
TEST (NewsStore, OfflineWithoutCacheGivesTheBuiltInNotesAsTheCurrentVersion)
{
    nvtest::OnlineFixture online;
    auto store = online.makeStore (nvtest::offlineBase());

    store->fetchOnce();
    store->waitForJobs();

    const auto notes = store->copyReleaseNotes (kBuildVersion);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].version, "0.9.9.5");
    EXPECT_TRUE (notes[0].releasedOn.isEmpty());
    ASSERT_EQ (notes[0].sections.size(), 3u);
    EXPECT_EQ (notes[0].sections[0].heading, "Highlights");
    EXPECT_EQ (notes[0].sections[0].lines.size(), 5);
    EXPECT_EQ (notes[0].sections[1].heading, "Improved");
    EXPECT_EQ (notes[0].sections[1].lines.size(), 3);
    EXPECT_EQ (notes[0].sections[2].heading, "Fixed");
    EXPECT_EQ (notes[0].sections[2].lines.size(), 2);
    EXPECT_TRUE (notes[0].sections[2].lines[1].containsIgnoreCase ("connect"));

    // Built-in notes are handed out by copyReleaseNotes but do not count as having release notes,
    // and they are not written to the cache either.
    EXPECT_FALSE (store->hasReleaseNotes());
    EXPECT_EQ (store->countUnseen(), 0);
    EXPECT_FALSE (online.cacheFile().exists());
}

TEST (NewsStore, FetchedNotesAreCachedWithCrLfAndReadBackOffline)
{
    nvtest::OnlineFixture online;
    const auto served = nvtest::notesDocument ({ nvtest::versionJson ("1.2.0", "## New\n- Curves snap\n## Fixed\n- A crash"),
                                                 nvtest::versionJson ("1.1.0", "Plain line") });
    const auto servedWithLf = served.replace ("\"versions\"", "\n\"versions\"");  // a line break to convert
    online.server.setReply ("/notes", LoopbackHttpServer::text (servedWithLf));

    {
        // This store is gone by the end of the block, so the later one has nothing but the file to
        // read from.
        auto store = online.makeStore();
        store->fetchOnce();
        store->waitForJobs();

        EXPECT_TRUE (store->hasReleaseNotes());
        EXPECT_EQ (store->copyReleaseNotes (kBuildVersion).size(), 2u);
        EXPECT_EQ (online.server.countRequests ("/notes"), 1);
        EXPECT_EQ (online.server.countRequests ("/news"), 1);
    }

    juce::MemoryBlock cached;
    ASSERT_TRUE (online.cacheFile().loadFileAsData (cached));
    // The line breaks are the one difference between the reply and the file; the rest is stored as
    // it came.
    EXPECT_EQ (cached.toString(), servedWithLf.replace ("\n", "\r\n"));

    auto offline = online.makeStore (nvtest::offlineBase());
    offline->fetchOnce();
    offline->waitForJobs();

    EXPECT_TRUE (offline->hasReleaseNotes());
    const auto notes = offline->copyReleaseNotes (kBuildVersion);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].version, "1.2.0");
    EXPECT_EQ (notes[0].sections[1].lines[0], "A crash");
    // Text ahead of any heading goes into a section whose heading is empty.
    EXPECT_EQ (notes[1].sections[0].heading, "");
}

TEST (NewsStore, CacheIsReadUpTo2097152BytesAndIgnoredBeyond)
{
    // The two sizes sit on either side of the limit: 2097152 bytes are read, one more and the file
    // is ignored.
    for (const auto size : { size_t { 2097152 }, size_t { 2097153 } })
    {
        nvtest::OnlineFixture online;
        online.cacheFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (online.cacheFile().replaceWithText (notesDocumentOfSize (size)));
        // Writing text can convert line breaks and so change the length; the boundary means
        // nothing unless the size on disk is exact.
        ASSERT_EQ (online.cacheFile().getSize(), static_cast<juce::int64> (size));

        auto store = online.makeStore (nvtest::offlineBase());
        store->fetchOnce();
        store->waitForJobs();

        EXPECT_EQ (store->hasReleaseNotes(), size == 2097152) << size;
    }
}

TEST (NewsStore, SecondFetchOnceDoesNothing)
{
    nvtest::OnlineFixture online;
    auto store = online.makeStore();

    store->fetchOnce();
    // Called while the first jobs may still be running, so the guard has to be set when the work
    // is queued and not when it ends.
    store->fetchOnce();
    store->waitForJobs();

    EXPECT_EQ (online.server.countRequests ("/news"), 1);
    EXPECT_EQ (online.server.countRequests ("/notes"), 1);
}

//==============================================================================
TEST (NewsStore, ReleaseNotesKeepFifteenUsableVersions)
{
    nvtest::OnlineFixture online;
    auto store = online.makeStore (nvtest::offlineBase());

    juce::Array<juce::var> versions;
    // Three unusable items come first: no version, a blank body and a value that is no object.
    // They must not use up places: of 19 items 16 are usable, the first 15 are kept and 1.16 is
    // dropped.
    versions.add (nvtest::versionJson ("", "## Skipped\n- no version"));
    versions.add (nvtest::versionJson ("0.1", "   \n\n"));
    versions.add (juce::var ("not an object"));

    for (int i = 1; i <= 16; ++i)
        versions.add (nvtest::versionJson ("1." + juce::String (i), "- change " + juce::String (i)));

    ASSERT_TRUE (store->parseReleaseNotes (nvtest::notesDocument (versions)));

    const auto notes = store->copyReleaseNotes (kBuildVersion);
    ASSERT_EQ (notes.size(), 15u);
    EXPECT_EQ (notes.front().version, "1.1");
    EXPECT_EQ (notes.back().version, "1.15");
}

TEST (NewsStore, ReleaseNotesDocumentsWithoutAUsableVersionLeaveTheNotes)
{
    nvtest::OnlineFixture online;
    auto store = online.makeStore (nvtest::offlineBase());
    // Loaded first, so that a failed parse which wiped or replaced the notes would show at the
    // end.
    ASSERT_TRUE (store->parseReleaseNotes (nvtest::notesDocument ({ nvtest::versionJson ("2.0", "- kept") })));

    for (const auto* document : { "", "not json", "[1, 2]", "{\"versions\": 5}", "{\"versions\": []}",
                                  "{\"versions\": [{\"version\": \"3.0\", \"body\": \"\"}]}" })
        EXPECT_FALSE (store->parseReleaseNotes (document)) << document;

    EXPECT_EQ (store->copyReleaseNotes (kBuildVersion)[0].version, "2.0");
}

TEST (NewsStore, BodyParsing)
{
    const auto sections = NewsStore::parseReleaseNotesBody (bodyWithHeadings (31));
    ASSERT_EQ (sections.size(), 31u);
    EXPECT_EQ (sections[29].heading, "Section 30");
    EXPECT_EQ (sections[29].lines, juce::StringArray ("line 30"));
    EXPECT_EQ (sections[30].heading, "Section 31");
    EXPECT_TRUE (sections[30].lines.isEmpty());

    // Lines are trimmed before the dash is looked for, so "  - x  " gives "x"; the blank line is
    // dropped and undashed text is kept as it is.
    const auto plain = NewsStore::parseReleaseNotesBody ("First line\r\n\r\n  - x  \r\nlast");
    ASSERT_EQ (plain.size(), 1u);
    EXPECT_EQ (plain[0].heading, "");
    EXPECT_EQ (plain[0].lines, juce::StringArray ({ "First line", "x", "last" }));

    juce::String many;
    // With no heading among them the lines share one section, which is why the cap can be read
    // from the first one.
    for (int i = 0; i < 450; ++i)
        many << "- line " << i << "\n";

    const auto capped = NewsStore::parseReleaseNotesBody (many);
    EXPECT_EQ (capped[0].lines.size(), NewsStore::maxBodyLines);

    // The lengths exclude the leading marks: 60 letters of heading become 40, and 500 letters of
    // line become 400.
    const auto cut = NewsStore::parseReleaseNotesBody ("## " + juce::String::repeatedString ("h", 60) + "\n- "
                                                       + juce::String::repeatedString ("y", 500));
    EXPECT_EQ (cut[0].heading.length(), 40);
    EXPECT_EQ (cut[0].lines[0].length(), 400);
}

//==============================================================================
TEST (NewsStore, NewsKeepsTwentyFiveUsableEntries)
{
    nvtest::OnlineFixture online;

    juce::Array<juce::var> entries;
    // No id, no title and a bare number are skipped without counting, so the 26 good entries fill
    // the 25 places and n26 is left out.
    entries.add (nvtest::newsEntryJson ("", "No id"));
    entries.add (nvtest::newsEntryJson ("no-title", ""));
    entries.add (juce::var (42));

    for (int i = 1; i <= 26; ++i)
        entries.add (nvtest::newsEntryJson ("n" + juce::String (i), "News " + juce::String (i)));

    online.server.setReply ("/news", LoopbackHttpServer::text (nvtest::newsDocument (entries)));
    auto store = online.makeStore();
    // Called directly, the fetch runs on this thread, so the entries can be read without waiting
    // for jobs.
    store->fetchNews();

    const auto kept = store->copyEntries();
    ASSERT_EQ (kept.size(), 25u);
    EXPECT_EQ (kept.front().id, "n1");
    EXPECT_EQ (kept.back().id, "n25");
    EXPECT_EQ (store->countUnseen(), 25);
}

TEST (NewsStore, EmptyEntriesClearTheListAndOtherShapesKeepIt)
{
    nvtest::OnlineFixture online;
    auto store = online.makeStore();

    online.server.setReply ("/news", LoopbackHttpServer::text (nvtest::newsDocumentWith (3)));
    store->fetchNews();
    ASSERT_EQ (store->copyEntries().size(), 3u);

    // None of these has an array under "entries", so each is taken as no answer at all and the
    // three loaded entries stay.
    for (const auto* document : { "{\"other\": []}", "{\"entries\": {}}", "[]", "garbage", "" })
    {
        online.server.setReply ("/news", LoopbackHttpServer::text (document));
        store->fetchNews();
        EXPECT_EQ (store->copyEntries().size(), 3u) << document;
    }

    // An empty array is a valid answer meaning there is no news, unlike the shapes above.
    online.server.setReply ("/news", LoopbackHttpServer::text ("{\"entries\": []}"));
    store->fetchNews();
    EXPECT_TRUE (store->copyEntries().empty());
}

TEST (NewsStore, CallToActionLinksMustLeadToTheMakersDomains)
{
    const auto document = nvtest::newsDocument ({
        nvtest::newsEntryJson ("a", "Kept", "HTTPS://Shop.NORVALENTO.example/Offer?x=1", "Open"),
        nvtest::newsEntryJson ("b", "Plain http", "http://norvalento.example/offer", "Open"),
        nvtest::newsEntryJson ("c", "Fragment trick", "https://evil.example#.norvalento.example", "Open"),
        nvtest::newsEntryJson ("d", "Query trick", "https://evil.example?.norvalento.example", "Open"),
    });

    const auto entries = NewsStore::parseNewsDocument (document);
    ASSERT_TRUE (entries.has_value());
    // A refused link costs the entry its link and button label, not its place in the list.
    ASSERT_EQ (entries->size(), 4u);

    EXPECT_EQ ((*entries)[0].ctaUrl, "HTTPS://Shop.NORVALENTO.example/Offer?x=1");  // letter for letter
    EXPECT_EQ ((*entries)[0].ctaLabel, "Open");

    for (size_t i = 1; i < 4; ++i)
    {
        EXPECT_TRUE ((*entries)[i].ctaUrl.isEmpty()) << i;
        EXPECT_TRUE ((*entries)[i].ctaLabel.isEmpty()) << i;
        EXPECT_EQ ((*entries)[i].ctaDestLabel, "norvalento.example") << i;  // kept, as the store keeps it
    }
}

TEST (NewsStore, FieldsAreCutAndNonTextValuesReadAsEmpty)
{
    // A number reads as its text, so 7 becomes "7", while an object or an array reads as empty.
    // The link has to be an accepted one, because a refused link would empty the label instead of
    // leaving it cut to 40.
    const auto entries = NewsStore::parseNewsDocument (
        "{\"entries\": [{\"id\": 7, \"title\": \"" + juce::String::repeatedString ("t", 200) + "\", \"body\": {\"a\": 1},"
        " \"date_label\": [1, 2], \"cta_label\": \"" + juce::String::repeatedString ("c", 50) + "\","
        " \"cta_url\": \"https://norvalento.example/x\"}]}");

    ASSERT_TRUE (entries.has_value() && entries->size() == 1);
    const auto& entry = entries->front();
    EXPECT_EQ (entry.id, "7");
    EXPECT_EQ (entry.title.length(), 140);
    EXPECT_TRUE (entry.body.isEmpty());
    EXPECT_TRUE (entry.dateLabel.isEmpty());
    EXPECT_EQ (entry.ctaLabel.length(), 40);
}

TEST (NewsStore, MarkAllSeenKeepsTheNewest200Ids)
{
    nvtest::OnlineFixture online;

    for (int i = 0; i < 190; ++i)
        online.settings.seenNewsIds.add ("old" + juce::String (i));

    juce::Array<juce::var> entries;
    // Already among the seen ids, so it neither counts as unseen nor gets added a second time.
    entries.add (nvtest::newsEntryJson ("old189", "Seen before"));

    for (int i = 0; i < 15; ++i)
        entries.add (nvtest::newsEntryJson ("new" + juce::String (i), "Fresh"));

    online.server.setReply ("/news", LoopbackHttpServer::text (nvtest::newsDocument (entries)));
    auto store = online.makeStore();
    store->fetchNews();
    EXPECT_EQ (store->countUnseen(), 15);

    store->markAllSeen();

    const auto& seen = online.settings.seenNewsIds;
    // 190 old ids plus 15 new ones make 205, so the five oldest, old0 to old4, are dropped. That
    // puts old5 at index 0, old189 at 184 and new14 at 199.
    ASSERT_EQ (seen.size(), 200);
    EXPECT_EQ (seen[0], "old5");
    EXPECT_EQ (seen[184], "old189");
    EXPECT_EQ (seen[199], "new14");
    EXPECT_EQ (store->countUnseen(), 0);

    // A second Settings object loads the ids afresh, which shows that marking also saved them.
    Settings reloaded;
    reloaded.load();
    EXPECT_EQ (reloaded.seenNewsIds, seen);
}

//==============================================================================
TEST (NewsStore, OversizedAndDeeplyNestedRepliesChangeNothing)
{
    nvtest::OnlineFixture online;
    auto store = online.makeStore();

    auto padded = [] (const juce::String& document, size_t bytes) {
        return document + juce::String::repeatedString (" ", static_cast<int> (bytes - document.getNumBytesAsUTF8()));
    };

    online.server.setReply ("/news", LoopbackHttpServer::text (padded (nvtest::newsDocumentWith (1), 64000)));
    store->fetchNews();
    ASSERT_EQ (store->copyEntries().size(), 1u);  // exactly at the limit: taken

    // This document would clear the list if it were read, so the surviving entry proves that the
    // extra byte got it refused.
    online.server.setReply ("/news", LoopbackHttpServer::text (padded ("{\"entries\": []}", 64001)));
    store->fetchNews();
    EXPECT_EQ (store->copyEntries().size(), 1u);

    // A parser that recurses once per bracket could exhaust the stack at this depth, so the reply
    // has to be refused before that.
    online.server.setReply ("/news", LoopbackHttpServer::text ("{\"entries\": " + bracketRun (100000)));
    store->fetchNews();
    EXPECT_EQ (store->copyEntries().size(), 1u);

    online.server.setReply ("/notes", LoopbackHttpServer::text (bracketRun (100000)));
    store->fetchReleaseNotes();
    EXPECT_FALSE (store->hasReleaseNotes());
    // A refused reply must not reach the cache either, or the next start would read it again.
    EXPECT_FALSE (online.cacheFile().exists());

    // The notes themselves are valid and one byte too long, so size alone is the ground for
    // refusal.
    online.server.setReply ("/notes", LoopbackHttpServer::text (padded (nvtest::notesDocument ({ nvtest::versionJson ("9", "- x") }),
                                                                        NewsStore::maxReleaseNotesReplyBytes + 1)));
    store->fetchReleaseNotes();
    EXPECT_FALSE (store->hasReleaseNotes());
}

TEST (NewsStore, ADeeplyNestedCacheIsRefused)
{
    nvtest::OnlineFixture online;
    online.cacheFile().getParentDirectory().createDirectory();
    online.cacheFile().replaceWithText ("{\"versions\": " + bracketRun (100000));

    auto store = online.makeStore (nvtest::offlineBase());
    store->fetchOnce();
    store->waitForJobs();

    EXPECT_FALSE (store->hasReleaseNotes());
    // With the cache refused and no server, the single built-in version is what remains.
    EXPECT_EQ (store->copyReleaseNotes (kBuildVersion).size(), 1u);
}

TEST (NewsStore, ATricklingReplyEndsAtItsDeadline)
{
    nvtest::OnlineFixture online;
    const auto document = nvtest::newsDocumentWith (20);
    online.server.setReply ("/news", LoopbackHttpServer::trickle (document, 200));

    auto store = online.makeStore();
    // Queued rather than called, because this thread has to stay free to move the clock while the
    // reply is being read.
    ASSERT_TRUE (store->enqueueJob ([&store] { store->fetchNews(); }));
    // Makes sure that the job is in the middle of the body, so the deadline passes during the read
    // and not before it.
    ASSERT_TRUE (online.server.waitForBodyBytesSent ("/news", 60, 10000));

    online.clock.advance (NewsStore::newsDeadlineMs + 1);
    store->waitForJobs();

    // Had the job read on, the whole (valid) document would have arrived and been taken.
    EXPECT_TRUE (store->copyEntries().empty());
}

TEST (NewsStore, DestructionDuringATrickleReturnsWithinASecond)
{
    nvtest::OnlineFixture online;
    online.server.setReply ("/notes", LoopbackHttpServer::trickle (nvtest::notesDocument ({ nvtest::versionJson ("1", "- x") }), 200));
    online.server.setReply ("/news", LoopbackHttpServer::trickle (nvtest::newsDocumentWith (20), 200));

    auto store = online.makeStore();
    store->fetchOnce();
    // Both jobs must be reading when the store goes; otherwise the destructor would have nothing
    // to interrupt.
    ASSERT_TRUE (online.server.waitForBodyBytesSent ("/news", 40, 10000));
    ASSERT_TRUE (online.server.waitForBodyBytesSent ("/notes", 40, 10000));

    // A steady clock is used because it cannot jump when the system time is changed.
    const auto started = std::chrono::steady_clock::now();
    store.reset();
    const auto took = std::chrono::steady_clock::now() - started;

    EXPECT_LT (took, std::chrono::seconds (1));
}

TEST (NewsStore, AThreadThatCannotStartIsDroppedQuietly)
{
    nvtest::OnlineFixture online;
    int attempts = 0;
    NewsStore store (online.settings, online.cacheFile(), [] { return nvtest::offlineBase(); }, online.clock,
                     [&attempts] (JobThreads::Job) -> std::thread {
                         ++attempts;
                         // The same kind of error std::thread raises when the system has no thread
                         // to give; it must not escape from fetchOnce.
                         throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again));
                     });

    EXPECT_NO_THROW (store.fetchOnce());
    // One attempt each for the news and the notes: the first failure does not keep the second from
    // being tried.
    EXPECT_EQ (attempts, 2);
    // A direct caller does learn of the failure, through the result.
    EXPECT_FALSE (store.enqueueJob ([] {}));
}
