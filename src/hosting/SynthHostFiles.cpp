/*
 * Maps a plug-in path to its cache entry and scan sentinel names through one hash, and reads and
 * writes that entry and the in-flight marker. A written entry carries the path, size and
 * modification time of the plug-in, and a read recomputes these and returns descriptions only when
 * they all match. Nothing is held between calls, so the two sides agree only while they use the
 * same attribute names and the same size and time functions.
 */
#include "hosting/SynthHostFiles.h"

#include "hosting/CrlfTextFile.h"
#include "platform/CutShortLibrary.h"
#include "platform/ProcessIds.h"

#include <cinttypes>
#include <cstdio>

namespace SynthHostFiles
{
juce::int64 pathHash (const juce::String& pluginPath) noexcept
{
    // Unsigned arithmetic wraps by definition; the result is the same bits as signed wrapping.
    std::uint64_t h = 0;

    // For "ab" this gives 97, then 97 * 101 + 98 = 9895. Changing the formula orphans every entry
    // already on disk.
    for (auto p = pluginPath.getCharPointer(); ! p.isEmpty();)
        h = h * 101u + (std::uint64_t) p.getAndAdvance();

    return (juce::int64) h;
}

juce::String cacheFileName (const juce::String& pluginPath)
{
    return juce::String (pathHash (pluginPath)) + ".xml";
}

juce::String sentinelFileName (const juce::String& pluginPath)
{
    // Sixteen hex digits and the terminator fit with room to spare.
    char hex[24] = {};
    std::snprintf (hex, sizeof (hex), "%" PRIx64, (std::uint64_t) pathHash (pluginPath));
    return "scan_" + juce::String (hex) + ".inflight";
}

namespace
{
/** The bundle folder's Linux library, or the file itself. */
juce::File binaryOf (const juce::String& pluginPath)
{
    // An identifier that is no absolute path yields an empty File, which the callers turn into
    // size 0 and time 0.
    if (pluginPath.isEmpty() || ! juce::File::isAbsolutePath (pluginPath))
        return {};

    return pluginLibraryOf (juce::File (pluginPath));
}
} // namespace

juce::int64 pluginBinarySize (const juce::String& pluginPath)
{
    const auto binary = binaryOf (pluginPath);
    return binary == juce::File() ? 0 : binary.getSize();
}

int cachedSizeOf (const juce::String& pluginPath)
{
    // 3 GiB, 3221225472 bytes, becomes -1073741824, which getIntValue reads back unchanged.
    return (int) (std::int32_t) (std::uint32_t) (std::uint64_t) pluginBinarySize (pluginPath);
}

juce::int64 pluginBinaryTimeMs (const juce::String& pluginPath)
{
    const auto library = binaryOf (pluginPath);
    return library.existsAsFile() ? library.getLastModificationTime().toMilliseconds() : 0;
}

std::vector<juce::PluginDescription> readCachedDescriptions (const juce::File& cacheFile, const juce::String& pluginPath)
{
    if (cacheFile == juce::File() || ! cacheFile.existsAsFile())
        return {};

    const auto element = juce::XmlDocument::parse (cacheFile);

    if (element == nullptr)
        return {};

    // A colliding hash names another plug-in's entry: not ours, and not ours to delete.
    if (element->getStringAttribute (kCachePathAttribute) != pluginPath)
        return {};

    // An entry without a size is a miss too, but it stays on disk because this check comes before
    // the deletion.
    if (! element->hasAttribute (kCacheSizeAttribute))
        return {};

    // A plug-in that has gone missing measures 0 and 0, so its entry normally fails here as well.
    if (! element->hasTagName (kCacheRootTag)
        || element->getStringAttribute (kCacheSizeAttribute).getIntValue() != cachedSizeOf (pluginPath)
        || element->getStringAttribute (kCacheTimeAttribute).getLargeIntValue() != pluginBinaryTimeMs (pluginPath))
    {
        cacheFile.deleteFile();
        return {};
    }

    std::vector<juce::PluginDescription> descriptions;

    for (auto* child : element->getChildIterator())
    {
        juce::PluginDescription description;

        // A child that does not parse is skipped, so the result can be shorter than the entry, or
        // empty like a miss.
        if (description.loadFromXml (*child))
            descriptions.push_back (description);
    }

    return descriptions;
}

bool writeCachedDescriptions (const juce::File& cacheFile, const juce::String& pluginPath,
                              const std::vector<juce::PluginDescription>& descriptions)
{
    // An empty result leaves an earlier entry untouched.
    if (descriptions.empty())
        return false;

    cacheFile.getParentDirectory().createDirectory();

    juce::XmlElement element (kCacheRootTag);
    element.setAttribute (kCacheSizeAttribute, cachedSizeOf (pluginPath));
    // Written as text because milliseconds since 1970 overflow an int; the reader uses
    // getLargeIntValue to match.
    element.setAttribute (kCacheTimeAttribute, juce::String (pluginBinaryTimeMs (pluginPath)));
    element.setAttribute (kCachePathAttribute, pluginPath);

    for (const auto& description : descriptions)
        if (auto xml = description.createXml())
            element.addChildElement (xml.release());

    return replaceFileWithCrlfText (cacheFile, element.toString());
}

juce::String deadmanText (const juce::PluginDescription& description, juce::Time when)
{
    // The writer's process id last: a restore refuses only when the process that wrote the marker
    // is gone, not while another instance's load is still under way.
    return description.name + "\r\n" + description.fileOrIdentifier + "\r\n" + when.toISO8601 (true)
         + "\r\n" + juce::String (ProcessIds::current());
}

bool writeDeadman (const juce::File& marker, const juce::PluginDescription& description)
{
    marker.getParentDirectory().createDirectory();
    return replaceFileWithCrlfText (marker, deadmanText (description, juce::Time::getCurrentTime()));
}
} // namespace SynthHostFiles
