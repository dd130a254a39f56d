/*
 * Mixes the trigger-pad samples into the audio block, measures the result and feeds the displays.
 * Pad voices are started from an audition request or a changed fire counter, then mixed from
 * sample slots that the loading methods replace under padLock. Levels and scope averages are taken
 * from the output, and finishBlock applies the mute, the oscilloscope feed and the test tone in
 * that order. Values cross between threads through atomics, where a release store of an index,
 * length or request publishes the data written before it.
 */
#include "processor/MonitoringFeeds.h"

#include <algorithm>
#include <cmath>

namespace
{
float noteFrequencyHz (float pitchSemitones) noexcept
{
    // Equal temperament with note 69 at 440 Hz. The pitch may be fractional, so a bend can be
    // added to the note: 81 gives 880 Hz and 57 gives 220 Hz.
    return 440.0f * std::pow (2.0f, (pitchSemitones - 69.0f) / 12.0f);
}
} // namespace

//==================================================================================================
// Trigger pads

void MonitoringFeeds::startRequestedPadVoices (const PadHitReport& latestHit) noexcept
{
    // The exchange takes the request and clears it in one step, so an audition starts at most
    // once. Its acquire pairs with the release store in auditionSample, which makes the new
    // sample's length visible here.
    const int request = padAuditionRequest.exchange (-1, std::memory_order_acq_rel);

    if (request >= 0)
    {
        const int slot = std::min (kAuditionSlot, request);

        if (padSampleLengths[(size_t) slot].load (std::memory_order_acquire) > 0)
            startPadVoice (slot, kAuditionGain, true);
    }

    if (latestHit.fireCount != lastFireCount)
    {
        // The count is recorded before the length check, so a hit on an empty pad is used up and
        // does not sound later when a sample is loaded.
        lastFireCount = latestHit.fireCount;
        const int slot = juce::jlimit (0, kNumKitPadSlots - 1, latestHit.slot);

        if (padSampleLengths[(size_t) slot].load (std::memory_order_acquire) > 0)
        {
            // Velocity maps linearly onto a gain of 0.25 to 1.0, so the softest hit stays audible:
            // 0 gives 0.25, 64 gives about 0.63 and 127 gives 1.0.
            const float gain = (float) latestHit.velocity * 0.75f / 127.0f + 0.25f;
            startPadVoice (slot, gain, latestHit.cutSelf);
        }
    }
}

void MonitoringFeeds::freeVoicesOfSlot (int slot) noexcept
{
    for (auto& voice : padVoices)
    {
        // A failed exchange overwrites its expected value, so each voice needs a fresh copy of the
        // slot number. Comparing first leaves voices on other slots alone.
        auto playing = slot;
        voice.pad.compare_exchange_strong (playing, -1, std::memory_order_acq_rel);
    }
}

void MonitoringFeeds::startPadVoice (int slot, float gain, bool cut) noexcept
{
    if (cut)
        freeVoicesOfSlot (slot);

    PadVoice* chosen = nullptr;

    for (auto& voice : padVoices)
    {
        if (voice.pad.load (std::memory_order_acquire) < 0)
        {
            chosen = &voice;
            break;
        }
    }

    if (chosen == nullptr)
    {
        // Steal the voice that has played longest; strict comparison keeps the lower index on a tie.
        chosen = &padVoices[0];

        for (auto& voice : padVoices)
            if (voice.position.load (std::memory_order_relaxed) > chosen->position.load (std::memory_order_relaxed))
                chosen = &voice;
    }

    chosen->position.store (0, std::memory_order_relaxed);
    chosen->gain.store (gain, std::memory_order_relaxed);
    // Stored last with release, so a thread that acquires the slot number also sees the start
    // position and gain that belong to it.
    chosen->pad.store (slot, std::memory_order_release);
}

void MonitoringFeeds::mixPadVoices (juce::AudioBuffer<float>& buffer) noexcept
{
    // The lock keeps loadPadSample and auditionSample from replacing a buffer while it is read.
    // Giving up leaves every position untouched, so the voices continue where they were in a later
    // block.
    if (! padLock.tryLock())
        return;

    const int numSamples = buffer.getNumSamples();

    for (auto& voice : padVoices)
    {
        const int pad = voice.pad.load (std::memory_order_acquire);

        if (pad < 0 || pad >= kNumPadSlots)
            continue;

        const auto& sample = padSamples[(size_t) pad];
        const int length = std::min (padSampleLengths[(size_t) pad].load (std::memory_order_relaxed),
                                     sample.getNumSamples());
        int position = voice.position.load (std::memory_order_relaxed);
        // The last block of a sample is partial: at position 900 of 1000 with a block of 512, only
        // 100 samples are mixed.
        const int count = std::min (numSamples, length - position);

        if (count > 0)
        {
            const float gain = voice.gain.load (std::memory_order_relaxed);

            // Output channels beyond the sample's last one reuse that last channel, so a mono
            // sample reaches both sides of a stereo output.
            if (sample.getNumChannels() > 0)
                for (int c = 0; c < buffer.getNumChannels(); ++c)
                    buffer.addFrom (c, 0, sample, std::min (c, sample.getNumChannels() - 1), position, count, gain);

            position += count;
            voice.position.store (position, std::memory_order_relaxed);
        }

        // Also frees a voice whose slot was shortened below its position, without playing it.
        if (position >= length)
            voice.pad.store (-1, std::memory_order_release);
    }

    padLock.unlock();
}

