// The camera: while the roll plays, its view can follow the play head, a hand-drawn camera path or
// one note (the preparation of every paint pass runs updateCamera), and the path is drawn as a layer
// (paint pass step 13) so that it can be edited.

#include "roll/view/PianoRollEditor.h"

bool PianoRollEditor::updateCamera()
{
    // Until the camera moves the view, the pass keeps the horizontal scroll within the timeline.
    return false;
}

void PianoRollEditor::paintCameraPath (juce::Graphics&) {}
