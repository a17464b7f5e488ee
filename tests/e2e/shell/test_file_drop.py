"""Drops from another program: a file dragged from a second client's window reaches the page of a
window that asks for file drops, and never reaches the main window's page, which asks for none.
The page's own drags still work in the main window."""
import os
import queue
import re
import subprocess
import threading

from quillmere_harness import DesktopCase, run_cases, wait_for

HELPERS = os.environ.get("QM_E2E_HELPERS", "")

# Records the drag events that reach the page, consecutive repeats folded.
RECORD_DRAGS = """
window.__dnd = [];
if (!window.__dndRecording) {
  window.__dndRecording = true;
  for (const kind of ['dragenter', 'dragover', 'drop']) {
    window.addEventListener(kind, (e) => {
      e.preventDefault();
      const entry = kind === 'drop' ? 'drop ' + [...e.dataTransfer.types].join(',') : kind;
      if (window.__dnd[window.__dnd.length - 1] !== entry) window.__dnd.push(entry);
    }, true);
  }
}
return true;
"""

# A draggable chip and a target on the page itself, as the cards' reordering uses them.
OWN_DRAG_PIECES = """
const piece = (top, text) => {
  const el = document.createElement('div');
  el.textContent = text;
  el.style.cssText = `position:fixed;left:20px;top:${top}px;width:160px;height:60px;` +
    'z-index:2147483647;background:#ccc';
  document.body.appendChild(el);
  return el;
};
const chip = piece(20, 'chip');
chip.draggable = true;
chip.addEventListener('dragstart', (e) => e.dataTransfer.setData('text/plain', 'card-7'));
const target = piece(300, 'target');
target.addEventListener('dragover', (e) => {
  e.preventDefault();
  window.__ownOver = true;
});
target.addEventListener('drop', (e) => {
  e.preventDefault();
  window.__ownDrop = e.dataTransfer.getData('text/plain');
});
window.__ownOver = false;
window.__ownDrop = null;
return true;
"""


class FileDrop(DesktopCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.source = None
        try:
            cls.place_windows()
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def place_windows(cls):
        cls.d.invoke("window_op", {"label": "main", "op": "position", "x": 1000, "y": 100})
        cls.d.invoke("open_window", {"label": "dropper", "url": "index.html?view=quick-capture",
                                     "fileDrop": True, "decorations": False})
        cls.d.wait_window("dropper")
        cls.d.wait_page("dropper")
        cls.d.invoke("window_op", {"label": "dropper", "op": "position", "x": 400, "y": 100})
        cls.source = subprocess.Popen(
            [os.path.join(HELPERS, "drag_source"), "file:///tmp/quillmere-drop/notes.txt"],
            stdout=subprocess.PIPE, text=True, env=cls.d.env)
        cls.lines = queue.Queue()
        threading.Thread(target=lambda: [cls.lines.put(l.strip()) for l in cls.source.stdout],
                         daemon=True).start()
        xid = re.fullmatch(r"ready (\d+)", cls.lines.get(timeout=20)).group(1)
        x, y = wait_for(lambda: cls.viewable_origin(xid), 10, "the drag source on the screen")
        cls.source_centre = (x + 80, y + 80)
        cls.pointer = None
        cls.pressed = False

    @classmethod
    def viewable_origin(cls, xid):
        info = cls.d.x("xwininfo", "-id", str(xid))
        if "IsViewable" not in info:
            return None
        return (int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1)),
                int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1)))

    @classmethod
    def tearDownClass(cls):
        if cls.source is not None:
            cls.source.terminate()
            cls.source.wait(5)
        super().tearDownClass()

    def tearDown(self):
        if self.pressed:
            self.release()

    def origin(self, label):
        """The window's client area on the screen once it stands where it was moved."""
        wanted = {"main": 1000, "dropper": 400}[label]
        xid = self.d.windows()[label]["xid"]
        return wait_for(lambda: (o := self.viewable_origin(xid)) and o[0] == wanted and o, 10,
                        f"{label} in its place")

    def centre(self, label):
        x, y = self.origin(label)
        w = self.d.windows()[label]
        return x + w["width"] // 2, y + w["height"] // 2

    def press(self, at):
        self.d.x("xdotool", "mousemove", str(at[0]), str(at[1]))
        self.d.x("xdotool", "mousedown", "1")
        self.pointer = at
        self.pressed = True

    def move(self, to, steps=12):
        (x0, y0), (x1, y1) = self.pointer, to
        for i in range(1, steps + 1):
            self.d.x("xdotool", "mousemove", str(x0 + (x1 - x0) * i // steps),
                     str(y0 + (y1 - y0) * i // steps))
        self.pointer = to

    def start_drag(self):
        """Presses on the drag source and moves until its drag has begun."""
        self.press(self.source_centre)
        self.move((self.source_centre[0] + 30, self.source_centre[1]), steps=3)
        self.wait_for_source("drag-begin")

    def hover_until(self, predicate, what):
        """Keeps the pointer moving by a point while waiting: a drag source speaks on motion only."""
        x, y = self.pointer
        step = [0]

        def nudged():
            step[0] += 1
            self.d.x("xdotool", "mousemove", str(x + step[0] % 2), str(y))
            return predicate()
        return wait_for(nudged, 15, what)

    def release(self):
        self.d.x("xdotool", "mouseup", "1")
        self.pressed = False

    def drags_seen(self, label):
        return self.d.eval("return window.__dnd", window=label)

    def wait_for_source(self, line):
        while self.lines.get(timeout=20) != line:
            pass

    def test_a_window_that_asks_for_drops_gets_the_file(self):
        self.d.eval(RECORD_DRAGS, window="dropper")
        self.start_drag()
        self.move(self.centre("dropper"))
        self.hover_until(lambda: "dragover" in self.drags_seen("dropper"), "the drag over the page")
        self.release()
        self.wait_for_source("drag-end")
        drop = wait_for(lambda: [e for e in self.drags_seen("dropper") if e.startswith("drop")], 15,
                        "the drop on the page")
        self.assertIn("text/uri-list", drop[0])

    def test_the_main_window_lets_no_drop_from_another_program_reach_its_page(self):
        self.d.eval(RECORD_DRAGS, window="main")
        self.d.eval(RECORD_DRAGS, window="dropper")
        self.start_drag()
        # Over the dropper first: once its page sees the drag, the drag is live and the
        # app has handled every earlier pointer position.
        self.move(self.centre("dropper"))
        self.hover_until(lambda: "dragover" in self.drags_seen("dropper"), "the drag over the dropper")
        main = self.centre("main")
        self.move(main)
        self.move((main[0] + 30, main[1] + 30), steps=3)
        self.release()
        self.wait_for_source("drag-end")
        self.assertEqual(self.drags_seen("main"), [])
        self.assertFalse([e for e in self.drags_seen("dropper") if e.startswith("drop")])

    def test_the_pages_own_drags_still_work_in_the_main_window(self):
        self.d.eval(OWN_DRAG_PIECES, window="main")
        x, y = self.origin("main")
        self.press((x + 100, y + 50))
        self.move((x + 100, y + 330), steps=16)
        self.hover_until(lambda: self.d.eval("return window.__ownOver", window="main"),
                         "the page's own drag over its target")
        self.release()
        self.assertEqual(wait_for(lambda: self.d.eval("return window.__ownDrop", window="main"), 15,
                                  "the drop on the page's own target"), "card-7")


if __name__ == "__main__":
    run_cases()
