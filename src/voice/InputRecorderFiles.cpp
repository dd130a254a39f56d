/*
 * Decodes an audio file on a background thread into a mono buffer at a target rate, then serves
 * that buffer for offline pitch analysis, preview seeking and waveform peaks. Loading and analysis
 * share one job slot, guarded by jobBusy, and a finished job hands its result to the message
 * thread. Two preview buffers alternate: a load fills the one activePreview does not name and
 * switches over only when the decode has succeeded. Readers reach the current audio through
 * getActivePreviewSamples and take its length from fileLength.
 */
#include "voice/InputRecorder.h"

#include "io/WatchedAudioReader.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kReadChunk = 65536;
// A longer source is not refused; only its first 45 minutes are decoded.
constexpr double kMaxSourceSeconds = 2700.0;
// Caps the output at 134,217,728 floats, or 512 MiB, which also keeps the size within an int. At a
// 96 kHz target this limit, about 1398 seconds, applies before the one on source seconds.
constexpr juce::int64 kMaxPreviewSamples = 0x8000000;
constexpr double kDefaultTargetRate = 44100.0;
constexpr int kFileAnalysisChunk = 2048;
constexpr int kFileDecimation = 4;
constexpr int kWaveformVisitsPerBucket = 512;
} // namespace

//==================================================================================================
// Jobs

bool InputRecorder::startJob (std::function<void()> job)
{
    // The exchange tests and claims the slot in one step, so two callers cannot both start a job.
    if (jobBusy.exchange (true))
        return false;

    // The last job has cleared jobBusy, but its std::thread object is still joinable, and
    // assigning over a joinable thread terminates the program.
    joinJobThread();
    jobThread = std::thread ([this, job = std::move (job)] {
        job();
        jobBusy.store (false);
    });
    return true;
}

void InputRecorder::joinJobThread()
{
    if (jobThread.joinable())
        jobThread.join();
}

void InputRecorder::loadAudioFile (const juce::File& file, double rate, std::function<void (bool, juce::String)> callback)
{
    // The callback is shared because two places may need it: the job, and the refusal branch below
    // when the job never starts.
    auto shared = std::make_shared<std::function<void (bool, juce::String)>> (std::move (callback));

    const bool started = startJob ([this, file, rate, shared] {
        juce::String message;
        const bool ok = loadFileIntoBuffer (file, rate, message);
        juce::MessageManager::callAsync ([shared, ok, message] {
            if (*shared)
                (*shared) (ok, message);
        });
    });

    // A refusal calls back at once on the caller's thread, before this method returns, unlike a
    // finished job.
    if (! started && *shared)
        (*shared) (false, "Still busy with the previous file - try again in a moment");
}

void InputRecorder::printLoadedAudio (int hop, std::function<void (std::shared_ptr<std::vector<PitchTracker::Frame>>)> callback)
{
    auto shared = std::make_shared<decltype (callback)> (std::move (callback));

    const bool started = startJob ([this, hop, shared] {
        auto frames = std::make_shared<std::vector<PitchTracker::Frame>>();
        analyseLoadedFile (*frames, hop);
        juce::MessageManager::callAsync ([shared, frames] {
            if (*shared)
                (*shared) (frames);
        });
    });

    // A null pointer means the job was refused; an empty vector means it ran and gave no frames.
    if (! started && *shared)
        (*shared) (nullptr);
}

//==================================================================================================
// Decoding

