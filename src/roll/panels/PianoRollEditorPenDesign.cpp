#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"

#include <tuple>

// The pen: the design the Pencil gives new notes, taken over from the note last pressed.

bool PianoRollEditor::adoptNoteDesign (int noteId)
{
    const auto* pressed = findCachedNote (noteId);

    if (pressed == nullptr)
        return false;

    auto [colourA, colourB] = std::make_pair (pressed->colourA, pressed->colourB);

    if (pressed->designDefault || ! pressed->hasCustomColours)
        std::tie (colourA, colourB) = getDefaultDesignColours();

    const bool coloursChanged = colourA != design.designColourA || colourB != design.designColourB;

    design.designColourA = colourA;
    design.designColourB = colourB;
    design.designLineWidth = pressed->lineWidth;
    design.designPointColourSet = pressed->hasPointColour;
    design.designPointColour = pressed->pointColour;
    design.designExprColour = pressed->exprColourMode;
    design.designExprGradient = pressed->exprGradient;
    design.designGradientStops = pressed->gradientStops;
    design.designExprCcLane = pressed->exprCcLane;

    if (! coloursChanged)
        return false;

    // Notes that follow the default design follow the pen.
    std::vector<int> followers;
    for (const auto& note : noteCache)
        if (note.id != noteId && note.designDefault && (note.colourA != colourA || note.colourB != colourB))
            followers.push_back (note.id);

    if (followers.empty())
        return false;

    // One publication for all of them, however many notes follow.
    noteStore->beginBatch();

    for (const int id : followers)
    {
        noteStore->setCustomColours (id, colourA, colourB);
        noteStore->setDesignDefault (id, true);
    }

    noteStore->endBatch();
    syncNoteCache();
    return true;
}
