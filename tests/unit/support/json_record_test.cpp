/*
 * Drives the record reader and writer through small structs whose json_record overloads list their
 * fields, and compares the results with exact texts. Reading is checked for error wording and
 * position, defaults, repeated and unknown keys, and the array form. Writing is checked in
 * declared order against literals, and in sorted order mainly against what nlohmann::json dumps
 * for the same data. The last tests go below records, to string quoting, float output and the
 * nesting limit of the generic parser.
 */
#include "support/json_record.h"

#include "support/json_generic.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Neither field is given a default in the record below, so both keys are required. The initialiser
// of done does not count as one: {"id":"x"} is refused for the missing field.
struct Item {
  std::string id;
  bool done = false;
};

// The unnamed pointer carries no data; its type alone selects the overload for Item. The record is
// built on the first call and shared by later ones.
const json::Record<Item>& json_record(const Item*) {
  static const json::Record<Item> record("Item",
                                         {json::field("id", &Item::id), json::field("done", &Item::done)});
  return record;
}

struct Sample {
  std::string title;
  std::optional<std::int64_t> estimate;
  ThreeState<std::string> notes;
  std::string state;
  // Differs on purpose from the record's default of 21740, so a test can tell a default applied by
  // the reader from a member left untouched.
  std::uint16_t port = 0;
  std::vector<Item> items;
};

// The order here is also the order of writing and of places in the array form, and the count of
// six appears in the length errors. A field without a default function must be present unless its
// type can express absence, as estimate and notes can. A default covers a missing key only: null
// for state or items is still an error.
const json::Record<Sample>& json_record(const Sample*) {
  static const json::Record<Sample> record(
      "Sample", {json::field("title", &Sample::title), json::field("estimate", &Sample::estimate),
                 json::field("notes", &Sample::notes),
                 json::field("state", &Sample::state, [] { return std::string("focusing"); }),
                 json::field("port", &Sample::port, [] { return std::uint16_t{21740}; }),
                 json::field("items", &Sample::items, [] { return std::vector<Item>{}; })});
  return record;
}

// Success becomes the word "ok", so an input that is wrongly accepted shows up as an ordinary text
// mismatch.
std::string read_error(std::string_view text) {
  auto r = json::read_text<Sample>(text);
  return r.ok() ? std::string("ok") : r.error();
}

TEST(JsonRecord, RefusesWithTheReadersTextsAndPositions) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Columns count bytes from 1 and usually name the last byte read: in {"title":5} the 5 is the
  // tenth byte, and a repeated key is reported at its closing quote. The count restarts after a
  // newline. A wrong kind is an "invalid type", while the right kind out of range is an "invalid
  // value": 9223372036854775808 is still an integer, one too large for i64, but
  // 99999999999999999999 exceeds 64 bits and is treated as a float.
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"{}", "missing field `title` at line 1 column 2"},
      {R"({"title":5})", "invalid type: integer `5`, expected a string at line 1 column 10"},
      {R"({"title":null})", "invalid type: null, expected a string at line 1 column 13"},
      {R"({"title":"a","title":"b"})", "duplicate field `title` at line 1 column 20"},
      {R"({"title":"a","estimate":1.5})",
       "invalid type: floating point `1.5`, expected i64 at line 1 column 27"},
      {R"({"title":"a","estimate":25.0})",
       "invalid type: floating point `25.0`, expected i64 at line 1 column 28"},
      {R"({"title":"a","estimate":1e2})",
       "invalid type: floating point `100.0`, expected i64 at line 1 column 27"},
      {R"({"title":"a","estimate":"30"})", "invalid type: string \"30\", expected i64 at line 1 column 28"},
      {R"({"title":"a","estimate":9223372036854775808})",
       "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 43"},
      {R"({"title":"a","estimate":99999999999999999999})",
       "invalid type: floating point `1e+20`, expected i64 at line 1 column 44"},
      {R"({"title":"a","port":70000})", "invalid value: integer `70000`, expected u16 at line 1 column 25"},
      {R"({"title":-0})", "invalid type: integer `0`, expected a string at line 1 column 11"},
      {R"({"title":"a","port":-1})", "invalid value: integer `-1`, expected u16 at line 1 column 22"},
      {R"({"title":"a","state":null})", "invalid type: null, expected a string at line 1 column 25"},
      {R"({"title":"a","items":null})", "invalid type: null, expected a sequence at line 1 column 25"},
      {R"({"title":"a","items":[{"id":"x"}]})", "missing field `done` at line 1 column 32"},
      {R"({"title":"a","items":[5]})", "invalid type: integer `5`, expected struct Item at line 1 column 23"},
      {R"({"title":"a","items":{}})", "invalid type: map, expected a sequence at line 1 column 21"},
      {"null", "invalid type: null, expected struct Sample at line 1 column 4"},
      {"{\"title\":\"a\"} x", "trailing characters at line 1 column 15"},
      {"{\"title\":\"a\",}", "trailing comma at line 1 column 14"},
      {"{\"title\" \"a\"}", "expected `:` at line 1 column 10"},
      {"{\"title\":\"a\" \"b\"}", "expected `,` or `}` at line 1 column 14"},
      {"{title:1}", "key must be a string at line 1 column 2"},
      {"{\"title\":\"a", "EOF while parsing a string at line 1 column 11"},
      {"{\"title\":\"a\"", "EOF while parsing an object at line 1 column 12"},
      {"{\"title\":\"a\",\"items\":[", "EOF while parsing a list at line 1 column 22"},
      {"{\"title\":\"a\",", "EOF while parsing a value at line 1 column 13"},
      {"{\"title\":nul}", "expected ident at line 1 column 13"},
      {"{\"title\":@}", "expected value at line 1 column 10"},
      {"{\"title\":-x}", "invalid number at line 1 column 11"},
      {"{\"title\":\"\\q\"}", "invalid escape at line 1 column 12"},
      {"{\"title\":\"\\ud800x\"}", "unexpected end of hex escape at line 1 column 17"},
      {"{\"title\":\"\\udc00\"}", "lone leading surrogate in hex escape at line 1 column 16"},
      {"{\"title\":\"\x01\"}",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 11"},
      {"{\"title\":\"\xff\"}", "invalid unicode code point at line 1 column 11"},
      {"{\n  \"x\": [1,\n 2,]}", "trailing comma at line 3 column 4"},
      {"{\"title\":1e999}", "number out of range at line 1 column 14"},
      {"[]", "invalid length 0, expected struct Sample with 6 elements at line 1 column 2"},
      {R"(["a"])", "invalid length 1, expected struct Sample with 6 elements at line 1 column 5"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_error(c.text), c.error) << c.text;
}

