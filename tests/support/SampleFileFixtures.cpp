/*
 * Builds test signals in memory, writes them as WAV files and runs external programs, reporting
 * failure through return values.
 */
#include "support/SampleFileFixtures.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace nvtest
{
juce::AudioBuffer<float> monoSignal (int length, const std::function<float (int)>& shape)
{
    juce::AudioBuffer<float> audio (1, length);

    for (int i = 0; i < length; ++i)
        audio.setSample (0, i, shape (i));

    return audio;
}

juce::AudioBuffer<float> sineSignal (double hz, double sampleRate, int length, float peak)
{
    // The phase comes from the sample index, so no error builds up: 480 Hz at 48000 reaches its
    // peak at sample 25, a quarter of a cycle.
    return monoSignal (length, [=] (int i) {
        return peak * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate);
    });
}

juce::File writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bits)
{
    // FileOutputStream appends to an existing file, so old content must go first.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), sampleRate,
                                                                          (unsigned int) audio.getNumChannels(), bits, {}, 0));

    if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        return file.getSiblingFile ("not-written");

    return file;
}

int runProgram (const juce::StringArray& command)
{
    juce::ChildProcess child;

    if (! child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return -1;

    // Draining the output before asking for the exit code keeps a talkative child from blocking on
    // a full pipe.
    child.readAllProcessOutput();
    return (int) child.getExitCode();
}

bool hasProgram (const juce::String& name)
{
    // "command -v" is built into the shell, hence the sh.
    return runProgram ({ "sh", "-c", "command -v " + name + " >/dev/null" }) == 0;
}
} // namespace nvtest
