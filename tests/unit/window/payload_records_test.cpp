/*
 * Pins the JSON form of the records exchanged with the pages: which keys may be missing, the order
 * in which keys are written, and the exact wording of each refusal. Records are read either from
 * text or from an already parsed value, and both ways accept an object. The parsed-value cases
 * also cover the array form, where fields go by position.
 */
#include "window/payload_records.h"

#include "support/json_generic.h"

#include <gtest/gtest.h>

namespace qm::window {
namespace {

// Absent optionals read as none and come back as explicit nulls, so a written record is longer
// than the one read. The unknown key "createdAt" is ignored.
TEST(ReminderPopupPayload, ReadsOptionalsAsNoneAndWritesThemAsNull) {
  Result<ReminderPopupPayload> p = json::read_text<ReminderPopupPayload>(
      R"({"kind":"task","id":"r1","title":"T","subtitle":"S","isPreview":false,"createdAt":"x"})");
  ASSERT_TRUE(p.ok()) << p.error();
  EXPECT_FALSE(p->task_id.has_value());
  EXPECT_FALSE(p->dock_edge.has_value());
  EXPECT_EQ(
      json::write_text(*p),
      R"({"kind":"task","id":"r1","title":"T","subtitle":"S","taskId":null,"isPreview":false,"dockEdge":null})");
}

// An array must have exactly seven elements, optionals included: six are too few even though the
// last one may be null, and eight are too many.
TEST(ReminderPopupPayload, RefusesBadShapes) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"kind":"task","id":"r","title":"T","subtitle":"S"})", "missing field `isPreview`"},
      {R"({"kind":"task","id":"r","title":"T","subtitle":"S","isPreview":null})",
       "invalid type: null, expected a boolean"},
      {R"(["task","r","T","S",null,false])",
       "invalid length 6, expected struct ReminderPopupPayload with 7 elements"},
      {R"(["task","r","T","S",null,false,null,1])", "invalid length 8, expected fewer elements in array"},
      {R"("task")", "invalid type: string \"task\", expected struct ReminderPopupPayload"},
  };
  for (const auto& [text, want] : cases) {
    Result<ReminderPopupPayload> p = json::read_value<ReminderPopupPayload>(nlohmann::json::parse(text));
    ASSERT_FALSE(p.ok()) << text;
    EXPECT_EQ(p.error(), want) << text;
  }
  // This case has to go through the text reader, because a parsed nlohmann value no longer holds
  // the duplicate. Column 18 is the closing quote of the second "kind".
  EXPECT_EQ(json::read_text<ReminderPopupPayload>(R"({"kind":"a","kind":"b"})").error(),
            "duplicate field `kind` at line 1 column 18");

  Result<ReminderPopupPayload> full = json::read_value<ReminderPopupPayload>(
      nlohmann::json::parse(R"(["task","r","T","S","t1",true,"left"])"));
  ASSERT_TRUE(full.ok()) << full.error();
  EXPECT_EQ(full->task_id, "t1");
  EXPECT_EQ(full->dock_edge, "left");
}

// An integer is accepted for the opacity and written back as 1.0. The run id must be a
// non-negative integer: -5 is refused for its value, 1.5 for its type.
TEST(CapsulePreviewPayload, ReadsNumbersAndRefusesBadRunIds) {
  Result<CapsulePreviewPayload> p = json::read_text<CapsulePreviewPayload>(
      R"({"kind":"size","capsuleSize":"large","dockEdge":"none","opacity":1,"runId":17})");
  ASSERT_TRUE(p.ok()) << p.error();
  EXPECT_EQ(p->opacity, 1.0);
  EXPECT_EQ(p->run_id, 17u);
  EXPECT_EQ(
      json::write_text(*p),
      R"({"kind":"size","capsuleSize":"large","dockEdge":"none","opacity":1.0,"locale":null,"runId":17})");

  const std::pair<const char*, const char*> refused[] = {
      {R"({"kind":"size","capsuleSize":"l","dockEdge":"none","opacity":1,"runId":-5})",
       "invalid value: integer `-5`, expected u64"},
      {R"({"kind":"size","capsuleSize":"l","dockEdge":"none","opacity":1,"runId":1.5})",
       "invalid type: floating point `1.5`, expected u64"},
      {R"({"kind":"size","capsuleSize":"l","opacity":1,"runId":1})", "missing field `dockEdge`"},
      {R"(["size","l","none",0.5,null])",
       "invalid length 5, expected struct CapsulePreviewPayload with 6 elements"},
  };
  for (const auto& [text, want] : refused) {
    Result<CapsulePreviewPayload> r = json::read_value<CapsulePreviewPayload>(nlohmann::json::parse(text));
    ASSERT_FALSE(r.ok()) << text;
    EXPECT_EQ(r.error(), want) << text;
  }
}

// The values are given by position, so this also depends on the order of the record's members.
TEST(ReminderPopupActionEvent, WritesEveryKeyInOrder) {
  const ReminderPopupActionEvent e{"defer_1h", "task", "r1", std::nullopt, true};
  EXPECT_EQ(json::write_text(e),
            R"({"action":"defer_1h","kind":"task","id":"r1","taskId":null,"isPreview":true})");
}

}  // namespace
}  // namespace qm::window
