#include "io/AudioFileTestSupport.h"
#include "io/MidiExportTestSupport.h"
#include "io/OfflineAudioRender.h"
#include "io/RenderCallbacks.h"
#include "model/PlaybackExpansion.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/FakePlayHead.h"

#include <gtest/gtest.h>

// The file a render writes is what the roll plays live: the built-in synth driven by the
// processor's own audio block from a host that plays from beat 0 to the end beat and then stops
// for the tail, at the same rate, block size and tempo.

using namespace nvtest;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr double kBpm = 120.0;
constexpr double kEndBeat = 8.0;
// 1 s of tail makes the last block 384 samples long: the short final block is compared too.
constexpr double kTailSeconds = 1.0;

Note expressiveNote (int noteNumber, double start, double length, double bend)
{
    Note note;
    note.noteNumber = noteNumber;
    note.startBeat = start;
    note.lengthBeats = length;
    note.velocity = 90 + noteNumber % 30;
    note.pitchPoints = { { 0.0, 0.0 }, { 0.4, bend }, { 1.0, -bend * 0.5 } };
    note.pressurePoints = { { 0.0, 0.2 }, { 0.6, 0.9 }, { 1.0, 0.4 } };
    note.slidePoints = { { 0.0, 0.7 }, { 1.0, 0.1 } };
    note.panPoints = { { 0.0, 0.3 }, { 1.0, 0.8 } };
    note.pressureEdited = note.slideEdited = note.panEdited = true;
    return note;
}

/** The processor's output from blocks of kBlock samples, the host playing while a block starts
    before the end beat; the beats advance exactly as the render advances them. */
juce::AudioBuffer<float> playLive (NorvalentoAudioProcessor& processor, juce::int64 totalSamples)
{
    FakePlayHead host;
    host.bpm = kBpm;
    processor.setPlayHead (&host);
    processor.setRateAndBufferSizeDetails (kRate, kBlock);
    processor.prepareToPlay (kRate, kBlock);

    juce::AudioBuffer<float> live (2, (int) totalSamples);
    juce::MidiBuffer midi;
    midi.ensureSize (65536);
    double beat = 0.0;

    for (juce::int64 position = 0; position < totalSamples;)
    {
        const int n = (int) juce::jmin ((juce::int64) kBlock, totalSamples - position);
        host.ppq = beat;
        host.playing = kEndBeat > beat;

        juce::AudioBuffer<float> block (2, n);
        midi.clear();
        processor.processBlock (block, midi);

        for (int channel = 0; channel < 2; ++channel)
            live.copyFrom (channel, (int) position, block, channel, 0, n);

        beat += (double) n / kRate * (kBpm / 60.0);
        position += n;
    }

    processor.setPlayHead (nullptr);
    return live;
}
} // namespace

TEST (OfflineRenderMatchesLive, BuiltInSynthRenderEqualsTheAudioBlockSampleForSample)
{
    ScopedTmpDir tmp;
    NorvalentoAudioProcessor processor;
    // The roll's unbounded song end: the live sketch does not loop back.
    processor.transport.songEndBeat.store (999999.0);

    for (const auto& note : { expressiveNote (60, 0.0, 3.0, 2.0), expressiveNote (64, 0.5, 2.5, -1.5),
                              expressiveNote (67, 2.0, 4.0, 0.7), expressiveNote (72, 3.25, 1.0, 12.0),
                              expressiveNote (55, 5.0, 4.0, -3.0) })
        processor.noteStore.addNoteWithData (note);

    RenderOptions options;
    options.sampleRate = kRate;
    options.blockSize = kBlock;
    options.bpm = kBpm;
    options.startBeat = 0.0;
    options.endBeat = kEndBeat;
    options.tailSeconds = kTailSeconds;
    options.outputMode = processor.midiOutputMode;
    options.mpeBendRange = processor.mpePitchBendRange;
    options.monoBendRange = processor.monoBendRange;
    options.withFx = false;

    const auto total = options.getTotalSamples();
    ASSERT_EQ (total, 240000);
    const auto live = playLive (processor, total);
    ASSERT_GT (live.getMagnitude (0, (int) total), 0.05f);
    // The last note rings into the tail and is released there.
    ASSERT_GT (live.getMagnitude (0, 192000, 4800), 0.001f);

    const auto notes = expandNotesForExport (processor.noteStore.copyNotes());

    const auto renderInto = [&] (const juce::String& name, int bits, bool flac)
    {
        auto fileOptions = options;
        fileOptions.bitsPerSample = bits;
        fileOptions.useFlac = flac;
        const auto file = tmp.folder().getChildFile (name);

        // As the render job does: the live instrument, prepared for the render.
        processor.builtInSynth.prepare (kRate);
        EXPECT_TRUE (renderAudioToFile (file, makeBuiltInSynthRenderCallback (processor.builtInSynth, fileOptions, &processor.playHead),
                                        notes, fileOptions, nullptr));
        return readAudioBack (file);
    };

    const auto asFloat = renderInto ("float.wav", 32, false);
    const auto as24 = renderInto ("24.wav", 24, false);
    const auto asFlac = renderInto ("24.flac", 24, true);

    for (const auto* file : { &asFloat, &as24, &asFlac })
    {
        ASSERT_TRUE (file->read);
        ASSERT_EQ (file->frames, total);
        ASSERT_EQ (file->channels, 2);
    }

    const float lsb24 = lsbOf (24);
    int floatMismatches = 0, depthMismatches = 0, flacMismatches = 0;

    for (int channel = 0; channel < 2; ++channel)
    {
        for (int i = 0; i < (int) total; ++i)
        {
            const float expected = live.getSample (channel, i);

            if (asFloat.audio.getSample (channel, i) != expected)
                ++floatMismatches;

            if (std::abs (as24.audio.getSample (channel, i) - expected) > lsb24)
                ++depthMismatches;

            if (asFlac.audio.getSample (channel, i) != as24.audio.getSample (channel, i))
                ++flacMismatches;
        }
    }

    EXPECT_EQ (floatMismatches, 0);
    EXPECT_EQ (depthMismatches, 0);
    EXPECT_EQ (flacMismatches, 0);
}
