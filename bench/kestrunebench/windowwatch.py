"""The program's window on screen, watched through Xlib: when it maps and when the first paint shows."""
import ctypes.util
import threading
import time



class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class _Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


_X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)


STRIP_BLUE = (0x23, 0x81, 0xDE)


IS_VIEWABLE = 2


class WindowWatch(threading.Thread):
    """Polls the X server, every few milliseconds from launch, for the
    program's top-level window (the window manager's client list, by
    _NET_WM_PID) until it is viewable and drawn: for Kestrune, the caption
    strip's blue on screen at a point of the strip; for the others, a point
    in the middle of the window no longer the black of the bare root. Polling
    through libX11 in this process costs the X server a few requests per
    poll and starts no process."""

    POLL_S = 0.004

    def __init__(self, display, program, pids):
        super().__init__(daemon=True)
        self.program = program
        self.pids = pids  # callable: the tree's live process ids
        self.mapped_t = None
        self.drawn_t = None
        self.error = None
        self._quit = threading.Event()
        self._display_name = display.encode()

    def stop(self):
        self._quit.set()
        self.join(2)

    def _setup(self):
        x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
            ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                           ctypes.POINTER(_WindowAttributes)]
        x.XTranslateCoordinates.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
            ctypes.POINTER(ctypes.c_ulong)]
        x.XGetImage.restype = ctypes.POINTER(_Image)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x.XSetErrorHandler(_X_ERROR_HANDLER)
        return x

    def _property(self, x, dpy, window, atom):
        kind, fmt, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        if x.XGetWindowProperty(dpy, window, atom, 0, 4096, 0, 0, ctypes.byref(kind),
                                ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                                ctypes.byref(data)) != 0 or not data.value:
            return []
        # Format-32 properties come back as C longs.
        values = list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:count.value]) \
            if fmt.value == 32 else []
        x.XFree(data)
        return values

    def _pixel(self, x, dpy, root, px, py):
        image = x.XGetImage(dpy, root, px, py, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return None
        img = image.contents
        pixel = None
        if img.bits_per_pixel == 32:
            b, g, r = img.data[0], img.data[1], img.data[2]
            pixel = (r, g, b)
        x.XFree(img.data)
        x.XFree(image)
        return pixel

    def run(self):
        try:
            x = self._setup()
            dpy = x.XOpenDisplay(self._display_name)
            if not dpy:
                self.error = "cannot open the display"
                return
        except OSError as e:
            self.error = f"no libX11: {e}"
            return
        try:
            root = x.XDefaultRootWindow(dpy)
            client_list = x.XInternAtom(dpy, b"_NET_CLIENT_LIST", 0)
            wm_pid = x.XInternAtom(dpy, b"_NET_WM_PID", 0)
            owner = {}
            while not self._quit.is_set():
                t = time.time()
                try:
                    pids = self.pids()
                except RuntimeError:  # the tree grew while being read
                    continue
                for window in self._property(x, dpy, root, client_list):
                    if window not in owner:
                        got = self._property(x, dpy, window, wm_pid)
                        if not got:
                            continue
                        owner[window] = got[0]
                    if owner[window] not in pids:
                        continue
                    attributes = _WindowAttributes()
                    if not x.XGetWindowAttributes(dpy, window, ctypes.byref(attributes)) \
                            or attributes.map_state != IS_VIEWABLE:
                        continue
                    if self.mapped_t is None:
                        self.mapped_t = t
                    # A point of the strip clear of the logo and the marks; the
                    # middle of the window for the others.
                    px, py = ((100, 16) if self.program == "Kestrune"
                              else (attributes.width // 2, attributes.height // 2))
                    rx, ry, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
                    if not x.XTranslateCoordinates(dpy, window, root, px, py, ctypes.byref(rx),
                                                   ctypes.byref(ry), ctypes.byref(child)):
                        continue
                    pixel = self._pixel(x, dpy, root, rx.value, ry.value)
                    drawn = (pixel == STRIP_BLUE if self.program == "Kestrune"
                             else pixel not in (None, (0, 0, 0)))
                    if drawn:
                        self.drawn_t = t
                        return
                self._quit.wait(max(0.0, self.POLL_S - (time.time() - t)))
        finally:
            x.XCloseDisplay(dpy)
