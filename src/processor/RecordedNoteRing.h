#pragma once

#include "model/Note.h"

#include <array>
#include <atomic>
#include <vector>

/** Notes finished on the audio thread on their way to the message thread: 256 notes built in
    advance, one writer (audio thread) and one reader (message thread). */
class RecordedNoteRing
{
public:
    static constexpr int kCapacity = 256;

    /** Points reserved per curve list of every slot, so a typical recorded note is copied in
        without allocating. */
    static constexpr size_t kReservedCurvePoints = 128;

    RecordedNoteRing() : notes ((size_t) kCapacity)
    {
        for (auto& n : notes)
        {
            n.pitchPoints.reserve (kReservedCurvePoints);
            n.pressurePoints.reserve (kReservedCurvePoints);
            n.slidePoints.reserve (kReservedCurvePoints);
            n.panPoints.reserve (kReservedCurvePoints);
        }
    }

    /** Moves the note in; a full ring drops it. The pushed counter counts every offer.
        audio thread: no allocation, no waiting */
    bool push (const Note& note) noexcept
    {
        pushedCount.fetch_add (1);
        const int w = writeIndex.load (std::memory_order_relaxed);
        const int next = (w + 1) % kCapacity;

        if (next == readIndex.load (std::memory_order_acquire))
            return false;

        // Copy-assigning reuses the slot's reserved lists.
        notes[(size_t) w] = note;
        writeIndex.store (next, std::memory_order_release);
        return true;
    }

    /** Message thread: takes the oldest note. */
    bool pop (Note& out)
    {
        const int r = readIndex.load (std::memory_order_relaxed);

        if (r == writeIndex.load (std::memory_order_acquire))
            return false;

        out = notes[(size_t) r];
        readIndex.store ((r + 1) % kCapacity, std::memory_order_release);
        return true;
    }

    std::atomic<int> pushedCount { 0 };

private:
    std::vector<Note> notes;
    std::atomic<int> writeIndex { 0 };
    std::atomic<int> readIndex { 0 };
};

/** A captured controller, pitch wheel (-1) or channel pressure (-2) event of a CC take. */
struct RecordedEvent
{
    int code = 0;
    int channel = 1;
    double beat = 0.0;
    double value = 0.0;
};

/** 4096 captured events, audio thread to message thread. */
class RecordedEventRing
{
public:
    static constexpr int kCapacity = 4096;

    // audio thread: no allocation, no waiting
    bool push (const RecordedEvent& e) noexcept
    {
        const int w = writeIndex.load (std::memory_order_relaxed);
        const int next = (w + 1) % kCapacity;

        if (next == readIndex.load (std::memory_order_acquire))
            return false;

        events[(size_t) w] = e;
        writeIndex.store (next, std::memory_order_release);
        return true;
    }

    bool pop (RecordedEvent& out) noexcept
    {
        const int r = readIndex.load (std::memory_order_relaxed);

        if (r == writeIndex.load (std::memory_order_acquire))
            return false;

        out = events[(size_t) r];
        readIndex.store ((r + 1) % kCapacity, std::memory_order_release);
        return true;
    }

private:
    std::array<RecordedEvent, kCapacity> events {};
    std::atomic<int> writeIndex { 0 };
    std::atomic<int> readIndex { 0 };
};
