#pragma once

#include "model/DoubleBufferedTable.h"
#include "voice/RealFft.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <vector>

/** A vowel template set: up to 16 unit-length envelope shapes with the vowel each belongs to and
    its coordinates. The tracker reads the published one; the voice-profile code fills it. */
struct VowelTemplateSet
{
    static constexpr int kMaxTemplates = 16;
    static constexpr int kBands = 16;

    int count = 0;
    std::array<std::array<float, kBands>, kMaxTemplates> shapes {};
    std::array<float, kMaxTemplates> refPitchHz {};
    std::array<float, kMaxTemplates> tongue {};
    std::array<float, kMaxTemplates> jaw {};
    std::array<int, kMaxTemplates> vowelIndex {};
};

/** Turns a stream of mono voice samples into one Frame per hop: pitch as a fractional MIDI note
    with its confidence, levels, clip, brightness and noise, growl, formants with jaw, tongue and
    resonance, envelope shapes with a vowel match, and onset punch.

    One thread pushes samples and analyses (the recorder's analysis thread, or a file analysis);
    other threads only store the settings below and publish vowel templates. Nothing allocates
    after the constructor: every buffer is a fixed-size member or an FFT's table made by it. */
class PitchTracker
{
public:
    static constexpr int kWindowSize = 1024;
    static constexpr int kRingSize = 2048;
    static constexpr int kBands = VowelTemplateSet::kBands;
    static constexpr int kEnvelopePoints = 128;
    static constexpr int kSpectrumBins = kWindowSize / 2 + 1;
    static constexpr int kLpcOrder = 14;
    static constexpr int kRecentLpcOrder = 12;
    static constexpr int kMaxLagLimit = 512;
    static constexpr int kMinHop = 64, kMaxHop = 1024;
    static constexpr int kMaxDecimation = 8;
    /** No audio interface runs faster; a larger rate is a broken value, refused by prepare. */
    static constexpr double kMaxSampleRate = 1.0e6;
    /** 60 dB over full scale: anything beyond is broken input, and clamping it keeps every sum of
        squares and every spectrum finite. */
    static constexpr float kMaxSampleMagnitude = 1000.0f;

    /** One analysis result. Plain value: copied whole into take lists, callbacks and rings. */
    struct Frame
    {
        juce::int64 startSample = 0;
        float pitch = 0.0f;
        float confidence = 0.0f;
        float rms = 0.0f;
        float peak = 0.0f;
        int peakOffset = 0;
        float jaw = -1.0f;
        float tongue = -1.0f;
        float brightness = 0.0f;
        float noise = 0.0f;
        float growl = 0.0f;
        float reso = -1.0f;
        float punch = 0.0f;
        float punchCentroidHz = 0.0f;
        float clip = 0.0f;
        float f1Hz = -1.0f;
        float f2Hz = -1.0f;
        std::array<float, kBands> shape {};
        bool hasShape = false;
        std::array<float, kBands> recentShape {};
        bool hasRecentShape = false;
        float recentCentroid = 0.5f;
        int vowelIndex = -1;
        float vowelTongue = -1.0f;
        float vowelJaw = -1.0f;
        float vowelMargin = 0.0f;
        float vowelWeight = 0.0f;
        float vowelStability = 0.0f;
    };

    PitchTracker();
    ~PitchTracker();

    /** Sets up for a sample rate and a hop (clamped to 64..1024) and empties the rings. A rate
        that is not finite, not above 0 or above kMaxSampleRate is refused: false, and no frame is
        analysed until a valid prepare. Runs on the thread that pushes samples. */
    bool prepare (double newSampleRate, int newHopSize);

    bool isPrepared() const noexcept { return prepared; }

    /** Feeds samples; calls onFrame (const Frame&) for every frame analysed on the way. Nothing
        happens before a valid prepare. Non-finite samples count as 0.
        analysis thread: no allocation, no waiting */
    template <typename OnFrame>
    void pushSamples (const float* samples, int count, OnFrame&& onFrame)
    {
        if (! prepared || samples == nullptr)
            return;

        for (int i = 0; i < count; ++i)
        {
            if (pushSample (samples[i]))
            {
                Frame frame;
                analyseFrame (frame);
                onFrame (static_cast<const Frame&> (frame));
            }
        }
    }

