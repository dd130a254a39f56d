#pragma once

#include "voice/panel/TriggerPad.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <optional>

class MonitoringFeeds;

/** A trigger pad's one-shot sample: decoded from its file at the processor's rate, then handed to
    the processor's pad slot under the slot lock. GUI-free.

    Decoding happens before the lock is taken; under it a slot's buffer is only swapped, so the
    audio block, which tries the lock once and skips its pad mix when it is busy, loses at most
    one block of pad audio however long a file takes to read. */
namespace triggerkitsamples
{
static constexpr double kMaxSeconds = 4.0;
/** A header's rate is believed within these limits only: it sizes the read. */
static constexpr double kMinSourceRate = 8000.0, kMaxSourceRate = 384000.0;
static constexpr int kMaxChannels = 2;
static constexpr int kSlots = 8;

struct PadSample
{
    juce::AudioBuffer<float> audio;
    std::array<float, TriggerPad::kOverviewSlices> overview {};
};

/** The rate a file's header claims, as the read uses it: 44100 for none, else within 8..384 kHz. */
double sourceRateFor (double claimed) noexcept;

/** At most 4 s of the reader's source, 1 channel for a mono source and 2 otherwise (channel i
    from source channel i modulo its count), resampled linearly to targetRate (44100 when not
    positive). Nothing for a source without samples. */
std::optional<PadSample> decode (juce::AudioFormatReader& reader, double targetRate);

/** The same for a file the framework's basic formats read; only a regular file is opened. */
std::optional<PadSample> decodeFile (const juce::File& file, double targetRate);

/** The peak of channel 0 in each of 48 equal slices (each at least one sample). */
std::array<float, TriggerPad::kOverviewSlices> overviewOf (const juce::AudioBuffer<float>& audio) noexcept;

/** Puts audio into slot min(pad, 7) under the slot lock and stops every voice playing it; audio
    comes back holding the slot's previous buffer, to be freed outside the lock. */
void install (MonitoringFeeds& feeds, int pad, juce::AudioBuffer<float>& audio) noexcept;

/** Empties slot min(pad, 7) and stops its voices. */
void clear (MonitoringFeeds& feeds, int pad);

/** The pad list lost pad `removed`: slots removed .. 6 take the samples of the slots above them,
    slot 7 is emptied, and every voice of those slots stops, so no later pad sounds as its
    predecessor. */
void shiftDown (MonitoringFeeds& feeds, int removed);
} // namespace triggerkitsamples
