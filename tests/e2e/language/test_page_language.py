"""The language of the pages follows the locale variables as the tray's labels do, also when the
named locale is not generated on the machine (this one has only C and C.UTF-8)."""
import unittest

from quillmere_harness import Desktop, exe_from_argv, run_cases, wait_for

CHINESE_ADD_LINE = "记下一件要做的事…（支持 P0-P3 / 18:00 / 30m）"
ENGLISH_ADD_LINE = "Add a task… (try P0-P3 / 18:00 / 30m)"

# Locale variables the app starts with -> navigator.language's start and the add line's text.
CASES = [
    ({"LANG": "zh_CN.UTF-8"}, "zh", CHINESE_ADD_LINE),
    ({"LANG": "en_US.UTF-8"}, "en", ENGLISH_ADD_LINE),
    ({"LC_ALL": "en_GB.UTF-8", "LANG": "zh_CN.UTF-8"}, "en", ENGLISH_ADD_LINE),
    ({"LC_MESSAGES": "zh_TW.UTF-8", "LANG": "en_US.UTF-8"}, "zh", CHINESE_ADD_LINE),
    ({"LANG": "C.UTF-8"}, "zh", CHINESE_ADD_LINE),
]


class PageLanguage(unittest.TestCase):

    def test_the_pages_speak_the_language_the_locale_variables_name(self):
        with Desktop(exe_from_argv()[0], launch=False) as d:
            for env, language, add_line in CASES:
                with self.subTest(env=env):
                    d.extra_env = dict(env)
                    d.launch()
                    try:
                        d.wait_window("main", timeout=30)
                        d.wait_page("main")
                        placeholder = wait_for(lambda: d.eval(
                            "return document.querySelector('[data-add-input]')?.placeholder ?? ''"),
                            20, "the add line")
                        self.assertEqual(placeholder, add_line)
                        self.assertTrue(d.eval("return navigator.language").lower().startswith(language))
                    finally:
                        self.assertEqual(d.stop(), 0)


if __name__ == "__main__":
    run_cases()
