#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

/** The library inside a plug-in bundle folder, or the file itself. */
inline juce::File pluginLibraryOf (const juce::File& plugin)
{
    if (! plugin.isDirectory())
        return plugin;

    return plugin.getChildFile ("Contents").getChildFile ("x86_64-linux").getChildFile (plugin.getFileNameWithoutExtension() + ".so");
}

/** For a 64-bit ELF library shorter than its own header says (its section table lies past the
    end, as in a download or copy cut short), the sizes; else empty. Checked before the loader maps
    it: touching a page past the end of a mapped file kills the process instead of failing. */
inline juce::String cutShortLibraryError (const juce::File& library)
{
    juce::FileInputStream in (library);
    unsigned char header[64] = {};

    if (! in.openedOk() || in.read (header, sizeof (header)) != (int) sizeof (header)
        || std::memcmp (header, "\x7f" "ELF", 4) != 0 || header[4] != 2 || header[5] != 1)
        return {};

    const auto little = [&header] (int at, int bytes)
    {
        juce::uint64 value = 0;

        for (int i = bytes - 1; i >= 0; --i)
            value = (value << 8) | header[at + i];

        return value;
    };

    const auto needed = little (0x28, 8) + little (0x3c, 2) * little (0x3a, 2);
    const auto size = (juce::uint64) library.getSize();

    if (size >= needed)
        return {};

    return library.getFullPathName() + ": the library is cut short (" + juce::String ((juce::int64) size) + " of "
         + juce::String ((juce::int64) needed) + " bytes)";
}
