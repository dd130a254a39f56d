#pragma once

#include "voice/PitchTracker.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

/** Voice capture: takes the singer's mono audio from the host's blocks (the "Voice Sidechain" bus
    or the voice bus), from its own audio device, or from a loaded file; conditions it (gain,
    filters, automatic gain, a response curve); keeps meters and short history rings; and hands it
    through a lock-free ring to its analysis thread, which turns it into PitchTracker frames for
    the frame callback and, during a take, into the take's frame list. It can also write the
    conditioned audio of a take into a WAV file.

    Nothing runs until host-fed capture is prepared, a device is started or a take begins. */
class InputRecorder : public juce::AudioIODeviceCallback
{
public:
    static constexpr int kMaxBlock = 8192;
    static constexpr int kCaptureFifoSize = 65536;
    static constexpr int kScopeRingSize = 48000;
    static constexpr int kRecentRingSize = 65536;
    static constexpr int kHistorySize = 1024;
    static constexpr int kMaxTakeFrames = 262144;
    static constexpr int kAnalysisChunk = 2048;
    static constexpr int kGainCurvePoints = 65;
    static constexpr int kTakeWriterRing = 262144;
    static constexpr int kRecentCaptureSamples = 24000;
    static constexpr int kStopTimeoutMs = 2000;
    static constexpr int kRestartTimeoutMs = 500;

    using FrameCallback = std::function<void (const PitchTracker::Frame&)>;
    using GainCurve = std::array<float, kGainCurvePoints>;

    /** One stamp of the host's transport against the sample count. */
    struct PositionStamp
    {
        juce::int64 sampleCount = 0;
        double position = 0.0;
    };

    /** The result of a finished WAV take: the file it was kept under (none when discarded), the
        start position it was stamped with, and the seconds written. */
    struct TakeFile
    {
        juce::File file;
        double startPosition = 0.0;
        double seconds = 0.0;
    };

    InputRecorder();
    ~InputRecorder() override;

    //==============================================================================================
    // Host mode (the processor)

    /** Starts host-fed capture; true at once while a WAV take runs or capture already runs, false
        for a rate that is not positive. */
    bool prepareForHostInput (double rate, bool analyse);

    // audio thread: no allocation, no waiting
    /** Counts the block and takes it as input, 8192 samples at a time. */
    void processHostInput (const float* const* channels, int numChannels, int numSamples) noexcept;

    // audio thread: no allocation, no waiting
    /** Pairs the block's transport position with the host sample count. */
    void stampHostPosition (double position) noexcept;

    bool isHostInputMode() const noexcept { return hostMode.load (std::memory_order_acquire); }

    /** Leaves a healthy host capture alone and rebuilds anything else with analysis on. */
    bool restartHostInput (double rate);

    //==============================================================================================
    // Device mode (the standalone)

    /** Registers with the manager's current device; false without a device, an active input
        channel or a positive rate. */
    bool startOnDevice (juce::AudioDeviceManager& manager, bool analyse);
    void stop();

    // audio thread: no allocation, no waiting
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override {}

    //==============================================================================================
    // Analysis and frames

    /** Installs the function the analysis thread hands every frame to. The old function is never
        destroyed while the analysis thread runs it, and frames analysed during the swap reach
        neither. */
    void setFrameCallback (FrameCallback callback);

    void beginTakeCapture (double startPosition);
    void endTakeCapture();
    bool isCapturingHostTake() const noexcept;

    /** The frames of the current take: the first getTakeFrameCount() are complete. Read on the
        message thread between endTakeCapture and the next beginTakeCapture. */
    const PitchTracker::Frame* getTakeFrames() const noexcept { return takeFrames.data(); }
    /** The frames the analysis thread has kept for the take begun last: 0 until it has emptied
        the list for that take, so a count left from an earlier take is never taken for it. */
    juce::int64 getTakeFrameCount() const noexcept;
    double getTakeStartPosition() const noexcept { return takeStartPosition.load(); }
    juce::int64 getTakeStartSample() const noexcept { return takeStartSample.load(); }

