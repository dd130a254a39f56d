#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

class FxChain;

/** The settings of one offline render of the sketch into an audio file, and where the render
    reports back. The export flow fills the first part from its options and the processor; the
    render job points the outputs at the flow's fields and sets the effects chain.

    renderAudioToFile reads every field but withFx and fxChain, which only the instrument
    callbacks read. */
struct RenderOptions
{
    /** The file's sample rate in Hz. */
    double sampleRate = 48000.0;
    /** Samples per render block. */
    int blockSize = 512;
    double bpm = 120.0;
    /** The first beat rendered. */
    double startBeat = 0.0;
    /** The beat at which the notes stop; the tail follows it. */
    double endBeat = 0.0;
    double tailSeconds = 0.0;
    /** 16, 24 or 32; 32 means 32-bit float and applies to WAV only. */
    int bitsPerSample = 24;
    bool useFlac = false;
    /** Scale the finished file so that its peak sits at -1 dBFS. */
    bool normalize = false;

    /** Receives the finished fraction 0..1 after every written block (may be null). */
    std::atomic<float>* progress = nullptr;
    /** Receive the number of MIDI events and the peak magnitude of a finished render (may be null). */
    int* midiEventCountOut = nullptr;
    float* peakOut = nullptr;

    /** The note engine's output mode: 1 pitch wheel, any other value MPE. */
    int outputMode = 0;
    /** Bend ranges in semitones; the engine takes their whole part, limited to 1..96. */
    double mpeBendRange = 48.0;
    double monoBendRange = 12.0;

    /** The instrument callbacks also run the effects chain. */
    bool withFx = false;
    FxChain* fxChain = nullptr;

    /** FLAC holds at most 24 bits: a request for 32 writes 24. */
    static constexpr int kMaxFlacBits = 24;

    /** The bit depth the file is written with. */
    int getFileBitsPerSample() const noexcept { return useFlac ? juce::jmin (bitsPerSample, kMaxFlacBits) : bitsPerSample; }

    /** The number of sample frames the file holds: the beat range at the tempo plus the tail;
        0 for a range that cannot be rendered (no tempo, no rate, negative length). */
    juce::int64 getTotalSamples() const noexcept;

    /** The duration in seconds the flow reports: the beat range at the tempo plus the tail. */
    double getDurationSeconds() const noexcept { return (endBeat - startBeat) / (bpm / 60.0) + tailSeconds; }
};

/** The export flow's name for the same record. */
using AudioRenderSettings = RenderOptions;
