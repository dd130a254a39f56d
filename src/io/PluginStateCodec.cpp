#include "io/PluginStateCodec.h"

#include "io/XmlTextScan.h"

#include <charconv>
#include <cmath>
#include <cstdint>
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
double parseReal (const char* text) noexcept
{
    const char* p = text;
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
        return juce::CharacterFunctions::getDoubleValue (juce::CharPointer_UTF8 (text));

    return value;
}

/** Just past the first occurrence of terminator at or after from, or end. */
const char* skipPast (const char* from, const char* end, const char* terminator) noexcept
{
    const auto* past = XmlTextScan::skipPast (from, end, terminator);
    return past != nullptr ? past : end;
}

/** Valid UTF-8 as the framework's strings take it: every sequence a lead byte and as many
    continuation bytes as it announces, none above U+10FFFF. A document is almost all ASCII, so
    eight bytes are checked at a time until a byte beyond ASCII turns up. */
bool isValidUtf8 (const char* text, size_t numBytes) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*> (text);
    const auto* const end = p + numBytes;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

    while (p < end)
    {
        std::uint64_t word;

        while (end - p >= (std::ptrdiff_t) sizeof (word))
        {
            std::memcpy (&word, p, sizeof (word));

            if ((word & kHighBits) != 0)
                break;

            p += sizeof (word);
        }

        if (p == end)
            break;

        const unsigned lead = *p;

        if (lead < 0x80)
        {
            ++p;
            continue;
        }

        const int extra = lead >= 0xf8 ? -1 : lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : -1;

        if (extra < 0 || end - p - 1 < extra)
            return false;

        std::uint32_t codePoint = lead & (0x3fu >> extra);

        for (int i = 1; i <= extra; ++i)
        {
            if ((p[i] & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | (p[i] & 0x3fu);
        }

        if (codePoint > 0x10ffff)
            return false;

        p += 1 + extra;
    }

    return true;
}

/** The characters that end a run of a tag's ordinary characters: its end, a quote that opens or
    closes a value, and a "<" that should not be there. */
struct TagCharacters
{
    bool stops[256] {};

    constexpr TagCharacters()
    {
        stops[(unsigned char) '>'] = true;
        stops[(unsigned char) '<'] = true;
        stops[(unsigned char) '"'] = true;
        stops[(unsigned char) '\''] = true;
    }
};

constexpr TagCharacters kTagCharacters;

/** The attribute's text, or null when the element does not have it. */
const char* attributeText (pugi::xml_node element, const char* name) noexcept
{
    const auto attribute = element.attribute (name);
    return attribute ? attribute.value() : nullptr;
}
} // namespace

//==================================================================================================
bool PluginStateCodec::unwrapText (const void* data, int sizeInBytes, const char*& text, size_t& textBytes) noexcept
{
    if (data == nullptr || sizeInBytes <= kHeaderBytes)
        return false;

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != kMagic)
        return false;

    // A length above the largest int was never written by a 32-bit signed reader either.
    const auto declaredLength = juce::ByteOrder::littleEndianInt (bytes + 4);

    if (declaredLength == 0 || declaredLength > (juce::uint32) std::numeric_limits<int>::max())
        return false;

    text = bytes + kHeaderBytes;

    // The text ends at its first zero byte, as a string made of it always has (a declared length
    // beyond the block reaches the container's own zero byte).
    const auto available = (size_t) juce::jmin (sizeInBytes - kHeaderBytes, (int) declaredLength);
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, available));
    textBytes = zero != nullptr ? (size_t) (zero - text) : available;
    return true;
}

std::unique_ptr<pugi::xml_document> PluginStateCodec::unwrap (const void* data, int sizeInBytes)
{
    const char* text = nullptr;
    size_t textBytes = 0;

    if (! unwrapText (data, sizeInBytes, text, textBytes))
        return {};

    return parseText (text, textBytes);
}

