#!/usr/bin/python3
"""The window comes back where it was left, under a real window manager that adds a frame.

Runs Palmora under Xvfb and openbox: a stored frame is the window's from the moment it is
mapped; the same under a manager that never says what frame it will add; then it moves and
sizes the window through the window system,
closes it as the user would, opens it again and compares the frame pixel for pixel; then the
same through maximising, minimising (also from the maximised state), a stored position on a
monitor that is gone and each stored value unreadable in turn; and at a scale factor of 2.

  window_roundtrip.py PALMORA
Exits 77 (skipped) where Xvfb or openbox is missing.
"""
import os
import select
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "helpers"))
import xwindow  # noqa: E402
from palmora_e2e import (  # noqa: E402
    CheckFailed, Home, Palmora, XServer, at_exit, check, log, main, start_openbox, wait_for)
from Xlib import X, Xatom, display  # noqa: E402

BINARY = os.path.abspath(sys.argv[1])
SCREEN = (1920, 1080)


class Session:
    """A home, its Xvfb and openbox, and the program opened and closed in them again and again."""

    def __init__(self, name, env=None, screen=SCREEN):
        self.home = Home(name)
        self.ini = self.home.path("Palmora.ini")
        self.xserver = XServer(self.home, *screen)
        self.disp = self.xserver.x
        self.env = dict(self.xserver.env, QT_QPA_PLATFORM="xcb", **(env or {}))
        start_openbox(self.xserver, self.env)
        self.apps = []

    def launch(self):
        """Starts the program, not waiting for its window."""
        self.app = Palmora(BINARY, self.home, self.xserver, env=self.env)
        self.apps.append(self.app)

    def open(self):
        self.launch()
        self.wid = self.app.wait_window(60)

    def close(self):
        self.app.close()
        self.app.expect_clean_exit(60)
        # The next program's window gets the same id from the X server: the window manager must
        # have let this one go first, or it may take the new window for the old.
        wait_for("the window manager to let the window go",
                 lambda: self.wid not in xwindow.client_list(self.disp))

    def output(self):
        """What the program said in this session, for whoever reads a failure."""
        return "".join(app.output() for app in self.apps)

    def frame(self):
        return xwindow.frame_geometry(self.disp, self.wid)

    def settled_frame(self):
        """The frame once it has stopped changing."""
        last = [None]

        def steady():
            now = self.frame()
            same = now == last[0]
            last[0] = now
            return now if same else None

        time.sleep(0.1)
        return wait_for("the frame to settle", steady)

    def expect_frame(self, expected, what):
        try:
            wait_for(what, lambda: self.frame() == expected)
        except CheckFailed:
            raise CheckFailed(f"{what}: frame {self.frame()}, expected {expected}")

    def state(self):
        return xwindow.net_wm_state(self.disp, self.wid)

    def iconic(self):
        return xwindow.iconic(self.disp, self.wid)

    def maximized(self):
        return "_NET_WM_STATE_MAXIMIZED_VERT" in self.state()

    def settings(self):
        with open(self.ini, "rb") as file:
            return file.read().decode("ascii")


def settings_text(frame, maximized):
    x, y, w, h = frame
    return f"[Window]\r\nTop={y}\r\nLeft={x}\r\nHeight={h}\r\nWidth={w}\r\nMAX={maximized}\r\n"



def write_settings(ini, frame, maximized=0):
    os.makedirs(os.path.dirname(ini), exist_ok=True)
    with open(ini, "w", newline="") as file:
        file.write(settings_text(frame, maximized))


def frames_from_first_map(disp, name_prefix, seconds=1.5):
    """The window, once the program has made it, and every frame it has from its first map on,
    sampled every 5 ms for seconds. Qt's client leader, never mapped, bears the program's name
    but no class."""
    def made():
        for window in xwindow.windows(disp):
            name = xwindow.title(disp, window)
            try:
                if name and name.startswith(name_prefix) and window.get_wm_class():
                    return window
            except Exception:
                pass  # gone meanwhile
        return None

    window = wait_for("the window to be made", made, 60)
    # Caught within a few milliseconds of the map: a window put right after it is mapped is put
    # right some 20 to 40 ms later.
    wait_for("the window to be mapped",
             lambda: window.get_attributes().map_state == X.IsViewable, 60)
    seen = [xwindow.frame_geometry(disp, window.id)]
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        time.sleep(0.005)
        frame = xwindow.frame_geometry(disp, window.id)
        if frame != seen[-1]:
            seen.append(frame)
    return window.id, seen


