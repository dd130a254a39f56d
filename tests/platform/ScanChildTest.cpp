/*
 * Runs batches of files through a scripted child process and checks what the runner makes of good,
 * broken, endless and missing answers. The runner splits the child's answer channel into one
 * result per file, with an outcome and raw output; ScanChildAnswer then parses that output
 * separately. An answer can therefore arrive whole and still be unreadable. The last tests cover
 * the parser alone and a helper that does not exist.
 */
#include "hosting/PluginDescriber.h"
#include "hosting/scan/ScanChildAnswer.h"
#include "platform/ScanChild.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using ScanChild::Outcome;

/** A stand-in for the scan child: for each file it is given, it does what the file says. A file
    starting "CRASH" kills it, "HANG" makes it sleep, "CHATTER" makes it print five megabytes on
    its standard output first, "EXIT___" makes it end after writing the rest; the rest of a file, or
    a whole other file, is written to the answer channel as it is (so a test writes frames of its
    own, good or bad). */
juce::File scriptedChild (const nvtest::TempFolder& temp)
{
    // The script drops its first two arguments and treats the rest as files. It looks at the first
    // 7 bytes of each, and tail -c +8 sends what follows them. Answers go to descriptor 3, apart
    // from standard output. The exec in HANG replaces the shell, so the sleeping process keeps the
    // child's own pid.
    const auto script = temp.file ("child.sh");
    script.replaceWithText ("#!/bin/bash\n"
                            "shift 2\n"
                            "for f in \"$@\"; do\n"
                            "  case \"$(head -c 7 \"$f\")\" in\n"
                            "    CRASH*) kill -SEGV $$ ;;\n"
                            "    HANG*) exec sleep 100 ;;\n"
                            "    CHATTER) yes '<a>' | head -c 5000000; tail -c +8 \"$f\" >&3 ;;\n"
                            "    EXIT___) tail -c +8 \"$f\" >&3; exit 0 ;;\n"
                            "    *) cat \"$f\" >&3 ;;\n"
                            "  esac\n"
                            "done\n",
                            false, false, "\n");
    script.setExecutePermission (true);
    return script;
}

std::string frame (int index, const std::string& body)
{
    // The header holds the file's index and the body's length in bytes, so frame (1, "<a/>") is
    // "NVSCAN 1 4", a newline and the four bytes.
    return "NVSCAN " + std::to_string (index) + " " + std::to_string (body.size()) + "\n" + body;
}

const std::string kOneClass = R"(<PLUGINS><PLUGIN name="Echo" format="VST3" category="Fx|Delay" manufacturer="M" )"
                              R"(version="1" file="/x/Echo.vst3" uniqueId="1234abcd" isInstrument="0" fileTime="0" )"
                              R"(infoUpdateTime="0" numInputs="2" numOutputs="2" isShell="0" hasARAExtension="0" uid="1"/></PLUGINS>)";

/** One file per behaviour, in order, named by its row. */
juce::StringArray writeFiles (const nvtest::TempFolder& temp, const std::vector<std::string>& contents)
{
    juce::StringArray paths;

    for (size_t i = 0; i < contents.size(); ++i)
    {
        const auto file = temp.file ("file" + juce::String ((int) i));
        // Written as raw bytes, because some rows are not valid UTF-8. Each call reuses the names
        // file0, file1 and so on, replacing the contents of the previous row.
        file.replaceWithData (contents[i].data(), contents[i].size());
        paths.add (file.getFullPathName());
    }

    return paths;
}
} // namespace

