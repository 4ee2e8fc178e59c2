#!/usr/bin/python3
"""Finds and closes top-level X windows the way a user's window manager would.

  xwindow.py wait TITLE_REGEX [SECONDS]   print the id of the first window whose title matches
  xwindow.py close ID                     ask the window to close (WM_DELETE_WINDOW)
  xwindow.py geometry ID                  print the frame's x y width height on the root window
"""
import re
import sys
import time

from Xlib import X, display, protocol


def windows(disp):
    stack = [disp.screen().root]
    while stack:
        window = stack.pop()
        try:
            children = window.query_tree().children
        except Exception:
            continue
        for child in children:
            yield child
            stack.append(child)


def title(disp, window):
    try:
        prop = window.get_full_property(disp.intern_atom("_NET_WM_NAME"), disp.intern_atom("UTF8_STRING"))
        if prop:
            return prop.value.decode("utf-8", "replace")
        name = window.get_wm_name()
        return name if isinstance(name, str) else None
    except Exception:
        return None


def wait(pattern, seconds):
    disp = display.Display()
    deadline = time.monotonic() + seconds
    regex = re.compile(pattern)
    while time.monotonic() < deadline:
        for window in windows(disp):
            name = title(disp, window)
            if name and regex.search(name):
                attrs = window.get_attributes()
                if attrs.map_state == X.IsViewable:
                    print(window.id)
                    return 0
        time.sleep(0.05)
    print(f"no window titled /{pattern}/ within {seconds} s", file=sys.stderr)
    return 1


def close(wid):
    disp = display.Display()
    window = disp.create_resource_object("window", wid)
    protocols = disp.intern_atom("WM_PROTOCOLS")
    delete = disp.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                         data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event)
    disp.flush()
    return 0


def geometry(wid):
    disp = display.Display()
    window = disp.create_resource_object("window", wid)
    # The outermost ancestor below the root is the frame a window manager adds.
    frame = window
    root = disp.screen().root
    while True:
        parent = frame.query_tree().parent
        if parent is None or parent.id == root.id:
            break
        frame = parent
    geo = frame.get_geometry()
    pos = frame.translate_coords(root, 0, 0)
    print(-pos.x, -pos.y, geo.width, geo.height)
    return 0


def main(argv):
    if len(argv) >= 3 and argv[1] == "wait":
        return wait(argv[2], float(argv[3]) if len(argv) > 3 else 20)
    if len(argv) == 3 and argv[1] == "close":
        return close(int(argv[2], 0))
    if len(argv) == 3 and argv[1] == "geometry":
        return geometry(int(argv[2], 0))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
