/*
 * Pins the files the plug-in host keeps on disk: the description cache, the scan sentinels' names,
 * the in-flight marker and the breadcrumb log. Cache tests write an entry for a made-up bundle,
 * disturb the entry or the binary, and read it back to see whether it is used, ignored or deleted.
 * The log tests cover the line format, the restart of a large log, and two threads writing at
 * once. Text is compared down to its CRLF line ends, because the exact bytes are part of the
 * format.
 */
#include "hosting/BreadcrumbLog.h"
#include "hosting/CrlfTextFile.h"
#include "hosting/SynthHost.h"
#include "hosting/SynthHostFiles.h"

#include "support/HostedInstances.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <thread>

#include <unistd.h>

namespace
{
// Takes the raw bytes and decodes them as UTF-8, so the line ends reach the checks as they are on
// disk.
juce::String readText (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
}

/** A bundle folder holding a Linux binary of the given size (sparse: no disk is used). */
juce::String makeBundle (const juce::File& folder, const juce::String& stem, juce::int64 binaryBytes)
{
    const auto bundle = folder.getChildFile (stem + ".vst3");
    const auto binary = bundle.getChildFile ("Contents").getChildFile ("x86_64-linux").getChildFile (stem + ".so");
    binary.getParentDirectory().createDirectory();
    binary.create();
    // The file must exist before it can be resized, hence create above. Growing it this way writes
    // no data, which makes a 3 GiB case affordable.
    std::filesystem::resize_file (binary.getFullPathName().toStdString(), (std::uintmax_t) binaryBytes);
    return bundle.getFullPathName();
}

// A description filled in by hand, so these tests need no plug-in to be loaded.
juce::PluginDescription describe (const juce::String& name, const juce::String& path)
{
    juce::PluginDescription description;
    description.name = name;
    description.fileOrIdentifier = path;
    description.pluginFormatName = "VST3";
    description.isInstrument = true;
    return description;
}
} // namespace

TEST (SynthHostFiles, NamesFollowThePathHash)
{
    struct Case
    {
        const char* path;
        const char* cacheName;
        const char* sentinelName;
    };

    // Both names come from one 64-bit hash: signed decimal for the cache, unsigned hex without
    // leading zeros for the sentinel. For "a" the hash is 97, which is 61 in hex.
    const Case cases[] = {
        { "", "0.xml", "scan_0.inflight" },
        { "a", "97.xml", "scan_61.inflight" },
        // Negative: a leading "-" in the cache name and the two's complement's 16 digits.
        { "/plugins/Tiny.vst3", "-3017528323757628146.xml", "scan_d61f95fa22bf250e.inflight" },
        // Code points, not UTF-8 bytes.
        { "/home/u/.vst3/\xc3\x9c.vst3", "71630034116722986.xml", "scan_fe7b22f2c6c12a.inflight" },
    };

    for (const auto& c : cases)
    {
        const auto path = juce::String::fromUTF8 (c.path);
        EXPECT_EQ (SynthHostFiles::cacheFileName (path), c.cacheName) << c.path;
        EXPECT_EQ (SynthHostFiles::sentinelFileName (path), c.sentinelName) << c.path;
        // The host's own path functions must lead to the same names, or one part would look for
        // files that another never wrote.
        EXPECT_EQ (SynthHost::getScanSentinelPath (path).getFileName(), c.sentinelName);
        EXPECT_EQ (SynthHost::getDescriptionCachePath (path).getParentDirectory().getFileName(), "plugin_cache");
    }
}

