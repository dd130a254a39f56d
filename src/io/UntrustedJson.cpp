/*
 * Turns JSON text or files into juce::var values and picks single members out of them. Reading a
 * file, parsing to a bare value and fetching an array member all end in parseText, where a bracket
 * scan runs ahead of the recursive parser. Nothing is shared between calls, and a refused text
 * leaves a void value.
 */
#include "io/UntrustedJson.h"

#include "platform/RegularFile.h"

bool UntrustedJson::isNestedTooDeep (const juce::String& text, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;

    // The characters that matter are all ASCII, so the UTF-8 bytes can be scanned directly.
    for (auto* p = text.toRawUTF8(); *p != 0; ++p)
    {
        const char c = *p;

        if (inString)
        {
            // The character after a backslash is skipped whatever it is, so in "a\"[" the inner
            // quote does not end the string and the bracket is not counted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;

            continue;
        }

        if (c == '"')
        {
            inString = true;
        }
        else if (c == '[' || c == '{')
        {
            // With a limit of 64, the 64th open bracket passes and the 65th stops the scan.
            if (++depth > maxDepth)
                return true;
        }
        else if ((c == ']' || c == '}') && depth > 0)
        {
            // Stray closers at depth 0 are ignored; a negative depth would let later openers
            // exceed the limit.
            --depth;
        }
    }

    return false;
}

juce::Result UntrustedJson::parseText (const juce::String& text, juce::var& out)
{
    out = juce::var();

    if (isNestedTooDeep (text))
        return juce::Result::fail ("It is nested more than " + juce::String (maxNestingDepth) + " levels deep.");

    if (const auto parsed = juce::JSON::parse (text, out); parsed.failed())
    {
        // Drops whatever the parser left, so failure always pairs with a void value.
        out = juce::var();
        return juce::Result::fail ("It is not valid JSON: " + parsed.getErrorMessage());
    }

    return juce::Result::ok();
}

juce::Result UntrustedJson::readFile (const juce::File& file, juce::int64 maxBytes, juce::var& out)
{
    out = juce::var();
    juce::String text;

    if (auto loaded = RegularFile::loadText (file, text, maxBytes); loaded.failed())
        return loaded;

    return parseText (text, out);
}

juce::var UntrustedJson::parse (const juce::String& text)
{
    juce::var result;
    // The result can be ignored because failure leaves the value void.
    parseText (text, result);
    return result;
}

std::optional<juce::Array<juce::var>> UntrustedJson::parseArrayMember (const juce::String& text, const juce::Identifier& key)
{
    const auto document = parse (text);

    if (document.getDynamicObject() == nullptr)
        return std::nullopt;

    // Returned by copy, since the document owning the array ends with this call.
    if (const auto* array = document.getProperty (key, {}).getArray())
        return *array;

    return std::nullopt;
}

juce::String UntrustedJson::readText (const juce::var& object, const juce::Identifier& key)
{
    const auto value = object.getProperty (key, {});

    if (value.isString() || value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        return value.toString();

    return {};
}
