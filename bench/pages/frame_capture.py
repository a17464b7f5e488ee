"""Grabs one region of an X screen as fast as the server answers and keeps each distinct frame
with the time it first showed. Python 3 standard library only (Xlib through ctypes).

    grabber = FrameGrabber(":5", (x, y, width, height))
    recorder = FrameRecorder(grabber)
    recorder.start(); ...; recorder.stop()
    for frame in recorder.frames: frame.at, frame.pixels   # time.monotonic(); B, G, R, x per pixel

`write_png` saves a frame (or a strip of frames side by side) for looking at.
"""
import ctypes
import ctypes.util
import struct
import threading
import time
import zlib

_ALL_PLANES = ctypes.c_ulong(0xFFFFFFFFFFFFFFFF)
_Z_PIXMAP = 2


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


def _xlib():
    lib = ctypes.CDLL(ctypes.util.find_library("X11"))
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    lib.XGetImage.restype = ctypes.POINTER(_XImage)
    lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return lib


class FrameGrabber:
    """Reads the pixels of region (x, y, width, height) of the display's root window."""

    def __init__(self, display, region):
        self.lib = _xlib()
        self.display = self.lib.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {display}")
        self.root = self.lib.XDefaultRootWindow(self.display)
        self.region = region

    def grab(self):
        x, y, w, h = self.region
        image = self.lib.XGetImage(self.display, self.root, x, y, w, h, _ALL_PLANES, _Z_PIXMAP)
        if not image:
            raise RuntimeError("XGetImage failed")
        try:
            img = image.contents
            if img.bits_per_pixel != 32:
                raise RuntimeError("only 32-bit screens are read here")
            stride = img.bytes_per_line
            raw = ctypes.string_at(img.data, stride * h)
            return raw if stride == w * 4 else b"".join(raw[r * stride:r * stride + w * 4] for r in range(h))
        finally:
            image.contents.destroy_image(ctypes.cast(image, ctypes.c_void_p))

    def close(self):
        if self.display:
            self.lib.XCloseDisplay(self.display)
            self.display = None


class Frame:
    def __init__(self, at, pixels):
        self.at = at
        self.ms = None  # set by the caller, from its own start
        self.pixels = pixels


class FrameRecorder:
    """Grabs in a thread until stopped; keeps a frame each time the pixels change."""

    def __init__(self, grabber):
        self.grabber = grabber
        self.frames = []
        self.grabs = 0
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)

    def start(self):
        self._thread.start()

    def stop(self):
        self._stop.set()
        self._thread.join()

    def _run(self):
        last = None
        while not self._stop.is_set():
            pixels = self.grabber.grab()
            now = time.monotonic()
            self.grabs += 1
            if pixels != last:
                self.frames.append(Frame(now, pixels))
                last = pixels


def equal_share(a, b, rect, width):
    """The share of the pixels of rect (x, y, w, h, within a frame `width` wide) equal in a and b."""
    x, y, w, h = rect
    same = total = 0
    for row in range(y, y + h):
        start = (row * width + x) * 4
        ra, rb = a[start:start + w * 4], b[start:start + w * 4]
        if ra == rb:
            same += w
        else:
            same += sum(1 for i in range(0, w * 4, 4) if ra[i:i + 3] == rb[i:i + 3])
        total += w
    return same / total if total else 1.0


def sampled_share(a, b, step=4):
    """The share of pixels equal in a and b, from every `step`-th pixel: cheap enough per frame."""
    if len(a) != len(b):
        return 0.0
    n = same = 0
    for i in range(0, len(a), 4 * step):
        n += 1
        same += a[i:i + 3] == b[i:i + 3]
    return same / n if n else 1.0


def scenes(frames, changed=0.005):
    """The frames at which the picture changes by more than `changed` of its pixels from the last
    such frame: a small thing moving (an animation) is the same scene."""
    out = []
    for f in frames:
        if not out or 1 - sampled_share(out[-1].pixels, f.pixels) > changed:
            out.append(f)
    return out


def mean_colour(pixels):
    """The average (r, g, b) of a frame, from every 16th pixel."""
    n = r = g = b = 0
    for i in range(0, len(pixels), 64):
        b += pixels[i]
        g += pixels[i + 1]
        r += pixels[i + 2]
        n += 1
    return (r // n, g // n, b // n) if n else (0, 0, 0)


def write_png(path, width, height, frames, gap=8):
    """Writes frames (BGRx pixels, each width x height) side by side, `gap` white pixels apart."""
    total = width * len(frames) + gap * (len(frames) - 1)
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for k, pixels in enumerate(frames):
            if k:
                rows.extend(b"\xff" * 3 * gap)
            line = pixels[y * width * 4:(y + 1) * width * 4]
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
            rows.extend(rgb)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", total, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 6)))
        f.write(chunk(b"IEND", b""))
