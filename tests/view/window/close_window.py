#!/usr/bin/env python3
"""Asks the window titled TITLE on $DISPLAY to close, as a window manager's close button does
(a WM_DELETE_WINDOW message): python3 close_window.py TITLE. Exit 1 when no window has it."""
import ctypes
import ctypes.util
import sys


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


def main():
    title = sys.argv[1].encode()
    x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XInternAtom.restype = ctypes.c_ulong
    for f in (x.XDefaultRootWindow, x.XFlush, x.XCloseDisplay):
        f.argtypes = [ctypes.c_void_p]
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                             ctypes.POINTER(ctypes.c_uint)]
    x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.POINTER(Event)]
    display = x.XOpenDisplay(None)
    if not display:
        print("close_window: no display", file=sys.stderr)
        return 1

    def windows(at):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not x.XQueryTree(display, at, ctypes.byref(root), ctypes.byref(parent),
                            ctypes.byref(children), ctypes.byref(count)):
            return
        for i in range(count.value):
            yield children[i]
            yield from windows(children[i])

    protocols = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    delete = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    found = 0
    for w in windows(x.XDefaultRootWindow(display)):
        name = ctypes.c_char_p()
        if x.XFetchName(display, w, ctypes.byref(name)) and name.value == title:
            e = Event()
            e.client.type = 33  # ClientMessage
            e.client.window = w
            e.client.message_type = protocols
            e.client.format = 32
            e.client.data[0] = delete
            x.XSendEvent(display, w, 0, 0, ctypes.byref(e))
            found += 1
    x.XFlush(display)
    x.XCloseDisplay(display)
    return 0 if found else 1


if __name__ == "__main__":
    sys.exit(main())
