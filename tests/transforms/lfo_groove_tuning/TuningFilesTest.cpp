/*
 * Checks how tunings are read from Scala text files and how they travel to and from the program's
 * own .nvtune files. The import tests write a small scale with writeScala, load it with
 * Tuning::fromScalaFile, then compare the stored offsets or the cents that degreeCents reports.
 * The file tests save with writeTuningFile, inspect the raw text through tuningFileFor and read
 * everything back with loadCustomTunings. The closing test runs only on request and leaves a scale
 * in both formats for an outside reader.
 */
#include "support/TempFolder.h"
#include "support/TempUserFolder.h"
#include "transforms/lfo_groove_tuning/TuningFiles.h"
#include "transforms/lfo_groove_tuning/TuningLists.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Replaces a file of the same name, so a loop can reuse one name for case after case.
juce::File writeScala (const nvtest::TempFolder& folder, const juce::String& name, const juce::String& text)
{
    auto file = folder.file (name);
    file.replaceWithText (text);
    return file;
}

// 1200 cents make an octave: 2 gives 1200, 3/2 gives 701.955, and a ratio below 1 comes out
// negative.
double cents (double ratio)
{
    return 1200.0 * std::log2 (ratio);
}

// The size check has to come first because the loop indexes both lists by the expected length. A
// failed ASSERT leaves only this helper; the calling test carries on.
void expectOffsets (const Tuning& t, const std::vector<double>& expected)
{
    ASSERT_EQ (t.centOffsets.size(), expected.size()) << t.name;

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (t.centOffsets[i], expected[i], 1e-3) << t.name << " degree " << i;
}
} // namespace

TEST (ScalaImport, ReadsRatiosCentsCommentsAndTheFileName)
{
    nvtest::TempFolder folder;

    const auto example = Tuning::fromScalaFile (writeScala (folder, "ji.scl",
        "! a comment before the description\r\ntest\r\n 12\r\n!\r\n100.0\r\n203.910\r\n300.0\r\n386.314\r\n500.0\r\n"
        "600.0\r\n701.955\r\n800.0\r\n884.359\r\n1000.0\r\n1088.269\r\n2/1\r\n"));
    ASSERT_TRUE (example.has_value());
    EXPECT_EQ (example->name, "test");
    EXPECT_EQ (example->category, "Custom");
    EXPECT_FALSE (example->builtIn);
    EXPECT_TRUE (example->rootDependent);
    EXPECT_EQ (example->sourcePath, folder.file ("ji.scl").getFullPathName());
    // Value line k becomes degree k, stored as its distance from k equal semitones: 203.910 - 200
    // = 3.91 for degree 2, 1088.269 - 1100 = -11.731 for degree 11. Degree 0 is implied, and the
    // twelfth value, 2/1, is the period and gets no entry.
    expectOffsets (*example, { 0, 0, 3.91, 0, -13.686, 0, 0, 1.955, 0, -15.641, 0, -11.731 });

    // A degree sounds where its line puts it: 3/2, 2 (that is 2/1), 50 cents, and 0 for a ratio
    // with a zero side.
    const auto values = Tuning::fromScalaFile (writeScala (folder, "v.scl", "values\n6\n3/2\n2\n50.0\n3/0\n0/1\n2/1\n99\n"));
    ASSERT_TRUE (values.has_value());
    EXPECT_FALSE (values->rootDependent);
    // Entry 0 is the implied unison, so 3/2 is degree 1. The sixth value, 2/1, is the period, and
    // the 99 after it lies beyond the declared count, so neither appears here.
    const double sounding[] = { 0, 701.955, 1200, 50, 0, 0 };

    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR (values->degreeCents (k), sounding[k], 1e-3) << k;

    const auto short7 = Tuning::fromScalaFile (writeScala (folder, "s.scl", "short\n7\n100.0\n200.0\n300.0\n400.0\n"));
    ASSERT_TRUE (short7.has_value());
    // The declared count sets the size, not the number of value lines: four values are given, yet
    // there are seven degrees.
    EXPECT_EQ (short7->numIntervals, 7);
    EXPECT_NEAR (short7->degreeCents (4), 400.0, 1e-9);
    EXPECT_EQ (short7->centOffsets[5], 0.0) << "degrees the file leaves out";
    EXPECT_EQ (short7->centOffsets[6], 0.0);

    const auto five = Tuning::fromScalaFile (writeScala (folder, "five.scl", "five\n5\n240.0\n480.0\n720.0\n960.0\n2/1\n"));
    ASSERT_TRUE (five.has_value());
    EXPECT_FALSE (five->rootDependent);
    EXPECT_EQ (five->centOffsets.size(), 5u);

    // An empty first line still counts as the description, so the 3 below it is read as the count
    // and the name falls back to the file name without its extension.
    const auto unnamed = Tuning::fromScalaFile (writeScala (folder, "my scale.scl", "\n3\n100\n200\n2/1\n"));
    ASSERT_TRUE (unnamed.has_value());
    EXPECT_EQ (unnamed->name, "my scale");
    EXPECT_EQ (tuningFileFor (unnamed->name).getFileName(), "my_scale.nvtune");
    // Nine characters that file systems may reject each turn into an underscore, as the space did
    // above. Different names can therefore share a file: "a/b" and "a:b" both give "a_b.nvtune".
    EXPECT_EQ (tuningFileFor ("a/b\\c:d*e?f\"g<h>i|j").getFileName(), "a_b_c_d_e_f_g_h_i_j.nvtune");
}

