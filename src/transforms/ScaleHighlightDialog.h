#pragma once

#include "transforms/DialogHeaderDrag.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** The Scale Highlight panel: the roll's scale highlight on or off, its root and scale, the
    "Predictor", "Lock to Scale" and "Name rows 1-7" flags and the brightness of the scale wash.
    It edits copies of the roll's settings and hands every change to onChange, so the roll shows
    it at once; there is no cancel, closing keeps what is shown.

    It has no resized(): paint() lays the controls out for the current size and keeps their areas
    for the mouse handlers. Turning the highlight off hides the lower controls but keeps their
    values. */
class ScaleHighlightDialog : public juce::Component
{
public:
    ScaleHighlightDialog();
    ~ScaleHighlightDialog() override;

    static constexpr float kMinBrightness = 0.5f;
    static constexpr float kMaxBrightness = 3.0f;

    /** The close button and "Done". */
    std::function<void()> onClose;
    /** Every change of a setting. */
    std::function<void()> onChange;

    bool scaleHighlight = false;
    int scaleRoot = 0;
    int scaleMode = 0;
    bool scalePredictor = false;
    bool scaleLock = false;
    bool scaleRowNames = false;
    float brightness = 1.0f;

    /** The areas paint() laid out, in the dialog's pixels. */
    struct Areas
    {
        juce::Rectangle<float> close, done, brightnessTrack;
        juce::Rectangle<float> scaleRow, predictorRow, lockRow, rowNamesRow;
        std::array<juce::Rectangle<float>, 12> roots, scales;
        float switchX = 0.0f;
    };

    const Areas& getAreas() const noexcept { return areas; }
    /** The brightness as shown right of its track: one decimal and "x" ("3.0x"). */
    juce::String brightnessText() const { return juce::String (brightness, 1) + "x"; }
    bool isDraggingBrightness() const noexcept { return draggingBrightness; }
    bool isDragging() const noexcept { return headerDrag.isDragging(); }
    int getHoveredRoot() const noexcept { return hoveredRoot; }
    int getHoveredScale() const noexcept { return hoveredScale; }

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    Areas areas;
    bool draggingBrightness = false;
    int hoveredRoot = -1, hoveredScale = -1;
    bool closeHovered = false, doneHovered = false;
    DialogHeaderDrag headerDrag;

    void layOut();
    void changed();
    void setBrightnessFromX (float x);
    juce::MouseCursor cursorAt (juce::Point<float> position) const;

    void paintPanel (juce::Graphics& g, float s) const;
    void paintSwitchRow (juce::Graphics& g, juce::Rectangle<float> row, const juce::String& label, bool on,
                         juce::Colour colour, float s) const;
    void paintChoiceButton (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& label, bool selected,
                            bool hovered, float s) const;
    void paintBrightness (juce::Graphics& g, float s) const;
    void paintDone (juce::Graphics& g, float s) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaleHighlightDialog)
};
