#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** An audio file's reader that can tell, after reading, whether the file was cut short.

    The framework's FLAC reader fills what it could not decode with silence and still reports
    success, so a file cut short would load as audio that falls silent where it was cut. The
    reader here reads through a stream that notes when the decoder asks for bytes past the file's
    end, which a whole file never does while samples remain. WAV and AIFF readers have their own
    sign of it (a header promising more frames than the bytes hold), which their callers check. */
class WatchedAudioReader
{
public:
    /** The reader of the first format whose extension the file has (as the format manager's own
        lookup); an empty one when none reads it. */
    static WatchedAudioReader open (juce::AudioFormatManager& formats, const juce::File& file);

    explicit operator bool() const noexcept              { return reader != nullptr; }
    juce::AudioFormatReader* operator->() const noexcept { return reader.get(); }
    juce::AudioFormatReader& operator*() const noexcept  { return *reader; }

    /** Whether reading so far ran past the end of a FLAC file. */
    bool cutShort() const noexcept;

private:
    class EndWatchingStream;

    std::unique_ptr<juce::AudioFormatReader> reader;
    EndWatchingStream* stream = nullptr;   // owned by the reader
};
