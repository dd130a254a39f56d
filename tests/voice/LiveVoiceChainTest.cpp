#include "voice/LiveVoiceFrames.h"

#include "support/TempFolder.h"
#include "voice/InputRecorderTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

// The live voice from host audio to MIDI as a plug-in runs it: four sung tones of known onset,
// fed block by block to host capture, analysed on the recorder's thread and played through the
// engine by the microphone's frame callback.

namespace
{
constexpr double kSungRate = 48000.0;
constexpr int kSungBlock = 256;
constexpr int kLiveVoiceHop = 128;
// A host plays in real time: the feed stays at most this far ahead of the analysis, so the
// capture ring never overflows however slowly the machine runs the thread.
constexpr juce::int64 kMaxAheadOfAnalysis = 4096;

struct SungTone
{
    double onsetSeconds = 0.0;
    int note = 0;
};

struct SungSequence
{
    std::vector<float> samples;
    std::vector<SungTone> tones;
};

/** The sequence every live-voice check sings (tests/fixtures/voice/sung_sequence.sh) and its table
    of tones; empty when sox cannot make it. */
SungSequence singSequence (const nvtest::TempFolder& temp)
{
    const auto wavFile = temp.file ("sung.wav");
    const juce::String script = juce::String (NV_TEST_FIXTURES_DIR) + "/voice/sung_sequence.sh";
    SungSequence sung;
    juce::ChildProcess process;

    if (! process.start (juce::StringArray { script, wavFile.getFullPathName() }, juce::ChildProcess::wantStdOut))
        return sung;

    const auto table = process.readAllProcessOutput();

    if (! process.waitForProcessToFinish (30000) || process.getExitCode() != 0)
        return sung;

    for (const auto& line : juce::StringArray::fromLines (table))
    {
        const auto fields = juce::StringArray::fromTokens (line, false);

        if (fields.size() == 2)
            sung.tones.push_back ({ fields[0].getDoubleValue(), fields[1].getIntValue() });
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (wavFile.createInputStream().release(), true));

    if (reader == nullptr || reader->sampleRate != kSungRate)
        return {};

    juce::AudioBuffer<float> audio (1, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, false);
    sung.samples.assign (audio.getReadPointer (0), audio.getReadPointer (0) + audio.getNumSamples());
    return sung;
}

/** A note-on the engine sent, with the end of the window of the frame that sent it. */
struct SentNoteOn
{
    int note = 0;
    juce::int64 frameEnd = 0;
};

double medianOfLatencies (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

double samplesToMs (juce::int64 samples) { return (double) samples * 1000.0 / kSungRate; }
} // namespace

TEST (LiveVoiceChain, EverySungToneStartsOneNoteOnTheVoiceChannelSoonAfterItsOnset)
{
    nvtest::TempFolder temp;
    auto sung = singSequence (temp);
    ASSERT_EQ (sung.tones.size(), 4u) << "sox makes the sung sequence (scripts/deps.sh installs it)";
    // Silence after the last tone lets its note end, as a singer stops.
    sung.samples.resize (sung.samples.size() + (size_t) kSungRate / 4, 0.0f);

    std::vector<SentNoteOn> noteOns;
    noteOns.reserve (64);
    int offVoiceChannel = 0;
    VoiceEngine engine;
    VoiceCalibrator calibrator;
    InputRecorder recorder;

    // prepareToPlay starts host capture at the default hop; the microphone then asks for the live
    // hop and installs the engine's sink and the frame callback, in the order the editor keeps.
    ASSERT_TRUE (recorder.prepareForHostInput (kSungRate, true));
    recorder.setFrameCallback ({});
    recorder.analysisHop = kLiveVoiceHop;
    ASSERT_TRUE (recorder.restartHostInput (kSungRate));
    engine.setMidiSink (kSungRate, kLiveVoiceHop, 48.0, [&] (const juce::MidiMessage& message) {
        if (message.getChannel() != VoiceEngine::kVoiceChannel)
            ++offVoiceChannel;
        else if (message.isNoteOn())
            noteOns.push_back ({ message.getNoteNumber(), engine.capturePosition.load() });
    });
    recorder.setFrameCallback (liveVoiceFrameCallback (engine, calibrator, recorder));

    juce::int64 fed = 0;

    for (size_t start = 0; start < sung.samples.size(); start += (size_t) kSungBlock)
    {
        const int n = (int) std::min<size_t> ((size_t) kSungBlock, sung.samples.size() - start);
        const float* channels[] = { sung.samples.data() + start };
        recorder.processHostInput (channels, 1, n);
        fed += n;
        ASSERT_TRUE (nvtest::eventually ([&] { return fed - recorder.lastFrameEnd.load() <= kMaxAheadOfAnalysis; }));
    }

    ASSERT_TRUE (nvtest::eventually ([&] { return fed - recorder.lastFrameEnd.load() < kLiveVoiceHop; }));
    // Once the empty callback is in, the analysis thread has left the engine: its lists are ours.
    recorder.setFrameCallback ({});
    ASSERT_EQ (recorder.droppedTotal.load(), 0);

    EXPECT_EQ (offVoiceChannel, 0);
    ASSERT_EQ (noteOns.size(), sung.tones.size()) << "one note-on per sung tone";

    std::array<VoiceEngine::NoteEvent, VoiceEngine::kEventLogSize> events {};
    std::vector<juce::int64> loggedOns;

    for (int i = 0, count = engine.readNoteEvents (events.data()); i < count; ++i)
        if (events[(size_t) i].type != VoiceEngine::NoteEvent::noteOff)
            loggedOns.push_back (events[(size_t) i].time);

    ASSERT_EQ (loggedOns.size(), sung.tones.size());

    // The figures the closing note reports beside aubionotes' (bench/voice_onsets.sh reads them).
    std::vector<double> frameEndMs;

    for (size_t i = 0; i < sung.tones.size(); ++i)
    {
        const auto onset = (juce::int64) std::llround (sung.tones[i].onsetSeconds * kSungRate);
        const double sent = samplesToMs (noteOns[i].frameEnd - onset);
        const double logged = samplesToMs (loggedOns[i] - onset);
        std::printf ("live-voice tone %zu note %d onset %.3f s frame-end %+.1f ms logged %+.1f ms\n", i + 1,
                     noteOns[i].note, sung.tones[i].onsetSeconds, sent, logged);

        SCOPED_TRACE ("tone " + std::to_string (i + 1));
        EXPECT_EQ (noteOns[i].note, sung.tones[i].note);
        EXPECT_GE (sent, 0.0);
        EXPECT_LE (sent, 40.0) << "the frame that sent the note-on ended too late";
        EXPECT_GE (logged, -5.0);
        EXPECT_LE (logged, 15.0) << "the note's logged start is too far from the tone's onset";
        frameEndMs.push_back (sent);
    }

    const double median = medianOfLatencies (frameEndMs);
    std::printf ("live-voice frame-end median %.1f ms max %.1f ms\n", median,
                 *std::max_element (frameEndMs.begin(), frameEndMs.end()));
    EXPECT_LE (median, 30.0);
}
