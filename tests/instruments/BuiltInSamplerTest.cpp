// The built-in sampler: how a note reads the sample (rate, loops, regions, restarts), which MIDI
// it answers, root detection, the files it loads and refuses, and loads racing the audio thread.
#include "instruments/BuiltInSampler.h"
#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"
#include "support/SampleFileFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace samplertest
{
constexpr double kRampRate = 48000.0;
constexpr int kRampLength = 3000;

/** Sample i of the ramp file holds i / 4096: exact in float, below the soft clip, and every
    position reads back as a distinct value. */
float rampAt (int i) { return (float) i / 4096.0f; }

/** A sampler that plays the ramp at its own speed (note 60 = root 60, both rates 48 kHz), with
    no filter, an instant attack and full sustain, so the output is the samples read. */
struct RampSampler
{
    explicit RampSampler (double outputRate = kRampRate, double fileRate = kRampRate)
    {
        const auto file = nvtest::writeWavFile (temp.file ("ramp.wav"), nvtest::monoSignal (kRampLength, rampAt), fileRate);
        EXPECT_TRUE (sampler.loadSampleFile (file));
        sampler.setRootNote (60);
        sampler.setFilterOn (false);
        sampler.setAttack (0.0);
        sampler.prepare (outputRate);
    }

    /** Renders `length` samples from a note-on at sample 0 (on `channel`); returns the left side. */
    std::vector<float> play (int length, int channel = 2, int note = 60)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 127), 0);

        while ((int) out.size() < length)
        {
            sampler.render (audio, midi);
            midi.clear();
            out.insert (out.end(), audio.getReadPointer (0), audio.getReadPointer (0) + 512);
        }

        out.resize ((size_t) length);
        return out;
    }

    nvtest::TempFolder temp;
    BuiltInSampler sampler;
};

/** The ramp sample each output sample should hold. */
using ExpectedIndex = std::function<int (int)>;
} // namespace samplertest

using namespace samplertest;

