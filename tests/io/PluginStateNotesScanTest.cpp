// A large document is parsed without its notes and each note alone: the notes, the rest of the
// document and the refusals come out as a whole parse gives them, whatever the text holds around
// and inside the notes.

#include "io/PluginStateCodec.h"
#include "io/PluginStateNotesScan.h"
#include "io/PluginStateTestSupport.h"
#include "io/PreparedState.h"
#include "model/ChunkedNoteLoad.h"
#include "model/NoteStore.h"
#include "support/SketchText.h"

#include <gtest/gtest.h>

namespace
{
/** Enough plain notes to take a document past the size parsed note by note. */
juce::String manyNotes()
{
    juce::MemoryOutputStream text;

    // Ends by size and not by count, so it follows the threshold if that changes. For i = 50 the
    // note is 36 + 2 = 38, the start 12.5 and the second point's pitch 1 * 0.25 = 0.25.
    for (int i = 0; text.getDataSize() < kNotesParsedAloneBytes; ++i)
        text << "<Note nn=\"" << (36 + i % 48) << "\" start=\"" << i * 0.25 << "\" len=\"0.5\" vel=\"100\" relVel=\"64\">"
             << "<PP t=\"0.0\" p=\"0.0\"/><PP t=\"1.0\" p=\"" << (i % 7) * 0.25 << "\" org=\"1\"/></Note>";

    return text.toString();
}

std::vector<Note> withoutIds (std::vector<Note> notes)
{
    // Ids belong to the store a note was put in. Cleared, two notes compare by content alone; the
    // list is a copy, so the caller's ids stay.
    for (auto& note : notes)
        note.id = 0;

    return notes;
}

/** The notes a prepared state brings, as the store holds them once put in. */
std::vector<Note> preparedNotes (PreparedState& prepared)
{
    NoteStore store;

    if (prepared.notes != nullptr)
    {
        // The same calls with the same flag as in the whole parse below, so whatever the store
        // does to notes on the way in happens on both sides and a difference can only come from
        // the parsing.
        prepared.notes->start (store, true);
        prepared.notes->finish();
    }

    return withoutIds (store.copyNotes());
}

/** The notes of the same text parsed whole, as a state load reads them. */
std::optional<std::vector<Note>> wholeParseNotes (const juce::MemoryBlock& block)
{
    const auto document = PluginStateCodec::readDocument (block.getData(), (int) block.getSize());

    // No value means the document was refused, which is different from an empty list of notes.
    if (document == nullptr)
        return std::nullopt;

    // Required by the reader as an output; the comparison does not use it.
    int largestLinkGroup = 0;
    auto notes = PluginStateNotes::readNotes (
        PluginStateCodec::findChild (document->document_element(), PluginStateNotes::kElementTag), largestLinkGroup);
    NoteStore store;
    ChunkedNoteLoad load (std::move (*notes));
    load.start (store, true);
    load.finish();
    return withoutIds (store.copyNotes());
}
} // namespace

TEST (PluginStateNotesScan, FindsTheRootsNotesAndEachOfItsChildren)
{
    // The text is full of look-alikes: "<Notes>" inside a value, a section with its own Notes, a
    // tag inside a comment, CDATA, and a second Notes element after the one wanted.
    const std::string text = "<?xml version=\"1.0\"?> <Norvalento a=\"<Notes>\"><Other><Notes><X/></Notes></Other>"
                             "<Notes b='>/'><Note nn=\"1\"/><!-- <Note> --><Note><PP t=\"0\"/></Note><![CDATA[<y>]]>"
                             "<Weird/></Notes><Notes><Note/></Notes></Norvalento>";
    const auto scan = PluginStateNotesScan::scan (text.data(), text.size());
    ASSERT_TRUE (scan.has_value());

    std::vector<std::string> children;

    // Each child is a pair of offsets, the second one past its end, so their difference is the
    // length.
    for (const auto& [first, last] : scan->children)
        children.push_back (text.substr (first, last - first));

    EXPECT_EQ (children, (std::vector<std::string> { "<Note nn=\"1\"/>", "<Note><PP t=\"0\"/></Note>", "<Weird/>" }));
    // The content runs from just behind the opening tag, 14 characters long here despite the ">"
    // in its value, up to the "<" of the end tag. Cutting that range out leaves an empty Notes
    // element.
    EXPECT_EQ (text.substr (scan->contentEnd, 8), "</Notes>");
    EXPECT_EQ (text.substr (scan->contentStart - 14, 14), "<Notes b='>/'>");

    // Text the scan does not follow is left to a whole parse.
    for (const std::string odd : { "<Norvalento><Notes><Note></Norvalento>", "<Norvalento/><Norvalento><Notes/></Norvalento>",
                                   "<Norvalento><Notes><Note a=\"1></Notes></Norvalento>", "<Norvalento>",
                                   "<!DOCTYPE x><Norvalento><Notes/></Norvalento>", "<Norvalento><Other/></Norvalento>" })
    {
        // Some of these are well formed, such as the last, which merely has no Notes. An empty
        // result therefore means that the scan gives up, not that the document is bad.
        SCOPED_TRACE (odd);
        EXPECT_FALSE (PluginStateNotesScan::scan (odd.data(), odd.size()).has_value());
    }
}

