#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The Scale highlight dialog: the roll's scale highlight, its root and scale, the predictor, the
    lock to the scale, the keyboard's degree names and the highlight's brightness, previewed live on
    the roll. Its drawing and mouse handling are not built yet, so the roll does not open it
    (isPainted). */
class ScaleHighlightDialog : public juce::Component
{
public:
    ScaleHighlightDialog() = default;

    /** Whether the dialog draws itself: until it does, nothing opens it in the app. */
    static constexpr bool isPainted() noexcept { return false; }

    bool highlightOn = false;
    /** Pitch class 0..11. */
    int root = 0;
    /** Row of the built-in scales. */
    int scale = 0;
    bool predictor = false;
    bool lockToScale = false;
    /** "Name rows 1-7". */
    bool rowNames = false;
    float brightness = 1.0f;
    juce::ComponentDragger dragger;

    /** "Done". */
    std::function<void()> onDone;
    /** Any control changed. */
    std::function<void()> onChange;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaleHighlightDialog)
};