    /** Feeds samples and appends every frame analysed on the way (the vector may grow). */
    void pushSamples (const float* samples, int count, std::vector<Frame>& frames);

    /** Analyses the newest 1024 samples into frame (every field written, defaults first) and
        returns it. Before a valid prepare the frame keeps its defaults.
        analysis thread: no allocation, no waiting */
    Frame& analyseFrame (Frame& frame) noexcept;

    /** The largest normalised self-similarity over the lags centre - radius .. centre + radius of
        the frame just analysed, at least 0: lags within the frame's lag range read its nsdf, longer
        ones below 992 are computed over the same source. */
    float maxNsdfAround (int centre, int radius) const noexcept;

    /** The frequency in Hz of an envelope peak at point i (1..126), refined between its neighbours
        on the envelope of the frame just analysed. */
    float formantFrequencyAt (int i) const noexcept;

    /** The publication of vowel templates: the voice-profile code publishes a set (or withdraws
        it); the analysis reads the active one. */
    DoubleBufferedTable<VowelTemplateSet>& getTemplateSets() noexcept { return templateSets; }
    int getActiveTemplateSet() const noexcept { return templateSets.getActiveIndex(); }

    /** Levinson-Durbin over autocorrelation r[0..order] into a[0..order] (a[0] = 1). False when
        a reflection reaches 1 in magnitude or the error stops being positive: the envelope of such
        a solve would not describe the voice. */
    static bool solveLinearPrediction (const double* r, int order, double* a) noexcept;

    /** The onset detector behind punch: the state of one onset from its flux rise to its fall. */
    struct OnsetStage
    {
        static constexpr int kCooldownFrames = 19;

        int onsetState = -1;
        float onsetPeakFlux = 0.0f;
        float onsetPeakCentroidHz = 0.0f;
        float fluxAverage = 0.0f;
        int onsetCooldown = 0;

        /** One frame whose pitch stage accepted a period: reads frame.confidence, may write punch
            and punchCentroidHz. */
        void update (float spectralFlux, float spectralCentroidHz, int strongRun, Frame& frame) noexcept;
    };

    //==============================================================================================
    // Settings: any thread may store them; the analysis reads them as it goes.
    std::atomic<bool> analyseRecentHalf { false };
    std::atomic<int> levelWindow { 1024 };
    std::atomic<float> clipThreshold { 0.7f };
    std::atomic<int> decimation { 1 };
    std::atomic<float> jawF1Low { 250.0f }, jawF1High { 900.0f };
    std::atomic<float> tongueF2Low { 700.0f }, tongueF2High { 2500.0f };
    std::atomic<float> templateBlend { 0.8f };
    std::atomic<float> brightF2Low { 700.0f }, brightF2High { 2500.0f };
    std::atomic<float> brightLow { 0.0f }, brightHigh { 1.0f };

private:
    /** Pushes one sample through the rings; true when a frame is due. */
    bool pushSample (float x) noexcept;

    void copyNewest (const std::array<float, kRingSize>& ring, int writeIndex, std::array<float, kWindowSize>& out) const noexcept;
    void measureLevels (Frame& frame) const noexcept;
    void applySilence (Frame& frame) noexcept;
    void spectralStage (Frame& frame) noexcept;
    void resetFormantSmoothing() noexcept;
    void formantStage (Frame& frame) noexcept;
    bool envelopeFrom (const double* autocorrelation, int order, double zeroLagFactor, std::array<double, kEnvelopePoints>& env) const noexcept;
    void recentHalf (Frame& frame) noexcept;
    void matchVowel (Frame& frame) noexcept;
    void formantPeaks (Frame& frame) noexcept;
    void smoothJaw (Frame& frame, int f1, double mean) noexcept;
    void smoothTongue (Frame& frame, int f2, double mean) noexcept;
    void tongueFallback (Frame& frame, double expectedF2) noexcept;
    bool pitchStage (Frame& frame) noexcept;
    int choosePeak (int lo, int hi, float globalMax, bool continuing) noexcept;
    void measureGrowl (Frame& frame, int lag) noexcept;
    double directNsdf (int lag) const noexcept;
    void autocorrelateSource (double energy) noexcept;