TEST (PluginStateNotesScan, ALargeDocumentReadNoteByNoteGivesWhatAWholeParseGives)
{
    const auto many = manyNotes();

    const struct
    {
        const char* name;
        juce::String rootText;
        // Whether both ways of reading should accept the document.
        bool isDocument;
    } cases[] = {
        { "plain", "<Norvalento version=\"1\"><Notes>" + many + "</Notes><CCLanes/></Norvalento>", true },
        { "values holding tag characters, comments and text between notes",
          "<Norvalento instanceName=\"a > b / c\"><Notes><!-- a <Note> in a comment -->" + many
              + " some text <![CDATA[ <Note nn=\"5\"/> ]]><Other nn=\"70\" start=\"1e300\"><PP t=\"0.5\" p=\"1\"/></Other>"
                "</Notes></Norvalento>",
          true },
        { "another section with a Notes child of its own",
          "<Norvalento><HostedPlugin><Notes><Note nn=\"1\"/></Notes></HostedPlugin><Notes>" + many + "</Notes></Norvalento>", true },
        { "the legacy root", "<Kalvirel><Notes>" + many + "</Notes></Kalvirel>", true },
        { "another root", "<Other><Notes>" + many + "</Notes></Other>", false },
        { "a note that does not parse", "<Norvalento><Notes>" + many + "<Note nn=\"1\"><PP></Note></Notes></Norvalento>", false },
        { "a note left open", "<Norvalento><Notes>" + many + "<Note></Notes></Norvalento>", false },
        { "an end tag that is not the root's", "<Norvalento><Notes>" + many + "</Notes></Nope>", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto block = nvtest::stateFromXml (c.rootText);
        // A smaller block would not be read note by note, and the test would compare a whole parse
        // with itself.
        ASSERT_GE (block.getSize(), kNotesParsedAloneBytes);

        const auto prepared = prepareState (block.getData(), block.getSize());
        const auto whole = wholeParseNotes (block);
        // Both results are held against the expected answer and not just against each other, so
        // two matching wrong answers still fail.
        ASSERT_EQ (prepared != nullptr, c.isDocument);
        ASSERT_EQ (whole.has_value(), c.isDocument);

        if (! c.isDocument)
            continue;

        const auto notes = preparedNotes (*prepared);
        // Keeps two empty or nearly empty lists from passing as equal.
        EXPECT_GT (notes.size(), 1000u);
        ASSERT_EQ (notes.size(), whole->size());

        // Compared one at a time, so a failure names the note instead of printing the whole list.
        for (size_t i = 0; i < notes.size(); ++i)
            ASSERT_EQ (nvtest::notesText (std::vector<Note> { notes[i] }), nvtest::notesText (std::vector<Note> { (*whole)[i] }))
                << "note " << i;

        // The rest of the document is there, with an empty "Notes" in its place.
        const auto root = prepared->document->document_element();
        const auto notesElement = PluginStateCodec::findChild (root, PluginStateNotes::kElementTag);
        ASSERT_TRUE (notesElement);
        // A child here would mean that the notes had been parsed along with the rest after all.
        EXPECT_FALSE (notesElement.first_child());
    }
}
