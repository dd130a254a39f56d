/*
 * Imports an audio file on a background thread, makes it playable and turns it into a picture of
 * pitch over time. startImport launches runImport, where decodeAndAnalyse decodes, mixes to mono,
 * publishes the samples for renderInto, computes the spectrum and renders the image. Playback
 * samples, spectrum with image, and display texts each have their own mutex, and no method here
 * holds two of them at once. The audio thread takes none of them: it reads atomics and the
 * published Playback. To drop a running import, requestStop has to come before clear, because the
 * import checks the flag under the same locks that clear takes.
 */
#include "voice/AudioScan.h"

#include "io/WatchedAudioReader.h"
#include "platform/RegularFile.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <system_error>

namespace
{
/** How long startImport waits for a running import to notice its stop request. */
constexpr int kScanStopWaits = 100, kScanStopWaitMs = 5;
/** Samples decoded per read: a stop request is seen between two reads. */
constexpr int kScanDecodeChunk = 1 << 16;
/** Levels 0..1 of the colour table a render looks up. */
constexpr int kScanColourSteps = 8192;
/** A reassigned line spreads over this many bins on each side, under a bell 0.45 bin wide. */
constexpr int kScanBellReach = 2;
// This is 1 / (2 * 0.45 * 0.45). One bin away from the line the weight is about 0.085, two bins
// away about 0.00005, so a longer reach would add nothing visible.
constexpr float kScanBellSharpness = 2.469136f;
/** A column counts towards the median pitch from this share of the loudest column's level. */
constexpr float kMedianLevelShare = 0.05f;
/** Multi-resolution: sizes 512 .. 8192 and the log2 frequency each is centred on. */
constexpr std::array<int, 5> kBlendSizes { 512, 1024, 2048, 4096, 8192 };
// Entries pair up with kBlendSizes by index: 512 is centred on 2^15 Hz and 8192 on 2^7 = 128 Hz.
// Neighbours lie two octaves apart, which is also the distance at which a weight in
// analyseSpectrum falls to zero.
constexpr std::array<double, 5> kBlendCentres { 15.0, 13.0, 11.0, 9.0, 7.0 };
/** The geometric blend's floor: a resolution that hears nothing pulls the bin down hard. */
constexpr float kGeometricFloor = 0.02f;

// The FFT takes its size as a power of two: 512 gives 9 and 8192 gives 13. A size in between would
// round up.
int orderOf (int size)
{
    int order = 0;
    while ((1 << order) < size)
        ++order;
    return order;
}

/** The ramp's colour at c (0..1, after the brightness bend), each channel 0..1. */
juce::PixelARGB rampColour (float c)
{
    // Five linear pieces, each starting at the colour where the previous one ends. c = 0.5 gives
    // piece 2 at s = 0.5, so r 0.845, g 0.11, b 0.3. The limit of 4 keeps c = 1 in the last piece,
    // at s = 1.
    const int fifth = std::min (4, (int) (c * 5.0f));
    const float s = juce::jlimit (0.0f, 1.0f, c * 5.0f - (float) fifth);
    float r = 0.0f, g = 0.0f, b = 0.0f;

    switch (fifth)
    {
        case 0:  r = 0.22f * s;         g = 0.0f;              b = 0.3f * s; break;
        case 1:  r = 0.22f + 0.55f * s; g = 0.0f;              b = 0.3f + 0.3f * s; break;
        case 2:  r = 0.77f + 0.15f * s; g = 0.22f * s;         b = 0.6f - 0.6f * s; break;
        case 3:  r = 0.92f + 0.05f * s; g = 0.22f + 0.5f * s;  b = 0.0f; break;
        default: r = 0.97f;             g = 0.72f + 0.26f * s; b = 0.4f * s; break;
    }

    const auto byte = [] (float v) { return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (v * 255.0f)); };
    return juce::PixelARGB (255, byte (r), byte (g), byte (b));
}
} // namespace

//==================================================================================================
AudioScan::AudioScan() = default;

// The import thread works on this object's members, so it must have ended before they are
// destroyed. Destroying a std::thread that is still joinable would also terminate the program.
AudioScan::~AudioScan()
{
    stopRequested.store (true);
    if (importThread.joinable())
        importThread.join();
}

// Code 5 is the multi-resolution mode: its 4096 only serves to derive a hop, while analyseSpectrum
// runs the sizes in kBlendSizes. Unknown codes fall back to 2048.
int AudioScan::getFftSize (int code) noexcept
{
    switch (code)
    {
        case 0:  return 1024;
        case 1:  return 2048;
        case 2:  return 4096;
        case 3:  return 8192;
        case 4:  return 512;
        case 5:  return 4096;
        default: return 2048;
    }
}

// The hop is a fraction of the window, a quarter unless the choice says otherwise. Code 1 with
// choice 3 gives 2048 / 8 = 256 samples.
int AudioScan::getHopSize (int code, int overlapChoice) noexcept
{
    const int size = getFftSize (code);
    switch (overlapChoice)
    {
        case 1:  return size / 2;
        case 3:  return size / 8;
        case 4:  return size / 16;
        default: return size / 4;
    }
}

double AudioScan::mp3DelayBeatsFor (const juce::String& path, double rate, double bpm, double tempo)
{
    // The audio's own tempo takes precedence over the project tempo. At 120 bpm a beat lasts 0.5
    // s, so a delay of 0.01 s becomes 0.02 beats.
    const double t = bpm > 0.0 ? bpm : tempo;
    // Written as negated comparisons so that a NaN rate or tempo also gives no delay.
    if (! path.toLowerCase().endsWith (".mp3") || ! (rate > 0.0) || ! (t > 0.0))
        return 0.0;

    return kMp3DelaySamples / rate / (60.0 / t);
}

//==================================================================================================
bool AudioScan::requestStop() noexcept
{
    // Only a running import has anything to stop; a stale request would stop the next one.
    if (! importing.load())
        return false;

    stopRequested.store (true);
    return true;
}

