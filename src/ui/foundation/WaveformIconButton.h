#pragma once

#include "model/CurvePoint.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** A small button of the generator dialogs showing a wave shape (a polyline through icon points)
    or one of four arrow glyphs: "U" up, "E" down, "V" up and down, "H" left and right. */
class WaveformIconButton : public juce::Component
{
public:
    WaveformIconButton();
    ~WaveformIconButton() override = default;

    std::function<void()> onClick;
    bool selected = false;
    /** 0 shows the wave of the icon points; "U", "E", "V" or "H" shows that glyph instead. */
    char glyph = 0;

    /** The wave: x 0..1 left to right, y -1..1 bottom to top. */
    void setPoints (std::vector<juce::Point<float>> newPoints);
    const std::vector<juce::Point<float>>& getIconPoints() const noexcept { return iconPoints; }

    /** Paints the button as it looks with the given hover state. */
    void paintButton (juce::Graphics&, bool hovered) const;

    /** A mouse release at a position in the button's own coordinates: clicks when it lies inside. */
    void pointerReleased (juce::Point<float> position);

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    std::vector<juce::Point<float>> iconPoints;

    void paintGlyph (juce::Graphics&, juce::Colour colour, float w, float h) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformIconButton)
};

/** Samples a curve at 41 evenly spaced times into the button's icon points. With
    bipolarFromUnit a 0..1 curve is spread over -1..1. */
void makeShapeIconPoints (WaveformIconButton& button, const CurvePointList& curve, bool bipolarFromUnit);