TEST (ScalaImport, CountsNoTableCanHoldAreRefused)
{
    nvtest::TempFolder folder;

    // Zero, a negative, a number too large for a table, a word, and a number with more digits than
    // a 64-bit integer can hold.
    for (const auto* count : { "0", "-3", "999999999", "notes", "99999999999999999999999" })
    {
        // Declared inside the loop so that a message left by one count cannot satisfy the check
        // for the next.
        juce::String why;
        const auto t = Tuning::fromScalaFile (writeScala (folder, "bad.scl", juce::String ("bad\n") + count + "\n100\n"), &why);
        EXPECT_FALSE (t.has_value()) << count;
        EXPECT_TRUE (why.isNotEmpty()) << count;
    }

    juce::String why;
    EXPECT_FALSE (Tuning::fromScalaFile (folder.file ("missing.scl"), &why).has_value()) << "no count line at all";
    EXPECT_TRUE (why.isNotEmpty());

    // A count of 1024 is accepted, and the table gets its full size even though no value line
    // follows.
    const auto most = Tuning::fromScalaFile (writeScala (folder, "big.scl", "big\n1024\n"));
    ASSERT_TRUE (most.has_value());
    EXPECT_EQ (most->centOffsets.size(), 1024u);
}

TEST (ScalaImport, ValueLinesAsTheFormatReadsThem)
{
    nvtest::TempFolder folder;

    // Each file: a scale of four degrees; what degrees 1..3 sound, or no tuning and the line
    // number the refusal names.
    struct Case
    {
        const char* name;
        const char* text;
        // Holds degrees 1 to 3 only, hence the k - 1 when it is indexed below; degree 0 is left to
        // the other tests.
        std::vector<double> degrees;
        int refusedLine = 0;
    };

    // In the first row 3 means 3/1, about 1901.955 cents, so a degree may lie above the octave.
    // The decimal points in 9. / 8 matter, since integer division would give 1.
    const Case cases[] = {
        { "a bare integer is a ratio", "whole\n4\n9/8\n5/4\n3\n2\n", { cents (9. / 8), cents (1.25), cents (3.0) } },
        { "cents need a period", "cents\n4\n100.\n-5.5\n701.955\n2/1\n", { 100.0, -5.5, 701.955 } },
        { "words after a value are a comment", "tail\n4\n9/8 major whole tone\n400.0\tthird\n3/2 ! fifth\n2/1\n",
          { cents (9. / 8), 400.0, cents (1.5) } },
        { "a line that is no pitch is refused", "garbage\n4\n9/8\nhello there\n3/2\n2/1\n", {}, 4 },
        { "a ratio of words is refused", "ratio\n4\n9/x\n", {}, 3 },
        { "comments anywhere", "! head\ncomments\n! count next\n4\n! first\n9/8\n!\n5/4\n3/2\n! period\n2/1\n",
          { cents (9. / 8), cents (1.25), cents (1.5) } },
        { "CR LF lines", "crlf\r\n4\r\n9/8\r\n5/4\r\n3/2\r\n2/1\r\n", { cents (9. / 8), cents (1.25), cents (1.5) } },
        { "no period line", "short\n4\n9/8\n5/4\n3/2\n", { cents (9. / 8), cents (1.25), cents (1.5) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::String why;
        const auto read = Tuning::fromScalaFile (writeScala (folder, "case.scl", c.text), &why);

        if (c.refusedLine > 0)
        {
            EXPECT_FALSE (read.has_value());
            EXPECT_TRUE (why.startsWith ("Line " + juce::String (c.refusedLine) + " ")) << why;
            continue;
        }

        ASSERT_TRUE (read.has_value()) << why;
        ASSERT_EQ (read->numIntervals, 4);

        for (int k = 1; k <= 3; ++k)
            EXPECT_NEAR (read->degreeCents (k), c.degrees[(size_t) k - 1], 1e-6) << "degree " << k;
    }
}

TEST (TuningFiles, WrittenReadAndListedInNameOrder)
{
    nvtest::TempUserFolder user;
    const auto folder = getTuningsFolder();
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_TRUE (folder.getFullPathName().endsWith ("Norvalento/tunings"));

    Tuning t;
    t.name = "zeta scale";
    t.category = "Custom";
    t.builtIn = false;
    t.numIntervals = 3;
    t.rootDependent = false;
    // One third has no finite decimal form, so it shows whether the file keeps enough digits. The
    // read-back below compares it exactly, which the fifteen threes looked for in the text would
    // not be enough to restore.
    t.centOffsets = { 0.0, 1.0 / 3.0, -12.5 };
    t.sourcePath = "/tmp/zeta.scl";
    writeTuningFile (t);

    const auto text = tuningFileFor (t.name).loadFileAsString();
    EXPECT_FALSE (text.containsChar ('\n')) << "one line";
    EXPECT_TRUE (text.startsWith ("{\"name\": \"zeta scale\", \"category\": \"Custom\", \"rootDependent\": false")) << text;
    EXPECT_TRUE (text.contains ("0.333333333333333")) << text;

    // The same object is saved again under a new name. With the path cleared, the key is left out
    // of the file rather than written empty.
    t.sourcePath.clear();
    t.name = "Alpha";
    writeTuningFile (t);
    EXPECT_FALSE (tuningFileFor ("Alpha").loadFileAsString().contains ("sourcePath"));

    // A bare 5 is valid JSON but no object, so the tuning loads with default fields. The
    // upper-case extension must still match.
    folder.getChildFile ("Beta.NVTUNE").replaceWithText ("5");
    // Of the six files now in the folder three are listed: this one does not parse, the empty one
    // holds no value, and notes.txt has the wrong extension although its content is valid JSON.
    folder.getChildFile ("broken.nvtune").replaceWithText ("{ not json");
    folder.getChildFile ("empty.nvtune").replaceWithText ("");
    folder.getChildFile ("notes.txt").replaceWithText ("{}");

    std::vector<juce::File> files;
    const auto custom = loadCustomTunings (&files);
    ASSERT_EQ (custom.size(), 3u);
    EXPECT_EQ (custom[0].name, "Alpha");
    EXPECT_EQ (custom[1].name, "Custom") << "a file holding the number 5";
    EXPECT_TRUE (custom[1].centOffsets.empty());
    EXPECT_EQ (custom[1].numIntervals, 12);
    EXPECT_EQ (custom[2].name, "zeta scale");
    EXPECT_EQ (custom[2].sourcePath, "/tmp/zeta.scl");
    EXPECT_FALSE (custom[2].rootDependent);
    EXPECT_EQ (custom[2].centOffsets[1], 1.0 / 3.0);
    // The file list runs parallel to the tunings: files[1] is where custom[1] came from.
    ASSERT_EQ (files.size(), 3u);
    EXPECT_EQ (files[1].getFileName(), "Beta.NVTUNE");

    for (const auto& c : custom)
    {
        EXPECT_EQ (c.category, "Custom");
        EXPECT_FALSE (c.builtIn);
    }
}

TEST (TuningFiles, ANineteenStepScaleInCentsIsNineteenEdo)
{
    nvtest::TempFolder folder;
    juce::String text = "19 steps\n19\n";

    // Step 19 writes 1200.000000, the period. Six decimals put each value within 0.000001 cents of
    // the exact step, far inside the 0.001 that expectOffsets allows, and the decimal point makes
    // the line cents rather than a ratio.
    for (int i = 1; i <= 19; ++i)
        text << juce::String (1200.0 * i / 19.0, 6) << "\n";

    const auto read = Tuning::fromScalaFile (writeScala (folder, "19.scl", text));
    ASSERT_TRUE (read.has_value());
    const auto edo = buildEdoTuning (19);
    EXPECT_EQ (read->rootDependent, edo.rootDependent);
    expectOffsets (*read, edo.centOffsets);
}

/** Writes tuning files for the third-party check (check_tuning_files_with_python.py), which reads
    them with Python's own JSON reader and compares them with its own ratio arithmetic. Runs only
    when that check names a folder. */
TEST (TuningFilesForPython, WritesAJustScale)
{
    const auto named = juce::SystemStats::getEnvironmentVariable ("NV_TUNING_FILES_OUT", {});

    // GTEST_SKIP returns from the test body, so an ordinary run creates no folder or file.
    if (named.isEmpty())
        GTEST_SKIP() << "run by the third-party check";

    nvtest::TempUserFolder user;
    const juce::File out (named);
    out.createDirectory();

    // The Scala source is written straight into the named folder, so the outside check finds it
    // beside the converted result.
    const auto scala = out.getChildFile ("just.scl");
    scala.replaceWithText ("Just Twelve\n12\n16/15\n9/8\n6/5\n5/4\n4/3\n45/32\n3/2\n8/5\n5/3\n9/5\n15/8\n2/1\n");
    const auto tuning = Tuning::fromScalaFile (scala);
    ASSERT_TRUE (tuning.has_value());
    writeTuningFile (*tuning);
    // writeTuningFile chooses its own path in the tunings folder, so the result is copied out
    // under the fixed name just.nvtune.
    ASSERT_TRUE (tuningFileFor ("Just Twelve").copyFileTo (out.getChildFile ("just.nvtune")));
}