    double getSampleRate() const noexcept { return sampleRate.load(); }
    /** Only for a rate change that needs no restart: the processor keeps the capture running. */
    void storeSampleRate (double rate) noexcept { sampleRate.store (rate); }
    bool isAnalysisRunning() const;
    /** Stops the analysis thread within timeoutMs, deletes it and clears running. */
    void stopAnalysisThread (int timeoutMs);
    juce::AudioDeviceManager* getDeviceManager() const noexcept { return deviceManager; }
    bool isRunning() const noexcept { return running.load(); }

    double getLastStampPosition() const noexcept { return lastStampPosition.load(); }
    juce::int64 getLastStampSample() const noexcept { return lastStampSample.load(); }
    PositionStamp getPositionStamp (std::uint32_t index) const noexcept;
    std::uint32_t getHistoryCount() const noexcept { return historyCount.load(); }

    //==============================================================================================
    // Files, preview and overview

    /** Runs job on the one job thread; false (job destroyed unrun) while another runs. */
    bool startJob (std::function<void()> job);
    void loadAudioFile (const juce::File& file, double rate, std::function<void (bool, juce::String)> callback);
    void printLoadedAudio (int hop, std::function<void (std::shared_ptr<std::vector<PitchTracker::Frame>>)> callback);
    bool loadFileIntoBuffer (const juce::File& file, double targetRate, juce::String& message);
    void analyseLoadedFile (std::vector<PitchTracker::Frame>& frames, int hop);
    bool isJobBusy() const noexcept { return jobBusy.load(); }

    void seekFilePreview (juce::int64 position);
    void seekFilePreviewNormalised (double fraction);
    double getFilePreviewPositionSeconds() const noexcept;
    double getFileLengthSeconds() const noexcept;
    void getFileWaveform (double startFraction, double endFraction, int count, std::vector<float>& out) const;
    juce::int64 getFileLength() const noexcept { return fileLength.load(); }
    /** The rate of the loaded file's samples (the one it was decoded at), 0 before a load. */
    double getFileSampleRate() const noexcept { return fileRate.load(); }
    /** The path of the file whose audio is loaded; empty before a load succeeded. */
    juce::String getLoadedFilePath() const;
    const float* getActivePreviewSamples() const noexcept;

    //==============================================================================================
    // WAV takes

    /** Starts writing the conditioned input to file (under a temporary name beside it). When
        startPosition is given, the take is stamped at its first callback with the latest value
        passed to setTakeStartSource. */
    bool startWavTake (juce::AudioDeviceManager& manager, const juce::File& file, std::optional<double> startPosition,
                       bool analyse);
    /** The latest transport position for a take's start stamp; kept here, read by the callback. */
    void setTakeStartSource (double position) noexcept { takeStartSource.store (position); }
    TakeFile finishWavTake();
    bool isTakeRecording() const noexcept { return takeRecording.load(); }
    juce::String getLastError() const { return lastError; }

    //==============================================================================================
    // Meters and settings

    void armLatencyProbe();
    void setLevelWindowMs (float ms);
    void applyAnalysisSettings (PitchTracker& target);
    /** Writes the response curve into the table the callback is not reading; false (nothing
        changed) with fewer than two values or while the callback still holds the retired table. */
    bool publishGainCurve (const float* values, int count);
    void copyRecentCapture (float* out) const noexcept;
    void copyLatestSamples (float* out, int count) const noexcept;

    //==============================================================================================
    // Input conditioning (voice panel and presets; the callback reads them once per block)
    std::atomic<float> inputGainDb { 0.0f };
    std::atomic<float> highPassHz { 55.0f };
    std::atomic<float> lowPassHz { 0.0f };
    std::atomic<bool> gainCurveEnabled { false };
    std::atomic<bool> autoGainEnabled { false };