bool MonitoringFeeds::loadPadSample (int pad, const juce::AudioBuffer<float>& sample)
{
    if (pad < 0)
        return false;

    const auto slot = (size_t) std::min (pad, kNumKitPadSlots - 1);
    const SlotSpinLock::ScopedLock hold (padLock);
    padSamples[slot].makeCopyOf (sample);
    // The length is atomic because startRequestedPadVoices checks it without the lock. The buffer
    // and length change under one lock, so the mixer never pairs new audio with an old length.
    padSampleLengths[slot].store (sample.getNumSamples(), std::memory_order_release);
    return true;
}

void MonitoringFeeds::auditionSample (const juce::AudioBuffer<float>& sample)
{
    {
        const SlotSpinLock::ScopedLock hold (padLock);
        padSamples[kAuditionSlot].makeCopyOf (sample);
        padSampleLengths[kAuditionSlot].store (sample.getNumSamples(), std::memory_order_release);
        // Positions held by these voices refer to the previous sample, so they are freed before
        // the mixer can get the lock again.
        freeVoicesOfSlot (kAuditionSlot);
    }

    // A single value holds the request, so two auditions before the next block start one voice,
    // which plays the later sample.
    padAuditionRequest.store (kAuditionSlot, std::memory_order_release);
}

//==================================================================================================
// Levels and scopes

void MonitoringFeeds::measureOutput (const juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    float peak = 0.0f, left = 0.0f, right = 0.0f;

    for (int c = 0; c < numChannels; ++c)
    {
        const float magnitude = buffer.getMagnitude (c, 0, numSamples);
        peak = std::max (peak, magnitude);

        if (c == 0)
            left = right = magnitude; // a mono output shows the same level on both sides
        else if (c == 1)
            right = magnitude;
    }

    // The peaks are stored before the check for an empty buffer, so a block without channels
    // brings the meters to zero.
    outputPeak.store (peak, std::memory_order_relaxed);
    outputPeakLeft.store (left, std::memory_order_relaxed);
    outputPeakRight.store (right, std::memory_order_relaxed);

    if (numChannels < 1 || numSamples < 1)
        return;

    // One entry per 16 output samples, whatever the block size: the sums carry across blocks.
    const float* out = buffer.getReadPointer (0);

    for (int i = 0; i < numSamples; ++i)
    {
        scopeOutSum += out[i];

        // With no samples carried over, a block of 40 writes two entries and leaves 8 samples in
        // the sum for the next block.
        if (++scopeOutCount < kScopeStep)
            continue;

        const int entry = scopeWriteIndex.load (std::memory_order_relaxed);
        // The index keeps counting entries and only the slot wraps: entry 4096 goes back to slot
        // 0. A reader must apply the same modulo.
        const auto slot = (size_t) (entry % kScopeRingSize);
        scopeOutRing[slot].store (scopeOutSum / (float) kScopeStep, std::memory_order_relaxed);
        // The input average divides by the samples that actually arrived since the last entry,
        // which need not be 16. With none, the entry is 0 rather than a division by zero.
        scopeInRing[slot].store (scopeInCount > 0 ? scopeInSum / (float) scopeInCount : 0.0f, std::memory_order_relaxed);
        scopeWriteIndex.store (entry + 1, std::memory_order_release);

        scopeOutSum = scopeInSum = 0.0f;
        scopeOutCount = scopeInCount = 0;
    }
}

void MonitoringFeeds::addScopeInput (const float* samples, int numSamples) noexcept
{
    if (samples == nullptr)
        return;

    for (int i = 0; i < numSamples; ++i)
        scopeInSum += samples[i];

    // A negative count adds nothing in the loop above, so it must not lower the divisor either.
    scopeInCount += std::max (0, numSamples);
}

//==================================================================================================
// End of the block

void MonitoringFeeds::finishBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& hostMidi,
                                   int mpePitchBendRange, double sampleRate) noexcept
{
    if (outputMuted.load (std::memory_order_relaxed))
        buffer.clear();

    // Fed after the mute, so a muted output draws as silence while the note readouts still follow
    // the MIDI.
    if (visualizerActive.load (std::memory_order_relaxed))
        feedVisualizer (buffer, hostMidi, mpePitchBendRange);

    addTestTone (buffer, sampleRate);
}

