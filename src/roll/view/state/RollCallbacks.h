#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** What the roll asks of its owner, the editor window, which sets these after construction. Each
    is called only when set. */
struct RollCallbacks
{
    /** Starts the plug-in's own playback at a beat. */
    std::function<void (double startBeat)> onPlayRequest;
    std::function<void()> onOpenMidiSettings;
    /** The status slot moved (a rectangle in the roll's coordinates). */
    std::function<void (juce::Rectangle<int>)> onStatusSlotChanged;
    std::function<void()> onSongEndReached;
    std::function<void (int format)> onExportMidi;
    std::function<void()> onExportAudio;
    std::function<void()> onSaveSketch;
    std::function<void()> onReturnToBrowser;
    /** Standalone application only. */
    std::function<void()> onToggleFullscreen;
    std::function<bool()> isFullscreen;
};
