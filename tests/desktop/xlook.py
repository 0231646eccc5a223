#!/usr/bin/python3
"""Looks at X displays for the desktop tests, over one connection per display.

Started once by lib.sh beside a test script, it answers one request per line on its standard
input, so that a look at the screen costs a round trip instead of a new process.

Request: ID <TAB> DISPLAY <TAB> COMMAND [<TAB> ARG...]
Answer:  ID <TAB> STATUS <TAB> TEXT
STATUS is 0 for yes (or a value found), 1 for no (TEXT then says what was seen instead),
2 for a request that could not be answered. Windows are told by their decimal ids; a
window id may be given in decimal or as 0x... hexadecimal. A list is one line, its items
separated by spaces. The helper ends when its input ends or the script that started it has.

Commands:
  windows PID|-            the visible windows of the process, or with a WM_NAME, in the
                           order xdotool's search gives them (no for none)
  captions PID|-           their captions, quoted, or "none"
  window CAPTION PID|-     the first visible window captioned exactly CAPTION
  override-windows PID     the visible override-redirect windows of the process
  caption W                its _NET_WM_NAME, else its WM_NAME
  geometry W               "X Y WIDTH HEIGHT" of its client area on the screen
  geometry-is W X Y WIDTH HEIGHT
  gone W                   unmapped, or no longer there
  override W               override-redirect
  active [W]               _NET_ACTIVE_WINDOW (is W)
  focus                    the client window (with WM_STATE) that holds the keyboard focus
  property W|root NAME     the property's value: atom names, numbers or strings
  has-atom W NAME ATOM     the property (a list of atoms) holds ATOM
  frame W                  "LEFT RIGHT TOP BOTTOM" of the window manager's frame around W
  workarea                 the first "X Y WIDTH HEIGHT" of the root's _NET_WORKAREA
  pixel X Y                RRGGBB of the screen's pixel (ask the display that shows the screen)
  window-pixel W X Y       RRGGBB of the window's pixel, as the window holds it
  shows W RRGGBB           the window shows that colour (a no lists the colours it shows)
  picture W                a hash of the window's picture
  picture-is-not W HASH
  area-picture X Y WIDTH HEIGHT
                           a hash of that part of the screen
  wait SECONDS COMMAND [ARG...]
                           asks COMMAND again at each event of the display (a window mapped,
                           unmapped, configured, a property changed, the focus moved) and
                           at least every tenth of a second, until it says yes or the time
                           is up; answers as COMMAND last did
"""

import array
import hashlib
import os
import select
import sys
import time

from Xlib import X, Xatom, display, error, ext

# Only core requests are made. python-xlib keeps the events of extensions in one table for
# every connection, which a second display whose extensions number their events otherwise
# breaks as it connects.
ext.__extensions__ = []

POLL = 0.1
WINDOW_EVENTS = X.StructureNotifyMask | X.PropertyChangeMask | X.FocusChangeMask
ROOT_EVENTS = X.SubstructureNotifyMask | X.PropertyChangeMask | X.FocusChangeMask

# A window gone between two requests about it is answered for as gone.
LOST = (error.BadWindow, error.BadDrawable, error.BadMatch, error.BadValue)

# The commands that take a window first, whose events a wait on them asks for.
ABOUT_A_WINDOW = {"caption", "geometry", "geometry-is", "gone", "override", "active", "property",
                  "has-atom", "frame", "window-pixel", "shows", "picture",
                  "picture-is-not"}


class No(Exception):
    """A command's "no", with what it saw instead."""