TEST(JsonRecord, ReadsKeysInAnyOrderAndFindsRepeatsWhereverTheyStand) {
  auto declared = json::read_text<Sample>(R"({"title":"t","estimate":3,"notes":"n","state":"s","port":1})");
  auto shuffled = json::read_text<Sample>(R"({"port":1,"notes":"n","title":"t","state":"s","estimate":3})");
  ASSERT_TRUE(declared.ok() && shuffled.ok());
  // Comparing the written texts compares all the fields at once, since writing follows the
  // declared order whatever order was read.
  EXPECT_EQ(json::write_text(*shuffled), json::write_text(*declared));
  // Other keys stand between the two, so a check against only the previous key would miss the
  // repeat.
  EXPECT_EQ(read_error(R"({"notes":"n","title":"t","estimate":3,"notes":"m"})"),
            "duplicate field `notes` at line 1 column 45");
}

// A record wider than the reader's 64-field fast path: 69 keys for one member, the 70th its own.
struct Wide {
  // Takes the value of whichever of k0 to k68 was read; sharing one member keeps the struct small
  // while the record still has 70 distinct fields.
  std::int64_t any = 0;
  std::int64_t last = 0;
};

const json::Record<Wide>& json_record(const Wide*) {
  // Finished before the record and therefore destroyed after it, so the key strings outlast
  // whatever the record holds of them.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> out;
    for (int i = 0; i < 70; ++i) out.push_back("k" + std::to_string(i));
    return out;
  }();
  // The default of 0 makes each key optional, which is what lets the test below name just one or
  // two of the 70.
  static const json::Record<Wide> record("Wide", [] {
    std::vector<json::Field<Wide>> fields;
    for (const std::string& key : keys)
      fields.push_back(json::field(key, key == "k69" ? &Wide::last : &Wide::any, [] { return 0; }));
    return fields;
  }());
  return record;
}

TEST(JsonRecord, AWideRecordFindsRepeatsBeyondItsSixtyFourthField) {
  auto wide = json::read_text<Wide>(R"({"k69":7})");
  ASSERT_TRUE(wide.ok()) << wide.error();
  EXPECT_EQ(wide->last, 7);
  // k0 sits between the repeats, so fields on both sides of the 64 limit are marked as seen in one
  // read. The error falls on the closing quote of the second k69, byte 21.
  auto repeated = json::read_text<Wide>(R"({"k69":1,"k0":2,"k69":3})");
  ASSERT_FALSE(repeated.ok());
  EXPECT_EQ(repeated.error(), "duplicate field `k69` at line 1 column 21");
}

