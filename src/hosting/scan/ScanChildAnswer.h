#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

/** What the scan child answered for one plug-in file, read as untrusted bytes: the answer comes
    from a process that ran foreign code, so it may be cut short, garbled or hostile. */
struct ScanChildAnswer
{
    /** False when the bytes are not an answer of ours: not valid UTF-8, not XML, nested deeper
        than PluginStateCodec::kMaxElementDepth, or without the "PLUGINS" root. */
    bool readable = false;

    /** The loader's reason when the file's library could not be loaded at all; else empty. */
    juce::String libraryError;

    /** One description per class the file holds, in the child's order. */
    juce::OwnedArray<juce::PluginDescription> descriptions;

    static ScanChildAnswer parse (const std::string& bytes);
};
