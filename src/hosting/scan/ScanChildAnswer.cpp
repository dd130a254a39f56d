#include "hosting/scan/ScanChildAnswer.h"

#include "io/PluginStateCodec.h"

ScanChildAnswer ScanChildAnswer::parse (const std::string& bytes)
{
    ScanChildAnswer answer;

    // The codec's parse refuses broken UTF-8 and nesting deeper than its limit before it builds
    // anything, and builds its own tree without recursion; only a description's element, within
    // that limit, becomes a framework tree.
    const auto document = PluginStateCodec::parseText (bytes.data(), bytes.size());

    if (document == nullptr)
        return answer;

    const auto root = document->document_element();

    if (! PluginStateCodec::hasTag (root, "PLUGINS"))
        return answer;

    answer.readable = true;
    answer.libraryError = juce::String::fromUTF8 (root.attribute ("error").value());

    for (const auto child : PluginStateCodec::childElements (root))
    {
        if (! PluginStateCodec::hasTag (child, "PLUGIN"))
            continue;

        auto description = std::make_unique<juce::PluginDescription>();

        if (const auto xml = PluginStateCodec::toXmlElement (child); description->loadFromXml (*xml))
            answer.descriptions.add (description.release());
    }

    return answer;
}