// The polling lasts at most 100 * 5 ms = 500 ms, but the join below then waits for as long as the
// import still needs. On return no import thread exists, which startImport relies on.
void AudioScan::stopImportThread()
{
    if (importing.load())
    {
        stopRequested.store (true);
        for (int i = 0; i < kScanStopWaits && importing.load(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (kScanStopWaitMs));
    }

    // Needed even when importing is already false: a finished thread stays joinable until it is
    // joined.
    if (importThread.joinable())
        importThread.join();
}

// Unlike stopImportThread this asks for no stop, so the import runs to its own end.
void AudioScan::waitForImport()
{
    if (importThread.joinable())
        importThread.join();
}

void AudioScan::startImport (const juce::String& path, double tempo, double beat)
{
    // Must come before anything is reset. Clearing stopRequested while the old import still ran
    // would let it carry on, and assigning to a joinable std::thread terminates the program.
    stopImportThread();

    // Kept for reimport. The thread gets its own copies of the values, so a later change to
    // request does not reach a running import.
    request = { path, tempo, beat };
    importTempo.store (tempo);
    stopRequested.store (false);
    failed.store (false);
    progress.store (kImportStartProgress);
    {
        const std::lock_guard<std::mutex> lock (scanMutex);
        importFailure.clear();
    }

    // Set before the thread starts. Set afterwards, it could overwrite the false a very short
    // import has already stored, and importing would stay true for good.
    importing.store (true);
    try
    {
        importThread = std::thread ([this, path, tempo, beat] { runImport (path, tempo, beat); });
    }
    catch (const std::system_error&)
    {
        // No thread was created, so runImport will not reset the flag and it has to be done here.
        importing.store (false);
        failed.store (true);
        progress.store (0.0f);
    }
}

bool AudioScan::reimport()
{
    // Counts every call, including those refused below.
    ++reimportRequests;
    // A copy, because startImport writes to request while it still uses the path passed by
    // reference.
    const auto again = request;

    // After clear the path is empty, so there is nothing to repeat. A file that has since vanished
    // or been replaced by something other than a regular file is refused before the current import
    // is disturbed.
    if (again.path.isEmpty() || ! juce::File::isAbsolutePath (again.path) || ! RegularFile::isRegular (juce::File (again.path)))
        return false;

    startImport (again.path, again.importTempo, again.startBeat);
    return true;
}

AudioScan::ImportRequest AudioScan::getImportRequest() const
{
    return request;
}

// An exception leaving a thread's function would terminate the program, so all of them end here as
// a failed import. importing turns false last, whichever way the work ended.
void AudioScan::runImport (juce::String path, double tempo, double beat)
{
    try
    {
        decodeAndAnalyse (path, tempo, beat);
    }
    catch (...)
    {
        failed.store (true);
        progress.store (0.0f);
    }

    importing.store (false);
}

bool AudioScan::decodeAndAnalyse (const juce::String& path, double tempo, double beat)
{
    const auto stopped = [this] { return stopRequested.load(); };

    juce::String failure;
    // An empty result means either a refusal, with its reason in failure, or a stop request, which
    // leaves failure empty.
    auto decoded = decodeFile (juce::File (path), &stopRequested, &failure);
    if (! decoded.has_value())
    {
        progress.store (0.0f);
        if (failure.isNotEmpty() && ! stopped())
        {
            const std::lock_guard<std::mutex> lock (scanMutex);
            importFailure = "Could not read " + juce::File (path).getFileName() + ": " + failure;
        }
        return false;
    }

    progress.store (0.1f);
    if (stopped())
        return false;

    auto mono = std::make_shared<const std::vector<float>> (monoOf (decoded->audio, channel));
    // Only the mono copy is needed from here on, so the decoded channels are given up before the
    // spectrum claims its own memory.
    decoded->audio.setSize (0, 0);
    const double rate = decoded->sampleRate;

    progress.store (0.15f);
    if (stopped())
        return false;

    const double delayBeats = mp3DelayBeatsFor (path, rate, audioBpm.load(), tempo);
    {
        // A Clear that asked this import to stop meanwhile keeps the scan empty.
        const std::lock_guard<std::mutex> lock (samplesMutex);
        // Checked under the lock that clear also takes. Either the stop request is seen here, or
        // these samples are published first and clear then replaces them.
        if (stopped())
            return false;

        auto next = std::make_unique<Playback>();
        next->samples = mono;
        next->sampleRate = rate;
        next->startBeat = beat;
        next->importTempo = tempo;
        next->mp3DelayBeats = delayBeats;
        // From here the audio can be played while the spectrum is still being computed. A later
        // stop or failure in this import does not take it back.
        publishPlayback (std::move (next));
        sampleCount.store ((int) mono->size());
        sampleRate.store (rate);
    }

    Spectrum spectrum;
    const auto settings = getAnalysisSettings (tempo, beat, delayBeats);
    // The long work fills a local Spectrum without holding a lock, so the getters keep returning
    // the previous picture meanwhile.
    const auto result = analyseSpectrum (*mono, rate, settings, spectrum, &stopRequested, &progress);
    if (result == PassResult::outOfMemory)
    {
        failed.store (true);
        progress.store (0.0f);
    }
    // A stopped pass ends quietly. Only running out of memory was marked as failed above.
    if (result != PassResult::done)
        return false;

    progress.store (0.9f);
    const double median = medianPitchOf (spectrum);

    {
        const std::lock_guard<std::mutex> lock (spectrogramMutex);
        // The same agreement with clear as for the samples, this time under the spectrogram lock.
        if (stopped())
            return false;

        magnitudes = std::move (spectrum.magnitudes);
        frameLevels = std::move (spectrum.levels);
        frameCount = spectrum.columns;
        spectrumStartBeat = spectrum.firstBeat;
        // A frame's beat is the middle of its window, so the end lies half a hop beyond the last
        // one: at 0.02 beats per frame that adds 0.01.
        spectrumEndBeat = spectrum.lastBeat + 0.5 * spectrum.beatsPerFrame;
        buildSpectrogram();
        ++revision;
    }
    medianPitch.store (median);

    progress.store (0.95f);
    if (stopped())
        return false;

    {
        const std::lock_guard<std::mutex> lock (scanMutex);
        const int slash = path.lastIndexOfChar ('\\');
        displayName = slash >= 0 ? path.substring (slash + 1) : path;
    }

    progress.store (1.0f);
    return true;
}

// The three locks are taken one after the other, so a reader can briefly see the name gone while
// the picture is still there.
void AudioScan::clear()
{
    {
        const std::lock_guard<std::mutex> lock (scanMutex);
        displayName.clear();
        importFailure.clear();
    }
    {
        const std::lock_guard<std::mutex> lock (samplesMutex);
        // An empty Playback instead of none: its samples are null, which renderInto treats as
        // silence.
        publishPlayback (std::make_unique<Playback>());
        sampleCount.store (0);
    }
    {
        const std::lock_guard<std::mutex> lock (spectrogramMutex);
        image = {};
        // magnitudes keep their contents, but with a count of 0 buildSpectrogram and
        // copySecondaryFrames ignore them, so rebuildImage cannot bring the old picture back.
        frameCount = 0;
        spectrumStartBeat = 0.0;
        spectrumEndBeat = 0.0;
        frameLevels.clear();
        ++revision;
    }
    medianPitch.store (-1.0);
    // With the request gone, reimport returns false until the next startImport.
    request = {};
    progress.store (0.0f);
    failed.store (false);
}

juce::String AudioScan::getImportFailure() const
{
    const std::lock_guard<std::mutex> lock (scanMutex);
    return importFailure;
}

juce::String AudioScan::getDisplayName() const
{
    const std::lock_guard<std::mutex> lock (scanMutex);
    return displayName;
}

//==================================================================================================
std::optional<AudioScan::Decoded> AudioScan::decodeFile (const juce::File& file, const std::atomic<bool>* stop,
                                                         juce::String* failure)
{
    // Passes the reason on when the caller wants one and returns the empty result, so each refusal
    // below is a single statement.
    const auto refuse = [failure] (const juce::String& why) -> std::optional<Decoded>
    {
        if (failure != nullptr)
            *failure = why;

        return std::nullopt;
    };

    // Opening a pipe would wait for a writer on the import thread, which a new import then waits for.
    if (const auto checked = RegularFile::check (file); checked.failed())
        return refuse (checked.getErrorMessage());

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto reader = WatchedAudioReader::open (formats, file);

    if (! reader)
        return refuse ("It is not a WAV, AIFF, FLAC, Ogg or MP3 file, or it is damaged.");

    if (reader->lengthInSamples <= 0 || ! (reader->sampleRate > 0.0) || reader->numChannels == 0)
        return refuse ("It holds no audio.");

    // At most the first two channels are decoded, and the length is capped so that the sample
    // counts below fit an int.
    const int channels = (int) std::min<unsigned int> (2, reader->numChannels);
    auto length = std::min (reader->lengthInSamples, kMaxScanSamples);

    // An uncompressed file's header may claim more samples than its bytes hold: the reader would
    // give silence for the rest.
    const auto format = reader->getFormatName();
    const bool uncompressed = format.startsWithIgnoreCase ("WAV") || format.startsWithIgnoreCase ("AIFF");

    if (uncompressed && reader->bitsPerSample > 0)
    {
        // Uses all the file's channels, not just the two decoded. A 16-bit stereo file of 4000044
        // bytes holds at most 4000044 * 8 / 32 = 1000011 frames. The header's bytes are counted
        // in, so this is an upper bound.
        const auto bitsPerFrame = (juce::int64) reader->bitsPerSample * reader->numChannels;
        length = std::min (length, file.getSize() * 8 / bitsPerFrame);
    }

    if (length <= 0)
        return refuse ("It holds no audio.");

    Decoded decoded;
    decoded.sampleRate = reader->sampleRate;
    const auto total = (int) length;
    decoded.audio.setSize (channels, std::min (total, kScanDecodeChunk));

    // Read a chunk at a time: a new import's stop request is seen within one chunk, not after
    // ten minutes of audio.
    for (int at = 0; at < total; at += kScanDecodeChunk)
    {
        if (stop != nullptr && stop->load())
            return std::nullopt;

        const int count = std::min (kScanDecodeChunk, total - at);

        // The buffer doubles as samples arrive, so it never holds more than twice what was read.
        if (at + count > decoded.audio.getNumSamples())
            decoded.audio.setSize (channels, std::min (total, std::max (at + count, decoded.audio.getNumSamples() * 2)), true);

        // The last argument fills the right channel only when the buffer has one.
        if (! reader->read (&decoded.audio, at, count, at, true, channels > 1))
            return refuse ("It is damaged.");

        // Asked after each chunk in addition to the result of read, so a file that ends early is
        // refused as a whole instead of being kept in part.
        if (reader.cutShort())
            return refuse ("It is cut short: its audio ends before the length its header gives.");
    }

    // Growth stops at total and the last chunk ends there, so the buffer is exactly as long as the
    // audio. For 300000 samples it grows 65536, 131072, 262144, 300000.
    return decoded;
}

std::vector<float> AudioScan::monoOf (const juce::AudioBuffer<float>& audio, int choice)
{
    const int n = audio.getNumSamples();
    const int channels = audio.getNumChannels();
    std::vector<float> mono ((size_t) std::max (0, n), 0.0f);
    if (channels <= 0)
        return mono;

    if (choice == 1 || (choice == 2 && channels < 2))
    {
        std::copy (audio.getReadPointer (0), audio.getReadPointer (0) + n, mono.begin());
    }
    else if (choice == 2)
    {
        std::copy (audio.getReadPointer (1), audio.getReadPointer (1) + n, mono.begin());
    }
    else
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* from = audio.getReadPointer (ch);
            for (int i = 0; i < n; ++i)
                mono[(size_t) i] += from[i];
        }

        const float share = 1.0f / (float) channels;
        for (auto& v : mono)
            v *= share;
    }

    return mono;
}