TEST(JsonRecord, KeepsAbsentNullAndDefaultApart) {
  auto absent = json::read_text<Sample>(R"({"title":"t"})");
  ASSERT_TRUE(absent.ok()) << absent.error();
  EXPECT_FALSE(absent->estimate.has_value());
  EXPECT_TRUE(absent->notes.is_absent());
  EXPECT_EQ(absent->state, "focusing");
  EXPECT_EQ(absent->port, 21740);

  // For an optional, null and a missing key give the same empty value; only the three-state field
  // remembers that null was written.
  auto nulls = json::read_text<Sample>(R"({"notes":null,"estimate":null,"title":"t"})");
  ASSERT_TRUE(nulls.ok()) << nulls.error();
  EXPECT_FALSE(nulls->estimate.has_value());
  EXPECT_TRUE(nulls->notes.is_cleared());

  auto set = json::read_text<Sample>(R"({"title":"t","notes":"n","estimate":-5,"port":0})");
  ASSERT_TRUE(set.ok()) << set.error();
  EXPECT_EQ(set->notes.value(), "n");
  EXPECT_EQ(*set->estimate, -5);
  // An explicit 0 must survive: it is a value, not a sign that the default should step in.
  EXPECT_EQ(set->port, 0);
}

TEST(JsonRecord, SkipsUnknownKeysOfAnyDepthWithoutRecursion) {
  // Nested deeply enough that a skipper calling itself for each bracket would risk exhausting the
  // stack.
  std::string deep(200000, '[');
  deep += std::string(200000, ']');
  // The unknown key x appears twice without a duplicate error, because only declared fields are
  // tracked. Keys match by exact case, so Title is unknown as well and its number is never checked
  // against the string type of title.
  auto r = json::read_text<Sample>(R"({"x":)" + deep + R"(,"x":{"a":[1,{"b":null}]},"title":"t","Title":5})");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->title, "t");
  // Unknown values must still be well-formed.
  EXPECT_EQ(read_error(R"({"x":[1,,2],"title":"t"})"), "expected value at line 1 column 9");
}

TEST(JsonRecord, ReadsTheArrayFormWithDefaultsAtTheEnd) {
  // Two elements are too few because notes, in third place, has no default. The object form may
  // omit it, but the array form may stop only where all the remaining fields have defaults.
  auto short_form = json::read_text<Sample>(R"(["t", 3])");
  ASSERT_FALSE(short_form.ok());
  EXPECT_EQ(short_form.error(),
            "invalid length 2, expected struct Sample with 6 elements at line 1 column 8");
  // Fields with defaults may be left off the end; null in a three-state place clears.
  auto r = json::read_text<Sample>(R"(["t", 3, null, "idle"])");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->notes.is_cleared());
  EXPECT_EQ(r->port, 21740);
  // The record is full after six elements, so the error points at the seventh, the 7 in column 31.
  EXPECT_EQ(read_error(R"(["t", 3, null, "idle", 1, [], 7])"), "trailing characters at line 1 column 31");
}

TEST(JsonRecord, ReadsParsedValuesWithoutPosition) {
  // The generic parser keeps the last of the repeated keys, so the repeat that text reading
  // refuses can no longer be seen here.
  auto v = nlohmann::json::parse(R"({"title":"x","title":"y"})");
  auto r = json::read_value<Sample>(v);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->title, "y");
  // The parsed tree has no line or column left, so the message is the same as for text but ends
  // before the position. The number stays a float in the tree and is refused even though 25.0 is
  // whole.
  auto bad = json::read_value<Sample>(nlohmann::json::parse(R"({"estimate":25.0,"title":"x"})"));
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "invalid type: floating point `25.0`, expected i64");
  EXPECT_EQ(json::read_value<Sample>(nlohmann::json::parse("{}")).error(), "missing field `title`");
}

TEST(JsonRecord, WritesDeclaredOrderCompactAndIndented) {
  Sample s;
  s.title = "任务 \"q\" \\ \n\x01/";
  s.estimate = 30;
  s.state = "idle";
  s.port = 80;
  s.items = {Item{"a", true}};
  EXPECT_EQ(
      json::write_text(s),
      "{\"title\":\"任务 \\\"q\\\" \\\\ \\n\\u0001/\",\"estimate\":30,\"notes\":null,\"state\":\"idle\","
      "\"port\":80,\"items\":[{\"id\":\"a\",\"done\":true}]}");
  s.items.clear();
  s.title = "t";
  EXPECT_EQ(json::write_text(s, json::Layout::Indented),
            "{\n  \"title\": \"t\",\n  \"estimate\": 30,\n  \"notes\": null,\n  \"state\": \"idle\",\n"
            "  \"port\": 80,\n  \"items\": []\n}");
  // Notes was absent, yet is written as null, so it would come back as cleared: a round trip does
  // not preserve that difference.
  auto back = json::read_text<Sample>(json::write_text(s, json::Layout::Indented));
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back->state, "idle");
}

