#pragma once

#include "editor/PerfOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class NorvalentoAudioProcessor;

/** The editor's own keys: F10 (performance overlay and timing), c (copy the report while the
    overlay shows), F11 and Escape (fullscreen) and the space bar (transport, or the host's own
    space command). Everything else is left to the roll and the host.

    The editor owns one and forwards its keyPressed to it. What the keys reach outside the
    processor comes in as actions, so the handler runs without a window, a clipboard or a roll. */
class EditorKeyHandler
{
public:
    /** The editor wires each one; an empty action is skipped. */
    struct Actions
    {
        /** Zeroes the roll's eleven paint-section figures. */
        std::function<void()> resetPaintSections;
        std::function<juce::String()> buildPerfReport;
        std::function<void (const juce::String&)> copyToClipboard;
        std::function<void (const juce::String&, int durationMs)> showStatusMessage;
        std::function<void()> repaintEditor;
        std::function<void()> toggleFullscreen;
        std::function<bool()> isFullscreen;
        /** Posts a space key-down and key-up to the host's outermost window. */
        std::function<void()> forwardSpaceToHost;
        std::function<void()> showOutputDisabledBanner;
        std::function<void()> showPauseDawBanner;
        std::function<void()> requestPlay;
    };

    static constexpr int kReportCopiedMessageMs = 4000;
    static constexpr const char* kReportCopiedMessage = "Perf report copied to clipboard";
    /** The play-back mode in which the plug-in plays by itself even while the host plays. */
    static constexpr int kIndependentPlaybackMode = 1;

    EditorKeyHandler (NorvalentoAudioProcessor& processor, PerfHudState& hud, Actions actions);

    /** True when the key was the editor's. */
    bool keyPressed (const juce::KeyPress& key);

    /** The system clipboard, as the editor's copyToClipboard action. */
    static void copyToSystemClipboard (const juce::String& text);

private:
    void toggleOverlay();
    void pressSpace();

    NorvalentoAudioProcessor& processor;
    PerfHudState& hud;
    Actions actions;
};