// Collects the settings in one go, so all passes of an analysis use the same values even if the
// atomics change while it runs.
AudioScan::AnalysisSettings AudioScan::getAnalysisSettings (double tempo, double beat, double delayBeats) const noexcept
{
    AnalysisSettings s;
    s.detail = detail;
    s.overlap = overlap;
    s.blendMode = blendMode;
    s.referencePitch = referencePitch;
    s.audioBpm = audioBpm.load();
    s.offsetBeats = offsetBeats.load();
    s.importTempo = tempo;
    s.startBeat = beat;
    s.mp3DelayBeats = delayBeats;
    return s;
}

//==================================================================================================
AudioScan::PassResult AudioScan::computeSpectrogram (const std::vector<float>& signal, double rate, const AnalysisSettings& st,
                                                     int N, int hop, float base, float span, Spectrum& out,
                                                     const std::atomic<bool>* stop, std::atomic<float>* progressOut)
{
    // Each frame is transformed twice, once with the window and once with its slope. The pair
    // yields an exact frequency per line, whose level is spread over nearby pitch bins. Frames are
    // averaged into columns, and each column is scaled to a peak of 1 with its loudness kept apart
    // in levels. A signal shorter than one window gives a single silent column.
    const auto n = (juce::int64) signal.size();
    hop = std::max (1, hop);

    // Frames while a full window fits, at most kMaxFrames; long files average frames into columns.
    const juce::int64 fitting = n >= N ? (n - N) / hop + 1 : 1;
    const int frames = (int) std::min<juce::int64> (std::max<juce::int64> (1, fitting), kMaxFrames);
    // Frames per column, rounded up so that the columns stay within kMaxColumns: 2.5 times that
    // many frames give k = 3. For a 441000-sample signal with N 2048 and hop 512 there are 858
    // frames before the cap.
    const int k = frames > kMaxColumns ? (frames + kMaxColumns - 1) / kMaxColumns : 1;
    const int columns = (frames + k - 1) / k;

    std::vector<float> window, slope, x, y;
    std::vector<int> counts;
    try
    {
        out.magnitudes.assign ((size_t) columns * kBins, 0.0f);
        out.levels.assign ((size_t) columns, 0.0f);
        if (k > 1)
            counts.assign ((size_t) columns, 0);
        window.resize ((size_t) N);
        slope.assign ((size_t) N, 0.0f);
        // Twice the window length, because the real-only transform works in place and writes pairs
        // of real and imaginary parts.
        x.resize ((size_t) N * 2);
        y.resize ((size_t) N * 2);
    }
    catch (const std::bad_alloc&)
    {
        // Hands back what was already allocated, so the caller does not get a half-prepared
        // spectrum.
        out = {};
        return PassResult::outOfMemory;
    }

    // The Hann window and its slope: together the two spectra give each line the frequency its
    // energy really has, so a steady tone lands on its own quarter-semitone.
    for (int i = 0; i < N; ++i)
        window[(size_t) i] = (float) ((1.0 - std::cos (juce::MathConstants<double>::twoPi * i / (N - 1))) / 2.0);
    // A central difference per sample. The two ends have only one neighbour and keep the slope 0
    // assigned above.
    for (int i = 1; i < N - 1; ++i)
        slope[(size_t) i] = (window[(size_t) i + 1] - window[(size_t) i - 1]) / 2.0f;

    const double a = st.audioBpm > 0.0 ? st.audioBpm : st.importTempo;
    // With both tempos set the audio's own cancels out: import 120 and audio 100 give 1.2 / 0.6 =
    // 2 beats per second, just as 120 alone would. The picture is thus laid out at the import
    // tempo, as renderInto plays it.
    const double ratio = st.importTempo > 0.0 && st.audioBpm > 0.0 ? st.importTempo / st.audioBpm : 1.0;
    // Seconds to beats; no tempo lays every frame on the start beat instead of at infinity.
    const double beatsPerSecond = a > 0.0 ? ratio / (60.0 / a) : 0.0;
    // The counterpart of the position in renderInto: there start and offset are subtracted and the
    // delay is added. Changing one side alone would shift the picture against the sound.
    const double origin = st.startBeat + st.offsetBeats - st.mp3DelayBeats;
    // The ratio of the two spectra is a frequency offset in radians per sample. This factor turns
    // it into FFT lines.
    const double linesPerRadian = N / juce::MathConstants<double>::twoPi;
    const auto invN = 1.0 / N;
    // -90 dB of full scale as a power, and the pitch axis's ends as frequencies (a hair wider than
    // the axis: the exact test on the pitch follows).
    const double quietestPower = 1.0e-9 * (double) N * (double) N;
    // At a reference of 440 Hz the axis runs from 27.5 Hz to about 4186 Hz.
    const double lowestHz = st.referencePitch * std::pow (2.0, (21.0 - 69.0) / 12.0) * 0.999;
    const double highestHz = st.referencePitch * std::pow (2.0, (108.0 - 69.0) / 12.0) * 1.001;

    juce::dsp::FFT fft (orderOf (N));
    const int half = N / 2;

    if (n >= N)
    {
        for (int f = 0; f < frames; ++f)
        {
            if (stop != nullptr && stop->load (std::memory_order_relaxed))
            {
                out = {};
                return PassResult::stopped;
            }

            const auto s = (size_t) f * (size_t) hop;
            const int c = std::min (f / k, columns - 1);
            // The transforms overwrote the upper halves with the previous frame's results, so they
            // are cleared before each new frame.
            std::fill (x.begin() + N, x.end(), 0.0f);
            std::fill (y.begin() + N, y.end(), 0.0f);
            for (int i = 0; i < N; ++i)
            {
                const float v = signal[s + (size_t) i];
                x[(size_t) i] = v * window[(size_t) i];
                y[(size_t) i] = v * slope[(size_t) i];
            }

            fft.performRealOnlyForwardTransform (x.data(), true);
            fft.performRealOnlyForwardTransform (y.data(), true);

            // Places a frame by the middle of its window, not by its first sample.
            const double frameBeat = origin + ((double) s + N / 2.0) / rate * beatsPerSecond;
            out.firstBeat = std::min (out.firstBeat, frameBeat);
            out.lastBeat = std::max (out.lastBeat, frameBeat);
            float* column = out.magnitudes.data() + (size_t) c * kBins;

            for (int i = 1; i < half; ++i)
            {
                const double re = x[(size_t) (2 * i)], im = x[(size_t) (2 * i + 1)];
                const double power = re * re + im * im;

                // Below -90 dB the level is not positive: skipped before any logarithm.
                if (power < 1.0e-14 || power <= quietestPower)
                    continue;

                const double yre = y[(size_t) (2 * i)], yim = y[(size_t) (2 * i + 1)];
                // Moves the energy from line i to the frequency it really has, by the imaginary
                // part of slope spectrum over window spectrum. The division is fine as near-zero
                // power has been skipped above.
                const double line = i - (re * yim - im * yre) / power * linesPerRadian;
                if (line < 1.0 || line >= half)
                    continue;

                // At 44100 Hz and N = 2048 a line is 21.53 Hz wide, so a corrected line of 20.43
                // means about 440 Hz. With a 440 Hz reference that is pitch 69, 48 semitones up
                // the axis.
                const double hz = rate * line / N;
                if (hz < 20.0 || hz > 20000.0 || hz < lowestHz || hz >= highestHz)
                    continue;

                // Maps -90 dB to 0 and 0 dB to 1. A power of 0.001 relative to full scale is -30
                // dB and gives 0.667.
                const double level = (10.0 * std::log10 (power * invN * invN) + 90.0) / 90.0;
                if (level <= 0.0)
                    continue;

                const double midi = 12.0 * std::log2 (hz / st.referencePitch) + 69.0;
                if (midi < 21.0 || midi >= 108.0)
                    continue;

                const auto q = (float) ((midi - 21.0) * kBinsPerSemitone);
                // The nearest bin can round to kBins at the top of the axis. The loop's limits
                // keep the writes inside the column.
                const int nearest = (int) std::lround (q);
                for (int j = std::max (0, nearest - kScanBellReach); j <= std::min (kBins - 1, nearest + kScanBellReach); ++j)
                {
                    const float d = q - (float) j;
                    column[j] += (float) level * std::exp (-d * d * kScanBellSharpness);
                }
            }

            // Counted instead of assumed, because the last column may get fewer than k frames: 10
            // frames at k = 4 leave it only 2.
            if (k > 1)
                ++counts[(size_t) c];
            if (progressOut != nullptr && f % 20 == 0)
                progressOut->store (base + span * (float) f / (float) frames);
        }
    }

    for (int c = 0; c < columns; ++c)
    {
        float* column = out.magnitudes.data() + (size_t) c * kBins;
        if (k > 1 && counts[(size_t) c] > 1)
            for (int b = 0; b < kBins; ++b)
                column[b] /= (float) counts[(size_t) c];

        // The peak is stored before the column is divided by it, so the true loudness is not lost.
        // A silent column is left at zero instead of being divided by zero.
        const float level = *std::max_element (column, column + kBins);
        out.levels[(size_t) c] = std::max (0.0f, level);
        if (level > 0.0f)
            for (int b = 0; b < kBins; ++b)
                column[b] /= level;
    }

    out.columns = columns;
    out.beatsPerFrame = hop / rate * beatsPerSecond;
    out.beatsPerColumn = k * out.beatsPerFrame;
    return PassResult::done;
}

