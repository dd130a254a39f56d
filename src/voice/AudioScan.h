#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <mutex>
#include <vector>

/** Imported audio shown behind the scan overlay, played along with the sketch and analysed into
    notes. The import and its analysis are not built yet; setImportedAudio is where the import
    will hand its audio over. */
class AudioScan
{
public:
    AudioScan();
    ~AudioScan();

    /** The scanned audio is heard: audio playback is on and samples are loaded. */
    bool isPlayable() const noexcept;

    /** Takes imported audio (message thread, while the audio thread does not render the scan). */
    void setImportedAudio (juce::AudioBuffer<float> audio);

    // audio thread: no allocation, no waiting
    /** Adds the imported audio lying at the given sketch beats to every channel of the buffer,
        scaled by the audio volume; nothing when not playable. */
    void renderInto (juce::AudioBuffer<float>& buffer, double startBeat, double beatsPerSample) const noexcept;

    /** Scan solo: while the scan plays, the block's own audio is silenced so that only the
        imported audio is heard (the Scan panel's "AUDIO" monitor mode). */
    std::atomic<bool> scanSolo { false };

    /** The scanned audio plays along with the sketch; read by the audio thread. */
    std::atomic<bool> audioPlayback { false };
    /** 0..1; read by the audio thread. */
    std::atomic<float> audioVolume { 0.5f };

    //=======================================================================
    // What the roll shows of an import; every reader is the message thread.

    /** Analysed frames or decoded audio are held. */
    bool hasData() const;
    /** Decoded audio is held. */
    bool hasAudio() const noexcept;

    /** Removes the scanned audio, its frames, its file and its playback state (message thread,
        while the audio thread does not render the scan). */
    void clear();

    /** What the last startImport asked for. */
    struct ImportRequest
    {
        juce::String path;
        double tempoBpm = 0.0;
        double startOffsetBeats = 0.0;
    };

    /** Imports an audio file and analyses it at the sketch's tempo, from a start offset in beats.
        The import and its analysis are not built yet: the request is kept and the progress set to
        its first step. */
    void startImport (const juce::String& path, double tempoBpm, double startOffsetBeats);
    const ImportRequest& getImportRequest() const noexcept { return importRequest; }

    /** The end of the imported audio in sketch beats; 0 without data. */
    double getEndBeat() const noexcept             { return endBeat.load(); }

    /** The import and analysis thread runs. */
    bool isImportRunning() const noexcept          { return importRunning.load(); }

    /** Asks a running import to stop; nothing while none runs. True when the request was raised. */
    bool cancelImport() noexcept;
    /** A running import was asked to stop; a new import clears it. */
    bool isStopRequested() const noexcept          { return stopRequested.load(); }

    /** Import progress 0..1. */
    float getImportProgress() const noexcept       { return importProgress.load(); }

    /** The last import ran out of memory. */
    bool hasImportFailed() const noexcept          { return importFailed.load(); }

    /** The centre pitch of the scanned audio (MIDI, fractional); 0 or less when there is none. */
    double getCentrePitch() const noexcept         { return centrePitch.load(); }

    std::atomic<bool> importRunning { false };
    std::atomic<bool> stopRequested { false };
    std::atomic<float> importProgress { 0.0f };
    std::atomic<bool> importFailed { false };
    std::atomic<double> endBeat { 0.0 };
    std::atomic<double> centrePitch { 0.0 };

    /** The progress an import starts from. */
    static constexpr float kImportStartProgress = 0.01f;

    //=======================================================================
    // The spectrogram the scan paint and the extraction read (message thread).

    /** Takes a spectrogram: magnitudes column after column (frameCount x bins), one level per
        column (the secondary frames, may be empty), the beats it covers and the tempo stored with
        the file. The import hands its analysis over here. */
    void setFrames (std::vector<float> frames, std::vector<float> secondaryFrames, int frameCount,
                    double startBeat, double endBeat, double storedTime);

    int getFrameCount() const;
    std::vector<float> copyFrames() const;
    std::vector<float> copySecondaryFrames() const;
    double getStartBeat() const;
    /** The tempo stored with the imported file. */
    double getStoredTime() const;

    /** Re-renders the spectrogram image from the current display settings. */
    void rebuildImage();
    /** Counts the image's re-renders. */
    int getImageGeneration() const noexcept        { return imageGeneration.load(); }

    /** Imports the last imported file again with its stored tempo and the current start offset,
        when the path still names a file; false (nothing started) otherwise. Every call is
        counted, started or not. */
    bool reimport();
    int getReimportRequests() const noexcept       { return reimportRequests; }

    /** The analysis size in samples of an analysis-size code (`resolution`); a blend analyses
        at 4096. */
    static int getFftSize (int code) noexcept;

    // Display and analysis settings, written by the roll's Scan panel on the message thread.
    /** 0..1. */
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
    /** How a blend joins its sizes: 0 Sharp, 1 Bright, 2 Bands. */
    int blendMode = 0;
    /** 0 Mono, 1 Left, 2 Right. */
    int channel = 0;
    /** The audio's own tempo; -1 follows the project's. */
    double audioBpm = -1.0;
    /** Where the audio starts in the sketch, in beats. */
    double offsetBeats = 0.0;

private:
    mutable std::mutex scanMutex;
    std::vector<float> frames;
    std::vector<float> secondaryFrames;
    int frameCount = 0;
    double startBeat = 0.0;
    double storedTime = 120.0;
    std::atomic<int> imageGeneration { 0 };

    ImportRequest importRequest;
    int reimportRequests = 0;
    juce::AudioBuffer<float> importedAudio;
    std::atomic<bool> samplesLoaded { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioScan)
};
