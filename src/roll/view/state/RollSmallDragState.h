#pragma once

/** Two short drags that a press elsewhere starts: the depth of a pitch LFO just added to a note
    (pulled away from the press, released tiny to cancel), and the width of the keyboard column. */
struct RollSmallDragState
{
    /** The pitch LFO whose depth follows the pointer; -1 none. */
    int lfoDepthNoteId = -1;
    int lfoDepthIndex = -1;
    float lfoDepthPressY = 0.0f;

    bool keyboardWidthDragActive = false;

    bool isAnyActive() const noexcept { return lfoDepthNoteId >= 0 || keyboardWidthDragActive; }
};