std::unique_ptr<pugi::xml_document> PluginStateCodec::parseText (const char* text, size_t textBytes)
{
    if (text == nullptr || ! isSafeToParse (text, textBytes))
        return {};

    // A complete document always ends with the close of its root; the parser would take one with
    // anything after the root.
    auto last = textBytes;

    while (last > 0 && juce::CharacterFunctions::isWhitespace (text[last - 1]))
        --last;

    if (last == 0 || text[last - 1] != '>')
        return {};

    auto document = std::make_unique<pugi::xml_document>();

    if (! document->load_buffer (text, textBytes, kParseOptions, pugi::encoding_utf8))
        return {};

    if (! document->document_element())
        return {};

    return document;
}

bool PluginStateCodec::isDocumentRoot (pugi::xml_node element) noexcept
{
    return hasTag (element, kRootTag) || hasTag (element, kLegacyRootTag);
}

std::unique_ptr<pugi::xml_document> PluginStateCodec::readDocument (const void* data, int sizeInBytes)
{
    auto document = unwrap (data, sizeInBytes);

    if (document == nullptr || ! isDocumentRoot (document->document_element()))
        return {};

    return document;
}

bool PluginStateCodec::isSafeToParse (const char* text, size_t numBytes) noexcept
{
    // The parser passes bytes through as they are, and the framework's strings that values become
    // trust their UTF-8: a broken sequence makes them step over the end of the text. A document is
    // always written as valid UTF-8.
    if (! isValidUtf8 (text, numBytes))
        return false;

    const char* p = text;
    const char* const end = text + numBytes;
    int depth = 0;

    while (p < end)
    {
        // Elements follow each other directly in a document: look further only when they do not.
        if (*p != '<')
            p = static_cast<const char*> (std::memchr (p, '<', (size_t) (end - p)));

        if (p == nullptr || end - p < 2)
            return true;

        const char next = p[1];

        if (next == '/')
        {
            depth = juce::jmax (0, depth - 1);
            p += 2;
            continue;
        }

        if (next == '?')
        {
            p = skipPast (p + 2, end, "?>");
            continue;
        }

        if (next == '!')
        {
            if (XmlTextScan::startsWith (p, end, "<!--"))
                p = skipPast (p + 4, end, "-->");
            else if (XmlTextScan::startsWith (p, end, "<![CDATA["))
                p = skipPast (p + 9, end, "]]>");
            else
                return false; // a document type or entity declaration

            continue;
        }

        if (++depth > kMaxElementDepth)
            return false;

        // To the tag's end, over its quoted values; "/>" closes the element at once. A tag that is
        // malformed otherwise (a "<" outside quotes, no end) is the parser's to refuse. Names,
        // blanks and the characters of values are skipped by table, which is most of the text.
        for (++p;;)
        {
            while (p < end && ! kTagCharacters.stops[(unsigned char) *p])
                ++p;

            if (p >= end)
                return true;

            const char c = *p;

            if (c == '>')
            {
                if (p[-1] == '/')
                    --depth;

                ++p;
                break;
            }

            if (c == '<')
                break;

            // A quoted value, to its closing quote.
            for (++p;; ++p)
            {
                while (p < end && ! kTagCharacters.stops[(unsigned char) *p])
                    ++p;

                if (p >= end)
                    return true;

                if (*p == '<')
                    return false;

                if (*p == c)
                    break;
            }

            ++p;
        }
    }

    return true;
}

std::unique_ptr<juce::XmlElement> PluginStateCodec::toXmlElement (pugi::xml_node element)
{
    auto result = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (element.name()));

    for (const auto attribute : element.attributes())
    {
        const auto name = juce::String::fromUTF8 (attribute.name());

        if (! result->hasAttribute (name))
            result->setAttribute (name, juce::String::fromUTF8 (attribute.value()));
    }

    // The depth was checked before parsing: one level of recursion per level of the document.
    for (const auto child : element.children())
    {
        if (child.type() == pugi::node_element)
            result->addChildElement (toXmlElement (child).release());
        else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            result->addTextElement (juce::String::fromUTF8 (child.value()));
    }

    return result;
}

//==================================================================================================
juce::String PluginStateCodec::formatReal (double value)
{
    char text[kMaxRealChars];
    return juce::String (text, (size_t) formatReal (value, text));
}

