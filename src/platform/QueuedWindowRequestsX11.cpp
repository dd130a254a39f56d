// Compiled on its own, without the precompiled header: the framework shows its X11 window system
// only to a source that asks for the X headers before its first include of the module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/QueuedWindowRequests.h"

void sendQueuedWindowRequests()
{
   #if JUCE_LINUX || JUCE_BSD
    // Without a window system (a headless run) there is nothing to send and nothing is created.
    if (auto* windows = juce::XWindowSystem::getInstanceWithoutCreating())
        if (auto* display = windows->getDisplay())
            juce::X11Symbols::getInstance()->xFlush (display);
   #endif
}
