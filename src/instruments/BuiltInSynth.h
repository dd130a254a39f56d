#pragma once

#include "instruments/BuiltInSynthVoice.h"
#include "instruments/InstrumentOutputStage.h"
#include "instruments/SynthModRoute.h"
#include "instruments/WavetableBank.h"
#include "model/SnapshotPublisher.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

/** The built-in instrument that sounds the sketch when no plug-in is hosted: fourteen band-limited
    wavetable voices shared by MIDI channel 1 (polyphonic, with its own bend range set by RPN 0)
    and the MPE member channels 2..15 (one voice each), plus a spare voice for channel 16.

    Threads. render() and prepare() run on the audio thread (or the offline render's thread, never
    both at once). Every setter may run on any thread while a render runs, the audio thread
    included (mapped host parameters and CC lanes call them from inside the block): a setter only
    stores one atomic and bumps a generation counter, and the render copies the whole parameter set
    into its voices when the counter moved. Derived state (unison layout, filter coefficients) is
    computed by the audio thread from those copies, so a voice never sees half an update. The
    route list is edited on the message thread under a writer mutex and reaches the audio thread as
    a complete published copy. Nothing on the render path allocates or waits. */
class BuiltInSynth
{
public:
    static constexpr int kNumVoices = 14;
    /** getVoice's index of the channel-16 voice. */
    static constexpr int kSpareVoice = kNumVoices;
    static constexpr int kNumWaves = 5;
    static constexpr int kMaxRoutes = BuiltInSynthVoice::kMaxRoutes;
    static constexpr int kNumMacros = BuiltInSynthVoice::kNumMacros;
    /** At or below this level the synth is silent. */
    static constexpr float kSilentLevelDb = -59.0f;
    static constexpr double kPulseWidth = 0.25;
    /** Output samples up to this magnitude pass the soft clip untouched. */
    static constexpr float kSoftClipThreshold = InstrumentOutputStage::kSoftClipThreshold;
    /** Per-sample share of the way the output gain moves toward its target. */
    static constexpr float kGainGlideKeep = InstrumentOutputStage::kGainGlideKeep;

    enum Wave
    {
        sineWave = 0,
        sawWave = 1,
        triangleWave = 2,
        squareWave = 3,
        pulseWave = 4
    };

    /** What the synth panel shows of a voice, published at the end of every render. */
    struct VoiceDisplay
    {
        bool active = false;
        int ampStage = AmpEnvelope::idle;
        bool fastRelease = false;
        /** Amplitude envelope level, 0..1. */
        double ampLevel = 0.0;
        /** 0..1 through the curved release. */
        double releaseProgress = 0.0;
        /** The filter's smoothed cutoff in Hz. */
        double cutoff = 20000.0;
        /** From controller 10, 0.5 in the centre. */
        double expressionPan = 0.5;
        /** Note-on velocity, 0..1. */
        double velocity = 0.0;
    };

    BuiltInSynth();

    /** Stores the rate and silences every voice. Channel-1 notes and bend, and the parameters,
        are kept; the kept expression of the member channels and channel 1's pressure and slide
        start again from 0. */
    void prepare (double sampleRate);

    /** Replaces the buffer's first two channels with the synth's output for the block, applying
        each MIDI event at its sample position. A buffer of fewer than two channels is cleared and
        left silent.
        audio thread: no allocation, no waiting */
    void render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept;

    /** Adds every active voice (0..13, then the spare) into the two buffers.
        audio thread: no allocation, no waiting */
    void renderVoices (float* left, float* right, int numSamples) noexcept;

    /** The bank of a wave index: 1 saw, 2 triangle, 3 square, 4 pulse, anything else the sine. */
    const WavetableBank& getWaveTable (int waveIndex) const noexcept;

