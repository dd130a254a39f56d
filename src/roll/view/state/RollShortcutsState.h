#pragma once

#include <juce_graphics/juce_graphics.h>

/** The shortcuts sheet: what the key and mouse code set (search, category, scroll, customize view,
    key capture) and the rectangles its painter stores each frame. It is shown while
    RollPanelState::shortcutsPanelOpen is set. */
struct RollShortcutsState
{
    juce::String shortcutsSearch;
    /** Category tab 0..7, 0 all. */
    int shortcutsCategory = 0;
    /** Scroll of the shown list in pixels; the scrollbar keeps it within shortcutsMaxScroll. */
    float shortcutsScroll = 0.0f;
    float shortcutsMaxScroll = 0.0f;
    juce::Rectangle<float> shortcutsTrackRect, shortcutsThumbRect;
    /** The scrollbar is dragged (from a press on its thumb or track); the press's offset inside
        the thumb, kept so the thumb does not jump under the pointer. */
    bool shortcutsThumbDragging = false;
    float shortcutsThumbGrab = 0.0f;
    bool shortcutsThumbHover = false;

    bool shortcutsCustomizing = false;
    /** 0 Keys, 1 Modifiers. */
    int customizeTab = 0;
    bool capturingKey = false;
    int captureActionId = -1;
    /** The capture is for the action's second key. */
    bool capturingAltKey = false;
    juce::String customizeMessage;

    juce::Rectangle<float> customizeButtonRect, resetDefaultsRect, doneButtonRect;
};
