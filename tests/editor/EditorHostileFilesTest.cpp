// Open Sketch, Import and the overlay picture given hostile paths: each is refused with what
// failed and why, or read, within a time and memory bound, and the open sketch stays as it was.

#include "editor/EditorTestRig.h"

#include "editor/BackgroundFileRead.h"
#include "editor/SketchNotes.h"
#include "support/HostileFiles.h"
#include "support/TempFolder.h"

#include <map>

namespace
{
using nvtest::EditorTestRig;
using nvtest::Hostile;
using nvtest::noteAt;
using nvtest::stateOf;

constexpr int kSeconds = 20;
constexpr juce::int64 kExtraAddressSpace = juce::int64 (512) << 20;

const char* const kNotASketch = "It is not a Norvalento sketch.";

/** The message each kind gives after "Could not read <name>"; "*" takes any refusal. */
const std::map<Hostile, juce::String> kSketchReasons {
    { Hostile::damaged, kNotASketch },
    { Hostile::truncated, kNotASketch },
    { Hostile::deepNesting, "*" },
    { Hostile::device, "It is a device or a pipe, not a file." },
    { Hostile::fifo, "It is a device or a pipe, not a file." },
    { Hostile::symlinkLoop, "It is a link that leads back to itself." },
    { Hostile::danglingLink, "It is a link to a file that does not exist." },
    { Hostile::folder, "It is a folder, not a file." },
    { Hostile::noPermission, "Permission to read it was denied." },
    { Hostile::huge, "It is larger than 1.0 GB." },
};

nvtest::HostileContent sketchContent (const juce::MemoryBlock& saved)
{
    nvtest::HostileContent content;
    content.good = saved;
    content.damaged = nvtest::bytesOf ("VC2!\x10\x00\x00\x00<Norvalento><Notes");
    content.truncated = juce::MemoryBlock (saved.getData(), std::min<size_t> (40, saved.getSize()));
    // The sketch's own header, then elements nested a hundred thousand deep.
    juce::MemoryOutputStream deep;
    deep.write (saved.getData(), std::min<size_t> (8, saved.getSize()));
    deep << "<Norvalento>";
    for (int i = 0; i < 100000; ++i)
        deep << "<a>";
    content.deepNesting = deep.getMemoryBlock();

    content.hugeSparseBytes = NorvalentoAudioProcessorEditor::kMaxSketchBytes + 1;
    return content;
}

class EditorHostileSketch : public testing::TestWithParam<Hostile>
{
};

TEST_P (EditorHostileSketch, IsRefusedWithItsReasonAndLeavesTheSketch)
{
    const auto kind = GetParam();

    if (kind == Hostile::noPermission && nvtest::readsEverything())
        GTEST_SKIP() << "this process reads every file (root): a refused permission cannot be shown";

    const auto failures = nvtest::runBounded ([kind]() -> std::string
    {
        EditorTestRig rig;
        auto& editor = rig.open();
        auto& store = rig.processor.noteStore;
        store.addNoteWithData (noteAt (40, 0.0));

        juce::MemoryBlock saved;
        rig.processor.getStateInformation (saved);
        const auto before = stateOf (rig.processor);

        nvtest::TempFolder temp;
        const auto file = nvtest::makeHostile (temp, kind, "Song.nv", sketchContent (saved));
        editor.readSketchFile (file);

        // A large file goes to the background read, whose end is posted to the window.
        if (editor.backgroundRead != nullptr)
        {
            editor.backgroundRead->waitUntilDone();
            rig.runScheduled();
        }

        const auto expected = kSketchReasons.at (kind);

        if (rig.messageBoxes.size() != 1)
            return "message boxes: " + std::to_string (rig.messageBoxes.size());

        const auto& shown = rig.messageBoxes[0];

        if (shown.title != "Open Sketch" || ! shown.text.startsWith ("Could not read Song.nv\n"))
            return "shown: " + shown.title.toStdString() + " / " + shown.text.toStdString();

        if (expected != "*" && shown.text.fromFirstOccurrenceOf ("\n", false, false) != expected)
            return "reason: " + shown.text.toStdString();

        if (editor.sketchOpenDialog != nullptr || stateOf (rig.processor) != before)
            return "the sketch changed";

        return {};
    }, kSeconds, kExtraAddressSpace);

    EXPECT_EQ (failures, "") << nvtest::nameOf (kind);
}

INSTANTIATE_TEST_SUITE_P (Table, EditorHostileSketch, testing::ValuesIn (nvtest::kAllHostileKinds),
                          [] (const testing::TestParamInfo<Hostile>& row) { return std::string (nvtest::nameOf (row.param)); });

//==================================================================================================
TEST (EditorHostileFiles, ImportOfALinkLoopADanglingLinkOrAFolderSaysWhy)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& store = rig.processor.noteStore;
    store.addNoteWithData (noteAt (40, 0.0));
    const auto before = stateOf (rig.processor);
    nvtest::TempFolder temp;

    const struct
    {
        Hostile kind;
        const char* reason;
    } rows[] {
        { Hostile::symlinkLoop, "It is a link that leads back to itself." },
        { Hostile::danglingLink, "It is a link to a file that does not exist." },
        { Hostile::folder, "It is a folder, not a file." },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (nvtest::nameOf (row.kind));
        rig.messageBoxes.clear();
        const auto file = nvtest::makeHostile (temp, row.kind, juce::String (nvtest::nameOf (row.kind)) + ".mid", {});
        editor.importNotesFromFile (file);

        ASSERT_EQ (rig.messageBoxes.size(), 1u);
        EXPECT_EQ (rig.messageBoxes[0].title, "Import");
        EXPECT_EQ (rig.messageBoxes[0].text, "Could not read " + file.getFileName() + "\n" + row.reason);
        EXPECT_EQ (stateOf (rig.processor), before);
    }
}
} // namespace