    //==============================================================================================
    // Parameters, saved in the state as attributes beginning "bis": each setter keeps its value in
    // the parameter's range (a few, such as wave, detune and level, are stored as given) and takes
    // effect at the next render. Values that are not finite numbers are ignored.
    void setWave (int index) noexcept;
    int getWave() const noexcept;
    void setOctave (int octaves) noexcept;
    int getOctave() const noexcept;
    void setSemitones (int semitones) noexcept;
    int getSemitones() const noexcept;
    void setUnison (int oscillators) noexcept;
    int getUnison() const noexcept;
    void setDetune (double cents) noexcept;
    double getDetune() const noexcept;
    void setBlend (double blend) noexcept;
    double getBlend() const noexcept;
    void setWidth (double width) noexcept;
    double getWidth() const noexcept;
    void setPhase (double cycles) noexcept;
    double getPhase() const noexcept;
    void setPhaseRandom (double amount) noexcept;
    double getPhaseRandom() const noexcept;
    void setTune (double hz) noexcept;
    double getTune() const noexcept;
    /** The output glides to 10^(dB/20), or to silence at -59 dB and below. */
    void setLevelDb (float decibels) noexcept;
    float getLevelDb() const noexcept;
    float getTargetGain() const noexcept;
    /** 10^(dB/20) in single precision; 0 at -59 dB and below. */
    static float gainForLevelDb (float decibels) noexcept;
    /** Samples up to 0.8 in magnitude pass; above, they bend smoothly toward (never past) 1. */
    static float softClip (float sample) noexcept;
    void setAttack (double seconds) noexcept;
    double getAttack() const noexcept;
    void setHold (double seconds) noexcept;
    double getHold() const noexcept;
    void setDecay (double seconds) noexcept;
    double getDecay() const noexcept;
    void setSustain (double level) noexcept;
    double getSustain() const noexcept;
    void setRelease (double seconds) noexcept;
    double getRelease() const noexcept;
    void setReleaseCurve (double exponent) noexcept;
    double getReleaseCurve() const noexcept;
    void setGlide (double seconds) noexcept;
    double getGlide() const noexcept;
    void setPan (double pan) noexcept;
    double getPan() const noexcept;
    void setFilterOn (bool on) noexcept;
    bool getFilterOn() const noexcept;
    void setFilterType (int type) noexcept;
    int getFilterType() const noexcept;
    void setFilterCutoff (double hz) noexcept;
    double getFilterCutoff() const noexcept;
    void setFilterResonance (double amount) noexcept;
    double getFilterResonance() const noexcept;
    void setFilterDrive (double amount) noexcept;
    double getFilterDrive() const noexcept;
    void setFilterMix (double mix) noexcept;
    double getFilterMix() const noexcept;
    void setPressureToCutoff (double amount) noexcept;
    double getPressureToCutoff() const noexcept;
    void setSlideToCutoff (double amount) noexcept;
    double getSlideToCutoff() const noexcept;
    void setVelocityToCutoff (double octaves) noexcept;
    double getVelocityToCutoff() const noexcept;
    void setVelocityAmount (double amount) noexcept;
    double getVelocityAmount() const noexcept;
    void setPressureCurve (double exponent) noexcept;
    double getPressureCurve() const noexcept;
    void setSlideCurve (double exponent) noexcept;
    double getSlideCurve() const noexcept;
    void setVelocityCurve (double exponent) noexcept;
    double getVelocityCurve() const noexcept;
    void setFilterEnvAmount (double octaves) noexcept;
    double getFilterEnvAmount() const noexcept;
    void setFilterEnvAttack (double seconds) noexcept;
    double getFilterEnvAttack() const noexcept;
    void setFilterEnvDecay (double seconds) noexcept;
    double getFilterEnvDecay() const noexcept;
    void setFilterEnvSustain (double level) noexcept;
    double getFilterEnvSustain() const noexcept;
    void setFilterEnvRelease (double seconds) noexcept;
    double getFilterEnvRelease() const noexcept;
    /** An index outside 0..3 is ignored (and reads as 0). */
    void setMacro (int index, double value) noexcept;
    double getMacro (int index) const noexcept;

    /** The bend range of the member channels 2..16 in semitones; the processor writes its MPE
        range (1..96) before every block. */
    void setMemberPitchBendRange (double semitones) noexcept;
    double getMemberPitchBendRange() const noexcept;

