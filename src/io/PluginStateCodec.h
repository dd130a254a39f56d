#pragma once

#include <juce_core/juce_core.h>

#include <pugixml.hpp>

#include <cstring>
#include <memory>

/** How the plug-in state is stored: the binary wrapper around the document's XML text, the root
    element, and the text form of every kind of value the document holds.

    The wrapper is "VC2!", the XML text's length as an unsigned 32-bit little-endian number, the
    UTF-8 text written on one line, and a zero byte (PluginStateWriter writes it). Every value is
    an XML attribute. Reading is lenient as the document has always been read (text without a
    number reads as 0); a missing attribute gives the caller's default.

    A document is parsed with pugixml into a tree of pugi::xml_node handles that stay valid while
    the document lives. */
class PluginStateCodec
{
public:
    static constexpr const char* kRootTag = "Norvalento";
    /** Documents saved under the product's former name load the same. */
    static constexpr const char* kLegacyRootTag = "Kalvirel";
    static constexpr juce::uint32 kMagic = 0x21324356; // the bytes "VC2!" read little-endian
    static constexpr int kHeaderBytes = 8;

    /** Elements nested deeper than this are refused before parsing: the sections that other parts
        read as framework XML trees (the theme, the voice routes, a hosted plug-in's state) are
        built, read and destroyed recursively, once per level, so a crafted state could otherwise
        exhaust the host thread's stack. The document itself never goes deeper than six levels. */
    static constexpr int kMaxElementDepth = 256;

    /** How documents are parsed: character and entity references decoded, CDATA kept as text,
        and attribute values and line ends left exactly as written, as the document has always
        been read. */
    static constexpr unsigned int kParseOptions = pugi::parse_escapes | pugi::parse_cdata;

    //==============================================================================================
    // Container

    /** The parsed document inside a wrapped block, or null when the block is 8 bytes or less,
        lacks the magic, declares a length of 0 (or one too large to be a length), its text is not
        safe to parse (see isSafeToParse: broken UTF-8 among others), is cut off (it does not end
        with a tag's close) or does not parse. A declared length beyond the block takes the text up to the
        block's end; the text ends at its first zero byte. */
    static std::unique_ptr<pugi::xml_document> unwrap (const void* data, int sizeInBytes);

    /** The text inside a wrapped block, before any check of the text itself: false when the block
        is 8 bytes or less, lacks the magic or declares a length of 0 (or one too large). */
    static bool unwrapText (const void* data, int sizeInBytes, const char*& text, size_t& textBytes) noexcept;

    /** A document's text without the container (a template file): the same checks as unwrap's
        for its text, then the parse; null when any fails. */
    static std::unique_ptr<pugi::xml_document> parseText (const char* text, size_t textBytes);

    /** True for the root names a document may have; exact and case-sensitive. */
    static bool isDocumentRoot (pugi::xml_node element) noexcept;

    /** unwrap, then the root check: null unless the block holds a whole document, whose root is
        then its document_element(). */
    static std::unique_ptr<pugi::xml_document> readDocument (const void* data, int sizeInBytes);

    /** A quick scan before parsing for what a document never holds and the parser does not refuse
        by itself: bytes that are not valid UTF-8, elements nested deeper than kMaxElementDepth, a
        document type or entity declaration, and a "<" inside a quoted attribute value (not
        well-formed XML). Whatever else is malformed, the parser refuses. */
    static bool isSafeToParse (const char* text, size_t numBytes) noexcept;

    /** Tag comparison as XML has it: exact and case-sensitive. */
    static bool hasTag (pugi::xml_node element, const char* tag) noexcept
    {
        return std::strcmp (element.name(), tag) == 0;
    }

    /** The first child element with exactly this tag, or a null node. */
    static pugi::xml_node findChild (pugi::xml_node parent, const char* tag) noexcept
    {
        return parent.child (tag);
    }

    static bool hasAttribute (pugi::xml_node element, const char* name) noexcept
    {
        return element.attribute (name);
    }

    /** The child elements of a node, in order (text between them is not an element). */
    class ChildElements
    {
    public:
        class iterator
        {
        public:
            explicit iterator (pugi::xml_node at) noexcept : node (skipToElement (at)) {}
            pugi::xml_node operator*() const noexcept { return node; }
            iterator& operator++() noexcept { node = skipToElement (node.next_sibling()); return *this; }
            bool operator!= (const iterator& other) const noexcept { return node != other.node; }

        private:
            static pugi::xml_node skipToElement (pugi::xml_node n) noexcept
            {
                while (n && n.type() != pugi::node_element)
                    n = n.next_sibling();

                return n;
            }

            pugi::xml_node node;
        };

        explicit ChildElements (pugi::xml_node parent) noexcept : first (parent.first_child()) {}
        iterator begin() const noexcept { return iterator (first); }
        iterator end() const noexcept { return iterator (pugi::xml_node()); }

    private:
        pugi::xml_node first;
    };

    static ChildElements childElements (pugi::xml_node parent) noexcept { return ChildElements (parent); }

    /** An element and everything under it as a framework XML tree, for the parts of the program
        that read their section that way (the theme, the voice routes, a hosted plug-in's state).
        Attributes keep their order (the first of two with one name counts) and text keeps its
        place between the child elements. */
    static std::unique_ptr<juce::XmlElement> toXmlElement (pugi::xml_node element);

    //==============================================================================================
    // Writing values

    /** The shortest decimal text that reads back to the same double. Whole numbers keep one
        decimal ("4.0"); magnitudes from 10^6 up and of 10^-5 and below use an exponent with no
        padding ("2.0e6", "1.0e-6"); zero is "0.0". */
    static juce::String formatReal (double value);

    /** The same text into a buffer of at least kMaxRealChars; returns its length. */
    static int formatReal (double value, char* out) noexcept;

    /** Room for the longest real: a sign, 17 digits, a point, up to four leading zeros or an
        exponent of four characters. */
    static constexpr int kMaxRealChars = 32;

    //==============================================================================================
    // Reading values

    /** The value forms of an attribute's text, for a reader that walks the attributes itself. */
    static int intFromText (const char* text) noexcept;
    static double realFromText (const char* text, double defaultValue) noexcept;
    static bool flagFromText (const char* text) noexcept;

    /** Leading blanks, an optional minus and digits; text without a number reads as 0. */
    static int readInt (pugi::xml_node element, const char* name, int defaultValue);

    /** readInt kept within lowest..highest. */
    static int readClampedInt (pugi::xml_node element, const char* name, int defaultValue, int lowest, int highest);

    /** The lenient decimal parse, correctly rounded; text without a number reads as 0. A value
        that is not finite ("nan", "inf", 1e999) reads as the default: no curve, time or length of
        the sketch can hold one safely. */
    static double readReal (pugi::xml_node element, const char* name, double defaultValue);

    /** readReal narrowed to a single-precision field; a value beyond float's range reads as the
        default rather than becoming infinite. */
    static float readFloat (pugi::xml_node element, const char* name, float defaultValue);

    /** True when the first non-blank character is 1, t, T, y or Y. */
    static bool readFlag (pugi::xml_node element, const char* name, bool defaultValue);

    static juce::uint32 readColour (pugi::xml_node element, const char* name, juce::uint32 defaultArgb);
    static juce::String readText (pugi::xml_node element, const char* name, const juce::String& defaultText = {});

    /** The names between "|" bars, empty names dropped; none when the attribute is missing. */
    static juce::StringArray readNameList (pugi::xml_node element, const char* name);
};