AudioScan::PassResult AudioScan::analyseSpectrum (const std::vector<float>& mono, double rate, const AnalysisSettings& st,
                                                  Spectrum& out, const std::atomic<bool>* stop, std::atomic<float>* progressOut)
{
    // Every detail other than 5 is a single pass. Mode 5 runs one pass per size in kBlendSizes and
    // blends them on a common time grid.
    if (st.detail != 5)
        return computeSpectrogram (mono, rate, st, getFftSize (st.detail), getHopSize (st.detail, st.overlap),
                                   0.15f, 0.7f, out, stop, progressOut);

    // Recovers the overlap factor from the hop: choice 3 gives 4096 / 512 = 8, so the passes hop
    // from 64 to 1024 samples. At choice 4 the smallest window would hop 32 samples and is held at
    // 64.
    const int v = std::max (2, 4096 / std::max (1, getHopSize (st.detail, st.overlap)));
    std::array<Spectrum, kBlendSizes.size()> passes;

    for (size_t p = 0; p < kBlendSizes.size(); ++p)
    {
        const auto result = computeSpectrogram (mono, rate, st, kBlendSizes[p], std::max (64, kBlendSizes[p] / v),
                                                0.12f + 0.15f * (float) p, 0.15f, passes[p], stop, progressOut);
        if (result != PassResult::done)
        {
            out = {};
            return result;
        }
    }

    // The pass with the most columns sets the time grid, so the finest time resolution survives.
    // On a tie the earlier pass, with the shorter window, is kept.
    size_t timeBase = 0;
    for (size_t p = 1; p < passes.size(); ++p)
        if (passes[p].columns > passes[timeBase].columns)
            timeBase = p;

    // Long windows own the bass, short ones the treble.
    std::vector<std::array<float, kBlendSizes.size()>> weights ((size_t) kBins);
    // Blend mode 1 takes the maximum and needs no weights.
    if (st.blendMode == 0 || st.blendMode == 2)
    {
        for (int b = 0; b < kBins; ++b)
        {
            const double hz = std::pow (2.0, (21.0 + b / 4.0 - 69.0) / 12.0) * st.referencePitch;
            // The limits give everything below 128 Hz to the longest window alone. 440 Hz is 8.78,
            // close to the centre 9: the 4096 pass gets about 0.985 of the weight, the 8192 pass
            // the rest.
            const double lambda = juce::jlimit (7.0, 15.0, std::log2 (hz));
            double sum = 0.0;
            std::array<double, kBlendSizes.size()> w {};
            for (size_t p = 0; p < w.size(); ++p)
            {
                const double near = std::max (0.0, 1.0 - std::abs (lambda - kBlendCentres[p]) / 2.0);
                w[p] = near * near;
                sum += w[p];
            }
            for (size_t p = 0; p < w.size(); ++p)
                weights[(size_t) b][p] = sum > 0.0 ? (float) (w[p] / sum) : 0.0f;
        }
    }

    const auto& base = passes[timeBase];
    const int columns = base.columns;
    try
    {
        out.magnitudes.assign ((size_t) columns * kBins, 0.0f);
        out.levels.assign ((size_t) columns, 0.0f);
    }
    catch (const std::bad_alloc&)
    {
        out = {};
        return PassResult::outOfMemory;
    }

    std::array<const float*, kBlendSizes.size()> here {}, next {};
    std::array<float, kBlendSizes.size()> mix {};

    for (int c = 0; c < columns; ++c)
    {
        if (stop != nullptr && stop->load (std::memory_order_relaxed))
        {
            out = {};
            return PassResult::stopped;
        }

        const double beat = base.firstBeat + c * base.beatsPerColumn;
        float level = 0.0f;
        for (size_t p = 0; p < passes.size(); ++p)
        {
            const auto& pass = passes[p];
            // Passes have different column spacings, so they are matched by beat. Without a tempo
            // the spacing is 0, and the small lower limit avoids dividing by it.
            const double at = juce::jlimit (0.0, (double) (pass.columns - 1),
                                            (beat - pass.firstBeat) / std::max (pass.beatsPerColumn, 1e-9));
            // Split into a column and a fraction: 12.25 blends columns 12 and 13 with a mix of
            // 0.25. At the last column the next one is that column again.
            const int i = (int) at;
            mix[p] = (float) (at - i);
            here[p] = pass.magnitudes.data() + (size_t) i * kBins;
            next[p] = pass.magnitudes.data() + (size_t) std::min (i + 1, pass.columns - 1) * kBins;
            level = std::max (level, pass.levels[(size_t) i]);
        }

        out.levels[(size_t) c] = level;
        float* column = out.magnitudes.data() + (size_t) c * kBins;

        for (int b = 0; b < kBins; ++b)
        {
            std::array<float, kBlendSizes.size()> value {};
            bool any = false;
            for (size_t p = 0; p < passes.size(); ++p)
            {
                value[p] = here[p][b] + (next[p][b] - here[p][b]) * mix[p];
                any = any || value[p] > kGeometricFloor;
            }

            float blended = 0.0f;
            if (st.blendMode == 1)
            {
                blended = *std::max_element (value.begin(), value.end());
            }
            else if (st.blendMode == 2)
            {
                for (size_t p = 0; p < passes.size(); ++p)
                    blended += weights[(size_t) b][p] * value[p];
            }
            else if (any)
            {
                // A weighted mean of logarithms. Equal weights on 1.0 and 0 give about 0.14, as
                // the zero counts as 0.02, where a plain average would give 0.5.
                float logSum = 0.0f;
                for (size_t p = 0; p < passes.size(); ++p)
                    logSum += weights[(size_t) b][p] * std::log (std::max (value[p], kGeometricFloor));
                blended = std::exp (logSum);
                // A result no higher than the floor came from the floor itself and not from sound,
                // so it becomes silence.
                if (blended <= kGeometricFloor)
                    blended = 0.0f;
            }

            column[b] = blended;
        }

        // Blending lowers the peaks, so the column is scaled back to a maximum of 1, as a single
        // pass would leave it.
        const float peak = *std::max_element (column, column + kBins);
        if (peak > 0.0f)
            for (int b = 0; b < kBins; ++b)
                column[b] /= peak;
    }

    out.columns = columns;
    out.firstBeat = base.firstBeat;
    out.lastBeat = base.lastBeat;
    out.beatsPerFrame = base.beatsPerFrame;
    out.beatsPerColumn = base.beatsPerColumn;
    return PassResult::done;
}

