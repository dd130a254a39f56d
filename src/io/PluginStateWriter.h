#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <vector>

/** Writes a plug-in state straight into its memory block: the container, then the document's text
    element by element as it is produced, with no XML tree in between.

    The text is what the framework's XML writer makes of the same tree on one line: the
    declaration and a blank, each element's attributes in the order they were set, "/>" for an
    element without children, and the framework's escaping of attribute values. Attributes belong
    to the element started last and must come before its first child.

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
    /** Empties the block and writes the container's header and the XML declaration. */
    explicit PluginStateWriter (juce::MemoryBlock& destination);

    PluginStateWriter (const PluginStateWriter&) = delete;
    PluginStateWriter& operator= (const PluginStateWriter&) = delete;

    /** Closes what is still open, writes the zero byte and the text's length and trims the block
        to the container's size. Nothing may be written after it. */
    void finish();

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
            grow (used + n);

        return data + used;
    }

    void grow (std::size_t needed);

    juce::MemoryBlock& block;
    char* data = nullptr;
    std::size_t used = 0;
    std::size_t capacity = 0;

    // The tags of the open elements, back to back, and where each starts: closing an element
    // that has children repeats its tag.
    std::vector<char> openTags;
    std::vector<std::size_t> openTagStarts;
    bool startTagOpen = false;
    bool finished = false;
};
