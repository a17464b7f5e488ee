/*
 * Checks the reader that takes a command's typed parameters out of the JSON text of a call. Each
 * read looks up one key at the top level and gives either the value or a refusal that names the
 * key, the command and the reason. The tests cover the plain kinds, whole records, calls that
 * carry bytes in place of JSON, and shared state looked up by type.
 */
#include "commands/command_args.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

struct Note {
  std::string title;
};
// The pointer has no name and is never read; its type alone picks this overload for Note. The
// description is static, so it is built on the first call and the returned reference stays valid.
const json::Record<Note>& json_record(const Note*) {
  static const json::Record<Note> record("Note", {json::field("title", &Note::title)});
  return record;
}

// Success gets a text of its own, so accepted and refused cases can be compared as strings and a
// mismatch prints the actual reason.
std::string failure_of(const Status& s) { return s.ok() ? std::string("<ok>") : s.error(); }

// Drops the value and keeps the error, so that readers with different result types fit the one
// function type in ArgCase.
template <class T>
Status as_status(const Result<T>& r) {
  if (r) return ok_status();
  return err(r.error());
}

// One row: the JSON text of a call, the read to try on it and the refusal expected. The name is
// only printed when the row fails.
struct ArgCase {
  const char* name;
  const char* payload;
  std::function<Status(const CommandArgs&)> read;
  std::string failure;  // empty: accepted
};

TEST(CommandArgs, KindsAcceptAndRefuseWithTheBridgeTexts) {
  const auto text = [](const CommandArgs& a) { return as_status(a.text("id")); };
  const auto opt_text = [](const CommandArgs& a) { return as_status(a.optional_text("id")); };
  const auto boolean = [](const CommandArgs& a) { return as_status(a.boolean("on")); };
  const auto number = [](const CommandArgs& a) { return as_status(a.number("n")); };
  const auto integer = [](const CommandArgs& a) { return as_status(a.optional_integer("days")); };
  const auto list = [](const CommandArgs& a) { return as_status(a.text_list("ids")); };
  const auto bytes = [](const CommandArgs& a) { return as_status(a.optional_bytes("bytes")); };
  const std::string p = "invalid args `";
  // Payloads that are no object, or are cut short, count as having no keys: a required read
  // reports its key as missing, and an optional one succeeds, as with the payload 3. Null is
  // accepted for optional kinds only. Wrong type and wrong range have different texts: for a byte,
  // 1.0 is an invalid type while 256 and -1 are invalid values. The lowest 64-bit integer passes,
  // and one above the highest is an invalid value.
  const std::vector<ArgCase> cases = {
      {"text", R"({"id":"a"})", text, ""},
      {"text missing", R"({})", text, p + "id` for command `cmd`: command cmd missing required key id"},
      {"text null", R"({"id":null})", text,
       p + "id` for command `cmd`: invalid type: null, expected a string"},
      {"text number", R"({"id":7})", text,
       p + "id` for command `cmd`: invalid type: integer `7`, expected a string"},
      {"args array", R"(["a"])", text, p + "id` for command `cmd`: command cmd missing required key id"},
      {"args number", R"(3)", opt_text, ""},
      {"args cut short", R"({"id":"a")", text,
       p + "id` for command `cmd`: command cmd missing required key id"},
      {"optional text null", R"({"id":null})", opt_text, ""},
      {"optional text bool", R"({"id":true})", opt_text,
       p + "id` for command `cmd`: invalid type: boolean `true`, expected a string"},
      {"boolean", R"({"on":false})", boolean, ""},
      {"boolean string", R"({"on":"true"})", boolean,
       p + "on` for command `cmd`: invalid type: string \"true\", expected a boolean"},
      {"number whole", R"({"n":3})", number, ""},
      {"number float", R"({"n":-2.5})", number, ""},
      {"number null", R"({"n":null})", number, p + "n` for command `cmd`: invalid type: null, expected f64"},
      {"integer", R"({"days":30})", integer, ""},
      {"integer negative", R"({"days":-9223372036854775808})", integer, ""},
      {"integer absent", R"({})", integer, ""},
      {"integer null", R"({"days":null})", integer, ""},
      {"integer fraction", R"({"days":1.5})", integer,
       p + "days` for command `cmd`: invalid type: floating point `1.5`, expected i64"},
      {"integer string", R"({"days":"x"})", integer,
       p + "days` for command `cmd`: invalid type: string \"x\", expected i64"},
      {"integer above range", R"({"days":9223372036854775808})", integer,
       p + "days` for command `cmd`: invalid value: integer `9223372036854775808`, expected i64"},
      {"list empty", R"({"ids":[]})", list, ""},
      {"list element", R"({"ids":["a",1]})", list,
       p + "ids` for command `cmd`: invalid type: integer `1`, expected a string"},
      {"list object", R"({"ids":{}})", list,
       p + "ids` for command `cmd`: invalid type: map, expected a sequence"},
      {"bytes", R"({"bytes":[0,255]})", bytes, ""},
      {"bytes over", R"({"bytes":[256]})", bytes,
       p + "bytes` for command `cmd`: invalid value: integer `256`, expected u8"},
      {"bytes negative", R"({"bytes":[-1]})", bytes,
       p + "bytes` for command `cmd`: invalid value: integer `-1`, expected u8"},
      {"bytes float", R"({"bytes":[1.0]})", bytes,
       p + "bytes` for command `cmd`: invalid type: floating point `1.0`, expected u8"},
  };
  for (const ArgCase& c : cases) {
    const Status got = c.read(CommandArgs("cmd", c.payload));
    // An empty failure in the table means success, so it is turned into the same "<ok>" that
    // failure_of gives.
    EXPECT_EQ(c.failure.empty() ? std::string("<ok>") : c.failure, failure_of(got)) << c.name;
  }
}

