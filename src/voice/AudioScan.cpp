#include "voice/AudioScan.h"

#include "platform/RegularFile.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <system_error>
#include <cmath>
#include <new>

namespace
{
/** How long startImport waits for a running import to notice its stop request. */
constexpr int kStopWaits = 100, kStopWaitMs = 5;
/** Samples decoded per read: small enough for a stop request to be seen quickly. */
constexpr int kDecodeChunk = 1 << 16;
/** Above any real audio's rate: a header naming more is read as this for the hop. */
constexpr double kHighestRate = 1.0e7;
/** The spectra are zero-padded to at least this size, so that the short windows that follow
    quick motion still put their peak on the right quarter-semitone. */
constexpr int kMinPaddedSize = 8192;
/** Levels of colour the image's map is tabulated at. */
constexpr int kColourSteps = 4096;
/** The import's share of its progress spent decoding. */
constexpr float kDecodeShare = 0.3f;
/** A frame's strongest bin counts towards the centre pitch from this level. */
constexpr float kCentreLevel = 0.5f;
/** A reassigned line reaches this many bins on each side, under a bell 0.45 bin wide. */
constexpr int kReassignReach = 2;
constexpr double kReassignBell = 2.469136;
/** Half the Hann window's main lobe, in bins of the unpadded window. */
constexpr double kHannMainLobeBins = 2.0;
/** How far below a frame's strongest line the window's leakage still shows, in dB. */
constexpr double kLeakageRangeDb = 40.0;

double binPitch (int bin) noexcept
{
    return AudioScan::kLowestMidi + (double) bin / AudioScan::kBinsPerSemitone;
}

/** The levels of one window size over the whole signal: frameCount x kBins. */
std::vector<float> analyseAtSize (const std::vector<float>& signal, double sampleRate, int windowSize, int hop,
                                  int frameCount, float tuneHz, const std::atomic<bool>* stop,
                                  const std::function<void (float)>& progress)
{
    const int padded = std::max (kMinPaddedSize, 2 * windowSize);
    const int order = juce::roundToInt (std::log2 ((double) padded));
    juce::dsp::FFT fft (order);
    const int fftSize = fft.getSize();

    // The Hann window and its slope: the two spectra together give each spectrum line the
    // frequency its energy really has, so that a steady tone lands on its own quarter-semitone
    // instead of spreading over every line the window's skirts reach.
    std::vector<float> window ((size_t) windowSize), slope ((size_t) windowSize, 0.0f);
    for (int i = 0; i < windowSize; ++i)
        window[(size_t) i] = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) windowSize);
    for (int i = 1; i < windowSize - 1; ++i)
        slope[(size_t) i] = 0.5f * (window[(size_t) i + 1] - window[(size_t) i - 1]);

    const double hzPerLine = sampleRate / fftSize;
    const double linesPerRadian = fftSize / juce::MathConstants<double>::twoPi;
    const double mainLobeLines = kHannMainLobeBins * fftSize / (double) windowSize;
    const float fullScale = (float) windowSize / 4.0f;  // a full-scale sine's peak under the Hann window
    std::vector<float> spectrum ((size_t) fftSize * 2), slopeSpectrum ((size_t) fftSize * 2);
    std::vector<float> out ((size_t) frameCount * AudioScan::kBins);
    const int half = fftSize / 2;
    /** The lines of one frame that passed, as (level, reassigned line). */
    std::vector<std::pair<float, double>> lines;
    lines.reserve ((size_t) half);
    const auto total = (int) signal.size();

    for (int c = 0; c < frameCount; ++c)
    {
        if (stop != nullptr && stop->load())
            return {};
        if (progress && (c & 255) == 0)
            progress ((float) c / (float) frameCount);

        std::fill (spectrum.begin(), spectrum.end(), 0.0f);
        std::fill (slopeSpectrum.begin(), slopeSpectrum.end(), 0.0f);
        const int first = c * hop + hop / 2 - windowSize / 2;
        for (int i = 0; i < windowSize; ++i)
        {
            const int at = first + i;
            if (at >= 0 && at < total)
            {
                spectrum[(size_t) i] = signal[(size_t) at] * window[(size_t) i];
                slopeSpectrum[(size_t) i] = signal[(size_t) at] * slope[(size_t) i];
            }
        }

        fft.performRealOnlyForwardTransform (spectrum.data(), true);
        fft.performRealOnlyForwardTransform (slopeSpectrum.data(), true);
        float* column = out.data() + (size_t) c * AudioScan::kBins;
        lines.clear();
        float strongest = 0.0f;

        for (int k = 1; k < half; ++k)
        {
            const double re = spectrum[(size_t) (2 * k)], im = spectrum[(size_t) (2 * k + 1)];
            const double power = re * re + im * im;
            if (power < 1.0e-14)
                continue;

            const double db = 10.0 * std::log10 (power / ((double) fullScale * fullScale));
            const auto level = (float) ((db - AudioScan::kFloorDb) / -AudioScan::kFloorDb);
            if (level <= 0.0f)
                continue;

            // A line farther from its frequency than the window's main lobe reaches is leakage (the
            // tone's other half and the window's edges bend it): it would paint a wrong pitch.
            const double slopeRe = slopeSpectrum[(size_t) (2 * k)], slopeIm = slopeSpectrum[(size_t) (2 * k + 1)];
            const double line = k - (re * slopeIm - im * slopeRe) / power * linesPerRadian;
            if (line < 1.0 || line >= half || std::abs (line - k) > mainLobeLines)
                continue;

            lines.push_back ({ level, line });
            strongest = std::max (strongest, level);
        }

        // The window's skirts reach this far below the frame's strongest tone: what lies deeper is
        // the tone's own leakage, not a sound of its own.
        const float floorLevel = strongest - (float) (kLeakageRangeDb / -AudioScan::kFloorDb);

        for (const auto& [level, line] : lines)
        {
            if (level < floorLevel)
                continue;

            const double pitch = 12.0 * std::log2 (line * hzPerLine / tuneHz) + 69.0;
            const double at = (pitch - AudioScan::kLowestMidi) * AudioScan::kBinsPerSemitone;
            const auto nearest = (int) std::lround (at);

            // A narrow bell over the nearest bins: the strongest line a bin receives is its level.
            for (int b = std::max (0, nearest - kReassignReach); b <= std::min (AudioScan::kBins - 1, nearest + kReassignReach); ++b)
                column[b] = std::max (column[b], std::min (1.0f, level * (float) std::exp (-(at - b) * (at - b) * kReassignBell)));
        }
    }

    return out;
}
} // namespace