namespace
{
/** Most of a sketch's reals are whole numbers of small binary fractions (beats in quarters and
    eighths, curve ends at 0, 0.5 and 1): in the fixed range such a value's exact decimal
    expansion has at most 6 + kFractionBits significant digits, fewer than the 15 that always
    read back to one double alone, so it is the shortest text there is. It is written here
    without the general search; 0 when the value is not of that kind. */
int formatBinaryFraction (double value, char* out) noexcept
{
    constexpr int kFractionBits = 8;
    constexpr double kScale = 1 << kFractionBits;
    constexpr juce::uint64 kFractionMask = (1u << kFractionBits) - 1;
    constexpr juce::uint64 kDecimalsPerUnit = 390625; // 10^8 / 2^8: one 256th in eighth-decimals

    const double magnitude = std::abs (value);
    const double scaled = magnitude * kScale;

    if (! (magnitude > kExponentBelowMagnitude && magnitude < kExponentFromMagnitude) || scaled != std::floor (scaled))
        return 0;

    const auto units = (juce::uint64) scaled;
    int n = 0;

    if (value < 0.0)
        out[n++] = '-';

    n = (int) (std::to_chars (out + n, out + PluginStateCodec::kMaxRealChars, units >> kFractionBits).ptr - out);
    out[n++] = '.';

    auto decimals = (units & kFractionMask) * kDecimalsPerUnit;

    if (decimals == 0)
    {
        out[n++] = '0';
        return n;
    }

    // Eight decimal places, without the zeros at the end.
    char places[kFractionBits];

    for (int i = kFractionBits - 1; i >= 0; --i, decimals /= 10)
        places[i] = (char) ('0' + decimals % 10);

    int used = kFractionBits;

    while (places[used - 1] == '0')
        --used;

    std::memcpy (out + n, places, (size_t) used);
    return n + used;
}
} // namespace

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

    if (const int n = formatBinaryFraction (value, out); n > 0)
        return n;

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

//==================================================================================================
int PluginStateCodec::intFromText (const char* text) noexcept
{
    // The framework's own lenient parse, as the document has always been read.
    return juce::CharacterFunctions::getIntValue<int> (juce::CharPointer_UTF8 (text));
}

double PluginStateCodec::realFromText (const char* text, double defaultValue) noexcept
{
    const double value = parseReal (text);
    return std::isfinite (value) ? value : defaultValue;
}

bool PluginStateCodec::flagFromText (const char* text) noexcept
{
    const auto first = *juce::CharPointer_UTF8 (text).findEndOfWhitespace();
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

int PluginStateCodec::readInt (pugi::xml_node element, const char* name, int defaultValue)
{
    const char* const text = attributeText (element, name);
    return text != nullptr ? intFromText (text) : defaultValue;
}

int PluginStateCodec::readClampedInt (pugi::xml_node element, const char* name, int defaultValue, int lowest, int highest)
{
    return juce::jlimit (lowest, highest, readInt (element, name, defaultValue));
}

double PluginStateCodec::readReal (pugi::xml_node element, const char* name, double defaultValue)
{
    const char* const text = attributeText (element, name);
    return text != nullptr ? realFromText (text, defaultValue) : defaultValue;
}

float PluginStateCodec::readFloat (pugi::xml_node element, const char* name, float defaultValue)
{
    const double value = readReal (element, name, (double) defaultValue);

    if (std::abs (value) > (double) std::numeric_limits<float>::max())
        return defaultValue;

    return (float) value;
}

bool PluginStateCodec::readFlag (pugi::xml_node element, const char* name, bool defaultValue)
{
    const char* const text = attributeText (element, name);
    return text != nullptr ? flagFromText (text) : defaultValue;
}

juce::uint32 PluginStateCodec::readColour (pugi::xml_node element, const char* name, juce::uint32 defaultArgb)
{
    return (juce::uint32) readInt (element, name, (int) defaultArgb);
}

juce::String PluginStateCodec::readText (pugi::xml_node element, const char* name, const juce::String& defaultText)
{
    const char* const text = attributeText (element, name);
    return text != nullptr ? juce::String::fromUTF8 (text) : defaultText;
}

juce::StringArray PluginStateCodec::readNameList (pugi::xml_node element, const char* name)
{
    juce::StringArray names;
    names.addTokens (readText (element, name), "|", {});
    names.removeEmptyStrings (false);
    return names;
}
