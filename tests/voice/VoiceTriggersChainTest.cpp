#include "voice/InputRecorder.h"
#include "voice/VoiceEngine.h"

#include "support/TempFolder.h"
#include "voice/InputRecorderTestRig.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

// The whole live path of a percussive voice: audio from the host's input through the recorder's
// analysis thread into the engine, first to teach a pad from a burst, then to fire it.

namespace
{
constexpr int kLiveHop = 128;
constexpr int kBursts = 6;
constexpr int kBurstPeriodSamples = 19200; // 0.4 s: 150 hops, so every burst meets the frames alike
constexpr int kPadNote = 42;
constexpr double kBeatsPerSample = 2.0 / nvtest::kVoiceRate; // 120 bpm

bool runSox (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdErr))
        return false;
    process.readAllProcessOutput();
    return process.waitForProcessToFinish (30000) && process.getExitCode() == 0;
}

/** Six 40 ms bursts of pink noise with a fast fade, each 0.16 s into its 0.4 s: a vocal "ts" in
    time. sox's default seed (-R) makes the same noise every run. */
std::vector<float> soxBursts (const nvtest::TempFolder& temp)
{
    const auto file = temp.file ("bursts.wav");
    const bool made = runSox ({ "sox", "-R", "-n", "-r", "48000", "-b", "16", "-c", "1", file.getFullPathName(),
                                 "synth", "0.04", "pinknoise", "fade", "q", "0.002", "0.04", "0.03", "vol", "0.7",
                                 "pad", "0.16", "0.2", "repeat", juce::String (kBursts - 1) });
    EXPECT_TRUE (made) << "sox could not make the bursts (scripts/deps.sh installs sox)";

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> audio (1, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, false);
    return std::vector<float> (audio.getReadPointer (0), audio.getReadPointer (0) + audio.getNumSamples());
}

/** The engine as the editor wires it: frames from a host-fed recorder, MIDI into a list. */
struct TriggerChain
{
    VoiceEngine engine;
    std::mutex sentLock;
    std::vector<juce::MidiMessage> sent;

    TriggerChain()
    {
        // The pads alone: noise starts no voiceless note, and no frame is clear enough to sing one.
        engine.noiseStartsNotes = false;
        engine.sensitivity = 2.0f;
        engine.setMidiSink (nvtest::kVoiceRate, kLiveHop, 48.0, [this] (const juce::MidiMessage& m) {
            const std::lock_guard<std::mutex> guard (sentLock);
            sent.push_back (m);
        });
    }

    /** Plays the samples through a fresh recorder, in host blocks, and waits for their frames. */
    void play (const std::vector<float>& samples)
    {
        InputRecorder recorder;
        recorder.analysisHop = kLiveHop; // as the editor sets it for live voice
        ASSERT_TRUE (recorder.prepareForHostInput (nvtest::kVoiceRate, true));
        std::atomic<int> frames { 0 };

        recorder.setFrameCallback ([this, &recorder, &frames] (const PitchTracker::Frame& frame) {
            engine.capturePosition = recorder.capturePosition.load();
            engine.beatPosition = (double) engine.capturePosition.load() * kBeatsPerSample;
            engine.processFrame (frame);
            ++frames;
        });

        const int block = 512;

        for (size_t start = 0; start < samples.size(); start += (size_t) block)
        {
            const float* channels[] = { samples.data() + start };
            recorder.processHostInput (channels, 1, (int) std::min<size_t> ((size_t) block, samples.size() - start));

            // The analysis keeps well within the capture ring.
            const auto fed = (int) (start + (size_t) block);
            ASSERT_TRUE (nvtest::eventually ([&] { return frames.load() * kLiveHop + 16384 >= fed; }));
        }

        ASSERT_TRUE (nvtest::eventually ([&] { return frames.load() * kLiveHop + 4096 >= (int) samples.size(); }));
        recorder.setFrameCallback ({});
    }

    std::vector<juce::MidiMessage> sentCopy()
    {
        const std::lock_guard<std::mutex> guard (sentLock);
        return sent;
    }
};
} // namespace

TEST (VoiceTriggersChain, SoxBurstsThroughTheHostInputFireTheTaughtPadOncePerBurst)
{
    nvtest::TempFolder temp;
    const auto bursts = soxBursts (temp);
    ASSERT_EQ (bursts.size(), (size_t) (kBursts * kBurstPeriodSamples));

    TriggerChain chain;
    auto& engine = chain.engine;

    engine.triggerTeaching = true;
    chain.play (bursts);
    engine.triggerTeaching = false;
    ASSERT_EQ (engine.lastTeachingCapture.publications(), (std::uint32_t) kBursts) << "one capture a burst";
    EXPECT_TRUE (chain.sentCopy().empty()) << "teaching fires nothing";

    VoiceEngine::TeachingCapture taught;
    ASSERT_TRUE (engine.lastTeachingCapture.read (taught));

    // One pad taught from the last burst, as the bank rebuild makes an entry of a single take.
    engine.rewriteTriggerBank ([&] {
        auto& slot = engine.triggerSlots[0];
        slot.makeFresh();

        for (size_t k = 0; k < taught.features.size(); ++k)
            slot.templates[0][k] = taught.features[k];

        slot.templates[0][TriggerSlot::kFeatures - 1] = 0.25f * taught.meanBrightness;
        slot.templateCount = 1;
        slot.brightLo = taught.meanBrightness;
        slot.brightHi = taught.meanBrightness;
        const auto& x = taught.features;
        const float tilt = ((x[0] + x[1] + x[2] + x[3]) - (x[12] + x[13] + x[14] + x[15])) / 4.0f;
        slot.tiltLo = std::min (2.0f, tilt);
        slot.tiltHi = std::max (-2.0f, tilt);
        slot.note = kPadNote;
        slot.active = true;
        engine.triggerSlotCount = 1;
    });
    engine.triggersActive = true;

    chain.play (bursts);

    int ons = 0, offs = 0;

    for (const auto& m : chain.sentCopy())
    {
        EXPECT_EQ (m.getChannel(), 16) << m.getDescription();
        EXPECT_EQ (m.getNoteNumber(), kPadNote) << m.getDescription();
        ons += m.isNoteOn() ? 1 : 0;
        offs += m.isNoteOff() ? 1 : 0;
    }

    EXPECT_EQ (ons, kBursts);
    EXPECT_EQ (offs, kBursts);

    double beats[VoiceEngine::kHitLogSize];
    int notes[VoiceEngine::kHitLogSize], velocities[VoiceEngine::kHitLogSize];
    ASSERT_EQ (engine.collectTriggerHits (0.0, beats, notes, velocities), kBursts);
    const double burstBeats = kBurstPeriodSamples * kBeatsPerSample;

    for (int i = 0; i < kBursts; ++i)
    {
        EXPECT_EQ (notes[i], kPadNote);
        // Each hit is logged where its burst is, a few frames after it starts.
        const double intoBurst = beats[i] - i * burstBeats - 0.16 * 2.0;
        EXPECT_GT (intoBurst, 0.0) << i;
        EXPECT_LT (intoBurst, 0.05) << i;
    }
}
