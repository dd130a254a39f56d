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

    /** Imported audio is loaded and has at least one sample. */
    bool isPlayable() const noexcept;

    /** Takes imported audio (message thread, while the audio thread does not render the scan). */
    void setImportedAudio (juce::AudioBuffer<float> audio);

    // audio thread: no allocation, no waiting
    /** Adds the imported audio lying at the given sketch beats to every channel of the buffer,
        scaled by the scan's gain; nothing when not playable. */
    void renderInto (juce::AudioBuffer<float>& buffer, double startBeat, double beatsPerSample) const noexcept;

    float gain = 1.0f;

    /** Scan solo: while the scan plays, the block's own audio is silenced so that only the
        imported audio is heard. */
    std::atomic<bool> scanSolo { false };

    //=======================================================================
    // What the roll shows of an import; every reader is the message thread.

    /** The decoded and analysed audio is held. */
    bool hasData() const noexcept                  { return isPlayable(); }
    bool hasAudio() const noexcept                 { return hasData(); }

    /** Removes the scanned audio and what the roll shows of it (message thread, while the audio
        thread does not render the scan). */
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

    /** Import progress 0..1. */
    float getImportProgress() const noexcept       { return importProgress.load(); }

    /** The last import ran out of memory. */
    bool hasImportFailed() const noexcept          { return importFailed.load(); }

    /** The centre pitch of the scanned audio (MIDI, fractional); 0 or less when there is none. */
    double getCentrePitch() const noexcept         { return centrePitch.load(); }

    std::atomic<bool> importRunning { false };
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

    /** Imports the last imported file again with its stored tempo and offset, when the path still
        names a file; false (nothing started) otherwise. */
    bool reimport();

    // Display settings written by the roll's scan panel.
    float opacity = 0.6f;
    float thresholdDb = -60.0f;
    float brightness = 1.0f;
    int channel = 0;
    /** The audio's own tempo; -1 follows the project's. */
    double audioBpm = -1.0;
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
    juce::AudioBuffer<float> importedAudio;
    std::atomic<bool> playable { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioScan)
};
