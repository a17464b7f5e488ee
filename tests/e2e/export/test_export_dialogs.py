"""Export, import and the share image in the real application through the real GTK file chooser,
the path typed with xdotool as a user types it: the files written against the store's own export
and its rows, an imported file's tasks in the database, a cancelled dialog writing nothing."""
import base64
import json
import os
import sqlite3
import tempfile

from quillmere_harness import DesktopCase, run_cases, wait_for

DAY = "2026-03-14"
APP_ID = "com.quillmere.desktop"


def task_rows(database):
    """The live tasks and their steps, read from the SQLite file itself."""
    with sqlite3.connect(f"file:{database}?mode=ro", uri=True) as db:
        tasks = db.execute("SELECT id, title, status, priority, notes, scheduled_date, actual_sec FROM tasks"
                           " WHERE deleted_at IS NULL ORDER BY id").fetchall()
        steps = db.execute("SELECT task_id, title, completed FROM subtasks ORDER BY task_id, sort_order").fetchall()
    return tasks, steps


def file_rows(exported):
    """The same rows as an exported JSON file holds them."""
    tasks = sorted((t["id"], t["title"], t["status"], t["priority"], t["notes"], t["scheduledDate"],
                    t["actualSec"]) for t in exported["tasks"])
    steps = [(t["id"], s["title"], int(s["completed"]))
             for t in sorted(exported["tasks"], key=lambda t: t["id"]) for s in t["subtasks"]]
    return tasks, steps


class FileChooser(DesktopCase):
    DESKTOP_OPTIONS = {"screen": "1440x900x24"}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.d.wait_onboarding_seeded()
        cls.database = os.path.join(cls.d.env["XDG_DATA_HOME"], APP_ID, "quillmere.db")
        report = cls.value("create_task", {"input": {"title": "Write the quarterly report", "priority": "P1",
                                                     "notes": "figures first", "scheduledDate": DAY}})
        for step in ("collect the figures", "draft"):
            cls.value("add_subtask", {"taskId": report["id"], "title": step})
        mail = cls.value("create_task", {"input": {"title": "回复邮件", "scheduledDate": DAY}})
        cls.value("toggle_complete", {"id": mail["id"]})
        gone = cls.value("create_task", {"input": {"title": "deleted, not exported", "scheduledDate": DAY}})
        cls.value("soft_delete_task", {"id": gone["id"]})

    @classmethod
    def value(cls, cmd, args):
        answer = cls.d.invoke(cmd, args)
        assert answer["ok"], f"{cmd}: {answer}"
        return answer["value"]

    def folder(self):
        """A fresh empty folder: nothing in it for the chooser's completion to add to a typed name."""
        return tempfile.mkdtemp(dir=self.d.tmp)

    def through_the_chooser(self, cmd, args, path, kind="save"):
        self.d.start_invoke(cmd, args)
        self.d.choose_file(path, kind)
        return self.d.invoked()

    def through_the_hook(self, cmd, args, path):
        """The same command with the dialog answered by the test hook: the reference file."""
        self.d.start_invoke(cmd, args)
        wait_for(lambda: self.d.call("dialog") == "save", 30, "the save dialog")
        self.d.call("answer_dialog", accept=True, path=path)
        return self.d.invoked()

    def test_both_formats_reach_the_typed_path_as_the_store_exports_them(self):
        for fmt, name in (("md", "day report.md"), ("json", "backup.json")):
            with self.subTest(format=fmt):
                args = {"format": fmt, "logicalToday": DAY}
                typed = os.path.join(self.folder(), name)
                self.assertEqual(self.through_the_chooser("export_to_file", args, typed),
                                 {"ok": True, "value": typed})
                reference = os.path.join(self.folder(), name)
                self.assertEqual(self.through_the_hook("export_to_file", args, reference)["ok"], True)
                with open(typed, encoding="utf-8") as f, open(reference, encoding="utf-8") as g:
                    got, want = f.read(), g.read()
                self.assertNotIn("deleted, not exported", got)
                if fmt == "md":
                    self.assertEqual(got, want)
                    for row in task_rows(self.database)[0]:
                        if row[5] == DAY:
                            self.assertIn(row[1], got)
                    continue
                got, want = json.loads(got), json.loads(want)
                self.assertNotEqual(got.pop("exportedAt"), None)
                want.pop("exportedAt")
                self.assertEqual(got, want)
                self.assertEqual(file_rows(got), task_rows(self.database))

    def test_a_json_file_chosen_in_the_open_dialog_is_imported(self):
        backup = os.path.join(self.folder(), "backup.json")
        self.assertEqual(self.through_the_hook("export_to_file", {"format": "json", "logicalToday": DAY},
                                               backup)["ok"], True)
        with open(backup, encoding="utf-8") as f:
            exported = json.load(f)
        added = dict(exported["tasks"][0], id="restored-from-backup", title="Restored from the backup",
                     subtasks=[])
        exported["tasks"].append(added)
        exported["tasks"][0]["title"] = "Renamed in the file"
        chosen = os.path.join(self.folder(), "edited backup.json")
        with open(chosen, "w", encoding="utf-8") as f:
            json.dump(exported, f, ensure_ascii=False)

        self.assertEqual(self.through_the_chooser("import_from_file", {}, chosen, kind="open"),
                         {"ok": True, "value": len(exported["tasks"])})
        self.assertEqual(task_rows(self.database), file_rows(exported))

    def test_the_share_image_is_written_byte_for_byte(self):
        image = b"\x89PNG\r\n\x1a\n" + bytes(range(256)) * 3
        typed = os.path.join(self.folder(), "focus poster.png")
        answer = self.through_the_chooser("save_share_image", {
            "bytesBase64": base64.b64encode(image).decode(), "bytes": None,
            "defaultName": "Quillmere-share.png"}, typed)
        self.assertEqual(answer, {"ok": True, "value": typed})
        with open(typed, "rb") as f:
            self.assertEqual(f.read(), image)

    def test_escape_closes_the_chooser_and_nothing_is_written_or_read(self):
        for cmd, args, kind, nothing in (
                ("export_to_file", {"format": "json", "logicalToday": DAY}, "save", None),
                ("import_from_file", {}, "open", 0)):
            with self.subTest(cmd=cmd):
                before = task_rows(self.database)
                self.d.start_invoke(cmd, args)
                self.d.wait_dialog_keyboard(kind)
                self.d.press_until_closed("Escape")
                self.assertEqual(self.d.invoked(), {"ok": True, "value": nothing})
                self.assertIsNone(self.d.call("dialog"))
                self.assertEqual(task_rows(self.database), before)
                self.assertFalse(os.path.exists(os.path.join(self.d.home, f"Quillmere-backup-{DAY}.json")))


if __name__ == "__main__":
    run_cases()
