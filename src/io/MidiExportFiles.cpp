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
    juce::int64 bytesWritten = 0;

    {
        juce::FileOutputStream out (file, kWriteBufferBytes);

        if (out.openedOk())
        {
            // Replaces what an existing file held; a failure here shows in the status below.
            out.setPosition (0);
            out.truncate();

            written = midi.writeTo (out, kMidiFileFormat);

            // The file writer does not look at the result of writing a track's body, and the
            // buffered stream notices a failed write only in its status after the flush.
            out.flush();
            written = written && out.getStatus().wasOk();
            bytesWritten = out.getPosition();
        }
    }

    // A write the system cut short (a full disk, a size limit) is not an error to the stream at
    // all: only the file's size shows it.
    written = written && file.getSize() == bytesWritten;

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
