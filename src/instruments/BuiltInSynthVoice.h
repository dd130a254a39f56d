#pragma once

#include "instruments/AmpEnvelope.h"
#include "instruments/SynthFilter.h"
#include "instruments/SynthModRoute.h"
#include "instruments/WavetableBank.h"

#include <array>
#include <cstdint>

/** A unison oscillator's place in the stereo and detune spread, -1 (first) .. +0.97 (last); 0 for
    a single oscillator. The top is pulled in slightly so that an even count never puts two
    oscillators at mirrored, beating-in-phase detunes. */
double unisonSpreadPosition (int index, int count) noexcept;

/** One sounding note of the built-in synth: up to seven detuned unison oscillators reading a
    wavetable bank, a one-pole high-pass at the note's fundamental that removes the unison's slow
    drift, a filter with its own envelope, the amplitude envelope, glide, the note's MIDI
    expression (bend, pressure, slide, pan) and a private copy of the synth's modulation routes.

    A voice belongs to the audio thread: the synth copies its parameters in at the start of a
    render and drives it from the block's MIDI. Everything expensive (pitch, increments, table
    levels, routes, pan, cutoff smoothing, unison layout) happens once per render call; per sample
    it steps the envelopes, reads the tables and runs the filter. */
class BuiltInSynthVoice
{
public:
    static constexpr int kMaxUnison = 7;
    static constexpr int kMaxRoutes = 16;
    static constexpr int kNumMacros = 4;
    static constexpr double kCutoffSmoothingSeconds = 0.015;
    /** Samples that render() takes through each stage before the next; short enough for its
        scratch arrays to live on the stack. */
    static constexpr int kRunLength = 64;

    /** The parameter values the synth copies into every voice; the defaults are the synth's
        fresh parameters. */
    struct Settings
    {
        AmpEnvelope::Shape amp;
        int octave = 0;
        int semitones = 0;
        /** Oscillators to use, 1..7. */
        int unison = 1;
        /** Spread of the unison oscillators in cents. */
        double detune = 25.0;
        /** Balance between centre and side oscillators, 0..1. */
        double blend = 0.75;
        /** Stereo spread of the unison oscillators, 0..1. */
        double width = 1.0;
        /** Scale of the random start phase of side oscillators. */
        double phaseRandomness = 1.0;
        /** Start phase in cycles. */
        double startPhase = 0.0;
        /** Hz of MIDI note 69. */
        double tuningReference = 440.0;
        double glideSeconds = 0.0;
        /** -1..1 */
        double basePan = 0.0;

        bool filterOn = true;
        int filterType = SynthFilter::lowPass24;
        double cutoff = 20000.0;
        double resonance = 0.0;
        double drive = 0.0;
        double filterMix = 1.0;
        double pressureToCutoff = 1.0;
        double slideToCutoff = 1.0;
        /** Octaves at full velocity. */
        double velocityToCutoff = 0.0;
        double velocityAmount = 1.0;
        /** Exponents of the expression responses. */
        double pressureCurve = 1.0;
        double slideCurve = 1.0;
        double velocityCurve = 1.0;

        /** Octaves at full filter envelope, -4..4. */
        double filterEnvAmount = 0.0;
        double filterEnvAttack = 0.005;
        double filterEnvDecay = 0.2;
        double filterEnvSustain = 0.0;
        double filterEnvRelease = 0.1;

        std::array<double, kNumMacros> macros {};
    };

    struct UnisonSlot
    {
        double ratio = 1.0;
        float leftGain = 0.7071f;
        float rightGain = 0.7071f;
        bool centre = true;
    };

    /** The filter envelope: the amplitude envelope's stages without hold, and an exponential
        release. It shapes the cutoff and feeds routes; it never ends the voice. */
    struct FilterEnvelope
    {
        int stage = AmpEnvelope::idle;
        double level = 0.0;
    };

    BuiltInSynthVoice();

    /** Copies the synth's parameters in. Changes that need derived state only mark it: the unison
        layout goes stale, a changed cutoff or resonance makes the filter's coefficients stale. */
    void applySettings (const Settings& newSettings) noexcept;

