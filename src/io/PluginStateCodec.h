#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** How the plug-in state is stored: the binary wrapper around the document's XML text, the root
    element, and the text form of every kind of value the document holds.

    The wrapper is "VC2!", the XML text's length as an unsigned 32-bit little-endian number, the
    UTF-8 text written on one line, and a zero byte. Every value is an XML attribute. Reading is
    lenient as the document has always been read (text without a number reads as 0); a missing
    attribute gives the caller's default. */
class PluginStateCodec
{
public:
    static constexpr const char* kRootTag = "Norvalento";
    /** Documents saved under the product's former name load the same. */
    static constexpr const char* kLegacyRootTag = "Kalvirel";
    static constexpr juce::uint32 kMagic = 0x21324356; // the bytes "VC2!" read little-endian
    static constexpr int kHeaderBytes = 8;

    /** Elements nested deeper than this are refused before parsing: the parser, the element tree
        and its destructor all recurse once per level, so a crafted state could otherwise exhaust
        the host thread's stack. The document itself never goes deeper than six levels. */
    static constexpr int kMaxElementDepth = 256;

    //==============================================================================================
    // Container

    /** Replaces dest's content with the wrapped document. */
    static void wrap (const juce::XmlElement& root, juce::MemoryBlock& dest);

    /** The XML inside a wrapped block, or null when the block is 8 bytes or less, lacks the magic,
        declares a length of 0 (or one too large to be a length), its text is not valid UTF-8,
        is not safe to parse (see isSafeToParse), is cut off (it does not end with a tag's close)
        or does not parse. A declared length beyond the block takes the text
        up to the block's end. */
    static std::unique_ptr<juce::XmlElement> unwrap (const void* data, int sizeInBytes);

    /** True for the root names a document may have; exact and case-sensitive. */
    static bool isDocumentRoot (const juce::XmlElement& element);

    /** unwrap, then the root check: null unless the block holds a whole document. */
    static std::unique_ptr<juce::XmlElement> readDocument (const void* data, int sizeInBytes);

    /** A quick scan before parsing for what the framework's reader cannot survive, none of which a
        document holds: elements nested deeper than kMaxElementDepth; a document type (its
        entities are expanded recursively, so one naming itself never returns); a processing
        instruction after the root has begun (the reader then loops on one spot for ever). */
    static bool isSafeToParse (const char* text, size_t numBytes) noexcept;

    /** Tag comparison as XML has it: exact and case-sensitive (the framework's own lookups
        ignore case). */
    static bool hasTag (const juce::XmlElement& element, const char* tag) noexcept;

    /** The first child with exactly this tag, or null. */
    static const juce::XmlElement* findChild (const juce::XmlElement& parent, const char* tag) noexcept;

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

    static void setInt (juce::XmlElement& element, const juce::Identifier& name, int value);
    static void setReal (juce::XmlElement& element, const juce::Identifier& name, double value);
    /** "1" or "0". */
    static void setFlag (juce::XmlElement& element, const juce::Identifier& name, bool value);
    /** The ARGB bits as a signed 32-bit decimal (opaque colours come out negative). */
    static void setColour (juce::XmlElement& element, const juce::Identifier& name, juce::uint32 argb);
    static void setText (juce::XmlElement& element, const juce::Identifier& name, const juce::String& text);
    /** The names joined with "|". */
    static void setNameList (juce::XmlElement& element, const juce::Identifier& name, const juce::StringArray& names);

    //==============================================================================================
    // Reading values

    /** Leading blanks, an optional sign and digits; text without a number reads as 0. */
    static int readInt (const juce::XmlElement& element, const juce::Identifier& name, int defaultValue);

    /** readInt kept within lowest..highest. */
    static int readClampedInt (const juce::XmlElement& element, const juce::Identifier& name,
                               int defaultValue, int lowest, int highest);

    /** The lenient decimal parse, correctly rounded; text without a number reads as 0. A value that is not finite
        ("nan", "inf", 1e999) reads as the default: no curve, time or length of the sketch can
        hold one safely. */
    static double readReal (const juce::XmlElement& element, const juce::Identifier& name, double defaultValue);

    /** readReal narrowed to a single-precision field; a value beyond float's range reads as the
        default rather than becoming infinite. */
    static float readFloat (const juce::XmlElement& element, const juce::Identifier& name, float defaultValue);

    /** True when the first non-blank character is 1, t, T, y or Y. */
    static bool readFlag (const juce::XmlElement& element, const juce::Identifier& name, bool defaultValue);

    static juce::uint32 readColour (const juce::XmlElement& element, const juce::Identifier& name, juce::uint32 defaultArgb);
    static juce::String readText (const juce::XmlElement& element, const juce::Identifier& name,
                                  const juce::String& defaultText = {});

    /** The names between "|" bars, empty names dropped; none when the attribute is missing. */
    static juce::StringArray readNameList (const juce::XmlElement& element, const juce::Identifier& name);
};