// The local API writes records straight to the text a generic value would give: keys sorted at
// every level, the same escapes, invalid UTF-8 replaced the same way.
TEST(JsonRecord, WritesSortedKeysAsTheGenericValueDoes) {
  Sample s;
  // Mixes in a byte that is never valid UTF-8 and a two-byte sequence cut short by a bracket; the
  // bracket must survive the replacement.
  s.title = "任务 \"q\" \\ \n\x01\x1f\x7f/ \xff\xc3(";
  // Written as a subtraction because the literal 9223372036854775808 does not fit a signed 64-bit
  // integer before the minus is applied.
  s.estimate = -9223372036854775807 - 1;
  s.notes = ThreeState<std::string>::of("\u2028 é");
  s.state = "";
  s.port = 65535;
  s.items = {Item{"b", false}, Item{"a\t", true}};
  const std::string sorted = json::write_text(s, json::Layout::Compact, json::KeyOrder::Sorted);
  // The arguments ask for compact output, characters beyond ASCII left as they are, and
  // replacement of bad bytes; with its default handler dump would throw on this title.
  EXPECT_EQ(sorted, json::to_generic(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  s.title = "t";
  s.items.resize(1);
  // Sorting applies to keys, so done moves before id inside the item; array elements stay in their
  // order.
  EXPECT_EQ(json::write_text(s, json::Layout::Compact, json::KeyOrder::Sorted),
            "{\"estimate\":-9223372036854775808,\"items\":[{\"done\":false,\"id\":\"b\"}],"
            "\"notes\":\"\u2028 é\",\"port\":65535,\"state\":\"\",\"title\":\"t\"}");
}

// Plain text is copied eight bytes at a time: every byte value, at every place in and around
// such a block, must be escaped or replaced as the generic writer does it.
TEST(JsonWriter, EscapesEveryByteWhereverItStands) {
  // Twenty letters plus the inserted byte make 21: two full blocks of eight and a tail of five, so
  // the byte visits each position in both blocks and in the tail.
  const std::string plain = "abcdefghijklmnopqrst";
  for (int byte = 0; byte < 256; ++byte) {
    for (std::size_t at = 0; at <= plain.size(); ++at) {
      std::string text = plain;
      // The count-and-character form of insert also works for byte 0, which would end a C string.
      text.insert(at, 1, static_cast<char>(byte));
      const std::string generic =
          nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      ASSERT_EQ(json::quote_string(text), generic) << "byte " << byte << " at " << at;
    }
  }
  // Counted from the start, the two bytes of the first accented letter fill offsets 7 and 8, and
  // the next three-byte character fills 15 to 17, so each straddles a boundary between blocks of
  // eight.
  const std::string across_blocks = "1234567\u00e9890123\u4efb\u52a1" + plain + "\u00e9";
  EXPECT_EQ(json::quote_string(across_blocks),
            nlohmann::json(across_blocks).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

TEST(JsonWriter, ReplacesInvalidUtf8AndWritesFloatsThatReadBack) {
  EXPECT_EQ(json::quote_string("a\xff\xc3(b\xe4\xbd"),
            "\"a\xEF\xBF\xBD\xEF\xBF\xBD(b\xEF\xBF\xBD\xEF\xBF\xBD\"");
  json::JsonWriter w;
  w.begin_array();
  w.floating(0.92);
  // A whole number keeps its ".0", so it is read back as a float and not as an integer.
  w.floating(1.0);
  w.floating(1e300);
  w.end_array();
  EXPECT_EQ(w.text(), "[0.92,1.0,1e+300]");
}

TEST(JsonGeneric, LimitsNestingAndKeepsPositions) {
  json::GenericReadError e;
  // The limit is exclusive: with 128, a depth of 127 passes and the 128th opening bracket is
  // refused, which is why the error names column 128.
  EXPECT_TRUE(json::parse_generic(std::string(127, '[') + std::string(127, ']'), 128, &e).has_value());
  EXPECT_FALSE(json::parse_generic(std::string(128, '[') + std::string(128, ']'), 128, &e).has_value());
  EXPECT_EQ(e.with_position, "recursion limit exceeded at line 1 column 128");
  EXPECT_FALSE(json::parse_generic("", 128, &e).has_value());
  EXPECT_EQ(e.with_position, "EOF while parsing a value at line 1 column 0");
  auto v = json::parse_generic(R"({"b":[1,-2,2.5,"x",true,null],"a":{}})", 128, &e);
  ASSERT_TRUE(v.has_value());
  // The generic object sorts its keys, so a comes out before b; the array keeps its order and each
  // number its kind.
  EXPECT_EQ(v->dump(), R"({"a":{},"b":[1,-2,2.5,"x",true,null]})");
}

}  // namespace
}  // namespace qm