// The median of each column's strongest bin, weighted by loudness. Returns -1 when there is
// nothing to hear.
double AudioScan::medianPitchOf (const Spectrum& spectrum)
{
    if (spectrum.levels.empty())
        return -1.0;

    const float loudest = *std::max_element (spectrum.levels.begin(), spectrum.levels.end());
    if (loudest <= 0.0f)
        return -1.0;

    std::vector<std::pair<int, float>> pairs;
    double total = 0.0;
    for (int c = 0; c < spectrum.columns; ++c)
    {
        const float level = spectrum.levels[(size_t) c];
        if (level < kMedianLevelShare * loudest)
            continue;

        const float* column = spectrum.magnitudes.data() + (size_t) c * kBins;
        const auto strongest = (int) (std::max_element (column, column + kBins) - column);
        pairs.push_back ({ strongest, level });
        total += level;
    }

    if (pairs.empty())
        return -1.0;

    // Sorts by bin, so the running sum climbs in pitch. Bins 100, 192 and 200 with levels 1.0, 0.5
    // and 0.6 total 2.1. The sum passes 1.05 at bin 192, which is 48 semitones above kLowestMidi.
    std::sort (pairs.begin(), pairs.end());
    double running = 0.0;
    for (const auto& [bin, level] : pairs)
    {
        running += level;
        if (running >= total / 2.0)
            return kLowestMidi + bin * 0.25;
    }

    return kLowestMidi + pairs.back().first * 0.25;
}

