#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>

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
    /** The Export panel's file export: 1 an MPE MIDI file, any other kind a Standard MIDI file. */
    std::function<void (int kind)> onExportToFile;
    /** The Export panel's audio export and its sketch save. */
    std::function<void()> onExportAudio;
    std::function<void()> onSaveSketch;
    /** Run first when the user confirms sharing another instance's synth, or ending that. */
    std::function<void()> onBeforeSynthLinkChange;
    /** Standalone application only. */
    std::function<void()> onToggleFullscreen;
    std::function<bool()> isFullscreen;
    /** After a new UI scale: true when the window shell resized its window itself. */
    std::function<bool()> onUiScaleResize;
    /** The screen area the window may take (the work area of its display, in screen
        coordinates); unset, the display the window is on is asked. */
    std::function<std::optional<juce::Rectangle<int>>()> windowWorkArea;
};