bool InputRecorder::loadFileIntoBuffer (const juce::File& file, double targetRate, juce::String& message)
{
    // A FIFO or a device named like audio would block this job thread at its open, and every
    // later load would then be refused as still busy. A path with nothing at it is simply
    // unreadable, as the reader below says.
    if (const auto checked = RegularFile::check (file); checked.failed() && (file.exists() || file.isSymbolicLink()))
    {
        message = checked.getErrorMessage();
        return false;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto reader = WatchedAudioReader::open (formats, file);

    if (! reader || reader->lengthInSamples <= 0 || reader->numChannels < 1)
    {
        message = "Unreadable audio file";
        return false;
    }

    const double target = targetRate > 0.0 ? targetRate : kDefaultTargetRate;
    const double sourceRate = reader->sampleRate > 0.0 ? reader->sampleRate : target;
    const auto toRead = std::min<juce::int64> (reader->lengthInSamples, (juce::int64) (sourceRate * kMaxSourceSeconds));
    // Source samples per output sample: 88200 Hz to 44100 Hz gives 2, so 88200 source samples
    // become 44100.
    const double step = sourceRate / target;
    const auto outLength = std::min<juce::int64> ((juce::int64) ((double) toRead / step), kMaxPreviewSamples);

    // The buffer the callback does not play; while a block still holds it (only in the instant a
    // previous load switched over) the decode waits, on this job thread only.
    const int targetIndex = 1 - activePreview.load();
    while (previewInUse.load() == targetIndex)
        juce::Thread::sleep (1);

    auto& out = previewBuffers[(size_t) targetIndex];

    try
    {
        // At least one sample is allocated even when the output length rounds down to zero; the
        // check on produced below then reports the failure.
        const int size = (int) std::max<juce::int64> (outLength, 1);
        if (out.getNumChannels() != 1 || out.getNumSamples() != size)
            out.setSize (1, size);
    }
    catch (const std::bad_alloc&)
    {
        message = "Out of memory for a file this long";
        return false;
    }

    const bool stereo = reader->numChannels > 1;
    // A source with more than two channels contributes only its first two.
    juce::AudioBuffer<float> scratch (stereo ? 2 : 1, kReadChunk);
    auto* dest = out.getWritePointer (0);
    juce::int64 produced = 0;
    juce::int64 chunkStart = 0;
    // The last sample of the chunk before, kept so that interpolation can cross the chunk border.
    float previousMean = 0.0f;

    const auto meanAt = [&scratch, stereo] (int i) {
        const float left = scratch.getSample (0, i);
        return stereo ? 0.5f * (left + scratch.getSample (1, i)) : left;
    };

    while (chunkStart < toRead && produced < outLength)
    {
        const int count = (int) std::min<juce::int64> (kReadChunk, toRead - chunkStart);

        // A failed read ends the decode but keeps what was produced so far.
        if (! reader->read (&scratch, 0, count, chunkStart, true, stereo))
            break;

        const juce::int64 chunkEnd = chunkStart + count;

        for (; produced < outLength; ++produced)
        {
            // The position is computed from the output index each time, so rounding errors do not
            // add up over a long file.
            const double p = (double) produced * step;
            const auto k = (juce::int64) std::floor (p);

            // The next source sample lies in the next chunk; past the source's end the last
            // sample is held, so a file at the target rate keeps every one of its samples.
            if (k >= chunkEnd || (k + 1 >= chunkEnd && chunkEnd < toRead))
                break;

            // Only the sample just before the chunk can be missing here, because the previous
            // chunk stopped no earlier than that. At 22050 Hz to 44100 Hz, output 131071 lies at
            // 65535.5: the first chunk leaves it, and the second blends previousMean with its own
            // first sample.
            const float a = k < chunkStart ? previousMean : meanAt ((int) (k - chunkStart));
            const float b = k + 1 < chunkEnd ? meanAt ((int) (k + 1 - chunkStart)) : a;
            dest[produced] = a + (b - a) * (float) (p - (double) k);
        }

        // Must be taken before the next read overwrites scratch.
        previousMean = meanAt (count - 1);
        chunkStart = chunkEnd;
    }

    if (produced < 1)
    {
        message = "Could not decode any audio";
        return false;
    }

    // The FLAC reader gives silence for what a file cut short lacks: it is refused, as the
    // audio scan and the sampler refuse it.
    if (reader.cutShort())
    {
        message = "The audio file is cut short";
        return false;
    }

    // Nothing above changes the current preview, so a failed load leaves the earlier file, its
    // rate and its path in place. From here the new audio is published: playback stops and the
    // cursor returns to zero before the index switches buffers.
    previewLengths[(size_t) targetIndex].store (produced);
    filePlaying.store (false);
    filePlayPosition.store (0);
    activePreview.store (targetIndex);
    fileRate.store (target);
    fileLength.store (produced);

    {
        // The path is a string and cannot be an atomic like its neighbours, so the job thread and
        // its readers share a mutex.
        const std::lock_guard<std::mutex> hold (loadedPathLock);
        loadedFilePath = file.getFullPathName();
    }

    return true;
}

juce::String InputRecorder::getLoadedFilePath() const
{
    const std::lock_guard<std::mutex> hold (loadedPathLock);
    return loadedFilePath;
}

//==================================================================================================
// Offline analysis

void InputRecorder::analyseLoadedFile (std::vector<PitchTracker::Frame>& frames, int hop)
{
    frames.clear();
    const auto* samples = getActivePreviewSamples();
    const auto length = fileLength.load();
    const double rate = fileRate.load();

    // Written as a negation so that a NaN rate is rejected too.
    if (samples == nullptr || length < 1 || ! (rate > 0.0))
        return;

    // A tracker of its own keeps this analysis apart from the state of the live one.
    PitchTracker fileTracker;
    fileTracker.prepare (rate, hop);
    fileTracker.decimation.store (kFileDecimation);
    applyAnalysisSettings (fileTracker);

    const float gainDb = autoGainEnabled.load() ? autoGainDb.load() : inputGainDb.load();
    // Decibels to a linear factor: 0 dB gives 1 and 20 dB gives 10, while -100 dB or less counts
    // as full silence.
    const float gain = gainDb <= -100.0f ? 0.0f : std::pow (10.0f, gainDb / 20.0f);

    Biquad low, high;
    const float lowHz = lowPassHz.load(), highHz = highPassHz.load();
    // A low pass set under 1000 Hz or a high pass set under 30 Hz counts as switched off.
    const bool useLow = lowHz >= 1000.0f, useHigh = highHz >= 30.0f;

    // The live path's filters, starting from silence.
    if (useLow)
        low.setLowPass (juce::jmin (0.45 * rate, (double) lowHz), rate);
    if (useHigh)
        high.setHighPass (highHz, rate);

    GainCurve curve {};
    const bool useCurve = gainCurveEnabled.load();
    if (useCurve)
    {
        // The curve is copied once under the lock, so one published during the analysis does not
        // change it halfway.
        const std::lock_guard<std::mutex> hold (publishedCurveLock);
        curve = publishedCurve;
    }

    // One-pole release with a 60 ms time constant; at 44100 Hz the coefficient is about 0.00038
    // per sample.
    const float release = (float) (1.0 - std::exp (-1.0 / (rate * 0.06)));
    float env = 0.0f;
    std::vector<float> chunk ((size_t) kFileAnalysisChunk);

    for (juce::int64 start = 0; start < length; start += kFileAnalysisChunk)
    {
        const int n = (int) std::min<juce::int64> (kFileAnalysisChunk, length - start);
        // Gain, filters and curve work on this copy, so the loaded audio stays as decoded. The
        // filters and the envelope carry their state from chunk to chunk, which makes the chunk
        // borders inaudible to the tracker.
        std::copy_n (samples + start, n, chunk.begin());
        juce::FloatVectorOperations::multiply (chunk.data(), gain, n);

        if (useLow)
            low.process (chunk.data(), n);
        if (useHigh)
            high.process (chunk.data(), n);

        if (useCurve)
        {
            for (int i = 0; i < n; ++i)
            {
                const float magnitude = std::abs (chunk[(size_t) i]);
                // The envelope jumps up to a louder sample at once and falls back slowly, so the
                // curve's gain does not follow each single oscillation.
                env = magnitude > env ? magnitude : env + (magnitude - env) * release;
                chunk[(size_t) i] *= CurveShaper::gainFor (curve, env);
            }
        }

        fileTracker.pushSamples (chunk.data(), n, frames);
    }
}

//==================================================================================================
// Preview and overview

const float* InputRecorder::getActivePreviewSamples() const noexcept
{
    const auto& buffer = previewBuffers[(size_t) activePreview.load()];
    return buffer.getNumSamples() > 0 && fileLength.load() > 0 ? buffer.getReadPointer (0) : nullptr;
}

void InputRecorder::seekFilePreview (juce::int64 position)
{
    const auto length = fileLength.load();
    // Keeps the cursor on an existing sample; with fewer than two samples it stays at zero.
    position = length < 2 ? 0 : std::clamp<juce::int64> (position, 0, length - 1);
    filePlayPosition.store (position);

    const auto* samples = getActivePreviewSamples();

    if (filePlaying.load() || samples == nullptr)
        return;

    // The scope shows the audio leading up to the cursor.
    for (int i = 0; i < kRecentRingSize; ++i)
    {
        // The ring is filled oldest first and ends with the sample just before the cursor; places
        // before the start of the file become silence.
        const auto at = position - kRecentRingSize + i;
        recentRing[i] = at >= 0 && at < length ? samples[at] : 0.0f;
    }

    // Index zero marks the oldest entry, so copyLatestSamples, which reads backwards from the
    // index with wrapping, ends at the cursor.
    recentWriteIndex.store (0);
}

void InputRecorder::seekFilePreviewNormalised (double fraction)
{
    // Scaling by length - 1 puts fraction 1 on the last sample: with 1001 samples, 0.5 seeks to
    // 500.
    if (const auto length = fileLength.load(); length > 0)
        seekFilePreview ((juce::int64) ((double) (length - 1) * juce::jlimit (0.0, 1.0, fraction)));
}

double InputRecorder::getFilePreviewPositionSeconds() const noexcept
{
    const double rate = fileRate.load();
    return rate > 0.0 ? (double) filePlayPosition.load() / rate : 0.0;
}

double InputRecorder::getFileLengthSeconds() const noexcept
{
    const double rate = fileRate.load();
    return rate > 0.0 ? (double) fileLength.load() / rate : 0.0;
}

void InputRecorder::getFileWaveform (double startFraction, double endFraction, int count, std::vector<float>& out) const
{
    // The output is sized and zeroed first, so every early return still leaves a drawable flat
    // line of at least one value.
    out.assign ((size_t) juce::jmax (count, 1), 0.0f);
    const auto* samples = getActivePreviewSamples();
    const auto length = fileLength.load();

    if (samples == nullptr || count < 1)
        return;

    const double a = juce::jlimit (0.0, 1.0, startFraction);
    // Limited from below by the start, so a reversed range becomes an empty one instead of a
    // negative one.
    const double b = juce::jlimit (a, 1.0, endFraction);
    const double n = (double) length;
    const double step = n * (b - a) / count;

    for (int i = 0; i < count; ++i)
    {
        // One bucket's end uses the same formula as the next one's start, so they leave no gap: 10
        // samples in 4 buckets split at 0, 2, 5, 7 and 10.
        const auto g = (juce::int64) std::floor (i * step + n * a);
        const auto h = (juce::int64) std::floor ((i + 1) * step + n * a);
        const auto first = std::clamp<juce::int64> (g, 0, length - 1);
        // Zoomed in past one sample per bucket, the bucket still shows the single sample it falls
        // on.
        const auto last = h > first ? juce::jmin (length, h) : first + 1;
        // Bounds the work per bucket when zoomed out: 5000 samples give a stride of 9 and 556
        // visits, so the peak is then an estimate from a subset.
        const auto stride = std::max<juce::int64> (1, (last - first) / kWaveformVisitsPerBucket);
        float peak = 0.0f;

        for (auto s = first; s < last; s += stride)
            peak = juce::jmax (peak, std::abs (samples[s]));

        out[(size_t) i] = peak;
    }
}