TEST (SynthHostFiles, CacheEntriesHitMissOrGoStale)
{
    nvtest::TempFolder temp;
    const auto folder = temp.folder();
    // Widened before the shift, since 3 << 30 does not fit in a 32-bit int.
    constexpr juce::int64 threeGiB = juce::int64 (3) << 30;

    // One way of disturbing a written entry. hit says whether the read still returns it;
    // cacheFileStays says whether the file survives that read. An outdated entry is deleted, one
    // that is unreadable or belongs to another path is left in place.
    struct Case
    {
        const char* what;
        juce::int64 binaryBytes;
        std::function<void (const juce::File& cache, const juce::String& path)> afterWrite;
        bool hit;
        bool cacheFileStays;
    };

    const auto setAttribute = [] (const char* name, const juce::String& value)
    {
        // Captured by copy, because the returned function runs long after these parameters are
        // gone.
        return [name, value] (const juce::File& cache, const juce::String&)
        {
            auto xml = juce::XmlDocument::parse (cache);
            xml->setAttribute (name, value);
            replaceFileWithCrlfText (cache, xml->toString());
        };
    };

    const Case cases[] = {
        { "fresh", 1234, [] (const juce::File&, const juce::String&) {}, true, true },
        // Its size cut to 32 bits is negative, written and compared the same way.
        { "a sparse 3 GiB binary", threeGiB, [] (const juce::File&, const juce::String&) {}, true, true },
        { "the binary changed size", 1234, [] (const juce::File&, const juce::String& path)
          {
              // From 1234 bytes to 99, so the size stored in the entry no longer matches.
              std::filesystem::resize_file (juce::File (path).getChildFile ("Contents/x86_64-linux").getChildFile (
                                                juce::File (path).getFileNameWithoutExtension() + ".so").getFullPathName().toStdString(), 99);
          }, false, false },
        // Rebuilt to the very same size: only its modification time tells.
        { "the binary was rebuilt at the same size", 1234, [] (const juce::File&, const juce::String& path)
          {
              const auto binary = juce::File (path).getChildFile ("Contents/x86_64-linux").getChildFile (
                                      juce::File (path).getFileNameWithoutExtension() + ".so");
              // A step of five seconds, so the difference would still show in a time kept in whole
              // seconds.
              binary.setLastModificationTime (binary.getLastModificationTime() + juce::RelativeTime::seconds (5));
          }, false, false },
        { "an entry of the older one-description form", 1234, [] (const juce::File& cache, const juce::String&)
          {
              auto xml = juce::XmlDocument::parse (cache);
              // A copy, because the parsed document owns its children. The description becomes the
              // root itself and takes over the size and path attributes, where the present form
              // wraps descriptions in an outer element.
              auto first = std::make_unique<juce::XmlElement> (*xml->getChildElement (0));

              for (auto* name : { SynthHostFiles::kCacheSizeAttribute, SynthHostFiles::kCachePathAttribute })
                  first->setAttribute (name, xml->getStringAttribute (name));

              replaceFileWithCrlfText (cache, first->toString());
          }, false, false },
        { "no size attribute", 1234, [] (const juce::File& cache, const juce::String&)
          {
              auto xml = juce::XmlDocument::parse (cache);
              // Without a size the entry cannot be checked against the binary, so it misses, but
              // it is not removed.
              xml->removeAttribute (SynthHostFiles::kCacheSizeAttribute);
              replaceFileWithCrlfText (cache, xml->toString());
          }, false, true },
        // The hash of another path collided: its entry is not ours, and stays for its own plug-in.
        { "another plug-in's path", 1234, setAttribute (SynthHostFiles::kCachePathAttribute, "/elsewhere/Other.vst3"), false, true },
        { "not XML", 1234, [] (const juce::File& cache, const juce::String&) { cache.replaceWithText ("<PLUGIN"); }, false, true },
    };

    int index = 0;

    for (const auto& c : cases)
    {
        // The running index gives each case its own bundle, and so its own cache file, whatever
        // the cases before it left behind.
        const auto path = makeBundle (folder, "Synth" + juce::String (index++), c.binaryBytes);
        const auto cache = folder.getChildFile ("plugin_cache").getChildFile (SynthHostFiles::cacheFileName (path));
        ASSERT_TRUE (SynthHostFiles::writeCachedDescriptions (cache, path, { describe ("Synth", path) })) << c.what;

        // 3 GiB is 3221225472; less 2^32 that is -1073741824, the value a signed 32-bit cast
        // leaves.
        if (c.binaryBytes == threeGiB)
            EXPECT_EQ (juce::XmlDocument::parse (cache)->getStringAttribute (SynthHostFiles::kCacheSizeAttribute), "-1073741824");

        c.afterWrite (cache, path);
        const auto read = SynthHostFiles::readCachedDescriptions (cache, path);
        EXPECT_EQ (! read.empty(), c.hit) << c.what;
        // Must come after the read, because it is the read that deletes an outdated entry.
        EXPECT_EQ (cache.existsAsFile(), c.cacheFileStays) << c.what;

        if (! read.empty())
        {
            EXPECT_EQ (read.size(), 1u);
            EXPECT_EQ (read.front().name, "Synth");
            EXPECT_EQ (read.front().fileOrIdentifier, path);
        }
    }
}

