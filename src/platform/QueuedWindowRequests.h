#pragma once

/** Sends the window system what the framework has asked of it but not yet sent, and paints what
    exposures the framework has read but not yet handed to its windows. On X11 the framework queues
    requests in its connection and sends them only when it next reads an event, and it can leave
    events read but undelivered until the next one arrives: either way a dialog closed by a key
    stays on the screen until the pointer moves. Cheap when nothing waits; the message thread's
    tick calls it. Nothing on other systems. */
void sendQueuedWindowRequests();
