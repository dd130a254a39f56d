#include "roll/view/PianoRollEditor.h"

#include "ui/foundation/ThemeStore.h"

void PianoRollEditor::paint (juce::Graphics& g)
{
    // The layers follow with the paint pass; the roll already paints on a current copy of the
    // notes and an opaque background.
    syncNoteCache();
    g.fillAll (currentThemeBackground());
}
