#pragma once

/** An open visualizer window as the roll sees it: in its follow-a-note mode the roll's tick hands
    it the focus note. The window registers itself in the roll's visualizerWindows while open. */
class RollVisualizer
{
public:
    static constexpr int kFollowNoteMode = 1;

    virtual ~RollVisualizer() = default;

    virtual int getDisplayMode() const = 0;
    virtual void setFollowedNoteId (int noteId) = 0;
};
