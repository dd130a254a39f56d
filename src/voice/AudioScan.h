#pragma once

#include "model/SnapshotPublisher.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

/** A recording imported behind the roll: decoded on its own thread into a mono signal that the
    audio thread plays under the sketch, and analysed into a spectrogram of quarter-semitone bins
    on the sketch's beats, drawn as an image behind the notes and scanned into notes.

    The spectrogram, its image and the beats it spans are guarded by the spectrogram lock; the
    display name and refusal text by the scan lock. The decoded signal reaches the audio thread as
    a published snapshot: the audio thread marks the copy it plays and never frees one, nor waits.
    The settings are plain fields of the message thread, except those the audio thread reads. */
class AudioScan
{
public:
    /** The spectrogram's rows: quarter-semitone bins from MIDI 21 (A0) up to MIDI 107.75. */
    static constexpr int kBins = 348;
    static constexpr int kBinsPerSemitone = 4;
    static constexpr double kLowestMidi = 21.0;
    /** The most samples an import reads (ten minutes at 48 kHz); a longer file is cut there. */
    static constexpr juce::int64 kMaxScanSamples = 28'800'000;
    /** The most frames one spectrogram pass analyses, and the most columns it keeps. */
    static constexpr int kMaxFrames = 65536;
    static constexpr int kMaxColumns = 8192;
    /** An MP3 decoder's start-up delay: the audio lies this much later than its samples say. */
    static constexpr int kMp3DelaySamples = 1152;
    /** The progress an import starts from. */
    static constexpr float kImportStartProgress = 0.01f;

    AudioScan();
    /** Stops and joins a running import, then frees the data. */
    ~AudioScan();

    //==============================================================================================
    // Settings, written by the roll's scan panel and import dialog on the message thread.

    float opacity = 1.0f;
    /** Level below which the image is transparent, -90..0 dB. */
    float thresholdDb = -72.0f;
    /** Gamma of the colour ramp (exponent 1 / brightness). */
    float brightness = 2.0f;
    float blur = 0.8f, focus = 0.18f, choke = 0.2f;
    /** The image is drawn this many octaves higher (display only). */
    int octaveShift = 0;
    /** Frequency of MIDI 69 on the pitch axis. */
    float referencePitch = 440.0f;
    /** FFT size choice: 0 = 1024, 1 = 2048, 2 = 4096, 3 = 8192, 4 = 512, 5 = multi-resolution. */
    int detail = 4;
    /** How the multi-resolution spectra join: 0 geometric, 1 maximum, 2 band weights. */
    int blendMode = 0;
    /** 0 mean of the channels, 1 left, 2 right. */
    int channel = 0;
    /** The audio's own tempo, -1 when the user gave none; read by the audio thread. */
    std::atomic<double> audioBpm { -1.0 };
    /** Shift of the audio against the sketch in beats; read by the audio thread. */
    std::atomic<double> offsetBeats { 0.0 };
    std::atomic<bool> playbackEnabled { false };
    std::atomic<float> audioGain { 0.5f };
    /** Hop choice: 1 = size / 2, 3 = size / 8, 4 = size / 16, otherwise size / 4. */
    int overlap = 2;

    /** While the scan plays, the block's own instrument is silenced first (the Scan panel's
        "AUDIO" monitor mode); read by the audio thread. */
    std::atomic<bool> scanSolo { false };

    //==============================================================================================
    // Import, on the message thread.

    /** Stops a running import (polling up to 100 x 5 ms, then joining it) and starts a new one of
        the file, laid out at the import tempo from the start beat. */
    void startImport (const juce::String& path, double importTempo, double startBeat);

    /** Asks a running import to stop at its next check; true when one was running. */
    bool requestStop() noexcept;

    /** Imports the stored file again with the current settings, when its path still names a
        regular file; false (nothing started) otherwise. Every call is counted. */
    bool reimport();

    /** Removes the spectrogram, the image, the decoded audio and the display name. */
    void clear();

