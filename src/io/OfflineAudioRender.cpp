#include "io/OfflineAudioRender.h"

#include "io/CheckedFileOutputStream.h"
#include "model/NoteTimeBounds.h"
#include "processor/NoteMidiEngine.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>

namespace
{
constexpr int kNumChannels = 2;
constexpr size_t kWriteBufferBytes = 32768;
constexpr int kGainPassBlockSamples = 8192;
constexpr int kFloatBits = 32;
/** A gain this close to 1 is not worth a second pass over the file. */
constexpr double kUnityGainTolerance = 0.001;
/** The longest tail a render adds, and a count no render goes past (a day at 384 kHz fits). */
constexpr double kMaxTailSeconds = 3600.0;
constexpr double kMaxTotalSamples = 1.0e12;
/** Room for one block's MIDI, so the engine does not grow the buffer while it renders. */
constexpr int kMidiBufferBytes = 65536;

bool isCancelled (const std::atomic<bool>* flag) noexcept
{
    return flag != nullptr && flag->load();
}

juce::File siblingWithSuffix (const juce::File& file, const juce::String& suffix, const juce::String& extension)
{
    return file.getSiblingFile (file.getFileNameWithoutExtension() + suffix + extension);
}

/** One stereo audio file being written. The writer owns a checked stream, so closing tells
    whether every byte reached the disk. */
class AudioFileOut
{
public:
    AudioFileOut() = default;
    ~AudioFileOut() { writer.reset(); }

    /** Creates the file (replacing one that exists). On failure nothing is left behind. */
    bool open (const juce::File& target, bool flac, double sampleRate, int bitsPerSample)
    {
        file = target;
        auto stream = std::make_unique<CheckedFileOutputStream> (file, kWriteBufferBytes, outcome);

        if (! stream->openedOk())
        {
            stream.reset();
            deleteIfFile();
            return false;
        }

        std::unique_ptr<juce::AudioFormat> format;

        if (flac)
            format = std::make_unique<juce::FlacAudioFormat>();
        else
            format = std::make_unique<juce::WavAudioFormat>();

        // The writer takes the stream only when it could be made.
        writer.reset (format->createWriterFor (stream.get(), sampleRate, (unsigned int) kNumChannels, bitsPerSample, {}, 0));

        if (writer == nullptr)
        {
            stream.reset();
            deleteIfFile();
            return false;
        }

        stream.release();
        return true;
    }

    bool isOpen() const noexcept { return writer != nullptr; }

    bool write (const juce::AudioBuffer<float>& audio, int numSamples)
    {
        return writer != nullptr && writer->writeFromAudioSampleBuffer (audio, 0, numSamples);
    }

    /** Completes the file; true when it was entirely written. */
    bool close()
    {
        if (writer == nullptr)
            return false;

        writer.reset();
        return outcome.succeeded();
    }

    /** Stops writing and deletes the file. */
    void discard()
    {
        writer.reset();
        deleteIfFile();
    }

private:
    juce::File file;
    CheckedFileOutputStream::Outcome outcome;
    std::unique_ptr<juce::AudioFormatWriter> writer;

    // A folder that happens to carry the name is not ours to remove.
    void deleteIfFile()
    {
        if (file.existsAsFile())
            file.deleteFile();
    }

    JUCE_DECLARE_NON_COPYABLE (AudioFileOut)
};

/** Writes a copy of the float source into the file's format with the gain applied and moves it
    over the file. Any failure leaves the file as it was. */
void applyNormalizingGain (const juce::File& file, const juce::File& floatSource, const RenderOptions& options, float gain)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (floatSource));

    if (reader == nullptr || reader->lengthInSamples <= 0)
        return;

    const auto copy = siblingWithSuffix (file, "_norm", file.getFileExtension());

    {
        AudioFileOut out;

        if (! out.open (copy, options.useFlac, options.sampleRate, options.getFileBitsPerSample()))
            return;

        juce::AudioBuffer<float> block (kNumChannels, kGainPassBlockSamples);

        for (juce::int64 position = 0; position < reader->lengthInSamples; position += kGainPassBlockSamples)
        {
            const int n = (int) juce::jmin ((juce::int64) kGainPassBlockSamples, reader->lengthInSamples - position);

            if (! reader->read (&block, 0, n, position, true, true))
            {
                out.discard();
                return;
            }

            block.applyGain (0, n, gain);

            if (! out.write (block, n))
            {
                out.discard();
                return;
            }
        }

        reader.reset();

        if (! out.close())
        {
            copy.deleteFile();
            return;
        }
    }

    // One move: the rendered file stays until its normalised copy has taken its place.
    if (! copy.replaceFileIn (file))
        copy.deleteFile();
}
} // namespace

int wholeBendRange (double semitones) noexcept
{
    const int whole = std::isfinite (semitones) ? (int) juce::jlimit (-1000.0, 1000.0, semitones) : 0;
    return juce::jlimit (NoteMidiEngine::kMinBendRange, NoteMidiEngine::kMaxBendRange, whole);
}

