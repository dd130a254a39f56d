// The pitch-range backdrop behind the notes (paint pass step 2): the part of the grid outside the
// pitch range the output can reach. Drawn once that range is painted; until then the grid shows
// bare.

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::paintPitchRangeBackdrop (juce::Graphics&) {}
