#pragma once

/** Sends the window system what the framework has asked of it but not yet sent. On X11 the
    framework queues requests in its connection and sends them only when it next reads an event:
    a dialog closed by a key stays on the screen, its window still mapped, until the pointer moves.
    Cheap when nothing is queued; the message thread's tick calls it. Nothing on other systems. */
void sendQueuedWindowRequests();
