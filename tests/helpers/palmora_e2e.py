"""The real Palmora under a virtual X server, driven the way a user drives it: the one harness
of every end-to-end check, the packaging checks and the bench.

Each check makes a throw-away home (data, runtime and config folders in a temporary folder)
and its own Xvfb, and starts build/palmora in it; it finds the window by its title, clicks
the button with xdotool, reads the screen back through Xlib and closes the window with
WM_DELETE_WINDOW, as a window manager would.
"""
import array
import atexit
import glob
import os
import re
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib

import xwindow
from testskip import skip
from Xlib import X, display, protocol

HERE = os.path.dirname(os.path.abspath(__file__))

RATE = 22050  # the clips' own rate: a recording needs no resampling to compare
FRAME = 0.01  # seconds per loudness frame
PROMPTS = os.path.join(HERE, "..", "..", "resources", "prompts")

# Design sizes of the window at 96 dpi, the Xvfb default.
LIST_WIDTH = 250
TIME_BAND_HEIGHT = 136
BUTTON_HEIGHT = 125

CREAM = (255, 251, 240)
SKY_BLUE = (166, 202, 240)


class CheckFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def log(message):
    print(message, flush=True)


def wait_for(what, probe, seconds=30.0):
    """Polls probe until it returns something true, and returns that; fails naming what did not
    happen. The deadlines are generous: a sanitized build on a busy machine is slow, and a poll
    ends as soon as its condition holds."""
    deadline = time.monotonic() + seconds
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise CheckFailed(f"timed out waiting for {what}")
        time.sleep(0.03)


def skip_unless(condition, why):
    if not condition:
        skip(why)


def need_tools(*names):
    for name in names:
        skip_unless(shutil.which(name), f"{name} is not installed (see tools/install-deps)")


_cleanups = []


def at_exit(function):
    """Runs function when the check ends, also when ctest ends it with SIGTERM."""
    _cleanups.append(function)


def run_cleanups(*_):
    while _cleanups:
        try:
            _cleanups.pop()()
        except Exception as error:  # one failed cleanup must not stop the others
            print(f"cleanup: {error}", file=sys.stderr)


def _terminated(number, _frame):
    run_cleanups()
    sys.exit(128 + number)


atexit.register(run_cleanups)
signal.signal(signal.SIGTERM, _terminated)


class Home:
    """A user's home for one check: data, runtime and config folders of its own."""

    def __init__(self, name):
        self.name = name
        self.root = tempfile.mkdtemp(prefix=f"palmora-{name}-")
        at_exit(lambda: shutil.rmtree(self.root, ignore_errors=True))
        self.runtime = os.path.join(self.root, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.data_home = os.path.join(self.root, "share")
        self.data_folder = os.path.join(self.data_home, "Orvel Project", "Palmora")
        self.artifacts = os.path.join(os.getcwd(), "e2e-artifacts", name)
        shutil.rmtree(self.artifacts, ignore_errors=True)

    def env(self, display_name=None):
        env = dict(os.environ)
        env.update(HOME=self.root, XDG_RUNTIME_DIR=self.runtime, XDG_DATA_HOME=self.data_home,
                   XDG_CONFIG_HOME=os.path.join(self.root, "config"), LC_ALL="C.UTF-8")
        # The audio server of this home, if a check starts one; never the user's own.
        env["PULSE_SERVER"] = "unix:" + os.path.join(self.runtime, "pulse", "native")
        # Nor the user's session bus, where a program claims its one copy: this home's, if a
        # check starts one (SessionBus).
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                     "DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"):
            env.pop(name, None)
        if display_name:
            env["DISPLAY"] = display_name
        return env

    def path(self, name):
        return os.path.join(self.data_folder, name)

    def read(self, name):
        try:
            with open(self.path(name), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def write(self, name, data):
        os.makedirs(self.data_folder, exist_ok=True)
        with open(self.path(name), "wb") as f:
            f.write(data)

    def keep(self, name, data):
        """Keeps a file for whoever reads a failure, under e2e-artifacts/ in the build."""
        os.makedirs(self.artifacts, exist_ok=True)
        with open(os.path.join(self.artifacts, name), "wb") as f:
            f.write(data)


class XServer:
    """Xvfb on a free display number, with a black root window."""

    def __init__(self, home, width=1920, height=1080, options=()):
        need_tools("Xvfb", "xdotool")
        read_end, write_end = os.pipe()
        # -noreset: the server keeps its state (RandR monitors too) between clients.
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset", "-br", *options],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        at_exit(self.stop)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        check(number.strip().isdigit(), "Xvfb did not start")
        self.display_name = ":" + number.decode().strip()
        self.env = home.env(self.display_name)
        self.x = display.Display(self.display_name)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)

    def run(self, *command):
        return subprocess.run(command, env=self.env, check=True, capture_output=True,
                              text=True).stdout

    def find_windows(self, pattern):
        """Ids of the viewable windows whose title matches pattern."""
        regex = re.compile(pattern)
        found = []
        for window in xwindow.windows(self.x):
            name = xwindow.title(self.x, window)
            if name and regex.search(name):
                try:
                    if window.get_attributes().map_state == X.IsViewable:
                        found.append(window.id)
                except Exception:
                    pass  # gone meanwhile
        return found

    def wait_window(self, pattern, seconds=20):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = self.find_windows(pattern)
            if found:
                return found[0]
            time.sleep(0.02)
        raise CheckFailed(f"no window titled /{pattern}/ within {seconds} s")

    def watch_maps(self):
        """A connection told of every top-level window as it is mapped; make it before the
        program starts, then ask it with first_map."""
        watcher = display.Display(self.display_name)
        watcher.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        watcher.sync()
        return watcher

    def first_map(self, watcher, pattern, seconds=30):
        """The first window titled pattern to be mapped, with its properties read the moment
        the map was told: (id, {property name: value})."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if not watcher.pending_events():
                select.select([watcher.fileno()], [], [], 0.05)
                continue
            event = watcher.next_event()
            if event.type != X.MapNotify:
                continue
            name = xwindow.title(watcher, event.window)
            if not name or not regex.search(name):
                continue
            properties = {}
            for atom in ("_NET_WM_ICON", "WM_HINTS"):
                try:
                    prop = event.window.get_full_property(watcher.intern_atom(atom), X.AnyPropertyType)
                except Exception:
                    prop = None
                properties[atom] = prop.value if prop else None
            return event.window.id, properties
        raise CheckFailed(f"no window titled /{pattern}/ was mapped within {seconds} s")

    def title(self, wid):
        return xwindow.title(self.x, self.x.create_resource_object("window", wid))

    def geometry(self, wid):
        """x, y, width and height of the window on the root window."""
        window = self.x.create_resource_object("window", wid)
        geo = window.get_geometry()
        pos = window.translate_coords(self.x.screen().root, 0, 0)
        return -pos.x, -pos.y, geo.width, geo.height

    def close(self, wid):
        """What a window manager does when the user closes a window."""
        window = self.x.create_resource_object("window", wid)
        event = protocol.event.ClientMessage(
            window=window, client_type=self.x.intern_atom("WM_PROTOCOLS"),
            data=(32, [self.x.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.x.flush()

    def click(self, wid, x, y):
        self.run("xdotool", "mousemove", "--window", str(wid), str(x), str(y), "click", "1")

    def grab(self, wid, box=None):
        """The window's pixels now, or those of box (x, y, width, height) inside it."""
        window = self.x.create_resource_object("window", wid)
        if box is None:
            geo = window.get_geometry()
            box = (0, 0, geo.width, geo.height)
        image = window.get_image(box[0], box[1], box[2], box[3], X.ZPixmap, 0xFFFFFFFF)
        return Image(box[2], box[3], image.data)