void MonitoringFeeds::feedVisualizer (const juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& hostMidi,
                                      int mpePitchBendRange) noexcept
{
    if (buffer.getNumChannels() > 0)
    {
        const float* left = buffer.getReadPointer (0);
        const float* right = buffer.getReadPointer (buffer.getNumChannels() > 1 ? 1 : 0);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            visualizerLeft.write (left[i]);
            visualizerRight.write (right[i]);
        }
    }

    // Raw bytes: building juce::MidiMessage objects here is not needed to read three bytes.
    for (const auto event : hostMidi)
    {
        // Shorter messages, such as program changes and channel pressure, carry nothing used here,
        // and the reads of data[1] and data[2] below need all three bytes.
        if (event.numBytes < 3)
            continue;

        const auto status = (int) event.data[0];
        const int channel = (status & 0x0F) + 1;

        if (channel < kFirstMemberChannel || channel > kLastMemberChannel)
            continue;

        const int type = status & 0xF0;
        const int data1 = event.data[1] & 0x7F;
        const int data2 = event.data[2] & 0x7F;
        auto& voice = visualizerVoices[(size_t) channel];

        // Each channel holds one note, so a new note-on replaces the old one and clears its bend.
        // A note-on with velocity 0 falls through to the next branch and counts as a note-off.
        if (type == 0x90 && data2 > 0)
        {
            voice = { true, data1, 0.0f };
            lastNoteFrequency.store (noteFrequencyHz ((float) data1), std::memory_order_relaxed);
        }
        else if (type == 0x80 || type == 0x90)
        {
            // Only the note now held is ended. A late note-off for a note already replaced on this
            // channel is ignored.
            if (data1 == voice.note)
                voice.active = false;
        }
        else if (type == 0xE0 && voice.active)
        {
            // The low seven bits come first and 8192 is the centre. With a range of 48, data bytes
            // 0 and 96 give 12288, which is 4096 above the centre and so 24 semitones up.
            const int value = data1 | (data2 << 7);
            voice.bend = (float) (value - 8192) / 8192.0f * (float) mpePitchBendRange;
            lastNoteFrequency.store (noteFrequencyHz ((float) voice.note + voice.bend), std::memory_order_relaxed);
        }
    }

    float lowest = 0.0f, highest = 0.0f;
    bool any = false;

    for (int channel = kFirstMemberChannel; channel <= kLastMemberChannel; ++channel)
    {
        const auto& voice = visualizerVoices[(size_t) channel];

        if (! voice.active)
            continue;

        const float frequency = noteFrequencyHz ((float) voice.note + voice.bend);
        // The first active voice sets both ends, because the initial 0 would otherwise win every
        // minimum. With no active voice both readouts are 0.
        lowest = any ? std::min (lowest, frequency) : frequency;
        highest = any ? std::max (highest, frequency) : frequency;
        any = true;
    }

    lowestFrequency.store (lowest, std::memory_order_relaxed);
    highestFrequency.store (highest, std::memory_order_relaxed);
}

void MonitoringFeeds::addTestTone (juce::AudioBuffer<float>& buffer, double sampleRate) noexcept
{
    const int remaining = testToneRemaining.load (std::memory_order_acquire);

    if (remaining <= 0 || sampleRate <= 0.0)
        return;

    const int count = std::min (remaining, buffer.getNumSamples());
    // At 48000 Hz one cycle of the 1 kHz tone takes 48 samples.
    const double phaseStep = juce::MathConstants<double>::twoPi * kTestToneFrequencyHz / sampleRate;
    const int fade = (int) (sampleRate * kTestToneFadeSeconds);

    for (int i = 0; i < count; ++i)
    {
        // A short linear fade-out, so the beep ends without a click of its own.
        const int left = remaining - i;
        // The envelope depends on what remains of the whole beep, not of this block, so the fade
        // may span a block boundary. At 48000 Hz it covers about 96 samples, and 48 samples before
        // the end the envelope is about 0.5.
        const float envelope = left < fade ? (float) left / (float) fade : 1.0f;
        const float sample = (float) std::sin (testTonePhase) * envelope * kTestToneLevel;
        testTonePhase += phaseStep;

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.addSample (c, i, sample);
    }

    // A new beep started by the panel meanwhile wins over the countdown.
    auto expected = remaining;
    const int stillToPlay = remaining - std::max (0, count);

    // The phase returns to zero only when the countdown ends, so the tone runs on unbroken across
    // blocks and the next beep starts at a zero crossing.
    if (testToneRemaining.compare_exchange_strong (expected, stillToPlay, std::memory_order_acq_rel)
        && stillToPlay <= 0)
        testTonePhase = 0.0;
}

void MonitoringFeeds::startTestTone (double sampleRate) noexcept
{
    // At 48000 Hz this sets 9600 samples. A press during a beep replaces the remaining count
    // rather than adding to it.
    testToneRemaining.exchange ((juce::int32) (sampleRate * kTestToneSeconds), std::memory_order_acq_rel);
}
