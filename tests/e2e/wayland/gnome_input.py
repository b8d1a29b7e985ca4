#!/usr/bin/python3
# Input and pictures for the GNOME cases: mutter offers no virtual-input or screencopy protocol,
# so keys, pointer moves and clicks go through one org.gnome.Mutter.RemoteDesktop session (its
# devices live as long as this process, so one run is one gesture) linked to a ScreenCast stream
# of the monitor, and pictures come from gnome-shell's Screenshot interface or, on bare mutter,
# from that stream through pipewiresrc. mutter adds a session's keyboard and pointer to the seat
# only with their first event, and that first key reaches a client as held when its keyboard
# entered, not as pressed: a gesture that needs its keys seen starts with `wake`, before the
# window that should see them is there. Steps run in the order given:
#   key NAME | press NAME | release NAME     a key by the evdev name below
#   move DX DY                               relative motion, logical pixels
#   to X Y                                   absolute, in the monitor's logical pixels
#   click BUTTON | down BUTTON | up BUTTON   left, right or middle
#   wake                                     brings the keyboard and the pointer to the seat
#   pause MS | await FILE                    wait; FILE must appear (the test says go on)
#   shot FILE                                gnome-shell's screenshot of every monitor, PNG
#   record FILE                              one frame of the stream, PNG (bare mutter)
#   windows                                  gnome-shell's windows: "app id|title|x y w h" a line
import os
import subprocess
import sys
import time

import dbus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

KEYS = {  # evdev key numbers (linux/input-event-codes.h)
    "esc": 1, "tab": 15, "a": 30, "x": 45, "z": 44, "enter": 28, "shift": 42, "ctrl": 29,
    "alt": 56, "super": 125, "space": 57,
}
BUTTONS = {"left": 0x110, "right": 0x111, "middle": 0x112}

DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
loop = GLib.MainLoop()


def interface(name, path, iface):
    return dbus.Interface(bus.get_object(name, path), iface)


def wait_for(predicate, seconds):
    context = loop.get_context()
    deadline = time.monotonic() + seconds
    while not predicate():
        if time.monotonic() > deadline:
            return False
        context.iteration(False) or time.sleep(0.01)
    return True


class Session:
    """A screen-cast stream of the first monitor, linked to a remote-desktop session when
    input is wanted; the stream's PipeWire node is known once the session runs."""

    def __init__(self, connector, with_input):
        self.node = None
        self.desktop = None
        props = {}
        if with_input:
            path = interface("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                             "org.gnome.Mutter.RemoteDesktop").CreateSession()
            self.desktop = interface("org.gnome.Mutter.RemoteDesktop", path,
                                     "org.gnome.Mutter.RemoteDesktop.Session")
            session_id = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", path),
                                        "org.freedesktop.DBus.Properties").Get(
                "org.gnome.Mutter.RemoteDesktop.Session", "SessionId")
            props["remote-desktop-session-id"] = session_id
        cast_path = interface("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast",
                              "org.gnome.Mutter.ScreenCast").CreateSession(dbus.Dictionary(props, signature="sv"))
        self.cast = interface("org.gnome.Mutter.ScreenCast", cast_path, "org.gnome.Mutter.ScreenCast.Session")
        if not connector:
            connector = first_connector()
        self.stream = self.cast.RecordMonitor(connector, dbus.Dictionary({}, signature="sv"))
        bus.add_signal_receiver(self.added, "PipeWireStreamAdded", "org.gnome.Mutter.ScreenCast.Stream",
                                None, self.stream)
        (self.desktop or self.cast).Start()
        if not wait_for(lambda: self.node is not None, 5):
            sys.exit("the screen cast stream did not start")

    def added(self, node):
        self.node = int(node)

    def stop(self):
        if self.desktop:
            # The devices go with the session: let the last events reach the clients first.
            time.sleep(0.3)
        try:
            (self.desktop or self.cast).Stop()
        except dbus.DBusException:
            pass