def start_openbox(xserver, env=None):
    """Openbox on the X server, once it manages windows. It says it manages the screen before it
    is ready: a window mapped in between is never managed, nor shown (a plain Qt window too,
    about one start in ten on a busy machine). Ready once it tells a window of this script's the
    frame it would add."""
    need_tools("openbox")
    openbox = subprocess.Popen(["openbox"], env=env or xserver.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    at_exit(lambda: openbox.poll() is None and (openbox.terminate(), openbox.wait(5)))
    disp = xserver.x
    root = disp.screen().root
    check_atom = disp.intern_atom("_NET_SUPPORTING_WM_CHECK")
    wait_for("openbox to manage the screen",
             lambda: root.get_full_property(check_atom, X.AnyPropertyType))
    probe = root.create_window(0, 0, 10, 10, 0, disp.screen().root_depth)
    extents = disp.intern_atom("_NET_FRAME_EXTENTS")

    def answered():
        check(openbox.poll() is None, f"openbox ended with {openbox.returncode}")
        xwindow.send_to_root(disp, probe.id, "_NET_REQUEST_FRAME_EXTENTS", [])
        time.sleep(0.1)
        return probe.get_full_property(extents, X.AnyPropertyType)

    wait_for("openbox to answer", answered)
    probe.destroy()
    disp.sync()
    return openbox


class Weston:
    """Weston's headless compositor, a Wayland session with no screen, its socket in the
    home's runtime folder."""

    SOCKET = "wayland-palmora"

    def __init__(self, home):
        need_tools("weston")
        skip_unless(glob.glob("/usr/lib/*/qt6/plugins/platforms/libqwayland-*.so"),
                    "Qt's Wayland platform is not installed (qt6-wayland, see tools/install-deps)")
        self.log_path = os.path.join(home.root, "weston.log")
        path = os.path.join(home.runtime, self.SOCKET)
        self.process = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", f"--socket={self.SOCKET}", "--no-config",
             "--idle-time=0", f"--log={self.log_path}"],
            env=home.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        at_exit(self.stop)
        # Weston makes the socket file and then listens on it: ready once a connection is taken.
        deadline = time.monotonic() + 20
        while not self._accepts(path):
            check(self.process.poll() is None, f"weston ended with {self.process.returncode}: "
                  f"{self.log()}")
            check(time.monotonic() < deadline, f"weston's socket is not ready: {self.log()}")
            time.sleep(0.02)

    @staticmethod
    def _accepts(path):
        if not os.path.exists(path):
            return False
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as probe:
            try:
                probe.connect(path)
                return True
            except OSError:
                return False

    def log(self):
        try:
            with open(self.log_path, errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return "(no log)"

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)


