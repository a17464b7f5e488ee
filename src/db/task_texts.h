#pragma once

// The store's refusals meant for the user, and the English texts the local API classifies.
namespace qm::texts {

inline constexpr const char* kTaskTitleEmpty = "任务标题不能为空";
inline constexpr const char* kSubtaskTitleEmpty = "子任务标题不能为空";
inline constexpr const char* kFocusLimit = "最多同时专注 4 项任务，请先移出或完成其中一项";
inline constexpr const char* kFocusNeedsPending = "仅待办任务可进入专注";
inline constexpr const char* kFocusStateNeedsPending = "仅待办任务可更新专注状态";
// The end of a refused date or instant outside the years the store computes with; the local API
// answers texts holding it as bad requests.
inline constexpr const char* kOutOfRange = "input is out of range";
inline constexpr const char* kNoFocusedTask = "No focused task found; pass a task ID or --title";

}  // namespace qm::texts