//==================================================================================================
AudioScan::DisplaySettings AudioScan::getDisplaySettings() const noexcept
{
    // Filled by position, so the order here has to follow the fields of DisplaySettings.
    return { thresholdDb, brightness, blur, focus, choke, octaveShift };
}

juce::PixelARGB AudioScan::colourFor (float level, const DisplaySettings& d) noexcept
{
    // The threshold in dB on the same 0..1 scale as the levels: -45 dB gives 0.5.
    const float theta = juce::jlimit (0.0f, 1.0f, (d.thresholdDb + 90.0f) / 90.0f);
    if (level < theta)
        return {};

    const float range = std::max ((1.0f - theta) * d.focus, 1.0e-4f);
    const float t = juce::jlimit (0.0f, 1.0f, (level - theta) / range);
    // Rises linearly over the whole range above the threshold, times a smooth step over the part
    // set by focus. With theta 0.5, focus 0.5 and level 0.625, t is 0.5 and o is 0.25 * 0.5 =
    // 0.125.
    const float o = juce::jlimit (0.0f, 1.0f, (level - theta) / std::max (1.0f - theta, 0.001f)) * t * t * (3.0f - 2.0f * t);
    if (o <= 0.003f)
        return {};

    // Brightness above 1 lifts the dark end: o = 0.125 at brightness 2 becomes 0.354.
    return rampColour (std::pow (o, 1.0f / std::max (d.brightness, 0.1f)));
}

