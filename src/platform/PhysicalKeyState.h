#pragma once

#include <memory>

/** Whether the space key is physically held down now, asked of the windowing system rather than
    taken from key events: a plug-in window gets no key-up when the host takes the focus, and a
    hold-to-preview must still end when the key is let go. */
class SpaceKeyState
{
public:
    virtual ~SpaceKeyState() = default;

    virtual bool isSpaceKeyDown() = 0;

    /** The state of the windowing system this process runs on, or one that always reports the key
        up when there is none (headless runs). */
    static SpaceKeyState& forThisPlatform();

    /** A state that always reports the key up. */
    static std::unique_ptr<SpaceKeyState> createNull();

    /** The X11 key map, or nullptr when no X display can be opened. */
    static std::unique_ptr<SpaceKeyState> createX11();
};
