#pragma once

/** Whether a window manager runs on this display and draws the windows' title bars. Without one
    (a bare X server) a window that asks for the system's title bar gets none at all, no title to
    drag and no close box, so the standalone window keeps its own. Asked once per process. */
bool windowManagerDrawsTitleBars();
