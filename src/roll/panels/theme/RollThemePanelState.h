#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The Design panel's custom colour picker, its drags and what its last paint laid out. Its
    control rectangles are not kept: every press asks ThemePanelLayout, which its painter draws
    from too. */
struct RollThemePanelState
{
    /** The colour slot the picker edits, 0..7 in the skin's role order; -1 none (picker hidden). */
    int selectedColourSlot = -1;
    float pickerHue = 0.0f, pickerSaturation = 1.0f, pickerBrightness = 0.5f;
    bool hueDrag = false, satDrag = false, brightDrag = false;

    /** The LAYOUT slider being dragged, in the press test order; -1 none. */
    int layoutSliderDrag = -1;
    static constexpr int gridOpacitySlider = 0, gridToneSlider = 1, noteThicknessSlider = 2, pointSizeSlider = 3,
                         playheadOpacitySlider = 4, playheadSizeSlider = 5;

    /** The next press that reaches the pick step samples the colour under it. */
    bool eyedropperActive = false;

    /** The open "designHex" entry over the hex box. */
    std::unique_ptr<juce::TextEditor> hexColourEditor;

    /** The content's height (scroll included) and its clipped area, as the last paint laid them out. */
    float designContentHeight = 0.0f;
    juce::Rectangle<float> designViewArea;

    bool isAnyDragActive() const noexcept { return hueDrag || satDrag || brightDrag || layoutSliderDrag >= 0; }
};
