#pragma once

#include <juce_core/juce_core.h>

namespace nvtest
{
/** The file's bytes as UTF-8 text, exactly (no line-end or BOM handling). */
inline juce::String readBytes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
}
} // namespace nvtest