AudioScan::AudioScan() = default;

AudioScan::~AudioScan()
{
    stopImportThread();
}

bool AudioScan::isPlayable() const noexcept
{
    return audioPlayback.load() && hasAudio();
}

bool AudioScan::hasAudio() const noexcept
{
    return samplesLoaded.load (std::memory_order_acquire);
}

bool AudioScan::hasData() const
{
    return hasAudio() || getFrameCount() > 0;
}

void AudioScan::setImportedAudio (juce::AudioBuffer<float> audio, double newStartBeat, double samplesPerBeat)
{
    const std::lock_guard<std::mutex> lock (audioMutex);
    samplesLoaded.store (false, std::memory_order_release);
    importedAudio = std::move (audio);
    audioStartBeat = newStartBeat;
    audioSamplesPerBeat = samplesPerBeat;
    samplesLoaded.store (importedAudio.getNumChannels() > 0 && importedAudio.getNumSamples() > 0,
                         std::memory_order_release);
}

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

bool AudioScan::cancelImport() noexcept
{
    // Only a running import has anything to stop; a stale request would stop the next one.
    if (! importRunning.load())
        return false;

    stopRequested.store (true);
    return true;
}

void AudioScan::clear()
{
    audioPlayback.store (false);
    setImportedAudio ({});
    {
        const std::lock_guard<std::mutex> lock (scanMutex);
        frames.clear();
        secondaryFrames.clear();
        frameCount = 0;
        startBeat = 0.0;
        image = {};
        fileName.clear();
        importFailure.clear();
        ++imageGeneration;
    }
    importRequest = {};
    endBeat.store (0.0);
    centrePitch.store (0.0);
    importProgress.store (0.0f);
    importFailed.store (false);
}

juce::String AudioScan::getImportFailure() const
{
    const std::lock_guard<std::mutex> lock (scanMutex);
    return importFailure;
}

juce::String AudioScan::getFileName() const
{
    const std::lock_guard<std::mutex> lock (scanMutex);
    return fileName;
}

