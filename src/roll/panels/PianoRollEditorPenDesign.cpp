#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"

#include <tuple>

// The pen: the design the Pencil gives new notes, taken over from the note last pressed.

void PianoRollEditor::adoptNoteDesign (int noteId)
{
    const auto* pressed = findCachedNote (noteId);

    if (pressed == nullptr)
        return;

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
        return;

    // Notes that follow the default design follow the pen.
    std::vector<int> followers;
    for (const auto& note : noteCache)
        if (note.id != noteId && note.designDefault && (note.colourA != colourA || note.colourB != colourB))
            followers.push_back (note.id);

    for (const int id : followers)
    {
        noteStore->setCustomColours (id, colourA, colourB);
        noteStore->setDesignDefault (id, true);
    }

    if (! followers.empty())
        syncNoteCache();
}
