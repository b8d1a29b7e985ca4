#!/usr/bin/env python3
# Takes a screenshot of one KWin output through KWin's ScreenShot2 D-Bus interface, in the
# output's device pixels, and writes it to standard output as a binary PPM (the end-to-end cases
# convert it), as grim does: the caller may be a user who cannot write where the test keeps it.
#   kwin_shot.py OUTPUT [--cursor]
# KWin writes raw 32-bit pixels into a pipe we hand it and answers with their layout; KWin must
# run with KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1, since this script is no trusted program.
import os
import sys
import threading

import dbus


def main():
    if len(sys.argv) < 2:
        print("usage: kwin_shot.py OUTPUT [--cursor]", file=sys.stderr)
        return 2
    output = sys.argv[1]
    read_end, write_end = os.pipe()
    chunks = []

    # KWin may write more than a pipe holds before it answers: read while the call waits.
    def drain():
        with os.fdopen(read_end, "rb") as pipe:
            while True:
                chunk = pipe.read(1 << 20)
                if not chunk:
                    break
                chunks.append(chunk)

    reader = threading.Thread(target=drain)
    reader.start()
    options = {"native-resolution": dbus.Boolean(True),
               "include-cursor": dbus.Boolean("--cursor" in sys.argv[2:])}
    try:
        shots = dbus.Interface(dbus.SessionBus().get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"),
                               "org.kde.KWin.ScreenShot2")
        layout = shots.CaptureScreen(output, options, dbus.types.UnixFd(write_end), timeout=10)
    finally:
        os.close(write_end)
        reader.join()
    data = b"".join(chunks)
    width, height, stride = int(layout["width"]), int(layout["height"]), int(layout["stride"])
    if len(data) < stride * height:
        print("kwin_shot.py: %d bytes for %dx%d" % (len(data), width, height), file=sys.stderr)
        return 1
    # QImage's 32-bit formats are 0xAARRGGBB words: B, G, R, A in memory on little-endian.
    rgb = bytearray(width * height * 3)
    for row in range(height):
        line = data[row * stride: row * stride + width * 4]
        out = row * width * 3
        rgb[out + 0: out + width * 3: 3] = line[2::4]
        rgb[out + 1: out + width * 3: 3] = line[1::4]
        rgb[out + 2: out + width * 3: 3] = line[0::4]
    sys.stdout.buffer.write(b"P6\n%d %d\n255\n" % (width, height))
    sys.stdout.buffer.write(rgb)
    return 0


if __name__ == "__main__":
    sys.exit(main())