    bool isImporting() const noexcept       { return importing.load(); }
    float getProgress() const noexcept      { return progress.load(); }
    /** The last import ran out of memory or threw. */
    bool hasFailed() const noexcept         { return failed.load(); }
    /** Why the last import read no audio (not a regular file, no reader takes it, no samples),
        as the user reads it; empty otherwise. */
    juce::String getImportFailure() const;

    /** The file's weighted median pitch as a MIDI number; -1 when none was found. */
    double getMedianPitch() const noexcept  { return medianPitch.load(); }
    juce::String getDisplayName() const;

    /** Waits for the import thread to end (tests and shutdown; the roll polls instead). */
    void waitForImport();

    struct ImportRequest
    {
        juce::String path;
        double importTempo = 120.0;
        double startBeat = 0.0;
    };
    ImportRequest getImportRequest() const;
    int getReimportRequests() const noexcept { return reimportRequests; }

    std::atomic<float> progress { 0.0f };
    std::atomic<bool> importing { false };
    std::atomic<bool> stopRequested { false };
    std::atomic<bool> failed { false };
    std::atomic<double> medianPitch { -1.0 };

    //==============================================================================================
    // Reading the spectrogram; each takes the spectrogram lock.

    /** An image exists. */
    bool hasData() const;
    /** Decoded audio is held. */
    bool hasAudio() const noexcept          { return sampleCount.load() > 0; }
    int getFrameCount() const;
    double getStartBeat() const;
    double getEndBeat() const;
    /** Each frame's level before normalisation. */
    std::vector<float> copyFrames() const;
    /** The magnitudes, frameCount x kBins, each frame normalised to its peak. */
    std::vector<float> copySecondaryFrames() const;
    /** The project tempo the import was laid out at. */
    double getImportTempo() const noexcept  { return importTempo.load(); }

    /** The image and the beats it spans, taken together; the image shares its pixels, and a
        rebuild while someone holds it makes a new one. */
    struct ImageView
    {
        juce::Image image;
        double startBeat = 0.0;
        double endBeat = 0.0;
    };
    ImageView getImageView() const;

    /** Re-renders the image from the stored magnitudes with the current settings. */
    void rebuildImage();
    int imageRevision() const noexcept      { return revision.load(); }

    static int getFftSize (int detail) noexcept;
    static int getHopSize (int detail, int overlap) noexcept;
    int getFftSize() const noexcept         { return getFftSize (detail); }
    int getHopSize() const noexcept         { return getHopSize (detail, overlap); }

    /** Takes a spectrogram as an import would publish it, and renders its image (tests, tools). */
    void setSpectrogram (std::vector<float> magnitudes, std::vector<float> levels, int frameCount,
                         double startBeat, double endBeat, double importTempo);

    //==============================================================================================
    // Playback.

    bool isPlayable() const noexcept;

    /** Publishes a mono signal for playback, laid from the start beat at the import tempo
        (message or import thread). An empty signal removes it. */
    void setSamples (std::vector<float> mono, double sampleRate, double startBeat = 0.0,
                     double importTempo = 120.0, double mp3DelayBeats = 0.0);

    // audio thread: no allocation, no waiting
    /** Adds the audio lying at the block's beats to every channel, scaled by the gain. */
    void renderInto (juce::AudioBuffer<float>& buffer, double blockStartBeat, double beatsPerSample) noexcept;

    //==============================================================================================
    // The analysis and the image as plain functions, for the import, the tests and the benchmarks.

    struct DisplaySettings
    {
        float thresholdDb = -72.0f, brightness = 2.0f, blur = 0.8f, focus = 0.18f, choke = 0.2f;
        int octave = 0;
    };
    DisplaySettings getDisplaySettings() const noexcept;

    /** The colour of a level 0..1 under the settings' threshold, focus and brightness (opaque);
        transparent below the threshold or where the fade leaves nothing. */
    static juce::PixelARGB colourFor (float level, const DisplaySettings& settings) noexcept;

    /** The image of magnitudes (frameCount x kBins): blurred, choked, shifted by octaves and
        coloured; bin j in row kBins - 1 - j. Invalid when there are fewer values than frames. */
    static juce::Image renderImage (const std::vector<float>& magnitudes, int frameCount, const DisplaySettings& settings);

