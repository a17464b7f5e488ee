"""The main window's endless animations in the real application: the page writes their poses
when they change (no CSS animation keeps running), holds still while nobody can see the window
(hidden, behind the X server's screen saver) and plays none with GTK's animations off."""
import time

from quillmere_harness import Desktop, exe_from_argv, wait_for

RUNNING_LOOPS = """
  return document.getAnimations()
    .filter((a) => a.playState === 'running' && a.effect.getComputedTiming().iterations === Infinity)
    .map((a) => a.animationName);
"""
# The pet's poses: the inline transforms written on its parts.
PET_POSES = """
  return [...document.querySelectorAll('[class*="qm-pet-"]')].map((el) => el.style.transform).join(' | ');
"""
STILL_SECONDS = 6  # longer than the pet's shortest round: a loop still played would move in it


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


def moves(d, what):
    first = d.eval(PET_POSES)
    wait_for(lambda: d.eval(PET_POSES) != first, 15, what)


def holds_still(d, what):
    first = d.eval(PET_POSES)
    time.sleep(STILL_SECONDS)
    eq(d.eval(PET_POSES), first, what)


def poses_are_written_and_hold_still_while_the_window_is_hidden_or_the_screen_saver_on(exe):
    d = started(exe)
    try:
        wait_for(lambda: d.eval(PET_POSES).strip(" |"), 15, "the pet's poses written")
        wait_for(lambda: d.eval(RUNNING_LOOPS) == [], 15, "no CSS loop left running")
        moves(d, "the pet moving")

        d.call("window", window="main", action="hide")
        wait_for(lambda: d.eval("return document.documentElement.hasAttribute('data-window-hidden')"), 10,
                 "the hidden page marked")
        holds_still(d, "the pet while hidden")
        d.call("window", window="main", action="show")
        moves(d, "the pet once shown")

        d.x("xset", "s", "activate")
        try:
            wait_for(lambda: d.eval("return document.documentElement.hasAttribute('data-screen-locked')"), 15,
                     "the page told of the screen saver")
            holds_still(d, "the pet behind the screen saver")
        finally:
            d.x("xset", "s", "reset")
        moves(d, "the pet once the screen saver is off")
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
        eq(d.eval(RUNNING_LOOPS), [], "CSS loops")
        eq(d.eval(PET_POSES).strip(" |"), "", "poses written")
    finally:
        d.close()


CASES = [poses_are_written_and_hold_still_while_the_window_is_hidden_or_the_screen_saver_on,
         with_gtk_animations_off_no_loop_plays]

if __name__ == "__main__":
    exe, _ = exe_from_argv()
    for case in CASES:
        case(exe)
        print(f"ok {case.__name__}")