TEST(CommandArgs, ReadValuesAreTheValuesSent) {
  const CommandArgs a("cmd", R"({"id":"t0","days":365, "n" : 4,"ids":["b","a"],"bytes":[1,2],"msg":null,)"
                             R"("extra":{"id":"inner","x":[{"id":1}]},"id":"t\u0031"})");
  // A key sent twice counts as its last value, and only the top level is looked at.
  EXPECT_EQ(*a.text("id"), "t1");
  EXPECT_EQ(*a.optional_integer("days"), std::optional<std::int64_t>(365));
  EXPECT_EQ(*a.number("n"), 4.0);
  EXPECT_EQ(*a.text_list("ids"), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(*a.optional_bytes("bytes"), (std::optional<std::vector<std::uint8_t>>({1, 2})));
  EXPECT_EQ(*a.optional_text("msg"), std::nullopt);
}

// The third argument marks the call as carrying bytes. Even the optional read is refused then,
// where an absent key in a JSON call would simply give no value.
TEST(CommandArgs, BytesPayloadRefusesEveryJsonParameter) {
  const CommandArgs a("toggle_focus", "null", true);
  const std::string expected =
      "invalid args `id` for command `toggle_focus`: command toggle_focus expected a value for key id "
      "but the IPC call used a bytes payload";
  EXPECT_EQ(a.text("id").error(), expected);
  EXPECT_EQ(a.optional_text("id").error(), expected);
}

// What the record's own reader says follows the usual prefix unchanged. An absent input is a
// missing key, while a null one is present and fails by type.
TEST(CommandArgs, RecordReaderRefusalBecomesTheReason) {
  const auto refusal = [](const char* args) {
    return CommandArgs("create_task", args).record<Note>("input").error();
  };
  const std::string p = "invalid args `input` for command `create_task`: ";
  EXPECT_EQ(refusal(R"({})"), p + "command create_task missing required key input");
  EXPECT_EQ(refusal(R"({"input":{}})"), p + "missing field `title`");
  EXPECT_EQ(refusal(R"({"input":null})"), p + "invalid type: null, expected struct Note");
  // Read from the call's own text, a record sees a key sent twice and refuses it.
  EXPECT_EQ(refusal(R"({"input":{"title":"a","title":"b"}})"), p + "duplicate field `title`");
  // An unknown key is skipped whatever its value, unlike a key sent twice.
  EXPECT_EQ(CommandArgs("create_task", R"({"input":{"title":"x","extra":[1]}})").record<Note>("input")->title,
            "x");
}

// The registry is passed by pointer and holds nothing, so the lookup by type fails. That comes
// back as an ordinary refusal in the same form as a bad parameter.
TEST(CommandArgs, UnregisteredStateNamesKeyAndCommand) {
  const shell::StateRegistry empty;
  EXPECT_EQ(CommandArgs("get_settings", "null", false, &empty).state<int>("state").error(),
            "invalid args `state` for command `get_settings`: state has not been registered");
}

}  // namespace
}  // namespace qm
