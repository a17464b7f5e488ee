"""What the screen shows while the main window changes size under openbox, with and without a
compositing manager: the panel appears with its page over the untouched desktop, never as an
empty panel-sized rectangle holding the old pill; the capsule's hover toolbar and its drawer
open and close with the pill standing where it is. The screen is watched point by point as fast
as the X server answers (helpers/screen_watch), and photographed at the edges."""
import contextlib
import os
import shutil
import signal
import subprocess
import time
import unittest

from quillmere_harness import Desktop, exe_from_argv, read_png, run_cases, wait_for

EXE = exe_from_argv()[0]
WATCH = os.path.join(os.environ.get("QM_E2E_HELPERS", ""), "screen_watch")
# QM_SCREENSHOTS=<folder> keeps the photographs.
KEEP = os.environ.get("QM_SCREENSHOTS")
DESKTOP = "3070c0"
PANEL_GROUND = (0xf4, 0xf3, 0xef)
# Inside the panel's place (956, 52, 460, 680) on its bare ground, away from the pill.
SPOTS = [(962, 560), (1400, 700), (1200, 724)]


def rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def near(a, b, levels=6):
    return all(abs(p - q) <= levels for p, q in zip(a, b))


def on_the_way(colour, start, end, levels=6):
    """Each channel between its start and end value: a blend of the two."""
    return all(min(s, e) - levels <= c <= max(s, e) + levels for c, s, e in zip(colour, start, end))


def pixel(d, x, y):
    out = d.x("import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-")
    return out.strip().splitlines()[-1].split("#")[1][:6].lower()


def watch_screen(case, d, spots, act, frame_of=None):
    """The colours each spot showed, in order, from just before act() until it returns. With
    frame_of (a window), only those seen while the window and the manager's frame around it
    had their first or their last geometry: the manager changes a frame in steps (the new size
    where the window stands, then the move), and a point read between two of them shows a step,
    not a frame the program drew."""
    return seen_in(watch_samples(case, d, spots, act, frame_of))


def watch_samples(case, d, spots, act, frame_of=None):
    """As watch_screen, each change in the order read: (spot, colour, whether the program drew
    that frame, sweep). The spots are read in the order given, once per sweep."""
    watch = subprocess.Popen([WATCH, *(["--frame-of", str(frame_of)] if frame_of else []),
                              *[f"{x},{y}" for x, y in spots]],
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=d.env)
    lines = []
    try:
        while (line := watch.stdout.readline().strip()) != "watching":
            case.assertTrue(line, "the screen watch ended")
            lines.append(line)
        act()
    finally:
        out, _ = watch.communicate("stop\n", timeout=10)
    lines += out.splitlines()
    geometries = {}
    samples = []
    for line in lines:
        fields = line.split()
        if fields[0] == "frame":
            geometries[fields[1]] = fields[2:]
        else:
            samples.append(((int(fields[1]), int(fields[2])), rgb(fields[3]), fields[4], int(fields[5])))
    ends = {samples[0][2], samples[-1][2]} if samples else set()
    settled = {n for n, g in geometries.items() if geometries.get(n) in (geometries.get(e) for e in ends)}
    return [(spot, colour, not frame_of or n in settled, sweep) for spot, colour, n, sweep in samples]


def seen_in(samples):
    """The colours each spot showed in frames the program drew (every spot's first is seen)."""
    seen = {}
    for spot, colour, drawn, _ in samples:
        seen.setdefault(spot, [])
        if drawn:
            seen[spot].append(colour)
    return seen


def start_on_a_desktop(d, compositor):
    d.x("xsetroot", "-solid", "#" + DESKTOP)
    if compositor:
        d.procs.append(subprocess.Popen(["xcompmgr"], env=d.env))
    d.launch()
    d.wait_window("main")
    d.wait_page("main")
    d.eval("localStorage.setItem('quillmere_capsule_first_hint_v1', '1'); return null")


def mode_name(compositor):
    return "composited" if compositor else "plain"


def rounds_stalling_the_last(d):
    """Four numbered rounds, each with the window manager to stop for a moment or None: the
    manager in the last one only."""
    manager = next(p for p in d.procs if p.args[0] == "openbox")
    return enumerate([None, None, None, manager])


