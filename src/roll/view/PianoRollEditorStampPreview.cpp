#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::stepStampPreview()
{
    // The Space-hold check, the release check, the arpeggio step, the preview in time with the
    // transport and the two clean-ups come with the stamp chord preview.
}
