// Export, import and the share image through the scripted dialogs of the headless twin.
#include "tests/support/desktop_fixture.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace qm::testing_support {
namespace {

// Binary mode keeps line ends and zero bytes as they are. A missing file also reads as "", so an
// empty result says something only when the file is known to exist.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream is a temporary: it is closed and flushed at the end of the statement, so the next
// line can already read the file. Any earlier content is cut off.
void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class ExportCommands : public DesktopFixture {
 protected:
  // The main window is made present because the dialogs are expected to have it as their parent.
  // The "files" folder starts empty, which lets a test prove that nothing was written.
  void SetUp() override {
    DesktopFixture::SetUp();
    ASSERT_TRUE(start().ok());
    ASSERT_TRUE(h_.app->windows().present("main", shell::WindowPresence::shown).ok());
    fs::create_directories(root_ / "files");
  }
  shell::headless::ScriptedDialogs& dialogs() { return h_.platform->dialog_twin(); }
  fs::path file(const std::string& name) const { return root_ / "files" / name; }
  // What the store itself gives, for comparing the written files with.
  template <class Op>
  std::string from_store(Op op) {
    // The store stays locked while op runs and is released on return, so op should work on the
    // database it is given and not send a command.
    auto db = h_.app->states().get<DbState>()->lock();
    Result<std::string> text = op(**db);
    EXPECT_TRUE(text.ok());
    return text.ok() ? *text : "";
  }
};

TEST_F(ExportCommands, ExportsEitherFormatToTheChosenFileWithItsProposedName) {
  create_task("Plan 计划");
  struct Case {
    const char* format;
    const char* proposed;
    const char* filter;
    bool markdown;
  };
  // Only the exact text "md" selects Markdown. "MD" and the empty text are not refused but export
  // JSON, with the matching proposed name and filter.
  const std::vector<Case> cases = {
      {"md", "Quillmere-2026-03-10.md", "Markdown", true},
      {"json", "Quillmere-backup-2026-03-10.json", "JSON", false},
      {"MD", "Quillmere-backup-2026-03-10.json", "JSON", false},
      {"", "Quillmere-backup-2026-03-10.json", "JSON", false},
  };
  for (const Case& c : cases) {
    const fs::path target = file(std::string("export-") + c.format);
    write_bytes(target, std::string(5000, 'x'));  // an existing file is replaced
    // The answer has to be set before the command is sent, as the command asks for the path while
    // it runs.
    dialogs().answer_path(target.string());
    EXPECT_EQ(ok("export_to_file", {{"format", c.format}, {"logicalToday", "2026-03-10"}}), target.string());
    // The store has not changed since the command, so asking it directly must give the same bytes
    // as the file.
    const std::string expected = c.markdown
                                     ? from_store([](Database& d) { return d.export_markdown("2026-03-10"); })
                                     : from_store([](Database& d) { return d.export_json(); });
    EXPECT_EQ(read_bytes(target), expected) << c.format;
    const shell::FileDialogOptions shown = dialogs().shown().back().file;
    EXPECT_EQ(dialogs().shown().back().kind, shell::headless::ShownDialog::Kind::Save);
    EXPECT_EQ(shown.default_name, c.proposed);
    ASSERT_EQ(shown.filters.size(), 1u);
    EXPECT_EQ(shown.filters[0].name, c.filter);
    EXPECT_EQ(shown.parent, std::optional<std::string>("main"));
  }
}

// A cancelled dialog is a success with a null answer, not an error. The refused calls are told
// apart from it by their text and by the dialog count, which has to stay at two.
TEST_F(ExportCommands, CancelsWriteNothingAndBadArgumentsShowNoDialog) {
  dialogs().answer_path(std::nullopt);
  EXPECT_EQ(ok("export_to_file", {{"format", "json"}, {"logicalToday", "2026-03-10"}}), nullptr);
  dialogs().answer_path(std::nullopt);
  EXPECT_EQ(ok("save_share_image", {{"bytesBase64", "QUJD"}, {"defaultName", "a.png"}}), nullptr);
  EXPECT_TRUE(fs::is_empty(root_ / "files"));
  EXPECT_EQ(dialogs().shown().size(), 2u);

  // The day becomes part of the proposed file name, as in "Quillmere-2026-03-10.md", so a text
  // with slashes is refused before a name is made from it.
  EXPECT_EQ(refusal("export_to_file", {{"format", "md"}, {"logicalToday", "../../x"}}),
            "invalid logical_today: input contains invalid characters");
  EXPECT_EQ(refusal("save_share_image", {{"defaultName", "a.png"}}), "missing image data");
  EXPECT_EQ(refusal("save_share_image", {{"bytesBase64", "QU-D"}, {"defaultName", "a.png"}}),
            "invalid base64 byte: 45");
  EXPECT_EQ(dialogs().shown().size(), 2u);
}

TEST_F(ExportCommands, WritesTheShareImageByteForByteUnderAPlainName) {
  const fs::path target = file("poster.png");
  dialogs().answer_path(target.string());
  // Base64 wins over the byte list; the proposed name loses its folders.
  EXPECT_EQ(ok("save_share_image",
               {{"bytesBase64", "iVBO\nRw0K"}, {"bytes", {1, 2, 3}}, {"defaultName", "../../etc/轨迹.png"}}),
            target.string());
  EXPECT_EQ(read_bytes(target), std::string("\x89PNG\r\n", 6));
  EXPECT_EQ(dialogs().shown().back().file.default_name, "轨迹.png");
  EXPECT_EQ(dialogs().shown().back().file.filters[0].name, "PNG Image");

  dialogs().answer_path(target.string());
  EXPECT_EQ(ok("save_share_image", {{"bytes", {0, 255, 7}}, {"defaultName", "p.png"}}), target.string());
  // The length is given because the first byte is zero; without it the expected string would end
  // there and be empty.
  EXPECT_EQ(read_bytes(target), std::string("\x00\xff\x07", 3));
  dialogs().answer_path(target.string());
  // An empty text still counts as image data, unlike a missing one, which is refused. The target
  // held three bytes from the step before, so reading "" shows that it was emptied.
  EXPECT_EQ(ok("save_share_image", {{"bytesBase64", ""}, {"defaultName", "p.png"}}), target.string());
  EXPECT_EQ(read_bytes(target), "");
}

TEST_F(ExportCommands, ImportsAFileAndAnnouncesTasksAndSettings) {
  create_task("kept");
  // The export is taken before the task is trashed. The list of the day is then empty until the
  // import brings the task back, which the size of 1 further down proves.
  const std::string exported = from_store([](Database& d) { return d.export_json(); });
  const fs::path source = file("backup.json");
  write_bytes(source, exported);
  ok("soft_delete_task",
     {{"id", ok("get_snapshot", {{"logicalToday", "2026-03-10"}})["todayTasks"][0]["id"]}});
  // Creating and trashing the task may have sent events of their own; clearing them leaves only
  // those of the import to count.
  clear_events();
  dialogs().answer_path(source.string());
  EXPECT_EQ(ok("import_from_file"), 1);
  EXPECT_EQ(events_named("tasks-updated"), 1u);
  EXPECT_EQ(events_named("settings-updated"), 1u);
  EXPECT_EQ(dialogs().shown().back().kind, shell::headless::ShownDialog::Kind::Open);
  EXPECT_EQ(dialogs().shown().back().file.filters[0].name, "JSON");
  EXPECT_EQ(ok("get_snapshot", {{"logicalToday", "2026-03-10"}})["todayTasks"].size(), 1u);

  clear_events();
  // Cancelling an import answers 0, a number like the usual answer, where a cancelled export
  // answers null. Neither event may be sent.
  dialogs().answer_path(std::nullopt);
  EXPECT_EQ(ok("import_from_file"), 0);
  EXPECT_EQ(events_named("tasks-updated"), 0u);
  EXPECT_EQ(events_named("settings-updated"), 0u);
}

// A file whose shortcuts cannot all be registered: the tasks and the other settings are imported,
// the shortcuts in force stay the stored ones, and the answer says which one could not be had.
TEST_F(ExportCommands, AnImportWhoseShortcutsCannotBeRegisteredSaysSoAndKeepsTheRegisteredOnes) {
  create_task("from the file");
  // Starting from the store's own export keeps the rest of the document valid, so the two
  // shortcuts are the only reason left for a refusal.
  nlohmann::json file_doc = nlohmann::json::parse(from_store([](Database& d) { return d.export_json(); }));
  file_doc["settings"]["language"] = "en";
  file_doc["settings"]["shortcutQuickCapture"] = "Alt+KeyQ";
  file_doc["settings"]["shortcutToggleMode"] = "Control+Alt+KeyT";
  ok("soft_delete_task",
     {{"id", ok("get_snapshot", {{"logicalToday", "2026-03-10"}})["todayTasks"][0]["id"]}});
  auto& keys = h_.platform->hotkey_twin();
  const std::vector<shell::Hotkey> before = keys.registered();
  // The desktop now holds the combination that the file wants for shortcutToggleMode,
  // Control+Alt+T; the first two flags are Control and Alt. The list of registered keys is saved
  // beforehand to compare with afterwards.
  keys.take(shell::Hotkey{true, true, false, false, "t"});
  write_bytes(file("shortcuts.json"), file_doc.dump());
  clear_events();

  dialogs().answer_path(file("shortcuts.json").string());
  EXPECT_EQ(refusal("import_from_file"),
            "切换面板/胶囊 快捷键已被系统或其他应用占用 (shortcut already registered: t)");
  // The refusal does not undo the import: the trashed task is back and the language has changed.
  EXPECT_EQ(ok("get_snapshot", {{"logicalToday", "2026-03-10"}})["todayTasks"].size(), 1u);
  const nlohmann::json stored = ok("get_settings");
  EXPECT_EQ(stored["language"], "en");
  // Alt+KeyQ was free, yet it is not taken over either: the two shortcuts change together or not
  // at all.
  EXPECT_EQ(stored["shortcutQuickCapture"], "Alt+Space");
  EXPECT_EQ(stored["shortcutToggleMode"], "Alt+M");
  EXPECT_EQ(keys.registered(), before);
  EXPECT_EQ(events_named("tasks-updated"), 1u);
  ASSERT_EQ(events_named("settings-updated"), 1u);
  // The event has to carry the shortcuts in force and not those of the file, or its receivers
  // would show keys that do nothing.
  EXPECT_EQ(h_.platform->event_twin().named("settings-updated")[0].payload["shortcutToggleMode"], "Alt+M");

  // The same shortcuts as those stored are not registered again: one the desktop holds does not
  // fail every import.
  keys.take(shell::Hotkey{false, true, false, false, "space"});
  file_doc["settings"]["shortcutQuickCapture"] = "Alt+Space";
  file_doc["settings"]["shortcutToggleMode"] = "Alt+M";
  write_bytes(file("same.json"), file_doc.dump());
  dialogs().answer_path(file("same.json").string());
  EXPECT_EQ(ok("import_from_file"), 1);
}

TEST_F(ExportCommands, AFileThatIsNotUtf8ChangesNothing) {
  create_task("before");
  const std::string before = from_store([](Database& d) { return d.export_json(); });
  const fs::path source = file("broken.json");
  // The bytes \xff and \xfe cannot occur in UTF-8, while the text around them is well-formed JSON.
  // The refusal therefore comes from reading the file, before its content is looked at.
  write_bytes(source, "{\"tasks\":[{\"title\":\"\xff\xfe\"}]}");
  clear_events();
  dialogs().answer_path(source.string());
  EXPECT_EQ(refusal("import_from_file"), "read import file: stream did not contain valid UTF-8");
  // Comparing whole exports catches a change to any exported task or setting, and the count below
  // covers events of every name.
  EXPECT_EQ(from_store([](Database& d) { return d.export_json(); }), before);
  EXPECT_EQ(h_.platform->event_twin().emitted().size(), 0u);

  // A path that cannot be opened gives the same "read import file" prefix, followed by the
  // system's own reason.
  dialogs().answer_path((root_ / "files" / "missing.json").string());
  EXPECT_EQ(refusal("import_from_file"), "read import file: No such file or directory (os error 2)");
}

// The kind and size of the file have to be settled before its content is read, since reading some
// of these paths would never end.
TEST_F(ExportCommands, ImportReadsOnlyARegularFileUpToItsBound) {
  create_task("before");
  const std::string before = from_store([](Database& d) { return d.export_json(); });
  const fs::path pipe = file("pipe.json");
  // Opening a pipe for reading normally waits until someone writes to it, and nobody does here. An
  // import that simply opened the path would hang the test.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const fs::path huge = file("huge.json");
  { std::ofstream out(huge, std::ios::binary); }
  // The size is 536870912 + 1 bytes, the smallest that is over the bound. The stream above only
  // creates the file and is closed by its braces before the file is resized.
  fs::resize_file(huge, (std::uintmax_t{512} << 20) + 1);  // sparse: no disk is written
  clear_events();
  struct Case {
    std::string path, refusal;
  };
  // /dev/zero never reaches an end, so it has to be refused by its kind. file("") names the
  // "files" folder itself.
  for (const Case& c : {Case{pipe.string(), "read import file: not a regular file"},
                        Case{"/dev/zero", "read import file: not a regular file"},
                        Case{file("").string(), "read import file: not a regular file"},
                        Case{huge.string(), "read import file: the file is larger than 512 MiB"}}) {
    dialogs().answer_path(c.path);
    EXPECT_EQ(refusal("import_from_file"), c.refusal) << c.path;
  }
  EXPECT_EQ(from_store([](Database& d) { return d.export_json(); }), before);
  EXPECT_EQ(h_.platform->event_twin().emitted().size(), 0u);
}

}  // namespace
}  // namespace qm::testing_support