class BothModes:
    """Each case runs without and with a compositing manager."""

    def test_without_a_compositor(self):
        self.run_with(compositor=False)

    def test_with_a_compositor(self):
        self.run_with(compositor=True)


class Frames(BothModes, unittest.TestCase):

    def run_with(self, compositor):
        with Desktop(EXE, screen="1440x900x24", launch=False) as d:
            start_on_a_desktop(d, compositor)
            quiet = {**d.invoke("get_settings")["value"], "capsuleAutoHide": False}
            wait_for(lambda: d.invoke("save_settings", {"settings": quiet})["ok"], 10, "the settings")
            wait_for(lambda: d.eval("return !!document.getElementById('qm-main-panel-card')"), 20,
                     "the main panel")
            name = mode_name(compositor)
            for round_ in range(3):
                self.to_capsule(d)
                desktop = rgb(self.pixel(d, *SPOTS[0]))
                seen = self.watch_switch_to_panel(d)
                for spot, colours in seen.items():
                    before = [c for c in colours if not near(c, desktop)]
                    self.assertTrue(before, f"{name} {round_}: the panel never showed at {spot}")
                    # The page may fade in over the desktop; a black, white or pill-coloured frame
                    # lies off the way from the one to the other.
                    odd = [c for c in before if not on_the_way(c, desktop, PANEL_GROUND)]
                    self.assertEqual(odd, [], f"{name} {round_}: at {spot} the screen showed {odd[:1]} "
                                     f"before the panel's ground (all: {colours})")
            self.photograph(d, name)

    @staticmethod
    def pixel(d, x, y):
        return pixel(d, x, y)

    def to_capsule(self, d):
        d.eval("document.querySelector('[data-collapse]').click(); return null")
        wait_for(lambda: d.eval("return !!document.querySelector('[data-capsule-face]')"), 10, "the capsule")
        # The panel's place shows the bare desktop again.
        wait_for(lambda: all(self.pixel(d, x, y) == self.pixel(d, 200, 200) for x, y in SPOTS), 10,
                 "the desktop where the panel was")

    def watch_switch_to_panel(self, d):
        def switch():
            d.eval("const t = document.querySelector('[data-capsule-face] [data-capsule-title]');"
                   "t.dispatchEvent(new MouseEvent('dblclick', {bubbles: true})); return null")
            wait_for(lambda: d.eval("return !!document.getElementById('qm-main-panel-card')"), 10,
                     "the panel's page")
            wait_for(lambda: near(rgb(pixel(d, *SPOTS[0])), PANEL_GROUND), 10, "the panel on the screen")
        return watch_screen(self, d, SPOTS, switch)

    def photograph(self, d, name):
        """The capsule docked at the bottom-left and at the right edge, and the panel after a
        switch, kept when QM_SCREENSHOTS names a folder; each is checked for the pill."""
        settings = d.invoke("get_settings")["value"]
        places = [("bottom-left", 2, 900 - 44, "left"), ("right", 1440 - 280 - 2, 400, "right")]
        for where, x, y, edge in places:
            d.invoke("set_window_mode", {"mode": "panel"})
            d.invoke("save_settings", {"settings": {**settings, "capsuleAutoHide": False, "capsuleX": x,
                                                    "capsuleY": y, "capsuleDockEdge": edge}})
            d.invoke("set_window_mode", {"mode": "capsule"})
            wait_for(lambda: self.pixel(d, x + 140, y + 17) != self.pixel(d, 200, 200), 10,
                     f"the capsule at {where}")
            time.sleep(0.5)  # the pill's entrance settles
            self.keep(d, f"{name}-capsule-{where}.png")
        d.invoke("set_window_mode", {"mode": "panel"})
        wait_for(lambda: near(rgb(self.pixel(d, *SPOTS[0])), PANEL_GROUND), 10, "the panel")
        self.keep(d, f"{name}-panel-after-switch.png")

    @staticmethod
    def keep(d, file_name):
        keep_screen(d, file_name)


