#include "io/WatchedAudioReader.h"

/** Forwards to the file and notes when the decoder finds it exhausted. */
class WatchedAudioReader::EndWatchingStream final : public juce::InputStream
{
public:
    explicit EndWatchingStream (std::unique_ptr<juce::InputStream> file) : source (std::move (file)) {}

    bool askedPastEnd() const noexcept { return pastEnd; }
    /** Opening a file whose length is not in its header reads it to the end once: not a fault. */
    void forgetEnd() noexcept { pastEnd = false; }

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override
    {
        const bool exhausted = source->isExhausted();
        pastEnd = pastEnd || exhausted;
        return exhausted;
    }
    int read (void* destBuffer, int maxBytesToRead) override { return source->read (destBuffer, maxBytesToRead); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 newPosition) override { return source->setPosition (newPosition); }

private:
    std::unique_ptr<juce::InputStream> source;
    bool pastEnd = false;
};

WatchedAudioReader WatchedAudioReader::open (juce::AudioFormatManager& formats, const juce::File& file)
{
    WatchedAudioReader opened;

    for (int i = 0; i < formats.getNumKnownFormats() && opened.reader == nullptr; ++i)
    {
        auto* format = formats.getKnownFormat (i);
        auto in = format->canHandleFile (file) ? file.createInputStream() : nullptr;

        if (in == nullptr)
            continue;

        // The reader owns the stream from here, also when it fails to open and deletes it.
        auto watched = std::make_unique<EndWatchingStream> (std::move (in));
        opened.stream = watched.get();
        opened.reader.reset (format->createReaderFor (watched.release(), true));
    }

    if (opened.reader == nullptr)
        return {};

    opened.stream->forgetEnd();
    return opened;
}

bool WatchedAudioReader::cutShort() const noexcept
{
    return reader != nullptr && stream->askedPastEnd() && reader->getFormatName().startsWithIgnoreCase ("FLAC");
}
