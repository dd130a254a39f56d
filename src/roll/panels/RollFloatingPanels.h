#pragma once

#include "roll/panels/design/RollNoteDesignPanelState.h"
#include "roll/panels/link/LinkPanelState.h"
#include "roll/panels/theme/RollThemePanelState.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PianoRollEditor;

/** The state of the roll's larger floating panels (Link, Design and Note Design) that their
    presses, drags and painters share. It hangs on the roll's component properties, so it is
    created with the first use and goes with the roll. */
struct RollFloatingPanels : public juce::ReferenceCountedObject
{
    LinkPanelState link;
    RollThemePanelState theme;
    RollNoteDesignPanelState noteDesign;

    /** The roll's panels' state, made on first use. */
    static RollFloatingPanels& of (PianoRollEditor& roll);
};