def check_mapped_at_stored_bounds(session):
    """From the moment it is mapped the window's frame is the stored one, at three starts: the
    window manager is asked for the frame it will add before the window is shown, rather than
    the window being put right once it is on the screen."""
    stored = (300, 200, 1000, 450)
    for start in range(3):
        write_settings(session.ini, stored)
        session.launch()
        session.wid, seen = frames_from_first_map(session.disp, "Palmora")
        session.app.wid = session.wid
        log(f"start {start + 1}, frames from the first map on: {seen}")
        if seen != [stored]:
            raise CheckFailed(f"stored {stored}, the window was mapped at {seen[0]} and then "
                              f"went through {seen[1:]}")
        session.close()
        if session.settings() != settings_text(stored, 0):
            raise CheckFailed(f"mapped at its stored bounds, closing stored {session.settings()!r}")
    os.remove(session.ini)


class SilentManager:
    """A window manager that says it answers _NET_REQUEST_FRAME_EXTENTS and never does: it maps
    and configures windows as they ask, with no frame, on a connection of its own."""

    def __init__(self, display_name):
        self.disp = display.Display(display_name)
        root = self.disp.screen().root
        self.check_window = root.create_window(0, 0, 1, 1, 0, self.disp.screen().root_depth)
        atom = self.disp.intern_atom
        root.change_property(atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32,
                             [self.check_window.id])
        root.change_property(atom("_NET_SUPPORTED"), Xatom.ATOM, 32,
                             [atom("_NET_REQUEST_FRAME_EXTENTS"), atom("_NET_FRAME_EXTENTS")])
        root.change_attributes(event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.disp.sync()
        self.running = True
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()
        at_exit(self.stop)

    def serve(self):
        while self.running:
            if not self.disp.pending_events():
                select.select([self.disp.fileno()], [], [], 0.05)
                continue
            event = self.disp.next_event()
            if event.type == X.MapRequest:
                event.window.map()
            elif event.type == X.ConfigureRequest:
                values = {name: getattr(event, name) for name, bit in (
                    ("x", X.CWX), ("y", X.CWY), ("width", X.CWWidth), ("height", X.CWHeight))
                    if event.value_mask & bit}
                if values:
                    event.window.configure(**values)
            self.disp.flush()

    def stop(self):
        self.running = False
        self.thread.join(5)


def mapped_at_stored_bounds_under_a_silent_manager():
    """A manager that never says what frame it will add costs the program a bounded wait, no
    more, and the window still opens at its stored bounds."""
    home = Home("silent-manager")
    xserver = XServer(home, *SCREEN)
    SilentManager(xserver.display_name)
    stored = (300, 200, 1000, 450)
    write_settings(home.path("Palmora.ini"), stored)
    app = Palmora(BINARY, home, xserver, env={"QT_QPA_PLATFORM": "xcb"})
    app.wid, seen = frames_from_first_map(xserver.x, "Palmora")
    log(f"frames from the first map on: {seen}")
    check(seen[-1] == stored, f"stored {stored}, the window went through {seen}\n{app.output()}")
    app.close()
    app.expect_clean_exit(60)
    check(home.read("Palmora.ini") == settings_text(stored, 0).encode(),
          f"closing stored {home.read('Palmora.ini')!r}")


def close_minimised(session, left, how):
    """Minimises the window and closes it: only MAX=0 is stored, and it reopens where it was,
    not maximised."""
    xwindow.request_minimize(session.disp, session.wid)
    # Qt takes a window for minimised once it has both: the window manager sets them one after
    # the other, and a close between the two finds the window still maximised.
    wait_for("the window to minimise",
             lambda: "_NET_WM_STATE_HIDDEN" in session.state() and session.iconic())
    session.close()
    if session.settings() != settings_text(left, 0):
        raise CheckFailed(f"{how}, stored {session.settings()!r}")
    session.open()
    session.expect_frame(left, f"after closing {how}")
    if session.maximized():
        raise CheckFailed(f"opened maximised after closing {how}")

def check_roundtrip(session):
    check_mapped_at_stored_bounds(session)
    # First start: the window manager places the window; the user moves and sizes it.
    session.open()
    first = session.settled_frame()
    subprocess.run(["xdotool", "windowmove", str(session.wid), "211", "157"], check=True,
                   env=session.env)
    subprocess.run(["xdotool", "windowsize", str(session.wid), "1000", "520"], check=True,
                   env=session.env)
    wait_for("the window to move", lambda: session.frame() != first)
    left = session.settled_frame()
    if left[2:] == first[2:] or left[:2] == first[:2]:
        raise CheckFailed(f"the window was not moved and sized: {first} -> {left}")
    session.close()
    if session.settings() != settings_text(left, 0):
        raise CheckFailed(f"stored {session.settings()!r} for the frame {left}")

    # It comes back on the same pixel, with the same outer size; maximised at close it stores
    # only MAX=1 and comes back maximised over the same normal bounds.
    session.open()
    session.expect_frame(left, "second start")
    xwindow.request_maximize(session.disp, session.wid, True)
    wait_for("the window to maximise", session.maximized)
    session.close()
    if session.settings() != settings_text(left, 1):
        raise CheckFailed(f"maximised, stored {session.settings()!r}")

    session.open()
    wait_for("the window to open maximised", session.maximized)
    xwindow.request_maximize(session.disp, session.wid, False)
    session.expect_frame(left, "restored from maximised")
    # Minimised at close, also from the maximised state: only MAX=0.
    close_minimised(session, left, "minimised")
    xwindow.request_maximize(session.disp, session.wid, True)
    wait_for("the window to maximise", session.maximized)
    close_minimised(session, left, "minimised from maximised")
    session.close()

    # Stored on a monitor right of this one that is gone: centred, the same outer size.
    with open(session.ini, "w", newline="") as file:
        file.write(settings_text((2500, 100, 800, 600), 0))
    session.open()
    centred = ((SCREEN[0] - 800) // 2, (SCREEN[1] - 600) // 2, 800, 600)
    session.expect_frame(centred, "stored off every monitor")
    session.close()
    if session.settings() != settings_text(centred, 0):
        raise CheckFailed(f"after centring, stored {session.settings()!r}")

    check_unreadable_keys(session, first)


def check_unreadable_keys(session, unplaced):
    """Each key unreadable in turn, the other three valid: that key keeps what a window with no
    stored settings gets from the window manager, the others apply."""
    stored = {"Top": 200, "Left": 300, "Height": 500, "Width": 900}

    def write(values):
        with open(session.ini, "w", newline="") as file:
            file.write("[Window]\r\n" + "".join(f"{key}={value}\r\n"
                                                 for key, value in values.items()))

    # Where the manager puts a window of the stored size that nobody placed.
    write({"Height": 500, "Width": 900})
    session.open()
    # The outer size is put right once the frame is known and the window has come to rest.
    try:
        placed = wait_for("the stored size", lambda: session.frame()[2:] == (900, 500)
                          and session.settled_frame())
    except CheckFailed:
        raise CheckFailed(f"stored only the size 900 x 500, the frame is {session.frame()}")
    session.close()
    for key in stored:
        write(dict(stored, **{key: "abc"}))
        expected = {
            "Top": (300, placed[1], 900, 500),
            "Left": (placed[0], 200, 900, 500),
            "Height": (300, 200, 900, unplaced[3]),
            "Width": (300, 200, unplaced[2], 500),
        }[key]
        session.open()
        session.expect_frame(expected, f"with {key}=abc")
        # Nothing moves it afterwards.
        if session.settled_frame() != expected:
            raise CheckFailed(f"with {key}=abc the frame moved on to {session.frame()}")
        session.close()


def check_scaled(session):
    """At 200 % the file still holds X's own pixels: a stored frame opens there and is stored back
    unchanged. Qt places windows and their frames in whole pixels of its own, two screen pixels
    here, so an edge next to a border of odd width lands one screen pixel off, never more, and
    never drifts."""
    stored = (300, 200, 1000, 600)
    os.makedirs(os.path.dirname(session.ini), exist_ok=True)
    with open(session.ini, "w", newline="") as file:
        file.write(settings_text(stored, 0))
    def edges(x, y, w, h):
        return (x, y, x + w, y + h)

    def near(frame):
        return all(abs(a - b) <= 1 for a, b in zip(edges(*frame), edges(*stored)))

    session.open()
    try:
        wait_for("the stored frame", lambda: near(session.frame()))
    except CheckFailed:
        raise CheckFailed(f"at 200 %, stored {stored}, the frame is {session.frame()}")
    if not near(session.settled_frame()):
        raise CheckFailed(f"at 200 %, stored {stored}, the frame moved on to {session.frame()}")
    session.close()
    if session.settings() != settings_text(stored, 0):
        raise CheckFailed(f"at 200 %, stored {stored}, closing wrote {session.settings()!r}")


def telling_output(session, check):
    """Runs check in session; a failure also tells what the program said."""
    try:
        check(session)
    except CheckFailed as failure:
        raise CheckFailed(f"{failure}\n--- program output ---\n{session.output()}")


def first_start_on_a_small_screen():
    """A first start, nothing stored, on a 1366 x 768 laptop's screen: the design's 1392 x 469
    is fitted, in its proportions, so that the whole frame is on the screen; closed, the
    fitted bounds are stored and come back as they are."""
    session = Session("small-screen", screen=(1366, 768))
    session.open()
    frame = session.settled_frame()
    x, y, w, h = frame
    client = session.xserver.geometry(session.wid)
    log(f"first start on 1366 x 768: frame {frame}, client {client[2]} x {client[3]}")
    check(x >= 0 and y >= 0 and x + w <= 1366 and y + h <= 768,
          f"the frame {frame} is not wholly on the 1366 x 768 screen")
    # 1392 x 469 kept, to within the pixel lost to rounding.
    check(abs(client[2] * 469 - client[3] * 1392) <= 1392,
          f"the client {client[2]} x {client[3]} is not in the design's proportions")
    session.close()
    check(session.settings() == settings_text(frame, 0), f"stored {session.settings()!r}")
    session.open()
    session.expect_frame(frame, "reopened after a first start")
    session.close()


def just_left_of_the_screen_comes_back_centred():
    """A window stored wholly left of the screen, its right edge touching it (Left=-1000,
    Width=1000: snapped to the right half of a left-hand monitor since unplugged), opens
    centred; one partly on the screen stays where it was."""
    session = Session("left-of-the-screen")
    write_settings(session.ini, (-1000, 100, 1000, 450))
    session.open()
    centred = ((SCREEN[0] - 1000) // 2, (SCREEN[1] - 450) // 2, 1000, 450)
    session.expect_frame(centred, "stored just left of the screen")
    session.close()
    # Openbox itself keeps some hundred pixels of a window on the screen.
    write_settings(session.ini, (-800, 100, 1000, 450))
    session.open()
    session.expect_frame((-800, 100, 1000, 450), "stored partly on the screen")
    session.close()


def comes_back_as_left():
    telling_output(Session("roundtrip"), check_roundtrip)


def comes_back_as_left_at_200_percent():
    telling_output(Session("roundtrip-scaled", {"QT_SCALE_FACTOR": "2"}), check_scaled)


if __name__ == "__main__":
    sys.exit(main([comes_back_as_left, mapped_at_stored_bounds_under_a_silent_manager,
                   comes_back_as_left_at_200_percent, first_start_on_a_small_screen,
                   just_left_of_the_screen_comes_back_centred]))
