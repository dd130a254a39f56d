#pragma once

#include "processor/MidiTakeRecorder.h"

#include <array>
#include <atomic>
#include <cstdint>

/** One note being recorded as the roll draws it: where it started, how far it has come, and the
    latest stretch of its pitch, pressure and slide, with times as 0..1 of the note so far. */
struct RecordingDisplayEntry
{
    static constexpr int kMaxPoints = 128;

    struct Point
    {
        float t = 0.0f;
        float value = 0.0f;
    };

    bool active = false;
    int note = 0;
    int velocity = 0;
    double startBeat = 0.0;
    double nowBeat = 0.0;
    std::array<Point, kMaxPoints> pitchPoints {};
    std::array<Point, kMaxPoints> pressurePoints {};
    std::array<Point, kMaxPoints> slidePoints {};
    int pitchCount = 0;
    int pressureCount = 0;
    int slideCount = 0;
};

/** The live picture of a MIDI take for the roll: up to 16 notes being recorded, refreshed on every
    eighth audio block while recording is armed. The audio thread writes the entries and then
    raises the sequence counter; the roll reads the entries when the counter moved and accepts
    that a refresh may land while it reads. */
class RecordingDisplay
{
public:
    static constexpr int kNumEntries = 16;
    static constexpr int kRefreshEveryBlocks = 8;

    /** Refreshes the entries from the recorder's open notes on every eighth block while armed;
        disarmed, clears them once.
        audio thread: no allocation, no waiting */
    void update (const MidiTakeRecorder& recorder, std::int32_t blockCounter, double nowBeat) noexcept;

    const std::array<RecordingDisplayEntry, kNumEntries>& getEntries() const noexcept { return entries; }

    /** Raised after every refresh (release order). */
    std::atomic<std::uint32_t> sequence { 0 };

private:
    std::array<RecordingDisplayEntry, kNumEntries> entries {};
    bool anyActive = false;
};
