// Compiled on its own, without the precompiled header: the framework shows its X11 window system
// only to a source that asks for the X headers before its first include of the module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "platform/QueuedWindowRequests.h"

#if JUCE_LINUX || JUCE_BSD
namespace
{
::Display* juceDisplay()
{
    // Without a window system (a headless run) there is nothing to send and nothing is created.
    if (auto* windows = juce::XWindowSystem::getInstanceWithoutCreating())
        return windows->getDisplay();

    return nullptr;
}

/** Events already read from the connection but not yet handed to the windows. */
bool hasUndispatchedEvents (::Display* display)
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0;
}
} // namespace
#endif

void sendQueuedWindowRequests()
{
   #if JUCE_LINUX || JUCE_BSD
    auto* display = juceDisplay();

    if (display == nullptr)
        return;

    juce::X11Symbols::getInstance()->xFlush (display);

    // The framework hands events to its windows when the connection has something to read. A
    // call of its own that searches the connection for one kind of event (the completion of a
    // painted frame) reads every other waiting event into the connection's queue on the way, so
    // the connection goes quiet with them still queued: the exposure a closed dialog leaves on the
    // window is then painted only at the next pointer move. Hand them over as a message of their
    // own, never from inside the caller's work.
    if (hasUndispatchedEvents (display))
        juce::MessageManager::callAsync ([]
        {
            if (auto* current = juceDisplay())
                juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (
                    juce::X11Symbols::getInstance()->xConnectionNumber (current));
        });
   #endif
}
