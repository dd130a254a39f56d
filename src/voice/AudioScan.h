#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

/** A recording dropped on the roll: decoded on its own thread, analysed into a spectrogram of
    quarter-semitone bins on the sketch's beats, drawn as an image behind the notes, played along
    with the sketch and analysed into notes.

    The frames, the image and the beats they span are guarded by the scan's lock; the decoded
    samples by a second lock that the audio thread only ever tries. The display and analysis
    settings are plain fields of the message thread: an import takes its copy when it starts. */
class AudioScan
{
public:
    /** The spectrogram's rows: quarter-semitone bins from MIDI 21 (A0) up to MIDI 107.75. */
    static constexpr int kBins = 348;
    static constexpr int kBinsPerSemitone = 4;
    static constexpr double kLowestMidi = 21.0;
    /** Frames per second of audio; at 120 BPM a beat spans 25 frames. */
    static constexpr double kFramesPerSecond = 50.0;
    /** The level range the frames hold: -90 dB full scale is 0, 0 dB is 1. */
    static constexpr double kFloorDb = -90.0;

    AudioScan();
    /** Stops and joins a running import. */
    ~AudioScan();

    /** The scanned audio is heard: audio playback is on and samples are loaded. */
    bool isPlayable() const noexcept;

    /** Takes decoded audio lying from startBeat on, samplesPerBeat of its samples to a beat
        (message or import thread). */
    void setImportedAudio (juce::AudioBuffer<float> audio, double startBeat = 0.0, double samplesPerBeat = 24000.0);

    // audio thread: no allocation, no waiting
    /** Adds the audio lying at the block's beats to every channel of the buffer, scaled by the
        audio volume; nothing when not playable or while an import swaps the samples. */
    void renderInto (juce::AudioBuffer<float>& buffer, double startBeat, double beatsPerSample) const noexcept;

    /** Scan solo: while the scan plays, the block's own audio is silenced so that only the
        scanned audio is heard (the Scan panel's "AUDIO" monitor mode). */
    std::atomic<bool> scanSolo { false };

    /** The scanned audio plays along with the sketch; read by the audio thread. */
    std::atomic<bool> audioPlayback { false };
    /** 0..1; read by the audio thread. */
    std::atomic<float> audioVolume { 0.5f };

    //=======================================================================
    /** Analysed frames or decoded audio are held. */
    bool hasData() const;
    /** Decoded audio is held. */
    bool hasAudio() const noexcept;

    /** Removes the frames, the file name, the decoded samples, the playback state and the image. */
    void clear();

    /** What the last startImport asked for. */
    struct ImportRequest
    {
        juce::String path;
        double tempoBpm = 0.0;
        double startOffsetBeats = 0.0;
    };

    /** Stops a running import (waiting up to 100 x 5 ms), joins it, keeps the request and decodes
        and analyses the file on the import thread with the current analysis settings, its beats
        from the audio tempo (or tempoBpm while that is unknown) and the start offset. */
    void startImport (const juce::String& path, double tempoBpm, double startOffsetBeats);
    const ImportRequest& getImportRequest() const noexcept { return importRequest; }

    /** Runs the import of the stored file again when its path still names a file that is not a
        folder; false (nothing started) otherwise. Every call is counted, started or not. */
    bool reimport();
    int getReimportRequests() const noexcept       { return reimportRequests; }

    /** Waits for the import thread to end (tests and shutdown; the roll polls instead). */
    void waitForImport();

    /** The end of the scanned audio in sketch beats; 0 without data. */
    double getEndBeat() const noexcept             { return endBeat.load(); }

    bool isImportRunning() const noexcept          { return importRunning.load(); }

    /** Asks a running import to stop; nothing while none runs. True when the request was raised. */
    bool cancelImport() noexcept;
    bool isStopRequested() const noexcept          { return stopRequested.load(); }

    /** Import progress 0..1. */
    float getImportProgress() const noexcept       { return importProgress.load(); }

    /** The last import ran out of memory. */
    bool hasImportFailed() const noexcept          { return importFailed.load(); }
    /** Why the last import read no audio (not a regular file, no reader takes it, no samples), as
        the user reads it; empty when it read the file, was stopped or is still running. */
    juce::String getImportFailure() const;

    /** The mean pitch of the scanned audio's strongest bins (MIDI, fractional); 0 when none. */
    double getCentrePitch() const noexcept         { return centrePitch.load(); }

    /** The scanned file's name, empty without a scan. */
    juce::String getFileName() const;

    std::atomic<bool> importRunning { false };
    std::atomic<bool> stopRequested { false };
    std::atomic<float> importProgress { 0.0f };
    std::atomic<bool> importFailed { false };
    std::atomic<double> endBeat { 0.0 };
    std::atomic<double> centrePitch { 0.0 };

    /** The progress an import starts from. */
    static constexpr float kImportStartProgress = 0.01f;

    //=======================================================================
    /** Takes a spectrogram: levels 0..1 frame after frame (frameCount x kBins, bin b of frame c at
        c x kBins + b), one level per frame (the secondary frames, may be empty), the beats it
        covers and the tempo it was analysed at; then renders its image. */
    void setFrames (std::vector<float> frames, std::vector<float> secondaryFrames, int frameCount,
                    double startBeat, double endBeat, double storedTime);

    int getFrameCount() const;
    std::vector<float> copyFrames() const;
    std::vector<float> copySecondaryFrames() const;
    double getStartBeat() const;
    /** The tempo the frames' beats were laid out at. */
    double getStoredTime() const;

