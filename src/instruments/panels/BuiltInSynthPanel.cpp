#include "instruments/panels/BuiltInSynthPanel.h"

void BuiltInSynthPanel::setSource (BuiltInSynth& synth)
{
    source = &synth;
    repaint();
}
