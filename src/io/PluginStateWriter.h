#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <vector>

/** Writes a plug-in state straight into its memory block or its stream: the container, then the
    document's text element by element as it is produced, with no XML tree in between.

    The text is what the framework's XML writer makes of the same tree on one line: the
    declaration and a blank, each element's attributes in the order they were set, "/>" for an
    element without children, and the framework's escaping of attribute values. Attributes belong
    to the element started last and must come before its first child.

    A writer without the container writes the text alone, for a draft (PluginStateDraft) whose
    text a container writer later takes in with appendText, with the sections that were left for
    later written in between.

    @code
        PluginStateWriter writer (block);
        writer.startElement ("Norvalento");
        writer.setInt ("voiceBus", 2);
        writer.startElement ("Notes");
        writer.endElement();
        writer.endElement();
        writer.finish();
    @endcode
*/
class PluginStateWriter
{
public:
    enum class Container
    {
        wrapped, // the header, the declaration, the text and the zero byte
        none     // the text alone
    };

    /** Empties the block and writes the container's header and the XML declaration (or, without
        the container, nothing yet). */
    explicit PluginStateWriter (juce::MemoryBlock& destination, Container container = Container::wrapped);

    /** Writes the container into the stream from where it stands, in blocks of kStreamBlockBytes
        held in memory one at a time. finish() goes back to fill in the length, so the stream must
        be able to seek (a file's can) unless the whole document fits in one block. */
    explicit PluginStateWriter (juce::OutputStream& destination);

    PluginStateWriter (const PluginStateWriter&) = delete;
    PluginStateWriter& operator= (const PluginStateWriter&) = delete;

    /** Closes what is still open, writes the zero byte and the text's length and trims the block
        to the container's size (without the container: closes what is open and trims). Nothing
        may be written after it. False when the stream refused a write or a seek. */
    bool finish();

    /** A streaming writer's block: large enough that the stream sees few writes, small enough
        to stay in the cache and never cost a large document's size in fresh memory. */
    static constexpr std::size_t kStreamBlockBytes = 256 * 1024;

    //==============================================================================================
    void startElement (const char* tag);
    void startElement (const juce::String& tag);
    void endElement();

    //==============================================================================================
    // Attributes of the element started last, in the document's value forms (see PluginStateCodec).

    void setInt (const char* name, int value);
    void setReal (const char* name, double value);
    /** "1" or "0". */
    void setFlag (const char* name, bool value);
    /** The ARGB bits as a signed 32-bit decimal. */
    void setColour (const char* name, juce::uint32 argb);
    void setText (const char* name, const juce::String& text);
    /** The names joined with "|". */
    void setNameList (const char* name, const juce::StringArray& names);

    /** An element that another part of the program builds as a tree (the theme, the voice routes,
        a hosted plug-in's state), written as a child of the element started last. */
    void writeElement (const juce::XmlElement& element);

    //==============================================================================================
    // Drafts

    /** Where a section that is written later goes: the text's length so far. The element started
        last must already hold a child, so that its end tag comes out the same whether the section
        writes anything or not. */
    std::size_t markSection();

    /** Takes in text that a writer without the container wrote, as it is: it may start or end
        elements that this writer does not track, so nothing may be open here when it comes. */
    void appendText (const char* text, std::size_t length);

private:
    void closeStartTag();
    void startAttribute (const char* name);
    enum class LineBreaks { asReferences, kept };
    void appendEscaped (const juce::String& text, LineBreaks lineBreaks = LineBreaks::asReferences);

    void append (const char* text, std::size_t length)
    {
        char* const at = reserve (length);
        std::memcpy (at, text, length);
        used += length;
    }

    void append (char c)
    {
        *reserve (1) = c;
        ++used;
    }

    /** Room for n more bytes; returns where they go. */
    char* reserve (std::size_t n)
    {
        if (used + n > capacity)
            makeRoom (n);

        return data + used;
    }

    /** A streaming writer hands its block to the stream; any other grows its block. */
    void makeRoom (std::size_t n);
    void grow (std::size_t needed);
    /** Hands the bytes written so far to the stream and starts the block again. */
    void flushToStream();
    void startContainer();
    void fillInLength();
    /** The length of the XML text, once the zero byte is written. */
    std::size_t textLength() const noexcept;

    // A streaming writer's block is its own; any other writes into the destination's.
    juce::MemoryBlock streamBlock;
    juce::MemoryBlock& block;
    juce::OutputStream* const stream = nullptr;
    const Container container;
    char* data = nullptr;
    std::size_t used = 0;
    std::size_t capacity = 0;
    // Where the container starts in the stream, how much of it the stream holds, and whether
    // every write reached it.
    juce::int64 streamStart = 0;
    juce::int64 streamed = 0;
    bool streamOk = true;

    // The tags of the open elements, back to back, and where each starts: closing an element
    // that has children repeats its tag.
    std::vector<char> openTags;
    std::vector<std::size_t> openTagStarts;
    bool startTagOpen = false;
    bool finished = false;
};