    //==============================================================================================
    // Modulation routes: message thread.
    /** A copy of the route list, in order. */
    std::vector<SynthModRoute> getModRoutes() const;
    /** Copies the route list into `into` only when it changed since `seenVersion` (which then
        moves on) and returns whether it did. A painter that reserved room for kMaxRoutes keeps
        its copy this way without allocating, and without copying an unchanged list each frame. */
    bool refreshModRoutes (std::vector<SynthModRoute>& into, std::uint64_t& seenVersion) const;
    /** Replaces depth and bipolar flag of the route with this source and target and returns its
        index; else appends an enabled route and returns its index, or -1 when 16 routes exist
        already or the depth is not a finite number. */
    int addModRoute (int source, int target, double depth, bool bipolar);
    void setModRouteEnabled (int index, bool enabled);
    /** The depth is kept in -1..1. */
    void setModRouteDepth (int index, double depth);
    void setModRouteFlag (int index, bool bipolar);
    void clearModRoutes();
    /** Erases the route at this index (later routes move up one) and publishes once; an index out
        of range does nothing. */
    void removeModRoute (int index);
    /** Hands the voices a complete copy of the list at the next render. */
    void publishModRoutes();

    //==============================================================================================
    // Display (any thread): what the last render left.
    /** For sources 0..3 the macro (one value); otherwise one value per active voice, 0..13 then
        the spare: velocity, pressure, slide or filter envelope. Returns the count. */
    int getModSourceValues (int source, std::array<double, 16>& values) const noexcept;
    /** The amp stage of the highest-numbered active voice (the spare last), else 0. */
    int getTopActiveVoiceState() const noexcept;
    VoiceDisplay getVoiceDisplay (int index) const noexcept;

    /** The keys the synth sounds (release tails included) after the last render: bit k of the low
        mask for key k below 64, bit k - 64 of the high mask for the others. The roll lights its
        keyboard from them. */
    std::uint64_t getSoundingKeysLow() const noexcept  { return soundingKeysLow.load (std::memory_order_relaxed); }
    std::uint64_t getSoundingKeysHigh() const noexcept { return soundingKeysHigh.load (std::memory_order_relaxed); }

    /** Voice 0..13, or kSpareVoice. Only for the thread that renders (and tests between renders). */
    const BuiltInSynthVoice& getVoice (int index) const noexcept;
    /** Channel 1's bend range in semitones, set by RPN 0; render thread only. */
    double getChannelOnePitchBendRange() const noexcept { return channelOne.bendRange; }

private:
    /** The parameter values as the getters return them. */
    struct StoredParameters
    {
        std::atomic<int> wave { sineWave }, octave { 0 }, semitones { 0 }, unison { 1 };
        std::atomic<double> detune { 25.0 }, blend { 0.75 }, width { 1.0 }, phase { 0.0 }, phaseRandom { 1.0 };
        std::atomic<double> tune { 440.0 };
        std::atomic<float> levelDb { -8.0f };
        std::atomic<double> attack { 0.005 }, hold { 0.0 }, decay { 0.1 }, sustain { 0.7 }, release { 0.05 };
        std::atomic<double> releaseCurve { 5.0 }, glide { 0.0 }, pan { 0.0 };
        std::atomic<bool> filterOn { true };
        std::atomic<int> filterType { SynthFilter::lowPass24 };
        std::atomic<double> filterCutoff { 20000.0 }, filterResonance { 0.0 }, filterDrive { 0.0 }, filterMix { 1.0 };
        std::atomic<double> pressureToCutoff { 1.0 }, slideToCutoff { 1.0 }, velocityToCutoff { 0.0 };
        std::atomic<double> velocityAmount { 1.0 };
        std::atomic<double> pressureCurve { 1.0 }, slideCurve { 1.0 }, velocityCurve { 1.0 };
        std::atomic<double> filterEnvAmount { 0.0 }, filterEnvAttack { 0.005 }, filterEnvDecay { 0.2 };
        std::atomic<double> filterEnvSustain { 0.0 }, filterEnvRelease { 0.1 };
        std::array<std::atomic<double>, kNumMacros> macros {};
    };

