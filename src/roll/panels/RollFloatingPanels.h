#pragma once

#include "roll/panels/design/RollNoteDesignPanelState.h"
#include "roll/panels/link/LinkPanelState.h"
#include "roll/panels/scan/ScanPanelState.h"
#include "roll/panels/theme/RollThemePanelState.h"

/** The state of the roll's larger floating panels (Link, Design, Note Design and Scan) that their
    presses, drags and painters share. */
struct RollFloatingPanels
{
    LinkPanelState link;
    RollThemePanelState theme;
    RollNoteDesignPanelState noteDesign;
    ScanPanelState scan;
};
