// Texts passed on without a tree: the members of an object found by key, and the generic form,
// judged against what parsing into a generic value and writing it again gives.
#include "support/json_generic_form.h"
#include "support/json_members.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qm::json {
namespace {

// Floats are always left to the generic value, which has its own way of writing them.
bool holds_float(const nlohmann::json& value) {
  if (value.is_number_float()) return true;
  if (!value.is_structured()) return false;
  for (const auto& item : value) {
    if (holds_float(item)) return true;
  }
  return false;
}

TEST(JsonGenericForm, IsExactlyWhatTheGenericValueWritesBack) {
  const std::vector<std::string> texts = {
      R"({"a":1,"b":[true,false,null],"c":{}})",
      R"([])",
      R"({})",
      R"("")",
      R"(0)",
      R"(-9223372036854775808)",
      R"(18446744073709551615)",
      R"(18446744073709551616)",  // beyond 64 bits: a float
      R"(-0)",
      R"(1.5)",
      R"(10e2)",
      R"({"b":1,"a":2})",  // keys out of order
      R"({"a":1,"a":2})",  // a key twice
      R"({"a":1,"ab":2,"b":3})",
      R"({"Z":1,"a":2,"é":3})",  // byte order, UTF-8 after ASCII
      R"({"a":1, "b":2})",       // a blank
      "{\"a\":1}\n",
      R"("tab\tquote\"slash\\nl\nctl\u0001\u001f")",
      R"("\u0008")",  // written \b
      R"("\u00e9")",  // written as é
      R"("\/")",
      R"("\u001F")",  // upper-case hex
      "\"\xC3\xA9 \xE2\x9C\x93 \x7F\"",
      R"([[],{},[[1]],{"k":[{"x":""}]}])",
      R"({"tasks":[{"id":"a","subtasks":[],"title":"x"}]})",
      R"(true)",
      R"(nul)",
      R"([1,])",
      R"([01])",
      R"({"a"})",
  };
  for (const std::string& text : texts) {
    const auto value = nlohmann::json::parse(text, nullptr, false);
    const bool written_back = !value.is_discarded() && value.dump() == text && !holds_float(value);
    EXPECT_EQ(is_generic_form(text), written_back) << text;
    const auto indented = indent_generic_form(text);
    ASSERT_EQ(indented.has_value(), written_back) << text;
    if (written_back) {
      EXPECT_EQ(*indented, value.dump(2)) << text;
      EXPECT_EQ(quoted_indent_generic_form(text), nlohmann::json(value.dump(2)).dump()) << text;
    }
  }
}

TEST(JsonGenericForm, KeysWithEscapesAndBytesThatAreNotUtf8AreLeftToTheTree) {
  for (const std::string text : {R"({"a\nb":1})", "\"\xFF\"", "\"\xC3\""})
    EXPECT_FALSE(is_generic_form(text)) << text;
}

TEST(JsonGenericForm, MembersOfAnObjectInGenericForm) {
  const auto members = generic_form_members(R"({"data":{"ok":true,"x":[1]},"ok":true,"z":"}"})");
  ASSERT_TRUE(members);
  EXPECT_EQ(*members,
            (GenericFormMembers{{"data", R"({"ok":true,"x":[1]})"}, {"ok", "true"}, {"z", R"("}")"}}));
  EXPECT_EQ(generic_form_members("{}"), GenericFormMembers{});
  const std::string deep =
      R"({"a":)" + std::string(200, '[') + std::string(200, ']') + "}";  // left to the reader
  for (const std::string& text :
       {std::string("[1]"), std::string(R"({"ok":true, "data":1})"), std::string(R"({"b":1,"a":2})"), deep})
    EXPECT_FALSE(generic_form_members(text)) << text;
}

TEST(JsonObjectMembers, FindsTopLevelValuesByKey) {
  const ObjectMembers m(R"( {"a" : {"a":1, "b":[2]}, "b":"x\"y", "c":null, "a":[3] } )");
  ASSERT_TRUE(m.is_object());
  EXPECT_EQ(m.find("a"), std::optional<std::string_view>("[3]"));  // the last of a repeated key
  EXPECT_EQ(m.find("b"), std::optional<std::string_view>(R"("x\"y")"));
  EXPECT_EQ(m.find("c"), std::optional<std::string_view>("null"));
  EXPECT_EQ(m.find("d"), std::nullopt);
  for (const char* not_one_object : {"[1]", "3", R"({"a":1)", R"({"a":1} {})", ""}) {
    const ObjectMembers none(not_one_object);
    EXPECT_FALSE(none.is_object()) << not_one_object;
    EXPECT_EQ(none.find("a"), std::nullopt) << not_one_object;
  }
}

}  // namespace
}  // namespace qm::json