    /** Silences the voice for a new sample rate (the synth's prepare). Glide note, low-cut states,
        phases and the note's expression are kept. */
    void reset (double sampleRate) noexcept;

    /** A fresh note starts both envelopes from 0. On a sounding voice the note only moves the
        pitch (gliding if a glide time is set); a releasing voice resumes its attack from where it
        is. Bend, pressure and slide are left alone: the MIDI that sets them arrives just before
        the note-on, and a note-on must not undo it.
        audio thread: no allocation, no waiting */
    void noteOn (int midiNote, int midiVelocity) noexcept;
    // audio thread: no allocation, no waiting
    void noteOff() noexcept;
    /** The 3 ms fade; an idle voice just stays silent.
        audio thread: no allocation, no waiting */
    void kill() noexcept;

    /** Adds the voice's next samples into the two buffers.
        audio thread: no allocation, no waiting */
    void render (float* left, float* right, int numSamples) noexcept;

    /** Recomputes ratios and gains of the unison oscillators from the settings and the routes'
        last detune, blend and width offsets. */
    void updateUnison() noexcept;

    /** 1 - (1 - velocity^curve) x amount: the velocity as a route source. */
    double getVelocityModValue() const noexcept;

    /** Sets the resonance and hands the filter the value kept in 0..1. */
    void setResonance (double value) noexcept;

    /** Replaces the route copy (at most 16 are used) and marks the unison layout stale. */
    void setRoutes (const SynthModRoute* newRoutes, int count) noexcept;

    const Settings& getSettings() const noexcept { return settings; }
    const std::array<UnisonSlot, kMaxUnison>& getUnisonSlots() const noexcept { return unisonSlots; }
    int getActiveUnisonCount() const noexcept { return activeUnisonCount; }
    double getPhase (int oscillator) const noexcept { return phases[(size_t) oscillator]; }
    bool isUnisonStale() const noexcept { return unisonStale; }
    bool readsFilterEnvelope() const noexcept { return filterEnvelopeAsSource; }
    int getRouteCount() const noexcept { return routeCount; }
    double getSmoothedCutoff() const noexcept { return smoothedCutoff; }
    double getGlideNote() const noexcept { return glideNote; }

    //==============================================================================================
    /** The wavetable bank of the selected wave; the voice stays silent without one. */
    const WavetableBank* waveBank = nullptr;
    double sampleRate = 44100.0;
    /** MIDI note of the current or last note. */
    int note = 60;
    /** Note-on velocity / 127. */
    float velocity = 0.0f;
    bool active = false;

    AmpEnvelope amp;
    FilterEnvelope filterEnvelope;
    SynthFilter filter;

    /** The note's expression, set by the MIDI dispatch: bend in semitones, the rest 0..1. */
    double pitchBend = 0.0;
    double pressure = 0.0;
    double slide = 0.0;
    /** From controller 10, 0.5 in the centre. */
    double expressionPan = 0.5;

private:
    /** Route contributions summed per target for one render call. */
    using TargetSums = std::array<double, SynthModRoute::numTargets>;

    TargetSums evaluateRoutes() const noexcept;
    double routeSourceValue (int source) const noexcept;
    void advanceFilterEnvelope (double attackStep, double decayFactor, double releaseFactor) noexcept;
    void updateFilterCutoff (double cutoffContribution, int numSamples) noexcept;
    double nextRandomPhase() noexcept;

    Settings settings;
    bool unisonStale = true;
    int activeUnisonCount = 1;
    std::array<UnisonSlot, kMaxUnison> unisonSlots {};
    std::array<double, kMaxUnison> phases {};
    std::array<double, 2> lowCutStates {};
    std::uint32_t randomState = 1;

    std::array<SynthModRoute, kMaxRoutes> routes {};
    int routeCount = 0;
    bool filterEnvelopeAsSource = false;
    /** Route contributions last applied to the unison layout (detune in cents). */
    double detuneOffset = 0.0, blendOffset = 0.0, widthOffset = 0.0;

    /** The pitch, in MIDI notes, that glides toward the note. */
    double glideNote = 60.0;
    /** Hz, the cutoff after its 15 ms smoothing. */
    double smoothedCutoff = 20000.0;
};
