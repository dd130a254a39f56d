// Compiled on its own, without the precompiled header: the framework shows its X11 window system
// only to a source that asks for the X headers before its first include of the module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/QueuedWindowRequests.h"

#if JUCE_LINUX || JUCE_BSD
namespace
{
/** Asks each window of ours to paint what the exposures waiting in the connection's queue
    uncovered, taking those exposures out of the queue. */
void repaintQueuedExposures (::Display* display)
{
    auto& x11 = *juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;

    // Only when something sits read but undelivered: a look into an empty queue would read the
    // connection, and whatever it read would then wait in the queue in turn.
    if (x11.xEventsQueued (display, QueuedAlready) == 0)
        return;

    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
    {
        auto* peer = juce::ComponentPeer::getPeer (i);
        const auto window = (::Window) peer->getNativeHandle();
        const auto scale = peer->getPlatformScaleFactor();
        XEvent event;

        while (x11.xCheckTypedWindowEvent (display, window, Expose, &event))
            peer->repaint (juce::Rectangle<int> (event.xexpose.x, event.xexpose.y,
                                                 event.xexpose.width, event.xexpose.height) / scale);
    }
}
} // namespace
#endif

void sendQueuedWindowRequests()
{
   #if JUCE_LINUX || JUCE_BSD
    // Without a window system (a headless run) there is nothing to send and nothing is created.
    auto* windows = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windows != nullptr ? windows->getDisplay() : nullptr;

    if (display == nullptr)
        return;

    juce::X11Symbols::getInstance()->xFlush (display);

    // The framework hands events to its windows when the connection has something to read. A
    // call of its own that searches the connection for one kind of event (the completion of a
    // painted frame) reads every other waiting event into the connection's queue on the way, so
    // the connection goes quiet with them still queued: the exposure a closed dialog leaves on the
    // window would be painted only at the next pointer move. The exposures alone are taken here;
    // other events keep their order and wait for the framework.
    repaintQueuedExposures (display);
   #endif
}