TEST (SynthHostFiles, CacheFileIsCrlfXmlThatOtherToolsRead)
{
    nvtest::TempFolder temp;
    SynthHost host;
    const auto description = nvtest::describeBundle (host, nvtest::fixSynthBundle());
    const auto cache = temp.folder().getChildFile ("plugin_cache").getChildFile ("entry.xml");
    ASSERT_TRUE (SynthHostFiles::writeCachedDescriptions (cache, nvtest::fixSynthBundle(), { description }));

    const auto text = readText (cache);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // With the CRLF pairs taken out, a newline that remains must have stood without its carriage
    // return.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CRLF";
    EXPECT_TRUE (text.contains ("_cachedFilePath=\"" + nvtest::fixSynthBundle() + "\""));
    // The entry itself is the one file expected in the folder.
    EXPECT_EQ (temp.folder().getChildFile ("plugin_cache").findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no).size(), 1)
        << "no temporary file left";

    // Parsed by a second, independent XML reader, so the form is not judged only by the library
    // that wrote it. Needs python3 on the path.
    juce::ChildProcess python;
    ASSERT_TRUE (python.start (juce::StringArray { "python3", "-c",
                                                   "import sys, xml.etree.ElementTree as E\n"
                                                   "r = E.parse(sys.argv[1]).getroot()\n"
                                                   "print(r.tag, r[0].tag, r[0].get('name'))",
                                                   cache.getFullPathName() }));
    EXPECT_EQ (python.readAllProcessOutput().trim(), "PLUGINS PLUGIN FixSynth");
}

TEST (SynthHostFiles, InFlightMarkerHoldsNamePathLocalTimeAndWriter)
{
    nvtest::TempFolder temp;
    // The folder "sub" does not exist yet, so writing the marker has to create it.
    const auto marker = temp.folder().getChildFile ("sub").getChildFile ("plugin_load_inflight.deadman");
    ASSERT_TRUE (SynthHostFiles::writeDeadman (marker, describe ("Fix Synth", "/plugins/Fix Synth.vst3")));

    const auto text = readText (marker).toStdString();
    // The whole text must match: name, path, time with its zone and the writer's process id,
    // without a line end after it. The marker is written by this process, so the id is known
    // exactly.
    const std::regex form ("Fix Synth\r\n/plugins/Fix Synth\\.vst3\r\n"
                           "\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d{3}(Z|[+-]\\d{2}:\\d{2})\r\n"
                           + std::to_string (::getpid()));
    EXPECT_TRUE (std::regex_match (text, form)) << text;

    EXPECT_EQ (SynthHost::getDeadmanFilePath().getFileName(), "plugin_load_inflight.deadman");
}

