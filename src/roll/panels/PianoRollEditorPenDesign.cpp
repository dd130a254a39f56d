#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "ui/foundation/ThemeStore.h"

// The pen: the design the Pencil gives new notes, taken over from the note last pressed, so the
// next note drawn looks like the last one touched.

namespace
{
/** The theme's note colour's second shade: each channel at 20/23, truncated, alpha kept. */
juce::uint32 penShadeOf (juce::Colour c)
{
    const auto shade = [] (juce::uint8 v) { return static_cast<juce::uint8> (static_cast<float> (v) * 0.8695652f); };
    return juce::Colour (shade (c.getRed()), shade (c.getGreen()), shade (c.getBlue()), c.getAlpha()).getARGB();
}
} // namespace

bool PianoRollEditor::adoptNoteDesign (int noteId)
{
    const auto* pressed = noteStore->findNote (noteId);

    if (pressed == nullptr)
        return false;

    const Note note = *pressed;
    bool changed = false;

    // A note with a fixed design of its own lends the pen everything but its colours.
    if (! note.hasCustomColours || note.designDefault)
    {
        const auto theme = ThemeStore::get().getNoteColour();
        const auto a = note.hasCustomColours ? note.colourA : theme.getARGB();
        const auto b = note.hasCustomColours ? note.colourB : penShadeOf (theme);
        changed = a != design.designColourA || b != design.designColourB;
        design.designColourA = a;
        design.designColourB = b;
        design.designGradient = a != b;
    }

    design.designLineWidth = note.lineWidth;
    design.designPointColourSet = note.hasPointColour;
    design.designPointColour = note.pointColour;
    design.designExprColour = note.exprColourMode;
    design.designExprGradient = note.exprGradient;
    design.designGradientStops = note.gradientStops;
    design.designExprCcLane = note.exprCcLane;
    design.noteDesignEnabled = true;

    if (! changed)
        return false;

    std::vector<int> followers;

    for (const auto& other : noteCache)
        if (other.id != noteId && other.designDefault)
            followers.push_back (other.id);

    if (followers.empty())
        return false;

    // Custom colours clear the follow flag; it is set again, and the followers publish once
    // together, however many there are.
    noteStore->beginBatch();

    for (const int id : followers)
    {
        noteStore->setCustomColours (id, design.designColourA, design.designColourB);
        noteStore->setDesignDefault (id, true);
    }

    noteStore->endBatch();
    syncNoteCache();
    return true;
}