    // Meters and published values
    std::atomic<float> levelEnvelope { 0.0f };
    std::atomic<float> autoGainDb { 0.0f };
    std::atomic<float> peakHold { 0.0f };
    std::atomic<float> lastPitch { 0.0f }, lastConfidence { 0.0f }, lastLevel { 0.0f };
    std::atomic<int> frameSequence { 0 };
    std::atomic<juce::int64> lastFrameEnd { 0 };
    std::atomic<juce::int64> capturePosition { 0 };

    // Counters: the processor adds the voice-bus backlog it skips to droppedSamples and
    // hostSampleCount, so takes stay on the capture clock.
    std::atomic<juce::int64> droppedTotal { 0 };
    std::atomic<juce::int64> droppedSamples { 0 };
    std::atomic<juce::int64> capturedTotal { 0 };
    std::atomic<juce::int64> hostSampleCount { 0 };

    /** The tracker settings copied into a tracker by applyAnalysisSettings (message thread). */
    struct AnalysisSettings
    {
        float jawF1Low = 250.0f, jawF1High = 900.0f;
        float tongueF2Low = 700.0f, tongueF2High = 2500.0f;
        float brightF2Low = 700.0f, brightF2High = 2500.0f;
        float brightLow = 0.0f, brightHigh = 1.0f;
        float levelWindowMs = 21.0f;
        float clipThreshold = 0.7f;
        float templateBlend = 0.8f;
        VowelTemplateSet templates;
    };
    AnalysisSettings analysisSettings;
    PitchTracker tracker;

    /** Samples between frames; the editor sets 128 before it switches voice input on. A running
        analysis takes a new value between two reads of the capture ring. */
    std::atomic<int> analysisHop { 256 };
    std::atomic<bool> analysisEnabled { false };

    // File mode (voice panel)
    std::atomic<bool> fileInputMode { false };
    std::atomic<bool> filePlaying { false };
    std::atomic<bool> muteFilePreview { false };
    std::atomic<bool> monitorInput { false };
    std::atomic<bool> previewLoop { false };
    std::atomic<juce::int64> loopStartSample { 0 }, loopEndSample { 0 };
    std::atomic<juce::int64> filePlayPosition { 0 };

    // Latency probe
    std::atomic<bool> latencyArmed { false };
    std::atomic<float> latencyThreshold { 0.1f };
    std::atomic<juce::int64> latencyStampTicks { 0 };

private:
    class AnalysisThread;
    class TakeWriter;

    struct Biquad
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        double corner = -1.0;

