#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Moves a dialog by its header and keeps enough of it inside the roll to be grabbed again: a
    dialog dragged out of reach would leave its live preview with no way to apply or cancel it.
    40 px stay inside at the top and bottom, 60 px at the sides. */
class DialogHeaderDrag
{
public:
    static constexpr int kKeepInsideVertical = 40;
    static constexpr int kKeepInsideHorizontal = 60;

    DialogHeaderDrag();

    /** Starts a drag of the dialog from this press (call it only for a press on the header). A
        dialog whose margins grow with the UI scale passes it; the others keep the plain pixels. */
    void begin (juce::Component& dialog, const juce::MouseEvent& press, float marginScale = 1.0f);

    /** Follows the mouse while a drag started by begin() lasts; does nothing otherwise. */
    void follow (juce::Component& dialog, const juce::MouseEvent& drag);

    void end() noexcept { active = false; }

    bool isDragging() const noexcept { return active; }

private:
    juce::ComponentDragger dragger;
    juce::ComponentBoundsConstrainer constrainer;
    bool active = false;
};