# The capsule floating mid-screen: its toolbar opens above it (the window grows 38 px upward) and
# GTK's tooltips, shown below the pointer, stay off the watched spots.
PILL = (600, 400, 280, 34)
AWAY = ("1000", "700")
# The pill's own ground along its top, clear of its text and its icon, and of the tooltips GTK shows
# below the pointer.
PILL_SPOTS = [(612, 403), (652, 403)]
# The toolbar's room above the pill, clear of the toolbar itself.
ROOM_SPOTS = [(606, 370), (874, 388)]
BLACK, WHITE = (0, 0, 0), (0xff, 0xff, 0xff)


def float_the_idle_pill(d, compositor):
    """The idle pill alone at PILL, the pointer away; returns the desktop's colour (a compositor
    paints it its own way)."""
    start_on_a_desktop(d, compositor)
    x, y, _, _ = PILL
    floating = {**d.invoke("get_settings")["value"], "capsuleAutoHide": False, "capsuleX": x,
                "capsuleY": y, "capsuleDockEdge": "none"}
    wait_for(lambda: d.invoke("save_settings", {"settings": floating})["ok"], 10, "the settings")
    d.x("xdotool", "mousemove", *AWAY)
    d.invoke("set_window_mode", {"mode": "capsule"})
    wait_for(lambda: d.eval("const f = document.querySelector('[data-capsule-face]');"
                            "return f && f.dataset.capsuleFace") == "idle", 10, "the idle pill")
    desktop = pixel(d, 200, 200)
    wait_for(lambda: pixel(d, *ROOM_SPOTS[0]) == desktop != pixel(d, *PILL_SPOTS[0]),
             10, "the pill alone on the desktop")
    time.sleep(0.5)  # the pill's entrance settles
    return desktop


def dock_the_pill_left(d, compositor, place, pill_spot):
    """The idle pill docked at the left edge at `place`, the pointer away; returns the desktop's
    colour."""
    start_on_a_desktop(d, compositor)
    x, y = place
    docked = {**d.invoke("get_settings")["value"], "capsuleAutoHide": False, "capsuleX": x,
              "capsuleY": y, "capsuleDockEdge": "left"}
    wait_for(lambda: d.invoke("save_settings", {"settings": docked})["ok"], 10, "the settings")
    d.x("xdotool", "mousemove", *AWAY)
    d.invoke("set_window_mode", {"mode": "capsule"})
    desktop = pixel(d, 200, 200)
    wait_for(lambda: pixel(d, *pill_spot) != desktop, 10, "the pill on the desktop")
    time.sleep(0.5)  # the pill's entrance settles
    return desktop


def wait_toolbar(d, desktop, shown):
    wait_for(lambda: d.eval("return !!document.querySelector('[data-capsule-toolbar]')") == shown,
             10, f"the toolbar {'shown' if shown else 'gone'} in the page")
    wait_for(lambda: (pixel(d, *ROOM_SPOTS[0]) == desktop) != shown, 10,
             f"the toolbar's room {'on' if shown else 'off'} the screen")


