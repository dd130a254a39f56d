#pragma once

#include "processor/TriggerPlayback.h"
#include "voice/CcTake.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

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

    CcTakeState ccTake;

    /** Ticks since the feedback check last ran (it runs every kFeedbackCheckTicks) and the checks
        left before its banner may show again. */
    int feedbackTickCount = 0;
    int feedbackCooldown = 0;
    static constexpr int kFeedbackCheckTicks = 30;

    /** The first tick of an editor only sets up the synth page; the duties that write the
        document start with the second. */
    bool firstTickDone = false;
    /** The standalone window's title bar and the first-run MIDI inputs, once per editor. */
    bool standaloneWindowDone = false;
    bool firstRunMidiDone = false;

    /** The one-second block: when it last ran (millisecond counter, 0 = never) and whether the
        trace was on then. */
    std::uint32_t oneSecondLastMs = 0;
    bool traceWasOn = false;

    /** The lane ids armed for recording as last handed to the processor, and the lane version
        then: a disarmed lane must leave the processor's list at once. */
    std::set<int> armedLaneIds;
    std::uint64_t armedLaneVersion = UINT64_MAX;

    /** When the wanted MIDI inputs last followed the device manager (millisecond counter). */
    std::uint32_t wantedInputsLastMs = 0;

    /** The host cursor marker's x as last drawn; -1 when none. */
    int hostCursorX = -1;
    /** The built-in synth's held keys as last drawn on the keyboard column. */
    std::array<std::uint64_t, 2> builtInKeyMask {};

    /** The chord readout shown while playing, and ticks until it is read again (it is read on
        the first playing tick and then every kChordRefreshTicks). */
    juce::String chordText;
    int chordRefreshCountdown = 0;
    static constexpr int kChordRefreshTicks = 15;

    EditorTickState() { triggerPlayheadX.fill (kNoPlayheadX); }
};
