// The refusal texts and positions of the body reader, and what accepted bodies read as.
#include "api_server/routes/request_bodies.h"

#include <gtest/gtest.h>

namespace qm::api {
namespace {

// Reduces a parse to one string, so that a single table can hold refused and accepted bodies
// alike. T appears only in the result, so each call has to name it.
template <class T>
std::string refusal(std::string_view body) {
  auto read = parse_json_body<T>(body);
  return read.ok() ? "<accepted>" : read.error();
}

struct Case {
  std::string body;
  std::string error;  // "<accepted>" when the body reads
};

TEST(RequestBodies, CreateBodyRefusals) {
  // Columns count the bytes read on the current line, and a line feed starts again at 0. A wrong
  // scalar is placed at its last byte: in {"title":5} the 5 is byte 10. A wrong map is placed
  // before its brace, which has not been consumed: column 28 is the colon, the brace is byte 29. A
  // repeated field is refused at the end of its second key, before the value is read, and a first
  // value of null still counts as seen. Unknown keys may repeat.
  const std::vector<Case> cases = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"\n\n", "EOF while parsing a value at line 3 column 0"},
      {"{}", "missing field `title` at line 1 column 2"},
      {R"({"title":5})", "invalid type: integer `5`, expected a string at line 1 column 10"},
      {R"({"title":null})", "invalid type: null, expected a string at line 1 column 13"},
      {R"({"title":"a","subtasks":null})", "invalid type: null, expected a sequence at line 1 column 28"},
      {R"({"title":"a","subtasks":["x",1]})",
       "invalid type: integer `1`, expected a string at line 1 column 30"},
      {R"({"title":"a","estimatedMin":1.5})",
       "invalid type: floating point `1.5`, expected i64 at line 1 column 31"},
      {R"({"title":"a","estimatedMin":30.0})",
       "invalid type: floating point `30.0`, expected i64 at line 1 column 32"},
      {R"({"title":"a","estimatedMin":1e2})",
       "invalid type: floating point `100.0`, expected i64 at line 1 column 31"},
      {R"({"title":"a","estimatedMin":"30"})",
       "invalid type: string \"30\", expected i64 at line 1 column 32"},
      {R"({"title":"a","estimatedMin":9223372036854775808})",
       "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 47"},
      {R"({"title":"a","estimatedMin":{"x":1}})", "invalid type: map, expected i64 at line 1 column 28"},
      {R"({"title":"a","title":"b"})", "duplicate field `title` at line 1 column 20"},
      {R"({"priority":null,"priority":"b","title":"a"})", "duplicate field `priority` at line 1 column 27"},
      {R"({"title":"a"} x)", "trailing characters at line 1 column 15"},
      {"{\"title\":\"a\",\n\"dueAt\":tru}", "expected ident at line 2 column 12"},
      {R"({"title":"a",})", "trailing comma at line 1 column 14"},
      {R"({"title" "a"})", "expected `:` at line 1 column 10"},
      {R"({"title":"a" "b":1})", "expected `,` or `}` at line 1 column 14"},
      {R"({5:1})", "key must be a string at line 1 column 2"},
      {R"({"title":"a)", "EOF while parsing a string at line 1 column 11"},
      {R"({"title":"a")", "EOF while parsing an object at line 1 column 12"},
      {"{\"title\":\"a\x01\"}",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 12"},
      {R"({"title":"\q"})", "invalid escape at line 1 column 12"},
      {R"({"title":"\ud800"})", "unexpected end of hex escape at line 1 column 17"},
      {R"({"title":"\udc00"})", "lone leading surrogate in hex escape at line 1 column 16"},
      {"null", "invalid type: null, expected struct ApiCreateTaskRequest at line 1 column 4"},
      {"\"t\"", "invalid type: string \"t\", expected struct ApiCreateTaskRequest at line 1 column 3"},
      {"x", "expected value at line 1 column 1"},
      {R"(["t"])",
       "invalid length 1, expected struct ApiCreateTaskRequest with 8 elements at line 1 column 5"},
      {R"(["t",null,null,null,null,null,null,[],1])", "trailing characters at line 1 column 39"},
      {R"({"title":"a","x":{"y":[[[{"z":null}]]]},"x":2,"recurrence":"daily","sourceApp":"z"})",
       "<accepted>"},
      {"{\"title\":\"a\"} \t\r\n", "<accepted>"},
      {R"(["t",null,null,null,null,null,null])", "<accepted>"},
  };
  // In the array form the seven task fields must all be present, while subtasks, the eighth, may
  // be left out: ["t"] is refused with length 1, but "t" followed by six nulls is accepted. A
  // ninth element is reported as trailing characters at its own position, 39.
  for (const auto& c : cases) EXPECT_EQ(refusal<ApiCreateTaskRequest>(c.body), c.error) << c.body;
}

// The reader checks shape and type only. Blanks around the title and date, a negative estimate and
// an empty subtask title all come through unchanged, so any trimming or range check has to happen
// after it.
TEST(RequestBodies, CreateBodyReadings) {
  auto full = parse_json_body<ApiCreateTaskRequest>(
      R"({"title":" T ","priority":"P1","estimatedMin":-5,"startAt":null,"scheduledDate":" 2025-03-01 ","subtasks":["a",""]})");
  ASSERT_TRUE(full.ok()) << full.error();
  EXPECT_EQ(full->task.title, " T ");
  EXPECT_EQ(full->task.priority, "P1");
  EXPECT_EQ(full->task.estimated_min, -5);
  // For this optional field null reads the same as a missing key. For subtasks it does not: a
  // missing list is empty, but null is refused.
  EXPECT_FALSE(full->task.start_at.has_value());
  EXPECT_EQ(full->scheduled_date, " 2025-03-01 ");
  EXPECT_EQ(full->subtasks, (std::vector<std::string>{"a", ""}));

  auto bare = parse_json_body<ApiCreateTaskRequest>(R"({"title":"x"})");
  ASSERT_TRUE(bare.ok());
  EXPECT_TRUE(bare->subtasks.empty());

  // The store record carries recurrence and source, which no API body sets.
  auto foreign =
      parse_json_body<ApiCreateTaskRequest>(R"({"title":"x","recurrence":"daily","sourceApp":"A"})");
  ASSERT_TRUE(foreign.ok()) << foreign.error();
  EXPECT_FALSE(foreign->task.recurrence.has_value());
  EXPECT_FALSE(foreign->task.source_app.has_value());
}

// Fields such as notes have three states: absent keeps the stored value, null clears it, and a
// value sets it. The title is a plain optional, so null and a missing key both leave it without a
// value.
TEST(RequestBodies, UpdateBodyKeepsClearsAndSets) {
  auto empty = parse_json_body<ApiUpdateTaskBody>("{}");
  ASSERT_TRUE(empty.ok());
  EXPECT_FALSE(empty->title.has_value());
  EXPECT_TRUE(empty->estimated_min.is_absent());
  EXPECT_TRUE(empty->notes.is_absent());

  auto mixed = parse_json_body<ApiUpdateTaskBody>(
      R"({"title":null,"notes":null,"estimatedMin":0,"dueAt":"2025-01-01T00:00:00Z","recurrence":"daily"})");
  ASSERT_TRUE(mixed.ok()) << mixed.error();
  EXPECT_FALSE(mixed->title.has_value());
  EXPECT_TRUE(mixed->notes.is_cleared());
  // Zero is a value to set and must not be taken for a clear or an absent field.
  ASSERT_TRUE(mixed->estimated_min.has_value());
  EXPECT_EQ(mixed->estimated_min.value(), 0);
  EXPECT_EQ(mixed->due_at.value(), "2025-01-01T00:00:00Z");

  // The array form has no way to say keep: a null is clear.
  auto array = parse_json_body<ApiUpdateTaskBody>(R"([null,null,null,null,null,"n",null])");
  // Position decides the field here: the sixth element, "n", is the notes.
  ASSERT_TRUE(array.ok()) << array.error();
  EXPECT_TRUE(array->estimated_min.is_cleared());
  EXPECT_EQ(array->notes.value(), "n");
  // All seven positions are required, unlike the create body, whose last one may be missing.
  EXPECT_EQ(refusal<ApiUpdateTaskBody>("[null]"),
            "invalid length 1, expected struct ApiUpdateTaskBody with 7 elements at line 1 column 6");
}

TEST(RequestBodies, SmallBodies) {
  // An optional flag takes null as not given, but the string "true" is not converted to a boolean.
  EXPECT_EQ(refusal<CompleteBody>(R"({"completed":null})"), "<accepted>");
  EXPECT_EQ(refusal<CompleteBody>(R"({"completed":"true"})"),
            "invalid type: string \"true\", expected a boolean at line 1 column 19");
  EXPECT_EQ(refusal<CompleteBody>("[]"),
            "invalid length 0, expected struct CompleteBody with 1 element at line 1 column 2");
  auto positional = parse_json_body<CompleteBody>("[true]");
  ASSERT_TRUE(positional.ok());
  EXPECT_EQ(positional->completed, true);
  EXPECT_FALSE(parse_json_body<CompleteBody>("{}")->completed.has_value());

  // A required field tells a missing key from a null: the first is a missing field, found at the
  // closing brace, the second a wrong type, found at the value.
  EXPECT_EQ(refusal<DeferBody>("{}"), "missing field `mode` at line 1 column 2");
  EXPECT_EQ(refusal<DeferBody>(R"({"mode":null})"),
            "invalid type: null, expected a string at line 1 column 12");
  EXPECT_EQ(refusal<AddSubtaskBody>("{}"), "missing field `title` at line 1 column 2");
  EXPECT_EQ(refusal<NotifyBody>("null"), "invalid type: null, expected struct NotifyBody at line 1 column 4");
  EXPECT_EQ(refusal<NotifyBody>(R"({"autoFocus":1})"),
            "invalid type: integer `1`, expected a boolean at line 1 column 14");
  // Elements are checked as they are read, so the wrong type at column 2 is reported before the
  // short length is noticed. Nine nulls each pass, and only the closing bracket at column 46
  // reveals that the tenth is missing.
  EXPECT_EQ(refusal<NotifyBody>("[1,2]"), "invalid type: integer `1`, expected a string at line 1 column 2");
  EXPECT_EQ(refusal<NotifyBody>("[null,null,null,null,null,null,null,null,null]"),
            "invalid length 9, expected struct NotifyBody with 10 elements at line 1 column 46");
}

TEST(RequestBodies, BlankBodies) {
  EXPECT_TRUE(is_blank_body(""));
  EXPECT_TRUE(is_blank_body(" \t\r\n"));
  // Only the four JSON whitespace characters count as blank. A form feed does not, so the C
  // library's isspace would give a different answer here.
  EXPECT_FALSE(is_blank_body("\f"));
  EXPECT_FALSE(is_blank_body("null"));
}

TEST(RequestBodies, BatchShapes) {
  const std::string mismatch = "data did not match any variant of untagged enum BatchCreateRequest";
  // A batch is either a bare array or an object with a tasks list. Well-formed JSON that fits
  // neither gets one fixed text without a position, even when only one item is wrong; a syntax
  // fault keeps its own text and position. Nesting is limited as well: 127 open brackets are still
  // read and judged as a mismatch, while the 128th is refused on the spot, so four million of them
  // fail at the same column.
  const std::vector<Case> cases = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"[{", "EOF while parsing an object at line 1 column 2"},
      {R"({"tasks":[{"title":"a"},{"title":5}]})", mismatch},
      {R"([{"title":"a"},{"title":5}])", mismatch},
      {R"({"task":[]})", mismatch},
      {R"({"tasks":[],"tasks":[]})", mismatch},
      {R"({"tasks":{}})", mismatch},
      {"5", mismatch},
      // A syntax fault outranks an item that fits neither shape, wherever it stands.
      {R"([{"title":5},tru])", "expected ident at line 1 column 17"},
      {R"({"tasks":[]} x)", "trailing characters at line 1 column 14"},
      {std::string(127, '[') + std::string(127, ']'), mismatch},
      {std::string(128, '[') + std::string(128, ']'), "recursion limit exceeded at line 1 column 128"},
      {std::string(4 << 20, '['), "recursion limit exceeded at line 1 column 128"},
  };
  for (const auto& c : cases) {
    auto read = parse_batch_body(c.body);
    // Only the first 40 bytes are printed on a failure, because the longest body is 4 MiB.
    EXPECT_EQ(read.ok() ? "<accepted>" : read.error(), c.error) << c.body.substr(0, 40);
  }
  for (const char* body : {R"({"tasks":[{"title":"a"},["b",null,null,null,null,null,null]],"x":1})",
                           R"([{"title":"a"},["b",null,null,null,null,null,null]])"}) {
    auto read = parse_batch_body(body);
    ASSERT_TRUE(read.ok()) << body << " " << read.error();
    ASSERT_EQ(read->size(), 2u);
    // The second item is in array form, which shows that both item forms can be mixed within one
    // batch.
    EXPECT_EQ((*read)[1].task.title, "b");
  }
  // An empty batch is accepted by the reader in both shapes and gives an empty list.
  EXPECT_TRUE(parse_batch_body("[]")->empty());
  EXPECT_TRUE(parse_batch_body(R"({"tasks":[]})")->empty());
}

TEST(RequestBodies, DeepUnknownValuesAreSkippedWithoutRecursion) {
  // 2,097,152 levels, far beyond the 128 at which a batch is refused. The value of an unknown key
  // is skipped without that limit, so the skipping must not use a stack frame for each level, or
  // this body would overflow the stack.
  const std::size_t depth = 2 << 20;
  std::string body = R"({"title":"a","x":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
  EXPECT_EQ(refusal<ApiCreateTaskRequest>(body), "<accepted>");
  std::string unclosed = R"({"title":"a","x":)" + std::string(depth, '[');
  // Compares just the 24 characters of the reason, leaving out the position.
  EXPECT_EQ(refusal<ApiCreateTaskRequest>(unclosed).substr(0, 24), "EOF while parsing a list");
}

}  // namespace
}  // namespace qm::api