//==============================================================================
void AudioScan::stopImportThread()
{
    if (! importThread.joinable())
        return;

    stopRequested.store (true);
    for (int i = 0; i < kStopWaits && importRunning.load(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (kStopWaitMs));
    importThread.join();
}

void AudioScan::waitForImport()
{
    if (importThread.joinable())
        importThread.join();
}

void AudioScan::startImport (const juce::String& path, double tempoBpm, double startOffsetBeats)
{
    stopImportThread();

    importRequest = { path, tempoBpm, startOffsetBeats };
    stopRequested.store (false);
    importFailed.store (false);
    importProgress.store (kImportStartProgress);
    {
        const std::lock_guard<std::mutex> lock (scanMutex);
        importFailure.clear();
    }

    AnalysisSettings settings;
    settings.sizeCode = resolution;
    settings.blendMode = blendMode;
    settings.channel = channel;
    settings.tuneHz = tuneHz;
    // The audio's own tempo lays its beats over the sketch's; unknown, the project's does.
    settings.tempoBpm = audioBpm > 0.0 ? audioBpm : (tempoBpm > 0.0 ? tempoBpm : 120.0);
    // The start offset the panel shows is the one the audio is laid out from.
    offsetBeats = startOffsetBeats;
    settings.startBeat = startOffsetBeats;

    importRunning.store (true);
    try
    {
        importThread = std::thread ([this, path, settings, display = getDisplaySettings()] {
            runImport (path, settings, display);
        });
    }
    catch (const std::system_error&)
    {
        importRunning.store (false);
        importFailed.store (true);
    }
}

bool AudioScan::reimport()
{
    ++reimportRequests;
    const auto request = importRequest;

    if (request.path.isEmpty() || ! juce::File::isAbsolutePath (request.path)
        || ! juce::File (request.path).existsAsFile())
        return false;

    startImport (request.path, request.tempoBpm, offsetBeats);
    return true;
}

void AudioScan::runImport (juce::String path, AnalysisSettings settings, DisplaySettings display)
{
    const auto finish = [this] { importRunning.store (false); };

    try
    {
        juce::String failure;
        auto decoded = decodeFile (juce::File (path), &stopRequested, &failure);
        if (! decoded.has_value() || stopRequested.load())
        {
            if (failure.isNotEmpty() && ! stopRequested.load())
            {
                const std::lock_guard<std::mutex> lock (scanMutex);
                importFailure = "Could not read " + juce::File (path).getFileName() + ": " + failure;
                importProgress.store (0.0f);
            }

            return finish();
        }

        importProgress.store (kDecodeShare);
        auto analysis = analyse (decoded->audio, decoded->sampleRate, settings, &stopRequested);
        if (stopRequested.load() || analysis.frameCount <= 0)
            return finish();

        auto picture = renderImage (analysis.frames, analysis.frameCount, display);
        const double samplesPerBeat = decoded->sampleRate * 60.0 / settings.tempoBpm;

        {
            // A Clear that came meanwhile has asked this import to stop: its result is dropped.
            const std::lock_guard<std::mutex> lock (scanMutex);
            if (stopRequested.load())
                return finish();

            frames = std::move (analysis.frames);
            secondaryFrames = std::move (analysis.secondaryFrames);
            frameCount = analysis.frameCount;
            startBeat = analysis.startBeat;
            storedTime = analysis.storedTime;
            image = std::move (picture);
            fileName = juce::File (path).getFileName();
            ++imageGeneration;
            endBeat.store (analysis.endBeat);
            centrePitch.store (analysis.centrePitch);
        }

        setImportedAudio (std::move (decoded->audio), settings.startBeat, samplesPerBeat);
        importProgress.store (1.0f);
    }
    catch (const std::bad_alloc&)
    {
        importFailed.store (true);
    }

    finish();
}

std::optional<AudioScan::Decoded> AudioScan::decodeFile (const juce::File& file, const std::atomic<bool>* stop,
                                                         juce::String* failure)
{
    const auto refuse = [failure] (const juce::String& why) -> std::optional<Decoded>
    {
        if (failure != nullptr)
            *failure = why;

        return std::nullopt;
    };

    // Opening a pipe would wait for a writer on the scan thread, which Clear then waits for.
    if (const auto checked = RegularFile::check (file); checked.failed())
        return refuse (checked.getErrorMessage());

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return refuse ("It is not a WAV, AIFF, FLAC or Ogg file, or it is damaged.");

    if (reader->lengthInSamples <= 0 || ! (reader->sampleRate > 0.0) || reader->numChannels == 0)
        return refuse ("It holds no audio.");

    const int channels = (int) std::min<unsigned int> (2, reader->numChannels);
    auto length = std::min (reader->lengthInSamples, kMaxScanSamples);

    // An uncompressed file's header may claim more samples than its bytes hold: the reader would
    // give silence for the rest.
    const auto format = reader->getFormatName();
    const bool uncompressed = format.startsWithIgnoreCase ("WAV") || format.startsWithIgnoreCase ("AIFF");

    if (uncompressed && reader->bitsPerSample > 0)
    {
        const auto bitsPerFrame = (juce::int64) reader->bitsPerSample * reader->numChannels;
        length = std::min (length, file.getSize() * 8 / bitsPerFrame);
    }

    if (length <= 0)
        return refuse ("It holds no audio.");

    Decoded decoded;
    decoded.sampleRate = reader->sampleRate;
    const auto total = (int) length;
    decoded.audio.setSize (channels, std::min (total, kDecodeChunk));

    for (int at = 0; at < total; at += kDecodeChunk)
    {
        if (stop != nullptr && stop->load())
            return std::nullopt;

        const int count = std::min (kDecodeChunk, total - at);

        // The buffer doubles as samples arrive, so it never holds more than twice what was read.
        if (at + count > decoded.audio.getNumSamples())
            decoded.audio.setSize (channels, std::min (total, std::max (at + count, decoded.audio.getNumSamples() * 2)), true);

        reader->read (&decoded.audio, at, count, at, true, channels > 1);
    }

    return decoded;
}

AudioScan::Analysis AudioScan::analyse (const juce::AudioBuffer<float>& audio, double sampleRate,
                                        const AnalysisSettings& settings, const std::atomic<bool>* stop)
{
    Analysis result;
    const int length = audio.getNumSamples();
    if (length <= 0 || audio.getNumChannels() <= 0 || sampleRate <= 0.0)
        return result;

    // The chosen channel; mono mixes the first two.
    std::vector<float> signal ((size_t) length);
    const int channels = audio.getNumChannels();
    const int chosen = juce::jlimit (0, 2, settings.channel);
    for (int i = 0; i < length; ++i)
    {
        if (chosen == 0 || channels == 1)
            signal[(size_t) i] = channels > 1 ? 0.5f * (audio.getSample (0, i) + audio.getSample (1, i)) : audio.getSample (0, i);
        else
            signal[(size_t) i] = audio.getSample (std::min (chosen - 1, channels - 1), i);
    }

    // A long or very slow file takes a longer hop: the frames stay within kMaxFrames, whatever
    // the rate a header names.
    const int hop = std::max ({ 1, juce::roundToInt (std::min (sampleRate, kHighestRate) / kFramesPerSecond), (length + kMaxFrames - 1) / kMaxFrames });
    const int frameCount = (length + hop - 1) / hop;
    const double tempo = settings.tempoBpm > 0.0 ? settings.tempoBpm : 120.0;

    if (settings.sizeCode == 5)
    {
        // A blend: every size from 1k to 8k, joined per bin by the blend mode.
        constexpr std::array<int, 4> sizes { 1024, 2048, 4096, 8192 };
        std::vector<float> joined;
        for (size_t s = 0; s < sizes.size(); ++s)
        {
            auto levels = analyseAtSize (signal, sampleRate, sizes[s], hop, frameCount, settings.tuneHz, stop, {});
            if (levels.empty())
                return {};
            if (joined.empty())
            {
                joined = std::move (levels);
                continue;
            }
            for (size_t i = 0; i < joined.size(); ++i)
            {
                const int bin = (int) (i % kBins);
                switch (settings.blendMode)
                {
                    case 1:  joined[i] = std::max (joined[i], levels[i]); break;
                    // Bands: the long windows own the bass, the short ones the treble.
                    case 2:  if (bin < kBins - (int) s * (kBins / 4)) joined[i] = levels[i]; break;
                    default: joined[i] = std::min (joined[i], levels[i]); break;
                }
            }
        }
        result.frames = std::move (joined);
    }
    else
    {
        result.frames = analyseAtSize (signal, sampleRate, getFftSize (settings.sizeCode), hop, frameCount,
                                       settings.tuneHz, stop, {});
    }

    if (result.frames.empty())
        return {};

    result.frameCount = frameCount;
    result.secondaryFrames.resize ((size_t) frameCount);
    double pitchSum = 0.0;
    int pitchCount = 0;

    for (int c = 0; c < frameCount; ++c)
    {
        const float* column = result.frames.data() + (size_t) c * kBins;
        const auto strongest = (int) (std::max_element (column, column + kBins) - column);
        result.secondaryFrames[(size_t) c] = column[strongest];
        if (column[strongest] >= kCentreLevel)
        {
            pitchSum += binPitch (strongest);
            ++pitchCount;
        }
    }

    const double beatsPerSecond = tempo / 60.0;
    result.startBeat = settings.startBeat;
    result.endBeat = settings.startBeat + (double) frameCount * hop / sampleRate * beatsPerSecond;
    result.storedTime = tempo;
    result.centrePitch = pitchCount > 0 ? pitchSum / pitchCount : 0.0;
    return result;
}

//==============================================================================
AudioScan::DisplaySettings AudioScan::getDisplaySettings() const noexcept
{
    return { thresholdDb, brightness, blur, focus, choke, octaveShift };
}

juce::PixelARGB AudioScan::colourFor (float level, const DisplaySettings& d) noexcept
{
    const float t = juce::jlimit (0.0f, 1.0f, (d.thresholdDb + 90.0f) / 90.0f);
    if (level < t)
        return {};

    const float o1 = juce::jlimit (0.0f, 1.0f, (level - t) / std::max (1.0f - t, 0.001f));
    const float k = juce::jlimit (0.0f, 1.0f, (level - t) / std::max ((1.0f - t) * d.focus, 0.0001f));
    const float o2 = o1 * k * k * (3.0f - 2.0f * k);
    if (o2 <= 0.003f)
        return {};

    const float c = std::pow (o2, 1.0f / std::max (d.brightness, 0.1f));
    const int fifth = std::min (4, (int) (c * 5.0f));
    const float u = juce::jlimit (0.0f, 1.0f, c * 5.0f - (float) fifth);
    float r = 0.0f, g = 0.0f, b = 0.0f;

    switch (fifth)
    {
        case 0:  r = 0.22f * u;         g = 0.0f;                b = 0.3f * u; break;
        case 1:  r = 0.22f + 0.55f * u; g = 0.0f;                b = 0.3f + 0.3f * u; break;
        case 2:  r = 0.77f + 0.15f * u; g = 0.22f * u;           b = 0.6f - 0.6f * u; break;
        case 3:  r = 0.92f + 0.05f * u; g = 0.22f + 0.5f * u;    b = 0.0f; break;
        default: r = 0.97f;             g = 0.72f + 0.26f * u;   b = 0.4f * u; break;
    }

    // The strength fades the colour in, so weak energy tints the grid instead of blacking it out.
    const auto byte = [] (float v) { return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (v * 255.0f)); };
    juce::PixelARGB pixel (byte (o2), byte (r), byte (g), byte (b));
    pixel.premultiply();
    return pixel;
}