TEST (BuiltInSampler, ReadsTheSampleAsEachLoopModeAndRegionSays)
{
    struct Case
    {
        const char* name;
        int loopMode;
        int loopStart, loopEnd;
        int playStart, playEnd;
        int length;
        ExpectedIndex expected;
    };

    const Case cases[] = {
        { "one-shot with play end 0 plays 0 .. the file's end", 0, 0, 0, 0, 0, kRampLength,
          [] (int k) { return k; } },
        { "loop: 0..999 once, then 1000..1999 again and again", 1, 1000, 2000, 0, 0, 5200,
          [] (int k) { return k < 1000 ? k : 1000 + (k - 1000) % 1000; } },
        // Forward to the loop end, down to the loop start, up again. The turn sample itself reads
        // the seam (the loop start's value), as a forward loop would.
        { "ping-pong reflects at both ends", 2, 1000, 2000, 0, 0, 3300,
          [] (int k) { return k < 2000 ? k : k == 2000 ? 1000 : k <= 3000 ? 4000 - k : k - 2000; } },
        { "a play region starts at its start", 0, 0, 0, 500, 800, 300,
          [] (int k) { return 500 + k; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RampSampler ramp;
        ramp.sampler.setLoopMode (c.loopMode);

        if (c.loopStart < c.loopEnd)
            ramp.sampler.setLoopRegion (c.loopStart, c.loopEnd);

        if (c.playStart < c.playEnd)
            ramp.sampler.setPlayRegion (c.playStart, c.playEnd);

        const auto out = ramp.play (c.length);

        for (int k = 0; k < c.length; ++k)
            ASSERT_EQ (out[(size_t) k], rampAt (c.expected (k))) << "output sample " << k;
    }
}

TEST (BuiltInSampler, PlaysAtTheRootAtTheFilesOwnSpeedWhateverTheOutputRate)
{
    // A 44.1 kHz file at 48 kHz: each output sample moves 44100 / 48000 of a file sample.
    RampSampler ramp (48000.0, 44100.0);
    const auto out = ramp.play (2000);
    const double step = 44100.0 / 48000.0;

    for (int k : { 1, 7, 100, 1001, 1999 })
        EXPECT_NEAR (out[(size_t) k], k * step / 4096.0, 1.0e-6) << k;

    // A fifth up plays 2^(7/12) as fast.
    RampSampler fifth;
    const auto up = fifth.play (1000, 3, 67);
    EXPECT_NEAR (up[900], 900 * std::exp2 (7.0 / 12.0) / 4096.0, 1.0e-6);
}

TEST (BuiltInSampler, AnswersMemberChannelsOnlyAndRestartsANoteFromSilenceAtThePlayStart)
{
    RampSampler ramp;
    EXPECT_EQ (ramp.play (1024, 1), std::vector<float> (1024, 0.0f)) << "channel 1 plays nothing";

    ramp.sampler.setAttack (0.01); // 480 samples
    ramp.sampler.setPlayRegion (100, 2900);
    ramp.play (1024, 16); // the spare voice, well into its note
    ASSERT_TRUE (ramp.sampler.getVoice (BuiltInSampler::kSpareVoice).active);
    ASSERT_GT (ramp.sampler.getVoice (BuiltInSampler::kSpareVoice).amp.level, 0.99);

    const auto again = ramp.play (2, 16);
    EXPECT_FLOAT_EQ (again[0], (float) (1.0 / 480.0) * rampAt (100));
    EXPECT_FLOAT_EQ (again[1], (float) (2.0 / 480.0) * rampAt (101));

    // Past the play end the note releases and dies away.
    RampSampler ends;
    ends.sampler.setPlayRegion (100, 2900);
    const auto out = ends.play (20000, 5);
    EXPECT_EQ (out[2799], rampAt (2899));
    EXPECT_LT (out[2810], 0.99f * rampAt (2910));
    EXPECT_EQ (out.back(), 0.0f);
    EXPECT_FALSE (ends.sampler.getVoice (3).active);
}

TEST (BuiltInSampler, KeepsRegionsInsideTheFileAndFindsZeroCrossings)
{
    nvtest::TempFolder temp;
    BuiltInSampler sampler;
    sampler.setLoopRegion (10, 20); // without a sample: nothing
    EXPECT_EQ (sampler.getLoopEnd(), 0);
    EXPECT_EQ (sampler.getRootNote(), 60);
    EXPECT_EQ (sampler.getPlayEnd(), 0);
    EXPECT_EQ (sampler.getSampleName(), "");

    // Crossings after samples 300 (falling) and 330 (rising); a tie at 315 goes to the lower one.
    const auto file = nvtest::writeWavFile (temp.file ("edges.wav"), nvtest::monoSignal (1000, [] (int i) {
        return i < 300 ? 0.5f : i < 330 ? -0.5f : 0.5f;
    }), 48000.0);
    ASSERT_TRUE (sampler.loadSampleFile (file));

    struct Region { int start, end, wantStart, wantEnd; };
    for (const auto& r : { Region { 500, 100, 500, 501 }, Region { -5, 5000, 0, 1000 }, Region { 999, 2000, 999, 1000 } })
    {
        sampler.setLoopRegion (r.start, r.end);
        EXPECT_EQ (sampler.getLoopStart(), r.wantStart);
        EXPECT_EQ (sampler.getLoopEnd(), r.wantEnd);
        sampler.setPlayRegion (r.start, r.end);
        EXPECT_EQ (sampler.getPlayStart(), r.wantStart);
        EXPECT_EQ (sampler.getPlayEnd(), r.wantEnd);
    }

    // A loop switched on over an empty region: a stretch of the middle between crossings of one
    // slope, so the seam joins rising to rising; a short file loops whole.
    const SamplerSample tone (nvtest::sineSignal (1100.0, 48000.0, 48000), 48000.0, "tone");
    const auto found = tone.findAutomaticLoop();
    const float* x = tone.getAudio().getReadPointer (0);
    EXPECT_NEAR (found.start, 12000, 256);
    EXPECT_NEAR (found.end, 36000, 256);
    EXPECT_EQ (x[found.start + 1] > x[found.start], x[found.end + 1] > x[found.end]);
    EXPECT_LT (std::abs (x[found.end]), 0.1f);
    const SamplerSample tiny (nvtest::sineSignal (1000.0, 48000.0, 99), 48000.0, "tiny");
    EXPECT_EQ (tiny.findAutomaticLoop(), (SamplerSample::Region { 0, 99 }));

    struct Snap { int position, crossing; };
    for (const auto& z : { Snap { 290, 300 }, Snap { 314, 300 }, Snap { 315, 300 }, Snap { 316, 330 }, Snap { 700, 700 } })
        EXPECT_EQ (sampler.findZeroCrossing (z.position), z.crossing) << z.position;
}

TEST (BuiltInSampler, DetectsTheRootFromThePitchOrKeeps60)
{
    struct Case { const char* name; juce::AudioBuffer<float> audio; int root; };
    juce::Random random (7);
    const Case cases[] = {
        { "sine 440 Hz", nvtest::sineSignal (440.0, 44100.0, 44100), 69 },
        { "sawtooth 110 Hz", nvtest::monoSignal (44100, [] (int i) { return (float) (std::fmod (i * 110.0 / 44100.0, 1.0) - 0.5); }), 45 },
        { "white noise", nvtest::monoSignal (44100, [&random] (int) { return random.nextFloat() - 0.5f; }), 60 },
        { "silence", nvtest::monoSignal (44100, [] (int) { return 0.0f; }), 60 },
        { "shorter than a period of 30 Hz", nvtest::sineSignal (440.0, 44100.0, 5), 60 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SamplerSample::detectRootNote (c.audio.getReadPointer (0), c.audio.getNumSamples(), 44100.0), c.root) << c.name;
}

TEST (BuiltInSampler, LoadsEveryBasicFormatAndRefusesWhatIsNoSampleLeavingTheLoadedOne)
{
    if (! nvtest::hasProgram ("sox"))
        GTEST_SKIP() << "sox is not installed";

    nvtest::TempFolder temp;
    const auto tone = nvtest::writeWavFile (temp.file ("tone.wav"), nvtest::sineSignal (440.0, 44100.0, 22050), 44100.0, 16);
    BuiltInSampler sampler;

    struct Made { const char* name; juce::StringArray soxOptions; };
    for (const auto& made : { Made { "tone16.wav", { "-b", "16" } }, Made { "tone24.wav", { "-b", "24" } }, Made { "tone.aiff", {} },
                              Made { "tone.flac", {} }, Made { "tone.ogg", {} }, Made { "tone.mp3", {} }, Made { "LOUD.MP3", { "-t", "mp3" } } })
    {
        const auto file = temp.file (made.name);
        juce::StringArray command { "sox", tone.getFullPathName() };
        command.addArray (made.soxOptions);
        command.add (file.getFullPathName());
        ASSERT_EQ (nvtest::runProgram (command), 0) << made.name;

        sampler.setRootNote (10);
        EXPECT_TRUE (sampler.loadSampleFile (file)) << made.name;
        EXPECT_EQ (sampler.getRootNote(), 69) << made.name;
        EXPECT_EQ (sampler.getSampleName(), file.getFileNameWithoutExtension()) << made.name;
    }

    ASSERT_TRUE (sampler.loadSampleFile (tone));
    sampler.setRootNote (50);
    sampler.setLoopMode (1);

    // A header that promises more than the file holds, and one that promises more frames than a
    // sample may have.
    const auto truncated = temp.file ("truncated.wav");
    juce::MemoryBlock bytes;
    tone.loadFileAsData (bytes);
    truncated.replaceWithData (bytes.getData(), bytes.getSize() - 1000);
    auto huge = temp.file ("huge.wav");
    auto hugeBytes = bytes;
    const juce::uint32 promised = (juce::uint32) (BuiltInSampler::kMaxSampleFrames + 1) * 2;
    const auto* header = static_cast<const char*> (hugeBytes.getData());
    int dataChunk = 12;
    while (dataChunk < 200 && std::memcmp (header + dataChunk, "data", 4) != 0)
        ++dataChunk;
    ASSERT_LT (dataChunk, 200);
    hugeBytes.copyFrom (&promised, dataChunk + 4, 4); // the data chunk's size
    huge.replaceWithData (hugeBytes.getData(), hugeBytes.getSize());
    const auto text = temp.file ("notes.wav");
    text.replaceWithText ("no audio here");
    // A FLAC file cut short: its reader would give silence for the missing part and say nothing.
    juce::MemoryBlock flacBytes;
    temp.file ("tone.flac").loadFileAsData (flacBytes);
    const auto cutFlac = temp.file ("cut.flac");
    cutFlac.replaceWithData (flacBytes.getData(), flacBytes.getSize() / 2);

    for (const auto& bad : { temp.folder(), text, truncated, huge, cutFlac, temp.file ("missing.wav"), juce::File() })
    {
        EXPECT_FALSE (sampler.loadSampleFile (bad)) << bad.getFullPathName();
        EXPECT_EQ (sampler.getSampleFile(), tone.getFullPathName());
        EXPECT_EQ (sampler.getRootNote(), 50);
        EXPECT_EQ (sampler.getLoopMode(), 1);
    }
}

TEST (BuiltInSampler, RendersWithoutAllocatingAndFreesReplacedSamplesOnceNoBlockReadsThem)
{
    nvtest::TempFolder temp;
    BuiltInSampler sampler;
    sampler.prepare (48000.0);
    const auto a = nvtest::writeWavFile (temp.file ("a.wav"), nvtest::sineSignal (440.0, 48000.0, 4800), 48000.0);
    const auto b = nvtest::writeWavFile (temp.file ("b.wav"), nvtest::sineSignal (220.0, 48000.0, 4800), 48000.0);

    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);

    for (int channel = 2; channel <= 16; ++channel)
    {
        midi.addEvent (juce::MidiMessage::pitchWheel (channel, 9000), 0);
        midi.addEvent (juce::MidiMessage::channelPressureChange (channel, 100), 1);
        midi.addEvent (juce::MidiMessage::noteOn (channel, 50 + channel, (juce::uint8) 100), 2);
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, 74, 90), 300);
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, 10, 20), 301);
    }

    ASSERT_TRUE (sampler.loadSampleFile (a));
    sampler.setLoopMode (2);
    {
        nvtest::AllocationCounter allocations;
        nvtest::LockWaitCounter waits;
        sampler.render (audio, midi);
        EXPECT_EQ (allocations.count(), 0u);
        EXPECT_EQ (waits.count(), 0u);
    }
    EXPECT_GT (audio.getMagnitude (0, 0, 512), 0.01f);

    ASSERT_TRUE (sampler.loadSampleFile (b)); // a is retired: the last block may still read it
    EXPECT_EQ (sampler.getRetiredSampleCount(), 1);
    midi.clear();
    sampler.render (audio, midi);
    ASSERT_TRUE (sampler.loadSampleFile (a)); // one block since: a still waits
    EXPECT_EQ (sampler.getRetiredSampleCount(), 2);
    sampler.render (audio, midi);
    sampler.render (audio, midi);
    ASSERT_TRUE (sampler.loadSampleFile (b));
    EXPECT_EQ (sampler.getRetiredSampleCount(), 1) << "both earlier ones are freed, the latest waits";

    sampler.release();
    EXPECT_EQ (sampler.getRetiredSampleCount(), 0);
    EXPECT_FALSE (sampler.hasSample());
    EXPECT_EQ (sampler.getSampleFile(), "");
}

