#include "io/PluginStateCodec.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr double kExponentFromMagnitude = 1.0e6;
constexpr double kExponentBelowMagnitude = 1.0e-5;

/** The decimal number at the start of a text, read as leniently as the document has always been
    read (leading blanks, an optional sign, digits, a fraction and an exponent; no number reads as
    0) but rounded correctly: the framework's own parse counts the zeros after the decimal point
    against its 18 digits, so a short value like 0.000013332696097438838 came back a bit off. */
double parseReal (const juce::String& text)
{
    const char* p = text.toRawUTF8();
    const char* const end = p + std::strlen (p);

    while (p < end && juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) (unsigned char) *p))
        ++p;

    if (p < end && *p == '+' && (p + 1 == end || p[1] != '-'))
        ++p;

    double value = 0.0;
    const auto result = std::from_chars (p, end, value);

    if (result.ec == std::errc::invalid_argument)
        return 0.0;

    // Beyond the range of a double: the framework's answer (infinity or zero) stands.
    if (result.ec == std::errc::result_out_of_range)
        return text.getDoubleValue();

    return value;
}

bool startsWith (const char* text, size_t length, size_t at, const char* prefix) noexcept
{
    const auto prefixLength = std::strlen (prefix);
    return at + prefixLength <= length && std::memcmp (text + at, prefix, prefixLength) == 0;
}

/** The index just past the first occurrence of terminator at or after from, or length. */
size_t skipPast (const char* text, size_t length, size_t from, const char* terminator) noexcept
{
    const auto terminatorLength = std::strlen (terminator);

    for (size_t i = from; i + terminatorLength <= length; ++i)
        if (std::memcmp (text + i, terminator, terminatorLength) == 0)
            return i + terminatorLength;

    return length;
}
} // namespace

//==================================================================================================
void PluginStateCodec::wrap (const juce::XmlElement& root, juce::MemoryBlock& dest)
{
    dest.reset();

    {
        juce::MemoryOutputStream out (dest, false);
        out.writeInt ((int) kMagic);
        out.writeInt (0);
        root.writeTo (out, juce::XmlElement::TextFormat().singleLine());
        out.writeByte (0);
    }

    const auto textLength = (juce::uint32) (dest.getSize() - (size_t) kHeaderBytes - 1);
    const auto littleEndian = juce::ByteOrder::swapIfBigEndian (textLength);
    dest.copyFrom (&littleEndian, 4, sizeof (littleEndian));
}

