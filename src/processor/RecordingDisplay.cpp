/*
 * Copies the recorder's open notes into a fixed table of entries for the roll to draw. Voices with
 * curves fill the table first, plain notes take the places left, and the entries behind them are
 * marked inactive. A pass that changes the table ends by raising the sequence counter, so the
 * reader learns of it only after the entries are written.
 */
#include "processor/RecordingDisplay.h"

#include <algorithm>

namespace
{
// The span is the divisor in copyTail, so a note no longer than this many beats is shown without
// curves, which also rules out a division by zero.
constexpr double kMinShownSpan = 0.001;

/** Copies the newest (up to) 128 points of a list as times relative to the note so far. */
int copyTail (const MidiTakeRecorder::PointList& from, std::array<RecordingDisplayEntry::Point, RecordingDisplayEntry::kMaxPoints>& to,
              double startBeat, double span) noexcept
{
    const auto count = std::min (from.size(), (size_t) RecordingDisplayEntry::kMaxPoints);
    // With 300 points, count is 128 and first is 172, so points 172 to 299 are copied.
    const auto first = from.size() - count;

    for (size_t i = 0; i < count; ++i)
    {
        const auto& p = from[first + i];
        to[i] = { (float) ((p.time - startBeat) / span), (float) p.value };
    }

    return (int) count;
}
} // namespace

// audio thread: no allocation, no waiting
void RecordingDisplay::update (const MidiTakeRecorder& recorder, std::int32_t blockCounter, double nowBeat) noexcept
{
    if (! recorder.recordMidiNotes.load())
    {
        if (anyActive)
        {
            for (auto& e : entries)
                e.active = false;

            anyActive = false;
            sequence.fetch_add (1, std::memory_order_release);
        }

        return;
    }

    // The mask stands in for a modulo only while kRefreshEveryBlocks is a power of two.
    if ((blockCounter & (kRefreshEveryBlocks - 1)) != 0)
        return;

    int used = 0;

    for (const auto& voice : recorder.getVoices())
    {
        if (used == kNumEntries)
            break;

        if (! voice.active)
            continue;

        auto& e = entries[(size_t) used++];
        e.active = true;
        e.note = voice.note;
        e.velocity = voice.velocity;
        e.startBeat = voice.startBeat;
        e.nowBeat = nowBeat;
        // Entries are reused, so without this a very short note would show the curves of an
        // earlier one.
        e.pitchCount = e.pressureCount = e.slideCount = 0;

        const double span = nowBeat - voice.startBeat;

        if (span > kMinShownSpan)
        {
            e.pitchCount = copyTail (voice.pitchPoints, e.pitchPoints, voice.startBeat, span);
            e.pressureCount = copyTail (voice.pressurePoints, e.pressurePoints, voice.startBeat, span);
            e.slideCount = copyTail (voice.slidePoints, e.slidePoints, voice.startBeat, span);
        }
    }

    for (const auto& plain : recorder.getPlainNotes())
    {
        if (used == kNumEntries)
            break;

        if (! plain.active)
            continue;

        auto& e = entries[(size_t) used++];
        e.active = true;
        e.note = plain.note;
        e.velocity = plain.velocity;
        e.startBeat = plain.startBeat;
        e.nowBeat = nowBeat;
        e.pitchCount = e.pressureCount = e.slideCount = 0;
    }

    anyActive = used > 0;

    for (int i = used; i < kNumEntries; ++i)
        entries[(size_t) i].active = false;

    sequence.fetch_add (1, std::memory_order_release);
}
