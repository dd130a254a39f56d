#include "editor/StatusBar.h"

StatusBar::StatusBar()
{
    setInterceptsMouseClicks (false, false);
}