juce::Image AudioScan::renderImage (const std::vector<float>& source, int count, const DisplaySettings& d)
{
    if (count <= 0 || source.size() < (size_t) count * kBins)
        return {};

    const std::vector<float>* levels = &source;
    std::vector<float> work;

    if (d.blur > 0.05f)
    {
        work.assign (source.begin(), source.begin() + (std::ptrdiff_t) count * kBins);
        const int passes = d.blur > 1.0f ? 2 : 1;
        const float across = std::min (d.blur, 1.0f) * 0.25f;
        const float along = across * 0.5f;

        for (int pass = 0; pass < passes; ++pass)
        {
            for (int c = 0; c < count; ++c)
            {
                float* x = work.data() + (size_t) c * kBins;
                float prev = x[0];
                for (int b = 1; b < kBins - 1; ++b)
                {
                    const float here = x[b];
                    x[b] = (1.0f - 2.0f * across) * here + across * (prev + x[b + 1]);
                    prev = here;
                }
            }

            for (int c = 1; c < count - 1; ++c)
            {
                float* x = work.data() + (size_t) c * kBins;
                const float* before = x - kBins;
                const float* after = x + kBins;
                for (int b = 0; b < kBins; ++b)
                    x[b] = (1.0f - 2.0f * along) * x[b] + along * (before[b] + after[b]);
            }
        }

        if (d.choke > 0.01f)
        {
            const float amount = juce::jlimit (0.0f, 1.0f, d.choke);
            for (int c = 0; c < count; ++c)
            {
                float* x = work.data() + (size_t) c * kBins;
                float prev = x[0];
                for (int b = 1; b < kBins - 1; ++b)
                {
                    const float here = x[b];
                    const float low = std::min ({ here, prev, x[b + 1] });
                    x[b] = here + (low - here) * amount;
                    prev = here;
                }
            }
        }

        levels = &work;
    }

    // The colour map tabulated once per render: a render colours every cell.
    std::vector<juce::PixelARGB> table ((size_t) kColourSteps + 1);
    for (int i = 0; i <= kColourSteps; ++i)
        table[(size_t) i] = colourFor ((float) i / kColourSteps, d);
    // The lowest step stays exact: everything under the threshold is clear.
    const float threshold = juce::jlimit (0.0f, 1.0f, (d.thresholdDb + 90.0f) / 90.0f);

    juce::Image picture (juce::Image::ARGB, count, kBins, true, juce::SoftwareImageType());
    juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);
    const int shift = 48 * d.octave;

    for (int row = 0; row < kBins; ++row)
    {
        const int bin = kBins - 1 - row;
        const int from = bin - shift;
        if (from < 0 || from >= kBins)
            continue;

        auto* line = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (row));
        const float* cell = levels->data() + from;
        for (int c = 0; c < count; ++c, cell += kBins)
        {
            const float g = *cell;
            if (g < threshold)
                continue;
            line[c] = table[(size_t) juce::jlimit (0, kColourSteps, (int) (g * kColourSteps + 0.5f))];
        }
    }

    return picture;
}

