#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The toolbar's Undo or Redo button, in the panel look; the editor sets the role and the
    tooltip. It fires on a release inside, and only while enabled. */
class UndoRedoButton : public ToolbarWidget
{
public:
    UndoRedoButton() = default;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** The arrow in the 24-unit design box: bent back to the left for Undo, mirrored for Redo. */
    static juce::Path makeArrow (bool redo);

    bool isRedo = false;
    /** There is something to undo (or redo). */
    bool enabled = true;
    std::function<void()> onClick;
};
