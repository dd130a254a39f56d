#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** The files that make loading a hosted plug-in cheap and recoverable: the per-path description
    cache, the scan sentinel and the in-flight marker. Plain functions of their folder and path, so
    that tests point them anywhere; SynthHost puts them in the per-user folder. */
namespace SynthHostFiles
{
/** The path's hash: h := h * 101 + code point over the path's characters, wrapping as a signed
    64-bit number. It names both the cache file and the sentinel. */
juce::int64 pathHash (const juce::String& pluginPath) noexcept;

/** The hash in decimal (with "-" when negative) and ".xml". */
juce::String cacheFileName (const juce::String& pluginPath);

/** "scan_", the hash as an unsigned number in lower-case hexadecimal, ".inflight". */
juce::String sentinelFileName (const juce::String& pluginPath);

/** The bytes that tell a rebuilt plug-in from the cached one: the file's size, or for a bundle
    folder the size of its Linux binary, Contents/x86_64-linux/<stem>.so. 0 when missing. */
juce::int64 pluginBinarySize (const juce::String& pluginPath);

/** The size as the cache writes it: its low 32 bits as a signed number, so a file past 2 GiB
    compares the same way it was written. */
int cachedSizeOf (const juce::String& pluginPath);

/** The binary's last modification time in milliseconds since 1970; 0 when missing. A rebuilt
    plug-in of the very same size still tells itself apart by this. */
juce::int64 pluginBinaryTimeMs (const juce::String& pluginPath);

/** Every class's description kept for the path in the cache file, in the plug-in's order; empty
    on a miss. An entry written for another path (the names collided) is a miss and stays; an entry
    whose size or modification time no longer matches the plug-in is stale and is deleted, as is
    one in the older one-description form. */
std::vector<juce::PluginDescription> readCachedDescriptions (const juce::File& cacheFile, const juce::String& pluginPath);

/** Writes the descriptions as the path's cache entry, with the plug-in's size, time and path. */
bool writeCachedDescriptions (const juce::File& cacheFile, const juce::String& pluginPath,
                              const std::vector<juce::PluginDescription>& descriptions);

/** The in-flight marker's text: name, path, the local time in ISO 8601 and the writing process's
    id, CRLF between them and none at the end. */
juce::String deadmanText (const juce::PluginDescription& description, juce::Time when);

/** Replaces the in-flight marker with the description's lines, creating its folder. */
bool writeDeadman (const juce::File& marker, const juce::PluginDescription& description);

inline constexpr const char* kCacheSizeAttribute = "_cachedFileSize";
inline constexpr const char* kCachePathAttribute = "_cachedFilePath";
inline constexpr const char* kCacheTimeAttribute = "_cachedFileTime";
inline constexpr const char* kCacheRootTag = "PLUGINS";
} // namespace SynthHostFiles