std::unique_ptr<juce::XmlElement> PluginStateCodec::unwrap (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= kHeaderBytes)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != kMagic)
        return {};

    // A length above the largest int was never written by a 32-bit signed reader either.
    const auto declaredLength = juce::ByteOrder::littleEndianInt (bytes + 4);

    if (declaredLength == 0 || declaredLength > (juce::uint32) std::numeric_limits<int>::max())
        return {};

    const int textBytes = juce::jmin (sizeInBytes - kHeaderBytes, (int) declaredLength);

    // The framework's strings and parser trust their UTF-8: a broken sequence makes them step
    // over the end of the text. A document is always written as valid UTF-8.
    if (! juce::CharPointer_UTF8::isValidString (bytes + kHeaderBytes, textBytes))
        return {};

    const auto text = juce::String::fromUTF8 (bytes + kHeaderBytes, textBytes);

    if (! isSafeToParse (text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return {};

    // The framework's reader takes a text cut off inside a tag ("<Norvalento editorW=\"1") as a
    // whole element; a complete document always ends with the close of its root.
    if (! text.trimEnd().endsWithChar ('>'))
        return {};

    return juce::parseXML (text);
}

bool PluginStateCodec::isDocumentRoot (const juce::XmlElement& element)
{
    return hasTag (element, kRootTag) || hasTag (element, kLegacyRootTag);
}

bool PluginStateCodec::hasTag (const juce::XmlElement& element, const char* tag) noexcept
{
    return element.getTagName() == tag;
}

const juce::XmlElement* PluginStateCodec::findChild (const juce::XmlElement& parent, const char* tag) noexcept
{
    for (auto* child : parent.getChildIterator())
        if (hasTag (*child, tag))
            return child;

    return nullptr;
}

std::unique_ptr<juce::XmlElement> PluginStateCodec::readDocument (const void* data, int sizeInBytes)
{
    auto root = unwrap (data, sizeInBytes);

    if (root == nullptr || ! isDocumentRoot (*root))
        return {};

    return root;
}

bool PluginStateCodec::isSafeToParse (const char* text, size_t numBytes) noexcept
{
    int depth = 0;
    bool insideDocument = false;

    for (size_t i = 0; i < numBytes; ++i)
    {
        if (text[i] != '<' || i + 1 >= numBytes)
            continue;

        const char next = text[i + 1];

        if (next == '/')
        {
            depth = juce::jmax (0, depth - 1);
            i = skipPast (text, numBytes, i, ">") - 1;
        }
        else if (next == '?')
        {
            // The declaration before the root is fine; an instruction among the elements, followed
            // by text, sends the framework's reader round one spot for ever.
            if (insideDocument)
                return false;

            i = skipPast (text, numBytes, i, "?>") - 1;
        }
        else if (next == '!')
        {
            if (startsWith (text, numBytes, i, "<!--"))
                i = skipPast (text, numBytes, i + 4, "-->") - 1;
            else if (startsWith (text, numBytes, i, "<![CDATA["))
                i = skipPast (text, numBytes, i + 9, "]]>") - 1;
            else
                return false; // a document type or entity declaration
        }
        else
        {
            insideDocument = true;

            if (++depth > kMaxElementDepth)
                return false;

            // To the tag's end, past quoted attribute values; "/>" closes it at once.
            char quote = 0;
            size_t j = i + 1;

            for (; j < numBytes; ++j)
            {
                const char c = text[j];

                // Well-formed XML never has "<" inside a tag, quoted or not (a written document
                // escapes it), and the framework's reader can spin for ever on one there.
                if (c == '<')
                    return false;

                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '/' && (j + 1 >= numBytes || text[j + 1] != '>'))
                {
                    return false; // a stray slash: only "/>" may close a tag
                }
                else if (c == '>')
                {
                    if (text[j - 1] == '/')
                        --depth;

                    break;
                }
            }

            if (j >= numBytes)
                return false; // the text ends inside a tag

            i = j;
        }
    }

    return true;
}

//==================================================================================================
juce::String PluginStateCodec::formatReal (double value)
{
    char text[kMaxRealChars];
    return juce::String (text, (size_t) formatReal (value, text));
}

int PluginStateCodec::formatReal (double value, char* out) noexcept
{
    const auto copy = [out] (const char* text) {
        const auto length = std::strlen (text);
        std::memcpy (out, text, length);
        return (int) length;
    };

    if (std::isnan (value))
        return copy ("nan");

    if (std::isinf (value))
        return copy (value > 0.0 ? "inf" : "-inf");

    if (value == 0.0)
        return copy (std::signbit (value) ? "-0.0" : "0.0");

    // The shortest digits that read back to the same double, laid out again in the document's form.
    char buffer[48];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::scientific);
    const char* const end = result.ptr;

    const char* p = buffer;
    const bool negative = *p == '-';

    if (negative)
        ++p;

    char digits[24];
    int numDigits = 0;

    for (; p < end && *p != 'e'; ++p)
        if (*p != '.')
            digits[numDigits++] = *p;

    int exponent = 0;
    std::from_chars (p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);

    int n = 0;

    if (negative)
        out[n++] = '-';

    const double magnitude = std::abs (value);

    if (magnitude >= kExponentFromMagnitude || magnitude <= kExponentBelowMagnitude)
    {
        out[n++] = digits[0];
        out[n++] = '.';

        if (numDigits > 1)
            for (int i = 1; i < numDigits; ++i)
                out[n++] = digits[i];
        else
            out[n++] = '0';

        out[n++] = 'e';
        n = (int) (std::to_chars (out + n, out + kMaxRealChars, exponent).ptr - out);
    }
    else if (exponent >= 0)
    {
        const int wholeDigits = exponent + 1;

        for (int i = 0; i < wholeDigits; ++i)
            out[n++] = i < numDigits ? digits[i] : '0';

        out[n++] = '.';

        if (numDigits > wholeDigits)
            for (int i = wholeDigits; i < numDigits; ++i)
                out[n++] = digits[i];
        else
            out[n++] = '0';
    }
    else
    {
        out[n++] = '0';
        out[n++] = '.';

        for (int i = 0; i < -exponent - 1; ++i)
            out[n++] = '0';

        for (int i = 0; i < numDigits; ++i)
            out[n++] = digits[i];
    }

    return n;
}

