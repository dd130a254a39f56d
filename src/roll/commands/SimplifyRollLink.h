#pragma once

#include "roll/commands/LiveSimplify.h"

class PianoRollEditor;

/** What the roll lends its live simplify: the store, its copies, its selections and its simplify
    panel slot. */
class SimplifyRollLink final : public LiveSimplify::Roll
{
public:
    explicit SimplifyRollLink (PianoRollEditor& owner) noexcept : roll (owner) {}

    NoteStore& getNoteStore() override;
    NoteListView getNoteCopy() const override;
    std::vector<CcLane>& getLaneCopy() override;
    void clearPitchPointSelection() override;
    void clearSegmentSelection() override;
    int getExpressionPanelChoice() const override;
    void syncNoteCache() override;
    void repaintRoll() override;
    void dismissSimplifyPanel() override;

private:
    PianoRollEditor& roll;
};
