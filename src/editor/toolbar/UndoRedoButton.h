#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The toolbar's Undo or Redo button; the editor sets the role and the tooltip. */
class UndoRedoButton : public ToolbarWidget
{
public:
    UndoRedoButton() = default;

    bool isRedo = false;
    /** There is something to undo (or redo). */
    bool enabled = true;
    std::function<void()> onClick;
};
