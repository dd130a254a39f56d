#include "platform/RegularFile.h"

#include "support/HostileFiles.h"

#include <gtest/gtest.h>

namespace
{
using nvtest::Hostile;

/** Content rows are all read here: the gate knows nothing of what a file holds, only what it is;
    the rest give the gate's reason, and the huge one its size. */
juce::String expectedReason (Hostile kind)
{
    return kind == Hostile::huge ? juce::String ("It is larger than 1.0 KB.") : nvtest::gateReasonOf (kind);
}

class RegularFileHostile : public testing::TestWithParam<Hostile>
{
};

TEST_P (RegularFileHostile, RefusesWhatIsNoRegularFileWithItsReasonWithoutWaiting)
{
    const auto kind = GetParam();
    const auto reason = expectedReason (kind);

    if (kind == Hostile::noPermission && nvtest::readsEverything())
        GTEST_SKIP() << "this process reads every file (root): a refused permission cannot be shown";

    nvtest::TempFolder temp;
    nvtest::HostileContent content;
    content.good = nvtest::bytesOf ("fine");
    content.damaged = nvtest::bytesOf ("\xff\xfe garbage");
    content.truncated = nvtest::bytesOf ("fi");
    content.deepNesting = nvtest::nestedBrackets (400);
    content.huge.setSize (1025, true);
    const auto file = nvtest::makeHostile (temp, kind, "any.txt", content);

    const auto failures = nvtest::runBounded ([&]() -> std::string
    {
        juce::MemoryBlock bytes;
        const auto loaded = RegularFile::load (file, bytes, 1024);
        const auto checked = RegularFile::check (file);

        if (loaded.getErrorMessage() != reason)
            return "load said \"" + loaded.getErrorMessage().toStdString() + "\"";

        // The check alone gives the same reason, except for the size it does not look at.
        if (kind != Hostile::huge && checked.getErrorMessage() != reason)
            return "check said \"" + checked.getErrorMessage().toStdString() + "\"";

        if (loaded.failed() && bytes.getSize() != 0)
            return "a refused file left bytes behind";

        return {};
    }, 5, juce::int64 (64) << 20);

    EXPECT_EQ (failures, "") << nvtest::nameOf (kind);
}

INSTANTIATE_TEST_SUITE_P (Table, RegularFileHostile, testing::ValuesIn (nvtest::kAllHostileKinds),
                          [] (const testing::TestParamInfo<Hostile>& row) { return std::string (nvtest::nameOf (row.param)); });

TEST (RegularFile, ReadsAWholeFileUpToTheCapAndNothingPastIt)
{
    nvtest::TempFolder temp;
    const auto file = temp.file ("cap.bin");
    juce::MemoryBlock written (3000, true);
    written[2999] = 7;
    file.replaceWithData (written.getData(), written.getSize());

    juce::MemoryBlock bytes;
    EXPECT_TRUE (RegularFile::load (file, bytes, 3000).wasOk());
    EXPECT_EQ (bytes, written);
    EXPECT_FALSE (RegularFile::load (file, bytes, 2999).wasOk());

    // An empty file is read as empty.
    const auto empty = temp.file ("empty.bin");
    empty.create();
    EXPECT_TRUE (RegularFile::load (empty, bytes, 10).wasOk());
    EXPECT_EQ (bytes.getSize(), 0u);

    // A link to a regular file is followed.
    const auto link = temp.file ("link.bin");
    ASSERT_EQ (::symlink (file.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    EXPECT_TRUE (RegularFile::load (link, bytes, 3000).wasOk());
    EXPECT_EQ (RegularFile::check (temp.file ("missing")).getErrorMessage(), "The file does not exist.");
}
} // namespace
