"""The main window's endless animations in the real application: they step, stop while nobody
can see the window (hidden, behind the X server's screen saver) and never play with GTK's
animations off."""

from quillmere_harness import Desktop, exe_from_argv, wait_for

# The endless animations running now, each with the easings of its keyframes.
LOOPS = """
  return document.getAnimations()
    .filter((a) => a.playState === 'running' && a.effect.getComputedTiming().iterations === Infinity)
    .map((a) => ({name: a.animationName, easings: [...new Set(a.effect.getKeyframes().map((k) => k.easing))]}));
"""


def eq(actual, expected, what):
    if actual != expected:
        raise AssertionError(f"{what}: {actual!r} != {expected!r}")


def started(exe, **options):
    d = Desktop(exe, **options)
    d.start()
    d.wait_page("main")
    d.wait_onboarding_seeded()
    wait_for(lambda: d.eval("return !!document.querySelector('[data-face=\"panel\"] [data-task-card]')"), 30,
             "the panel's cards")
    return d


def loops(d):
    return d.eval(LOOPS)


def loops_step_and_stop_while_the_window_is_hidden_or_the_screen_saver_on(exe):
    d = started(exe)
    try:
        shown = loops(d)
        if len(shown) < 2:
            raise AssertionError(f"the pet's loops: {shown!r}")
        for loop in shown:
            if not all(e.startswith("steps(") for e in loop["easings"]):
                raise AssertionError(f"a smooth loop: {loop!r}")

        d.call("window", window="main", action="hide")
        wait_for(lambda: d.eval("return document.documentElement.hasAttribute('data-window-hidden')"), 10,
                 "the hidden page marked")
        eq(loops(d), [], "loops while hidden")
        d.call("window", window="main", action="show")
        wait_for(lambda: len(loops(d)) >= 2, 10, "the loops back once shown")

        d.x("xset", "s", "activate")
        try:
            wait_for(lambda: d.eval("return document.documentElement.hasAttribute('data-screen-locked')"), 15,
                     "the page told of the screen saver")
            eq(loops(d), [], "loops behind the screen saver")
        finally:
            d.x("xset", "s", "reset")
        wait_for(lambda: len(loops(d)) >= 2, 15, "the loops back once the screen saver is off")
    finally:
        d.close()


def with_gtk_animations_off_no_loop_plays(exe):
    d = Desktop(exe, launch=False)
    d.start()
    try:
        d.gtk_settings(gtk_enable_animations="false")
        d.launch()
        d.wait_page("main")
        d.wait_onboarding_seeded()
        wait_for(lambda: d.eval("return !!document.querySelector('.qm-pet')"), 30, "the pet")
        eq(d.eval("return matchMedia('(prefers-reduced-motion: reduce)').matches"), True, "reduced motion asked")
        eq(loops(d), [], "loops")
    finally:
        d.close()


CASES = [loops_step_and_stop_while_the_window_is_hidden_or_the_screen_saver_on, with_gtk_animations_off_no_loop_plays]

if __name__ == "__main__":
    exe, _ = exe_from_argv()
    for case in CASES:
        case(exe)
        print(f"ok {case.__name__}")
