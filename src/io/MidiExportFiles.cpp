#include "io/MidiExportFiles.h"

#include "io/MidiExportEvents.h"

namespace
{
constexpr const char* kSweepPattern = "Norvalento_*export*.mid";
constexpr size_t kWriteBufferBytes = 16384;
constexpr int kMidiFileFormat = 1;
} // namespace

juce::File makeTempExportFileIn (const juce::File& folder, const juce::String& base, juce::int64 nowMs)
{
    for (const auto& old : folder.findChildFiles (juce::File::findFiles, false, kSweepPattern))
        if (nowMs - old.getLastModificationTime().toMilliseconds() > kTempExportMaxAgeMs)
            old.deleteFile();

    return folder.getChildFile (base + "_" + juce::Uuid().toString() + ".mid");
}

juce::File makeTempExportFile (const juce::String& base)
{
    return makeTempExportFileIn (juce::File::getSpecialLocation (juce::File::tempDirectory), base,
                                 juce::Time::currentTimeMillis());
}

bool writeMidiFileToDisk (const juce::MidiFile& midi, const juce::File& file)
{
    bool written = false;

    {
        juce::FileOutputStream out (file, kWriteBufferBytes);

        if (out.openedOk())
        {
            // Replaces what an existing file held. Only a regular file can be cut; anything else
            // (a device, say) fails here harmlessly and has its writes checked below.
            out.setPosition (0);
            out.truncate();

            written = midi.writeTo (out, kMidiFileFormat);

            // The file writer ignores the result of writing a track's body; a full disk only
            // shows in the stream's status once the buffer has been flushed.
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    }

    if (! written)
        file.deleteFile();

    return written;
}

juce::String writeTempMidiExport (const juce::MidiMessageSequence& seq, const juce::String& base)
{
    const auto file = makeTempExportFile (base);

    if (! writeMidiFileToDisk (MidiExportEvents::toMidiFile (seq), file))
        return {};

    return file.getFullPathName();
}
