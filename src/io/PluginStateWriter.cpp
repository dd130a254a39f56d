#include "io/PluginStateWriter.h"

#include "io/PluginStateCodec.h"

#include <charconv>
#include <cstring>

namespace
{
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
constexpr std::size_t kLengthOffset = 4;
constexpr std::size_t kInitialCapacity = 64 * 1024;

/** The characters the framework writes as they are inside an attribute value: letters, digits,
    the blank and some punctuation. Everything else is escaped. */
struct LegalCharacters
{
    bool legal[128] {};

    constexpr LegalCharacters()
    {
        for (int c = 'a'; c <= 'z'; ++c) legal[c] = true;
        for (int c = 'A'; c <= 'Z'; ++c) legal[c] = true;
        for (int c = '0'; c <= '9'; ++c) legal[c] = true;

        for (const char c : " .,;:-()_+=?!$#@[]/|*%~{}'\\")
            if (c != 0)
                legal[(int) c] = true;
    }
};

constexpr LegalCharacters kLegal;
} // namespace

PluginStateWriter::PluginStateWriter (juce::MemoryBlock& destination, Container containerToWrite)
    : block (destination), container (containerToWrite)
{
    block.reset();
    grow (kInitialCapacity);

    if (container == Container::wrapped)
        startContainer();
}

PluginStateWriter::PluginStateWriter (juce::OutputStream& destination)
    : block (streamBlock), stream (&destination), container (Container::wrapped)
{
    streamStart = destination.getPosition();
    grow (kStreamBlockBytes);
    startContainer();
}

void PluginStateWriter::startContainer()
{
    // The magic, then room for the length that finish() fills in.
    const auto magic = juce::ByteOrder::swapIfBigEndian (PluginStateCodec::kMagic);
    append (reinterpret_cast<const char*> (&magic), sizeof (magic));
    append ("\0\0\0\0", 4);
    append (kDeclaration, std::strlen (kDeclaration));
}

bool PluginStateWriter::finish()
{
    if (finished)
        return streamOk;

    while (! openTagStarts.empty())
        endElement();

    finished = true;

    if (container == Container::none)
    {
        block.setSize (used, false);
        return true;
    }

    append ('\0');

    if (stream == nullptr)
    {
        fillInLength();
        block.setSize (used, false);
        return true;
    }

    // A document that fit in one block still has its header here; a larger one is mended in the
    // stream.
    if (streamed == 0)
        fillInLength();

    const bool mendInStream = streamed > 0;
    flushToStream();

    if (mendInStream && streamOk)
    {
        const auto end = streamStart + streamed;
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian ((juce::uint32) textLength());
        streamOk = stream->setPosition (streamStart + (juce::int64) kLengthOffset)
                   && stream->write (&littleEndian, sizeof (littleEndian)) && stream->setPosition (end);
    }

    return streamOk;
}

std::size_t PluginStateWriter::textLength() const noexcept
{
    return (std::size_t) streamed + used - (std::size_t) PluginStateCodec::kHeaderBytes - 1;
}

void PluginStateWriter::fillInLength()
{
    const auto littleEndian = juce::ByteOrder::swapIfBigEndian ((juce::uint32) textLength());
    std::memcpy (data + kLengthOffset, &littleEndian, sizeof (littleEndian));
}

void PluginStateWriter::makeRoom (std::size_t n)
{
    if (stream != nullptr)
    {
        flushToStream();

        if (n <= capacity)
            return;
    }

    grow (used + n);
}

void PluginStateWriter::grow (std::size_t needed)
{
    // Doubling keeps a 60 MB document to a few dozen reallocations, which move pages rather than
    // copy them once the block is large.
    auto newCapacity = juce::jmax (capacity, kInitialCapacity);

    while (newCapacity < needed)
        newCapacity *= 2;

    block.setSize (newCapacity, false);
    data = static_cast<char*> (block.getData());
    capacity = newCapacity;
}

void PluginStateWriter::flushToStream()
{
    // After a refused write the rest is dropped: the document is lost either way, and the caller
    // hears it from finish().
    if (used > 0 && streamOk)
        streamOk = stream->write (data, used);

    streamed += (juce::int64) used;
    used = 0;
}

//==================================================================================================
void PluginStateWriter::closeStartTag()
{
    if (startTagOpen)
    {
        append ('>');
        startTagOpen = false;
    }
}

void PluginStateWriter::startElement (const char* tag)
{
    jassert (! finished);
    closeStartTag();

    const auto length = std::strlen (tag);
    char* const at = reserve (length + 1);
    at[0] = '<';
    std::memcpy (at + 1, tag, length);
    used += length + 1;

    openTagStarts.push_back (openTags.size());
    openTags.insert (openTags.end(), tag, tag + length);
    startTagOpen = true;
}