juce::Image AudioScan::renderImage (const std::vector<float>& source, int count, const DisplaySettings& d)
{
    // The loops below index count full columns without further checks, so a shorter source gives
    // no image.
    if (count <= 0 || source.size() < (size_t) count * kBins)
        return {};

    const std::vector<float>* levels = &source;
    std::vector<float> work;

    if (d.blur > 0.05f)
    {
        // Works on a copy, because the source is the stored spectrum that later renders start from
        // again.
        work.assign (source.begin(), source.begin() + (std::ptrdiff_t) count * kBins);
        const int passes = d.blur > 1.0f ? 2 : 1;
        // A blur of 1 weighs neighbouring bins 0.25, 0.5, 0.25. Above 1 the weights stay put and a
        // second pass runs instead.
        const float across = std::min (d.blur, 1.0f) * 0.25f;
        const float along = across * 0.5f;

        for (int pass = 0; pass < passes; ++pass)
        {
            for (int c = 0; c < count; ++c)
            {
                float* x = work.data() + (size_t) c * kBins;
                // Holds the bin below as it was before smoothing. Reading x[b - 1] would smear
                // energy upwards in pitch.
                float prev = x[0];
                for (int b = 1; b < kBins - 1; ++b)
                {
                    const float here = x[b];
                    x[b] = (1.0f - 2.0f * across) * here + across * (prev + x[b + 1]);
                    prev = here;
                }
            }

            // Along time the left neighbour is the column already updated in this sweep.
            for (int c = 1; c < count - 1 && count > 2; ++c)
            {
                float* x = work.data() + (size_t) c * kBins;
                const float* before = x - kBins;
                const float* after = x + kBins;
                for (int b = 0; b < kBins; ++b)
                    x[b] = (1.0f - 2.0f * along) * x[b] + along * (before[b] + after[b]);
            }
        }

        // Choke works on the blurred copy, so it has no effect while blur is off. It pulls a bin
        // towards the lowest of itself and its two neighbours: 0.2, 0.8, 0.4 at an amount of 0.5
        // turn the 0.8 into 0.5.
        if (d.choke > 0.01f)
        {
            const float amount = std::min (d.choke, 1.0f);
            for (int c = 0; c < count; ++c)
            {
                float* x = work.data() + (size_t) c * kBins;
                float prev = x[0];
                for (int b = 1; b < kBins - 1; ++b)
                {
                    const float here = x[b];
                    x[b] = here + (std::min ({ prev, here, x[b + 1] }) - here) * amount;
                    prev = here;
                }
            }
        }

        levels = &work;
    }

    // The ramp tabulated once per render: a render colours every cell. The threshold itself is
    // tested exactly, so nothing under it shows.
    std::vector<juce::PixelARGB> table ((size_t) kScanColourSteps + 1);
    for (int i = 0; i <= kScanColourSteps; ++i)
        table[(size_t) i] = colourFor ((float) i / kScanColourSteps, d);
    const float threshold = juce::jlimit (0.0f, 1.0f, (d.thresholdDb + 90.0f) / 90.0f);

    juce::Image picture (juce::Image::ARGB, count, kBins, true, juce::SoftwareImageType());
    juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);
    const int shift = 48 * d.octave;

    for (int row = 0; row < kBins; ++row)
    {
        // Row 0 is the highest pitch, so bins run upwards from the bottom. An octave is 48 bins,
        // and a shift of 1 moves the picture up by that much. Rows left without a bin stay
        // transparent.
        const int from = kBins - 1 - row - shift;
        if (from < 0 || from >= kBins)
            continue;

        auto* line = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (row));
        const float* cell = levels->data() + from;
        for (int c = 0; c < count; ++c, cell += kBins)
        {
            const float g = *cell;
            // The table index below rounds to the nearest step and could lift a level just under
            // the threshold onto a visible colour.
            if (g < threshold)
                continue;
            line[c] = table[(size_t) juce::jlimit (0, kScanColourSteps, (int) (g * kScanColourSteps + 0.5f))];
        }
    }

    return picture;
}

// The caller must hold spectrogramMutex. When the data do not cover frameCount columns, the
// previous image is left as it is.
void AudioScan::buildSpectrogram()
{
    if (magnitudes.empty() || frameCount <= 0 || magnitudes.size() < (size_t) frameCount * kBins)
        return;

    image = renderImage (magnitudes, frameCount, getDisplaySettings());
}

// Applies changed display settings to the stored magnitudes without a new analysis.
void AudioScan::rebuildImage()
{
    const std::lock_guard<std::mutex> lock (spectrogramMutex);
    buildSpectrogram();
    ++revision;
}

void AudioScan::setSpectrogram (std::vector<float> newMagnitudes, std::vector<float> levels, int count,
                                double startBeat, double endBeat, double tempo)
{
    importTempo.store (tempo);
    const std::lock_guard<std::mutex> lock (spectrogramMutex);
    magnitudes = std::move (newMagnitudes);
    frameLevels = std::move (levels);
    frameCount = std::max (0, count);
    spectrumStartBeat = startBeat;
    spectrumEndBeat = endBeat;
    // Cleared first, because buildSpectrogram leaves the image alone when the new data are too
    // short, and the old picture would then appear at the new beats.
    image = {};
    buildSpectrogram();
    ++revision;
}