        void setLowPass (double fc, double rate) noexcept;
        void setHighPass (double fc, double rate) noexcept;
        void process (float* samples, int count) noexcept;
        void reset() noexcept { x1 = x2 = y1 = y2 = 0.0; }
    };

    /** The response curve with its own envelope, shared by the live callback and the file
        analysis so both shape alike. */
    struct CurveShaper
    {
        static float gainFor (const GainCurve& table, float envelope) noexcept;
    };

    void processChunk (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                       int offset, int n) noexcept;
    int readFileInto (float* buf, int n) noexcept;
    void conditionBlock (float* buf, int n, double rate) noexcept;
    void applyAutoGain (float* buf, int n, double rate) noexcept;
    void writeCapture (const float* buf, int n) noexcept;

    void startAnalysis();
    void prepareCaptureBuffers();
    /** What starting on the host's input and on a device share: the rate, fresh buffers and
        meters, and the analysis when it is asked for. */
    void beginCapture (double rate, bool analyse);
    std::unique_ptr<AnalysisThread> createAnalysisThread();
    void runAnalysis (AnalysisThread& thread);
    /** One frame of the tracker that was prepared when clockStart samples had been consumed. */
    void handleFrame (PitchTracker::Frame frame, juce::int64 clockStart, juce::int64 consumed, juce::int64 captured,
                      int remaining);
    void deliverFrame (const PitchTracker::Frame& frame);

    int levelWindowSamples (float ms) const noexcept;
    void joinJobThread();

    // Run state
    std::atomic<bool> running { false };
    std::atomic<bool> hostMode { false };
    juce::AudioDeviceManager* deviceManager = nullptr;
    std::atomic<double> sampleRate { 0.0 };

    // Rings and buffers, all sized before any callback runs.
    std::vector<float> scopeRing;
    std::atomic<int> scopeWriteIndex { 0 };
    juce::HeapBlock<float> recentRing;
    std::atomic<int> recentWriteIndex { 0 };
    juce::AbstractFifo captureFifo { kCaptureFifoSize };
    juce::AudioBuffer<float> captureBuffer;
    juce::AudioBuffer<float> workBuffer;

    // Host position history
    std::atomic<double> lastStampPosition { 0.0 };
    std::atomic<juce::int64> lastStampSample { -1 };
    std::array<std::atomic<juce::int64>, kHistorySize> historySamples {};
    std::array<std::atomic<double>, kHistorySize> historyPositions {};
    std::atomic<std::uint32_t> historyCount { 0 };

    // Analysis thread and its own state
    std::unique_ptr<AnalysisThread> analysisThread;
    /** The hop the tracker was prepared with: the analysis thread's own while it runs. */
    int trackerHop = 0;
    std::array<float, 3> pitchMedian {};
    int pitchMedianCount = 0;

    // Frame callback hand-over: the analysis thread enters only by a compare-exchange from 0 to
    // kInCallback, so a raised kCallbackPaused keeps it out without a window between test and set.
    static constexpr int kCallbackPaused = 1, kInCallback = 2;
    std::atomic<int> callbackState { 0 };
    std::unique_ptr<FrameCallback> frameCallback;
    std::atomic<FrameCallback*> activeFrameCallback { nullptr };
    std::vector<std::unique_ptr<FrameCallback>> retiredFrameCallbacks;

    // Take capture: the message thread moves takeGeneration before it raises takeCapturing; the
    // analysis thread, seeing a new generation, empties the list it alone writes.
    std::vector<PitchTracker::Frame> takeFrames;
    /** The take generation the list holds (high 32 bits) and its frame count (low 32 bits),
        published together by whoever empties or fills the list. */
    std::atomic<std::uint64_t> takeFrameState { 0 };
    std::atomic<std::uint32_t> takeGeneration { 0 };
    std::uint32_t seenTakeGeneration = 0;
    std::atomic<bool> takeCapturing { false };
    std::atomic<double> takeStartPosition { 0.0 };
    std::atomic<juce::int64> takeStartSample { 0 };
    std::atomic<double> takeStartSource { 0.0 };
    std::atomic<bool> hasTakeStartSource { false };
    std::atomic<bool> takeStartStamped { false };

    // Conditioning state (audio thread)
    Biquad highPass, lowPass;
    float autoGainPeak = 0.0f;
    float autoGain = 1.0f;
    float envelope = 0.0f;
    DoubleBufferedTable<GainCurve> gainCurve;
    std::mutex publishedCurveLock;
    GainCurve publishedCurve {};

    // File preview: the job thread decodes into the buffer that is not active, waiting while the
    // callback still holds it, then makes it active.
    std::array<juce::AudioBuffer<float>, 2> previewBuffers;
    std::array<std::atomic<juce::int64>, 2> previewLengths {};
    std::atomic<int> activePreview { 0 };
    std::atomic<int> previewInUse { -1 };
    std::atomic<juce::int64> fileLength { 0 };
    /** The rate the loaded audio was decoded at: without a device it is not the device's. */
    std::atomic<double> fileRate { 0.0 };
    /** Written by the job thread when a load succeeds, read by the message thread. */
    mutable std::mutex loadedPathLock;
    juce::String loadedFilePath;

    // File jobs
    std::thread jobThread;
    std::atomic<bool> jobBusy { false };

    // WAV takes
    juce::TimeSliceThread writerThread { "Norvalento Rec Writer" };
    std::unique_ptr<TakeWriter> takeWriter;
    std::atomic<TakeWriter*> activeTakeWriter { nullptr };
    juce::File takeFile, takeTempFile;
    std::atomic<juce::int64> takeSamplesWritten { 0 };
    std::atomic<bool> takeRecording { false };
    juce::String lastError;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputRecorder)
};