class SessionBus:
    """A private session bus in the home's runtime folder, for the services a check mocks."""

    CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

    def __init__(self, home):
        need_tools("dbus-daemon")
        try:
            import dbus
        except ImportError:
            skip("python3-dbus is not installed (see tools/install-deps)")
        path = os.path.join(home.runtime, "check-bus")
        config = os.path.join(home.root, "bus.conf")
        with open(config, "w") as f:
            f.write(self.CONFIG.format(socket=path))
        self.address = f"unix:path={path}"
        self.process = subprocess.Popen(["dbus-daemon", f"--config-file={config}", "--nofork"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        at_exit(self.stop)
        deadline = time.monotonic() + 20
        while True:
            try:
                self.bus = dbus.bus.BusConnection(self.address)
                break
            except dbus.exceptions.DBusException:
                check(self.process.poll() is None and time.monotonic() < deadline,
                      "the session bus did not start")
                time.sleep(0.02)
        self.daemon = self.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")

    def env(self, base):
        env = dict(base)
        env["DBUS_SESSION_BUS_ADDRESS"] = self.address
        return env

    def connections_of(self, pid):
        """The bus names of the connections process pid holds."""
        found = []
        for name in self.daemon.ListNames(dbus_interface="org.freedesktop.DBus"):
            try:
                if self.daemon.GetConnectionUnixProcessID(
                        name, dbus_interface="org.freedesktop.DBus") == pid:
                    found.append(str(name))
            except Exception:
                pass  # gone meanwhile
        return found

    def owner(self, name):
        """The unique name that owns name on the bus, or None."""
        import dbus
        try:
            return str(self.daemon.GetNameOwner(name, dbus_interface="org.freedesktop.DBus"))
        except dbus.exceptions.DBusException:
            return None

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)


class MockService:
    """A python-dbusmock service on a SessionBus: one name, its first object and interface;
    every call it takes is a line of its log."""

    def __init__(self, home, bus, name, path, interface):
        need_tools("/usr/bin/python3")
        skip_unless(subprocess.run(["/usr/bin/python3", "-c", "import dbusmock"],
                                   capture_output=True).returncode == 0,
                    "python3-dbusmock is not installed (see tools/install-deps)")
        self.bus = bus
        self.name = name
        self.interface = interface
        self.log_path = os.path.join(home.root, f"{name}.log")
        self.process = subprocess.Popen(
            ["/usr/bin/python3", "-m", "dbusmock", "-l", self.log_path, name, path, interface],
            env=bus.env(os.environ), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        at_exit(self.stop)
        wait_for(f"{name} on the bus", lambda: bus.bus.name_has_owner(name) or
                 check(self.process.poll() is None, f"the mock {name} ended"), 30)
        self.mock = bus.bus.get_object(name, path)
        self.paths = {path}

    def add_method(self, path, name, in_sig, out_sig, code):
        """A method on path; an object the service does not have yet is made with it."""
        if path in self.paths:
            self.bus.bus.get_object(self.name, path).AddMethod(
                self.interface, name, in_sig, out_sig, code,
                dbus_interface="org.freedesktop.DBus.Mock")
        else:
            self.mock.AddObject(path, self.interface, {}, [(name, in_sig, out_sig, code)],
                                dbus_interface="org.freedesktop.DBus.Mock")
            self.paths.add(path)

    def calls(self):
        """The calls taken so far: a method's name and its arguments as dbusmock writes them."""
        try:
            with open(self.log_path, encoding="utf-8") as f:
                return [line.split(" ", 1)[1].rstrip("\n") for line in f if " " in line]
        except FileNotFoundError:
            return []

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)


class PulseServer:
    """A PulseAudio server with one null sink, in the home's runtime folder."""

    def __init__(self, home):
        need_tools("pulseaudio", "pactl", "pacat", "parec")
        self.env = home.env()
        del self.env["PULSE_SERVER"]
        # As root the server has to be started by hand, with only what the check needs.
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--load=module-native-protocol-unix",
             "--load=module-null-sink sink_name=nullsink"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        at_exit(self.stop)
        deadline = time.monotonic() + 15
        while subprocess.run(["pactl", "info"], env=self.env, capture_output=True).returncode:
            check(time.monotonic() < deadline and self.process.poll() is None,
                  "the PulseAudio server did not start")
            time.sleep(0.05)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)


class Image:
    """A 24-bit ZPixmap as Xvfb gives it: blue, green, red and a pad byte per pixel."""

    def __init__(self, width, height, data):
        self.width = width
        self.height = height
        self.data = bytes(data)

    def pixel(self, x, y):
        i = (y * self.width + x) * 4
        return self.data[i + 2], self.data[i + 1], self.data[i]

    def ink(self, box, background, threshold=96):
        """The pixels of box, relative to it, that differ clearly from background."""
        x0, y0, w, h = box
        found = set()
        d = self.data
        r, g, b = background
        for y in range(y0, y0 + h):
            row = y * self.width * 4
            for x in range(x0, x0 + w):
                i = row + x * 4
                if abs(d[i + 2] - r) + abs(d[i + 1] - g) + abs(d[i] - b) > threshold:
                    found.add((x - x0, y - y0))
        return found

    def png(self):
        raw = bytearray()
        for y in range(self.height):
            row = self.data[y * self.width * 4:(y + 1) * self.width * 4]
            pixels = bytearray(self.width * 3)
            pixels[0::3] = row[2::4]
            pixels[1::3] = row[1::4]
            pixels[2::3] = row[0::4]
            raw += b"\0" + pixels

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body +
                    struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        return (b"\x89PNG\r\n\x1a\n" +
                chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + chunk(b"IEND", b""))