class Look:
    """One display's connection and the commands asked of it."""

    def __init__(self, name):
        self.d = display.Display(name)
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=ROOT_EVENTS)
        self.atoms = {}
        self.watched = set()

    def atom(self, name):
        if name not in self.atoms:
            self.atoms[name] = self.d.intern_atom(name)
        return self.atoms[name]

    def window(self, text):
        if text == "root":
            return self.root
        return self.d.create_resource_object("window", int(text, 0))

    # ---- properties

    def prop(self, w, name):
        reply = w.get_full_property(self.atom(name), X.AnyPropertyType)
        if reply is None:
            raise No(f"no {name}")
        return reply

    def prop_text(self, w, name):
        reply = self.prop(w, name)
        if reply.format == 8:
            text = reply.value.decode("utf-8", "replace") if isinstance(reply.value, bytes) else reply.value
            return " ".join(part for part in text.split("\0") if part)
        if reply.property_type == Xatom.ATOM:
            return " ".join(self.d.get_atom_name(a) for a in reply.value)
        return " ".join(str(v) for v in reply.value)

    def caption_of(self, w):
        for name in ("_NET_WM_NAME", "WM_NAME"):
            try:
                text = self.prop(w, name).value
            except (No, *LOST):
                continue
            if isinstance(text, bytes):
                text = text.decode("utf-8", "replace")
            return text.replace("\n", " ").replace("\t", " ")
        return ""

    def wm_name_of(self, w):
        """WM_NAME alone, the name that xdotool's search matches."""
        try:
            reply = self.prop(w, "WM_NAME")
        except (No, *LOST):
            return ""
        encoding = "latin-1" if reply.property_type == Xatom.STRING else "utf-8"
        value = reply.value if isinstance(reply.value, bytes) else reply.value.encode()
        return value.decode(encoding, "replace")

    def pid_of(self, w):
        try:
            return self.prop(w, "_NET_WM_PID").value[0]
        except (No, IndexError, *LOST):
            return None

    # ---- the window tree

    def viewable(self, w):
        try:
            return w.get_attributes().map_state == X.IsViewable
        except LOST:
            return False

    def search(self, pid=None):
        """The visible windows of the process, or with a caption: each level of the tree
        before the levels below it, as xdotool's search lists them."""
        found = []

        def matches(w):
            if not self.viewable(w):
                return False
            if pid is not None:
                return self.pid_of(w) == pid
            return self.wm_name_of(w) != ""

        def walk(parent):
            try:
                children = parent.query_tree().children
            except LOST:
                return
            found.extend(c.id for c in children if matches(c))
            for child in children:
                walk(child)

        walk(self.root)
        return found

    def captions_text(self, ids):
        return " ".join(f'"{self.caption_of(self.window(str(i)))}"' for i in ids) or "none"

    @staticmethod
    def pid_arg(text):
        return None if text in ("", "-") else int(text)

    def absolute(self, w):
        geometry = w.get_geometry()
        at = self.root.translate_coords(w, -geometry.border_width, -geometry.border_width)
        return at.x, at.y, geometry.width, geometry.height

    def top_level(self, w):
        while True:
            parent = w.query_tree().parent
            if parent.id == self.root.id:
                return w
            w = parent

    def has_wm_state(self, w):
        try:
            return w.get_full_property(self.atom("WM_STATE"), X.AnyPropertyType) is not None
        except LOST:
            return False

    def client_below(self, w):
        try:
            children = w.query_tree().children
        except LOST:
            return None
        for child in children:
            if self.has_wm_state(child):
                return child
        for child in children:
            found = self.client_below(child)
            if found is not None:
                return found
        return None

    # ---- pixels

    def image(self, w, x=0, y=0, width=None, height=None):
        """The ZPixmap of a part of the window (the whole unless told) that lies on the
        screen, as 32-bit pixels with their red, green and blue masks."""
        geometry = w.get_geometry()
        width = geometry.width if width is None else width
        height = geometry.height if height is None else height
        if w.id != self.root.id:
            ax, ay, _, _ = self.absolute(w)
            screen = self.root.get_geometry()
            x, y = max(x, -ax), max(y, -ay)
            width = min(width, screen.width - ax - x)
            height = min(height, screen.height - ay - y)
        if width <= 0 or height <= 0:
            raise No("not on the screen")
        reply = w.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        masks = self.masks(reply.visual or self.visual_of(w), reply.depth)
        bits = self.bits_per_pixel(reply.depth)
        if bits != 32:
            raise ValueError(f"a {bits}-bit image, not 32")
        pixels = array.array("I", reply.data)
        if (self.d.display.info.image_byte_order == X.MSBFirst) != (sys.byteorder == "big"):
            pixels.byteswap()
        return pixels, masks

    def visual_of(self, w):
        return w.get_attributes().visual

    def bits_per_pixel(self, depth):
        for form in self.d.display.info.pixmap_formats:
            if form.depth == depth:
                return form.bits_per_pixel
        return 0

    def masks(self, visual_id, depth):
        for screen in self.d.display.info.roots:
            for allowed in screen.allowed_depths:
                for visual in allowed.visuals:
                    if visual.visual_id == visual_id:
                        return visual.red_mask, visual.green_mask, visual.blue_mask
        if depth in (24, 32):
            return 0xFF0000, 0x00FF00, 0x0000FF
        raise ValueError(f"no visual {visual_id}")

    @staticmethod
    def rgb(pixel, masks):
        def channel(mask):
            shift = (mask & -mask).bit_length() - 1
            return ((pixel & mask) >> shift) * 255 // (mask >> shift)

        return "%02X%02X%02X" % tuple(channel(m) for m in masks)

    def colours_of(self, w):
        pixels, masks = self.image(w)
        return sorted({self.rgb(p, masks) for p in set(pixels)})

    def picture_of(self, w, *area):
        pixels, masks = self.image(w, *area)
        keep = masks[0] | masks[1] | masks[2]
        return hashlib.md5(array.array("I", (p & keep for p in pixels)).tobytes()).hexdigest()

    # ---- commands: each returns its answer or raises No

    def do_windows(self, pid):
        ids = self.search(self.pid_arg(pid))
        if not ids:
            raise No("")
        return " ".join(map(str, ids))

    def do_captions(self, pid):
        return self.captions_text(self.search(self.pid_arg(pid)))

    def do_window(self, caption, pid):
        ids = self.search(self.pid_arg(pid))
        for i in ids:
            w = self.window(str(i))
            if caption in (self.wm_name_of(w), self.caption_of(w)):
                return str(i)
        raise No(self.captions_text(ids))

    def do_override_windows(self, pid):
        ids = [i for i in self.search(self.pid_arg(pid)) if self.unmanaged(self.window(str(i)))]
        if not ids:
            raise No("")
        return " ".join(map(str, ids))

    def do_caption(self, w):
        return self.caption_of(self.window(w))

    def do_geometry(self, w):
        return "%d %d %d %d" % self.absolute(self.window(w))

    def do_geometry_is(self, w, *expected):
        seen = self.do_geometry(w)
        if seen != " ".join(expected):
            raise No(seen)
        return seen

    def do_gone(self, w):
        if self.viewable(self.window(w)):
            raise No(self.do_caption(w))
        return ""

    def unmanaged(self, w):
        try:
            return bool(w.get_attributes().override_redirect)
        except LOST:
            return False

    def do_override(self, w):
        if not self.unmanaged(self.window(w)):
            raise No("no")
        return "yes"

    def do_active(self, w=None):
        try:
            active = self.prop(self.root, "_NET_ACTIVE_WINDOW").value[0]
        except IndexError:
            raise No("none")
        if w is not None and active != int(w, 0):
            raise No(f'"{self.caption_of(self.window(str(active)))}"' if active else "none")
        if active == 0:
            raise No("none")
        return str(active)

    def do_focus(self):
        focus = self.d.get_input_focus().focus
        if not hasattr(focus, "id") or focus.id == self.root.id:
            raise No("none")
        w = focus
        while w.id != self.root.id:
            if self.has_wm_state(w):
                return str(w.id)
            w = w.query_tree().parent
        found = self.client_below(focus)
        if found is None:
            raise No(str(focus.id))
        return str(found.id)

    def do_property(self, w, name):
        return self.prop_text(self.window(w), name)

    def do_has_atom(self, w, name, atom):
        seen = self.prop_text(self.window(w), name)
        if atom not in seen.split():
            raise No(seen)
        return seen

    def do_frame(self, w):
        client = self.window(w)
        try:
            return self.prop_text(client, "_NET_FRAME_EXTENTS")
        except No:
            pass
        x, y, width, height = self.absolute(client)
        fx, fy, fw, fh = self.absolute(self.top_level(client))
        return f"{x - fx} {fx + fw - x - width} {y - fy} {fy + fh - y - height}"

    def do_workarea(self):
        return " ".join(self.prop_text(self.root, "_NET_WORKAREA").split()[:4])

    def do_pixel(self, x, y):
        pixels, masks = self.image(self.root, int(x), int(y), 1, 1)
        return self.rgb(pixels[0], masks)

    def do_window_pixel(self, w, x, y):
        pixels, masks = self.image(self.window(w), int(x), int(y), 1, 1)
        return self.rgb(pixels[0], masks)

    def do_shows(self, w, colour):
        colours = self.colours_of(self.window(w))
        if colour.upper() not in colours:
            raise No(" ".join(colours))
        return colour.upper()

    def do_picture(self, w):
        return self.picture_of(self.window(w))

    def do_area_picture(self, x, y, width, height):
        return self.picture_of(self.root, int(x), int(y), int(width), int(height))

    def do_picture_is_not(self, w, picture):
        seen = self.picture_of(self.window(w))
        if seen == picture:
            raise No(seen)
        return seen

    # ---- answering

    def answer(self, command, args):
        """(status, text) of one command."""
        handler = getattr(self, "do_" + command.replace("-", "_"), None)
        if handler is None or command == "wait":
            return 2, f"no command {command}"
        try:
            return 0, handler(*args)
        except No as no:
            return 1, str(no)
        except LOST as lost:
            return 1, f"gone ({type(lost).__name__})"
        except (TypeError, ValueError) as wrong:
            return 2, f"{command}: {wrong}"

    def watch(self, command, args):
        """Asks for the events of the window that the command is about."""
        if command not in ABOUT_A_WINDOW or not args or args[0] == "root":
            return
        w = self.window(args[0])
        if w.id not in self.watched:
            # A window already gone sends no events: the error is of no interest.
            w.change_attributes(onerror=error.CatchError(), event_mask=WINDOW_EVENTS)
            self.watched.add(w.id)

    def drain(self):
        while self.d.pending_events():
            self.d.next_event()

    def wait(self, seconds, command, *args):
        deadline = time.monotonic() + float(seconds)
        self.watch(command, args)
        self.d.sync()
        self.drain()
        while True:
            status, text = self.answer(command, args)
            left = deadline - time.monotonic()
            if status != 1 or left <= 0:
                return status, text
            if select.select([self.d.fileno()], [], [], min(POLL, left))[0]:
                self.drain()