def first_connector():
    config = interface("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                       "org.gnome.Mutter.DisplayConfig")
    _, monitors, _, _ = config.GetCurrentState()
    return str(monitors[0][0][0])


def shell_shot(path):
    # gnome-shell lets only a few bus names take screenshots; the screenshot tool's is one.
    if bus.request_name("org.gnome.Screenshot") != dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER:
        sys.exit("cannot own org.gnome.Screenshot")
    shot = interface("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot")
    ok, _ = shot.Screenshot(False, False, path)
    bus.release_name("org.gnome.Screenshot")
    if not ok:
        sys.exit("gnome-shell took no screenshot")


def shell_windows():
    # gnome-shell tells its windows only to the desktop portal's backends: this helper is one.
    bus.request_name("org.freedesktop.impl.portal.desktop.gnome")
    introspect = interface("org.gnome.Shell.Introspect", "/org/gnome/Shell/Introspect", "org.gnome.Shell.Introspect")
    for _, props in introspect.GetWindows().items():
        print(f"{props.get('app-id', '')}|{props.get('title', '')}|"
              f"{props.get('x', 0)} {props.get('y', 0)} {props.get('width', 0)} {props.get('height', 0)}")


def record(session, path):
    # mutter sends a frame when the stream starts and then only when something changes.
    subprocess.run(["gst-launch-1.0", "-q", "pipewiresrc", f"path={session.node}", "num-buffers=1", "!",
                    "videoconvert", "!", "pngenc", "snapshot=false", "!", "multifilesink",
                    f"location={path}.%d"], check=True, timeout=10, stdout=subprocess.DEVNULL)
    os.replace(f"{path}.0", path)


def main(steps):
    wants_input = any(s in ("wake", "key", "press", "release", "move", "to", "click", "down", "up") for s in steps)
    wants_stream = wants_input or "record" in steps
    session = Session(os.environ.get("GNOME_CONNECTOR"), wants_input) if wants_stream else None
    desktop = session.desktop if session else None
    i = 0
    try:
        while i < len(steps):
            step = steps[i]
            args = steps[i + 1:i + 3]
            if step in ("key", "press", "release"):
                code = KEYS[args[0]]
                if step != "release":
                    desktop.NotifyKeyboardKeycode(dbus.UInt32(code), True)
                if step == "key":
                    time.sleep(0.05)
                if step != "press":
                    desktop.NotifyKeyboardKeycode(dbus.UInt32(code), False)
                i += 2
            elif step == "move":
                desktop.NotifyPointerMotionRelative(float(args[0]), float(args[1]))
                i += 3
            elif step == "to":
                desktop.NotifyPointerMotionAbsolute(session.stream, float(args[0]), float(args[1]))
                i += 3
            elif step in ("click", "down", "up"):
                button = dbus.Int32(BUTTONS[args[0]])
                if step != "up":
                    desktop.NotifyPointerButton(button, True)
                if step == "click":
                    time.sleep(0.05)
                if step != "down":
                    desktop.NotifyPointerButton(button, False)
                i += 2
            elif step == "wake":
                desktop.NotifyKeyboardKeycode(dbus.UInt32(KEYS["shift"]), True)
                desktop.NotifyKeyboardKeycode(dbus.UInt32(KEYS["shift"]), False)
                desktop.NotifyPointerMotionRelative(1.0, 0.0)
                desktop.NotifyPointerMotionRelative(-1.0, 0.0)
                time.sleep(0.5)
                i += 1
            elif step == "pause":
                time.sleep(int(args[0]) / 1000)
                i += 2
            elif step == "await":
                if not wait_for(lambda: os.path.exists(args[0]), 50):
                    sys.exit(f"{args[0]} never appeared")
                i += 2
            elif step == "shot":
                shell_shot(args[0])
                i += 2
            elif step == "windows":
                shell_windows()
                i += 1
            elif step == "record":
                record(session, args[0])
                i += 2
            else:
                sys.exit(f"unknown step {step}")
    finally:
        if session:
            session.stop()


if __name__ == "__main__":
    main(sys.argv[1:])