TEST (BuiltInSampler, SurvivesLoadsRegionDragsAndParameterChangesWhileTheAudioThreadRenders)
{
    nvtest::TempFolder temp;
    BuiltInSampler sampler;
    sampler.prepare (48000.0);
    const juce::File files[] = {
        nvtest::writeWavFile (temp.file ("short.wav"), nvtest::sineSignal (440.0, 48000.0, 300), 48000.0),
        nvtest::writeWavFile (temp.file ("long.wav"), nvtest::sineSignal (330.0, 44100.0, 1500), 44100.0),
    };

    std::atomic<bool> done { false };
    std::atomic<int> blocks { 0 };
    std::thread audioThread ([&] {
        juce::AudioBuffer<float> audio (2, 128);
        juce::MidiBuffer midi;
        midi.ensureSize (256);
        int n = 0;

        while (! done.load())
        {
            midi.clear();
            const int channel = 2 + n % 15;
            midi.addEvent (juce::MidiMessage::noteOn (channel, 40 + n % 60, (juce::uint8) 100), n % 128);
            midi.addEvent (juce::MidiMessage::noteOff (2 + (n + 7) % 15, 60), 64);
            sampler.render (audio, midi);
            ++n;
            blocks.store (n);
            std::this_thread::yield(); // a host's audio thread waits between blocks too
        }
    });

    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_TRUE (sampler.loadSampleFile (files[i % 2]));
        sampler.setLoopMode (i % 3);
        sampler.setLoopRegion (i * 37 % 1600, i * 91 % 1600);
        sampler.setPlayRegion (i * 13 % 1500, i * 53 % 1600);
        sampler.setRootNote (i % 200 - 40);
        sampler.setInterpolation (i % 2);
        sampler.setFilterCutoff (100.0 + i * 10.0);
        sampler.setOctave (i % 7 - 3);
        sampler.setLevelDb (-(float) (i % 20));
        EXPECT_LE (sampler.getRetiredSampleCount(), 1000);
    }

    // Let the audio thread move on twice, then one more load frees every earlier sample.
    const int seen = blocks.load();
    while (blocks.load() < seen + 3)
        std::this_thread::yield();

    ASSERT_TRUE (sampler.loadSampleFile (files[0]));
    EXPECT_EQ (sampler.getRetiredSampleCount(), 1);
    done = true;
    audioThread.join();
    EXPECT_GE (sampler.getRootNote(), 0);
    EXPECT_LE (sampler.getRootNote(), 127);
    sampler.release();
    EXPECT_EQ (sampler.getRetiredSampleCount(), 0);
}
