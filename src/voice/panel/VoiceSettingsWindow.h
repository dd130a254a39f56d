#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The "Voice / Input Settings" window: a desktop window over the editor that holds the voice
    panel as its owned content. It keeps no settings; closing it asks its owner to delete it.

    Message thread only. */
class VoiceSettingsWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* kTitle = "Voice / Input Settings";
    static constexpr juce::uint32 kBackground = 0xff050508;
    static constexpr int kMinWidth = 440, kMaxWidth = 1000;
    static constexpr int kMinHeight = 520, kMaxHeight = 1600;

    /** A resizable, always-on-top window with the native title bar and only a close button,
        showing content at the content's own size. Not yet visible. */
    explicit VoiceSettingsWindow (std::unique_ptr<juce::Component> content);
    ~VoiceSettingsWindow() override;

    /** Hands the window a new content in place of the old one (deleted), at the window's size. */
    void replaceContent (std::unique_ptr<juce::Component> content);

    /** Puts the window on the desktop, centred over the editor, and shows it. */
    void showOver (juce::Component& editor);

    /** The close button: the owner deletes the window after the current message, so nothing of
        the window is deleted inside its own mouse handling. */
    void closeButtonPressed() override;

    /** Set by the owner; the window never deletes itself. */
    std::function<void()> onCloseRequested;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceSettingsWindow)
};