    struct AnalysisSettings
    {
        int detail = 4, overlap = 2, blendMode = 0;
        float referencePitch = 440.0f;
        double audioBpm = -1.0, offsetBeats = 0.0;
        double importTempo = 120.0, startBeat = 0.0, mp3DelayBeats = 0.0;
    };
    AnalysisSettings getAnalysisSettings (double importTempo, double startBeat, double mp3DelayBeats) const noexcept;

    struct Spectrum
    {
        std::vector<float> magnitudes, levels;
        int columns = 0;
        double firstBeat = 1.0e9, lastBeat = -1.0e9;
        double beatsPerFrame = 0.0, beatsPerColumn = 0.0;
    };

    /** Where a pass ends: done, stopped, or out of memory. */
    enum class PassResult { done, stopped, outOfMemory };

    /** One spectrogram pass with reassigned bins at one FFT size and hop; progress (may be null)
        rises from base over span. */
    static PassResult computeSpectrogram (const std::vector<float>& mono, double sampleRate, const AnalysisSettings& settings,
                                          int fftSize, int hop, float progressBase, float progressSpan, Spectrum& out,
                                          const std::atomic<bool>* stop, std::atomic<float>* progress);

    /** The pass the detail asks for: one size, or five sizes blended. */
    static PassResult analyseSpectrum (const std::vector<float>& mono, double sampleRate, const AnalysisSettings& settings,
                                       Spectrum& out, const std::atomic<bool>* stop, std::atomic<float>* progress);

    /** The level-weighted median of each loud column's strongest bin, as MIDI; -1 when none. */
    static double medianPitchOf (const Spectrum& spectrum);

    /** 1152 samples in beats for an ".mp3" path (in any case), else 0; the audio's own tempo
        when positive, else the import tempo. */
    static double mp3DelayBeatsFor (const juce::String& path, double sampleRate, double audioBpm, double importTempo);

    struct Decoded
    {
        juce::AudioBuffer<float> audio;
        double sampleRate = 44100.0;
    };

    /** The file's first two channels, at most kMaxScanSamples of them, read a chunk at a time
        with the stop flag checked between chunks; an uncompressed file gives no more than its
        bytes hold. Nothing, with the reason in failure (may be null), for a path that is no
        regular file or a file no reader takes; nothing once the stop flag is raised. */
    static std::optional<Decoded> decodeFile (const juce::File& file, const std::atomic<bool>* stop,
                                              juce::String* failure = nullptr);

    /** The mono signal of a channel choice: 1 left, 2 right (left on a mono file), else the mean. */
    static std::vector<float> monoOf (const juce::AudioBuffer<float>& audio, int channel);

private:
    /** The decoded signal and where it lies, as the audio thread plays it. */
    struct Playback
    {
        std::shared_ptr<const std::vector<float>> samples;
        double sampleRate = 44100.0;
        double startBeat = 0.0;
        double importTempo = 120.0;
        double mp3DelayBeats = 0.0;
    };

    void runImport (juce::String path, double importTempo, double startBeat);
    bool decodeAndAnalyse (const juce::String& path, double importTempo, double startBeat);
    void stopImportThread();
    void publishPlayback (std::unique_ptr<Playback> next);
    void buildSpectrogram();

    mutable std::mutex scanMutex;
    juce::String displayName;
    juce::String importFailure;

    // The spectrogram, under spectrogramMutex.
    mutable std::mutex spectrogramMutex;
    std::vector<float> magnitudes;
    std::vector<float> frameLevels;
    int frameCount = 0;
    double spectrumStartBeat = 0.0;
    double spectrumEndBeat = 0.0;
    juce::Image image;
    std::atomic<int> revision { 0 };

    // The decoded signal: published for the audio thread; samplesMutex serialises its writers.
    std::mutex samplesMutex;
    SnapshotPublisher<Playback> playback { std::make_unique<Playback>() };
    std::atomic<int> sampleCount { 0 };
    std::atomic<double> sampleRate { 44100.0 };

    std::atomic<double> importTempo { 120.0 };
    ImportRequest request;
    int reimportRequests = 0;
    std::thread importThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioScan)
};