    /** A complete copy of the route list for the audio thread. */
    struct RouteTable
    {
        std::uint64_t version = 0;
        std::array<SynthModRoute, kMaxRoutes> routes {};
        int count = 0;
    };

    struct ChannelOneState
    {
        int noteOnCounter = 0;
        /** The note channel 1 last gave each voice, -1 for none. */
        std::array<int, kNumVoices> notes {};
        double bendRange = 12.0;
        double bend = 0.0;
        double pressure = 0.0;
        double slide = 0.0;
        int rpnMsb = 127;
        int rpnLsb = 127;
    };

    /** A member channel's last bend (semitones), pressure and slide. The engine sends them just
        before a note-on and afterwards only when they change, so the next note on the channel
        must start from them. */
    struct ChannelExpression
    {
        double bend = 0.0;
        double pressure = 0.0;
        double slide = 0.0;
    };

    struct PublishedVoiceState
    {
        std::atomic<bool> active { false };
        std::atomic<int> ampStage { AmpEnvelope::idle };
        std::atomic<bool> fastRelease { false };
        std::atomic<double> velocityModValue { 0.0 };
        std::atomic<double> pressure { 0.0 };
        std::atomic<double> slide { 0.0 };
        std::atomic<double> filterEnvelopeLevel { 0.0 };
        std::atomic<double> ampLevel { 0.0 };
        std::atomic<double> releaseProgress { 0.0 };
        std::atomic<double> cutoff { 20000.0 };
        std::atomic<double> expressionPan { 0.5 };
        std::atomic<double> velocity { 0.0 };
    };

    static constexpr int kNumAllVoices = kNumVoices + 1;

    BuiltInSynthVoice& voiceAt (int index) noexcept { return index == kSpareVoice ? spareVoice : voices[(size_t) index]; }
    const BuiltInSynthVoice& voiceAt (int index) const noexcept { return index == kSpareVoice ? spareVoice : voices[(size_t) index]; }

    void markParametersChanged() noexcept;
    void storeDouble (std::atomic<double>& field, double value, double low, double high) noexcept;
    void storeInt (std::atomic<int>& field, int value) noexcept;
    BuiltInSynthVoice::Settings readSettings() const noexcept;
    void applyPendingParameters() noexcept;
    void applyPendingRoutes() noexcept;
    void publishRoutesLocked();
    /** Changes one route under the writer mutex and publishes; an index out of range does nothing. */
    template <typename Edit>
    void editModRoute (int index, Edit&& edit);
    void publishVoiceDisplay() noexcept;
    std::atomic<std::uint64_t> soundingKeysLow { 0 }, soundingKeysHigh { 0 };

    void handleMidiEvent (const juce::uint8* data, int numBytes) noexcept;
    void handleChannelOne (int type, int data1, int data2) noexcept;
    void handleChannelOneController (int controller, int value) noexcept;
    void handleMemberChannel (int channel, int type, int data1, int data2) noexcept;
    void resetKeptExpression() noexcept;
    void applyOutputGainAndClip (float* left, float* right, int numSamples) noexcept;

    std::array<WavetableBank, kNumWaves> banks;
    std::array<BuiltInSynthVoice, kNumVoices> voices;
    BuiltInSynthVoice spareVoice;

    StoredParameters stored;
    std::atomic<std::uint64_t> parameterGeneration { 1 };
    std::uint64_t appliedParameterGeneration = 0;

    std::atomic<float> targetGain;
    float currentGain;

    mutable std::mutex routeMutex;
    std::vector<SynthModRoute> routeList;
    std::uint64_t routeVersion = 0;
    SnapshotPublisher<RouteTable> routePublisher;
    std::uint64_t appliedRouteVersion = 0;

    double sampleRate = 44100.0;
    std::atomic<double> memberBendRange { 48.0 };
    ChannelOneState channelOne;
    /** Channels 2..16 at index channel - 2. */
    std::array<ChannelExpression, kNumAllVoices> memberExpression {};

    std::array<PublishedVoiceState, kNumAllVoices> published;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSynth)
};
