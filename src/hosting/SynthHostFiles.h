#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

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

/** The description kept for the path in the cache file, or null on a miss. An entry written for
    another path (the names collided) is a miss and stays; an entry whose size no longer matches
    the plug-in is stale and is deleted. */
std::unique_ptr<juce::PluginDescription> readCachedDescription (const juce::File& cacheFile, const juce::String& pluginPath);

/** Writes the description as the path's cache entry, with the plug-in's size and path. */
bool writeCachedDescription (const juce::File& cacheFile, const juce::String& pluginPath,
                             const juce::PluginDescription& description);

/** The in-flight marker's text: name, path, the local time in ISO 8601 and the writing process's
    id, CRLF between them and none at the end. */
juce::String deadmanText (const juce::PluginDescription& description, juce::Time when);

/** Replaces the in-flight marker with the description's lines, creating its folder. */
bool writeDeadman (const juce::File& marker, const juce::PluginDescription& description);

inline constexpr const char* kCacheSizeAttribute = "_cachedFileSize";
inline constexpr const char* kCachePathAttribute = "_cachedFilePath";
} // namespace SynthHostFiles
