/*
 * Each block goes through two stages: processBlock decides whether a beat starts in it and at
 * which sample, then mixClick adds whatever part of each click falls inside. Between blocks the
 * state is a position and an offset per click kind, where position -1 means silent, plus
 * lastClickBeat, which stops a beat from clicking twice. Settings and count-in requests arrive
 * through atomics, while the click buffers themselves are plain data that must not be rebuilt
 * during mixing.
 */
#include "processor/Metronome.h"

#include "NorvalentoResources.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace
{
// A beat that starts within this distance after the block start still belongs to this block's
// first beat, so rounding in the host's position never skips a click.
constexpr double kBeatEpsilon = 1e-9;
constexpr double kMinimumSpanQuarters = 1e-9;
} // namespace

Metronome::Metronome()
{
    prepare (kDefaultSampleRate);

    // The results can be ignored: a click that fails to decode stays an empty buffer, and mixClick
    // returns early on one.
    loadRecordedClick (sampleAccentClick, NorvalentoResources::accent_click_wav,
                       (std::size_t) NorvalentoResources::accent_click_wavSize);
    loadRecordedClick (sampleBeatClick, NorvalentoResources::beat_click_wav,
                       (std::size_t) NorvalentoResources::beat_click_wavSize);
}

void Metronome::prepare (double sampleRate)
{
    const double rate = sampleRate > 0.0 ? sampleRate : kDefaultSampleRate;
    buildSynthClick (synthAccentClick, rate, kAccentFrequencyHz);
    buildSynthClick (synthBeatClick, rate, kBeatFrequencyHz);
}

void Metronome::buildSynthClick (juce::AudioBuffer<float>& click, double sampleRate, double frequencyHz)
{
    const double rate = sampleRate > 0.0 ? sampleRate : kDefaultSampleRate;
    // At 44,100 Hz this gives 6615 samples, with 132 of attack and 1323 of release. If a rate is
    // so low that attack or release rounds to 0, its branch below is never entered, so nothing
    // divides by zero.
    const int length = (int) (rate * kSynthClickSeconds);
    const int attack = (int) (rate * kSynthAttackSeconds);
    const int release = (int) (rate * kSynthReleaseSeconds);

    click.setSize (1, length); // keeps its storage when the size is unchanged
    click.setNotClear();
    auto* out = click.getWritePointer (0);

    for (int i = 0; i < length; ++i)
    {
        float envelope = 1.0f;

        if (i < attack)
            envelope = (float) i / (float) attack;
        else if (i > length - release)
            envelope = (float) (length - i) / (float) release;

        const auto wave = (float) std::sin (juce::MathConstants<double>::twoPi * frequencyHz * (double) i / rate);
        out[i] = wave * envelope * kSynthClickPeak;
    }
}

bool Metronome::loadRecordedClick (juce::AudioBuffer<float>& click, const void* wavData, std::size_t numBytes)
{
    if (wavData == nullptr || numBytes == 0)
        return false;

    juce::WavAudioFormat wav;
    // The stream reads the embedded bytes in place (false = no copy), and the reader owns the
    // stream; the final true deletes it when no reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (wavData, numBytes, false), true));

    if (reader == nullptr || reader->numChannels < 1 || reader->lengthInSamples < 1
        || reader->lengthInSamples > (juce::int64) INT_MAX)
        return false;

    // Decoded aside first, so a file that fails half-way leaves the previous click intact.
    const int length = (int) reader->lengthInSamples;
    juce::AudioBuffer<float> decoded ((int) reader->numChannels, length);

    if (! reader->read (&decoded, 0, length, 0, true, true))
        return false;

    click = std::move (decoded);
    return true;
}

void Metronome::processBlock (juce::AudioBuffer<float>& buffer, double startPpq, double endPpq, bool playing,
                              int numerator, int denominator) noexcept
{
    const int blockSamples = buffer.getNumSamples();

    if (! playing)
    {
        // Only the beat memory is reset, so a click already sounding still rings out through the
        // mixing below.
        lastClickBeat = -1; // a restarted transport clicks its first beat again
    }
    else if (metronomeOn.load (std::memory_order_relaxed) && blockSamples > 0)
    {
        // Length of a beat in quarter notes: 1.0 in 4/4, 0.5 in 6/8.
        const double beatLength = 4.0 / (double) std::max (1, denominator);
        const double beat = std::ceil (startPpq / beatLength - kBeatEpsilon);

        // Positions before zero do not click. The check also comes before the cast because
        // converting an out-of-range double to int is undefined; NaN fails it too.
        if (beat >= 0.0 && beat < (double) INT_MAX)
        {
            const int b = (int) beat;
            const double beatStart = (double) b * beatLength;

            // The end is exclusive, so a beat exactly on it belongs to the next block. The
            // comparison with lastClickBeat matters when the epsilon makes two neighbouring blocks
            // find the same beat.
            if (b != lastClickBeat && endPpq > beatStart)
            {
                lastClickBeat = b;
                const double span = endPpq - startPpq;
                int offset = 0;

                // In 6/8, a 512-sample block from 1.3 to 1.6 finds beat 3 at 1.5, so the offset is
                // 512 x 0.2 / 0.3, rounded to 341. A beat just before the start gives a negative
                // value, which is clamped to 0.
                if (span > kMinimumSpanQuarters)
                    offset = juce::jlimit (0, blockSamples - 1,
                                           (int) std::lround ((double) blockSamples * (beatStart - startPpq) / span));

                if (b % std::max (1, numerator) == 0)
                {
                    accentClickPos = 0;
                    accentClickOffset = offset;
                }
                else
                {
                    beatClickPos = 0;
                    beatClickOffset = offset;
                }
            }
        }
    }

    // Leaving before the requests are taken keeps them pending for the next block that has
    // samples.
    if (blockSamples < 1)
        return;

    // Requested clicks (the count-in) start at the block's first sample.
    if (takeClickRequest (true))
    {
        accentClickPos = 0;
        accentClickOffset = 0;
    }

    if (takeClickRequest (false))
    {
        beatClickPos = 0;
        beatClickOffset = 0;
    }

    const bool synthesized = metroSound.load (std::memory_order_relaxed) == kSynthesizedSound;
    const auto& accent = synthesized ? synthAccentClick : sampleAccentClick;
    const auto& plain = synthesized ? synthBeatClick : sampleBeatClick;
    // At volume 1 the synthesized peak becomes 0.55 x 1.5 = 0.825.
    const float gain = metroVol.load (std::memory_order_relaxed) * kClickGain;

    mixClick (buffer, accent, accentClickPos, accentClickOffset, gain);
    mixClick (buffer, plain, beatClickPos, beatClickOffset, gain);
}

void Metronome::mixClick (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& click,
                          int& position, int& offset, float gain) noexcept
{
    const int clickLength = click.getNumSamples();
    const int clickChannels = click.getNumChannels();

    if (position < 0 || clickLength < 1 || clickChannels < 1)
        return;

    const int blockSamples = buffer.getNumSamples();
    offset = juce::jlimit (0, blockSamples - 1, offset);
    // For a 6615-sample click at offset 341 of a 512-sample block, 171 samples are added now and
    // the next block continues from position 171. The count can be negative when metroSound
    // switched to a shorter click midway; the click then simply ends.
    const int count = std::min (clickLength - position, blockSamples - offset);

    if (count > 0)
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.addFrom (c, offset, click, std::min (c, clickChannels - 1), position, count, gain);

    offset = 0;
    position += std::max (0, count);

    if (position >= clickLength)
        position = -1;
}