TEST (BreadcrumbLog, LinesAreStampedAndEndInCrlf)
{
    // Months count from 0 in juce::Time, so 11 is December; the last argument asks for local time.
    // The stamp shows only the time of day, each part padded with zeros.
    const auto time = juce::Time (2026, 11, 14, 9, 5, 7, 42, true);
    EXPECT_EQ (BreadcrumbLog::formatLine (time, "[0] Load"), "09:05:07.042  [0] Load\r\n");
    // A newline inside the message is turned into CRLF too, and the second line gets no stamp of
    // its own.
    EXPECT_EQ (BreadcrumbLog::formatLine (time, "two\nlines"), "09:05:07.042  two\r\nlines\r\n");

    nvtest::TempFolder temp;
    BreadcrumbLog log (temp.folder().getChildFile ("logs").getChildFile ("plugin_load_breadcrumbs.log"));
    log.append ("[0] first");
    log.append ("  [1] second");

    // Four spaces before the second entry: two after the stamp and two that belong to the message,
    // so indentation is kept.
    const std::regex form ("\\d{2}:\\d{2}:\\d{2}\\.\\d{3}  \\[0\\] first\r\n\\d{2}:\\d{2}:\\d{2}\\.\\d{3}    \\[1\\] second\r\n");
    const auto text = readText (log.getFile()).toStdString();
    EXPECT_TRUE (std::regex_match (text, form)) << text;
}

TEST (BreadcrumbLog, ALargeLogRestartsAtTheFirstLineOnly)
{
    nvtest::TempFolder temp;
    const auto file = temp.folder().getChildFile ("plugin_load_breadcrumbs.log");
    // FileOutputStream starts at the end of an existing file, so the second use below grows the
    // log instead of replacing it.
    const auto pad = [&file] (int mebibytes)
    {
        juce::FileOutputStream out (file);
        const juce::MemoryBlock block ((size_t) mebibytes << 20, true);
        out.write (block.getData(), block.getSize());
    };

    // The file is over the limit before the log object writes anything, which is what its first
    // line reacts to.
    pad (3);
    BreadcrumbLog log (file);
    log.append ("after");

    const auto text = readText (file);
    EXPECT_TRUE (text.startsWith ("(rotated - older breadcrumbs discarded)\r\n")) << text.substring (0, 60);
    EXPECT_TRUE (text.endsWith ("  after\r\n"));
    // 39 characters and CRLF for the notice, 12 for the time stamp, 2 spaces, then "after" with
    // CRLF: 62 in all, so none of the padding is left.
    EXPECT_EQ (text.length(), 41 + 12 + 2 + 7);

    // Grown past the limit within the process: kept whole until the next process's first line.
    pad (3);
    log.append ("still here");
    // The size is what tells here: a log restarted a second time would also begin with the notice,
    // but would be small.
    EXPECT_GT (file.getSize(), BreadcrumbLog::kRotateBytes);
    EXPECT_TRUE (readText (file).startsWith ("(rotated"));
}

TEST (BreadcrumbLog, LinesFromTwoThreadsNeverMix)
{
    nvtest::TempFolder temp;
    const auto file = temp.folder().getChildFile ("plugin_load_breadcrumbs.log");
    BreadcrumbLog log (file);
    // Long lines and many of them, to give the two writers plenty of chances to overlap.
    constexpr int linesEach = 400;

    const auto writer = [&log] (char letter)
    {
        const auto text = juce::String::repeatedString (juce::String::charToString (letter), 300);

        for (int i = 0; i < linesEach; ++i)
            log.append (text);
    };

    std::thread a (writer, 'a');
    std::thread b (writer, 'b');
    // Both writers must be done before the file is read, and before log, which they use by
    // reference, goes out of scope.
    a.join();
    b.join();

    // Split at the newline alone, so each line keeps its carriage return and the pattern below
    // ends in one.
    const auto lines = juce::StringArray::fromTokens (readText (file), "\n", "");
    // One stamp and then 300 of the same letter: a line holding both letters, or cut short, does
    // not match.
    const std::regex whole ("\\d{2}:\\d{2}:\\d{2}\\.\\d{3}  (a{300}|b{300})\r");
    int count = 0;

    for (const auto& line : lines)
    {
        // The text after the last newline is an empty token and not a log line.
        if (line.isEmpty())
            continue;

        ++count;
        EXPECT_TRUE (std::regex_match (line.toStdString(), whole)) << line.substring (0, 40);
    }

    // 800 lines in all; the count catches lines that were lost, which the pattern alone would not
    // notice.
    EXPECT_EQ (count, 2 * linesEach);
}
