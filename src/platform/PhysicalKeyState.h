#pragma once

#include <memory>

/** Whether a key is physically held down now, asked of the windowing system rather than taken
    from key events: a plug-in window gets no key-up when the host takes the focus, and a held
    note or a hold-to-preview must still end when the key is let go.

    Keys are named by the framework's key codes (juce::KeyPress): a character key by its
    character, a special key by its code with the framework's extended-key flag. */
class PhysicalKeyState
{
public:
    virtual ~PhysicalKeyState() = default;

    /** True while the key is down; false for a key the keyboard layout does not have. */
    virtual bool isKeyDown (int keyCode) = 0;

    bool isSpaceKeyDown() { return isKeyDown (' '); }

    /** The state of the windowing system this process runs on, or one that always reports the
        keys up when there is none (headless runs). */
    static PhysicalKeyState& forThisPlatform();

    /** A state that always reports the keys up. */
    static std::unique_ptr<PhysicalKeyState> createNull();

    /** The X11 key map, or nullptr when no X display can be opened. */
    static std::unique_ptr<PhysicalKeyState> createX11();
};