TEST (ScanChild, EachHostileAnswerIsRefusedWithinItsBoundAndCostsOnlyItsOwnFile)
{
    nvtest::TempFolder temp;
    const auto child = scriptedChild (temp);

    // Each row's file sits between two healthy ones: the files after a bad one are still read.
    struct Row
    {
        const char* what;
        std::string content;
        Outcome outcome;
        bool readable;     // the answer parses as ours (when it came whole)
        int classes;
    };

    // 300000 times "<a>" is 900000 bytes. The frame is still delivered whole, so the outcome is
    // finished and it is the parser that refuses it.
    const std::string deep = [] { std::string s; for (int i = 0; i < 300000; ++i) s += "<a>"; return s; }();
    const Row rows[] = {
        { "healthy", frame (1, kOneClass), Outcome::finished, true, 1 },
        { "damaged frame word", "NVSCAM 1 5\n<a/>", Outcome::damaged, false, 0 },
        { "a header that never ends", std::string (200, '7'), Outcome::damaged, false, 0 },
        { "the answer of another file", frame (2, kOneClass), Outcome::damaged, false, 0 },
        { "truncated by the child's end", "EXIT___" + frame (1, kOneClass).substr (0, 60), Outcome::damaged, false, 0 },
        { "damaged XML", frame (1, "<PLUGINS><PLUGIN name=\"x\"</PLUGINS>"), Outcome::finished, false, 0 },
        { "not UTF-8", frame (1, "<PLUGINS name=\"\xff\xfe\"/>"), Outcome::finished, false, 0 },
        { "deep nesting", frame (1, deep), Outcome::finished, false, 0 },
        { "huge", "NVSCAN 1 2000000\n" + std::string (100000, ' '), Outcome::damaged, false, 0 },
        { "chatty on its standard output", "CHATTER" + frame (1, kOneClass), Outcome::finished, true, 1 },
        { "crash", "CRASH", Outcome::crashed, false, 0 },
        { "hang", "HANG", Outcome::timedOut, false, 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // The row under test has index 1, so a correct frame in it must say 1; the same body
        // framed as 2 counts as damaged.
        const auto paths = writeFiles (temp, { frame (0, kOneClass), row.content, frame (2, kOneClass) });
        std::atomic<int> pid { 0 };
        const auto started = juce::Time::getMillisecondCounter();
        // The hanging file would sleep for 100 seconds, so only the limit of 1500 passed here lets
        // the batch return within the 6 seconds checked below.
        const auto results = ScanChild::runBatch (child, paths, 1500, pid);

        EXPECT_LT (juce::Time::getMillisecondCounter() - started, 6000u);
        // The pid is back to 0 once the batch has returned, so no finished child is still named by
        // it.
        EXPECT_EQ (pid.load(), 0);
        // An ASSERT, since the indexing below needs all three results.
        ASSERT_EQ (results.size(), 3u);
        EXPECT_EQ (results[1].outcome, row.outcome);
        EXPECT_LE (results[1].output.size(), (size_t) ScanChild::kMaxAnswerBytes);

        const auto answer = ScanChildAnswer::parse (results[1].output);
        EXPECT_EQ (answer.readable, row.readable);
        EXPECT_EQ (answer.descriptions.size(), row.classes);

        // One script process walks all the files it is given, so after a crash or a hang the last
        // file can only be answered by another process. Its frame still says 2: the index counts
        // from the start of the batch, not from where the new process begins.
        for (const size_t healthy : { size_t (0), size_t (2) })
        {
            EXPECT_EQ (results[healthy].outcome, Outcome::finished);
            EXPECT_EQ (ScanChildAnswer::parse (results[healthy].output).descriptions.size(), 1);
        }
    }
}

TEST (ScanChild, AnswersNameTheLibraryErrorAndEveryClass)
{
    const auto twoClasses = R"(<PLUGINS><PLUGIN name="A" format="VST3" category="Instrument|Synth" uniqueId="1" isInstrument="1" uid="1"/>)"
                            R"(<PLUGIN name="B" format="VST3" category="Fx" uniqueId="2" isInstrument="0" uid="2"/></PLUGINS>)";
    const auto answer = ScanChildAnswer::parse (twoClasses);
    ASSERT_TRUE (answer.readable);
    ASSERT_EQ (answer.descriptions.size(), 2);
    EXPECT_FALSE (PluginDescriber::isEffectClass (*answer.descriptions[0]));
    EXPECT_TRUE (PluginDescriber::isEffectClass (*answer.descriptions[1]));

    // A library that could not be loaded is still a readable answer: it has an error text and no
    // classes. That keeps it apart from a foreign root element or empty text, which are
    // unreadable.
    const auto broken = ScanChildAnswer::parse (R"(<PLUGINS error="x.so: file too short"/>)");
    EXPECT_TRUE (broken.readable);
    EXPECT_EQ (broken.libraryError, "x.so: file too short");
    EXPECT_TRUE (broken.descriptions.isEmpty());

    EXPECT_FALSE (ScanChildAnswer::parse ("<OTHER/>").readable);
    EXPECT_FALSE (ScanChildAnswer::parse ("").readable);
}

TEST (ScanChild, AMissingHelperStartsNothing)
{
    nvtest::TempFolder temp;
    std::atomic<int> pid { 0 };
    const auto results = ScanChild::runBatch (temp.file ("absent"), { "/a.vst3", "/b.vst3" }, 1000, pid);
    ASSERT_EQ (results.size(), 2u);

    // There is still one result per path, so a caller can match results to files by position.
    for (const auto& result : results)
        EXPECT_EQ (result.outcome, Outcome::notStarted);
}