def bounding_box(ink):
    """left, top, right, bottom (inclusive) of the ink, or None."""
    if not ink:
        return None
    xs = [p[0] for p in ink]
    ys = [p[1] for p in ink]
    return min(xs), min(ys), max(xs), max(ys)


def overlap(a, b, shift=0):
    """How far two inks agree, 0 to 1 (intersection over union), b moved shift pixels left."""
    if not a and not b:
        return 1.0
    moved = {(p[0] - shift, p[1]) for p in b}
    return len(a & moved) / len(a | moved)


class Form:
    """The main window's regions, from its size: step text, time band, button, history."""

    def __init__(self, width, height):
        panel = width - LIST_WIDTH
        self.label_count = (0, 0, panel, height - TIME_BAND_HEIGHT - BUTTON_HEIGHT)
        self.label_time = (0, height - TIME_BAND_HEIGHT - BUTTON_HEIGHT, panel, TIME_BAND_HEIGHT)
        self.button = (4, height - BUTTON_HEIGHT + 4, panel - 8, BUTTON_HEIGHT - 8)
        self.list_box = (panel, 0, LIST_WIDTH, height)
        self.button_centre = (panel // 2, height - BUTTON_HEIGHT // 2)


# The desktops' looks a check can ask for, each as what gives Qt its palette: GNOME's dark
# theme through Debian's GTK platform theme, KDE's Breeze Dark through its kdeglobals.
LOOKS = ("light", "gnome-dark", "kde-dark")
BREEZE_DARK = """[Colors:Window]
BackgroundNormal=42,46,50
ForegroundNormal=252,252,252
[Colors:View]
BackgroundNormal=27,30,32
ForegroundNormal=252,252,252
[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252
[Colors:Tooltip]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252
[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252
"""


def look_env(home, look):
    """The environment of the program for look, one of LOOKS; the KDE one's colours go in the
    home's config folder."""
    if look == "light":
        return {}
    if look == "gnome-dark":
        skip_unless(glob.glob("/usr/lib/*/qt6/plugins/platformthemes/libqgtk3.so"),
                    "Qt's GTK platform theme is not installed (qt6-gtk-platformtheme, see "
                    "tools/install-deps)")
        return {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita:dark"}
    if look == "kde-dark":
        config = os.path.join(home.root, "config")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "kdeglobals"), "w") as f:
            f.write(BREEZE_DARK)
        return {"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "5"}
    raise ValueError(look)


def luminance(rgb):
    """WCAG 2's relative luminance of an sRGB colour."""
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def contrast(a, b):
    """WCAG 2's contrast ratio of two colours, 1 to 21."""
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


READABLE = 4.5  # WCAG 2 AA for body text


def text_on(image, box, ring=3):
    """The colours a text is drawn in and on inside box: the background as the commonest
    colour of the box's outer ring, where no text reaches (a button's face is a gradient, and
    a big caption's own colour may be the commonest inside it), the text as the pixel of the
    box that stands out from it most (a glyph's solid middle, not its smoothed edge).
    (text, background, ratio), or None where nothing stands out."""
    x0, y0, w, h = box
    counts = {}
    edge = {}
    d = image.data
    for y in range(y0, y0 + h):
        row = y * image.width * 4
        outer_row = y < y0 + ring or y >= y0 + h - ring
        for x in range(x0, x0 + w):
            i = row + x * 4
            key = (d[i + 2], d[i + 1], d[i])
            counts[key] = counts.get(key, 0) + 1
            if outer_row or x < x0 + ring or x >= x0 + w - ring:
                edge[key] = edge.get(key, 0) + 1
    background = max(edge, key=edge.get)
    text = max(counts, key=lambda c: contrast(c, background))
    if text == background:
        return None
    return text, background, contrast(text, background)


def measure_texts(image):
    """Each text of the window (step text, time, caption, history) as text_on finds it in a
    screenshot of the whole window."""
    form = Form(image.width, image.height)
    bx, by, bw, bh = form.button
    # Inside the button's frame, whose shading is not its caption.
    button = (bx + 8, by + 8, bw - 16, bh - 16)
    return {"step text": text_on(image, form.label_count),
            "time": text_on(image, form.label_time),
            "caption": text_on(image, button),
            "history": text_on(image, form.list_box)}


def check_readable(texts, what):
    """Every text found and at READABLE or better; returns the lines to log."""
    lines = []
    for name, found in texts.items():
        check(found is not None, f"{what}: no {name} on the screen")
        text, background, ratio = found
        lines.append(f"{what}: {name} {text} on {background}: {ratio:.2f}:1")
        check(ratio >= READABLE, f"{what}: the {name} reads at {ratio:.2f}:1 ({text} on "
              f"{background}), under {READABLE}:1")
    return lines


class Palmora:
    """One run of the real binary in a home, on an X server."""

    def __init__(self, binary, home, xserver, faketime=None, env=None, launcher=()):
        self.home = home
        self.xserver = xserver
        command = [*launcher, binary]
        run_env = dict(xserver.env if xserver else home.env())
        run_env.update(env or {})
        if faketime:
            need_tools("faketime")
            command = ["faketime", "-f", faketime] + command
            # libfaketime is preloaded ahead of a sanitized build's runtime; let it be.
            run_env["ASAN_OPTIONS"] = ":".join(
                filter(None, [run_env.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
        self.log_path = os.path.join(home.root, f"palmora-{time.monotonic_ns()}.log")
        self.log_file = open(self.log_path, "wb")
        self.started = time.monotonic()
        self.faketime = bool(faketime)
        # The signals that ask a program to end as a user's shell leaves them, whatever this
        # script was started with.
        self.process = subprocess.Popen(command, env=run_env, stdout=self.log_file,
                                        stderr=subprocess.STDOUT, preexec_fn=_default_signals)
        at_exit(self.kill)
        self.wid = None
        self.form = None

    def kill(self):
        """Under faketime the program itself is killed: the wrapper then ends and removes its
        semaphore and shared memory, which a killed wrapper leaves in /dev/shm, where a later
        wrapper given the same process id fails to start ("sem_open: File exists")."""
        if self.process.poll() is not None:
            return
        if self.faketime:
            try:
                os.kill(self.pid(), signal.SIGKILL)
                self.process.wait(10)
                return
            except (CheckFailed, ProcessLookupError, subprocess.TimeoutExpired):
                pass
        self.process.kill()
        self.process.wait()

    def output(self):
        self.log_file.flush()
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def pid(self):
        """The program's own process id: faketime runs it as its child."""
        if not self.faketime:
            return self.process.pid
        for entry in os.listdir("/proc"):
            try:
                with open(f"/proc/{entry}/stat") as f:
                    # The name in parentheses may hold spaces; the parent follows the state.
                    if int(f.read().rsplit(")", 1)[1].split()[1]) == self.process.pid:
                        return int(entry)
            except (OSError, ValueError, IndexError):
                continue
        raise CheckFailed("the program under faketime is not running")

    def alive(self):
        return self.process.poll() is None

    def wait_window(self, seconds=60):
        # A start with its libraries evicted from the page cache, on busy cores, has been seen
        # to take 16 s sanitized. A program that has ended shows no window: say so at once,
        # with what it printed.
        deadline = time.monotonic() + seconds
        while True:
            try:
                self.wid = self.xserver.wait_window(r"^Palmora \d", 0.5)
                break
            except CheckFailed:
                check(self.alive(), f"Palmora ended with {self.process.poll()} before its "
                      f"window showed; its output:\n{self.output()}")
                check(time.monotonic() < deadline, f"no window from Palmora within {seconds} s; "
                      f"its output:\n{self.output()}")
        _, _, width, height = self.xserver.geometry(self.wid)
        self.form = Form(width, height)
        return self.wid

    def title(self):
        return self.xserver.title(self.wid)

    def geometry(self):
        return self.xserver.geometry(self.wid)

    def click_button(self):
        self.xserver.click(self.wid, *self.form.button_centre)
        return time.monotonic()

    def grab(self, box=None):
        return self.xserver.grab(self.wid, box)

    def close(self):
        self.xserver.close(self.wid)

    def wait_exit(self, seconds=20):
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            raise CheckFailed(f"Palmora still runs {seconds} s after its window was closed")

    def expect_clean_exit(self, seconds=20):
        code = self.wait_exit(seconds)
        check(code == 0, f"Palmora ended with {code}; its output:\n{self.output()}")


def _default_signals():
    for number in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM):
        signal.signal(number, signal.SIG_DFL)


def text_left_edge(app):
    """Where the step text's ink begins, from the left of its label, or None for no text: the
    announcement's "まずは右：1回目" begins well left of step 1's "右：1回目", both leaning right.
    One column in four, each read as a slice of the blue channel: fast enough to poll."""
    x, y, w, h = app.form.label_count
    data = app.grab((x, y, w, h)).data
    stride = w * 4
    for column in range(0, w, 4):
        if min(data[column * 4::stride]) < CREAM[2] - 96:
            return column
    return None


def announcement_outlasts_a_stop(app, pid, stop_at=2.5, stopped_for=10.0):
    """Starts a run, stops the program's process stop_at seconds into the five-second
    announcement for stopped_for seconds and lets it go on: the ticks it missed count as one,
    so the announcement stays for the whole seconds it had left, and step 1 (with its prompts)
    comes neither at once nor in the first second. Returns when step 1 shows."""
    time.sleep(1.0)  # painted
    announcement = text_left_edge(app)
    check(announcement is not None, "no step text on the idle window")
    clicked = app.click_button()
    time.sleep(max(0.0, clicked + stop_at - time.monotonic()))
    check(text_left_edge(app) == announcement, "the announcement did not last 2.5 s")
    os.kill(pid, signal.SIGSTOP)
    stopped = time.monotonic()
    try:
        time.sleep(stopped_for)
    finally:
        os.kill(pid, signal.SIGCONT)
    resumed = time.monotonic()
    log(f"stopped {stopped - clicked:.2f} s after the click for {resumed - stopped:.2f} s")
    # The window's contents are the server's: readable while the program catches up.
    changed = None
    while time.monotonic() < resumed + 10:
        edge = text_left_edge(app)
        if edge is not None and edge > announcement + 50:
            changed = time.monotonic()
            break
        time.sleep(0.02)
    check(changed is not None, "step 1 did not come within 10 s of going on")
    after = changed - resumed
    log(f"step 1 came {after:.2f} s after going on, {changed - clicked - (resumed - stopped):.2f}"
        " s of running after the click")
    # The tick missed while stopped comes at once, and counts as one; each tick left after it
    # comes a second after the one before.
    due = 5 - int(stop_at) - 1
    check(due - 0.5 <= after <= due + 1.5,
          f"step 1 came {after:.2f} s after going on, where {due} s of the announcement were left")


def utf16_history(lines):
    """A history file as Palmora writes it."""
    return b"\xff\xfe" + "".join(line + "\r\n" for line in lines).encode("utf-16-le")


def main(checks):
    """Runs each check in turn; a failed one keeps its screenshots under e2e-artifacts/."""
    failed = 0
    for one in checks:
        log(f"== {one.__name__}")
        try:
            one()
            log(f"ok: {one.__name__}")
        except CheckFailed as error:
            failed += 1
            log(f"FAIL: {one.__name__}: {error}")
        except Exception:
            failed += 1
            log(f"FAIL: {one.__name__}:\n{traceback.format_exc()}")
        finally:
            run_cleanups()
    return 1 if failed else 0


class Mount:
    """A mount for one check, undone when the check ends however it ends."""

    def __init__(self, *arguments):
        self.target = arguments[-1]
        result = subprocess.run(["mount", *arguments], capture_output=True, text=True)
        self.mounted = result.returncode == 0
        self.error = result.stderr.strip()
        if self.mounted:
            at_exit(self.undo)

    def undo(self):
        if self.mounted:
            subprocess.run(["umount", self.target], check=False)
            self.mounted = False


def envelope(samples, rate, frame_seconds=0.01):
    """Loudness (root mean square) per frame of 16-bit mono samples."""
    frame = int(rate * frame_seconds)
    result = []
    for start in range(0, len(samples) - frame + 1, frame):
        part = samples[start:start + frame]
        result.append((sum(s * s for s in part) / frame) ** 0.5)
    return result


def read_wav(path):
    """The mono 16-bit samples and the rate of a PCM WAV file."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:4] == b"RIFF" and data[8:12] == b"WAVE", f"{path} is not a WAV file")
    pos = 12
    channels = rate = bits = None
    while pos + 8 <= len(data):
        kind, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if kind == b"fmt ":
            _, channels, rate, _, _, bits = struct.unpack("<HHIIHH", body[:16])
        elif kind == b"data":
            check(bits == 16, f"{path}: 16-bit PCM expected")
            samples = array.array("h", body[:len(body) // 2 * 2])
            if sys.byteorder != "little":
                samples.byteswap()
            if channels > 1:
                samples = array.array("h", (sum(samples[i:i + channels]) // channels
                                            for i in range(0, len(samples), channels)))
            return samples, rate
        pos += 8 + size + (size & 1)
    raise CheckFailed(f"{path} has no data")


def decimate(samples, factor=4):
    """Every `factor` samples averaged into one: enough of speech to tell prompts apart."""
    import numpy  # only the checks that listen need it
    samples = numpy.asarray(samples, dtype=float)
    whole = len(samples) // factor * factor
    return samples[:whole].reshape(-1, factor).mean(axis=1)


def identify(recorded, onset, clips, rate=RATE / 4, early=0.08, late=0.3, first_late=0.02):
    """How well each clip's waveform fits the recording where a sound begins at onset (a
    sample of the decimated recording, at rate).

    A busy machine's mixer drops or delays bits of a clip, which moves the rest of it, so the
    clip is matched in 0.1-second pieces, each where it fits best at the lag it follows: the
    lag may move anywhere from 0.08 s early to 0.3 s late, but each move costs an average
    piece's worth.
    The pieces' fits, weighted by their loudness, make the score: about 1 for the clip
    played, whole or with a dropout or two; a clip that only shares words with it stays well
    under (measured: 0.99 or, with two dropouts put in, 0.78; the closest other clip 0.58).
    Where the onset is only the moment a clip was asked for, first_late is how much later
    than that it may begin, and late how far its lag may move in all."""
    import numpy
    piece = int(0.1 * rate)
    starts = numpy.arange(max(0, onset - int(early * rate)), onset + int(late * rate))
    scores = {}
    for n, clip in clips.items():
        count = len(clip) // piece
        end = starts[-1] + count * piece
        padded = numpy.concatenate([recorded, numpy.zeros(max(0, end - len(recorded)))])
        fit = numpy.empty((count, len(starts)))
        weight = numpy.empty(count)
        for k in range(count):
            part = clip[k * piece:(k + 1) * piece]
            weight[k] = part @ part
            window = numpy.lib.stride_tricks.sliding_window_view(
                padded[starts[0] + k * piece:end - (count - k - 1) * piece], piece)
            norms = numpy.sqrt(numpy.einsum("ij,ij->i", window, window) * weight[k])
            fit[k] = numpy.divide(window @ part, norms, out=numpy.zeros(len(starts)),
                                  where=norms > 0) * weight[k]
        move = weight.mean()
        # The first piece starts at the onset, as heard; later pieces keep or move the lag.
        best = numpy.where(starts <= onset + int(first_late * rate), fit[0], -numpy.inf)
        for k in range(1, count):
            best = fit[k] + numpy.maximum(best, best.max() - move)
        scores[n] = float(best.max() / weight.sum()) if weight.sum() else 0.0
    return scores


def onsets(loudness, quiet, gap):
    """The frames where a sound begins after at least gap quiet frames."""
    found = []
    silent = gap
    for i, value in enumerate(loudness):
        if value > quiet:
            if silent >= gap:
                found.append(i)
            silent = 0
        else:
            silent += 1
    return found


def hear_first_two_prompts(home, xserver, start, first_within=0.3, second_late_within=0.25,
                           min_match=0.7, before_close=None):
    """Records a null sink's monitor while start() opens a Palmora on xserver and its button is
    clicked: prompt 0 must sound within first_within seconds of the click and the step-1 prompt
    five seconds after the click, never earlier and at most second_late_within later, with
    nothing in between. Both are timed from the click, as the program times them: the first
    sound may come late while the sound system opens its stream, and the second is not held to
    that lateness, each told apart
    from all nine clips by its waveform: its own clip matches best, by at least min_match and
    well ahead of every other. before_close(app), if given, looks at the window
    before it is closed."""
    pulse = PulseServer(home)
    # A stream of silence keeps the sink running: idle, its monitor would skip the gaps.
    silence = subprocess.Popen(["pacat", "--playback", "--format=s16le", f"--rate={RATE}",
                                "--channels=1", "/dev/zero"], env=pulse.env)
    at_exit(lambda: silence.poll() is None and silence.kill())
    recording_path = os.path.join(home.root, "monitor.raw")
    recording = open(recording_path, "wb")
    recorder = subprocess.Popen(
        ["parec", "-d", "nullsink.monitor", "--format=s16le", f"--rate={RATE}", "--channels=1",
         "--latency-msec=10"], env=pulse.env, stdout=recording)
    at_exit(lambda: recorder.poll() is None and recorder.kill())
    # A fresh server takes a second or two before its monitor delivers anything.
    deadline = time.monotonic() + 15
    while os.path.getsize(recording_path) < RATE * 2 // 5:
        check(time.monotonic() < deadline, "the null sink's monitor records nothing")
        time.sleep(0.02)

    app = start()
    app.wait_window()
    time.sleep(1.0)  # the clips are made ready after the first paint
    recording.flush()
    click_bytes = os.path.getsize(recording_path)
    click_frame = click_bytes // 2 / (RATE * FRAME)
    app.click_button()
    time.sleep(7.0)
    # A busy recorder lags: stop it only once it holds those seven seconds.
    deadline = time.monotonic() + 10
    while os.path.getsize(recording_path) < click_bytes + 7 * RATE * 2:
        check(time.monotonic() < deadline, "the null sink's monitor stopped recording")
        time.sleep(0.05)
    recorder.terminate()
    recorder.wait(10)
    recording.close()
    if before_close:
        before_close(app)
    app.close()
    app.expect_clean_exit()

    with open(recording_path, "rb") as f:
        samples = array.array("h", f.read())
    if sys.byteorder != "little":
        samples.byteswap()
    home.keep("monitor.raw", samples.tobytes())
    loudness = envelope(samples, RATE, FRAME)
    peak = max(loudness, default=0)
    check(peak > 100, f"nothing was heard (peak loudness {peak:.0f})")
    heard = onsets(loudness, peak * 0.02, 40)
    log("sounds began at " + ", ".join(f"{(i - click_frame) * FRAME:+.2f} s" for i in heard) +
        " from the click")
    check(len(heard) == 2, f"{len(heard)} sounds heard where 2 were due")
    first, second = heard
    check(-0.05 <= (first - click_frame) * FRAME <= first_within,
          f"the first sound began {(first - click_frame) * FRAME:+.2f} s from the click")
    # A few milliseconds early allow for where the click falls between two recorded frames.
    check(-0.05 <= (second - click_frame) * FRAME - 5.0 <= second_late_within,
          f"the second sound began {(second - click_frame) * FRAME:+.2f} s from the click")

    # Which prompt each sound is: its waveform against all nine clips.
    decimated = decimate(samples)
    clips = {}
    for n in range(9):
        clip, rate = read_wav(os.path.join(PROMPTS, f"MESSAGESOUND{n}.wav"))
        check(rate == RATE, f"prompt {n} is at {rate} Hz")
        clips[n] = decimate(clip)
    for onset, due in ((first, 0), (second, 1)):
        scores = identify(decimated, int(onset * RATE * FRAME / 4), clips)
        ranked = sorted(scores, key=scores.get, reverse=True)
        log(f"sound at {(onset - first) * FRAME:.2f} s, match per prompt: " +
            " ".join(f"{n}:{scores[n]:.2f}" for n in range(9)))
        check(ranked[0] == due and scores[due] > min_match and
              scores[due] - scores[ranked[1]] > 0.15,
              f"the sound at {(onset - first) * FRAME:.2f} s is not prompt {due}")


class Recording:
    """A null sink's monitor recorded from now until stop(), with the moment each sample was
    heard on this script's clock: the file's length is read every few milliseconds, and the
    reading that lags least within a few seconds of a moment dates the samples there (the
    sink's clock and this one part by a few milliseconds a minute, and a paused machine's
    catching up by more)."""

    def __init__(self, home, pulse):
        import threading
        # A stream of silence keeps the sink running: idle, its monitor would skip the gaps.
        self.silence = subprocess.Popen(
            ["pacat", "--playback", "--format=s16le", f"--rate={RATE}", "--channels=1",
             "/dev/zero"], env=pulse.env)
        at_exit(lambda: self.silence.poll() is None and self.silence.kill())
        self.path = os.path.join(home.root, f"monitor-{time.monotonic_ns()}.raw")
        self.file = open(self.path, "wb")
        self.recorder = subprocess.Popen(
            ["parec", "-d", "nullsink.monitor", "--format=s16le", f"--rate={RATE}",
             "--channels=1", "--latency-msec=10"], env=pulse.env, stdout=self.file)
        at_exit(lambda: self.recorder.poll() is None and self.recorder.kill())
        # A fresh server takes a second or two before its monitor delivers anything.
        deadline = time.monotonic() + 15
        while os.path.getsize(self.path) < RATE * 2 // 5:
            check(time.monotonic() < deadline, "the null sink's monitor records nothing")
            time.sleep(0.02)
        self.start = None
        self.readings = []
        self.running = True
        self.dater = threading.Thread(target=self._date, daemon=True)
        self.dater.start()

    def _date(self):
        while self.running:
            now = time.monotonic()
            start = now - os.path.getsize(self.path) / 2 / RATE
            self.start = start if self.start is None else min(self.start, start)
            self.readings.append((now, start))
            time.sleep(0.005)

    def seconds(self):
        return os.path.getsize(self.path) / 2 / RATE

    def stop(self):
        """The samples recorded, once the recording reaches the moment stop was called."""
        until = time.monotonic()
        deadline = until + 10
        while self.start is None or self.start + self.seconds() < until:
            check(time.monotonic() < deadline, "the null sink's monitor stopped recording")
            time.sleep(0.05)
        self.running = False
        self.dater.join()
        self.recorder.terminate()
        self.recorder.wait(10)
        self.silence.kill()
        self.file.close()
        with open(self.path, "rb") as f:
            samples = array.array("h", f.read())
        if sys.byteorder != "little":
            samples.byteswap()
        return samples

    def sample_at(self, moment, within=5.0):
        near = [start for now, start in self.readings if abs(now - moment) <= within]
        return int(round((moment - min(near, default=self.start)) * RATE))


def read_prompts():
    """The nine clips, decimated as decimate() does the recordings."""
    clips = {}
    for n in range(9):
        clip, rate = read_wav(os.path.join(PROMPTS, f"MESSAGESOUND{n}.wav"))
        check(rate == RATE, f"prompt {n} is at {rate} Hz")
        clips[n] = decimate(clip)
    return clips


# How much before it was asked for a recorded clip may seem to begin: the moments on both
# sides are read to a few milliseconds, and the first clip's reference is the earliest.
EARLY = 0.08


def hear_plays(samples, plays, late_within=0.4, first_late_within=None, min_match=0.7,
               keep=None):
    """Checks a recording against the clips asked for: plays lists (sample, clip), in order,
    where sample is the recorded sample at the moment the clip was asked for. A clip replaced
    by the next at once is never heard; every other is heard, beginning at most late_within
    seconds after it was asked for (the first, which may open the sound stream, at most
    first_late_within) and before the next is asked for, its own clip matching best by its
    waveform (as much of each of the nine as could play before the next clip was asked for),
    by at least min_match and well ahead of every other; and no sound begins anywhere else.
    Returns the table of what was heard."""
    loudness = envelope(samples, RATE, FRAME)
    peak = max(loudness, default=0)
    check(peak > 100, f"nothing was heard (peak loudness {peak:.0f})")
    due = []
    for k, (sample, clip) in enumerate(plays):
        following = plays[k + 1][0] if k + 1 < len(plays) else None
        if following is None or following - sample > 0.05 * RATE:
            due.append((sample, clip, following))
    decimated = decimate(samples)
    clips = read_prompts()
    rows, wrong = [], []
    allowed = []
    for k, (sample, clip, following) in enumerate(due):
        heard = clips
        allowed.append(late_within if k or first_late_within is None else first_late_within)
        if following is not None:
            length = (following - sample) // 4
            heard = {n: c[:length] for n, c in clips.items()}
            allowed[k] = min(allowed[k], (following - sample) / RATE)
        scores = identify(decimated, sample // 4, heard, early=EARLY, late=allowed[k] + 0.3,
                          first_late=allowed[k])
        ranked = sorted(scores, key=scores.get, reverse=True)
        ok = (ranked[0] == clip and scores[clip] > min_match and
              scores[clip] - scores[ranked[1]] > 0.15)
        at = (sample - due[0][0]) / RATE
        rows.append((at, clip, ranked[0], scores[clip], ok))
        log(f"{at:7.2f} s  prompt {clip}: " + ("heard" if ok else "NOT HEARD") +
            ", match per prompt " + " ".join(f"{n}:{scores[n]:.2f}" for n in range(9)))
        if not ok:
            wrong.append(f"prompt {clip} at {at:.2f} s (best match prompt {ranked[0]}, "
                         f"{scores[ranked[0]]:.2f}; its own {scores[clip]:.2f})")
    # Every sound that begins after a pause is one of those due. The loudness frames are
    # whole samples long, a little under FRAME.
    frame = int(RATE * FRAME)
    frames = [sample / frame for sample, _, _ in due]
    # The spoken prompts' own pauses last up to 0.3 s.
    for onset in onsets(loudness, peak * 0.02, 40):
        k = min(range(len(frames)), key=lambda k: abs(onset - frames[k]))
        if not -EARLY <= (onset - frames[k]) * frame / RATE <= allowed[k]:
            wrong.append(f"a sound at {(onset - frames[0]) * frame / RATE:.2f} s, where none "
                         "was due")
    if keep:
        keep("monitor.raw", samples.tobytes())
    check(not wrong, "; ".join(wrong))
    return rows