void PluginStateCodec::setInt (juce::XmlElement& element, const juce::Identifier& name, int value)
{
    element.setAttribute (name, juce::String (value));
}

void PluginStateCodec::setReal (juce::XmlElement& element, const juce::Identifier& name, double value)
{
    element.setAttribute (name, formatReal (value));
}

void PluginStateCodec::setFlag (juce::XmlElement& element, const juce::Identifier& name, bool value)
{
    element.setAttribute (name, value ? "1" : "0");
}

void PluginStateCodec::setColour (juce::XmlElement& element, const juce::Identifier& name, juce::uint32 argb)
{
    element.setAttribute (name, juce::String ((juce::int32) argb));
}

void PluginStateCodec::setText (juce::XmlElement& element, const juce::Identifier& name, const juce::String& text)
{
    element.setAttribute (name, text);
}

void PluginStateCodec::setNameList (juce::XmlElement& element, const juce::Identifier& name, const juce::StringArray& names)
{
    element.setAttribute (name, names.joinIntoString ("|"));
}

//==================================================================================================
int PluginStateCodec::readInt (const juce::XmlElement& element, const juce::Identifier& name, int defaultValue)
{
    return element.getIntAttribute (name, defaultValue);
}

int PluginStateCodec::readClampedInt (const juce::XmlElement& element, const juce::Identifier& name,
                                      int defaultValue, int lowest, int highest)
{
    return juce::jlimit (lowest, highest, readInt (element, name, defaultValue));
}

double PluginStateCodec::readReal (const juce::XmlElement& element, const juce::Identifier& name, double defaultValue)
{
    const auto* attribute = element.hasAttribute (name) ? &element.getStringAttribute (name) : nullptr;

    if (attribute == nullptr)
        return defaultValue;

    const double value = parseReal (*attribute);
    return std::isfinite (value) ? value : defaultValue;
}

float PluginStateCodec::readFloat (const juce::XmlElement& element, const juce::Identifier& name, float defaultValue)
{
    const double value = readReal (element, name, (double) defaultValue);

    if (std::abs (value) > (double) std::numeric_limits<float>::max())
        return defaultValue;

    return (float) value;
}

bool PluginStateCodec::readFlag (const juce::XmlElement& element, const juce::Identifier& name, bool defaultValue)
{
    return element.getBoolAttribute (name, defaultValue);
}

juce::uint32 PluginStateCodec::readColour (const juce::XmlElement& element, const juce::Identifier& name, juce::uint32 defaultArgb)
{
    return (juce::uint32) readInt (element, name, (int) defaultArgb);
}

juce::String PluginStateCodec::readText (const juce::XmlElement& element, const juce::Identifier& name,
                                         const juce::String& defaultText)
{
    return element.getStringAttribute (name, defaultText);
}

juce::StringArray PluginStateCodec::readNameList (const juce::XmlElement& element, const juce::Identifier& name)
{
    juce::StringArray names;
    names.addTokens (element.getStringAttribute (name), "|", {});
    names.removeEmptyStrings (false);
    return names;
}
