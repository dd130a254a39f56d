// The streamed state writer against the tree writer it replaced: the bytes that writer wrote for
// every document of the state corpus, and element by element the framework's own XML text.

#include "io/PluginStateCorpus.h"
#include "io/PluginStateDraft.h"
#include "io/PluginStateProcessorFixture.h"
#include "io/PluginStateWriter.h"

#include <gtest/gtest.h>

namespace
{
/** Equal blocks, or a failure that shows where they part. */
::testing::AssertionResult sameBytes (const juce::MemoryBlock& actual, const juce::MemoryBlock& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();

    const auto* a = static_cast<const char*> (actual.getData());
    const auto* e = static_cast<const char*> (expected.getData());
    size_t at = 0;

    while (at < actual.getSize() && at < expected.getSize() && a[at] == e[at])
        ++at;

    const auto around = [at] (const char* bytes, size_t size) {
        const auto from = at > 60 ? at - 60 : 0;
        return juce::String::fromUTF8 (bytes + from, (int) (juce::jmin (size, at + 60) - from));
    };

    return ::testing::AssertionFailure() << "sizes " << actual.getSize() << " and " << expected.getSize()
                                         << ", first difference at byte " << at << ":\n  written:  "
                                         << around (a, actual.getSize()) << "\n  expected: "
                                         << around (e, expected.getSize());
}

juce::String frameworkText (const juce::XmlElement& element)
{
    return element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}
/** Set (NV_REWRITE_STATE_CORPUS=1) only when the document's format changes on purpose: the corpus
    is then written anew from the writer, and the difference is reviewed before it is committed. */
bool rewritingCorpus()
{
    return juce::SystemStats::getEnvironmentVariable ("NV_REWRITE_STATE_CORPUS", {}).isNotEmpty();
}
} // namespace

class PluginStateWriterCorpus : public nvtest::PluginStateProcessorFixture
{
};

// The corpus folder holds what the tree writer wrote for each document (the dense state as its
// size and digest): the streamed writer must write exactly that.
TEST_F (PluginStateWriterCorpus, EveryDocumentWritesTheTreeWritersRecordedBytes)
{
    const nvtest::ProcessWideStateAtDefaults defaults;

    for (const auto& entry : nvtest::stateCorpus())
    {
        nvtest::ProcessWideStateAtDefaults::reset();
        auto processor = makeProcessor();
        entry.fill (*processor);

        const auto file = nvtest::stateCorpusFolder().getChildFile (entry.name + ".state");
        const auto written = save (*processor);

        if (rewritingCorpus())
        {
            ASSERT_TRUE (file.replaceWithData (written.getData(), written.getSize())) << entry.name;
            continue;
        }

        juce::MemoryBlock recorded;
        ASSERT_TRUE (file.loadFileAsData (recorded)) << entry.name;
        EXPECT_TRUE (sameBytes (written, recorded)) << entry.name;
    }
}

TEST_F (PluginStateWriterCorpus, TheDenseSketchWritesTheTreeWritersRecordedBytes)
{
    const nvtest::ProcessWideStateAtDefaults defaults;
    auto processor = makeProcessor();
    nvtest::fillDenseState (*processor);
    const auto block = save (*processor);
    const auto file = nvtest::stateCorpusFolder().getChildFile ("dense.digest");

    if (rewritingCorpus())
    {
        ASSERT_TRUE (file.replaceWithText (juce::String ((juce::int64) block.getSize()) + " "
                                           + juce::String::toHexString ((juce::int64) nvtest::stateDigest (block)) + "\n"));
        return;
    }

    const auto recorded = juce::StringArray::fromTokens (file.loadFileAsString().trim(), " ", "");
    ASSERT_EQ (recorded.size(), 2);
    EXPECT_EQ ((juce::int64) block.getSize(), recorded[0].getLargeIntValue());
    EXPECT_EQ (juce::String::toHexString ((juce::int64) nvtest::stateDigest (block)), recorded[1]);
}

// A sketch file is written from a draft into its stream, block by block, the length filled in at
// the end: the bytes must be the memory writer's, from wherever in the stream the document starts.
TEST_F (PluginStateWriterCorpus, ADraftStreamedInBlocksWritesTheBytesOfAWholeSave)
{
    const nvtest::ProcessWideStateAtDefaults defaults;
    auto corpus = nvtest::stateCorpus();
    corpus.push_back ({ "dense", nvtest::fillDenseState });

    for (const auto& entry : corpus)
    {
        nvtest::ProcessWideStateAtDefaults::reset();
        auto processor = makeProcessor();
        entry.fill (*processor);
        const auto saved = save (*processor);

        juce::MemoryOutputStream stream;
        stream.writeString ("ahead");
        const auto start = stream.getPosition();
        ASSERT_TRUE (processor->makeStateDraft().writeTo (stream)) << entry.name;

        const juce::MemoryBlock streamed (static_cast<const char*> (stream.getData()) + start, stream.getDataSize() - (size_t) start);
        EXPECT_TRUE (sameBytes (streamed, saved)) << entry.name;
        EXPECT_EQ (stream.getPosition(), (juce::int64) stream.getDataSize()) << entry.name;
    }
}

