#include "editor/UntrustedJson.h"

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
            if (++depth > maxDepth)
                return true;
        }
        else if ((c == ']' || c == '}') && depth > 0)
        {
            --depth;
        }
    }

    return false;
}

juce::var UntrustedJson::parse (const juce::String& text)
{
    if (isNestedTooDeep (text))
        return {};

    juce::var result;

    if (juce::JSON::parse (text, result).failed())
        return {};

    return result;
}

std::optional<juce::Array<juce::var>> UntrustedJson::parseArrayMember (const juce::String& text, const juce::Identifier& key)
{
    const auto document = parse (text);

    if (document.getDynamicObject() == nullptr)
        return std::nullopt;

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
