#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The in-canvas panels: each is painted by the roll over the grid while its flag is set and
    hit-tested through the rectangles its painter stores. All start closed. */
struct RollPanelState
{
    /** The help overlay fades in over 150 ms from helpFadeStartMs (millisecond counter). */
    bool helpOverlayOpen = false;
    bool helpFadeStarted = false;
    juce::uint32 helpFadeStartMs = 0;
    /** The help overlay's card as last painted. */
    juce::Rectangle<float> helpOverlayArea;

    bool designPanelOpen = false;
    bool noteDesignPanelOpen = false;
    bool preferencesPanelOpen = false;
    bool cameraPanelOpen = false;
    bool tuningSnapPanelOpen = false;
    bool exportPanelOpen = false;
    int exportTab = 0;
    /** The Export panel's MIDI format; -1 takes it from the output mode. */
    int exportMidiFormat = -1;
    /** The MPE file's member bend range in semitones, 1..96, and the curves it carries. */
    int exportBendRange = 48;
    bool exportIncludePressure = true;
    bool exportIncludeSlide = true;
    bool exportIncludePan = true;
    /** A drag-out of a MIDI file started in this press; the release clears it. */
    bool exportDragStarted = false;
    bool linkPanelOpen = false;
    bool scanAudioPanelOpen = false;
    bool shortcutsPanelOpen = false;
    bool stretchPanelOpen = false;
    bool playbackPanelOpen = false;
    bool setPitchPanelOpen = false;
    bool mpeDefaultsPanelOpen = false;
    bool recordingPanelOpen = false;
    bool performPanelOpen = false;
    /** The capture panel beside the REC ARMED badge; opens when recording is armed. */
    bool capturePanelOpen = false;
    /** A dark veil over the whole roll with a prompt text. */
    bool promptOverlayOpen = false;
    /** The card that names and tags the selection before it becomes a pattern stamp. */
    bool saveAsPatternOpen = false;

    // Scroll of the panels' lists, in pixels; the wheel keeps them at or above 0 and their
    // painters keep them within their content.
    float noteDesignScroll = 0.0f;
    float designScroll = 0.0f;
    float prefsScroll = 0.0f;
    /** Set by the User Preferences painter: 0 while its content fits. */
    float prefsMaxScroll = 0.0f;
    float tuningSnapScroll = 0.0f;
    /** The Tuning Snap list as its painter last drew it; empty while not shown. */
    juce::Rectangle<float> tuningSnapListBounds;

    /** True while a panel that hides the editor window's floating controls is open: every panel
        above except Link, the capture panel and the prompt veil. */
    bool isAnyOverlayPanelOpen() const noexcept
    {
        return helpOverlayOpen || designPanelOpen || noteDesignPanelOpen || preferencesPanelOpen
            || cameraPanelOpen || tuningSnapPanelOpen || exportPanelOpen || scanAudioPanelOpen
            || shortcutsPanelOpen || stretchPanelOpen || playbackPanelOpen || setPitchPanelOpen
            || mpeDefaultsPanelOpen || recordingPanelOpen || performPanelOpen;
    }
};