juce::int64 RenderOptions::getTotalSamples() const noexcept
{
    if (! (sampleRate > 0.0) || ! (bpm > 0.0) || ! std::isfinite (sampleRate) || ! std::isfinite (bpm))
        return 0;

    // No note reaches past the bounded range, so neither does a render: a range read from a
    // damaged sketch must not run for days, nor overflow the count into a negative one.
    const double beats = juce::jlimit (-NoteTimeBounds::kMaxBeat, NoteTimeBounds::kMaxBeat, endBeat - startBeat);
    const double tail = juce::jlimit (0.0, kMaxTailSeconds, std::isnan (tailSeconds) ? 0.0 : tailSeconds);
    const double seconds = tail + beats * 60.0 / bpm;
    const double samples = seconds * sampleRate;

    if (! std::isfinite (samples) || samples <= 0.0)
        return 0;

    return (juce::int64) std::min (samples, kMaxTotalSamples);
}

bool renderAudioToFile (const juce::File& outputFile, RenderCallback render, const std::vector<Note>& notes,
                        const RenderOptions& options, const std::atomic<bool>* cancelFlag)
{
    NoteMidiEngine engine;
    engine.prepare();
    engine.setOutputMode (options.outputMode);
    engine.setPitchBendRange (wholeBendRange (options.mpeBendRange));
    engine.setMonoBendRange (wholeBendRange (options.monoBendRange));

    const bool renderable = render != nullptr && options.blockSize > 0 && options.sampleRate > 0.0
                         && std::isfinite (options.sampleRate) && options.bpm > 0.0 && std::isfinite (options.bpm)
                         && std::isfinite (options.startBeat);

    if (! renderable)
    {
        outputFile.deleteFile();
        return false;
    }

    AudioFileOut out;

    if (! out.open (outputFile, options.useFlac, options.sampleRate, options.getFileBitsPerSample()))
        return false;

    // Normalising works from a float copy of the render: quantising first would clip a render
    // that peaks above full scale before its gain is known. A float WAV is its own copy.
    const bool fileIsFloat = ! options.useFlac && options.getFileBitsPerSample() == kFloatBits;
    const auto floatCopyFile = siblingWithSuffix (outputFile, "_float", ".wav");
    AudioFileOut floatCopy;

    if (options.normalize && ! fileIsFloat)
        floatCopy.open (floatCopyFile, false, options.sampleRate, kFloatBits);

    juce::AudioBuffer<float> audio (kNumChannels, options.blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (kMidiBufferBytes);

    const auto flushNoteOffs = [&]
    {
        midi.clear();
        engine.allNotesOff (midi);
        audio.clear();

        // Only so that the instrument hears its note-offs: neither its audio nor a failure counts.
        try { render (audio, midi); }
        catch (...) {}
    };

    const auto fail = [&]
    {
        out.discard();
        floatCopy.discard();
        return false;
    };

    const auto cancel = [&]
    {
        flushNoteOffs();
        return fail();
    };

    const juce::int64 total = options.getTotalSamples();
    const double beatsPerSecond = options.bpm / 60.0;
    juce::int64 position = 0;
    double beat = options.startBeat;
    int eventCount = 0;
    float peak = 0.0f;

    while (position < total)
    {
        if (isCancelled (cancelFlag))
            return cancel();

        const int n = (int) juce::jmin ((juce::int64) options.blockSize, total - position);
        // The same beat arithmetic as the live block, so a render plays its MIDI on the samples
        // live playback does.
        const double blockEndBeat = beat + (double) n / options.sampleRate * beatsPerSecond;

        audio.clear();
        midi.clear();
        engine.renderBlock (midi, notes, beat, blockEndBeat, n, options.endBeat > beat);
        eventCount += midi.getNumEvents();

        try
        {
            render (audio, midi);
        }
        catch (...)
        {
            return fail();
        }

        if (isCancelled (cancelFlag))
            return cancel();

        for (int channel = 0; channel < kNumChannels; ++channel)
            peak = juce::jmax (peak, audio.getMagnitude (channel, 0, n));

        if (! out.write (audio, n))
            return fail();

        // The float copy serves normalising alone: when it cannot be written the render goes on
        // and the file is left un-normalised.
        if (floatCopy.isOpen() && ! floatCopy.write (audio, n))
            floatCopy.discard();

        position += n;
        beat = blockEndBeat;

        if (options.progress != nullptr)
            options.progress->store ((float) ((double) position / (double) total));
    }

    flushNoteOffs();

    if (! out.close())
        return fail();

    const bool floatCopyWritten = floatCopy.isOpen() && floatCopy.close();

    if (options.midiEventCountOut != nullptr)
        *options.midiEventCountOut = eventCount;

    if (options.peakOut != nullptr)
        *options.peakOut = peak;

    if (options.normalize && peak >= kSilentPeak)
    {
        const double gain = kNormalizedPeak / (double) peak;

        if (std::abs (gain - 1.0) >= kUnityGainTolerance && (fileIsFloat || floatCopyWritten))
            applyNormalizingGain (outputFile, fileIsFloat ? outputFile : floatCopyFile, options, (float) gain);
    }

    floatCopyFile.deleteFile();
    return true;
}
