#pragma once

#include "support/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace qm {

// A task's start and due are stored as given, but one that reads as an instant outside the
// accepted years is refused: the day and hour arithmetic on it would leave the range.
std::string instant_out_of_range(std::string_view key);
Status check_planned_instant(std::string_view key, const std::optional<std::string>& value);
Status check_planned_instants(const std::optional<std::string>& start_at,
                              const std::optional<std::string>& due_at);

}  // namespace qm