//==============================================================================
void AudioScan::setFrames (std::vector<float> newFrames, std::vector<float> newSecondary, int newFrameCount,
                           double newStartBeat, double newEndBeat, double newStoredTime)
{
    auto picture = renderImage (newFrames, newFrameCount, getDisplaySettings());
    {
        const std::lock_guard<std::mutex> lock (scanMutex);
        frames = std::move (newFrames);
        secondaryFrames = std::move (newSecondary);
        frameCount = std::max (0, newFrameCount);
        startBeat = newStartBeat;
        storedTime = newStoredTime;
        image = std::move (picture);
        ++imageGeneration;
    }
    endBeat.store (newEndBeat);
}

int AudioScan::getFrameCount() const
{
    const std::lock_guard<std::mutex> lock (scanMutex);
    return frameCount;
}

std::vector<float> AudioScan::copyFrames() const
{
    const std::lock_guard<std::mutex> lock (scanMutex);
    return frames;
}

std::vector<float> AudioScan::copySecondaryFrames() const
{
    const std::lock_guard<std::mutex> lock (scanMutex);
    return secondaryFrames;
}

double AudioScan::getStartBeat() const
{
    const std::lock_guard<std::mutex> lock (scanMutex);
    return startBeat;
}

double AudioScan::getStoredTime() const
{
    const std::lock_guard<std::mutex> lock (scanMutex);
    return storedTime;
}