TEST_F (PluginStateWriterCorpus, AStreamedDraftStopsOnCancelAndOnARefusedWrite)
{
    /** Takes the first bytes, then refuses every write, as a full disk does. */
    struct FillingStream : juce::MemoryOutputStream
    {
        bool write (const void* bytes, size_t numBytes) override
        {
            return getDataSize() + numBytes <= room && juce::MemoryOutputStream::write (bytes, numBytes);
        }

        size_t room = PluginStateWriter::kStreamBlockBytes * 2;
    };

    auto processor = makeProcessor();
    nvtest::fillDenseState (*processor);
    const auto draft = processor->makeStateDraft();

    FillingStream full;
    EXPECT_FALSE (draft.writeTo (full));

    juce::MemoryOutputStream stream;
    const std::atomic<bool> cancel { true };
    std::atomic<float> progress { 0.0f };
    EXPECT_FALSE (draft.writeTo (stream, &cancel, &progress));
    EXPECT_LT (progress.load(), 1.0f);
}

TEST (PluginStateWriter, AttributeValuesAreEscapedAsTheFrameworkDoes)
{
    auto texts = nvtest::awkwardTexts();
    texts.push_back (juce::String::charToString (0x10FFFF));

    for (const auto& text : texts)
    {
        juce::XmlElement element ("E");
        element.setAttribute ("a", text);

        EXPECT_EQ (nvtest::writtenText ([&] (PluginStateWriter& w) {
                       w.startElement ("E");
                       w.setText ("a", text);
                       w.endElement();
                   }),
                   frameworkText (element))
            << text;
    }
}

TEST (PluginStateWriter, ElementsNestAndCloseAsTheFrameworkWritesThem)
{
    juce::XmlElement root ("Root");
    root.setAttribute ("i", -12);
    root.setAttribute ("r", "0.25");
    auto* empty = root.createNewChildElement ("Empty");
    empty->setAttribute ("f", "1");
    auto* parent = root.createNewChildElement ("Parent");
    parent->createNewChildElement ("Child");
    parent->createNewChildElement ("Child")->setAttribute ("c", "-1");
    root.createNewChildElement ("Last");

    juce::XmlElement foreign ("Theme");
    foreign.setAttribute ("skin", "dark & <light>");
    foreign.addTextElement ("text\nwith a break");
    foreign.createNewChildElement ("Inner");
    root.addChildElement (new juce::XmlElement (foreign));

    const auto streamed = nvtest::writtenText ([&] (PluginStateWriter& w) {
        w.startElement ("Root");
        w.setInt ("i", -12);
        w.setReal ("r", 0.25);
        w.startElement ("Empty");
        w.setFlag ("f", true);
        w.endElement();
        w.startElement ("Parent");
        w.startElement ("Child");
        w.endElement();
        w.startElement (juce::String ("Child"));
        w.setColour ("c", 0xFFFFFFFF);
        w.endElement();
        w.endElement();
        w.startElement ("Last");
        w.endElement();
        w.writeElement (foreign);
        w.endElement();
    });

    EXPECT_EQ (streamed, frameworkText (root));
}

TEST (PluginStateWriter, FinishClosesWhatIsOpenAndFillsInTheContainer)
{
    juce::MemoryBlock block;
    PluginStateWriter writer (block);
    writer.startElement ("Norvalento");
    writer.startElement ("Notes");
    writer.finish();

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    EXPECT_EQ (nvtest::stateText (block), "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Norvalento><Notes/></Norvalento>");
}

TEST (PluginStateWriter, AChildAfterTextStaysOnTheOneLine)
{
    // The framework's single-line writer writes a null line break for this shape (a child with a
    // long start tag or children of its own, after text); a loaded document can hold it, and
    // saving it again must neither crash nor lose the text.
    const juce::String text ("<Outer>a&amp;b\n<Inner long=\"0123456789012345678901234567890123456789012345678901234567890\" "
                             "x=\"1\"><Deep/></Inner></Outer>");
    const auto tree = juce::parseXML (text);
    ASSERT_NE (tree, nullptr);

    EXPECT_EQ (nvtest::writtenText ([&] (PluginStateWriter& w) { w.writeElement (*tree); }), text);
}