    /** The image and the beats it spans, taken together under the scan's lock. The image shares
        its pixels; a later rebuild makes a new image and leaves this one as it is. */
    struct ImageView
    {
        juce::Image image;
        double startBeat = 0.0;
        double endBeat = 0.0;
    };
    ImageView getImageView() const;

    /** Re-renders the image from the stored frames and the current display settings. */
    void rebuildImage();
    /** Counts the image's re-renders. */
    int getImageGeneration() const noexcept        { return imageGeneration.load(); }

    /** The analysis size in samples of an analysis-size code (`resolution`); a blend reports 4096. */
    static int getFftSize (int code) noexcept;

    // Display and analysis settings, written by the roll on the message thread.
    float opacity = 1.0f;
    /** Display threshold, -90..0 dB. */
    float thresholdDb = -72.0f;
    /** 0..4. */
    float brightness = 2.0f;
    /** 0..2. */
    float blur = 0.8f;
    /** 0..0.5. */
    float focus = 0.18f;
    /** 0..1. */
    float choke = 0.2f;
    /** Shifts the display by octaves, -4..4. */
    int octaveShift = 0;
    /** The reference A4, 420..460 Hz. */
    float tuneHz = 440.0f;
    /** Analysis size: 0 = 1024, 1 = 2048, 2 = 4096, 3 = 8192, 4 = 512, 5 = a blend of them. */
    int resolution = 4;
    /** How a blend joins its sizes: 0 Sharp (the quietest), 1 Bright (the loudest), 2 Bands. */
    int blendMode = 0;
    /** 0 Mono, 1 Left, 2 Right. */
    int channel = 0;
    /** The audio's own tempo; -1 follows the project's. */
    double audioBpm = -1.0;
    /** Where the audio starts in the sketch, in beats. */
    double offsetBeats = 0.0;

    //=======================================================================
    // The analysis and the rendering as plain functions, for the import, the tests and the
    // benchmarks.

    struct DisplaySettings
    {
        float thresholdDb = -72.0f, brightness = 2.0f, blur = 0.8f, focus = 0.18f, choke = 0.2f;
        int octave = 0;
    };
    DisplaySettings getDisplaySettings() const noexcept;

    /** The colour of a level 0..1 under the settings' threshold, focus and brightness, premultiplied;
        transparent below the threshold. */
    static juce::PixelARGB colourFor (float level, const DisplaySettings& settings) noexcept;

    /** The image of frames (frameCount x kBins): blurred, choked, shifted by octaves and coloured;
        bin j in row kBins - 1 - j. Invalid for no frames. */
    static juce::Image renderImage (const std::vector<float>& frames, int frameCount, const DisplaySettings& settings);

    struct AnalysisSettings
    {
        int sizeCode = 4, blendMode = 0, channel = 0;
        float tuneHz = 440.0f;
        /** Sketch beats per minute of audio. */
        double tempoBpm = 120.0;
        double startBeat = 0.0;
    };

    struct Analysis
    {
        std::vector<float> frames, secondaryFrames;
        int frameCount = 0;
        double startBeat = 0.0, endBeat = 0.0, storedTime = 120.0, centrePitch = 0.0;
    };

    /** Hann-windowed spectra of the chosen channel, kFramesPerSecond of them, each mapped onto the
        kBins quarter-semitone bins; empty once the stop flag (may be null) is raised. */
    static Analysis analyse (const juce::AudioBuffer<float>& audio, double sampleRate, const AnalysisSettings& settings,
                             const std::atomic<bool>* stop);

    struct Decoded
    {
        juce::AudioBuffer<float> audio;
        double sampleRate = 44100.0;
    };

    /** The most samples a scan reads (ten minutes at 48 kHz); a longer file is scanned from its
        start to there. */
    static constexpr juce::int64 kMaxScanSamples = 28'800'000;
    /** The most spectrogram frames: a longer or slower file takes a longer hop. */
    static constexpr int kMaxFrames = 65536;

    /** The file's first two channels through JUCE's readers (WAV, AIFF, FLAC, Ogg), at most
        kMaxScanSamples of them, and for an uncompressed file no more than its bytes hold: the
        buffer grows with what is decoded, never to what a header claims. Nothing, with the reason
        in failure (may be null), for a path that is no regular file or a file no reader takes;
        nothing once the stop flag is raised. */
    static std::optional<Decoded> decodeFile (const juce::File& file, const std::atomic<bool>* stop,
                                              juce::String* failure = nullptr);

private:
    void runImport (juce::String path, AnalysisSettings settings, DisplaySettings display);
    void stopImportThread();

    mutable std::mutex scanMutex;
    std::vector<float> frames;
    std::vector<float> secondaryFrames;
    int frameCount = 0;
    double startBeat = 0.0;
    double storedTime = 120.0;
    juce::Image image;
    juce::String fileName;
    juce::String importFailure;
    std::atomic<int> imageGeneration { 0 };

    ImportRequest importRequest;
    int reimportRequests = 0;
    std::thread importThread;

    // The decoded samples: swapped under audioMutex, which the audio thread only tries.
    mutable std::mutex audioMutex;
    juce::AudioBuffer<float> importedAudio;
    double audioStartBeat = 0.0;
    double audioSamplesPerBeat = 24000.0;
    std::atomic<bool> samplesLoaded { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioScan)
};
