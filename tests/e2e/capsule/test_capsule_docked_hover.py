"""A capsule docked at the right edge of a 1440 x 900 screen under openbox, the pointer moved by
xdotool as a hand moves it: the edge strip that hides the capsule reaches below the pill, so a
pointer that restored it from there rests outside the pill, and the next strip appears under it."""
import time
import unittest

from quillmere_harness import Desktop, exe_from_argv, run_cases, wait_for

EXE = exe_from_argv()[0]
PILL = (1158, 300, 280, 34)
# The middle of the 14 px strip flush with the right edge.
STRIP_X = 1433


def face(d):
    return d.eval("const el = document.querySelector('[data-capsule-face]'); return el && el.dataset.capsuleFace")


def toolbar_shown(d):
    return d.eval("return !!document.querySelector('[data-capsule-toolbar]')")


def collapses(d):
    """Every "capsule-collapsed-changed" the page heard since record_events, as booleans."""
    return d.eval("return window.__collapses")


def glide(d, x, y0, y1):
    """Moves the pointer in small steps, as a hand does, from (x, y0) to (x, y1)."""
    step = 1 if y1 >= y0 else -1
    for y in range(y0, y1 + step, step * 3):
        d.x("xdotool", "mousemove", str(x), str(y))
    d.x("xdotool", "mousemove", str(x), str(y1))


class DockedHover(unittest.TestCase):

    def test_a_pointer_resting_below_the_pill_leaves_the_strip_hidden(self):
        with Desktop(EXE, screen="1440x900x24") as d:
            d.wait_window("main")
            d.wait_page("main")
            d.eval("localStorage.setItem('quillmere_capsule_first_hint_v1', '1'); return null")
            settings = d.invoke("get_settings")["value"]
            x, y, _, height = PILL
            docked = {**settings, "capsuleDockEdge": "right", "capsuleX": x, "capsuleY": y}
            self.assertTrue(d.invoke("save_settings", {"settings": docked})["ok"])
            d.x("xdotool", "mousemove", "400", "700")
            d.invoke("set_window_mode", {"mode": "capsule"})
            wait_for(lambda: face(d) == "idle", 10, "the idle pill")
            d.eval("window.__collapses = [];"
                   "window.__quillmere.dispatch = ((dispatch) => function (name, payload) {"
                   "  if (name === 'capsule-collapsed-changed') window.__collapses.push(payload);"
                   "  return dispatch.apply(this, arguments); })(window.__quillmere.dispatch);"
                   "return null")
            # Left alone for 5 s, the docked capsule hides as a strip 96 px high at the edge.
            wait_for(lambda: face(d) == "handle", 10, "the edge strip")

            # Over the strip's lower part, below the pill's own height: the capsule comes back,
            # and the pointer, now outside the pill, brings no toolbar.
            below = y + height + 12
            glide(d, STRIP_X, below + 30, below)
            wait_for(lambda: face(d) == "idle", 5, "the pill restored by hovering the strip")
            time.sleep(1.0)
            self.assertFalse(toolbar_shown(d), "no toolbar while the pointer is below the pill")

            # The pointer rests there: the capsule hides again once, and the strip that appears
            # under the resting pointer is no reason to come back.
            wait_for(lambda: face(d) == "handle", 10, "the strip again")
            time.sleep(8.0)
            self.assertEqual(face(d), "handle")
            self.assertEqual(collapses(d), [True, False, True])

            # A hand that comes over the strip at the pill's height brings the pill and its toolbar.
            d.x("xdotool", "mousemove", "1300", str(y + 12))
            glide(d, STRIP_X - 4, y + 30, y + 12)
            d.x("xdotool", "mousemove", str(STRIP_X), str(y + 12))
            wait_for(lambda: face(d) == "idle", 5, "the pill restored from its own height")
            wait_for(lambda: toolbar_shown(d), 5, "the toolbar under the pointer")


if __name__ == "__main__":
    run_cases()