AudioScan::ImageView AudioScan::getImageView() const
{
    const std::lock_guard<std::mutex> lock (scanMutex);
    return { image, startBeat, endBeat.load() };
}

void AudioScan::rebuildImage()
{
    const auto display = getDisplaySettings();
    const std::lock_guard<std::mutex> lock (scanMutex);
    image = renderImage (frames, frameCount, display);
    ++imageGeneration;
}

// audio thread: no allocation, no waiting
void AudioScan::renderInto (juce::AudioBuffer<float>& buffer, double blockStartBeat, double beatsPerSample) const noexcept
{
    if (! isPlayable())
        return;

    // An import swapping the samples in holds the lock for a moment: this block goes without.
    std::unique_lock<std::mutex> lock (audioMutex, std::try_to_lock);
    if (! lock.owns_lock() || importedAudio.getNumSamples() <= 0)
        return;

    const int sourceLength = importedAudio.getNumSamples();
    const int sourceChannels = importedAudio.getNumChannels();
    const float gain = juce::jlimit (0.0f, 1.0f, audioVolume.load());
    const double step = beatsPerSample * audioSamplesPerBeat;
    double position = (blockStartBeat - audioStartBeat) * audioSamplesPerBeat;

    for (int i = 0; i < buffer.getNumSamples(); ++i, position += step)
    {
        if (position < 0.0 || position >= sourceLength - 1)
            continue;

        const int at = (int) position;
        const auto frac = (float) (position - at);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            const int from = std::min (ch, sourceChannels - 1);
            const float a = importedAudio.getSample (from, at);
            const float b = importedAudio.getSample (from, at + 1);
            buffer.addSample (ch, i, gain * (a + (b - a) * frac));
        }
    }
}
