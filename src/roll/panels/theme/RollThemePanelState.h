#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The Design (themes) panel's picker and drags. Its rectangles are not kept: every press asks
    ThemePanelLayout, which its painter draws from too. */
struct RollThemePanelState
{
    /** The colour role the picker edits, 0..7 in the skin's role order; -1 none. */
    int editingColourRole = -1;
    float roleHue = 0.0f, roleSat = 0.0f, roleBright = 0.0f;
    bool hueDrag = false, satDrag = false, brightDrag = false;

    /** The LAYOUT slider being dragged, 0 "Grid Opacity" .. 5 "Playhead Size"; -1 none. */
    int layoutSliderDrag = -1;
    static constexpr int gridOpacitySlider = 0, gridToneSlider = 1, noteThicknessSlider = 2, pointSizeSlider = 3,
                         playheadOpacitySlider = 4, playheadSizeSlider = 5;

    /** The next press picks the colour under it for the edited role. */
    bool eyedropperActive = false;

    /** The hex colour field over the hex button while it is open. */
    std::unique_ptr<juce::TextEditor> hexEditor;

    bool isAnyDragActive() const noexcept { return hueDrag || satDrag || brightDrag || layoutSliderDrag >= 0; }
};