bool AudioScan::hasData() const
{
    const std::lock_guard<std::mutex> lock (spectrogramMutex);
    // Asks for a rendered picture, not for stored magnitudes.
    return image.isValid();
}

int AudioScan::getFrameCount() const
{
    const std::lock_guard<std::mutex> lock (spectrogramMutex);
    return frameCount;
}

double AudioScan::getStartBeat() const
{
    const std::lock_guard<std::mutex> lock (spectrogramMutex);
    return spectrumStartBeat;
}

double AudioScan::getEndBeat() const
{
    const std::lock_guard<std::mutex> lock (spectrogramMutex);
    return spectrumEndBeat;
}

std::vector<float> AudioScan::copyFrames() const
{
    const std::lock_guard<std::mutex> lock (spectrogramMutex);
    return frameLevels;
}

std::vector<float> AudioScan::copySecondaryFrames() const
{
    const std::lock_guard<std::mutex> lock (spectrogramMutex);
    if (frameCount <= 0)
        return {};
    // Limited to what is stored, since setSpectrogram accepts a count larger than its data.
    return { magnitudes.begin(), magnitudes.begin() + (std::ptrdiff_t) std::min (magnitudes.size(), (size_t) frameCount * kBins) };
}

AudioScan::ImageView AudioScan::getImageView() const
{
    const std::lock_guard<std::mutex> lock (spectrogramMutex);
    // Image and beat range are taken under one lock, so they belong to the same import.
    return { image, spectrumStartBeat, spectrumEndBeat };
}

//==================================================================================================
void AudioScan::publishPlayback (std::unique_ptr<Playback> next)
{
    // Retired copies are freed here, on the writer's thread, once the audio thread has left them.
    playback.publish (std::move (next));
}

void AudioScan::setSamples (std::vector<float> mono, double rate, double startBeat, double tempo, double delayBeats)
{
    auto next = std::make_unique<Playback>();
    const auto count = (int) mono.size();
    // Empty input leaves samples null, and with a count of 0 isPlayable reports false.
    if (count > 0)
        next->samples = std::make_shared<const std::vector<float>> (std::move (mono));
    next->sampleRate = rate;
    next->startBeat = startBeat;
    next->importTempo = tempo;
    next->mp3DelayBeats = delayBeats;
    importTempo.store (tempo);

    // Everything is prepared before the lock, and publishing stays inside it: the import thread
    // and clear publish under the same mutex.
    const std::lock_guard<std::mutex> lock (samplesMutex);
    publishPlayback (std::move (next));
    sampleCount.store (count);
    sampleRate.store (rate);
}

bool AudioScan::isPlayable() const noexcept
{
    return playbackEnabled.load() && sampleCount.load() > 0;
}

// audio thread: no allocation, no waiting
void AudioScan::renderInto (juce::AudioBuffer<float>& buffer, double blockStartBeat, double beatsPerSample) noexcept
{
    if (! isPlayable())
        return;

    // Each acquire needs the release at the end. Nothing between the two may return early, which
    // is why the checks below are nested.
    const Playback* now = playback.acquire();
    const std::vector<float>* signal = now != nullptr ? now->samples.get() : nullptr;

    if (signal != nullptr && ! signal->empty())
    {
        const double bpm = audioBpm.load();
        const double tempo = bpm > 0.0 ? bpm : now->importTempo;

        // No tempo places the audio nowhere: nothing is added rather than a position at infinity.
        if (tempo > 0.0 && now->sampleRate > 0.0)
        {
            // Beats since the start of the audio. A block at beat 8 with a start at 4, no offset
            // and no delay gives 4, which at 120 bpm and 48000 Hz is sample 96000.
            double o = blockStartBeat - offsetBeats.load() + now->mp3DelayBeats - now->startBeat;
            double step = beatsPerSample;

            // The audio stays locked to the grid at the import tempo and follows later changes by varispeed.
            if (bpm > 0.0 && now->importTempo > 0.0 && std::abs (bpm - now->importTempo) > 0.01)
            {
                // Cancels the audio's own tempo in toSamples. With bpm 100 and import 120, 4 beats
                // become 3.33 at 28800 samples each: again sample 96000. A project that then
                // doubles its tempo doubles beatsPerSample, and the audio plays twice as fast.
                o *= bpm / now->importTempo;
                step *= bpm / now->importTempo;
            }

            const float* x = signal->data();
            const auto length = (juce::int64) signal->size();
            const double toSamples = 60.0 / tempo * now->sampleRate;
            const float gain = audioGain.load();
            const int channels = buffer.getNumChannels();

            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                // Computed from the index each time, so rounding errors do not add up over the
                // block.
                const double p = (o + i * step) * toSamples;
                // Also skips a NaN position. One sample after p must exist, as both formulas below
                // read it.
                if (! (p >= 0.0) || p + 1.0 >= (double) length)
                    continue;

                const auto k = (juce::int64) p;
                const auto t = (float) (p - (double) k);
                float v;

                // A cubic through four samples that passes exactly through x0 at t = 0 and x1 at t
                // = 1. At the two ends of the audio a neighbour is lacking, and a straight line
                // takes over.
                if (k >= 1 && k + 2 < length)
                {
                    const float xm = x[k - 1], x0 = x[k], x1 = x[k + 1], x2 = x[k + 2];
                    v = x0 + t * (0.5f * (x1 - xm) + t * ((xm - 2.5f * x0 + 2.0f * x1 - 0.5f * x2) + t * (1.5f * (x0 - x1) + 0.5f * (x2 - xm))));
                }
                else
                {
                    v = x[k] + (x[k + 1] - x[k]) * t;
                }

                for (int ch = 0; ch < channels; ++ch)
                    buffer.addSample (ch, i, v * gain);
            }
        }
    }

    playback.release();
}