void PluginStateWriter::startElement (const juce::String& tag)
{
    startElement (tag.toRawUTF8());
}

void PluginStateWriter::endElement()
{
    jassert (! openTagStarts.empty());

    const auto start = openTagStarts.back();

    if (startTagOpen)
    {
        append ("/>", 2);
        startTagOpen = false;
    }
    else
    {
        append ("</", 2);
        append (openTags.data() + start, openTags.size() - start);
        append ('>');
    }

    openTags.resize (start);
    openTagStarts.pop_back();
}

//==================================================================================================
void PluginStateWriter::startAttribute (const char* name)
{
    // Attributes after a child would belong to no tag in the text.
    jassert (startTagOpen);

    const auto length = std::strlen (name);
    char* const at = reserve (length + 3);
    at[0] = ' ';
    std::memcpy (at + 1, name, length);
    at[length + 1] = '=';
    at[length + 2] = '"';
    used += length + 3;
}

void PluginStateWriter::setInt (const char* name, int value)
{
    startAttribute (name);
    char* const at = reserve (16);
    char* const end = std::to_chars (at, at + 15, value).ptr;
    *end = '"';
    used += (std::size_t) (end + 1 - at);
}

void PluginStateWriter::setReal (const char* name, double value)
{
    // Reals hold only digits, signs, points and letters: nothing to escape.
    startAttribute (name);
    char* const at = reserve (PluginStateCodec::kMaxRealChars + 1);
    const auto length = (std::size_t) PluginStateCodec::formatReal (value, at);
    at[length] = '"';
    used += length + 1;
}

void PluginStateWriter::setFlag (const char* name, bool value)
{
    startAttribute (name);
    append (value ? '1' : '0');
    append ('"');
}

void PluginStateWriter::setColour (const char* name, juce::uint32 argb)
{
    setInt (name, (int) (juce::int32) argb);
}

void PluginStateWriter::setText (const char* name, const juce::String& text)
{
    startAttribute (name);
    appendEscaped (text);
    append ('"');
}

void PluginStateWriter::setNameList (const char* name, const juce::StringArray& names)
{
    setText (name, names.joinIntoString ("|"));
}

void PluginStateWriter::appendEscaped (const juce::String& text, LineBreaks lineBreaks)
{
    // As the framework escapes a value: legal ASCII as it is, the four markup characters as
    // entities, every other character (controls, anything beyond ASCII) as a decimal character
    // reference. Line breaks are references inside an attribute and kept as they are in text.
    for (auto t = text.getCharPointer();;)
    {
        const auto c = (juce::uint32) t.getAndAdvance();

        if (c == 0)
            break;

        if (c < 128 && kLegal.legal[c])
        {
            append ((char) c);
            continue;
        }

        switch (c)
        {
            case '&': append ("&amp;", 5); break;
            case '"': append ("&quot;", 6); break;
            case '>': append ("&gt;", 4); break;
            case '<': append ("&lt;", 4); break;

            case '\n':
            case '\r':
                if (lineBreaks == LineBreaks::kept)
                {
                    append ((char) c);
                    break;
                }
                [[fallthrough]];

            default:
            {
                char reference[16] = { '&', '#' };
                char* const end = std::to_chars (reference + 2, reference + sizeof (reference) - 1, (int) c).ptr;
                *end = ';';
                append (reference, (std::size_t) (end + 1 - reference));
                break;
            }
        }
    }
}

void PluginStateWriter::writeElement (const juce::XmlElement& element)
{
    // Written here rather than by the framework's own single-line writer: that one writes a null
    // line break (and crashes) for an element that follows text inside an element. For every
    // other tree the text is the same as the framework's.
    if (element.isTextElement())
    {
        closeStartTag();
        appendEscaped (element.getText(), LineBreaks::kept);
        return;
    }

    startElement (element.getTagName());

    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        startAttribute (element.getAttributeName (i).toRawUTF8());
        appendEscaped (element.getAttributeValue (i), LineBreaks::asReferences);
        append ('"');
    }

    for (auto* child : element.getChildIterator())
        writeElement (*child);

    endElement();
}

//==================================================================================================
std::size_t PluginStateWriter::markSection()
{
    // A section written later cannot decide between "/>" and an end tag any more.
    jassert (! startTagOpen && ! openTagStarts.empty());
    jassert (stream == nullptr);
    return used;
}

void PluginStateWriter::appendText (const char* text, std::size_t length)
{
    jassert (! startTagOpen && openTagStarts.empty());

    // Long text goes to the stream as it is rather than through the block.
    if (stream != nullptr && length > capacity)
    {
        flushToStream();

        if (streamOk)
            streamOk = stream->write (text, length);

        streamed += (juce::int64) length;
        return;
    }

    append (text, length);
}