class ToolbarFrames(BothModes, unittest.TestCase):
    """The hover toolbar grows the capsule's window upward and shrinks it again. Without a
    compositor each spot goes straight from the old look to the new one: the pill's ground stays
    the pill's (its hover shade on the way), the room above shows the desktop until the page's
    toolbar is there, then only the toolbar's ground. The window manager's own steps in between
    (openbox gives the new size where the window stands before it moves it) are left out; xcompmgr
    paints them a moment later, so there no spot of the pill may show the empty window's black or
    white."""

    def run_with(self, compositor):
        with Desktop(EXE, screen="1440x900x24", launch=False) as d:
            self.desktop = float_the_idle_pill(d, compositor)
            x, y, width, height = PILL
            name = mode_name(compositor)
            for round_ in range(3):
                opened = self.watch_toolbar(d, (str(x + width // 2), str(y + height - 6)), True)
                self.check(opened, compositor, True, f"{name} {round_} opening")
                if round_ == 0 and KEEP:
                    keep_screen(d, f"{name}-capsule-toolbar-open.png")
                closed = self.watch_toolbar(d, AWAY, False)
                self.check(closed, compositor, False, f"{name} {round_} closing")

    def watch_toolbar(self, d, pointer, shown):
        def hover():
            d.x("xdotool", "mousemove", *pointer)
            wait_toolbar(d, self.desktop, shown)
            time.sleep(0.2)  # a late frame would show now
        return watch_screen(self, d, PILL_SPOTS + ROOM_SPOTS, hover, frame_of=d.windows()["main"]["xid"])

    def check(self, seen, compositor, opening, what):
        for spot in PILL_SPOTS:
            colours = seen[spot]
            self.assertTrue(colours, f"{what}: nothing seen at {spot}")
            first, last = colours[0], colours[-1]
            if compositor:
                empty = [c for c in colours if near(c, BLACK) or near(c, WHITE)]
                self.assertEqual(empty, [], f"{what}: the pill's ground at {spot} showed {empty[:1]} "
                                 f"(all: {colours})")
            else:
                odd = [c for c in colours if not on_the_way(c, first, last)]
                self.assertEqual(odd, [], f"{what}: the pill's ground at {spot} showed {odd[:1]} "
                                 f"(all: {colours})")
        if compositor:
            return
        desktop = rgb(self.desktop)
        for spot in ROOM_SPOTS:
            colours = seen[spot]
            room = colours[-1] if opening else colours[0]
            self.assertFalse(near(room, desktop), f"{what}: the toolbar's room never showed at {spot}")
            odd = [c for c in colours if not near(c, desktop) and not near(c, room)]
            self.assertEqual(odd, [], f"{what}: the toolbar's room at {spot} showed {odd[:1]} besides the "
                             f"desktop and its own ground (all: {colours})")


# The idle pill's title, where a click opens and closes its pick drawer (the three starter tasks:
# the window grows 172 px downward), and spots on the drawer's ground clear of its rows and of
# the title's tooltip below the pointer.
TITLE = ("640", "417")
DRAWER_SPOTS = [(604, 540), (700, 590), (860, 590)]


class DrawerFrames(BothModes, unittest.TestCase):
    """The idle pill's pick drawer grows the capsule's window downward and shrinks it again, with
    the toolbar open. The pill's ground stays the pill's. On closing, each spot of the drawer goes
    straight from the drawer's ground to the desktop, never through the empty window's ground;
    on opening it never shows black (the drawer's entrance over the page's own ground is the
    page's frame)."""

    def run_with(self, compositor):
        with Desktop(EXE, screen="1440x900x24", launch=False) as d:
            desktop = float_the_idle_pill(d, compositor)
            name = mode_name(compositor)
            # The last round with the manager stopped for a moment from the click on.
            for round_, stalled in rounds_stalling_the_last(d):
                d.x("xdotool", "mousemove", *TITLE)
                wait_toolbar(d, desktop, True)
                opened = self.watch_drawer(d, desktop, True, stalled)
                if round_ == 0 and KEEP:
                    keep_screen(d, f"{name}-capsule-drawer-open.png")
                closed = self.watch_drawer(d, desktop, False, stalled)
                self.check(opened, compositor, f"{name} {round_} opening")
                self.check(closed, compositor, f"{name} {round_} closing")
                check_drawer_closing(self, closed, DRAWER_SPOTS, desktop, f"{name} {round_} closing")
                d.x("xdotool", "mousemove", *AWAY)
                wait_toolbar(d, desktop, False)

    def watch_drawer(self, d, desktop, shown, stalled):
        return watch_screen(self, d, PILL_SPOTS + DRAWER_SPOTS,
                            lambda: click_the_title(d, desktop, shown, stalled, DRAWER_SPOTS[0]),
                            frame_of=d.windows()["main"]["xid"])

    def check(self, seen, compositor, what):
        for spot in PILL_SPOTS + DRAWER_SPOTS:
            self.assertTrue(seen[spot], f"{what}: nothing seen at {spot}")
            black = [c for c in seen[spot] if near(c, BLACK)]
            self.assertEqual(black, [], f"{what}: {spot} showed black (all: {seen[spot]})")
        for spot in PILL_SPOTS:
            colours = seen[spot]
            if compositor:
                odd = [c for c in colours if near(c, WHITE)]
            else:
                odd = [c for c in colours if not on_the_way(c, colours[0], colours[-1])]
            self.assertEqual(odd, [], f"{what}: the pill's ground at {spot} showed {odd[:1]} "
                             f"(all: {colours})")


def click_the_title(d, desktop, shown, stalled, drawer_spot):
    """Opens or closes the pill's drawer with a click on its title, the window manager (when given)
    stopped for a moment from the click on; returns once the drawer has settled."""
    # A click on the title acts once no second click has come: 210 ms.
    with manager_stopped(stalled, 0.3):
        d.x("xdotool", "click", "1")
    wait_for(lambda: d.eval("return !!document.querySelector('[data-capsule-drawer]')") == shown, 10,
             f"the drawer {'shown' if shown else 'gone'} in the page")
    wait_for(lambda: (pixel(d, *drawer_spot) == desktop) != shown, 10,
             f"the drawer {'on' if shown else 'off'} the screen")
    time.sleep(0.4)  # the drawer's entrance ends; a late frame would show now


def check_drawer_closing(case, seen, spots, desktop, what):
    """Each spot of a closing drawer goes straight from the drawer's ground to the desktop."""
    for spot in spots:
        colours = seen[spot]
        ground, last = colours[0], colours[-1]
        case.assertFalse(near(ground, rgb(desktop)), f"{what}: the drawer never showed at {spot}")
        case.assertTrue(near(last, rgb(desktop)), f"{what}: the drawer stayed at {spot}")
        # The drawer's ground is nearly white: the empty window's white lies a few levels off.
        odd = [c for c in colours if not near(c, ground, 3) and not near(c, last, 3)]
        case.assertEqual(odd, [], f"{what}: at {spot} the screen showed {odd[:1]} between the drawer "
                         f"and the desktop (all: {colours})")


# The capsule docked low at the left edge (its pill at 856-890): its pick drawer has no room below
# the pill, so the window grows and moves up at once, the pill 170 px higher and the drawer over
# the pill's place. Spots on the pill's rosy left ground (its right end is the drawer's colour),
# along its bottom when docked and its top when lifted, so clear of the title's tooltip (above the
# pointer there, below it here); and on the drawer's ground above the pill's place, between rows
# and below the tooltip.
LOW = (2, 856)
LOW_TITLE = ("42", "873")
LIFTED_TITLE = ("42", "703")
LOW_PILL_SPOTS = [(10, 886), (100, 886)]
LIFTED_PILL_SPOTS = [(10, 689), (100, 689)]
LOW_DRAWER_SPOTS = [(200, 787), (260, 787)]
# The toolbar's row above the docked pill, beside the toolbar.
LOW_TOOLBAR_SPOT = (14, 830)


def drawn_sweeps(samples):
    """What every spot showed at the end of each sweep read in a frame the program drew. A
    colour read in one of the manager's steps counts once a drawn frame still shows it."""
    state = {}
    for i, (spot, colour, drawn, sweep) in enumerate(samples):
        state[spot] = colour
        if drawn and (i + 1 == len(samples) or samples[i + 1][3] != sweep):
            yield state


def shown_in(samples):
    """The colours each spot showed in frames the program drew, in order."""
    seen = {}
    for state in drawn_sweeps(samples):
        for spot, colour in state.items():
            if not seen.setdefault(spot, []) or seen[spot][-1] != colour:
                seen[spot].append(colour)
    return seen


def seen_twice(samples, now, was):
    """The sweeps, in frames the program drew, in which a spot of the new place `now` showed
    something new while one of the old place `was` still showed its old look: the pill in both
    places. `now` must be read before `was` in each sweep: one paint of both never looks so."""
    first = {spot: colour for spot, colour, _, sweep in samples if sweep == 0}
    return [dict(state) for state in drawn_sweeps(samples)
            if any(state[s] != first[s] for s in now) and any(state[s] == first[s] for s in was)]


class LowDrawerFrames(BothModes, unittest.TestCase):
    """The pick drawer of a pill docked low opens with the window lifted for it, and closes with
    the window back in its place. The pill stands in one place at a time: its new place shows
    nothing new while its old place still shows it, in both directions. No spot shows black, and
    on closing the drawer's spots go straight from its ground to the desktop."""

    def run_with(self, compositor):
        with Desktop(EXE, screen="1440x900x24", launch=False) as d:
            desktop = dock_the_pill_left(d, compositor, LOW, LOW_PILL_SPOTS[0])
            name = mode_name(compositor)
            # The last round with the manager stopped for a moment from the click on.
            for round_, stalled in rounds_stalling_the_last(d):
                self.point_at(d, desktop, LOW_TITLE)
                opened = self.watch_drawer(d, desktop, True, stalled, LIFTED_PILL_SPOTS + LOW_PILL_SPOTS)
                if round_ == 0 and KEEP:
                    keep_screen(d, f"{name}-capsule-low-drawer-open.png")
                self.point_at(d, desktop, LIFTED_TITLE)
                closed = self.watch_drawer(d, desktop, False, stalled, LOW_PILL_SPOTS + LIFTED_PILL_SPOTS)
                what = f"{name} {round_}"
                twice = seen_twice(opened, LIFTED_PILL_SPOTS, LOW_PILL_SPOTS)
                self.assertEqual(twice, [], f"{what} opening: the pill lifted while still docked: {twice[:1]}")
                twice = seen_twice(closed, LOW_PILL_SPOTS, LIFTED_PILL_SPOTS)
                self.assertEqual(twice, [], f"{what} closing: the pill docked while still lifted: {twice[:1]}")
                for phase, samples in (("opening", opened), ("closing", closed)):
                    for spot, colours in shown_in(samples).items():
                        black = [c for c in colours if near(c, BLACK)]
                        self.assertEqual(black, [], f"{what} {phase}: {spot} showed black (all: {colours})")
                check_drawer_closing(self, shown_in(closed), LOW_DRAWER_SPOTS, desktop, f"{what} closing")
                d.x("xdotool", "mousemove", *AWAY)
                wait_for(lambda: pixel(d, *LOW_TOOLBAR_SPOT) == desktop, 10, "the toolbar gone")

    @staticmethod
    def point_at(d, desktop, title):
        d.x("xdotool", "mousemove", *title)
        wait_for(lambda: d.eval("return !!document.querySelector('[data-capsule-toolbar]')"), 10, "the toolbar")
        wait_for(lambda: pixel(d, *LOW_TOOLBAR_SPOT) != desktop or pixel(d, *LIFTED_PILL_SPOTS[0]) != desktop,
                 10, "the toolbar on the screen")
        time.sleep(0.5)  # the hover shades settle

    def watch_drawer(self, d, desktop, shown, stalled, pill_spots):
        # The toolbar's spot: when the pointer has left the pill, the toolbar goes too, a frame on.
        return watch_samples(self, d, pill_spots + LOW_DRAWER_SPOTS + [LOW_TOOLBAR_SPOT],
                             lambda: click_the_title(d, desktop, shown, stalled, LOW_DRAWER_SPOTS[0]),
                             frame_of=d.windows()["main"]["xid"])


# The capsule docked at the left edge: collapsed, it is a strip 14 px wide reaching below the
# pill's window (0, 400, 14, 96). Spots on the strip below the pill's window, and on the pill's
# ground along its top, clear of the pointer's tooltips.
DOCKED = (2, 400)
STRIP_SPOTS = [(3, 488), (7, 485)]
DOCKED_PILL_SPOTS = [(40, 404), (90, 404)]


class CollapseFrames(BothModes, unittest.TestCase):
    """The toolbar's collapse button turns the docked pill into its edge strip; a pointer moving
    over the strip brings the pill back. The page changes its whole face each way, so the new
    frame shows only with the page's frame for it: the strip never shows the black of a window
    area nobody has drawn yet, and the pill's place never shows black, nor an empty white bar
    (with the handle, or the toolbar, and no pill) before the pill."""

    def run_with(self, compositor):
        with Desktop(EXE, screen="1440x900x24", launch=False) as d:
            desktop = dock_the_pill_left(d, compositor, DOCKED, DOCKED_PILL_SPOTS[0])
            name = mode_name(compositor)
            # The last round with the manager stopped for a moment from the request on.
            for round_, stalled in rounds_stalling_the_last(d):
                collapsed = self.watch(d, STRIP_SPOTS, lambda: self.collapse(d, desktop, stalled))
                for spot, colours in collapsed.items():
                    self.check_strip(colours, f"{name} {round_} collapsing: the strip at {spot}")
                if round_ == 0 and KEEP:
                    keep_screen(d, f"{name}-capsule-collapsed.png")
                restored = self.watch(d, DOCKED_PILL_SPOTS + STRIP_SPOTS[:1],
                                      lambda: self.restore(d, desktop, stalled))
                for spot in DOCKED_PILL_SPOTS:
                    colours = restored[spot]
                    self.assertTrue(colours, f"nothing seen at {spot}")
                    odd = [c for c in colours if near(c, BLACK) or near(c, WHITE, 2)]
                    self.assertEqual(odd, [], f"{name} {round_} restoring: the pill's place at {spot} showed "
                                     f"{odd[:1]} (all: {colours})")
                self.check_strip(restored[STRIP_SPOTS[0]], f"{name} {round_} restoring: the strip at "
                               f"{STRIP_SPOTS[0]}")

    def watch(self, d, spots, act):
        return watch_screen(self, d, spots, act)

    @staticmethod
    def collapse(d, desktop, stalled):
        d.x("xdotool", "mousemove", "140", "417")
        wait_for(lambda: d.eval("return !!document.querySelector('[data-capsule-dock]')"), 10, "the toolbar")
        main = d.windows()["main"]
        bx, by = d.eval("const r = document.querySelector('[data-capsule-dock]').getBoundingClientRect();"
                        "return [r.x + r.width / 2, r.y + r.height / 2]")
        d.x("xdotool", "mousemove", str(round(main["x"] + bx)), str(round(main["y"] + by)))
        # The collapse goes out when the pill has docked out, 130 ms after the click.
        with manager_stopped(stalled, 0.2):
            d.x("xdotool", "click", "1")
        wait_for(lambda: d.eval("return !!document.querySelector('[data-capsule-handle]')"), 10,
                 "the handle in the page")
        wait_for(lambda: pixel(d, *STRIP_SPOTS[1]) != desktop, 10, "the strip on the screen")
        time.sleep(0.3)  # the handle's entrance ends; a late frame would show now
        d.x("xdotool", "mousemove", *AWAY)

    @staticmethod
    def restore(d, desktop, stalled):
        # A pointer that rests where the strip appears brings nothing back; one moving over it does.
        with manager_stopped(stalled, 0.1):
            d.x("xdotool", "mousemove", "6", "430", "sleep", "0.05", "mousemove", "7", "440")
        wait_for(lambda: d.eval("return !document.querySelector('[data-capsule-handle]')"), 10,
                 "the pill in the page")
        wait_for(lambda: pixel(d, *DOCKED_PILL_SPOTS[0]) != desktop, 10, "the pill on the screen")
        time.sleep(0.4)  # the pill's spring ends; a late frame would show now
        d.x("xdotool", "mousemove", *AWAY)
        wait_for(lambda: d.eval("return !document.querySelector('[data-capsule-toolbar]')"), 10,
                 "the toolbar gone")

    def check_strip(self, colours, what):
        # The handle's entrance starts from the page's own white ground.
        self.assertTrue(colours, f"{what}: nothing seen")
        self.assertEqual([c for c in colours if near(c, BLACK)], [], f"{what} showed black (all: {colours})")


@contextlib.contextmanager
def manager_stopped(manager, seconds):
    """The window manager (when given) stopped from the start of the block until `seconds`
    after its end."""
    if manager is None:
        yield
        return
    os.kill(manager.pid, signal.SIGSTOP)
    try:
        yield
        time.sleep(seconds)
    finally:
        os.kill(manager.pid, signal.SIGCONT)


def keep_screen(d, file_name):
    path = os.path.join(d.tmp, file_name)
    subprocess.run(["import", "-window", "root", f"png24:{path}"], env=d.env, check=True, timeout=30)
    read_png(path)  # a whole screen was written
    if KEEP:
        shutil.copyfile(path, os.path.join(KEEP, file_name))


if __name__ == "__main__":
    run_cases()
