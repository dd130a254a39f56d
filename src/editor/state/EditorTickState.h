#pragma once

#include "processor/TriggerPlayback.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <map>
#include <utility>

/** A CC take: recorded controller events becoming points of the lanes they name, one undo step
    per take. */
struct EditorCcTakeState
{
    bool active = false;
    /** The lane version the (controller, channel) map was built at. */
    std::uint64_t laneVersion = UINT64_MAX;
    std::map<std::pair<int, int>, int> laneOf;
    /** Per lane: the last point kept (beat, value), for thinning. */
    std::map<int, std::pair<double, double>> lastKept;
    /** Ticks without recording and without new points. */
    int idleTicks = 0;
    bool wasRecording = false;
};

/** What the editor's 33 ms tick keeps between ticks. */
struct EditorTickState
{
    /** The snap switches as last written to the settings; both true until the editor copies them. */
    bool lastSavedTimeSnapping = true;
    bool lastSavedPitchSnapping = true;

    /** A document was taken in and its groove has not reached the roll yet. */
    bool grooveFromDocumentPending = false;

    // Playing state and the shown beat.
    bool wasPlaying = false;
    /** The beat shown at the previous tick; it holds against small backward steps while playing. */
    double shownBeat = 0.0;

    // The play head's strip: where it was drawn and what the view was then.
    bool hasPlayheadX = false;
    float playheadX = 0.0f;
    juce::Rectangle<int> navigatorMarker;
    float lastScrollX = 0.0f, lastScrollY = 0.0f, lastZoomX = 0.0f;
    /** Far left of any x a play head is drawn at (those are kept within 10000 of the roll). */
    static constexpr float kNoPlayheadX = -1.0e9f;
    /** Each trigger voice's play head x while it sounds in trigger mode; kNoPlayheadX when none. */
    std::array<float, TriggerPlayback::kNumVoices> triggerPlayheadX {};

    /** What the header's status chip showed at the previous tick: the own transport playing, the
        host playing; the chip is repainted when either changes. */
    bool chipLocalPlaying = false;
    bool chipHostPlaying = false;

    EditorCcTakeState ccTake;

    /** The chord readout shown while playing, and ticks until it is read again (it is read on
        the first playing tick and then every kChordRefreshTicks). */
    juce::String chordText;
    int chordRefreshCountdown = 0;
    static constexpr int kChordRefreshTicks = 15;

    EditorTickState() { triggerPlayheadX.fill (kNoPlayheadX); }
};