class Helper:
    def __init__(self):
        self.looks = {}

    def look(self, name):
        if name not in self.looks:
            self.looks[name] = Look(name)
        return self.looks[name]

    def answer(self, name, command, args):
        # A display restarted under the same name is connected to again, once.
        for attempt in (1, 2):
            try:
                look = self.look(name)
                look.drain()
                if command == "wait":
                    if not args[1:]:
                        return 2, "wait SECONDS COMMAND [ARG...]"
                    return look.wait(*args)
                return look.answer(command, args)
            except (error.ConnectionClosedError, error.DisplayError, OSError) as broken:
                self.looks.pop(name, None)
                if attempt == 2:
                    return 2, f"display {name}: {broken}"
            except (error.XError, TypeError, ValueError) as other:
                return 2, f"{command}: {other}"

    def requests(self, parent):
        """The lines of the standard input, until it ends or the script that started the
        helper has (a program that the script started may hold the pipe open)."""
        pending = b""
        while True:
            if not select.select([0], [], [], 1)[0]:
                if os.getppid() != parent:
                    return
                continue
            chunk = os.read(0, 65536)
            if not chunk:
                return
            *lines, pending = (pending + chunk).split(b"\n")
            for line in lines:
                yield line.decode("utf-8", "replace")

    def serve(self, parent):
        for line in self.requests(parent):
            fields = line.split("\t")
            if len(fields) < 3:
                status, text, ident = 2, "ID DISPLAY COMMAND [ARG...]", fields[0]
            else:
                ident, name, command, *args = fields
                status, text = self.answer(name, command, args)
            text = str(text).replace("\n", " ").replace("\t", " ")
            sys.stdout.write(f"{ident}\t{status}\t{text}\n")
            sys.stdout.flush()


if __name__ == "__main__":
    Helper().serve(os.getppid())
