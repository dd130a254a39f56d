#!/usr/bin/python3
"""Drops files on a window the way a file manager does, through the XDND protocol.

Usage: xdnd_drop.py WINDOW X Y FILE...
  WINDOW  the target's top-level window id (decimal or 0x hex), which must be XDND aware
  X, Y    the drop point in root (screen) coordinates

The source is an unmapped window of this process: it announces text/uri-list, moves over the
target twice (the second move once the target has read the list, so that it sees the files
before the drop), drops, answers the target's request for the list and waits for its finish.
Exits 0 once the target reported the drop finished, 1 on a timeout.
"""
import sys
import time

from Xlib import X, Xatom, display, protocol

XDND_VERSION = 3  # the newest version the target is known to accept
TIMEOUT_S = 10.0


def main():
    target_id = int(sys.argv[1], 0)
    x, y = int(sys.argv[2]), int(sys.argv[3])
    uris = "".join("file://" + path + "\r\n" for path in sys.argv[4:])

    d = display.Display()
    root = d.screen().root
    atom = lambda name: d.intern_atom(name)
    aware, enter, position, status, drop, finished, selection, copy, uri_list = (
        atom(n) for n in ("XdndAware", "XdndEnter", "XdndPosition", "XdndStatus", "XdndDrop",
                          "XdndFinished", "XdndSelection", "XdndActionCopy", "text/uri-list"))

    target = d.create_resource_object("window", target_id)
    if target.get_full_property(aware, Xatom.ATOM) is None:
        print("the target window is not XDND aware")
        return 1

    source = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    source.set_selection_owner(selection, X.CurrentTime)
    d.sync()

    def send(kind, data):
        event = protocol.event.ClientMessage(window=target, client_type=kind, data=(32, data))
        target.send_event(event, propagate=False)
        d.flush()

    def at(dx):
        return ((x + dx) << 16) | (y & 0xFFFF)

    send(enter, [source.id, XDND_VERSION << 24, uri_list, 0, 0])
    send(position, [source.id, 0, at(0), X.CurrentTime, copy])

    moved_again = dropped = False
    deadline = time.time() + TIMEOUT_S
    while time.time() < deadline:
        if not d.pending_events():
            time.sleep(0.02)
            continue
        event = d.next_event()

        if event.type == X.SelectionRequest and event.selection == selection:
            event.requestor.change_property(event.property, event.target, 8, uris.encode())
            notify = protocol.event.SelectionNotify(time=event.time, requestor=event.requestor,
                                                    selection=event.selection, target=event.target,
                                                    property=event.property)
            event.requestor.send_event(notify)
            d.flush()
            # The list is read: the next move shows the files, then they are dropped.
            time.sleep(0.3)
            send(position, [source.id, 0, at(1), X.CurrentTime, copy])
            moved_again = True
        elif event.type == X.ClientMessage and event.client_type == status and moved_again and not dropped:
            send(drop, [source.id, 0, 0x7FFFFFFF, 0, 0])
            dropped = True
        elif event.type == X.ClientMessage and event.client_type == finished:
            return 0

    print("the drop was not finished in time (list read: %s, dropped: %s)" % (moved_again, dropped))
    return 1


if __name__ == "__main__":
    sys.exit(main())