    bool prepared = false;
    double sampleRate = 44100.0;
    int hopSize = 256;

    // Input and decimated rings.
    std::array<float, kRingSize> inputRing {};
    int inputWrite = 0, inputFill = 0, hopCounter = 0;
    juce::int64 samplesSeen = 0;
    std::array<float, kRingSize> decimatedRing {};
    int decimatedWrite = 0, decimatedFill = 0, decimationPhase = 0;
    std::array<float, 9> delayLine {};

    std::array<float, kWindowSize> window {}, decimatedWindow {};

    // The pitch stage's source for this frame, its rate and lag range, and its nsdf.
    std::array<double, kWindowSize> source {};
    // The energy of the source's first j samples at j: the energy of any stretch of it at once.
    std::array<double, kWindowSize + 1> sourceEnergyBefore {};
    int frameLagLow = 2, frameLagHigh = 0;
    std::array<float, kMaxLagLimit + 2> nsdf {};

    static constexpr int kMaxPeaks = 32;
    std::array<int, kMaxPeaks> peakLags {};
    std::array<float, kMaxPeaks> peakValues {};
    int peakCount = 0;

    // The source's self-similarity at every lag, through an FFT of twice the window: the product
    // of a window with itself shifted by up to 1023 samples does not wrap around at that length.
    static constexpr int kCorrelationFftOrder = 11;
    RealFft correlationFft { kCorrelationFftOrder };
    std::array<double, 2 * kWindowSize> sourceCorrelation {};

    // The spectral stage's transform of the Hann-windowed window, and its magnitudes.
    static constexpr int kSpectrumFftOrder = 10;
    RealFft spectrumFft { kSpectrumFftOrder };
    std::array<double, kWindowSize> spectrumWork {};
    std::array<float, kSpectrumBins> magnitudes {};

    // Pitch continuity. The last and the anchor period are kept in input samples, whatever stream
    // they were measured in: the source turns from the full-rate window to the decimated stream
    // early in a note, and a period carried across in the other stream's samples is another
    // pitch. sourceStep: input samples per sample of this frame's source (1 or the decimation).
    int lastLag = 0, framesSincePitch = 999, anchorLag = 0, anchorFrames = 0;
    int sourceStep = 1;

    // Levels.
    float rmsHold = 0.0f;
    int unvoicedRun = 999, voicedRun = 999;

    // Growl.
    std::array<float, 3> growlHistory {};
    float growlHold = 0.0f;

    // Spectral stage.
    std::array<float, kSpectrumBins> previousSpectrum {};
    bool havePreviousSpectrum = false;
    float spectralFlux = 0.0f, spectralCentroidHz = 0.0f;
    float onsetLevel = 0.0f;
    int strongRun = 999;
    OnsetStage onset;

    // Formants.
    std::array<double, kLpcOrder + 1> smoothedAutocorrelation {};
    bool haveAutocorrelation = false;
    std::array<float, 3> jawHistory { -1.0f, -1.0f, -1.0f }, tongueHistory { -1.0f, -1.0f, -1.0f };
    float jawSmoothed = -1.0f, tongueSmoothed = -1.0f;
    int tongueFallbackRun = 0;
    std::array<float, 5> tongueFallbackRing {};
    int tongueFallbackIndex = 0, tongueFallbackCount = 0;
    int lastVowelIndex = -1, sameVowelRun = 0;

    // The frame's envelope on the 150 Hz..3 kHz axis and its decibels, and cos(k w) / sin(k w) of
    // every axis point at the rate of the decimated-by-4 stream, built by prepare.
    std::array<double, kEnvelopePoints> envelope {}, envelopeDb {};
    double envelopeMean = 0.0;
    std::array<std::array<double, kLpcOrder>, kEnvelopePoints> envelopeCos {}, envelopeSin {};

    DoubleBufferedTable<VowelTemplateSet> templateSets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchTracker)
};
