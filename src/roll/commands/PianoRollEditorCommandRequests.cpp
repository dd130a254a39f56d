// The commands the strip, the grid menu and the action bar start whose dialogs belong to other
// concerns and are not built yet: each request is counted, and the dialogs take them over from
// here.

#include "roll/view/PianoRollEditor.h"

