#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

/** What the roll's 33 ms tick keeps between ticks: host play head and meter, link and registry
    bookkeeping, short fades, the count-in and the built-in instrument's keys. Times are
    millisecond-counter values unless said otherwise. */
struct RollTickState
{
    /** Spectrogram repaint requests and when they were made. */
    bool spectroRefreshPending = false;
    juce::uint32 spectroRefreshMs = 0;
    bool spectroHoverPending = false;
    juce::uint32 spectroHoverMs = 0;

    /** The processor's record flag at the previous tick (edges open and close the capture panel). */
    bool lastRecordEnabled = false;
    /** Where the REC ARMED badge was last drawn. */
    juce::Rectangle<float> recArmedBadgeBounds;

    /** Host play position (beats from the loop start) at the previous tick. */
    double lastHostPlayheadBeat = -1e9;
    /** The bar length in beats, refreshed every tick. */
    double beatsPerBarCache = 4.0;

    /** The link-group flash of the curve overlay, 0..1; loses 35 % per tick. */
    float linkFlashAlpha = 0.0f;
    /** The note version at the previous link-group check; the largest value stands for "none yet". */
    std::uint64_t smartCopySeenVersion = UINT64_MAX;
    /** Ticks since the instance registry was last asked, up to 8. */
    int registryPollCounter = 0;

    /** A short notice of the Link panel and its fading opacity. */
    juce::String linkNoticeText;
    float linkNoticeAlpha = 0.0f;

    /** Phase 0..1 of the help overlay's looping animation. */
    float helpAnimPhase = 0.0f;

    // Count-in before playback (wall-clock milliseconds).
    bool countInActive = false;
    /** Plain clicks still to come. */
    int countInBeatsLeft = 0;
    /** Where playback starts when the count-in ends. */
    double countInStartBeat = 0.0;
    juce::int64 countInNextMs = 0;
    /** When the accented first click sounded; every later beat is due a whole number of beats on. */
    juce::int64 countInStartMs = 0;
    double countInBeatMs = 500.0;
    /** The count-in ends by starting the host's transport (the space key) instead of our own. */
    bool countInStartsHost = false;

    /** Keys 0..63 and 64..127 the built-in instrument sounded at the previous check. */
    std::uint64_t heldKeyMaskLow = 0;
    std::uint64_t heldKeyMaskHigh = 0;

    /** The audio scan's import was running at an earlier tick. */
    bool scanWasRunning = false;
};
