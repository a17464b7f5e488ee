#pragma once

// The store's refusals meant for the user; the local API classifies them by "不能为空".
namespace qm::texts {

inline constexpr const char* kTaskTitleEmpty = "任务标题不能为空";
inline constexpr const char* kSubtaskTitleEmpty = "子任务标题不能为空";

}  // namespace qm::texts
