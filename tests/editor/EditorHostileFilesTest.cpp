// Open Sketch, Import and the overlay picture given hostile paths: each is refused with what
// failed and why, or read, within a time and memory bound, and the open sketch stays as it was.

#include "editor/EditorTestRig.h"

#include "editor/BackgroundFileRead.h"
#include "editor/SketchNotes.h"
#include "support/HostileFiles.h"
#include "support/TempFolder.h"

namespace
{
using nvtest::EditorTestRig;
using nvtest::Hostile;
using nvtest::noteAt;
using nvtest::stateOf;

// Both limits go to runBounded with the test body; the second is 512 shifted left by 20, which is
// 536,870,912 bytes or 512 MiB.
constexpr int kSeconds = 20;
constexpr juce::int64 kExtraAddressSpace = juce::int64 (512) << 20;

const char* const kNotASketch = "It is not a Norvalento sketch.";

/** The message each kind gives after "Could not read <name>"; "*" takes any refusal. */
juce::String sketchReasonOf (Hostile kind)
{
    // The reasons are compared as whole text, so a reworded message must be changed here too.
    // Kinds answered by gateReasonOf share their wording with the import test below.
    switch (kind)
    {
        case Hostile::damaged:
        case Hostile::truncated:   return kNotASketch;
        case Hostile::deepNesting: return "*";
        case Hostile::huge:        return "It is larger than 1.0 GB.";
        case Hostile::device:
        case Hostile::fifo:
        case Hostile::symlinkLoop:
        case Hostile::danglingLink:
        case Hostile::folder:
        case Hostile::noPermission: return nvtest::gateReasonOf (kind);
    }

    return {};
}

// Each variant is cut or built from a state the processor has just saved, except the damaged one,
// which is a fixed text breaking off inside its second tag.
nvtest::HostileContent sketchContent (const juce::MemoryBlock& saved)
{
    nvtest::HostileContent content;
    content.good = saved;
    content.damaged = nvtest::bytesOf ("VC2!\x10\x00\x00\x00<Norvalento><Notes");
    // The min keeps the copy inside the block: a saved state under 40 bytes is taken whole.
    content.truncated = juce::MemoryBlock (saved.getData(), std::min<size_t> (40, saved.getSize()));
    // The sketch's own header, then elements nested a hundred thousand deep.
    juce::MemoryOutputStream deep;
    deep.write (saved.getData(), std::min<size_t> (8, saved.getSize()));
    deep << "<Norvalento>";
    // No element is ever closed. At three bytes each the loop adds only 300,000 bytes, so this
    // case tests depth and not size.
    for (int i = 0; i < 100000; ++i)
        deep << "<a>";
    content.deepNesting = deep.getMemoryBlock();

    // One byte past the editor's limit is the smallest size that must be refused.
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

    // The body captures only the kind and builds its own rig. It returns the first mismatch as
    // text, and an empty string means that everything held.
    const auto failures = nvtest::runBounded ([kind]() -> std::string
    {
        EditorTestRig rig;
        auto& editor = rig.open();
        auto& store = rig.processor.noteStore;
        // With a note in the store, a read that cleared or replaced the sketch shows up as a
        // changed state.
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
            // The wait has to come first: until the read has ended, its result may not be posted
            // yet, and runScheduled could find nothing to run.
            editor.backgroundRead->waitUntilDone();
            rig.runScheduled();
        }

        const auto expected = sketchReasonOf (kind);

        // Exactly one box is expected, so both a silent failure and a repeated message are caught;
        // the check also guards the index below.
        if (rig.messageBoxes.size() != 1)
            return "message boxes: " + std::to_string (rig.messageBoxes.size());

        const auto& shown = rig.messageBoxes[0];

        if (shown.title != "Open Sketch" || ! shown.text.startsWith ("Could not read Song.nv\n"))
            return "shown: " + shown.title.toStdString() + " / " + shown.text.toStdString();

        // Everything after the first line break must equal the reason, while "*" accepts any
        // wording.
        if (expected != "*" && shown.text.fromFirstOccurrenceOf ("\n", false, false) != expected)
            return "reason: " + shown.text.toStdString();

        if (editor.sketchOpenDialog != nullptr || stateOf (rig.processor) != before)
            return "the sketch changed";

        return {};
    }, kSeconds, kExtraAddressSpace);

    EXPECT_EQ (failures, "") << nvtest::nameOf (kind);
}

// Each kind becomes a test of its own, named by nameOf, so those names must be unique and valid in
// a test name.
INSTANTIATE_TEST_SUITE_P (Table, EditorHostileSketch, testing::ValuesIn (nvtest::kAllHostileKinds),
                          [] (const testing::TestParamInfo<Hostile>& row) { return std::string (nvtest::nameOf (row.param)); });

//==================================================================================================
TEST (EditorHostileFiles, ImportOfALinkLoopADanglingLinkOrAFolderSaysWhy)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& store = rig.processor.noteStore;
    store.addNoteWithData (noteAt (40, 0.0));
    // Taken once for all three kinds, so a change left by one import also fails the later rounds.
    const auto before = stateOf (rig.processor);
    nvtest::TempFolder temp;

    for (const auto kind : { Hostile::symlinkLoop, Hostile::danglingLink, Hostile::folder })
    {
        SCOPED_TRACE (nvtest::nameOf (kind));
        // The rig is shared, so boxes from the previous kind must go before this one's are
        // counted.
        rig.messageBoxes.clear();
        const auto file = nvtest::makeHostile (temp, kind, juce::String (nvtest::nameOf (kind)) + ".mid", {});
        editor.importNotesFromFile (file);

        ASSERT_EQ (rig.messageBoxes.size(), 1u);
        EXPECT_EQ (rig.messageBoxes[0].title, "Import");
        EXPECT_EQ (rig.messageBoxes[0].text, "Could not read " + file.getFileName() + "\n" + nvtest::gateReasonOf (kind));
        EXPECT_EQ (stateOf (rig.processor), before);
    }
}
} // namespace
