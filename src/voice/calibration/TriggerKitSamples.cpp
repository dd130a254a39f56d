/*
 * Decodes a sound file into a pad sample at the wanted rate and moves such samples in and out of
 * the slots of MonitoringFeeds. decodeFile and decode do the slow work of reading, resampling and
 * drawing up the overview without touching the feeds. install, clear and shiftDown then change the
 * slots under padLock, and within that same hold they store the new lengths and stop the voices
 * that play a changed slot. Buffers are swapped, not copied, so a replaced one can be freed after
 * the lock is released.
 */
#include "voice/calibration/TriggerKitSamples.h"

#include "platform/RegularFile.h"
#include "processor/MonitoringFeeds.h"

#include <cmath>

namespace triggerkitsamples
{
namespace
{
void stopVoicesFrom (MonitoringFeeds& feeds, int firstSlot, int lastSlot) noexcept
{
    // A voice's pad is the slot it plays, and -1 stops it. Slots start at 0, so a voice already at
    // -1 is never in the range.
    for (auto& voice : feeds.padVoices)
    {
        const int playing = voice.pad.load (std::memory_order_acquire);

        if (playing >= firstSlot && playing <= lastSlot)
        {
            // The exchange succeeds only if the voice is still on the slot just read; one that has
            // moved to another pad in the meantime is left playing.
            auto expected = playing;
            voice.pad.compare_exchange_strong (expected, -1, std::memory_order_acq_rel);
        }
    }
}

int slotOf (int pad) noexcept
{
    // Keeps the index inside the slot arrays: -1 acts on slot 0, and a pad past the end acts on
    // the last slot.
    return juce::jlimit (0, kSlots - 1, pad);
}
} // namespace

double sourceRateFor (double claimed) noexcept
{
    // Written as a negated comparison so that NaN is caught together with zero and negative rates.
    if (! (claimed > 0.0) || ! std::isfinite (claimed))
        return 44100.0;

    return juce::jlimit (kMinSourceRate, kMaxSourceRate, claimed);
}

std::optional<PadSample> decode (juce::AudioFormatReader& reader, double targetRate)
{
    const int fileChannels = (int) reader.numChannels;

    if (fileChannels < 1 || reader.lengthInSamples < 1)
        return std::nullopt;

    const double s = sourceRateFor (reader.sampleRate);
    const double t = targetRate > 0.0 && std::isfinite (targetRate) ? targetRate : 44100.0;
    // The cap is applied in 64 bits, so a length beyond int's range is cut to kMaxSeconds before
    // it is narrowed.
    const auto f = (int) std::min ((juce::int64) (kMaxSeconds * s), reader.lengthInSamples);

    if (f < 1)
        return std::nullopt;

    // Only the channels kept are read: a header claiming 64 channels costs no more than stereo.
    const int channels = fileChannels == 1 ? 1 : kMaxChannels;
    // At least one channel is read and at most kMaxChannels. The copy loop picks its source with c
    // % readChannels, which stays inside what was read.
    const int readChannels = std::min (fileChannels, kMaxChannels);
    juce::AudioBuffer<float> source (readChannels, f);
    source.clear();

    if (! reader.read (&source, 0, f, 0, true, readChannels > 1))
        return std::nullopt;

    // Source frames per output frame: 48000 Hz to 24000 Hz gives 2, so 48000 frames become 24000.
    // The length is at least 1, so even a single frame at a high rate leaves a sample to play.
    const double step = s / t;
    const int length = std::max (1, (int) ((double) f / step));
    PadSample result;
    result.audio.setSize (channels, length);

    for (int c = 0; c < channels; ++c)
    {
        const auto* in = source.getReadPointer (c % readChannels);
        auto* out = result.audio.getWritePointer (c);

        for (int j = 0; j < length; ++j)
        {
            const double position = (double) j * step;
            // Both neighbours are limited to the last frame. When the rate doubles, the final
            // output position is f - 0.5, and it simply holds that frame.
            const int i0 = std::min ((int) position, f - 1);
            const int i1 = std::min (i0 + 1, f - 1);
            out[j] = in[i0] + (in[i1] - in[i0]) * (float) (position - (int) position);
        }
    }

    result.overview = overviewOf (result.audio);
    return result;
}

std::optional<PadSample> decodeFile (const juce::File& file, double targetRate)
{
    // A pipe or a device named as a sample would hang or never end the read.
    if (! RegularFile::isRegular (file))
        return std::nullopt;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return std::nullopt;

    return decode (*reader, targetRate);
}

std::array<float, TriggerPad::kOverviewSlices> overviewOf (const juce::AudioBuffer<float>& audio) noexcept
{
    std::array<float, TriggerPad::kOverviewSlices> overview {};
    const int length = audio.getNumChannels() > 0 ? audio.getNumSamples() : 0;

    if (length < 1)
        return overview;

    const auto* data = audio.getReadPointer (0);
    constexpr auto slices = (juce::int64) TriggerPad::kOverviewSlices;

    for (int i = 0; i < (int) slices; ++i)
    {
        // The products are taken in 64 bits because length times slice number can exceed int. Each
        // slice covers at least one sample: with half as many samples as slices, slices 0 and 1
        // both show sample 0.
        const auto from = (int) std::min ((juce::int64) length - 1, (juce::int64) length * i / slices);
        const auto to = (int) std::max ((juce::int64) from + 1, (juce::int64) length * (i + 1) / slices);
        float peak = 0.0f;

        for (int j = from; j < to; ++j)
            peak = std::max (peak, std::abs (data[j]));

        overview[(size_t) i] = peak;
    }

    return overview;
}

void install (MonitoringFeeds& feeds, int pad, juce::AudioBuffer<float>& audio) noexcept
{
    const int slot = slotOf (pad);
    const SlotSpinLock::ScopedLock hold (feeds.padLock);
    // After the swap the caller's buffer holds the slot's previous sample, so its memory is
    // released by the caller and not under the spin lock.
    std::swap (feeds.padSamples[(size_t) slot], audio);
    feeds.padSampleLengths[(size_t) slot].store (feeds.padSamples[(size_t) slot].getNumSamples(), std::memory_order_release);
    stopVoicesFrom (feeds, slot, slot);
}

void clear (MonitoringFeeds& feeds, int pad)
{
    // Receives the old sample from install and frees it on return, once the lock is gone.
    juce::AudioBuffer<float> empty;
    install (feeds, pad, empty);
}

void shiftDown (MonitoringFeeds& feeds, int removed)
{
    const int first = slotOf (removed);
    // Declared outside the locked block so that the removed sample is freed only after the lock is
    // released.
    juce::AudioBuffer<float> leaving;

    {
        const SlotSpinLock::ScopedLock hold (feeds.padLock);
        std::swap (leaving, feeds.padSamples[(size_t) first]);

        // The emptied slot is passed upward one swap at a time: with A, B, C and slot 0 removed,
        // the slots go from (empty, B, C) to (B, empty, C) to (B, C, empty).
        for (int s = first; s < kSlots - 1; ++s)
        {
            std::swap (feeds.padSamples[(size_t) s], feeds.padSamples[(size_t) s + 1]);
            feeds.padSampleLengths[(size_t) s].store (feeds.padSamples[(size_t) s].getNumSamples(), std::memory_order_release);
        }

        // The last slot is now the empty one. The loop never stores its length, and it does not
        // run at all when the last slot itself is removed.
        feeds.padSampleLengths[(size_t) kSlots - 1].store (0, std::memory_order_release);
        // From the removed slot upward each slot now holds another sample or none, so its voices
        // must stop; voices on lower slots play on.
        stopVoicesFrom (feeds, first, kSlots - 1);
    }
}
} // namespace triggerkitsamples
